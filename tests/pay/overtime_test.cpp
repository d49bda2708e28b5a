/*
 * Checks how overtime hours become a pay amount, what is stored for them and which explanation
 * pages are shown and printed. The usual path sets up a company in memory, runs the calculation
 * through the fixture, then compares the returned amount with the amount decoded from the
 * resulting files and the lines of the pages. Some checks instead write the company, open the
 * record set and call the calculation directly, without a sink; in that order, because the set is
 * opened on the written files. A separate table covers the conversion between hours with minutes
 * and decimal hours.
 */
#include <gtest/gtest.h>

#include "pay/overtime.hpp"
#include "support/pay_company.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// The rate codes are 1, 15, 2 and 3, where 15 stands for one and a half times. They are not
// positions: the rate records follow the order 1, 15, 2, 3.
class OvertimeTest : public BothFormsTest {
 protected:
  BothForms Overtime(const PayCompany& c, int rateCode) {
    return RunBothForms(c, [rateCode](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
      return pay::CalculateOvertime(s, rateCode, 72, sink);
    });
  }
  // Decodes the amount from the pay file the run left, so a right result that was never stored
  // still fails. Any code other than 1, 15 and 2 reads OtAmount3, so pass only known codes.
  static double StoredOt(const BothForms& run, int rateCode) {
    const auto p = records::Decode<records::PeriodPayRecord>(run.files.pay);
    switch (rateCode) {
      case 1: return p.OtAmount1;
      case 15: return p.OtAmount15;
      case 2: return p.OtAmount2;
      default: return p.OtAmount3;
    }
  }
};

// Zero in otDays or otHours leaves the company's 30 days or 8 hours in force; another value
// replaces it for that rate. With 10 hours, a daily wage of 400 gives 40 an hour, and 2 hours at 1
// give 80.
TEST_F(OvertimeTest, RatesMethodsAndRounding) {
  struct Case {
    const char* name;
    int rateCode;
    char payType;
    double salary;
    float hours;
    std::string rounding;
    float otDays, otHours;
    char method;
    float multiplier;
    double want;
  } cases[] = {
      // Base 30,000 over 30 days of 8 hours: 125.00 an hour; 4.5 hours at 1.5.
      {"monthly, satang", 15, 'M', 30000, 4.5f, "0", 0, 0, '1', 1.5f, 843.75},
      {"monthly, whole baht", 15, 'M', 30000, 4.5f, "1", 0, 0, '1', 1.5f, 844},
      {"whole baht, 51 satang down", 1, 'M', 30000, 0.4088f, "1", 0, 0, '1', 1, 51},
      // A daily wage of 400 over 8 hours: 50.00 an hour; 2 hours at 2.
      {"daily", 2, 'D', 400, 2, "0", 0, 0, '1', 2, 200},
      // The rate's own 26 days: 30,000 / (26 x 8) x 2 hours.
      {"the rate's days", 1, 'M', 30000, 2, "0", 26, 0, '1', 1, 288.46},
      {"the rate's hours", 1, 'D', 400, 2, "0", 0, 10, '1', 1, 80},
      // Pay types other than M and D take the base as the hourly wage.
      {"hourly", 3, 'H', 120, 2, "0", 0, 0, '1', 3, 720},
      // A fixed amount an hour, whatever the base: 60 x 3.5.
      {"fixed amount", 1, 'M', 30000, 3.5f, "0", 0, 0, '2', 60, 210},
  };
  for (const auto& t : cases) {
    PayCompany c = PayCompany::Monthly();
    c.PayTypeAndSalary(t.payType, t.salary);
    c.rounding = t.rounding;
    // Code 15 is record 2 and so rates[1]. The hours below must go to the field of the same code,
    // or the rate set here would be applied to hours of 0.
    const int record = t.rateCode == 1 ? 1 : t.rateCode == 15 ? 2 : t.rateCode == 2 ? 3 : 4;
    auto& rate = c.rates[static_cast<std::size_t>(record - 1)];
    rate.OtMethod[0] = t.method;
    rate.OtMultiplier = t.multiplier;
    rate.OtDaysPerMonth = t.otDays;
    rate.OtHoursPerDay = t.otHours;
    (t.rateCode == 1 ? c.period.OtHours1 : t.rateCode == 15 ? c.period.OtHours15
                                        : t.rateCode == 2    ? c.period.OtHours2
                                                             : c.period.OtHours3) = t.hours;
    BothForms run = Overtime(c, t.rateCode);
    // The comparison is exact, so the result must already be rounded: 30,000 / 208 x 2 is 288.4615
    // and has to come back as 288.46.
    EXPECT_EQ(run.result, t.want) << t.name;
    EXPECT_EQ(StoredOt(run, t.rateCode), t.want) << t.name;
  }
}

