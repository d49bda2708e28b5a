/*
 * Checks the wage of one employee for the period: the amount returned, the amounts stored in the
 * period and adjustment records, and the Thai explanation pages. Each test builds a small company
 * in memory, changes a few fields and passes it through one helper to CalculateWage, then reads
 * the result, the files and the captured pages from the value that comes back. The test of
 * standing amounts also writes and opens the company itself, so that it can call the rule with no
 * sink. Money is compared exactly, so the wage must come back already rounded to two decimals.
 */
#include <gtest/gtest.h>

#include "pay/wage.hpp"
#include "support/pay_company.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

class WageTest : public BothFormsTest {
 protected:
  // The lambda passes on whatever sink RunBothForms hands it, and the wage it returns comes back
  // as the result member.
  BothForms Wage(const PayCompany& c) {
    return RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
      return pay::CalculateWage(s, 72, sink);
    });
  }
  // Bit i of salaryMask stands for period i + 1, and index counts from 0: mask 0b10 with index 1
  // is a month that pays in its second period only. The salary is divided by the periods that pay,
  // not by the payments: 0b11 gives 30,000 / 2 = 15,000, while 0b10 gives the whole 30,000 in
  // period 2.
  static PayCompany Group(int payments, std::int16_t salaryMask, int index) {
    PayCompany c = PayCompany::Monthly();
    c.group.PaymentsPerMonth = static_cast<std::int16_t>(payments);
    c.group.SalaryPeriodMask = salaryMask;
    c.group.CurrentPeriodIndex = static_cast<std::int16_t>(index);
    return c;
  }
};

TEST_F(WageTest, MonthlyAndDaily) {
  struct Case {
    const char* name;
    PayCompany company;
    double want;
  };
  // Each entry keeps its own copy of the company, so c is changed further after it is pushed.
  // Edits carry over to the next case until c is assigned from Group again; the order of the lines
  // below matters.
  std::vector<Case> cases;
  {
    PayCompany c = Group(2, 0b11, 0);
    c.period.WorkDays = 3;  // a full-period share whatever WorkDays holds
    cases.push_back({"two periods", c, 15000});
    cases.push_back({"three periods", Group(3, 0b111, 2), 10000});
    c = Group(3, 0b111, 0);
    c.payroll.Salary = 10000;
    cases.push_back({"a third of 10,000", c, 3333.33});
    cases.push_back({"not a salary period", Group(2, 0b01, 1), 0});
    cases.push_back({"no salary period counts one", Group(1, 0, 0), 0});
    c = Group(2, 0b11, 1);
    c.period.WorkDays = 10;
    // Joining on the working date turns the half share into pay by the day: 30,000 / 30 = 1,000 a
    // day, times 10 days = 10,000 instead of 15,000.
    c.person.StartDate = c.workDate;
    cases.push_back({"joins on the working date", c, 10000});
    // The start moves off the working date first; otherwise the next case would still be paid by
    // the day for joining, and the resignation would prove nothing.
    c.person.StartDate = "15-05-2547";
    c.person.ResignDate = c.workDate;
    cases.push_back({"leaves on the working date", c, 10000});
    c.person.ResignDate = "30-05-2547";
    cases.push_back({"leaves on another day", c, 15000});
    c.person.ResignDate = c.workDate;
    // Fifteen days at 1,000 come to the same 15,000 as the half share.
    c.period.WorkDays = 15;
    cases.push_back({"leaves, but works the full period", c, 15000});
    // A fresh company drops the start and resignation dates of the cases above. The daily wage is
    // 350 x 12.5 = 4,375.
    c = Group(2, 0b11, 0);
    c.MakeDaily(350);
    c.period.WorkDays = 12.5f;
    cases.push_back({"daily", c, 4375});
    // A monthly salary's day rate stays unrounded: 10,000 / 30 x 7 days.
    c = Group(1, 1, 0);
    c.payroll.Salary = 10000;
    c.period.WorkDays = 7;
    // Joining on the working date selects the day rate. Rounding that rate first would give 333.33
    // x 7 = 2,333.31, two satang short.
    c.person.StartDate = c.workDate;
    cases.push_back({"per day at an unrounded rate", c, 2333.33});
  }
  for (const auto& t : cases) {
    BothForms run = Wage(t.company);
    EXPECT_EQ(run.result, t.want) << t.name;
    // The filed record must hold the very amount that was returned.
    EXPECT_EQ(records::Decode<records::PeriodPayRecord>(run.files.pay).WageAmount, t.want) << t.name;
  }
}

