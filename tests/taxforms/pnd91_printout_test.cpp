// The PND 91 papers as printer bytes, against pages written here line by
// line from their layouts: texts at byte columns, amounts in their
// pictures, rules of 221 characters, form feeds alone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "taxforms/pnd91_printout.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::pay::pnd91;

namespace {

// Ends every text line and every rule on the expected pages. The form feed "\x0c" is appended
// without it, so the next page's heading starts directly behind that byte.
const std::string kCrLf = "\r\n";

// A printed line of texts (UTF-8 here, TIS-620 bytes on the line) at
// 1-based byte columns (each column after the text before it), ended by
// CR LF.
std::string At(const std::vector<std::pair<int, std::string>>& parts) {
  // Columns are counted on the converted bytes: TIS-620 has one byte per Thai character, vowel and
  // tone marks included, while the UTF-8 source has three. The parts must therefore ascend without
  // overlapping, because the gap is an unsigned subtraction. "A01" filled to 9 bytes at column 1,
  // followed by a text at column 11, gives a gap of 10 - 9 = 1 blank.
  std::string line;
  for (const auto& [column, utf8] : parts) {
    EXPECT_LE(line.size(), static_cast<std::size_t>(column - 1)) << "column " << column << " is passed";
    line += std::string(static_cast<std::size_t>(column - 1) - line.size(), ' ') + text::Utf8ToTisLossy(utf8);
  }
  return line + kCrLf;
}
// 221 is where the last amount ends: it starts at column 209 and is 13 characters wide.
std::string Rule(char c) { return std::string(221, c) + kCrLf; }

// Only the three texts are set. The figures keep their defaults, which the test of the too wide
// amount relies on when it expects 0.00 in the columns it leaves alone.
taxforms::Pnd91Employee Employee(const char* code, const char* name, const char* taxNumber) {
  taxforms::Pnd91Employee e;
  e.person.EmployeeCode = code;
  e.person.ThaiName = text::Utf8ToTisLossy(name);
  e.payroll.TaxNumber = taxNumber;
  return e;
}

// The register's heading, in the byte columns of its layout.
std::string Heading(int page) {
  // The date and the time are the ones the tests hand to the register, the time through a function
  // that returns a fixed text, so the expected bytes do not depend on the clock.
  return At({{96, "ทะเบียนเอกสารประกอบ ภ.ง.ด. 91"}, {210, "หน้าที่ " + std::to_string(page)}}) +
         At({{1, "วันที่ 31-12-2547"}, {210, "เวลา 09:05:07"}}) + Rule('-') +
         At({{4, "รหัส"},
             {27, "ชื่อ-ชื่อสกุล"},
             {58, "เลขที่ภาษี"},
             {73, "เงินได้"},
             {84, "ค่าใช้จ่าย"},
             {99, "เงินหลังหัก"},
             {113, "รวมลดหย่อน"},
             {131, "คงเหลือ"},
             {141, "หักบริจาค"},
             {156, "เงินได้สุทธิ"},
             {170, "ภาษีคำนวณได้"},
             {185, "หัก ณ ที่จ่าย"},
             {200, "ชำระเพิ่ม"},
             {213, "ชำระเกิน"}}) +
         Rule('-');
}

// Eleven amounts, each in "##,###,###.##", at 69, 83, ... 209.
std::vector<std::pair<int, std::string>> Amounts(std::vector<std::pair<int, std::string>> line,
                                                 const std::vector<std::string>& amounts) {
  // A step of 14 is the 13 places of the picture and one blank. The amounts are added behind the
  // texts already in the line, as At needs ascending columns; k = 10 gives 69 + 140 = 209.
  for (std::size_t k = 0; k < amounts.size(); ++k) line.push_back({69 + 14 * static_cast<int>(k), amounts[k]});
  return line;
}
// The group is passed as it is printed, filled with "*" to ten bytes: "SALES     " and "ACC" come
// out as "SALES*****" and "ACC*******". A group that was never set prints as an empty name without
// stars.
std::string PageTotals(const std::string& group, const std::vector<std::string>& amounts) {
  return Rule('-') + At(Amounts({{11, ":: ยอดรวมต่อหน้า [สังกัด " + group + "]"}}, amounts)) + Rule('=');
}
// Has no rule of its own above it, because it follows the "=" rule that closes the page totals.
std::string GroupTotals(const std::string& group, const std::vector<std::string>& amounts) {
  return At(Amounts({{11, ":: ยอดรวมสุทธิ [สังกัด " + group + "]"}}, amounts)) + Rule('=');
}
std::vector<std::string> Same(const std::string& amount) { return std::vector<std::string>(11, amount); }

// Figures whose register columns all hold one amount.
pay::Pnd91Figures All(double x) {
  // The figures that are not register columns stay 0, so a column taken from one of them would
  // show 0.00 instead of x.
  pay::Pnd91Figures f{};
  for (int k : {kIncome, kExpenses, kAfterExpenses, kAllowances, kAfterAllowances, kDonation, kNet, kTax, kWithheld,
                kToPay, kOverpaid})
    f[static_cast<std::size_t>(k)] = x;
  return f;
}

}  // namespace

