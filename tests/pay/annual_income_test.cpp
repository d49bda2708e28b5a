// The annual income projection over a small company: remaining periods,
// income and the zero-income mark by method, period, salary mask, month
// and resignation; the stored incomes; the pages.
#include <gtest/gtest.h>

#include <functional>

#include "pay/annual_income.hpp"
#include "support/pay_company.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// A monthly employee whose taxable incomes are the wage (wage-type, 10,000),
// irregular slot 1 (yearly-type) and slot 2 (occasional), in May 2547.
PayCompany Taxpayer() {
  PayCompany c = PayCompany::Monthly();
  c.bases[3].BaseWageMark = "2";
  // The marks are read by position, one character for each irregular item: '3' in the first place
  // makes slot 1 yearly-type, '4' in the second makes slot 2 occasional, and '0' leaves an item
  // out of the taxable income.
  c.bases[3].BaseIrregularMarks = "340000000000000";
  c.period.WageAmount = 10000;
  // The wage paid this period and the salary are separate inputs that share a figure here: cases
  // that clear WageAmount still have 10,000 of Salary for the projection to assume.
  c.payroll.Salary = 10000;
  c.group.TaxMethod = "1";
  c.group.TaxPeriod = "1";
  return c;
}

// One row of the projection table: change edits a fresh Taxpayer, pass and status go straight to
// ProjectAnnualIncome, and the last three fields are the result expected of both forms.
struct Case {
  const char* name;
  std::function<void(PayCompany&)> change;
  int pass;
  int status;
  int remaining;
  double income;
  bool zeroIncome;
};

class AnnualIncomeTest : public BothFormsTest {};