TEST_F(WageTest, ASalaryChangeWithinThePeriod) {
  // OldWorkDays 5 of a 15-day period, old salary 27,000, new 30,000.
  PayCompany c = Group(2, 0b11, 0);
  c.payroll.Salary = 30000;
  // The old days come out of these 15: 10 days remain at 30,000 / 30 = 1,000, and 5 days are paid
  // at 27,000 / 30 = 900, so 10,000 + 4,500 = 14,500.
  c.period.WorkDays = 15;
  c.SalaryChange(27000, 5);
  BothForms run = Wage(c);
  EXPECT_EQ(run.result, 14500);
  const auto stored = records::Decode<records::PeriodPayRecord>(run.files.pay);
  EXPECT_EQ(stored.WageAmount, 14500);
  // The adjustment record is decoded from byte 150 of its file on; it keeps the old part alone,
  // while the period record above holds the total.
  const auto adjustment = records::Decode<records::PayAdjustmentRecord>(run.files.adjustment.substr(150));
  EXPECT_EQ(adjustment.OldWageAmount, 4500);
  // Three pages: the current part, the old part, the total.
  ASSERT_EQ(run.outlet.shown.size(), 3u);
  EXPECT_EQ(text::TisToUtf8(run.outlet.shown[0].page.Line(0)), "<***ค่าจ้างปัจจุบัน***>  ");
  EXPECT_EQ(text::TisToUtf8(run.outlet.shown[1].page.Line(0)), "<***ค่าจ้างเดิม***>  ");
  EXPECT_EQ(text::TisToUtf8(run.outlet.shown[2].page.Line(0)), "<***รวมค่าจ้าง***>  ");
  // Each expected string starts with its line number on the page. PageLines leaves lines out, the
  // heading read through Line(0) among them, so the numbers have gaps.
  EXPECT_EQ(PageLines(run.outlet.shown[1].page), (std::vector<std::string>{
                                                     "8: พนักงานรายเดือน  ได้รับเงินเดือนละ 27000 บาท",
                                                     "9:    มีการปรับเงินเดือนระหว่างงวด และ ทำงานไม่ครบงวด",
                                                     "10: ได้รับค่าจ้างวันละ = เงินเดือน / วันต่อเดือน",
                                                     "11:               = 27000 / 30",
                                                     "12:               = 900 บาท",
                                                     "14: จ่ายเงินให้พนักงาน 2 งวดต่อเดือน",
                                                     "16: ยอดเงินที่ได้รับ   = จำนวนวันทำงาน x ค่าจ้างต่อวัน",
                                                     "17:                    = 5 x 900",
                                                     "18:                    = 4500 บาท",
                                                 }));
  EXPECT_EQ(PageLines(run.outlet.shown[2].page), (std::vector<std::string>{
                                                     "11: ค่าจ้างปัจจุบัน       =   10000.00 บาท",
                                                     "12: ค่าจ้างเดิม           =    4500.00 บาท",
                                                     "13:                         ----------",
                                                     "14: ::รวมค่าจ้างทั้งสิ้น  =   14500.00 บาท",
                                                     "15:                         ==========",
                                                 }));
  // The same record read again gives the same wage (the old amount is now
  // filed and taken off the current part only when the amounts stand).
  c.adjustment->OldWageAmount = 4500;
  // Calculated() is not called here, so the wage is worked out anew from the days. Adding the old
  // part to the filed total would give 19,000.
  c.period.WageAmount = 14500;
  EXPECT_EQ(Wage(c).result, 14500);
}