// Follows the order a caller has to keep: GroupBreak comes before SetGroup, so the totals are
// printed under the name of the group that ends. Setting the same group again, as for B, breaks
// nothing. Line prints the heading when it starts a page, and the page number begins at 1 again
// after a break.
TEST(Pnd91Register, TwoGroupsTheFirstFlaggedOneFillingItsPage) {
  // A page of 16 lines holds 2 employees. The list: A ("*", SALES), B, then
  // C ("*", ACC).
  taxforms::Pnd91Register reg(16, "31-12-2547", [] { return std::string("09:05:07"); });
  auto a = Employee("A01", "สมชาย ใจดี", "3100500123");
  a.figures = All(1000);
  a.figures[kIncome] = 1234567.891;  // the column rounds it
  auto b = Employee("B02", "สุภาพร แสงทอง", "3101700234");
  b.figures = All(2000.5);
  auto c = Employee("C03", "วิไลวรรณ ศรีสุข", "");
  c.figures = All(-5);
  // No group is set and no employee printed yet, so this gives the zero blocks and a form feed,
  // but no heading.
  std::string got = reg.GroupBreak();
  reg.SetGroup("SALES     ");
  got += reg.Line(a);
  reg.SetGroup("SALES     ");
  got += reg.Line(b);
  // B has filled the page, but its Line left the page totals unprinted; this break prints them,
  // followed by the group totals.
  got += reg.GroupBreak();
  reg.SetGroup("ACC");
  got += reg.Line(c);
  got += reg.End();

  const std::string zeros = "         0.00";
  // 1,000.00 + 2,000.50 in each column but the first.
  std::vector<std::string> sumAB = Same("     3,000.50");
  sumAB[0] = " 1,236,568.39";  // 1,234,567.891 + 2,000.50
  std::vector<std::string> lineA = Same("     1,000.00");
  lineA[0] = " 1,234,567.89";
  const std::string want =
      // The flagged first entry: blocks of zeros for the group before it,
      // which has no name.
      PageTotals("", Same(zeros)) + GroupTotals("", Same(zeros)) + "\x0c" +
      Heading(1) + At(Amounts({{1, "A01      "}, {11, "สมชาย ใจดี" + std::string(30, ' ')}, {58, "3100500123"}}, lineA)) +
      At(Amounts({{1, "B02      "}, {11, "สุภาพร แสงทอง" + std::string(27, ' ')}, {58, "3101700234"}},
                 Same("     2,000.50"))) +
      // SALES filled its page: its page totals come once, at the break.
      PageTotals("SALES*****", sumAB) + GroupTotals("SALES*****", sumAB) + "\x0c" +
      Heading(1) +
      At(Amounts({{1, "C03      "}, {11, "วิไลวรรณ ศรีสุข" + std::string(25, ' ')}, {58, std::string(10, ' ')}},
                 Same("        -5.00"))) +
      PageTotals("ACC*******", Same("        -5.00")) + GroupTotals("ACC*******", Same("        -5.00")) + "\x0c";
  EXPECT_EQ(got, want);
}

// The second employee finds the page full, so Line itself closes it with page totals and a form
// feed and starts page 2. The group goes on, so its totals wait for End: the pages show 1.00 and
// 2.00, the group 1 + 2 = 3.00.
TEST(Pnd91Register, APageOfFifteenLinesHoldsOneEmployee) {
  taxforms::Pnd91Register reg(15, "31-12-2547", [] { return std::string("09:05:07"); });
  auto a = Employee("A01", "A", "1");
  a.figures = All(1);
  auto b = Employee("B02", "B", "2");
  b.figures = All(2);
  reg.SetGroup("G");
  std::string got = reg.Line(a);
  got += reg.Line(b);
  got += reg.End();
  const auto line = [](const char* code, const char* name, const char* tax, const char* amount) {
    // The blanks fill the fields to their fixed widths: code 3 + 6 = 9 bytes, name 1 + 39 = 40,
    // tax number 1 + 9 = 10.
    return At(Amounts({{1, std::string(code) + "      "}, {11, std::string(name) + std::string(39, ' ')},
                       {58, std::string(tax) + std::string(9, ' ')}},
                      Same(amount)));
  };
  const std::string want = Heading(1) + line("A01", "A", "1", "         1.00") +
                           PageTotals("G*********", Same("         1.00")) + "\x0c" + Heading(2) +
                           line("B02", "B", "2", "         2.00") + PageTotals("G*********", Same("         2.00")) +
                           GroupTotals("G*********", Same("         3.00")) + "\x0c";
  EXPECT_EQ(got, want);
}

