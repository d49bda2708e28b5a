#include <gtest/gtest.h>

#include "pay/calculation_base.hpp"
#include "support/pay_company.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

class CalculationBaseTest : public PayRulesTest {
 protected:
  // Period amounts: wage 15,000, overtime 100/150/200/300, regular slots
  // 1-3 and 9-10 computed, irregular slots 1 and 15.
  static PayCompany WithAmounts() {
    PayCompany c = PayCompany::Monthly();
    c.payroll.Salary = 20000;
    c.payroll.OldSalary = 18000;
    c.payroll.RegularItems = {500, 600, 700, 0, 0, 0, 0, 0, 90, 100};
    c.period.WageAmount = 15000;
    c.period.OtAmount1 = 100;
    c.period.OtAmount15 = 150;
    c.period.OtAmount2 = 200;
    c.period.OtAmount3 = 300;
    c.period.RegularItemAmounts = {500, 0, 700, 0, 0, 0, 0, 0, 90, 100};
    c.period.IrregularItemAmounts[0] = 1000;
    c.period.IrregularItemAmounts[14] = 40;
    c.group.PaymentsPerMonth = 2;
    c.group.RegularItemPeriods.fill(0b11);
    return c;
  }
  static void Marks(PayCompany& c, int record, const char* wage, const char* ot, const char* regular,
                    const char* irregular) {
    auto& b = c.bases[static_cast<std::size_t>(record - 1)];
    b.BaseWageMark = wage;
    b.BaseOtMarks = ot;
    b.BaseRegularMarks = regular;
    b.BaseIrregularMarks = irregular;
  }
};

TEST_F(CalculationBaseTest, KindsRecordsAndMarks) {
  struct Case {
    const char* name;
    int kind;
    int part;
    double want;
    const char* names;
    const char* amounts;
  } cases[] = {
      // The overtime base of a monthly employee: the salary, the regular
      // items at their monthly amounts (2 periods; slot 2 not yet computed
      // takes its standing amount), overtime and irregular items at 0.
      {"overtime base", 1, 0, 20000 + 2 * 500 + 2 * 600 - 2 * 100, "ค่าจ้าง+OT1+POSITION+LIVING-CO-OP+BONUS",
       "20000+0+1000+1200-200+0"},
      {"overtime base, old part", 1, 1, 18000 + 2 * 500 + 2 * 600 - 2 * 100, "ค่าจ้าง+OT1+POSITION+LIVING-CO-OP+BONUS",
       "18000+0+1000+1200-200+0"},
      // Social security and the fund: the period's amounts, items once.
      {"social security", 2, 0, 15000 + 150 + 500 + 0 - 90 + 1000 - 40, "ค่าจ้าง+OT1.5+POSITION+LIVING-MEALS+BONUS-ABSENCE",
       "15000+150+500+0-90+1000-40"},
      {"nothing marked", 3, 0, 0, "", ""},
      // Record 4, the components marked with the kind's last digit.
      {"tax, marks 3", 43, 0, 200 + 700 + 1000, "OT2+TRAVEL+BONUS", "200+700+1000"},
      {"tax, marks 4", 44, 0, 300, "OT3", "300"},
      {"a record the table does not hold", 7, 0, 0, "", ""},
  };
  PayCompany c = WithAmounts();
  Marks(c, 1, "2", "2000", "2200000002", "200000000000000");
  Marks(c, 2, "2", "0200", "2200000020", "200000000000002");
  Marks(c, 3, " ", "    ", "1111111111", "x11111111111111");
  Marks(c, 4, "0", "0034", "0030000000", "300000000000000");
  Write(c);
  OpenOrFail();
  for (const auto& t : cases) {
    pay::BaseTexts texts{"stale", "stale"};
    EXPECT_EQ(pay::BuildCalculationBase(*set, t.kind, t.part, &texts), t.want) << t.name;
    EXPECT_EQ(text::TisToUtf8(texts.names), t.names) << t.name;
    EXPECT_EQ(texts.amounts, t.amounts) << t.name;
    EXPECT_EQ(pay::BuildCalculationBase(*set, t.kind, t.part), t.want) << t.name;  // without texts
  }
}

TEST_F(CalculationBaseTest, TheOvertimeBaseOfADailyWorkerCountsItemsPerDay) {
  // Daily wage 400, 26 days: 400 + 1,000 / 26 = 438.46.
  PayCompany c = PayCompany::Monthly();
  c.MakeDaily(400);
  c.group.PaymentsPerMonth = 2;
  c.group.RegularItemPeriods[0] = 0b11;
  c.period.RegularItemAmounts[0] = 500;
  Marks(c, 1, "2", "0000", "2000000000", "000000000000000");
  Marks(c, 2, "2", "0000", "2000000000", "000000000000000");
  Write(c);
  OpenOrFail();
  pay::BaseTexts texts;
  EXPECT_EQ(pay::BuildCalculationBase(*set, 1, 0, &texts), 438.46);
  EXPECT_EQ(texts.amounts, "400+38.46");
  // No other base divides, and its wage is the period's wage amount.
  set->period.WageAmount = 4800;
  EXPECT_EQ(pay::BuildCalculationBase(*set, 2, 0), 5300);
}

TEST_F(CalculationBaseTest, TheMonthlyExample) {
  // Salary 20,000 and an allowance of 500 in each of 2 periods: 21,000.
  PayCompany c = PayCompany::Monthly();
  c.payroll.Salary = 20000;
  c.group.PaymentsPerMonth = 2;
  c.group.RegularItemPeriods[0] = 0b11;
  c.payroll.RegularItems[0] = 500;
  c.items[0].ItemName = "  เบี้ยเลี้ยง  "_tis;
  Marks(c, 1, "2", "0000", "2000000000", "000000000000000");
  Write(c);
  OpenOrFail();
  pay::BaseTexts texts;
  EXPECT_EQ(pay::BuildCalculationBase(*set, 1, 0, &texts), 21000);
  EXPECT_EQ(text::TisToUtf8(texts.names), "ค่าจ้าง+เบี้ยเลี้ยง");
  EXPECT_EQ(texts.amounts, "20000+1000");
  // A mask that marks no period counts one.
  set->group.RegularItemPeriods[0] = 0;
  EXPECT_EQ(pay::BuildCalculationBase(*set, 1, 0), 20500);
}

}  // namespace
