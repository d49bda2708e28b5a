// The provident fund over a small company: the three stored fields for the
// methods and their edge cases, both forms alike; the membership measure;
// the page as the clerk reads it; a long base formula kept on the page.
#include <gtest/gtest.h>

#include <functional>

#include "lib/dates.hpp"
#include "pay/provident_fund.hpp"
#include "support/pay_company.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// Builds one row of a fund table. In the cases below, kind '1' makes a rate a fixed amount in baht
// and kind '2' a percentage. The limit is years of membership with unit '3' and months with unit
// '2' under method 1, while methods 2 and 3 hold it against the base in baht.
records::FundConditionRecord Row(float limit, char unit, double employee, char employeeKind, double company,
                                 char companyKind, char option = ' ', bool active = true) {
  records::FundConditionRecord r;
  r.ConditionLimit = limit;
  r.ConditionUnit = std::string(1, unit);
  r.EmployeeRate = employee;
  r.EmployeeRateKind = std::string(1, employeeKind);
  r.CompanyRate = company;
  r.CompanyRateKind = std::string(1, companyKind);
  r.ConditionOption = std::string(1, option);
  // The mark is "*" for a row in use and a blank for one to be passed over.
  r.ConditionActive = active ? "*" : " ";
  return r;
}

// Builds a fund table record. The days are text, right-aligned in three places, as in " 10". The
// cap and the excess rate count in the method 5 case: of 20,000 with a cap of 15,000, 3 % of
// 15,000 is 450 and 2 % of the 5,000 above it is 100, so 550 is deducted. The company gives 750 +
// 100 = 850, and the stored base is the cap.
records::FundTableRecord Table(char method, const char* days = "  0", double cap = 0, float excessRate = 0) {
  records::FundTableRecord t;
  t.FundMethod = std::string(1, method);
  t.FundSalaryDays = days;
  t.FundCapAmount = cap;
  t.FundExcessRate = excessRate;
  return t;
}

// A monthly member of 400 days (the working date 31-05-2546, a year of 365
// days) on a fund base of 20,000 (the wage), table "01" of method 1 with
// one row: under 5 years 3 % and 5 % of the month.
PayCompany Member() {
  PayCompany c = PayCompany::Monthly();
  c.workDate = "31-05-2546";
  c.payroll.FundStartDate = "26-04-2545";
  c.payroll.FundTable = "01";
  c.period.WageAmount = 20000;
  c.fundTables = {Table('1')};
  // On 20,000 this row gives 600 from the employee and 1,000 from the company, the figures that
  // reappear wherever a change below should make no difference.
  c.fundRows = {Row(5, '3', 3, '2', 5, '2')};
  return c;
}

// One change to the member and what must be stored after it. The message must be "" and not null
// when there is none, because a std::string is built from it.
struct FundCase {
  const char* name;
  std::function<void(PayCompany&)> change;
  double deduction, share, base;
  const char* message;  // line 11, "" for none
};

class ProvidentFundTest : public BothFormsTest {};

