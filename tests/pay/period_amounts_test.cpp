#include <gtest/gtest.h>

#include "pay/period_amounts.hpp"
#include "support/file_faults.hpp"
#include "support/pay_company.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;
using platform::Outcome;

namespace {

class PreparationTest : public BothFormsTest {
 protected:
  // Regular items in slots 1-3 (incomes) and 10, 9 (deductions), with units
  // left from an earlier month in every slot.
  static PayCompany WithItems() {
    PayCompany c = PayCompany::Monthly();
    c.payroll.RegularItems = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    c.period.RegularItemUnits.fill(-1);
    c.period.IrregularItemUnits.fill(-2);
    c.period.WorkDays = 3;
    return c;
  }
};

TEST_F(PreparationTest, ByTheRecordStatus) {
  struct Case {
    const char* name;
    char status;
    char payType;
    std::int32_t kept;
    float workDays;                  // after
    std::array<double, 10> regular;  // units after
    double irregular1;
  } cases[] = {
      // Prepared from scratch: the working days of a full period, the units
      // of the five items in use; the other slots keep what they held.
      {"blank", ' ', 'M', 0, 30, {100, 200, 300, -1, -1, -1, -1, -1, 900, 1000}, -2},
      {"other", 'x', 'M', 0, 30, {100, 200, 300, -1, -1, -1, -1, -1, 900, 1000}, -2},
      // "I": the recorded units as they stand.
      {"I", 'I', 'M', 0, 3, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, -2},
      // "i": items 1 and 3 (bits 0 and 2) keep their recorded units; the
      // monthly WorkDays is prepared.
      {"i kept 5", 'i', 'M', 5, 30, {-1, 200, -1, -1, -1, -1, -1, -1, 900, 1000}, -2},
      // Bit 10 is irregular item 1, bit 9 the regular slot 10.
      {"i kept 2^9+2^10", 'i', 'M', (1 << 9) | (1 << 10), 30, {100, 200, 300, -1, -1, -1, -1, -1, 900, -1}, -2},
      // A daily worker's WorkDays stays as recorded under "i", and so does
      // that of pay type "I".
      {"i daily", 'i', 'D', 0, 3, {100, 200, 300, -1, -1, -1, -1, -1, 900, 1000}, -2},
      {"i type I", 'i', 'I', 0, 3, {100, 200, 300, -1, -1, -1, -1, -1, 900, 1000}, -2},
      {"daily", ' ', 'D', 0, 0, {100, 200, 300, -1, -1, -1, -1, -1, 900, 1000}, -2},
  };
  for (const auto& t : cases) {
    PayCompany c = WithItems();
    c.period.RecordStatus[0] = t.status;
    c.period.KeptUnitsMask = t.kept;
    if (t.payType != 'M') {
      c.MakeDaily(400);
      c.status->PayType[0] = t.payType;
    }
    c.payroll.CalcStamp = "Z";
    Write(c);
    OpenOrFail();
    ASSERT_EQ(pay::PreparePeriodRecord(*set), Outcome::Done);
    const auto p = FiledPeriod();
    EXPECT_EQ(p.WorkDays, t.workDays) << t.name;
    EXPECT_EQ(p.RegularItemUnits, t.regular) << t.name;
    EXPECT_EQ(p.IrregularItemUnits[0], t.irregular1) << t.name;
    EXPECT_EQ(p.RecordStatus.str(), "*") << t.name;
    EXPECT_EQ(FiledPayroll().CalcStamp.str(), " ") << t.name;
  }
}

TEST_F(PreparationTest, APreparedRecordIsLeftAlone) {
  PayCompany c = WithItems();
  c.period.RecordStatus = "*";
  c.Calculated();
  Write(c);
  const CompanyFiles before = Files();
  OpenOrFail();
  ASSERT_EQ(pay::PreparePeriodRecord(*set), Outcome::Done);
  EXPECT_TRUE(Files() == before);
  EXPECT_TRUE(set->AmountsStand());
}

// A period record that asks to be prepared again under amounts that stand
// (units entered after the calculation): the preparation writes two
// records. Stopped at either, the amounts of the old units never stand on
// the prepared period record, which is never prepared again.
TEST_F(PreparationTest, KilledWhilePreparingTheOldAmountsNeverStandOnTheNewUnits) {
  PayCompany c = WithItems();
  c.period.RecordStatus = "i";
  c.period.WageAmount = 12345;
  c.Calculated();
  for (int crashAt : {1, 2}) {
    SCOPED_TRACE(crashAt);
    Write(c);
    const CompanyFiles before = Files();
    OpenOrFail();
    ASSERT_TRUE(set->AmountsStand());
    {
      ScopedFaults faults;
      faults.CrashAt(crashAt);
      (void)pay::PreparePeriodRecord(*set);
      set->Close();
      EXPECT_TRUE(faults.Crashed());
    }
    OpenOrFail();
    if (set->AmountsStand()) {
      EXPECT_EQ(Files().pay, before.pay) << "amounts standing on a prepared record";
    }
    set->Close();
  }
}

TEST_F(PreparationTest, ARecordWithoutTheMarkerIsMadeBlankFirst) {
  PayCompany c = WithItems();
  c.period.RecordMarker = "";
  c.period.RecordStatus = "*";      // bytes of a record never made: the status does not count
  c.period.LoanRepaidYear = 5000;   // nor the totals
  c.period.KeptUnitsMask = 5;       // kept through the blank record
  c.payroll.LoanPrincipal = 10000;
  c.payroll.LoanInstalment = 1000;
  c.payroll.LoanPeriodMask = 1;
  Write(c);
  OpenOrFail();
  ASSERT_EQ(pay::PreparePeriodRecord(*set), Outcome::Done);
  const auto p = FiledPeriod();
  EXPECT_TRUE(records::HasMarker(p));
  EXPECT_EQ(p.RecordStatus.str(), "*");
  EXPECT_EQ(p.LoanRepaidYear, 0);
  EXPECT_EQ(p.KeptUnitsMask, 5);
  EXPECT_EQ(p.WorkDays, 30);
  EXPECT_EQ(p.LoanRepayment, 1000);
  EXPECT_EQ(p.RegularItemUnits[3], 0);  // the blank record's
}

TEST_F(PreparationTest, WorkingDaysAndItemPeriods) {
  struct Case {
    int payments;
    std::int16_t salaryMask;
    int index;
    float days;
    float want;
  } cases[] = {
      {4, 0b1111, 0, 30, 7}, {2, 0b11, 1, 30, 15}, {2, 0b01, 1, 30, 0},  // not a salary period
      {2, 0b00, 0, 30, 0},                                                // no salary period: one counts
      {1, 0b1, 0, 26, 26},
      {3, 0b111, 3, 30, 0},                                               // index outside the periods
  };
  for (const auto& t : cases) {
    PayCompany c = WithItems();
    c.group.PaymentsPerMonth = static_cast<std::int16_t>(t.payments);
    c.group.SalaryPeriodMask = t.salaryMask;
    c.group.CurrentPeriodIndex = static_cast<std::int16_t>(t.index);
    records::WorkStatusRecord s;
    s.WorkStatusCode = "01";
    s.PayType = "M";
    s.DaysPerMonth = text::NumberText(t.days);
    s.HoursPerDay = "8";
    c.status = s;
    Write(c);
    OpenOrFail();
    pay::PreparePeriodAmounts(*set);
    EXPECT_EQ(set->period.WorkDays, t.want) << t.payments << "/" << t.salaryMask << "/" << t.index;
  }
  // Two incomes and three deductions: slots 1, 2, 10, 9 and 8; a slot whose
  // mask misses the period gets 0; slot 3 is not an item and keeps its units.
  PayCompany c = WithItems();
  c.system.RegularIncomeCount = "02";
  c.system.RegularDeductionCount = "03";
  c.group.PaymentsPerMonth = 2;
  c.group.CurrentPeriodIndex = 1;
  c.group.RegularItemPeriods = {0b11, 0b01, 0b11, 0b11, 0b11, 0b11, 0b11, 0b10, 0b11, 0b10};
  Write(c);
  OpenOrFail();
  pay::PreparePeriodAmounts(*set);
  EXPECT_EQ(set->period.RegularItemUnits, (std::array<double, 10>{100, 0, -1, -1, -1, -1, -1, 800, 900, 1000}));
}

TEST_F(PreparationTest, TheLoanOfThePeriod) {
  struct Case {
    const char* name;
    const char* loanDate;
    std::int16_t mask;
    double instalment, principal, interest, repaidMonth, repaidYear;
    double want;
  } cases[] = {
      {"due", "01-01-2547", 1, 1000, 10000, 500, 0, 0, 1000},
      {"dated after the working date", "01-06-2547", 1, 1000, 10000, 0, 0, 0, 0},
      {"dated on the working date", "31-05-2547", 1, 1000, 10000, 0, 0, 0, 1000},
      {"blank date", "          ", 1, 1000, 10000, 0, 0, 0, 1000},
      {"date mask", "DD-MM-YYYY", 1, 1000, 10000, 0, 0, 0, 1000},
      {"not a repayment period", "01-01-2547", 0, 1000, 10000, 0, 0, 0, 0},
      {"the rest, rounded", "01-01-2547", 1, 1000, 999.996, 0, 0, 0, 1000},
      {"the rest", "01-01-2547", 1, 1000, 10000, 0, 3000, 6400, 600},
      {"equal to the rest", "01-01-2547", 1, 600, 10000, 0, 3000, 6400, 600},
      {"repaid", "01-01-2547", 1, 1000, 10000, 0, 0, 10000, 0},
      {"repaid in excess", "01-01-2547", 1, 1000, 10000, 0, 500, 10000, 0},
  };
  for (const auto& t : cases) {
    PayCompany c = PayCompany::Monthly();
    c.payroll.LoanDate = t.loanDate;
    c.payroll.LoanPeriodMask = t.mask;
    c.payroll.LoanInstalment = t.instalment;
    c.payroll.LoanPrincipal = t.principal;
    c.payroll.LoanInterest = t.interest;
    c.period.LoanRepaidMonth = t.repaidMonth;
    c.period.LoanRepaidYear = t.repaidYear;
    Write(c);
    OpenOrFail();
    pay::PreparePeriodAmounts(*set);
    EXPECT_EQ(set->period.LoanRepayment, t.want) << t.name;
    EXPECT_GE(pay::OutstandingLoan(set->payroll, set->period), 0) << t.name;
  }
}

class LoanPageTest : public BothFormsTest {};

TEST_F(LoanPageTest, FivePaymentsAMonth) {
  PayCompany c = PayCompany::FivePaymentLoan();
  c.payroll.LoanInterest = 500;
  c.period.LoanRepaidYear = 3000;
  BothForms run = RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
    return pay::CalculateLoanRepayment(s, 72, sink);
  });
  EXPECT_EQ(run.result, 1000);
  ASSERT_EQ(run.outlet.shown.size(), 1u);
  EXPECT_EQ(run.outlet.shown[0].margin, 9);
  const auto& page = run.outlet.shown[0].page;
  EXPECT_EQ(text::TisToUtf8(page.Line(0)), "<***เงินกู้***>  ");
  // The terms' amounts start at column 32 of their lines and the totals' at
  // column 42 (counted in TIS-620 bytes), 11 characters wide.
  EXPECT_EQ(PageLines(page), (std::vector<std::string>{
                                 "9: เงินกู้               =           10000.00 บาท",
                                 "10: ดอกเบี้ยเงินกู้       =             500.00 บาท",
                                 "11: ชำระงวดละ             =            1000.00 บาท",
                                 "12: งวดที่ชำระดังนี้ :-",
                                 "13:   -งวดที่ 1 ไม่ต้องชำระเงินกู้",
                                 "14:   -งวดที่ 2 ชำระเงินกู้  = 1000 บาท",
                                 "15:   -งวดที่ 3 ไม่ต้องชำระเงินกู้",
                                 "16:   -งวดที่ 4 ชำระเงินกู้  = 1000 บาท",
                                 "17:   -งวดที่ 5 ไม่ต้องชำระเงินกู้",
                                 "18:    งวดปัจจุบัน (2/5) ชำระเงินกู้        = 1000 บาท",
                                 "20: ยอดเงินกู้ทั้งสิ้น(เงินกู้ + ดอกเบี้ย)  =   10500.00 บาท",
                                 "21: ยอดเงินที่ผ่อนชำระแล้ว                  =    3000.00 บาท",
                                 "22: ยอดเงินที่ผ่อนชำระในงวดนี้              =    1000.00 บาท",
                                 "23: ยอดเงินกู้ที่ยังค้างชำระ                =    6500.00 บาท",
                             }));
  ASSERT_EQ(run.outlet.printed.size(), 1u);
  EXPECT_EQ(PageLines(run.outlet.printed[0]), PageLines(page));
}

