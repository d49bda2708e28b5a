// The withholding tax of the period over a small company, with a sink and
// without: the stored tax by method, period, payer and id; the printed
// explanation byte for byte; standing amounts left as they are.
#include <gtest/gtest.h>

#include <functional>

#include "pay/provident_fund.hpp"
#include "pay/social_security.hpp"
#include "pay/withholding_tax.hpp"
#include "support/fake_clock.hpp"
#include "support/pay_company.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// The figures the tests start from: 50,000 this period x 8 periods left + 200,000 earlier in the
// year = 600,000. Less 60,000 and 30,000, that leaves 510,000, on which the year's tax is 42,000.
// With 10,000 already taken, each period bears (42,000 - 10,000) / 8 = 4,000.
PayCompany Taxpayer() { return PayCompany::Taxed(); }

// One row of the table test: change edits a fresh taxpayer, status is passed to the rule as the
// employment status, and the last two are the amounts expected in the filed period record.
struct Scenario {
  const char* name;
  std::function<void(PayCompany&)> change;
  int status;
  double deduction, companyPaid;
};

class WithholdingTaxTest : public BothFormsTest {
 protected:
  // As a fixture member the clock stands for the whole of each test. The date is 31-05-2547 in the
  // Buddhist era of the records (2004 + 543).
  InstalledClock clock{{2004, 5, 31}};
};

