/*
 * Builds the PND 91 papers as printer bytes. The document is built in one call from one employee's
 * data and keeps nothing, while the register carries state from line to line: each employee's
 * figures add to the page totals, a full page passes its totals to the group, and a group break
 * prints both and starts again. One column table places the register's headings, amounts and
 * totals, so they stay aligned. The group name is read when totals are printed, so a new name may
 * be set only after the old group's break.
 */
#include "taxforms/pnd91_printout.hpp"

#include <utility>

#include "lib/satang.hpp"
#include "pay/annual_tax.hpp"
#include "text/basic.hpp"
#include "text/picture.hpp"
#include "text/tis620.hpp"

namespace payroll::taxforms {

namespace {

using text::FormatPicture;
using text::PrintLine;
using namespace pay::pnd91;

// The picture sets the printed width: 14 characters here, 13 in the register's columns.
constexpr std::string_view kAmount = "###,###,###.##";
constexpr std::string_view kColumnAmount = "##,###,###.##";
// The last register column starts at 209 and is 13 wide, so it ends at 209 + 13 - 1 = 221.
constexpr int kRuleWidth = 221;

std::string Line(std::string_view text) { return PrintLine().Add(text).Bytes(); }
// A text at column 1 and an amount at a column, in a picture.
std::string Item(std::string_view text, int column, double x, std::string_view picture = kAmount) {
  return PrintLine().Add(text).At(column, FormatPicture(x, picture)).Bytes();
}
std::string Dashes(int column) { return PrintLine().At(column, "--------------").Bytes(); }

// The register's eleven columns: where each prints and which figure.
struct Column {
  int position;
  int headingAt;
  int figure;
  std::string_view heading;
};
constexpr auto kIncomeHeading = "เงินได้"_tis;
constexpr auto kExpensesHeading = "ค่าใช้จ่าย"_tis;
constexpr auto kAfterExpensesHeading = "เงินหลังหัก"_tis;
constexpr auto kAllowancesHeading = "รวมลดหย่อน"_tis;
constexpr auto kAfterAllowancesHeading = "คงเหลือ"_tis;
constexpr auto kDonationHeading = "หักบริจาค"_tis;
constexpr auto kNetHeading = "เงินได้สุทธิ"_tis;
constexpr auto kTaxHeading = "ภาษีคำนวณได้"_tis;
constexpr auto kWithheldHeading = "หัก ณ ที่จ่าย"_tis;
constexpr auto kToPayHeading = "ชำระเพิ่ม"_tis;
constexpr auto kOverpaidHeading = "ชำระเกิน"_tis;
// The positions step by 14 for amounts 13 wide, which leaves one blank between them. Row order is
// also the order of the totals arrays.
constexpr std::array<Column, Pnd91Register::kColumns> kRegisterColumns{{
    {69, 73, kIncome, kIncomeHeading},
    {83, 84, kExpenses, kExpensesHeading},
    {97, 99, kAfterExpenses, kAfterExpensesHeading},
    {111, 113, kAllowances, kAllowancesHeading},
    {125, 131, kAfterAllowances, kAfterAllowancesHeading},
    {139, 141, kDonation, kDonationHeading},
    {153, 156, kNet, kNetHeading},
    {167, 170, kTax, kTaxHeading},
    {181, 185, kWithheld, kWithheldHeading},
    {195, 200, kToPay, kToPayHeading},
    {209, 213, kOverpaid, kOverpaidHeading},
}};

std::string Rule(char c) { return Line(std::string(kRuleWidth, c)); }

// A line of the eleven amounts after a text at column 11.
std::string TotalsLine(const std::string& text, const std::array<double, Pnd91Register::kColumns>& totals) {
  PrintLine line;
  line.At(11, text);
  for (std::size_t k = 0; k < totals.size(); ++k) line.At(kRegisterColumns[k].position, FormatPicture(totals[k], kColumnAmount));
  return line.Bytes();
}

// The parents' part of the further allowances: 30,000 a flag and the four
// amounts.
double ParentAmounts(const records::PayrollExtraRecord& x) {
  double total = 0;
  // Two flags set and an amount of 5,000 give 2 x 30,000 + 5,000 = 65,000; a flag other than Y or
  // y adds nothing.
  for (std::size_t i = 0; i < x.ParentFlags.size(); ++i)
    if (x.ParentFlags[i] == 'Y' || x.ParentFlags[i] == 'y') total += pay::kParentAllowance;
  for (double amount : x.ParentAmounts) total += amount;
  return total;
}

}  // namespace

Pnd91Texts Pnd91TextsOf(const records::TaxParameterRecord& x) {
  return {"("_tis.str() + text::StrSingle(x.ExpenseRate) + "% แต่ไม่เกิน "_tis.str() + text::Str(x.ExpenseCap) +
              " บาท)"_tis.str(),
          text::StrSingle(x.DonationRate)};
}

std::string Pnd91Document(const Pnd91Employee& e, const Pnd91Texts& texts) {
  const auto& f = e.figures;
  const auto& r = e.payroll;
  const std::string formerIncome =
      e.formerCounts ? "(เงินได้บริษัทเก่า = "_tis.str() + text::NumberText(lib::RoundToSatang(e.formerIncome)) + ")"
                     : std::string();
  const std::string formerTax =
      e.formerCounts ? "(ภาษีบริษัทเก่า = "_tis.str() + text::NumberText(lib::RoundToSatang(e.formerTax)) + ")"
                     : std::string();
  std::string out;
  out += PrintLine().At(30, "เอกสารประกอบ ภงด.91"_tis).Bytes();
  out += PrintLine().Add("รหัส "_tis.str() + e.person.EmployeeCode.str()).At(20, "ชื่อ "_tis.str() + e.person.ThaiName.str()).Bytes();
  out += Line("เลขที่ภาษี "_tis.str() + r.TaxNumber.str());
  out += Line(std::string(80, '*'));
  out += Line("");
  out += Item(" (1) เงินเดือน ค่าจ้าง บำนาญ ภาษีที่นายจ้างออกให้ "_tis.str() + "(" + text::NumberText(e.companyTax) + ")",
              66, f[kIncome]);
  out += Item("     หัก ยกเว้นภาษีเงินได้(ส่วนเกินกองทุนฯ) "_tis, 66, f[kExemptFund]);
  // Nine characters from column 71 end at 79, as 14 from column 66 do, so the narrower picture
  // keeps the right edge.
  out += Item("     หัก ยกเว้นภาษีเงินได้(ส่วนดอกเบี้ย) "_tis, 71, f[kExemptInterest], "##,###.##");
  // Worked out here from three figures: 500,000 less 20,000 and 10,000 prints as 470,000.00.
  out += Item("     เงินได้สุทธิ "_tis, 66, f[kIncome] - f[kExemptFund] - f[kExemptInterest]);
  // This line is printed even when no former employer counts, as blanks, so the lines below keep
  // their place on the page.
  out += Line("     " + formerIncome + formerTax);
  out += Item(" (4) ค่าใช้จ่าย "_tis.str() + texts.expenses, 66, f[kExpenses]);
  out += Dashes(66);
  out += Item(" (7) เงินได้หลังหักค่าใช้จ่าย"_tis, 66, f[kAfterExpenses]);
  out += Item(" (8) ค่าลดหย่อน ผู้มีเงินได้"_tis, 49, f[kSelf]);
  out += Item("              คู่สมรส"_tis, 49, f[kSpouse]);
  out += Item(" (9)          บุตรศึกษา ("_tis.str() + r.ChildrenStudying.str() + " คน)"_tis.str(), 49,
              f[kChildrenStudying]);
  out += Item("              บุตรไม่ศึกษา ("_tis.str() + r.ChildrenNotStudying.str() + " คน)"_tis.str(), 49,
              f[kChildrenNotStudying]);
  out += Item(" (10) เบี้ยประกันชีวิต"_tis, 49, f[kLifeInsurance]);
  out += Item(" (11) เงินสะสมกองทุนสำรองเลี้ยงชีพ"_tis, 49, f[kFund]);
  out += Item(" (12) ดอกเบี้ยเงินกู้"_tis, 49, f[kLoanInterest]);
  out += Item(" (**) เงินประกันสังคม"_tis, 49, f[kSocialSecurity]);
  out += Item("   *  ลดหย่อน(RMF, Parent , LTF) "_tis, 68, e.further, "#,###,###.##");
  out += Dashes(66);
  out += Item(" (13) รวมค่าลดหย่อน"_tis, 66, f[kAllowances]);
  out += PrintLine().At(49, "--------------").At(66, "--------------").Bytes();
  out += Item(" (14) คงเหลือก่อนหักลดหย่อนเงินบริจาค"_tis, 66, f[kAfterAllowances]);
  out += Item(" (15) คิดเงินบริจาค (ไม่เกิน "_tis.str() + texts.donationRate + "% ของข้อ(14))"_tis.str(), 66,
              f[kDonation]);
  out += Dashes(66);
  out += Item(" (16)เงินได้สุทธิ"_tis, 66, f[kNet]);
  out += PrintLine().At(66, "==============").Bytes();
  out += Item(" (17) ภาษีที่คำนวณได้"_tis, 66, f[kTax]);
  out += Item(" (18) ภาษีเงินได้หัก ณ ที่จ่าย"_tis.str() + formerTax, 66, f[kWithheld]);
  out += PrintLine().At(66, "***--------***").Bytes();
  out += Item(" (19) ภาษีเงินได้ที่ต้องชำระเพิ่มเติม"_tis, 66, f[kToPay]);
  out += Item(" (20) ภาษีเงินได้ที่ชำระไว้เกิน"_tis, 66, f[kOverpaid]);
  out += PrintLine().At(66, "***--------***").Bytes();
  // The breakdown needs the record's K_Z marker; without it the page is three lines shorter.
  if (e.extra.GroupMarker.view() == "K_Z") {
    const auto fund = [&](std::string_view text, double x) {
      return PrintLine().At(6, text).At(40, FormatPicture(x, "#,###,###.##")).Bytes();
    };
    out += fund("*1 ยอดบันทึกกองทุนเพื่อการลงทุนRMF"_tis, e.extra.RmfAmount);
    out += fund("*2 ยอดบันทึกบิดา-มารดา"_tis, ParentAmounts(e.extra));
    out += fund("*3 ยอดบันทึกกองทุนเพื่อการลงทุนLTF"_tis, e.extra.LtfAmount);
  }
  out += kFormFeed;
  return out;
}

// Of the 14 lines kept back, the heading takes 5, the page totals 3 and the group totals 2. A page
// of 66 lines thus holds 52 employees; the floor of 1 keeps the remainder in Line from having a
// zero divisor.
Pnd91Register::Pnd91Register(int pageLines, std::string workDate, std::function<std::string()> timeOfDay)
    : perPage_(pageLines - 14 > 0 ? pageLines - 14 : 1), workDate_(std::move(workDate)), timeOfDay_(std::move(timeOfDay)) {}

void Pnd91Register::SetGroup(std::string_view key) {
  // SALES becomes SALES*****, and a blank key becomes ten asterisks, so the name in the totals is
  // 10 characters wide whatever the key.
  group_ = text::Left(std::string(text::RTrim(key)) + std::string(10, '*'), 10);
}

// Prints page_ as it stands, so Line must raise it first. The clock is asked once for each
// heading, so pages may show different times.
std::string Pnd91Register::Heading() {
  std::string out;
  out += PrintLine()
             .At(96, "ทะเบียนเอกสารประกอบ ภ.ง.ด. 91"_tis)
             .At(210, "หน้าที่ "_tis.str() + text::NumberText(page_))
             .Bytes();
  out += PrintLine().Add("วันที่ "_tis.str() + workDate_).At(210, "เวลา "_tis.str() + timeOfDay_()).Bytes();
  out += Rule('-');
  PrintLine headings;
  headings.At(4, "รหัส"_tis).At(27, "ชื่อ-ชื่อสกุล"_tis).At(58, "เลขที่ภาษี"_tis);
  for (const Column& c : kRegisterColumns) headings.At(c.headingAt, c.heading);
  out += headings.Bytes();
  out += Rule('-');
  return out;
}

// Printing also moves the totals: they are added to the group and set to zero, so an amount
// reaches the group once however often this is called.
std::string Pnd91Register::PageTotals() {
  std::string out = Rule('-');
  out += TotalsLine(":: ยอดรวมต่อหน้า [สังกัด "_tis.str() + group_ + "]", pageTotals_);
  for (std::size_t k = 0; k < pageTotals_.size(); ++k) {
    groupTotals_[k] += pageTotals_[k];
    pageTotals_[k] = 0;
  }
  out += Rule('=');
  return out;
}

std::string Pnd91Register::GroupTotals() {
  std::string out = TotalsLine(":: ยอดรวมสุทธิ [สังกัด "_tis.str() + group_ + "]", groupTotals_);
  groupTotals_.fill(0);
  out += Rule('=');
  return out;
}

// With no employee since the last break this still prints, as zero totals without a heading.
std::string Pnd91Register::GroupBreak() {
  // The page totals join the group totals first.
  std::string out = PageTotals();
  out += GroupTotals();
  out += kFormFeed;
  // Zero in both makes the next employee open page 1 with a heading and no totals before it.
  page_ = 0;
  count_ = 0;
  return out;
}

std::string Pnd91Register::Line(const Pnd91Employee& e) {
  std::string out;
  ++count_;
  // With 52 to a page, employees 1, 53 and 105 open a page: (53 - 1) % 52 is 0.
  if ((count_ - 1) % perPage_ == 0) {
    ++page_;
    // The totals are taken before this employee's figures are added below, so they cover only the
    // page just ended. On page 1 there is no such page.
    if (page_ >= 2) out += PageTotals() + std::string(kFormFeed);
    out += Heading();
  }
  PrintLine line;
  line.Add(e.person.EmployeeCode.view()).At(11, e.person.ThaiName.view()).At(58, e.payroll.TaxNumber.view());
  for (std::size_t k = 0; k < kRegisterColumns.size(); ++k) {
    const double x = e.figures[static_cast<std::size_t>(kRegisterColumns[k].figure)];
    line.At(kRegisterColumns[k].position, FormatPicture(x, kColumnAmount));
    // The figure itself is added, not its printed text, so rounding by the picture does not build
    // up in the totals.
    pageTotals_[k] += x;
  }
  return out + line.Bytes();
}

}  // namespace payroll::taxforms