// With the actual method the remaining periods are those of the year less those passed, the
// current one still counting. The income is the recurring amount times that count, plus what has
// accumulated: in month 5 with one payment a month, 12 - 4 = 8 periods and 8 x 10,000 = 80,000.
TEST_F(AnnualIncomeTest, RemainingPeriodsIncomeAndTheZeroIncomeMark) {
  // mask holds one bit for each period of the month, lowest bit first, set where salary is paid;
  // index is the current period counted from 0. The casts make the narrowing to the 16-bit fields
  // explicit.
  auto periods = [](PayCompany& c, int payments, int mask, int index) {
    c.group.PaymentsPerMonth = static_cast<std::int16_t>(payments);
    c.group.SalaryPeriodMask = static_cast<std::int16_t>(mask);
    c.group.CurrentPeriodIndex = static_cast<std::int16_t>(index);
  };
  const Case cases[] = {
      {"actual, month 5 of one period: 8 months", [](PayCompany&) {}, 1, 0, 8, 80000, false},
      {"actual, two periods, the second of month 3: 19",
       [&](PayCompany& c) {
         // Index 1 means the first payment of March has passed: 2 x 2 + 1 = 5 periods gone, 24 - 5
         // = 19 left.
         periods(c, 2, 3, 1);
         c.system.CurrentPeriod = "03-2547";
       },
       1, 0, 19, 190000, false},
      {"actual, month 12 of one period: 1", [](PayCompany& c) { c.system.CurrentPeriod = "12-2547"; }, 1, 0, 1, 10000,
       false},
      {"times 12, four periods paying salary in 1 and 3: 24",
       [&](PayCompany& c) {
         c.group.TaxMethod = "2";
         // Two bits of the mask are set, so the year has 12 x 2 = 24 periods and not 12 x 4;
         // method 2 does not subtract those already passed.
         periods(c, 4, 0b0101, 0);
       },
       1, 0, 24, 240000, false},
      {"times 12 at month end: 12",
       [](PayCompany& c) {
         c.group.TaxMethod = "2";
         c.group.TaxPeriod = "2";
         // At month end the 500 already earned this month joins the wage before the
         // multiplication: 10,500 x 12 = 126,000.
         c.period.WageTypeIncomeMonth = 500;
       },
       1, 0, 12, 126000, false},
      {"actual at month end: the month's and earlier months' totals",
       [](PayCompany& c) {
         c.group.TaxPeriod = "2";
         // The month's total is multiplied, while the earlier months' totals are added once:
         // (10,000 + 500) x 8 + 40,000 + 1,000 = 125,000.
         c.period.WageTypeIncomeMonth = 500;
         c.period.WageTypeIncomeYear = 40000;
         c.period.OccasionalIncomeYear = 1000;
       },
       1, 0, 8, 125000, false},
      {"resigning in June of the pay year: to month 6",
       [](PayCompany& c) {
         c.person.ResignDate = "15-06-2547";
         // The count ends with the resignation month, itself included: May and June leave 2
         // periods. It takes both a date in the pay year and mark 2; the next two cases each
         // change one of them.
         c.payroll.ResignMidYear = "2";
       },
       1, 0, 2, 20000, false},
      {"resigning in June, not during the year: to month 12",
       [](PayCompany& c) {
         c.person.ResignDate = "15-06-2547";
         c.payroll.ResignMidYear = "1";
       },
       1, 0, 8, 80000, false},
      {"resigning in June of next year: to month 12",
       [](PayCompany& c) {
         c.person.ResignDate = "15-06-2548";
         c.payroll.ResignMidYear = "2";
       },
       1, 0, 8, 80000, false},
      {"resigned in March of the pay year: no periods left, never fewer",
       [](PayCompany& c) {
         c.person.ResignDate = "15-03-2547";
         c.payroll.ResignMidYear = "2";
         // From May back to March the count would be 3 - 5 + 1 = -1; it stops at 0, so the
         // accumulated 40,000 is the whole income. The mark is set although this period has a
         // wage.
         c.period.WageTypeIncomeYear = 40000;
       },
       1, 0, 0, 40000, true},
      {"the former employer's income in the year the employee started",
       [](PayCompany& c) {
         c.person.StartDate = "01-02-2547";
         c.payroll.FormerEmployerFlag = "*";
         // The 30,000 is added once, after the multiplication: 8 x 10,000 + 30,000. It depends on
         // the start date falling in the pay year, which the next two cases undo from either side.
         c.payroll.FormerIncome = 30000;
       },
       1, 0, 8, 110000, false},
      {"no former employer's income for an employee who started earlier",
       [](PayCompany& c) {
         c.payroll.FormerEmployerFlag = "*";
         c.payroll.FormerIncome = 30000;
       },
       1, 0, 8, 80000, false},
      {"the pay year is the period's: started in 2547, calculating 2548",
       [](PayCompany& c) {
         c.person.StartDate = "01-02-2547";
         c.payroll.FormerEmployerFlag = "*";
         c.payroll.FormerIncome = 30000;
         c.system.CurrentPeriod = "05-2548";
       },
       1, 0, 8, 80000, false},
      {"no wage this period: the salary of the remaining periods assumed",
       [](PayCompany& c) { c.period.WageAmount = 0; }, 1, 0, 8, 80000, true},
      {"the assumed salary over the salary periods passed",
       [&](PayCompany& c) {
         periods(c, 2, 3, 1);
         c.period.WageAmount = 0;
         // The second period of May leaves 24 - 9 = 15: 15 x 10,000 of assumed salary plus the
         // 5,000 accumulated this month gives 155,000.
         c.period.WageTypeIncomeMonth = 5000;
       },
       1, 0, 15, 155000, true},
      {"a daily worker gets no assumed salary",
       [](PayCompany& c) {
         c.PayTypeAndSalary('D', 400);
         c.period.WageAmount = 0;
       },
       1, 0, 8, 0, true},
      {"no assumed salary for an employee leaving in the last period (status 11)",
       [](PayCompany& c) {
         c.system.CurrentPeriod = "12-2547";
         // Status 11 with one period left suppresses the assumed salary. The next case keeps the
         // status, month and missing wage and changes the method alone, which brings the 10,000
         // back.
         c.period.WageAmount = 0;
       },
       1, 11, 1, 0, true},
      {"only method 1 itself spares the one leaving: method 5 counts as actual",
       [](PayCompany& c) {
         c.group.TaxMethod = "5";
         c.system.CurrentPeriod = "12-2547";
         c.period.WageAmount = 0;
       },
       1, 11, 1, 10000, true},
      {"pass 2 adds the occasional income",
       [](PayCompany& c) { c.period.IrregularItemAmounts[1] = 2500.5; }, 2, 0, 8, 82500.5, false},
      {"pass 2 at month end adds the month's occasional income too",
       [](PayCompany& c) {
         c.group.TaxPeriod = "2";
         c.period.IrregularItemAmounts[1] = 2500.5;
         // Occasional income is added once and not multiplied by the remaining periods: 80,000 +
         // 2,500.50 + 1,000.
         c.period.OccasionalIncomeMonth = 1000;
       },
       2, 0, 8, 83500.5, false},
      {"flat: the period's income", [](PayCompany& c) {
         c.group.TaxMethod = "3";
         c.period.IrregularItemAmounts[0] = 700;
         // A flat method projects nothing: the remaining count is reported as 1 and the three
         // types are summed, 10,000 + 700 + 300.
         c.period.IrregularItemAmounts[1] = 300;
       },
       2, 0, 1, 11000, false},
      {"flat at month end: the month's income",
       [](PayCompany& c) {
         c.group.TaxMethod = "4";
         c.group.TaxPeriod = "2";
         c.period.WageTypeIncomeMonth = 9000;
       },
       1, 0, 1, 19000, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    PayCompany c = Taxpayer();
    k.change(c);
    pay::IncomeProjection plain, explained;
    // The projection runs with and without a sink, and a null sink marks the plain run. Both
    // results are kept because the returned income alone would not show a difference in the
    // remaining count or the mark.
    RunBothForms(c, [&](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
      (sink ? explained : plain) = pay::ProjectAnnualIncome(s, k.pass, k.status, sink);
      return (sink ? explained : plain).income;
    });
    for (const auto* r : {&plain, &explained}) {
      EXPECT_EQ(r->remaining, k.remaining);
      EXPECT_DOUBLE_EQ(r->income, k.income);
      EXPECT_EQ(r->zeroIncome, k.zeroIncome);
    }
  }
}

// The rows tell which fields a pass writes. Pass 1 sets the wage and yearly types and keeps the
// other two; pass 2 sets the occasional type and clears the allowance total; the flat method does
// all of this in pass 1.
TEST_F(AnnualIncomeTest, StoresTheIncomesOfItsPass) {
  struct Stored {
    const char* method;
    int pass;
    double wage, yearly, occasional, allowances;
  } cases[] = {
      {"1", 1, 10000, 700, 5, 5},  // the occasional income and allowances as they were
      {"1", 2, 1, 2, 300, 0},
      {"3", 1, 10000, 700, 300, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.method) + " " + std::to_string(k.pass));
    PayCompany c = Taxpayer();
    c.group.TaxMethod = k.method;
    c.period.IrregularItemAmounts[0] = 700;
    c.period.IrregularItemAmounts[1] = 300;
    // These seeds differ from the amounts computed, so a field the pass left alone can be told
    // from one it rewrote.
    c.period.WageTypeIncome = 1;
    c.period.YearlyTypeIncome = 2;
    c.period.OccasionalIncome = 5;
    c.period.AllowanceTotal = 5;
    RunBothForms(c, [&](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
      return pay::ProjectAnnualIncome(s, k.pass, 0, sink).income;
    });
    const auto p = FiledPeriod();
    EXPECT_DOUBLE_EQ(p.WageTypeIncome, k.wage);
    EXPECT_DOUBLE_EQ(p.YearlyTypeIncome, k.yearly);
    EXPECT_DOUBLE_EQ(p.OccasionalIncome, k.occasional);
    EXPECT_DOUBLE_EQ(p.AllowanceTotal, k.allowances);
  }
}