TEST(Pnd91Register, AnAmountTooWideForItsColumnGoesOnTheNextLine) {
  taxforms::Pnd91Register reg(40, "31-12-2547", [] { return std::string("09:05:07"); });
  auto a = Employee("A01", "A", "1");
  a.figures[kIncome] = 123456789.5;  // 123,456,789.50: 14 characters for 13 places
  reg.SetGroup("G");
  const std::string got = reg.Line(a);
  // Cuts the heading off by its length; its text is not compared here.
  const std::string lines = got.substr(Heading(1).size());
  // "%" and the number run into column 83, so the expenses start the next
  // line there.
  std::vector<std::pair<int, std::string>> rest;
  // The ten columns after the income, 83 to 209, keep their places on the second line.
  for (int column = 83; column <= 209; column += 14) rest.push_back({column, "         0.00"});
  EXPECT_EQ(lines, At({{1, "A01      "}, {11, "A" + std::string(39, ' ')}, {58, "1         "}, {69, "%123,456,789.50"}}) +
                       At(rest));
}

// Compares the whole document byte for byte. Single allowances stand at column 49; the main
// amounts have pictures of different widths that all end at column 79, such as 14 characters from
// 66 or 9 from 71.
TEST(Pnd91Document, AllItsLinesForAFurtherAllowancesEmployeeWithAFormerEmployer) {
  records::TaxParameterRecord x;
  x.ExpenseRate = 40;
  x.ExpenseCap = 60000;
  x.DonationRate = 10;
  const taxforms::Pnd91Texts texts = taxforms::Pnd91TextsOf(x);
  EXPECT_EQ(texts.expenses, "( 40% แต่ไม่เกิน  60000 บาท)"_tis.str());
  EXPECT_EQ(texts.donationRate, " 10");

  auto e = Employee("002", "สุภาพร แสงทอง", "3101700234");
  // The child counts are texts and are printed as they stand, so the blank one leaves a blank
  // before the unit.
  e.payroll.ChildrenStudying = "1";
  e.payroll.ChildrenNotStudying = " ";
  e.extra.GroupMarker = "K_Z";
  e.extra.RmfAmount = 30000;
  e.extra.LtfAmount = 20000;
  // "Y" and "y" both count as a flag, the blank and "N" do not: 2 x 30,000 + 100 + 0.50 =
  // 60,100.50.
  e.extra.ParentFlags = "Yy N";
  e.extra.ParentAmounts = {100, 0, 0, 0.5};
  e.companyTax = 500.5;
  e.formerCounts = true;
  e.formerIncome = 112000;
  // Printed without a picture, rounded to 4100.46; the income of 112000 shows no decimals at all.
  e.formerTax = 4100.456;
  // The sum of the three fund lines: 30,000 + 20,000 + 60,100.50.
  e.further = 110100.5;
  pay::Pnd91Figures& f = e.figures;
  // Filled by position, so the values must keep the order of the figure indexes. They agree with
  // each other: 700,000 - 2,000 - 3,000 = 695,000, a line the document works out itself; less
  // 60,000 is 635,000; less 201,100.50 is 433,899.50; less 1,234.50 is 432,665. The tax of
  // 29,266.50 against 35,000 withheld leaves 5,733.50 overpaid. The 262,335 appears on no line.
  f = {2000, 700000, 60000, 635000, 30000, 0, 17000, 0, 20000, 10000, 5000, 9000, 201100.5, 433899.5, 1234.5,
       432665, 29266.5, 35000, 0, 5733.5, 262335, 3000};
  const std::string want =
      At({{30, "เอกสารประกอบ ภงด.91"}}) + At({{1, "รหัส 002      "}, {20, "ชื่อ สุภาพร แสงทอง" + std::string(27, ' ')}}) +
      At({{1, "เลขที่ภาษี 3101700234"}}) + std::string(80, '*') + kCrLf + kCrLf +
      At({{1, " (1) เงินเดือน ค่าจ้าง บำนาญ ภาษีที่นายจ้างออกให้ (500.5)"}, {66, "    700,000.00"}}) +
      At({{1, "     หัก ยกเว้นภาษีเงินได้(ส่วนเกินกองทุนฯ) "}, {66, "      2,000.00"}}) +
      At({{1, "     หัก ยกเว้นภาษีเงินได้(ส่วนดอกเบี้ย) "}, {71, " 3,000.00"}}) +
      At({{1, "     เงินได้สุทธิ "}, {66, "    695,000.00"}}) +
      At({{1, "     (เงินได้บริษัทเก่า = 112000)(ภาษีบริษัทเก่า = 4100.46)"}}) +
      At({{1, " (4) ค่าใช้จ่าย ( 40% แต่ไม่เกิน  60000 บาท)"}, {66, "     60,000.00"}}) +
      At({{66, "--------------"}}) + At({{1, " (7) เงินได้หลังหักค่าใช้จ่าย"}, {66, "    635,000.00"}}) +
      At({{1, " (8) ค่าลดหย่อน ผู้มีเงินได้"}, {49, "     30,000.00"}}) +
      At({{1, "              คู่สมรส"}, {49, "          0.00"}}) +
      At({{1, " (9)          บุตรศึกษา (1 คน)"}, {49, "     17,000.00"}}) +
      At({{1, "              บุตรไม่ศึกษา (  คน)"}, {49, "          0.00"}}) +
      At({{1, " (10) เบี้ยประกันชีวิต"}, {49, "     20,000.00"}}) +
      At({{1, " (11) เงินสะสมกองทุนสำรองเลี้ยงชีพ"}, {49, "     10,000.00"}}) +
      At({{1, " (12) ดอกเบี้ยเงินกู้"}, {49, "      5,000.00"}}) +
      At({{1, " (**) เงินประกันสังคม"}, {49, "      9,000.00"}}) +
      At({{1, "   *  ลดหย่อน(RMF, Parent , LTF) "}, {68, "  110,100.50"}}) + At({{66, "--------------"}}) +
      At({{1, " (13) รวมค่าลดหย่อน"}, {66, "    201,100.50"}}) + At({{49, "--------------"}, {66, "--------------"}}) +
      At({{1, " (14) คงเหลือก่อนหักลดหย่อนเงินบริจาค"}, {66, "    433,899.50"}}) +
      At({{1, " (15) คิดเงินบริจาค (ไม่เกิน  10% ของข้อ(14))"}, {66, "      1,234.50"}}) +
      At({{66, "--------------"}}) + At({{1, " (16)เงินได้สุทธิ"}, {66, "    432,665.00"}}) +
      At({{66, "=============="}}) + At({{1, " (17) ภาษีที่คำนวณได้"}, {66, "     29,266.50"}}) +
      At({{1, " (18) ภาษีเงินได้หัก ณ ที่จ่าย(ภาษีบริษัทเก่า = 4100.46)"}, {66, "     35,000.00"}}) +
      At({{66, "***--------***"}}) + At({{1, " (19) ภาษีเงินได้ที่ต้องชำระเพิ่มเติม"}, {66, "          0.00"}}) +
      At({{1, " (20) ภาษีเงินได้ที่ชำระไว้เกิน"}, {66, "      5,733.50"}}) + At({{66, "***--------***"}}) +
      At({{6, "*1 ยอดบันทึกกองทุนเพื่อการลงทุนRMF"}, {40, "   30,000.00"}}) +
      // Two flags of 30,000 and the parent amounts 100.50.
      At({{6, "*2 ยอดบันทึกบิดา-มารดา"}, {40, "   60,100.50"}}) +
      At({{6, "*3 ยอดบันทึกกองทุนเพื่อการลงทุนLTF"}, {40, "   20,000.00"}}) + "\x0c";
  EXPECT_EQ(taxforms::Pnd91Document(e, texts), want);

  // Without the marker the three fund lines go; without a former employer
  // that counts, its texts are empty.
  e.extra.GroupMarker = "K_Y";
  // The former employer's amounts stay in the record; this flag alone keeps them off the paper.
  e.formerCounts = false;
  const std::string plain = taxforms::Pnd91Document(e, texts);
  EXPECT_EQ(plain.find("*1 "), std::string::npos);
  EXPECT_NE(plain.find(At({{1, "     "}})), std::string::npos);
  // The withheld tax keeps its line and amount; just the bracketed former tax is gone.
  EXPECT_NE(plain.find(At({{1, " (18) ภาษีเงินได้หัก ณ ที่จ่าย"}, {66, "     35,000.00"}})), std::string::npos);
}