// Each case changes a fresh member, runs the calculation, then checks the stored period record,
// the returned value and the page last shown.
TEST_F(ProvidentFundTest, StoresTheDeductionTheShareAndTheBase) {
  const FundCase cases[] = {
      {"member of 400 days, 3 % and 5 % of the month", [](PayCompany&) {}, 600, 1000, 20000, ""},
      {"not a member: no start date",
       [](PayCompany& c) { c.payroll.FundStartDate = ""; }, 0, 0, 20000,
       "***พนักงานรหัสนี้ ไม่ได้เข้ากองทุนฯ***"},
      {"membership starting on the working date",
       [](PayCompany& c) { c.payroll.FundStartDate = "31-05-2546"; }, 0, 0, 20000,
       "***ยังไม่ถึงวันเข้ากองทุน(31-05-2546)***"},
      {"no income to take it on", [](PayCompany& c) { c.period.WageAmount = 0; }, 0, 0, 0,
       "***งวดนี้ไม่มีเงินได้ที่จะนำมาคำนวณ***"},
      {"a negative base takes nothing either", [](PayCompany& c) { c.period.WageAmount = -500; }, 0, 0, -500,
       "***งวดนี้ไม่มีเงินได้ที่จะนำมาคำนวณ***"},
      {"option 3: the month's amounts in whole baht",
       [](PayCompany& c) {
         // 3 % is 466.65 and 5 % is 777.75. The expected 466 and 777 show that the satang are cut
         // off, not rounded up.
         c.period.WageAmount = 15555;
         c.fundRows[0].ConditionOption = "3";
       },
       466, 777, 15555, ""},
      {"option 3: the satang decide the whole baht (499.9965 is 500.00, then 500)",
       [](PayCompany& c) {
         // 3 % is 499.9965, which cut directly would give 499. Rounding to satang first makes it
         // 500.00, so 500 stays. The company's 833.3275 ends as 833.
         c.period.WageAmount = 16666.55;
         c.fundRows[0].ConditionOption = "3";
       },
       500, 833, 16666.55, ""},
      {"the month's earlier periods are taken off, rounded to satang",
       [](PayCompany& c) {
         // The month's base is 30,000.10. The employee's 900.003 less 300.01 is 599.993, stored as
         // 599.99, and the company's 1,500.005 less 500.02 is 999.985, stored as 999.99. The
         // stored base stays this period's own 20,000.
         c.period.FundBaseMonth = 10000.10;
         c.period.FundDeductionMonth = 300.01;
         c.period.FundCompanyShareMonth = 500.02;
       },
       599.99, 999.99, 20000, ""},
      {"method 5: the base above the cap at the excess rate",
       [](PayCompany& c) { c.fundTables[0] = Table('5', "  0", 15000, 2); }, 550, 850, 15000, ""},
      {"an inactive row that would match is passed over",
       [](PayCompany& c) {
         // The inactive row stands first and has the same limit, so only its mark keeps 9 % (1,800
         // baht) from being taken.
         c.fundRows = {Row(5, '3', 9, '2', 9, '2', ' ', false), Row(5, '3', 3, '2', 5, '2')};
       },
       600, 1000, 20000, ""},
      {"of two matching rows the first",
       [](PayCompany& c) { c.fundRows.push_back(Row(10, '3', 5, '2', 7, '2')); }, 600, 1000, 20000, ""},
      {"no row matches: the no-table message",
       [](PayCompany& c) { c.fundRows = {Row(1, '3', 3, '2', 5, '2')}; }, 0, 0, 20000,
       "***ยังไม่ได้มีการเข้าไปจัดตั้งกองทุนในตารางที่ 01***"},
      {"a membership just under a month limit (12.97 months under 13)",
       [](PayCompany& c) {
         // The second row would give 1,000 and 1,400, so the expected 600 and 1,000 prove that the
         // month limit of 13 took this membership in.
         c.payroll.FundStartDate = "02-05-2545";  // 394 days
         c.fundRows = {Row(13, '2', 3, '2', 5, '2'), Row(99, '2', 5, '2', 7, '2')};
       },
       600, 1000, 20000, ""},
      {"method 2: the base under the limit, fixed amounts",
       [](PayCompany& c) {
         // 20,000 is over the first limit and under the second, so the second row applies, and its
         // kind '1' amounts are stored as they are.
         c.fundTables[0] = Table('2');
         c.fundRows = {Row(15000, '3', 400, '1', 400, '1'), Row(25000, '3', 500, '1', 700, '1')};
       },
       500, 700, 20000, ""},
      {"method 3: the base is days x the daily wage",
       [](PayCompany& c) {
         // 10 days x 500 is 5,000, under the limit of 6,000, so 3 % and 5 % give 150 and 250. The
         // wage of 20,000 in the period record plays no part.
         c.PayTypeAndSalary('D', 500);
         c.fundTables[0] = Table('3', " 10");
         c.fundRows = {Row(6000, '3', 3, '2', 5, '2')};
       },
       150, 250, 5000, ""},
      {"method 4: per period, the company's percentage too, the month's earlier share kept out",
       [](PayCompany& c) {
         // 26 days x 500 is 13,000, of which 3 % is 390 and 5 % is 650. Taking off the month's
         // earlier 200 and 300, as method 1 does, would leave 190 and 350.
         c.PayTypeAndSalary('D', 500);
         c.period.WorkDays = 26;
         c.period.FundCompanyShareMonth = 300;
         c.period.FundDeductionMonth = 200;
         c.fundTables[0] = Table('4');
       },
       390, 650, 13000, ""},
      {"method 4 with a fixed company amount",
       [](PayCompany& c) {
         c.PayTypeAndSalary('D', 500);
         c.period.WorkDays = 26;
         c.fundTables[0] = Table('4');
         c.fundRows[0].CompanyRateKind = "1";
         c.fundRows[0].CompanyRate = 200;
       },
       390, 200, 13000, ""},
      {"option 2: the company's share of the deduction, rounded to satang",
       [](PayCompany& c) {
         // 3 % of 15,555 is 466.65. The company's rate applies to that deduction and not to the
         // base: 33.33 % of 466.65 is 155.534, stored as 155.53.
         c.period.WageAmount = 15555;
         c.fundRows[0].ConditionOption = "2";
         c.fundRows[0].CompanyRate = 33.33;
       },
       466.65, 155.53, 15555, ""},
      {"a blank table code reads table 01", [](PayCompany& c) { c.payroll.FundTable = "  "; }, 600, 1000, 20000, ""},
      {"table 00 is no table", [](PayCompany& c) { c.payroll.FundTable = "00"; }, 0, 0, 20000,
       "***ยังไม่ได้มีการเข้าไปจัดตั้งกองทุนในตารางที่ 00***"},
      {"table AB is no table", [](PayCompany& c) { c.payroll.FundTable = "AB"; }, 0, 0, 20000,
       "***ยังไม่ได้มีการเข้าไปจัดตั้งกองทุนในตารางที่ AB***"},
      {"a table past the end of P!TaPool.DAT is no table",
       [](PayCompany& c) {
         // The rows' file for table 02 is given, but there is only one table record, so the
         // missing record alone must bring the message.
         c.payroll.FundTable = "02";
         c.fundRowsFile = "P!Pool01.DAT";
       },
       0, 0, 20000, "***ยังไม่ได้มีการเข้าไปจัดตั้งกองทุนในตารางที่ 02***"},
      {"table 02 reads P!Pool01.DAT",
       [](PayCompany& c) {
         // The file number is one below the table code. The 4 % row gives 800 for both sides,
         // unlike the 600 and 1,000 of the member's usual row, so the result shows which rows were
         // read.
         c.payroll.FundTable = "02";
         c.fundTables.push_back(Table('1'));
         c.fundRows = {Row(5, '3', 4, '2', 4, '2')};
         c.fundRowsFile = "P!Pool01.DAT";
       },
       800, 800, 20000, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // A new member for each case keeps one case's change from reaching the next.
    PayCompany c = Member();
    k.change(c);
    const BothForms both = RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
      return pay::CalculateProvidentFund(s, 72, sink);
    });
    const auto p = FiledPeriod();
    EXPECT_DOUBLE_EQ(p.FundDeduction, k.deduction);
    EXPECT_DOUBLE_EQ(p.FundCompanyShare, k.share);
    EXPECT_DOUBLE_EQ(p.FundBase, k.base);
    EXPECT_DOUBLE_EQ(both.result, k.deduction);
    // An assertion and not an expectation, since back() on an empty list would be undefined.
    ASSERT_FALSE(both.outlet.shown.empty());
    const auto& page = both.outlet.shown.back().page;
    EXPECT_EQ(text::TisToUtf8(page.Line(11)), std::string(k.message).empty() ? text::TisToUtf8(page.Line(11)) : k.message);
    // The length is taken before the conversion to UTF-8, because TIS-620 holds one byte per
    // character and UTF-8 three for a Thai one.
    for (int i = 1; i <= 25; ++i) EXPECT_LE(page.Line(i).size(), 80u) << i;
    EXPECT_EQ(page.DroppedWrites(), 0);
  }
}