TEST_F(WithholdingTaxTest, TheStoredTaxOfThePeriod) {
  // Both periods of the month pay salary, but the tax is due in the second one only. The index
  // counts from 0.
  auto monthEnd = [](PayCompany& c, int index) {
    c.group.TaxPeriod = "2";
    c.group.PaymentsPerMonth = 2;
    c.group.SalaryPeriodMask = 3;
    c.group.CurrentPeriodIndex = static_cast<std::int16_t>(index);
  };
  // The month's and the year's earlier tax both come off before dividing: with 2,000 taken this
  // month, (42,000 - (2,000 + 10,000)) / 8 = 3,750.
  const Scenario scenarios[] = {
      {"actual: the year's tax less what was taken, over the periods left", [](PayCompany&) {}, 0, 4000, 0},
      {"actual with tax taken earlier this month", [](PayCompany& c) { c.period.TaxDeductionMonth = 2000; }, 0, 3750,
       0},
      {"times 12: the year's tax over 12, whatever was taken",
       [](PayCompany& c) {
         c.group.TaxMethod = "2";
         // The income is 50,000 x 12 = 600,000 without anything earned earlier, which again gives
         // 42,000 a year and 42,000 / 12 = 3,500.
         c.period.WageTypeIncomeYear = 0;
       },
       0, 3500, 0},
      {"flat: 3 % of the period's income, no second pass",
       [](PayCompany& c) {
         c.group.TaxMethod = "3";
         // The irregular item counts as income like the wage: (50,000 + 10,000) x 3 % = 1,800.
         c.period.IrregularItemAmounts[1] = 10000;
       },
       0, 1800, 0},
      {"month end, period 1 of 2: no tax yet", [&](PayCompany& c) { monthEnd(c, 0); }, 0, 0, 0},
      {"month end, period 2 of 2: the month's income",
       [&](PayCompany& c) {
         monthEnd(c, 1);
         // The month counts 50,000 + 50,000 = 100,000, so the year is 100,000 x 8 + 200,000 =
         // 1,000,000, or 910,000 after the 90,000 off. That is 400,000 more than the base case at
         // 20 %, a tax of 122,000, and (122,000 - 10,000) / 8 = 14,000.
         c.period.WageTypeIncomeMonth = 50000;
       },
       0, 14000, 0},
      {"occasional income: the irregular tax taken at once",
       [](PayCompany& c) { c.period.IrregularItemAmounts[1] = 10000; }, 0, 6000, 0},
      {"over-withheld: no refund", [](PayCompany& c) { c.period.TaxDeductionYear = 50000; }, 0, 0, 0},
      {"a blank tax id is valid", [](PayCompany& c) { c.payroll.TaxNumber = ""; }, 0, 4000, 0},
      {"an invalid tax id takes no tax and clears the tax figures",
       [](PayCompany& c) {
         c.payroll.TaxNumber = "12345";
         // The figures start at 9 so that clearing them shows; left at zero, they would pass even
         // if the rule did not touch them.
         c.period.TaxDeduction = 9;
         c.period.CompanyPaidTax = 9;
         c.period.WageTypeIncome = 9;
         c.period.YearlyTypeIncome = 9;
         c.period.OccasionalIncome = 9;
         c.period.AllowanceTotal = 9;
       },
       0, 0, 0},
      {"whole baht: 3999.50 is taken as 4000",
       [](PayCompany& c) {
         c.group.RemainderRule = "3";
         // (42,000 - 10,004) / 8 = 3,999.50, which the remainder rule of this case brings up to
         // 4,000.
         c.period.TaxDeductionYear = 10004;
       },
       0, 4000, 0},
      {"no regular income: the tax is not withheld",
       [](PayCompany& c) {
         c.system.CurrentPeriod = "12-2547";
         // With no wage in this last month the year's income is what was earned before, 600,000,
         // so tax is still owed; without regular income to take it from, 0 is withheld.
         c.period.WageAmount = 0;
         c.period.WageTypeIncomeYear = 600000;
       },
       0, 0, 0},
      {"no regular income, leaving in the last period (11): the rest of the year's tax",
       [](PayCompany& c) {
         c.system.CurrentPeriod = "12-2547";
         // The same figures as in the case above; only the status 11 differs. No later period can
         // collect the rest, so all of it is taken now: 42,000 - 10,000 = 32,000.
         c.period.WageAmount = 0;
         c.period.WageTypeIncomeYear = 600000;
       },
       11, 32000, 0},
  };
  for (const auto& k : scenarios) {
    SCOPED_TRACE(k.name);
    PayCompany c = Taxpayer();
    k.change(c);
    const BothForms both = RunBothForms(c, [&](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
      return pay::CalculateWithholdingTax(s, 72, k.status, sink);
    });
    const auto p = FiledPeriod();
    EXPECT_DOUBLE_EQ(p.TaxDeduction, k.deduction);
    EXPECT_DOUBLE_EQ(p.CompanyPaidTax, k.companyPaid);
    EXPECT_DOUBLE_EQ(both.result, k.deduction);
    // The field pads the id with blanks to ten characters, so the comparison must include them.
    if (c.payroll.TaxNumber.str() == "12345     ") {
      // Each of the four was set to 9 by the scenario, so one that was left uncleared would show
      // in the sum.
      EXPECT_DOUBLE_EQ(p.WageTypeIncome + p.YearlyTypeIncome + p.OccasionalIncome + p.AllowanceTotal, 0);
    }
  }
}

TEST_F(WithholdingTaxTest, TheCompanyBearsTheGrossedUpTax) {
  PayCompany c = Taxpayer();
  // The company pays in this case. The tax it bears counts as income of the employee and is taxed
  // in turn, so the amount has to solve for itself instead of being the plain 42,000.
  c.group.TaxPayer = "2";
  RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
    return pay::CalculateWithholdingTax(s, 72, 0, sink);
  });
  const auto p = FiledPeriod();
  EXPECT_DOUBLE_EQ(p.TaxDeduction, 0);
  // The tax A on 600,000 + A is 42,000 + 20 % of A: A = 52,500, and
  // (52,500 - 10,000) / 8 a period.
  EXPECT_DOUBLE_EQ(p.CompanyPaidTax, 5312.5);
}