TEST_F(AnnualIncomeTest, TheIncomeTotalsPopUpStoresWhatTheClerkTypes) {
  // Plays the clerk: amounts comes by reference, so overwriting it is how typed figures return to
  // the projection. It does so only in mode 1, and the stored figures therefore also show that the
  // step mode reached the outlet.
  struct Totals : CapturingOutlet {
    void ShowIncomeTotals(const pay::ExplanationPage&, std::array<double, 3>& amounts, int mode, int kind) override {
      seenKind = kind;
      seen = amounts;
      if (mode == 1) amounts = {111.11, 222.22, 333.33};
    }
    int seenKind = 0;
    std::array<double, 3> seen{};
  };
  for (int pass : {1, 2}) {
    SCOPED_TRACE(pass);
    PayCompany c = Taxpayer();
    c.Calculated();  // the amounts stand: the pop-up stores all the same
    Write(c);
    OpenOrFail();
    Totals outlet;
    pay::ExplanationSink sink;
    sink.view = 1;
    sink.stepMode = 1;
    sink.outlet = &outlet;
    pay::ProjectAnnualIncome(*set, pass, 0, &sink);
    EXPECT_EQ(outlet.seenKind, pass);
    ASSERT_EQ(outlet.shown.size(), 1u);
    EXPECT_EQ(outlet.shown[0].margin, -2);
    // The projection is called directly here and works on the open record set; Store must succeed
    // before the filed period can be compared.
    ASSERT_EQ(set->Store(), platform::Outcome::Done);
    const auto p = FiledPeriod();
    // All three figures are typed each time, but a pass takes only its own: the first two in pass
    // 1, the third in pass 2.
    EXPECT_DOUBLE_EQ(p.WageTypeIncome, pass == 1 ? 111.11 : 0);
    EXPECT_DOUBLE_EQ(p.YearlyTypeIncome, pass == 1 ? 222.22 : 0);
    EXPECT_DOUBLE_EQ(p.OccasionalIncome, pass == 2 ? 333.33 : 0);
  }
}

