// The lines of "pnd1.txt" and "pnd91.txt": whole lines compared with bytes
// written here slot by slot from the layouts, then the slot cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "taxforms/tax_lines.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using taxforms::TaxFileKind;

namespace {

// The text must not be longer than n: the subtraction is unsigned, so a longer one wraps to a huge
// count and the string constructor throws. Lengths are bytes, which after _tis means one for each
// Thai character, vowel signs and tone marks included.
std::string Pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// สมชาย ใจดี: a first name of 5 bytes, a blank, a surname of 4.
taxforms::EmployeeTaxRecords Somchai() {
  // Returned by value, so a test may change its copy freely. SlotCases relies on this: each case
  // starts from these records and alters just the fields it is about.
  taxforms::EmployeeTaxRecords r;
  r.person.EmployeeCode = "001";
  r.person.ThaiName = "สมชาย ใจดี"_tis;
  r.person.TitleCode = 1;
  r.personal.IdCardNumber = "3100500123451";
  r.personal.ThaiAddress1 = "99/1 ถนนสีลม"_tis;
  r.personal.ThaiAddress2 = "แขวงสุริยวงศ์ เขตบางรัก กรุงเทพฯ 10500"_tis;
  r.payroll.TaxNumber = "3100500123";
  r.payroll.TaxCondition = "1";
  r.payroll.MaritalStatus = "1";
  r.payroll.TaxFilingKind = "1";
  // The two child counts differ, so a PND 91 line that swapped their one-byte slots would fail the
  // comparison.
  r.payroll.ChildrenStudying = "2";
  r.payroll.ChildrenNotStudying = "1";
  // The extras differ too, because the first goes into both kinds of PND 1 line and the second
  // into PND 1K alone: 100 against 100 + 200.
  r.payroll.ExtraIncome1 = 100;
  r.payroll.ExtraIncome2 = 200;
  auto& p = r.period;
  // Each amount below is nonzero, so a sum that left one out would come out wrong in the
  // whole-line tests. The satang of OccasionalIncome also show that the decimals survive the
  // addition.
  p.WageTypeIncome = 50000;
  p.YearlyTypeIncome = 10000;
  p.OccasionalIncome = 1234.56;
  p.WageTypeIncomeMonth = 1000;
  p.WageTypeIncomeYear = 190000;
  p.YearlyTypeIncomeYear = 9000;
  p.OccasionalIncomeYear = 1000;
  p.CompanyPaidTax = 500;
  p.TaxDeduction = 3000;
  p.TaxDeductionMonth = 1000;
  p.TaxDeductionYear = 12000;
  // More than two full parent slots and less than three: it fills 30,000, 30,000 and 10,000 and
  // leaves the fourth at 0.00.
  r.extra.ParentAllowanceTotal = 70000;
  return r;
}

// Filled by position, so the order must follow the struct's members. The date loses its dashes in
// the line (31052547), the period is split into "05|" and "2547|", and the last text keeps its two
// blanks before the bar.
taxforms::WithholderHeader Header() { return {"1234567890", "0000", "31-05-2547", "05-2547", "5  "}; }

// The slots of Somchai's line that do not depend on the kind.
std::string Pnd1Head() {
  // In the padded slots the bar follows the text directly and the blanks come after it, so Pad
  // counts the bar: 40 bytes and the bar make 41, 80 and the bar 81. The surname is 25 bytes from
  // its leading blank, here 5 + 20, and each address is its whole 40-byte field, trailing blanks
  // included. The head comes to 429 bytes, where the month begins.
  return "00|" "0000000000000|" "1234567890|" "0000|" "3100500123451|" "3100500123|" + Pad("นาย|"_tis.str(), 41) +
         Pad("สมชาย |"_tis.str(), 81) + Pad(" ใจดี"_tis.str() + Blanks(20) + "|", 81) +
         Pad("99/1 ถนนสีลม"_tis.str() + Blanks(28) + "|", 81) +
         Pad("แขวงสุริยวงศ์ เขตบางรัก กรุงเทพฯ 10500"_tis.str() + Blanks(2) + "|", 81) + "|     ";
}

}  // namespace