TEST_F(WageTest, AnAdjustmentWithoutOldDaysAndNumbersThatAreNoRecord) {
  PayCompany c = Group(2, 0b11, 0);
  c.period.WorkDays = 15;
  c.SalaryChange(27000, 0);
  EXPECT_EQ(Wage(c).result, 15000);  // a full-period share, and the old part adds 0
  // With none of these numbers is there a salary change to apply, so the start date decides: 10
  // days x 1,000 = 10,000.
  for (std::int16_t n : {std::int16_t{0}, std::int16_t{-3}, std::int16_t{0x2020}}) {
    PayCompany none = Group(2, 0b11, 0);
    none.period.WorkDays = 10;
    none.period.AdjRecordNo = n;
    none.person.StartDate = none.workDate;
    BothForms run = Wage(none);
    EXPECT_EQ(run.result, 10000) << n;
    EXPECT_EQ(run.files.adjustment, "") << n;  // no adjustment file is touched
    EXPECT_EQ(text::TisToUtf8(run.outlet.shown.at(0).page.Line(9)),
              "พนักงานเข้าทำงานภายในเดือนปัจจุบัน และ ทำงานไม่ครบงวด");
  }
}

TEST_F(WageTest, StandingAmountsAreReturnedAndNothingIsWritten) {
  PayCompany c = Group(2, 0b11, 0);
  // Marks the amounts as already calculated, so the rule returns the stored wage instead of the
  // 15,000 it would compute.
  c.Calculated();
  c.period.WageAmount = 12345.67;  // adjusted in this pass
  EXPECT_EQ(Wage(c).result, 12345.67);
  c.period.WorkDays = 15;
  c.SalaryChange(27000, 5);
  c.adjustment->OldWageAmount = 345.67;
  BothForms run = Wage(c);
  EXPECT_EQ(run.result, 12345.67);  // 12,000.00 + 345.67, as stored
  // An unmarked adjustment record is still made, pages wanted or not.
  c.adjustment->RecordMarker = "";
  c.adjustment->OldWageAmount = 999;
  // Written and opened by hand, since this call needs a null sink. The 999 must give way to 0 in
  // the remade adjustment record, while the wage of the period record stays.
  Write(c);
  OpenOrFail();
  EXPECT_EQ(pay::CalculateWage(*set, 72, nullptr), 12345.67);
  EXPECT_TRUE(records::HasMarker(FiledAdjustment()));
  EXPECT_EQ(FiledAdjustment().OldWageAmount, 0);
  EXPECT_EQ(FiledPeriod().WageAmount, 12345.67);
}

TEST_F(WageTest, TheFullShareAndDailyPages) {
  // Only period 2 pays, so it carries the whole salary, and the page lists both periods with what
  // each one pays.
  PayCompany c = Group(2, 0b10, 1);
  BothForms run = Wage(c);
  EXPECT_EQ(text::TisToUtf8(run.outlet.shown.at(0).page.Line(0)), "<***ค่าจ้าง***>  ");
  EXPECT_EQ(PageLines(run.outlet.shown.at(0).page), (std::vector<std::string>{
                                                        "12: พนักงานรายเดือน  ได้รับเงินเดือนละ 30000 บาท",
                                                        "14: จ่ายเงินให้พนักงาน 2 งวดต่อเดือน ดังนี้:-",
                                                        "15:   -งวดที่ 1 ไม่จ่ายเงินเดือน",
                                                        "16:   -งวดที่ 2 จ่ายเงินเดือน      = 30000 บาท",
                                                        "18: ยอดเงินที่ได้รับในงวดนี้       = 30000 บาท",
                                                    }));
  c = Group(2, 0b11, 0);
  // The page prints the rate as 333.33, but the amount uses the full figure: 3 x 333.333 =
  // 999.999, rounded to 1,000. The printed rate would give 999.99.
  c.MakeDaily(333.333);
  c.period.WorkDays = 3;
  run = Wage(c);
  EXPECT_EQ(run.result, 1000);  // 3 x 333.333, rounded once
  EXPECT_EQ(PageLines(run.outlet.shown.at(0).page), (std::vector<std::string>{
                                                        "12: พนักงานรายวัน  ได้รับค่าจ้างวันละ 333.33 บาท",
                                                        "14: จ่ายเงินให้พนักงาน 2 งวดต่อเดือน",
                                                        "16: ยอดเงินที่ได้รับ   = จำนวนวันทำงาน x ค่าจ้างต่อวัน",
                                                        "17:                    = 3 x 333.33",
                                                        "18:                    = 1000 บาท",
                                                    }));
}

}  // namespace