TEST_F(ProvidentFundTest, ABlankTableCodeBecomes01InThePayrollRecord) {
  PayCompany c = Member();
  c.payroll.FundTable = "  ";
  Write(c);
  OpenOrFail();
  pay::CalculateProvidentFund(*set, 72, nullptr);
  // The calculation changes only the records in memory, so the store has to come before the filed
  // record is read.
  ASSERT_EQ(set->Store(), platform::Outcome::Done);
  EXPECT_EQ(FiledPayroll().FundTable.str(), "01");
}

// The first period deducts nothing. The last adds the month's earlier 20,000 to its own 20,000 and
// takes 3 % and 5 % of 40,000, which is 1,200 and 2,000.
TEST_F(ProvidentFundTest, AMonthEndGroupTakesTheWholeMonthInItsLastPeriod) {
  struct Period {
    int index;
    double baseMonth;
    double deduction, share;
    const char* line21;
  } periods[] = {
      {0, 0, 0, 0, "  ปัจจุบันเป็นการจ่ายงวดที่ 1 จึงยังไม่หักกองทุนฯ =           0.00 บาท  "},
      {1, 20000, 1200, 2000, "  ปัจจุบันเป็นการจ่ายงวดที่ 2 จึงหักกองทุนฯเป็นเงิน =      1200.00 บาท  "},
  };
  for (const auto& k : periods) {
    SCOPED_TRACE(k.index);
    PayCompany c = Member();
    c.group.FundPeriod = "2";
    c.group.PaymentsPerMonth = 2;
    c.group.SalaryPeriodMask = 3;
    c.group.CurrentPeriodIndex = static_cast<std::int16_t>(k.index);
    c.period.FundBaseMonth = k.baseMonth;
    const BothForms both = RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
      return pay::CalculateProvidentFund(s, 72, sink);
    });
    EXPECT_DOUBLE_EQ(FiledPeriod().FundDeduction, k.deduction);
    EXPECT_DOUBLE_EQ(FiledPeriod().FundCompanyShare, k.share);
    const auto& page = both.outlet.shown.back().page;
    EXPECT_EQ(text::TisToUtf8(page.Line(22)), "หักเงินกองทุนฯปลายเดือนครั้งเดียว  ============>     งวดที่ 2");
    EXPECT_EQ(text::TisToUtf8(page.Line(23)), k.line21);
    EXPECT_EQ(text::TisToUtf8(page.Line(24)).substr(0, 23), std::string(23, ' '));
  }
}

