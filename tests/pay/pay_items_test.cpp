/*
 * Checks how an employee's income and deduction items are computed, stored, explained on pages and
 * added up by group. A case fills a PayCompany in memory, then either hands it to RunBothForms
 * with the calculation as a lambda, or writes it out, opens it as a record set and calls the
 * calculation on that set. Both sides share the slots of a class: incomes count up from slot 1,
 * deductions down from the last slot. While the calculation stamp stands, the stored amounts are
 * returned; otherwise they are computed from the recorded units.
 */
#include <gtest/gtest.h>

#include "pay/pay_items.hpp"
#include "support/pay_company.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;
using pay::ItemSide;
using records::ItemClass;

namespace {

class PayItemsTest : public BothFormsTest {
 protected:
  // Puts the sink second, in the order the run's lambda receives it, and fixes the 72 for all the
  // kinds in the table.
  static double Item(pay::CalcRecordSet& s, pay::ExplanationSink* sink, ItemSide side, ItemClass c, int k) {
    return pay::CalculateIncomeDeductionItem(s, side, c, k, 72, sink);
  }
};

TEST_F(PayItemsTest, TheKindsOfItem) {
  struct Case {
    const char* name;
    ItemSide side;
    ItemClass itemClass;
    // The number of the item within its side, counted from 1; the slot below is where that item
    // must be found.
    int k;
    // Counted from 1 within the class. Incomes have slot = k. Deductions run backwards: the third
    // regular one is 10 - 3 + 1 = 8, the second irregular one 15 - 2 + 1 = 14.
    int slot;
    char payType;          // 'M', or the pay type of a status of 26 days, 8 hours
    double salary;
    double quantity;
    // The amount in the payroll record. An irregular item multiplies by it, and 0 counts as 1: 12
    // x 35 = 420, but 12 with no amount stays 12. A regular item ignores it, so 500 units against
    // 999 give 500.
    double standing;
    char method, kind;
    // Multiplies the quantity and the factor chosen by the kind; 0 counts as 1. Two hours at 1.5
    // of 50 give 150, while half a month of 20,000 with rate 0 gives 10,000.
    double rate;
    // The period's working days, the factor of kind '2': 2 x 1 x 12.5 = 25.
    float workDays;
    double want;
  } cases[] = {
      {"irregular, quantity x amount", ItemSide::Income, ItemClass::Irregular, 2, 2, 'M', 30000, 12, 35, '1', ' ', 0, 0, 420},
      {"irregular, no standing amount", ItemSide::Income, ItemClass::Irregular, 2, 2, 'M', 30000, 12, 0, '1', ' ', 0, 0, 12},
      {"regular: the units hold the amount", ItemSide::Income, ItemClass::Regular, 1, 1, 'M', 30000, 500, 999, '1', ' ', 0, 0, 500},
      {"third regular deduction: slot 8", ItemSide::Deduction, ItemClass::Regular, 3, 8, 'M', 30000, 77.777, 0, '1', ' ', 0, 0, 77.78},
      // 90 minutes at 1.5 of 24,000 / (30 x 8 x 60): 225.00.
      {"per minute", ItemSide::Deduction, ItemClass::Irregular, 2, 14, 'M', 24000, 90, 0, '2', '6', 1.5, 0, 225},
      // A daily wage of 400 over 26 days: 10,400 a month, 400 a day.
      {"per day, daily", ItemSide::Deduction, ItemClass::Irregular, 1, 15, 'D', 400, 1, 0, '2', '4', 0, 0, 400},
      {"per hour, hourly", ItemSide::Income, ItemClass::Irregular, 1, 1, 'H', 50, 2, 0, '2', '5', 1.5, 0, 150},
      {"per month", ItemSide::Income, ItemClass::Irregular, 1, 1, 'M', 20000, 0.5, 0, '2', '3', 0, 0, 10000},
      {"working days", ItemSide::Income, ItemClass::Irregular, 1, 1, 'M', 20000, 2, 0, '2', '2', 1, 12.5f, 25},
      {"no factor", ItemSide::Income, ItemClass::Irregular, 1, 1, 'M', 20000, 3, 10, '2', '9', 2, 0, 60},
      // Pay types other than M, D and H take the salary as the month's.
      {"another pay type", ItemSide::Income, ItemClass::Irregular, 1, 1, 'O', 26000, 1, 0, '2', '4', 0, 0, 1000},
  };
  for (const auto& t : cases) {
    PayCompany c = PayCompany::Monthly();
    c.PayTypeAndSalary(t.payType, t.salary);
    c.period.WorkDays = t.workDays;
    const auto s = static_cast<std::size_t>(t.slot - 1);
    // Item records are numbered from 1 through both classes, the ten regular slots first, so
    // irregular slot 14 is record 24 and lies at index 23.
    auto& item = c.items[static_cast<std::size_t>(records::PayItemRecordNumber(t.itemClass, t.slot) - 1)];
    item.ItemCalcMethod[0] = t.method;
    item.ItemKind[0] = t.kind;
    item.ItemRate = t.rate;
    if (t.itemClass == ItemClass::Regular) {
      // Units belong to the period record and standing amounts to the payroll record, each with a
      // separate array per class. Filling the wrong array would leave the item under test without
      // its input.
      c.period.RegularItemUnits[s] = t.quantity;
      c.payroll.RegularItems[s] = t.standing;
    } else {
      c.period.IrregularItemUnits[s] = t.quantity;
      c.payroll.IrregularItems[s] = t.standing;
    }
    BothForms run = RunBothForms(c, [&](pay::CalcRecordSet& set, pay::ExplanationSink* sink) {
      return Item(set, sink, t.side, t.itemClass, t.k);
    });
    // Compared without a tolerance: the result must already be rounded to two decimals, as 77.777
    // to 77.78.
    EXPECT_EQ(run.result, t.want) << t.name;
    // The amount must also have reached its own slot in the filed period record, not just the
    // return value.
    const auto stored = records::Decode<records::PeriodPayRecord>(run.files.pay);
    EXPECT_EQ(t.itemClass == ItemClass::Regular ? stored.RegularItemAmounts[s] : stored.IrregularItemAmounts[s],
              t.want)
        << t.name;
  }
}

TEST_F(PayItemsTest, PagesOfAConditionItemAndARegularItem) {
  PayCompany c = PayCompany::Monthly();
  c.payroll.Salary = 24000;
  auto& late = c.items[23];  // irregular slot 14: the second irregular deduction
  late.ItemName = "LATE MINUTES";
  late.ItemShortNameThai = "มาสาย"_tis;
  late.ItemCalcMethod = "2";
  late.ItemKind = "6";
  late.ItemRate = 1.5;
  c.period.IrregularItemUnits[13] = 90;
  BothForms run = RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
    return pay::CalculateIncomeDeductionItem(s, ItemSide::Deduction, ItemClass::Irregular, 2, 72, sink);
  });
  // Must stop the test here, since the lines below index the first page.
  ASSERT_EQ(run.outlet.shown.size(), 1u);
  const auto& page = run.outlet.shown[0].page;
  EXPECT_EQ(text::TisToUtf8(page.Line(0)), "<***จ่ายไม่ประจำ 2 (มาสาย)***>  ");
  // The page shows the factor per minute rounded to 1.67, but the amount comes from the unrounded
  // 1.666...: 90 x 1.5 x 1.67 would be 225.45, not 225.
  EXPECT_EQ(PageLines(page), (std::vector<std::string>{
                                 "15: บันทึกจ่ายเงิน:-       = 90 หน่วย",
                                 "17: การคำนวณเป็นแบบ  เงื่อนไข ดังนี้ :-",
                                 "18: x อัตราต่อนาที   ยอดคำนวณ = บันทึก x อัตรา ",
                                 "19:            = 90 x 1.5 x 1.67",
                                 "20:            = 225 บาท",
                             }));
  EXPECT_EQ(run.outlet.shown[0].margin, 9);

  // A regular income paid in the second of two periods.
  PayCompany r = PayCompany::Monthly();
  r.group.PaymentsPerMonth = 2;
  r.group.CurrentPeriodIndex = 1;
  // Bit 0 is the first period and bit 1 the second, so 0b10 pays in the second alone, which is the
  // current one because CurrentPeriodIndex counts from 0.
  r.group.RegularItemPeriods[1] = 0b10;
  r.payroll.RegularItems[1] = 1000;
  r.period.RegularItemUnits[1] = 1000;
  run = RunBothForms(r, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
    return pay::CalculateIncomeDeductionItem(s, ItemSide::Income, ItemClass::Regular, 2, 72, sink);
  });
  EXPECT_EQ(run.result, 1000);
  EXPECT_EQ(text::TisToUtf8(run.outlet.shown[0].page.Line(0)), "<***รับประจำ 2 (LIVING)***>  ");
  EXPECT_EQ(PageLines(run.outlet.shown[0].page), (std::vector<std::string>{
                                                     "11: LIVING มีรายละเอียดงวดการรับ ดังนี้ :-",
                                                     "12:   -งวดที่ 1 ไมได้รับ",
                                                     "13:   -งวดที่ 2 รับ   = 1000 บาท",
                                                     "15: งวดปัจจุบัน(งวดที่ 2) รับเงิน  1000 บาท",
                                                     "17:   ยอดเงินสุทธิ   = 1000 บาท",
                                                 }));
}