// An outlet that also keeps printouts and explanation screens.
struct TaxOutlet : CapturingOutlet {
  // Copies the bytes, because the view need not outlive the call, and reports success as a working
  // printer would.
  platform::Outcome PrintBytes(std::string_view bytes) override {
    printouts.emplace_back(bytes);
    return platform::Outcome::Done;
  }
  // Keeps a copy of the explanation in place of running a screen, so a test can inspect it after
  // the calculation has returned.
  void RunTaxExplanation(pay::CalcRecordSet&, pay::ExplanationSink&, const pay::TaxExplanation& e) override {
    explanations.push_back(e);
  }
  void ShowInvalidTaxId() override { ++invalidBoxes; }
  std::vector<std::string> printouts;
  std::vector<pay::TaxExplanation> explanations;
  int invalidBoxes = 0;
};

TEST_F(WithholdingTaxTest, StandingAmountsShownOrPrintedAreLeftAsTheyAre) {
  PayCompany c = Taxpayer();
  c.Calculated();
  c.period.TaxDeduction = 1234.5;
  // Each round turns on exactly one of viewing and printing, so view itself is the number of
  // screens expected and 1 - view the number of printouts.
  for (int view : {0, 1}) {
    SCOPED_TRACE(view);
    Write(c);
    // Taken after Write and before the record set is opened, so a change made by opening,
    // calculating or storing would show in the comparison.
    const CompanyFiles before = Files();
    OpenOrFail();
    TaxOutlet outlet;
    pay::ExplanationSink sink;
    sink.view = view;
    sink.print = 1 - view;
    sink.outlet = &outlet;
    EXPECT_DOUBLE_EQ(pay::CalculateWithholdingTax(*set, 72, 0, &sink), 1234.5);
    EXPECT_EQ(outlet.explanations.size(), static_cast<std::size_t>(view));
    EXPECT_EQ(outlet.printouts.size(), static_cast<std::size_t>(1 - view));
    // Store has to run before the files are compared; a change still held only in the record set
    // would otherwise go unnoticed.
    ASSERT_EQ(set->Store(), platform::Outcome::Done);
    EXPECT_TRUE(Files() == before);
  }
  // An invalid id on standing amounts: the box, nothing stored.
  c.payroll.TaxNumber = "12345";
  // Unlike the invalid id of the scenario table, this one meets amounts that stand: the user is
  // told, but the 1,234.50 is still returned and no figure is cleared.
  Write(c);
  const CompanyFiles before = Files();
  OpenOrFail();
  TaxOutlet outlet;
  pay::ExplanationSink sink;
  sink.view = 1;
  sink.outlet = &outlet;
  EXPECT_DOUBLE_EQ(pay::CalculateWithholdingTax(*set, 72, 0, &sink), 1234.5);
  EXPECT_EQ(outlet.invalidBoxes, 1);
  ASSERT_EQ(set->Store(), platform::Outcome::Done);
  EXPECT_TRUE(Files() == before);
}