TEST_F(AnnualIncomeTest, ThePageOfTheActualMethod) {
  PayCompany c = Taxpayer();
  c.group.PaymentsPerMonth = 2;
  c.group.SalaryPeriodMask = 3;
  // Four months of two periods and one more have passed, hence 9 and 15 on the page. Accumulated
  // are 10,000 + 40,000 + 30,000 = 80,000, and (10,000 + 700) x 15 + 80,000 = 240,500.
  c.group.CurrentPeriodIndex = 1;
  c.person.StartDate = "01-02-2547";
  c.payroll.FormerEmployerFlag = "*";
  c.payroll.FormerIncome = 30000;
  c.period.WageTypeIncomeMonth = 10000;
  c.period.WageTypeIncomeYear = 40000;
  c.period.IrregularItemAmounts[0] = 700;
  Write(c);
  OpenOrFail();
  ViewAndPrint v;
  v.sink.print = 0;
  pay::TaxRun run;
  pay::ProjectAnnualIncome(*set, 1, 0, &v.sink, &run);
  ASSERT_EQ(v.outlet.shown.size(), 1u);
  EXPECT_EQ(text::TisToUtf8(v.outlet.shown[0].page.Line(0)), "<***คำนวณเงินได้ทั้งปี(1)***>  ");
  const std::vector<std::string> expected = {
      "3: รวมป.ค่าจ้าง = ค่าจ้าง",
      "4:            = 10000",
      "5:            = 10000 บาท",
      "7: รวมป.ทั้งปี = BONUS",
      "8:          = 700",
      "9:          = 700 บาท",
      "13: จำนวนงวดที่เหลือ = จำนวนงวดทั้งปี-จำนวนงวดที่ผ่านมาแล้ว",
      "14:               = (12 x 2) - 9",
      "15:               = 15 งวด",
      "16: รวมรับสะสม = รวมป.ค่าจ้างสะสมปี+รวมป.ทั้งปีสะสมปี+รวมป.ครั้งคราวสะสมปี",
      "17:           = 50000 + 0 + 0 + 30000<==(บริษัทเก่า)",
      "18:           = 80000 บาท",
      "19:               <==== คำนวณภาษีทุกงวดที่มีการจ่ายเงินเดือน ====>",
      "20:                       -: คิดภาษีแบบตามจริง :-",
      "21: เงินได้ทั้งปี = ((รวมป.ค่าจ้าง+รวมป.ทั้งปี)xจำนวนงวดที่เหลือ)+รวมรับสะสม",
      "22:          = ((10000 + 700) x 15) + 80000",
      "23:          = 240500 บาท",
  };
  // PageLines puts each line's number before its text and leaves out empty lines, so the gaps in
  // the expected numbers check the blank lines too.
  EXPECT_EQ(PageLines(v.outlet.shown[0].page), expected);
  EXPECT_EQ(text::TisToUtf8(run.summary[1]), "((10000 + 700) x 15) + 80000");
  EXPECT_EQ(run.summary[2], "240500");
}

