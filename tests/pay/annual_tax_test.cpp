// The annual tax: its figures over the allowances, caps and donations; the
// further allowances; the gross-up of a tax the company bears; a pass's
// page and its stored allowance total.
#include <gtest/gtest.h>

#include <functional>

#include "lib/satang.hpp"
#include "pay/age.hpp"
#include "pay/annual_tax.hpp"
#include "support/fake_clock.hpp"
#include "support/pay_company.hpp"
#include "support/tax_table.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// A single taxpayer of 37 without children, fund or social security.
PayCompany Taxpayer() {
  PayCompany c = PayCompany::Monthly();
  // The age of 37 is reached by 31 December 2547, the date Figures counts to, and stays well below
  // the 65 at which the age exemption starts.
  c.Born("01-01-2510");
  c.payroll.MaritalStatus = "1";
  // Filing kind 1 is joint and 2 is separate; the cases combine it with marital status 2. The
  // numbers of children are held as text.
  c.payroll.TaxFilingKind = "1";
  c.payroll.ChildrenStudying = "0";
  c.payroll.ChildrenNotStudying = "0";
  c.payroll.SocSecTable = "01";
  c.group.TaxMethod = "1";
  c.group.TaxPeriod = "1";
  c.group.TaxPayer = "1";
  c.taxParameters = Tax2547Parameters();
  c.taxBands = Tax2547Bands();
  records::SocialSecurityRecord ss;
  ss.SocSecRate = 5;
  // 5 % of 15,000 is 750 a month, so a year's social security allowance is capped at 12 x 750 =
  // 9,000.
  ss.SocSecMaxBase = 15000;
  c.socialSecurity = ss;  // its flag is not looked at by the allowance
  return c;
}

// Holds today at 31-05-2547 while a test runs and gives the tests a direct way to the figures of a
// single computation.
class AnnualTaxTest : public BothFormsTest {
 protected:
  // Computes the figures once, without the page, the gross-up cycles or the stored total of
  // CalculateAnnualTax. The record set must be open, because the birth date is read from it; the
  // tax table and social security come from the fixture's company. assumed is the tax the company
  // bears, counted as further income.
  pay::AnnualTaxFigures Figures(double income, int remaining = 8, double assumed = 0) {
    pay::TaxTable table{company.taxParameters.value_or(records::TaxParameterRecord{}), {}};
    table.brackets.rows = company.taxBands;
    const auto ss = company.socialSecurity.value_or(records::SocialSecurityRecord{});
    // The age is taken at the year's end and not on the clock's day, so a birthday on 31 December
    // still counts: born on 31-12-2482 gives 65, born one day later gives 64.
    const int age = pay::AgeInYears(set->personal.BirthDate.view(), "31-12-2547", 0);
    return pay::ComputeAnnualTax(*set, table, ss, income, remaining, assumed, age);
  }
  InstalledClock clock{{2004, 5, 31}};
};