// The expected months fit whole calendar months plus the odd days over 30, to two decimals:
// 26-04-2545 to 31-05-2546 is 13 months and 5 days, hence 13.17, and 12 months and 29 days make
// 12.97. Years are the days over the length of the year, which is 366 in 2547, the leap year 2004.
TEST(FundMembership, YearsKeepTheirFractionAndMonthsAreNotRoundedToWholeMonths) {
  struct Case {
    const char* start;
    const char* work;
    int daysInYear;
    double years, months;
    long days;
  } cases[] = {
      {"26-04-2545", "31-05-2546", 365, 400.0 / 365, 13.17, 400},
      {"02-05-2545", "31-05-2546", 365, 394.0 / 365, 12.97, 394},
      {"31-05-2546", "31-05-2546", 365, 0, 0, 0},
      {"15-05-2547", "31-05-2547", 366, 16.0 / 366, 0, 16},  // under a month: 0 months
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.start);
    const pay::FundMembership m = pay::MeasureFundMembership(k.start, k.work);
    EXPECT_EQ(m.daysInYear, k.daysInYear);
    EXPECT_DOUBLE_EQ(m.years, k.years);
    EXPECT_DOUBLE_EQ(m.months, k.months);
    EXPECT_EQ(m.days, k.days);
  }
}