TEST_F(OvertimeTest, TheMultiplierPageWithHoursAndMinutes) {
  PayCompany c = PayCompany::Monthly();
  // The hours are stored as a decimal: the quarter hour is 0.25 x 60 = 15 minutes, which the page
  // shows as 2:15. The pay is 125 x 2.25 = 281.25.
  c.period.OtHours1 = 2.25f;
  BothForms run = Overtime(c, 1);
  EXPECT_EQ(run.result, 281.25);
  ASSERT_EQ(run.outlet.shown.size(), 1u);
  EXPECT_EQ(run.outlet.shown[0].margin, 6);
  const auto& page = run.outlet.shown[0].page;
  EXPECT_EQ(text::TisToUtf8(page.Line(0)), "<***ค่าล่วงเวลา ประเภท 1***>  ");
  // Only lines with text are listed, each with its number, so a gap such as 9, 13 or 18 also
  // asserts that the line is blank.
  EXPECT_EQ(PageLines(page), (std::vector<std::string>{
                                 "6: รวมเงินคิดค่าล่วงเวลา = ค่าจ้าง",
                                 "7:                  = 30000",
                                 "8:                  = 30000 บาท",
                                 "10: ค่าจ้างต่อชม. = ยอดเงินคิด OT / วันต่อเดือน / ชม.ต่อวัน",
                                 "11:            = 30000 / 30 / 8",
                                 "12:            = 125 บาท",
                                 "14:  บันทึก OT = 2:15 (ทำงานล่วงเวลา 2 ชม. 15 นาที)",
                                 "15: ชม.ทำ OT = บันทึกชม.OT + (บันทึกนาที OT / 60)",
                                 "16:          = 2 + (15 / 60)",
                                 "17:          = 2.25 ชม.",
                                 "19: ยอดเงินค่าล่วงเวลา = ค่าจ้างต่อชม. x ชม.ทำ OT x อัตรา OT",
                                 "20:                 = 125 x 2.25 x 1",
                                 "21:                 = 281.25 บาท",
                             }));
  // The printout is taken before the hours lines are written.
  ASSERT_EQ(run.outlet.printed.size(), 1u);
  EXPECT_EQ(run.outlet.printed[0].Line(14), "");
  // The amount lines are already there when the printout is taken, so the order is amount lines,
  // printout, hours lines.
  EXPECT_FALSE(run.outlet.printed[0].Line(21).empty());
}

TEST_F(OvertimeTest, ALongBaseEndsItsSlicesSoTheAmountLinesStayOnThePage) {
  const PayCompany c = PayCompany::LongOvertimeBase();
  BothForms run = Overtime(c, 15);
  ASSERT_EQ(run.outlet.shown.size(), 1u);
  const auto& page = run.outlet.shown[0].page;
  // A write outside the page is dropped and only counted, so without this check lost amount lines
  // could go unnoticed.
  EXPECT_EQ(page.DroppedWrites(), 0);
  // The slices stop at line 12: line 11 ends in "..+ฯลฯ", line 12 is the base.
  EXPECT_EQ(text::TisToUtf8(text::Right(page.Line(11), 6)), "..+ฯลฯ");
  EXPECT_EQ(page.Line(12), "                 = 38032" + " บาท"_tis.str());  // 30,000 + 8,032
  for (int i = 6; i <= 11; ++i) EXPECT_LE(page.Line(i).size(), 24u + 65u) << i;
  // With L at 13 after the base, the amount lines are 23 to 25, the last of the page.
  EXPECT_EQ(text::TisToUtf8(page.Line(23)), "ยอดเงินค่าล่วงเวลา = ค่าจ้างต่อชม. x ชม.ทำ OT x อัตรา OT");
  EXPECT_EQ(text::Left(page.Line(25), 18), "                = ");
  EXPECT_EQ(run.result, 2377);  // 38,032 / 240 x 1.5 x 10
}