// Each row changes the taxpayer and checks just the figures concerned. In the first, 40 % of
// 500,000 is 200,000, capped at 60,000; less the 30,000 allowance 410,000 remains. The expected
// tax of 31,000 equals 10 % of the part above 100,000.
TEST_F(AnnualTaxTest, TheFiguresOfTheAnnualTax) {
  struct Case {
    const char* name;
    std::function<void(PayCompany&)> change;
    double income;
    std::function<void(const pay::AnnualTaxFigures&)> check;
    int remaining = 8;
  } cases[] = {
      {"single: expenses capped, the taxpayer's allowance", [](PayCompany&) {}, 500000,
       [](const pay::AnnualTaxFigures& f) {
         EXPECT_DOUBLE_EQ(f.expenses, 60000);
         EXPECT_DOUBLE_EQ(f.allowances, 30000);
         EXPECT_DOUBLE_EQ(f.net, 410000);
         EXPECT_DOUBLE_EQ(f.tax, 31000);
         EXPECT_DOUBLE_EQ(f.allowanceTotal, 30000);
       }},
      {"expenses exactly at the cap", [](PayCompany&) {}, 150000,
       [](const pay::AnnualTaxFigures& f) { EXPECT_DOUBLE_EQ(f.expenses, 60000); }},
      {"married filing jointly: the spouse and the spouse's premium within its cap",
       [](PayCompany& c) {
         c.payroll.MaritalStatus = "2";
         c.payroll.LifeInsurancePremium = 20000;
         // The spouse's premium has a cap of its own, 10,000, applied before it joins the 20,000:
         // 30,000 and not 35,000. Two children studying give 2 x 17,000, and the loan interest
         // stops at 50,000.
         c.payroll.SpousePremium = 15000;
         c.payroll.ChildrenStudying = "2";
         c.payroll.LoanInterestPaid = 60000;
       },
       500000,
       [](const pay::AnnualTaxFigures& f) {
         EXPECT_DOUBLE_EQ(f.spouse, 30000);
         EXPECT_DOUBLE_EQ(f.lifeInsurance, 30000);
         EXPECT_DOUBLE_EQ(f.childrenStudying, 34000);
         EXPECT_DOUBLE_EQ(f.loanInterest, 50000);
       }},
      {"married filing separately: no spouse, children and loan interest halved, no spouse's premium",
       [](PayCompany& c) {
         c.payroll.MaritalStatus = "2";
         c.payroll.TaxFilingKind = "2";
         c.payroll.LifeInsurancePremium = 20000;
         c.payroll.SpousePremium = 15000;
         c.payroll.ChildrenStudying = "2";
         c.payroll.ChildrenNotStudying = "1";
         // The cap counts before the halving: 60,000 is cut to 50,000 and halved to 25,000, where
         // halving first would give 30,000. The children come to 2 x 8,500 and 1 x 7,500.
         c.payroll.LoanInterestPaid = 60000;
       },
       500000,
       [](const pay::AnnualTaxFigures& f) {
         EXPECT_DOUBLE_EQ(f.spouse, 0);
         EXPECT_DOUBLE_EQ(f.lifeInsurance, 20000);
         EXPECT_DOUBLE_EQ(f.childrenStudying, 17000);
         EXPECT_DOUBLE_EQ(f.childrenNotStudying, 7500);
         EXPECT_DOUBLE_EQ(f.loanInterest, 25000);
       }},
      {"the fund above its cap: the rest exempt, within the exempt cap",
       [](PayCompany& c) {
         c.period.FundDeduction = 1500;
         // 1,500 x 8 = 12,000 is 2,000 above the allowance cap of 10,000. The exempt cap lets only
         // 1,000 of that rest through, so the income falls to 499,000.
         c.taxParameters->FundExemptCap = 1000;
       },
       500000,
       [](const pay::AnnualTaxFigures& f) {
         EXPECT_DOUBLE_EQ(f.fund, 10000);
         EXPECT_TRUE(f.fundCapped);
         EXPECT_DOUBLE_EQ(f.exempt, 1000);
         EXPECT_DOUBLE_EQ(f.incomeAfterExempt, 499000);
       }},
      {"the exempt part within its rate of the income",
       [](PayCompany& c) { c.period.FundDeduction = 5000; }, 100000,
       [](const pay::AnnualTaxFigures& f) {
         // 5,000 x 8 leaves 30,000 above the fund's cap, but the exempt part may not pass 15 % of
         // the income of 100,000.
         EXPECT_DOUBLE_EQ(f.exempt, 15000);
         EXPECT_DOUBLE_EQ(f.incomeAfterExempt, 85000);
       }},
      {"65 on 31 December", [](PayCompany& c) { c.personal->BirthDate = "31-12-2482"; }, 500000,
       [](const pay::AnnualTaxFigures& f) { EXPECT_DOUBLE_EQ(f.ageExemption, 190000); }},
      {"64 on 31 December", [](PayCompany& c) { c.personal->BirthDate = "01-01-2483"; }, 500000,
       [](const pay::AnnualTaxFigures& f) { EXPECT_DOUBLE_EQ(f.ageExemption, 0); }},
      {"K_Z: retirement and equity funds, four parent flags, the parent amounts",
       [](PayCompany& c) {
         records::PayrollExtraRecord x;
         x.GroupMarker = "K_Z";
         x.RmfAmount = 1000;
         x.LtfAmount = 2000;
         // Either letter case of Y counts, a blank or N does not: 2 x 30,000 for the flags, 1,000
         // + 2,000 for the funds and 10 for the parent amounts make 63,010.
         x.ParentFlags = "Yy N";
         x.ParentAmounts = {1, 2, 3, 4};
         c.extra = x;
       },
       500000, [](const pay::AnnualTaxFigures& f) { EXPECT_DOUBLE_EQ(f.further, 63010); }},
      {"without K_Z no further allowances",
       [](PayCompany& c) {
         records::PayrollExtraRecord x;
         x.GroupMarker = "K_Y";
         x.RmfAmount = 1000;
         x.ParentFlags = "YYYY";
         c.extra = x;
       },
       500000, [](const pay::AnnualTaxFigures& f) { EXPECT_DOUBLE_EQ(f.further, 0); }},
      {"donations: the general one above its cap, education capped, sport in full",
       [](PayCompany& c) {
         c.payroll.Donation = 50000;
         c.payroll.EducationDonation = 100000;
         // The order decides the caps. Education gets 10 % of the 410,000 left after allowances,
         // 41,000; that and the 1,000 for sport come off first, so the general donation is capped
         // at 10 % of 368,000, which is 36,800.
         c.payroll.SportDonation = 1000;
       },
       500000,
       [](const pay::AnnualTaxFigures& f) {
         EXPECT_DOUBLE_EQ(f.education, 41000);
         EXPECT_DOUBLE_EQ(f.sport, 1000);
         EXPECT_DOUBLE_EQ(f.general, 36800);
         EXPECT_DOUBLE_EQ(f.net, 410000 - 41000 - 1000 - 36800);
         EXPECT_DOUBLE_EQ(f.allowanceTotal, 30000 + 41000 + 1000 + 36800);
       }},
      {"a donation below its cap in full", [](PayCompany& c) { c.payroll.Donation = 1000; }, 500000,
       [](const pay::AnnualTaxFigures& f) { EXPECT_DOUBLE_EQ(f.general, 1000); }},
      {"allowances above the income: 0 left, nothing donated",
       [](PayCompany& c) { c.payroll.Donation = 1000; }, 40000,
       [](const pay::AnnualTaxFigures& f) {
         // 40,000 less 16,000 of expenses is 24,000, below the 30,000 allowance. The rest stops at
         // 0 and does not go negative, and a donation cap of 10 % of 0 admits nothing.
         EXPECT_DOUBLE_EQ(f.afterAllowances, 0);
         EXPECT_DOUBLE_EQ(f.general, 0);
         EXPECT_DOUBLE_EQ(f.tax, 0);
       }},
      {"social security of every period within the year's cap",
       [](PayCompany& c) {
         c.period.SocSecDeduction = 750;
         // 750 x 8 + 4,000 = 10,000 is cut to the year's 9,000.
         c.period.SocSecDeductionYear = 4000;
       },
       500000, [](const pay::AnnualTaxFigures& f) { EXPECT_DOUBLE_EQ(f.socialSecurity, 9000); }},
      {"social security at month end: the month's amounts by the periods, the year's added",
       [](PayCompany& c) {
         c.group.TaxPeriod = "2";
         c.period.SocSecDeduction = 750;
         c.period.SocSecDeductionMonth = 100;
         // The month's earlier deduction is multiplied with the current one, and the year's is
         // added once: (750 + 100) x 8 + 4,000 = 10,800.
         c.period.SocSecDeductionYear = 4000;
       },
       500000, [](const pay::AnnualTaxFigures& f) { EXPECT_DOUBLE_EQ(f.socialSecurity, 10800); }},
      // A single holds 131,072.01 as 131,072.015625, which rounds to .02.
      {"a fund allowance above 2^17 baht keeps its satang",
       [](PayCompany& c) {
         c.group.TaxMethod = "2";
         c.period.FundDeduction = 131072.01;
         // The raised cap admits the whole amount, and the single remaining period leaves it
         // unmultiplied, so the check sees 131,072.01 itself; the taxpayer's 30,000 makes the
         // total 161,072.01.
         c.taxParameters->FundAllowanceCap = 200000;
       },
       900000,
       [](const pay::AnnualTaxFigures& f) {
         EXPECT_DOUBLE_EQ(f.fund, 131072.01);
         EXPECT_DOUBLE_EQ(f.allowanceTotal, 161072.01);
       },
       1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    PayCompany c = Taxpayer();
    k.change(c);
    // The changed company must be written before the set is opened, since Figures reads the birth
    // date and the deductions from the open set.
    Write(c);
    OpenOrFail();
    k.check(Figures(k.income, k.remaining));
  }
}

TEST(FurtherAllowances, OnlyUnderTheMarker) {
  records::PayrollExtraRecord x;
  x.RmfAmount = 500;
  x.ParentFlags = "YyNn";
  // Amounts and flags are filled in already but count for nothing until the marker is set; then
  // 500 + 2 x 30,000 = 60,500.
  EXPECT_DOUBLE_EQ(pay::FurtherAllowances(x), 0);
  x.GroupMarker = "K_Z";
  EXPECT_DOUBLE_EQ(pay::FurtherAllowances(x), 60500);
}

TEST_F(AnnualTaxTest, TheCompanyBearsTheTax) {
  PayCompany c = Taxpayer();
  c.group.TaxPayer = "2";
  Write(c);
  OpenOrFail();
  pay::TaxPassInput in;
  in.income = 1500000;
  in.remaining = 8;
  CapturingOutlet outlet;
  struct Cycles : CapturingOutlet {
    // Keeps the cycle numbers in the order they arrive, so the test can count the calls: one for
    // each cycle and a last one with 0.
    void TaxCycle(int cycle) override { cycles.push_back(cycle); }
    std::vector<int> cycles;
  } cycles;
  pay::ExplanationSink sink;
  sink.outlet = &cycles;
  // A tax the company pays is itself income, so each cycle adds the last tax to the income and
  // computes again until the tax no longer changes. The result tells how many cycles ran and
  // whether the bound ended them.
  const pay::TaxPassResult r = pay::CalculateAnnualTax(*set, in, &sink);
  EXPECT_GT(r.cycles, 3);
  EXPECT_FALSE(r.bounded);
  // The tax settled: computed once more on the income with it added, it
  // gives itself.
  EXPECT_DOUBLE_EQ(Figures(1500000, 8, r.annualTax).tax, r.annualTax);
  EXPECT_DOUBLE_EQ(r.annualTax, lib::RoundToSatang(Figures(1500000, 8, r.annualTax).tax));
  ASSERT_EQ(cycles.cycles.size(), static_cast<std::size_t>(r.cycles) + 1);
  EXPECT_EQ(cycles.cycles.back(), 0);  // the cycle's place is blanked at the end
  // rfind from position 0 that returns 0 means the line starts with this text; what follows it on
  // the line is not compared.
  EXPECT_EQ(text::TisToUtf8(sink.page.Line(3)).rfind("**บริษัทออกภาษีให้:-  คำนวณภาษีรับ =========>        ", 0), 0u);

  // A band of 100 %: every cycle raises the tax by what the last added; the
  // loop stops at the bound with the last rounded tax.
  c.taxBands = {TaxBand(100, 999999999999.0)};
  Write(c);
  OpenOrFail();
  pay::ExplanationSink bound;
  const pay::TaxPassResult b = pay::CalculateAnnualTax(*set, in, &bound);
  EXPECT_TRUE(b.bounded);
  EXPECT_EQ(b.cycles, pay::kMaxGrossUpCycles);
  EXPECT_EQ(text::TisToUtf8(bound.page.Line(3)),
            "**บริษัทออกภาษีให้:-  คำนวณครบ 100 รอบ ภาษียังไม่คงที่ = " + pay::AmountText(b.annualTax) + " บาท");
  // No income: one cycle and no tax.
  in.income = 0;
  const pay::TaxPassResult none = pay::CalculateAnnualTax(*set, in, nullptr);
  EXPECT_EQ(none.cycles, 1);
  EXPECT_DOUBLE_EQ(none.annualTax, 0);
}

TEST_F(AnnualTaxTest, ParametersNotInUseComputeNothing) {
  PayCompany c = Taxpayer();
  c.taxParameters->InUse = " ";
  // The 77 is a seed that must survive: with the parameters out of use the pass leaves the stored
  // allowance total as it was and does not clear it.
  c.period.AllowanceTotal = 77;
  c.period.TaxDeductionYear = 800;
  Write(c);
  OpenOrFail();
  pay::TaxPassInput in;
  in.income = 500000;
  in.remaining = 8;
  ViewAndPrint v;
  const pay::TaxPassResult r = pay::CalculateAnnualTax(*set, in, &v.sink);
  EXPECT_DOUBLE_EQ(r.annualTax, 0);
  EXPECT_DOUBLE_EQ(r.periodTax, -100);  // (0 - 800) / 8; the withholding tax makes it 0
  EXPECT_EQ(text::TisToUtf8(v.sink.page.Line(19)), "ยังไม่ได้กำหนดภาษี");
  EXPECT_DOUBLE_EQ(set->period.AllowanceTotal, 77);
}

TEST_F(AnnualTaxTest, ThePageOfAPassAndItsStoredAllowanceTotal) {
  PayCompany c = Taxpayer();
  c.period.FundDeduction = 1500;
  c.period.SocSecDeduction = 750;
  c.payroll.LifeInsurancePremium = 20000;
  Write(c);
  pay::TaxPassInput in;
  in.income = 500000;
  in.remaining = 8;
  const BothForms both = RunBothForms(c, [&](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
    return pay::CalculateAnnualTax(s, in, sink).periodTax;
  });
  // The total is 30,000 + 20,000 + 10,000 + 6,000 for taxpayer, life insurance, fund and social
  // security; the exempt 2,000 and the expenses are no part of it.
  EXPECT_DOUBLE_EQ(FiledPeriod().AllowanceTotal, 66000);
  ASSERT_EQ(both.outlet.shown.size(), 2u);  // the page, then the brackets
  EXPECT_EQ(text::TisToUtf8(both.outlet.shown[0].page.Line(0)), "<***คำนวณภาษีทั้งปี(1)***>  ");
  EXPECT_EQ(text::TisToUtf8(both.outlet.shown[1].page.Line(0)), "เข้าตารางอัตราภาษี  ");
  const std::vector<std::string> expected = {
      "2:               <==== คำนวณภาษีทุกงวดที่มีการจ่ายเงินเดือน ====>",
      "4: เงินได้นำคิดภาษีทั้งปี-หักยกเว้น(500000 - 2000)                498000.00",
      "5: ค่าใช้จ่าย(40% แต่ไม่เกิน 60000)                                60000.00",
      "6:                                                              -----------",
      "7:    เงินได้หลังหักค่าใช้จ่าย                                    438000.00",
      "8: ค่าลดหย่อน:-",
      "9:    ผู้มีเงินได้                                     30000.00",
      "10:    คู่สมรส                                              0.00",
      "11:    บุตรศึกษา (0 คน) = 0 x 17000                         0.00",
      "12:    บุตรไม่ศึกษา (0 คน) = 0 x 15000                      0.00",
      "13:    เบี้ยประกันชีวิต (20000) ไม่เกิน 50000คู่สมรส10  20000.00",
      "14:    ดอกเบี้ยเงินกู้ (0) ไม่เกิน 50000                    0.00",
      "15:    สะสมกองทุนฯ = (1500) x 8 งวด + 0[เกิน]           10000.00",
      "16:    เงินประกันสังคม = (750) x 8 งวด + 0 + 0           6000.00",
      "17:    ลดหย่อน(RMF, Parent, LTF)                            0.00    66000.00",
      "18:                                                   ---------- -----------",
      "19:   เงินได้หลังหักค่าลดหย่อน                                     372000.00",
      "20: หักเงินบริจาค (0) แต่ต้องไม่เกิน 10(ศ)%10(ก)%10(บ)%                 0.00",
      "21:                                                              -----------",
      "22:      ::เงินได้สุทธิ                                            372000.00",
      "23:                                                              ===========",
      "24: ภาษีเงินได้ทั้งปี(เข้าตารางภาษี)                                27200.00",
  };
  // The page can be followed downwards: 498,000 - 60,000 = 438,000, less 66,000 is 372,000, with
  // no donation to take off. The tax of 27,200 equals 10 % of the part above 100,000, as in the
  // first row of the figures.
  EXPECT_EQ(PageLines(both.outlet.shown[0].page), expected);
}

}  // namespace