TEST_F(PayItemsTest, StandingAmountsAreReturnedAndTheirPageStillExplains) {
  PayCompany c = PayCompany::Monthly();
  // Makes the stored amounts stand. The call then returns the 500 of the slot, while the page
  // still works out 12 x 35 = 420 from the units.
  c.Calculated();
  c.period.IrregularItemUnits[0] = 12;
  c.payroll.IrregularItems[0] = 35;
  c.period.IrregularItemAmounts[0] = 500;  // adjusted in this pass
  BothForms run = RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
    return pay::CalculateIncomeDeductionItem(s, ItemSide::Income, ItemClass::Irregular, 1, 72, sink);
  });
  EXPECT_EQ(run.result, 500);
  EXPECT_EQ(PageLines(run.outlet.shown.at(0).page).back(), "17:   ยอดเงินสุทธิ   = 420 บาท");
}

TEST_F(PayItemsTest, AGroupAddsItsItemTexts) {
  PayCompany c = PayCompany::Monthly();
  // Slots 1 to 3 are the three incomes. The 40 and 50 at the end belong to deductions and must
  // stay out of the total.
  c.period.RegularItemUnits = {100.004, 200.005, 300, 0, 0, 0, 0, 0, 40, 50};
  BothForms run = RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
    return pay::CalculateIncomeDeductions(s, ItemSide::Income, ItemClass::Regular, 72, sink).total;
  });
  EXPECT_EQ(run.result, 600.01);  // 100.00 + 200.01 + 300.00
  // The view ran the list once, after the items, whose pages were printed
  // but not shown.
  ASSERT_EQ(run.outlet.lists.size(), 1u);
  const auto& list = run.outlet.lists[0];
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].label, " 1) POSITION      :");
  // Each item is rounded before it is listed: 200.005 becomes 200.01, set right-aligned in ten
  // characters.
  EXPECT_EQ(list.items[1].text, "    200.01");
  EXPECT_EQ(list.items[2].slot, 3);
  EXPECT_TRUE(run.outlet.shown.empty());
  EXPECT_EQ(run.outlet.printed.size(), 3u);
  EXPECT_EQ(run.outlet.progress.back(), (std::array<long, 3>{4, 4, 9}));

  // Deductions fill the class from its last slot; standing amounts are the
  // stored ones.
  c.Calculated();
  c.period.RegularItemAmounts[9] = 12.5;
  c.period.RegularItemAmounts[8] = 7.25;
  run = RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
    // The run hands back just a number, so the change flag and the slot order are checked inside
    // the lambda, while the group is at hand.
    auto g = pay::CalculateIncomeDeductions(s, ItemSide::Deduction, ItemClass::Regular, 72, sink);
    EXPECT_FALSE(g.changed);
    EXPECT_EQ(g.list.items.at(0).slot, 10);
    return g.total;
  });
  EXPECT_EQ(run.result, 19.75);
  EXPECT_TRUE(run.outlet.printed.empty());  // standing items are not computed, so not printed
}