TEST_F(WithholdingTaxTest, TheSummaryOfTheExplanation) {
  PayCompany c = Taxpayer();
  c.group.RemainderRule = "3";
  c.period.TaxDeductionYear = 10004;
  // The occasional income brings in the second pass: 610,000 gives a tax of 44,000, and the 2,000
  // above the first pass is taken at once, not spread over 8 periods.
  c.period.IrregularItemAmounts[1] = 10000;
  Write(c);
  OpenOrFail();
  TaxOutlet outlet;
  pay::ExplanationSink sink;
  sink.view = 1;
  sink.outlet = &outlet;
  pay::CalculateWithholdingTax(*set, 72, 0, &sink);
  ASSERT_EQ(set->Store(), platform::Outcome::Done);
  ASSERT_EQ(outlet.explanations.size(), 1u);
  const auto& e = outlet.explanations[0];
  // Pairs of summary slot and text. Slots 1 to 8 follow the regular tax and its sum with the
  // irregular tax, 11 to 16 the second pass, with the occasional income added. Slot 7 adds the
  // unrounded 3,999.5 to 2,000 and slot 8 shows the rounded sum, so rounding comes last.
  const std::pair<int, const char*> entries[] = {
      {1, "((50000 + 0) x 8) + 200000"},
      {2, "600000"},
      {3, " (600000 - (60000 + 30000 + 0)) = 510000"},
      {4, "42000"},
      {5, "(42000 - (0 + 10004)) / 8"},
      {6, "3999.5"},
      {7, "3999.5 + 2000"},
      {8, "6000"},
      {11, "600000 + 10000"},
      {12, "610000"},
      {13, " (610000 - (60000 + 30000 + 0)) = 520000"},
      {14, "44000"},
      {15, "44000 - 42000"},
      {16, "2000"},
  };
  for (const auto& [k, text] : entries) EXPECT_EQ(e.summary[k], text) << k;
  EXPECT_TRUE(e.wholeBaht);
  EXPECT_TRUE(e.secondPass);
  // The second pass carries the annual tax of the first, which it needs for the difference 44,000
  // - 42,000.
  EXPECT_DOUBLE_EQ(e.passes[2].pass1AnnualTax, 42000);
  EXPECT_DOUBLE_EQ(FiledPeriod().TaxDeduction, 6000);  // 5999.50 up to whole baht
}

// Joins the lines as the printout does, each ended by a carriage return and a line feed, the last
// one included.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

TEST_F(WithholdingTaxTest, ThePrintedExplanationOfTheFlatMethod) {
  PayCompany c = Taxpayer();
  c.group.TaxMethod = "3";
  Write(c);
  OpenOrFail();
  TaxOutlet outlet;
  pay::ExplanationSink sink;
  sink.print = 1;
  sink.outlet = &outlet;
  pay::CalculateWithholdingTax(*set, 72, 0, &sink);
  ASSERT_EQ(outlet.printouts.size(), 1u);
  // The control bytes that open each section of the printout; some sections add one more byte
  // after them.
  const std::string s = "\x12\x1bP";
  const std::string expected =
      Lines({s, "ข้อมูลเบื้องต้นเพื่อคำนวณภาษี (รหัส 000001   ) งวดที่  1/1 ประจำเดือน 05-2547"_tis.str(),
             "===================== ( ชื่อ สมชาย ใจดี  สังกัด ADM)"_tis.str(), s + "\x0f",
             "    รวมป.ค่าจ้าง =                         50,000.00       ค่าจ้าง"_tis.str(),
             std::string(59, ' ') + "50000",
             "    รวมป.ทั้งปี =                               0.00       "_tis.str(),
             std::string(59, ' '),
             "    รวมป.ครั้งคราว =                            0.00       COMMISSION"_tis.str(),
             std::string(59, ' ') + "0",
             // Lines 13 to 15 of the flat page hold the period's totals.
             "    รวมป.ค่าจ้าง"_tis.str() + std::string(23, ' ') + "         0" + std::string(10, ' ') +
                 "50000 บาท"_tis.str(),
             std::string(59, ' ') + "0 บาท"_tis.str(),
             s, "ที่มาของข้อมูล (STEP OF CALCULATION)"_tis.str(), "**********",
             s + "\x0f" + std::string(44, ' ') + "0" + std::string(10, ' '),
             std::string(59, ' '),
             "รวมรับ = รวมป.ค่าจ้าง+รวมป.ทั้งปี+รวมป.ครั้งคราว"_tis.str(),
             "หักภาษี = รวมรับ x อัตรา"_tis.str(),
             "50000 + 0 + 0{50000} บาท50000 x 3%{1500} บาท"_tis.str()});
  // Both sides are converted from TIS-620 to UTF-8, so a mismatch is reported in readable Thai.
  EXPECT_EQ(text::TisToUtf8(outlet.printouts[0]), text::TisToUtf8(expected));
}