TEST_F(LoanPageTest, NoLoanAndNoRepaymentPeriod) {
  PayCompany c = PayCompany::Monthly();
  auto lines = [&](const PayCompany& company) {
    BothForms run = RunBothForms(company, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
      return pay::CalculateLoanRepayment(s, 72, sink);
    });
    return PageLines(run.outlet.shown.at(0).page);
  };
  EXPECT_EQ(lines(c).back(), "16: มิได้มีการกู้ยืมเงิน");  // line 14 - payments + 3
  c.payroll.LoanPrincipal = 5000;
  const auto withoutPeriod = lines(c);
  EXPECT_EQ(withoutPeriod.back(), "16: ไม่มีงวดใดที่จ่ายชำระเงินกู้");
  EXPECT_EQ(withoutPeriod.size(), 4u);  // nothing on lines 18 to 23
  // A period that does not repay, and a loan repaid in excess.
  c.payroll.LoanPeriodMask = 0b10;
  c.group.PaymentsPerMonth = 2;
  c.period.LoanRepaidYear = 6000;
  const auto notThisPeriod = lines(c);
  EXPECT_EQ(notThisPeriod[6], "18:    งวดปัจจุบัน (1/2) ไม่ต้องชำระเงินกู้ ");
  EXPECT_EQ(notThisPeriod.back(), "23: ยอดเงินกู้ที่ยังค้างชำระ                =       0.00 บาท");
}

TEST_F(LoanPageTest, StandingWithoutAPageWantedBuildsNothing) {
  PayCompany c = PayCompany::Monthly();
  c.Calculated();
  c.period.LoanRepayment = 250;
  Write(c);
  OpenOrFail();
  CapturingOutlet outlet;
  pay::ExplanationSink sink;
  sink.outlet = &outlet;
  sink.page.SetLine(5, "left by the rule before");
  EXPECT_EQ(pay::CalculateLoanRepayment(*set, 72, &sink), 250);
  EXPECT_EQ(sink.page.Line(5), "left by the rule before");
  EXPECT_TRUE(outlet.shown.empty());
  EXPECT_TRUE(outlet.printed.empty());
  // Printing alone builds and prints the page, and shows nothing.
  sink.print = 1;
  EXPECT_EQ(pay::CalculateLoanRepayment(*set, 72, &sink), 250);
  EXPECT_EQ(outlet.printed.size(), 1u);
  EXPECT_TRUE(outlet.shown.empty());
  EXPECT_EQ(sink.page.Line(5), "");
}

}  // namespace