TEST(TaxLines, APnd1AndAPnd1KLineOfTheSameRecords) {
  const auto r = Somchai();
  // PND 1: the month's income 50,000 + 10,000 + 1,234.56 + 1,000 + the
  // company's 500 + the extra 100 = 62,834.56; tax 3,000 + 1,000 + 500.
  const std::string pnd1 = Pnd1Head() + "05|" "2547|" "1|" "31052547|" "5  |" "        62834.56|" "         4500.00|" "1 "
                           "\r\n";
  // PND 1K: the same + the earlier months' 190,000 + 9,000 + 1,000 and the
  // second extra 200 = 263,034.56; tax + the earlier months' 12,000.
  const std::string pnd1k = Pnd1Head() + "00|" "2547|" "1|" "31052547|" "5  |" "       263034.56|" "        16500.00|"
                            "1 \r\n";
  const auto a = taxforms::BuildPnd1Line(TaxFileKind::Pnd1, Header(), r);
  const auto b = taxforms::BuildPnd1Line(TaxFileKind::Pnd1K, Header(), r);
  ASSERT_FALSE(a.overflow);
  ASSERT_FALSE(b.overflow);
  // The expected text is written by hand, so its own length is checked first: a miscounted slot
  // here stops the test before it can look like a fault of the builder.
  ASSERT_EQ(pnd1.size(), 490u);
  ASSERT_EQ(pnd1k.size(), 490u);
  EXPECT_EQ(a.bytes, pnd1);
  EXPECT_EQ(b.bytes, pnd1k);
  // The slots where the layout puts them.
  EXPECT_EQ(a.bytes.substr(17, 11), "1234567890|");
  // The blank that ends the first name stays with it, and the surname slot begins with that same
  // blank, so it appears in both.
  EXPECT_EQ(a.bytes.substr(99, 7), "สมชาย |"_tis.str());
  EXPECT_EQ(a.bytes.substr(180, 6), " ใจดี"_tis.str() + " ");
  EXPECT_EQ(a.bytes.substr(423, 6), "|     ");
  // The same header period gives 05 for the month's return and 00 for the yearly one.
  EXPECT_EQ(a.bytes.substr(429, 3), "05|");
  EXPECT_EQ(b.bytes.substr(429, 3), "00|");
  EXPECT_EQ(a.bytes.substr(439, 9), "31052547|");
  EXPECT_EQ(a.bytes.substr(452, 17), "        62834.56|");
  EXPECT_EQ(b.bytes.substr(469, 17), "        16500.00|");
  EXPECT_EQ(a.bytes.substr(486, 4), "1 \r\n");
}

TEST(TaxLines, APnd91Line) {
  const auto r = Somchai();
  // Each figure k is 1,000 x (k + 1) + k satang, so that every field shows
  // which figure it holds.
  pay::Pnd91Figures f{};
  // Figure 1 becomes 2,000.01 and figure 19 becomes 20,000.19, so the thousands less one and the
  // satang both name the index.
  for (std::size_t k = 0; k < f.size(); ++k) f[k] = 1000.0 * static_cast<double>(k + 1) + 0.01 * static_cast<double>(k);
  // Amounts stand at the right of an 18-byte slot with no bar after them. The text must fit in 18
  // bytes, for the same reason as in Pad.
  const auto amount = [](const std::string& text) { return Blanks(18 - text.size()) + text; };
  // Nothing separates the slots here, so one wrong width shifts everything after it. The long run
  // of blanks has the widths of the first five slots again. Of the children, those not studying
  // come first ("1", then figure 7), then those studying ("2", then figure 6).
  const std::string want = "3100500123451" "3100500123" + Pad("นาย"_tis.str(), 100) + Pad("สมชาย "_tis.str(), 100) +
                           Pad("ใจดี"_tis.str(), 80) + "1" + Blanks(13 + 10 + 100 + 100 + 80) + amount("2000.01") +
                           amount("0.00") + amount("15000.14") + amount("18000.17") + amount("19000.18") +
                           amount("20000.19") + "0" + amount("1000.00") + amount("0.00") + amount("0.00") +
                           amount("6000.05") + "1" + amount("8000.07") + "2" + amount("7000.06") +
                           // The parents' 70,000 in slots of 30,000.
                           amount("30000.00") + Blanks(13) + amount("30000.00") + Blanks(13) + amount("10000.00") +
                           Blanks(13) + amount("0.00") + Blanks(13) + amount("9000.08") + amount("0.00") +
                           amount("10000.09") + amount("0.00") + amount("0.00") + amount("11000.10") +
                           amount("12000.11") + amount("13000.12") + "\r\n";
  const auto line = taxforms::BuildPnd91Line(r, f);
  ASSERT_FALSE(line.overflow);
  ASSERT_EQ(want.size(), 1096u);
  EXPECT_EQ(line.bytes, want);
  // Unlike PND 1, this surname starts without the blank that precedes it in the name.
  EXPECT_EQ(line.bytes.substr(223, 5), "ใจดี "_tis.str());
  EXPECT_EQ(line.bytes.substr(303, 1), "1");
  EXPECT_EQ(line.bytes.substr(607, 18), amount("2000.01"));
  EXPECT_EQ(line.bytes.substr(715, 1), "0");
  EXPECT_EQ(line.bytes.substr(788, 1), "1");
  EXPECT_EQ(line.bytes.substr(807, 1), "2");
  // The third parent slot: 826 + 2 x (18 + 13) = 888, holding what is left after two times 30,000.
  EXPECT_EQ(line.bytes.substr(888, 18), amount("10000.00"));
  EXPECT_EQ(line.bytes.substr(1076, 20), amount("13000.12") + "\r\n");
}