TEST_F(WithholdingTaxTest, ThePrintedExplanationOfTheActualMethodEndsInAFormFeed) {
  PayCompany c = Taxpayer();
  Write(c);
  OpenOrFail();
  TaxOutlet outlet;
  pay::ExplanationSink sink;
  sink.print = 1;
  sink.outlet = &outlet;
  pay::CalculateWithholdingTax(*set, 72, 0, &sink);
  ASSERT_EQ(outlet.printouts.size(), 1u);
  const std::string& p = outlet.printouts[0];
  const std::string s = "\x12\x1bP";
  // The closing lines give the sum of both taxes: (42,000 - 10,000) / 8 = 4,000 regular, and
  // 42,000 - 42,000 = 0 irregular, since there is no occasional income.
  const std::string tail =
      Lines({std::string(120, '-'), s + "\x0f",
             "    ภาษีประจำ = (ภาษีทั้งปี(1)-ภาษีสะสม)/จำนวนงวดที่เหลือ       (42000 - (0 + 10000)) / 8"_tis.str() +
                 std::string(23, ' ') + "     4,000.00 บาท"_tis.str(),
             "    ภาษีไม่ประจำ = รวมภาษีทั้งสิ้น(2)-ภาษีทั้งปี(1)             42000 - 42000"_tis.str() +
                 std::string(35, ' ') + "         0.00 บาท"_tis.str(),
             "::ภาษีหัก ณ.ที่จ่าย = ภาษีประจำ + ภาษีไม่ประจำ                  4000 + 0"_tis.str() +
                 std::string(40, ' ') + "     4,000.00 บาท"_tis.str(),
             std::string(137, '=')}) +
      "\x0c";
  // Without this check a shorter printout would make the unsigned subtraction below wrap around,
  // and substr would throw.
  ASSERT_GE(p.size(), tail.size());
  EXPECT_EQ(text::TisToUtf8(p.substr(p.size() - tail.size())), text::TisToUtf8(tail));
  // The two passes' annual-tax pages side by side: pass 1's line, a bar,
  // columns 51-72 of pass 2's.
  const std::string net = "     ::เงินได้สุทธิ                    "_tis.str();
  // Pass 1's line is padded to 80 columns before the bar. Thirteen blanks and the nine characters
  // of 510000.00 make up the 22 columns taken from pass 2.
  const std::string side = text::PadRight(net + std::string(24, ' ') + "510000.00", 80) + "   |   " +
                           std::string(13, ' ') + "510000.00\r\n";
  EXPECT_NE(p.find(side), std::string::npos);
  // The heading of the annual-tax part, after pass 2's income.
  EXPECT_NE(p.find(s + "\x1bg\r\n" + std::string(120, '-') + "\r\n"), std::string::npos);
}

TEST_F(WithholdingTaxTest, RulesWithoutTheirTablesCreateNone) {
  PayCompany c = Taxpayer();
  c.taxParameters.reset();
  // Gives the employee a fund and a social-security table to look up, so both rules have a table
  // number to follow.
  c.payroll.FundStartDate = "01-01-2540";
  c.payroll.FundTable = "01";
  c.payroll.SocSecTable = "02";
  Write(c);
  // Listed before the record set is opened, so a file created by opening it would count as well as
  // one created by a rule.
  const auto listing = platform::ListFolder(kPeriodFolder);
  OpenOrFail();
  ViewAndPrint v;
  // The rules run in the order the batch uses, fund and social security before the tax, and with
  // viewing and printing on, so explaining must not create a table either.
  EXPECT_DOUBLE_EQ(pay::CalculateProvidentFund(*set, 72, &v.sink), 0);
  EXPECT_DOUBLE_EQ(pay::CalculateSocialSecurity(*set, 72, &v.sink), 0);
  EXPECT_DOUBLE_EQ(pay::CalculateWithholdingTax(*set, 72, 0, &v.sink), 0);
  ASSERT_EQ(set->Store(), platform::Outcome::Done);
  EXPECT_EQ(platform::ListFolder(kPeriodFolder), listing);
}

}  // namespace