TEST_F(PayItemsTest, AnyChangedSlotIsReportedEvenWhenTheTotalStaysTheSame) {
  PayCompany c = PayCompany::Monthly();
  c.Calculated();
  // The sum is 600 before the edit and 50 + 250 + 300 = 600 after it, so comparing totals would
  // miss the change; the slots themselves have to be compared.
  c.period.IrregularItemAmounts = {100, 200, 300};
  Write(c);
  OpenOrFail();
  CapturingOutlet outlet;
  pay::ExplanationSink sink;
  sink.view = 1;
  sink.stepMode = 1;
  sink.outlet = &outlet;
  // The clerk moves 50 from the first item to the second.
  outlet.onList = [](pay::CalcRecordSet& s, pay::ExplanationSink&, pay::PayItemList& list) {
    // The edit goes into the record set that the calculation is working on, and the list texts are
    // changed with it so that both show the same amounts.
    s.period.IrregularItemAmounts[0] = 50;
    s.period.IrregularItemAmounts[1] = 250;
    list.items[0].text = "     50.00";
    list.items[1].text = "    250.00";
  };
  auto group = pay::CalculateIncomeDeductions(*set, ItemSide::Income, ItemClass::Irregular, 72, &sink);
  EXPECT_EQ(group.total, 600);
  EXPECT_TRUE(group.changed);
  // Nothing changed: not reported.
  outlet.onList = nullptr;
  // Changes are measured from the start of each call: the slots now hold 50, 250 and 300, and the
  // earlier edit does not count again.
  EXPECT_FALSE(pay::CalculateIncomeDeductions(*set, ItemSide::Income, ItemClass::Irregular, 72, &sink).changed);
  // A computation that changes a slot is a change too.
  set->payroll.CalcStamp = " ";
  // With the stamp blank the stored amounts no longer stand, so the slots are computed again from
  // their units. The call below has no sink, which shows that the flag does not depend on a list
  // being shown.
  set->period.IrregularItemUnits[2] = 5;
  EXPECT_TRUE(pay::CalculateIncomeDeductions(*set, ItemSide::Income, ItemClass::Irregular, 72, nullptr).changed);
}

TEST_F(PayItemsTest, AGroupWithoutItems) {
  PayCompany c = PayCompany::Monthly();
  // The count of items is kept as text; "00" leaves the group empty, which gives a total of 0
  // rather than a failure.
  c.system.IrregularDeductionCount = "00";
  Write(c);
  OpenOrFail();
  ViewAndPrint explained;
  auto group = pay::CalculateIncomeDeductions(*set, ItemSide::Deduction, ItemClass::Irregular, 72, &explained.sink);
  EXPECT_EQ(group.total, 0);
  EXPECT_TRUE(group.list.items.empty());
  ASSERT_EQ(explained.outlet.lists.size(), 1u);  // the list says the group has none
  EXPECT_EQ(text::TisToUtf8(pay::NoItemsText(ItemSide::Deduction, ItemClass::Irregular)),
            "<***จ่าย:- ไม่ประจำ***>ไมได้กำหนด");
  EXPECT_EQ(text::TisToUtf8(pay::ItemListTitle(ItemSide::Income, ItemClass::Regular)), "<***รับ:-ประจำ***>   ");
}

}  // namespace