TEST_F(OvertimeTest, ASalaryChangeSplitsTheHours) {
  // Old hours 2 of 6 at rate 1: the old part at the old base, the rest at
  // the current one.
  PayCompany c = PayCompany::Monthly();
  c.payroll.Salary = 30000;
  c.period.OtHours1 = 6;
  c.SalaryChange(24000, 5);
  // These 2 hours are part of the 6, not added to them, so 4 remain for the current salary.
  c.adjustment->OldOtHours1 = 2;
  BothForms run = Overtime(c, 1);
  const double old = 24000.0 / 240 * 2;       // 200.00
  const double current = 30000.0 / 240 * 4;   // 500.00
  EXPECT_EQ(run.result, old + current);
  EXPECT_EQ(StoredOt(run, 1), 700);
  // The adjustment record is decoded from byte 150 of the file on. It must hold the old part
  // alone, 200, while the pay record holds the sum of 700.
  const auto adjustment = records::Decode<records::PayAdjustmentRecord>(run.files.adjustment.substr(150));
  EXPECT_EQ(adjustment.OldOtAmount1, 200);
  // The pages come in the order current part, old part, sum.
  ASSERT_EQ(run.outlet.shown.size(), 3u);
  EXPECT_EQ(text::TisToUtf8(run.outlet.shown[0].page.Line(0)), "<***ค่าล่วงเวลา ปัจจุบันประเภท 1***>  ");
  EXPECT_EQ(text::TisToUtf8(run.outlet.shown[1].page.Line(0)), "<***ค่าล่วงเวลา เดิมประเภท 1***>  ");
  EXPECT_EQ(PageLines(run.outlet.shown[2].page), (std::vector<std::string>{
                                                     "11: ค่าล่วงเวลาปัจจุบัน       =     500.00 บาท",
                                                     "12: ค่าล่วงเวลาเดิม           =     200.00 บาท",
                                                     "13:                             ----------",
                                                     "14: ::รวมค่าล่วงเวลาทั้งสิ้น  =     700.00 บาท",
                                                     "15:                             ==========",
                                                 }));
  // Standing: the stored amount split by the adjustment record.
  c.Calculated();
  // 650 differs on purpose from the 700 a new calculation would give, so the result shows that the
  // stored amount was used.
  c.period.OtAmount1 = 650;
  c.adjustment->OldOtAmount1 = 150;
  run = Overtime(c, 1);
  EXPECT_EQ(run.result, 650);
  Write(c);
  OpenOrFail();
  EXPECT_EQ(pay::CalculateOvertimePart(*set, 1, pay::kOldPart, 72, nullptr), 150);
  // The current part is what remains of the stored amount: 650 - 150 = 500.
  EXPECT_EQ(pay::CalculateOvertimePart(*set, 1, pay::kCurrentPart, 72, nullptr), 500);
}

TEST_F(OvertimeTest, ARateNotSetUpPaysNothing) {
  PayCompany c = PayCompany::Monthly();
  c.rates[3].InUse = " ";
  c.period.OtHours3 = 5;
  // A leftover amount that must be replaced by 0; a calculation that merely returned early would
  // leave 99 in the file.
  c.period.OtAmount3 = 99;
  BothForms run = Overtime(c, 3);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(StoredOt(run, 3), 0);
  EXPECT_TRUE(run.outlet.shown.at(0).page.Empty());  // the title alone
  EXPECT_EQ(text::TisToUtf8(run.outlet.shown[0].page.Line(0)), "<***ค่าล่วงเวลา ประเภท 3***>  ");
  // An unknown rate code computes nothing and writes nothing.
  Write(c);
  // Taken after the company is written and before the set is opened, so the comparison after Store
  // covers just what the call changed.
  const CompanyFiles before = Files();
  OpenOrFail();
  EXPECT_EQ(pay::CalculateOvertime(*set, 4, 72, nullptr), 0);
  ASSERT_EQ(set->Store(), platform::Outcome::Done);
  EXPECT_TRUE(Files() == before);
}

// Mode 1 reads the decimals as minutes, mode 0 turns decimal hours into hours and minutes. The
// text keeps its leading blanks and its number of decimals, while the value keeps its precision:
// 0.004 hours are 0.24 minutes, so the value is 1.0024 and the text "1.002".
TEST(HoursMinutesToDecimal, BothWays) {
  struct Case {
    const char* text;
    int mode;
    float value;
    const char* result;
  } cases[] = {
      {"  2.30", 1, 2.5f, "  2.50"},          // 30 minutes are half an hour
      {"  2.5000000", 0, 2.3f, "  2.3000000"},  // half an hour is 30 minutes
      {"  2.25", 0, 2.15f, "  2.15"},
      {"12", 0, 12, "12"},                      // no point: the number, the text unchanged
      {"1.004", 0, 1.0024f, "1.002"},
  };
  for (const auto& t : cases) {
    float value = 0;
    EXPECT_EQ(pay::HoursMinutesToDecimal(t.text, value, t.mode), t.result) << t.text;
    EXPECT_FLOAT_EQ(value, t.value) << t.text;
  }
}

}  // namespace