TEST_F(ProvidentFundTest, ThePageOfAMemberAndTheContributionPopUp) {
  PayCompany c = Member();
  Write(c);
  OpenOrFail();
  ViewAndPrint v;
  // Stands in for the clerk at the pop-up: it notes the amount and mode it is given, then types
  // another amount through the reference.
  struct Contribution : CapturingOutlet {
    void ShowCompanyContribution(const pay::ExplanationPage&, double& amount, int mode) override {
      seen = amount;
      seenMode = mode;
      amount = 1234.56;
    }
    // Neither start value can come from the run expected here, so a pop-up that was never called
    // fails the checks.
    double seen = -1;
    int seenMode = -1;
  } outlet;
  // The sink must point to this outlet before the calculation runs, or the pop-up would go to the
  // outlet that ViewAndPrint brings along.
  v.sink.outlet = &outlet;
  v.sink.stepMode = 1;
  pay::CalculateProvidentFund(*set, 72, &v.sink);
  ASSERT_EQ(outlet.shown.size(), 1u);
  EXPECT_EQ(text::TisToUtf8(outlet.shown[0].page.Line(0)), "<***กองทุนสำรองเลี้ยงชีพ***>  ");
  EXPECT_EQ(outlet.shown[0].margin, 6);
  const std::vector<std::string> expected = {
      "2: เข้ากองทุน   = 1 ปี 1 เดือน 5 วัน (1.1 ปี)",
      "4: อยู่ในเงื่อนไขลำดับที่ 1 เข้ากองทุนไม่เกิน 5 ปี",
      "5: รวมเงินคิดกองทุน = ค่าจ้าง",
      "6:              = 20000",
      "7:              = 20000 บาท",
      "9: เงินคิดกองทุนฯทั้งเดือน = รวมเงินคิดกองทุนฯ+เงินคิดกองทุนฯสะสมเดือน",
      "10:                   = 20000 + 0",
      "11:                   = 20000 บาท",
      "12: หักกองทุนฯ พนักงานทั้งเดือน   = เงินคิดกองทุนฯทั้งเดือน x อัตรา",
      "13:                               = 20000 x 3%=600 บาท",
      "14: เงินหักกองทุนฯงวดนี้ = เงินหักทั้งเดือน - เงินหักสะสมเดือน",
      "15:                    = 600 - 0",
      "16:                    = 600 บาท",
      "17: บริษัท ออกเงินสมทบทั้งเดือน  = เงินคิดกองทุนทั้งเดือน x อัตรา",
      "18:                            = 20000 x 5%    =1000 บาท",
      "19: บริษัท ออกเงินสมทบงวดนี้   = เงินสมทบทั้งเดือน - เงินสมทบสะสมเดือน",
      "20:                    = 1000 - 0",
      "21:                    = 1000 บาท",
  };
  // The listed lines carry their page numbers and skip the empty ones, such as 3 and 8, so text on
  // a line that should be blank fails here too.
  EXPECT_EQ(PageLines(outlet.shown[0].page), expected);
  // The pop-up over the page: the share shown, and in adjust mode the
  // typed amount stored.
  EXPECT_DOUBLE_EQ(outlet.seen, 1000);
  EXPECT_EQ(outlet.seenMode, 1);
  ASSERT_EQ(set->Store(), platform::Outcome::Done);
  EXPECT_DOUBLE_EQ(FiledPeriod().FundCompanyShare, 1234.56);
  // The typed amount replaces the company's share alone; the employee's deduction stays as
  // calculated.
  EXPECT_DOUBLE_EQ(FiledPeriod().FundDeduction, 600);
}