TEST(TaxLines, SlotCases) {
  using Change = std::function<void(taxforms::EmployeeTaxRecords&, taxforms::WithholderHeader&)>;
  // Clears everything that enters the PND 1 sums, so the amount a case sets afterwards is the
  // whole total. It must run before the case sets its own amounts, or it would wipe them.
  const auto amounts = [](auto& r) {
    r.period = records::PeriodPayRecord{};
    r.payroll.ExtraIncome1 = r.payroll.ExtraIncome2 = 0;
  };
  // The name is split at a blank. PND 1 takes up to 25 surname bytes from that blank, ending with
  // the 40-byte field: after thirty letters 10 bytes remain, " BCD" and 6 blanks. PND 91 takes 30
  // from the blank and drops it, which leaves 29. With no blank at all, the 40 bytes are the first
  // name.
  const std::string noBlank40 = "ก"_tis.str() + std::string(39, '\xA2');  // กขขข...: 40 bytes, no blank
  const std::string oneWord = "สมหญิง"_tis;
  // A row compares just the bytes of want, starting at offset, counted from 0. The title rows turn
  // on the code's last digit: 12 gives title 2, while 49 ends in 9 and gives an empty slot.
  struct Case {
    const char* name;
    Change change;
    TaxFileKind kind;
    std::size_t offset;
    std::string want;
  } cases[] = {
      {"a name without an inner blank: the name and the blank after it; a surname of blanks",
       [&](auto& r, auto&) { r.person.ThaiName = oneWord; }, TaxFileKind::Pnd1, 99,
       Pad("สมหญิง |"_tis.str(), 81) + Pad(Blanks(25) + "|", 81)},
      {"a 40-byte name without a blank: all first name, a blank surname",
       [&](auto& r, auto&) { r.person.ThaiName = noBlank40; }, TaxFileKind::Pnd1, 99,
       Pad(noBlank40 + "|", 81) + Pad(Blanks(25) + "|", 81)},
      {"the surname of a late blank: as much as the field holds",
       [](auto& r, auto&) { r.person.ThaiName = std::string(30, 'A') + " BCD"; }, TaxFileKind::Pnd1, 180,
       Pad(" BCD" + Blanks(6) + "|", 81)},
      {"title 2 of code 12", [](auto& r, auto&) { r.person.TitleCode = 12; }, TaxFileKind::Pnd1, 58,
       Pad("นาง|"_tis.str(), 41)},
      {"title 3", [](auto& r, auto&) { r.person.TitleCode = 3; }, TaxFileKind::Pnd1, 58,
       Pad("นางสาว|"_tis.str(), 41)},
      {"a title code whose last digit is not 1-3", [](auto& r, auto&) { r.person.TitleCode = 7; },
       TaxFileKind::Pnd1, 58, Pad("|", 41)},
      {"a title code byte \"1\" (49)", [](auto& r, auto&) { r.person.TitleCode = '1'; }, TaxFileKind::Pnd1, 58,
       Pad("|", 41)},
      {"a blank identity card", [](auto& r, auto&) { r.personal.IdCardNumber = ""; }, TaxFileKind::Pnd1, 33,
       "0000000000000|"},
      {"an identity card that is no number", [](auto& r, auto&) { r.personal.IdCardNumber = "N/A"; },
       TaxFileKind::Pnd1, 33, "0000000000000|"},
      {"a blank tax number", [](auto& r, auto&) { r.payroll.TaxNumber = ""; }, TaxFileKind::Pnd1, 47,
       "0000000000|"},
      {"an income of 1,234,567.891",
       [&](auto& r, auto&) {
         // 13 whole digits, the point and 2 decimals make the 16 bytes before the bar; shorter
         // amounts are filled with blanks on the left.
         amounts(r);
         r.period.WageTypeIncome = 1234567.891;
       },
       TaxFileKind::Pnd1, 452, "      1234567.89|"},
      {"a negative income",
       [&](auto& r, auto&) {
         amounts(r);
         r.period.WageTypeIncome = -1234.5;
       },
       TaxFileKind::Pnd1, 452, "        -1234.50|"},
      {"amounts below 1, and below 0",
       [&](auto& r, auto&) {
         // Below 1 the zero before the point is dropped, giving ".50" and "-.25", yet an amount of
         // exactly 0 is written "0.00".
         amounts(r);
         r.period.WageTypeIncome = 0.5;
         r.period.TaxDeduction = -0.25;
       },
       TaxFileKind::Pnd1, 452, "             .50|            -.25|"},
      {"the company's tax in both sums",
       [&](auto& r, auto&) {
         amounts(r);
         r.period.CompanyPaidTax = 700;
       },
       TaxFileKind::Pnd1K, 452, "          700.00|          700.00|"},
      {"an amount past the exponent's edge counts as 0",
       [&](auto& r, auto&) {
         // 1e17 does not refuse the line as a merely too wide amount does: it enters the sum as 0,
         // and the line is built.
         amounts(r);
         r.period.WageTypeIncome = 1e17;
       },
       TaxFileKind::Pnd1, 452, "            0.00|"},
      {"PND 1K of December: month 00, the year", [](auto&, auto& h) { h.period = "12-2547"; }, TaxFileKind::Pnd1K,
       429, "00|2547|"},
      {"the branch as edited", [](auto&, auto& h) { h.branch = "0012"; }, TaxFileKind::Pnd1, 28, "0012|"},
      {"the payment date as DDMMYYYY", [](auto&, auto& h) { h.paymentDate = "05-06-2547"; }, TaxFileKind::Pnd1, 439,
       "05062547|"},
      {"a blank tax condition", [](auto& r, auto&) { r.payroll.TaxCondition = ""; }, TaxFileKind::Pnd1, 486,
       "  \r\n"},
      // PND 91.
      {"PND 91: title 2", [](auto& r, auto&) { r.person.TitleCode = 2; }, TaxFileKind::Pnd91, 23,
       Pad("นาง"_tis.str(), 100)},
      {"PND 91: no title", [](auto& r, auto&) { r.person.TitleCode = 0; }, TaxFileKind::Pnd91, 23, Blanks(100)},
      {"PND 91: the surname without its blank, cut at 30 bytes of the name",
       [](auto& r, auto&) { r.person.ThaiName = "A " + std::string(38, 'B'); }, TaxFileKind::Pnd91, 123,
       Pad("A ", 100) + Pad(std::string(29, 'B'), 80)},
      {"PND 91: a 40-byte name without a blank",
       [&](auto& r, auto&) { r.person.ThaiName = noBlank40; }, TaxFileKind::Pnd91, 123,
       Pad(noBlank40, 100) + Blanks(80)},
      {"PND 91: married filing jointly is 3",
       [](auto& r, auto&) {
         // The status slot is 1 for MaritalStatus "1", 3 for "2" with TaxFilingKind "1", and 7 in
         // the other rows, blank codes included.
         r.payroll.MaritalStatus = "2";
         r.payroll.TaxFilingKind = "1";
       },
       TaxFileKind::Pnd91, 303, "3"},
      {"PND 91: married filing separately is 7",
       [](auto& r, auto&) {
         r.payroll.MaritalStatus = "2";
         r.payroll.TaxFilingKind = "2";
       },
       TaxFileKind::Pnd91, 303, "7"},
      {"PND 91: single whatever the filing is 1", [](auto& r, auto&) { r.payroll.TaxFilingKind = "2"; },
       TaxFileKind::Pnd91, 303, "1"},
      {"PND 91: neither set is 7",
       [](auto& r, auto&) {
         r.payroll.MaritalStatus = "";
         r.payroll.TaxFilingKind = "";
       },
       TaxFileKind::Pnd91, 303, "7"},
      {"PND 91: blank children counts as stored",
       [](auto& r, auto&) {
         // A blank count stays a blank byte and is not turned into "0"; the amount between the two
         // counts comes from the figures and is unaffected.
         r.payroll.ChildrenStudying = "";
         r.payroll.ChildrenNotStudying = "";
       },
       TaxFileKind::Pnd91, 788, " " + Blanks(11) + "8000.07" + " "},
      {"PND 91: parents 25,000 in the first slot",
       [](auto& r, auto&) { r.extra.ParentAllowanceTotal = 25000; }, TaxFileKind::Pnd91, 826,
       Blanks(10) + "25000.00" + Blanks(13) + Blanks(14) + "0.00" + Blanks(13) + Blanks(14) + "0.00" + Blanks(13) +
           Blanks(14) + "0.00"},
      {"PND 91: parents of four times 30,000 and more",
       [](auto& r, auto&) { r.extra.ParentAllowanceTotal = 150000; }, TaxFileKind::Pnd91, 826,
       Blanks(10) + "30000.00" + Blanks(13) + Blanks(10) + "30000.00" + Blanks(13) + Blanks(10) + "30000.00" +
           Blanks(13) + Blanks(10) + "30000.00"},
      {"PND 91: a negative parent total",
       [](auto& r, auto&) { r.extra.ParentAllowanceTotal = -5000; }, TaxFileKind::Pnd91, 826,
       Blanks(14) + "0.00" + Blanks(13) + Blanks(14) + "0.00" + Blanks(13) + Blanks(14) + "0.00" + Blanks(13) +
           Blanks(14) + "0.00"},
      {"PND 91: parents read without the marker",
       [](auto& r, auto&) {
         // The total is shown even with GroupMarker blank. Each of the four slots takes at most
         // 30,000, so 150,000 shows 120,000 and the rest appears nowhere; a negative total shows
         // four times 0.00.
         r.extra.GroupMarker = "";
         r.extra.ParentAllowanceTotal = 30000;
       },
       TaxFileKind::Pnd91, 826, Blanks(10) + "30000.00"},
  };
  pay::Pnd91Figures f{};
  for (std::size_t k = 0; k < f.size(); ++k) f[k] = 1000.0 * static_cast<double>(k + 1) + 0.01 * static_cast<double>(k);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh records and header for each row, so no change carries over into the next.
    auto r = Somchai();
    auto h = Header();
    c.change(r, h);
    // PND 91 takes no header, so a header change can matter only to the PND 1 kinds.
    const auto line = c.kind == TaxFileKind::Pnd91 ? taxforms::BuildPnd91Line(r, f) : taxforms::BuildPnd1Line(c.kind, h, r);
    ASSERT_FALSE(line.overflow);
    // Checked before the slot is cut out: substr throws if the offset lies past the end, and a
    // failed ASSERT ends the whole test, later rows included.
    ASSERT_EQ(line.bytes.size(), c.kind == TaxFileKind::Pnd91 ? 1096u : 490u);
    EXPECT_EQ(line.bytes.substr(c.offset, c.want.size()), c.want);
  }
}