TEST_F(AnnualIncomeTest, ThePagesOfPass2AndOfTheFlatMethod) {
  PayCompany c = Taxpayer();
  c.group.TaxMethod = "2";
  c.period.WageAmount = 0;
  c.period.IrregularItemAmounts[1] = 300;
  Write(c);
  OpenOrFail();
  ViewAndPrint v;
  v.sink.print = 0;
  pay::ProjectAnnualIncome(*set, 2, 0, &v.sink);
  const std::vector<std::string> pass2 = {
      "3: เงินได้ทั้งปี = (รวมป.ค่าจ้าง+รวมป.ทั้งปี)xจำนวนงวดทั้งปี",
      "4:          = (0 + 0) x 12",
      "5:          = 120000 บาท (ดูรายละเอียดในส่วน ..เงินได้ทั้งปี..)",
      "7: รวมป.ครั้งคราว = COMMISSION",
      "8:              = 300",
      "9:              = 300 บาท",
      "13: จำนวนงวดทั้งปี = จำนวนเดือนต่อปีxจำนวนงวดที่จ่ายต่อเดือน",
      "14:             = 12 x 1 งวด",
      "15:             = 12 งวด",
      "17: รวมป.ครั้งคราว = 300 บาท",
      "19:               <==== คำนวณภาษีทุกงวดที่มีการจ่ายเงินเดือน ====>",
      "20:                          -: คิดภาษีแบบ x 12 :-",
      "21: รวมเงินได้ทั้งสิ้น = เงินได้ทั้งปี+รวมป.ครั้งคราว",
      "22:              = 120000 + 300 + เงินได้สมมุติ((10000) x 12)",
      "23:              = 120300 บาท",
  };
  EXPECT_EQ(PageLines(v.outlet.shown.at(0).page), pass2);

  // The projection reads the open record set and not c, so the new company has to be written and
  // the set reopened before the second page.
  c = Taxpayer();
  c.group.TaxMethod = "3";
  c.group.TaxPeriod = "2";
  c.period.WageTypeIncomeMonth = 9000;
  c.period.IrregularItemAmounts[0] = 700;
  Write(c);
  OpenOrFail();
  ViewAndPrint flat;
  flat.sink.print = 0;
  pay::ProjectAnnualIncome(*set, 1, 0, &flat.sink);
  const std::vector<std::string> flatPage = {
      "3: รวมป.ค่าจ้าง = ค่าจ้าง",
      "4:            = 10000",
      "5:            = 10000 บาท",
      "7: รวมป.ทั้งปี = BONUS",
      "8:          = 700",
      "9:          = 700 บาท",
      "11: รวมป.ครั้งคราว = COMMISSION",
      "12:              = 0",
      "13:              = 0 บาท",
      "15: รวมป.ค่าจ้างสะสม = 10000 + 9000 บาท",
      "16: รวมป.ทั้งปีสะสม = 700 + 0 บาท",
      "17: รวมป.ครั้งคราวสะสม = 0 + 0 บาท",
      "19: รวมรับทั้งเดือน = รวมป.ค่าจ้างสะสม+รวมป.ทั้งปีสะสม+รวมป.ครั้งคราวสะสม",
      "20:             = 19000 + 700 + 0",
      "21:             = 19700 บาท",
  };
  EXPECT_EQ(PageLines(flat.outlet.shown.at(0).page), flatPage);
}

// Three bases of 23 items each on the flat page: each stops early enough
// for the bases after it and the eight lines below the last.
TEST_F(AnnualIncomeTest, ALongFlatPageStaysOnThePage) {
  PayCompany c = PayCompany::LongOvertimeBase();
  // Slot 3 is the taxable-income base that Taxpayer marks too; the copy gives it the long item
  // list before its marks are replaced below.
  c.bases[3] = c.bases[0];
  c.group.TaxMethod = "3";
  c.period.WageAmount = 30000;
  // The amounts run from 1,000.50 to 1,007.50 and sum to 8,032, which with the wage makes the
  // 38,032 of the last line.
  for (int s = 0; s < 8; ++s) c.period.RegularItemAmounts[static_cast<std::size_t>(s)] = 1000.5 + s;
  c.bases[3].BaseRegularMarks = "3333333333";
  c.bases[3].BaseIrregularMarks = "444444444444444";
  Write(c);
  OpenOrFail();
  ViewAndPrint v;
  v.sink.print = 0;
  pay::ProjectAnnualIncome(*set, 1, 0, &v.sink);
  const auto& page = v.outlet.shown.at(0).page;
  EXPECT_EQ(page.DroppedWrites(), 0);
  int last = 0;
  // Where the total lands depends on the space the bases above it take, so it is found as the last
  // line with text and not by a fixed number.
  for (int i = 1; i <= 25; ++i)
    if (!page.Line(i).empty()) last = i;
  EXPECT_EQ(text::TisToUtf8(page.Line(last)), "      = 38032 บาท");
  EXPECT_EQ(text::TisToUtf8(page.Line(last - 2)), "รวมรับ = รวมป.ค่าจ้าง+รวมป.ทั้งปี+รวมป.ครั้งคราว");
}

}  // namespace