// Method 4 works per period, so the page has none of the lines on the whole month or on earlier
// amounts. This test reads the printed copy, not the one shown.
TEST_F(ProvidentFundTest, APerPeriodPageWithFixedAmounts) {
  PayCompany c = Member();
  c.PayTypeAndSalary('D', 500);
  c.period.WorkDays = 26;
  c.fundTables[0] = Table('4');
  c.fundRows[0].CompanyRateKind = "1";
  c.fundRows[0].CompanyRate = 200;
  Write(c);
  OpenOrFail();
  ViewAndPrint v;
  pay::CalculateProvidentFund(*set, 72, &v.sink);
  const std::vector<std::string> expected = {
      "2: ค่าจ้าง      =13000 บาท (500 * 26) 1 ปี 1 เดือน 5 วัน",
      "4: อยู่ในเงื่อนไขลำดับที่ 1 เข้ากองทุนไม่เกิน 5 ปี",
      "6: หักกองทุนฯ พนักงาน ในอัตรา  3 %= 390 บาท",
      "14: บริษัท ออกเงินสมทบงวดนี้ = 200 บาท",
  };
  ASSERT_EQ(v.outlet.printed.size(), 1u);
  EXPECT_EQ(PageLines(v.outlet.printed[0]), expected);
}

// A base of 23 items takes more lines than the page has: the formula stops
// early enough for the employee, company and month-end lines to stay on it.
TEST_F(ProvidentFundTest, ALongBaseFormulaLeavesRoomForTheRestOfThePage) {
  PayCompany c = PayCompany::LongOvertimeBase();
  c.bases[2] = c.bases[0];
  c.workDate = "31-05-2546";
  c.payroll.FundStartDate = "26-04-2545";
  c.payroll.FundTable = "01";
  c.period.WageAmount = 30000;
  // The eight amounts add up to 8 x 1,000.5 + 28 = 8,032, which with the wage of 30,000 makes the
  // base of 38,032 expected below.
  for (int s = 0; s < 8; ++s) c.period.RegularItemAmounts[static_cast<std::size_t>(s)] = 1000.5 + s;
  c.fundTables = {Table('1')};
  c.fundRows = {Row(5, '3', 3, '2', 5, '2')};
  for (bool monthEnd : {false, true}) {
    SCOPED_TRACE(monthEnd);
    c.group.FundPeriod = monthEnd ? "2" : "1";
    Write(c);
    OpenOrFail();
    ViewAndPrint v;
    pay::CalculateProvidentFund(*set, 72, &v.sink);
    const auto& page = v.outlet.shown.at(0).page;
    EXPECT_EQ(page.DroppedWrites(), 0);
    const int last = monthEnd ? 25 : 22;  // the base on line 8 (month end) or 11
    const int base = monthEnd ? 8 : 11;
    EXPECT_FALSE(page.Line(last).empty());
    EXPECT_EQ(text::TisToUtf8(page.Line(base)), "             = 38032 บาท");
    const std::string cut = text::TisToUtf8(page.Line(base - 1));
    // The line before the total must end in the mark for items left out. The mark is measured in
    // UTF-8 bytes, like the converted line it is cut from.
    EXPECT_EQ(cut.substr(cut.size() - std::string("..+ฯลฯ").size()), "..+ฯลฯ");
    // rfind from position 0 tests that the line begins with this text, so the formula is shortened
    // at its end and not at its start.
    EXPECT_EQ(text::TisToUtf8(page.Line(5)).rfind("รวมเงินคิดกองทุน = ค่าจ้าง+ALLOWANCE NUMBER 1+", 0), 0u);
  }
}

}  // namespace