TEST(TaxLines, AnAmountTooWideForItsSlotRefusesTheLine) {
  auto r = Somchai();
  r.period = records::PeriodPayRecord{};
  // With its point and decimals this needs 17 bytes, one more than the slot. Income stays small,
  // just the extra 100, so the tax is the field that must be named.
  r.period.TaxDeduction = 12345678901234.0;  // 14 whole digits; the slot holds 13
  const auto pnd1 = taxforms::BuildPnd1Line(TaxFileKind::Pnd1, Header(), r);
  ASSERT_TRUE(pnd1.overflow);
  EXPECT_EQ(pnd1.overflow->field, "tax");
  // A refused line carries no bytes at all, so no cut or shifted amount can be taken from it.
  EXPECT_TRUE(pnd1.bytes.empty());
  pay::Pnd91Figures f{};
  f[pay::pnd91::kTax] = 1e15;  // shown nowhere: the line still builds
  // 16 whole digits and ".00" make 19 bytes against a slot of 18. The same value in kTax is not
  // reported, since only amounts that are written to the line are measured.
  f[pay::pnd91::kToPay] = 1e15;
  const auto pnd91 = taxforms::BuildPnd91Line(r, f);
  ASSERT_TRUE(pnd91.overflow);
  EXPECT_EQ(pnd91.overflow->field, "tax to pay");
}
