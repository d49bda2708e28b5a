#include <gtest/gtest.h>

#include "calc/calc_screens.hpp"
#include "pay/pay_items.hpp"

using namespace payroll;
using namespace payroll::testing;
using pay::ItemSide;
using records::ItemClass;

namespace {

class ItemListTest : public CalcScreenTest {
 protected:
  // Three irregular incomes in slots 1-3: 12 units at 35.00, 3 units, 0;
  // their amounts as computed before.
  static PayCompany Irregular() {
    PayCompany c = PayCompany::Monthly();
    c.period.IrregularItemUnits = {12, 3};
    c.payroll.IrregularItems = {35};
    c.period.IrregularItemAmounts = {420, 3, 0};
    return c;
  }
  pay::PayItemGroup Run(const std::string& keys, int stepMode) {
    h.Keys(keys);
    return pay::CalculateIncomeDeductions(*set, ItemSide::Income, ItemClass::Irregular, 72, &Sink(1, 0, stepMode));
  }
};

TEST_F(ItemListTest, TheListAndItsRows) {
  Write(Irregular());
  OpenOrFail();
  h.Check([&] {
    const platform::Screen& s = h.screen();
    // Three items: rows 21 to 23 in a box from row 20; the title on row 20.
    EXPECT_EQ(CellsLike(20, 25, "<***รับ:- ไม่ประจำ***>   "), "<***รับ:- ไม่ประจำ***>   ");
    EXPECT_EQ(Cells(s, 21, 27, 32), " 1) BONUS         : [    420.00}");
    EXPECT_EQ(Cells(s, 22, 27, 32), " 2) COMMISSION    : [      3.00}");
    // The last item stands on the box's bottom edge, which shows where the
    // item writes nothing.
    EXPECT_EQ(Cells(s, 23, 27, 32), " 3) DILIGENCE     :═[      0.00}");
    EXPECT_EQ(Attr(s, 21, 27), platform::ColorAttribute(3, 0));
    EXPECT_EQ(CellsLike(25, 20, " F10 = ออกกระดาษ "), " F10 = ออกกระดาษ ");
    EXPECT_EQ(Cells(s, 20, 76, 1), "╗");
  });
  const platform::Screen before = h.screen();
  auto group = Run("{Enter} {Enter} {Enter}", 0);
  EXPECT_EQ(group.total, 423);
  EXPECT_FALSE(group.changed);
  EXPECT_EQ(Cells(h.screen(), 21, 25, 40), Cells(before, 21, 25, 40));  // the box is gone
  EXPECT_EQ(Cells(h.screen(), 25, 20, 20), std::string(20, ' '));
  // The hint's cells in the key bar's colour again, so that the screen's
  // own shorter hint leaves no dark cells behind it.
  for (int col : {20, 37, 39}) EXPECT_EQ(Attr(h.screen(), 25, col), platform::ColorAttribute(15, 6)) << col;
}

TEST_F(ItemListTest, ShowModeRefusesAChange) {
  Write(Irregular());
  OpenOrFail();
  h.Keys(R"("5" {Enter})");
  h.Check([&] { EXPECT_EQ(Cells(h.screen(), 21, 48, 10), "    420.00"); });  // the old text back, same field
  auto group = Run("{Enter} {Enter} {Enter}", 0);
  EXPECT_EQ(h.frames.FramesShowing(" ไม่สามารถแก้ยอด ").size(), 1u);
  EXPECT_EQ(group.total, 423);
  EXPECT_FALSE(group.changed);
  EXPECT_EQ(set->period.IrregularItemAmounts[0], 420);
}

TEST_F(ItemListTest, AdjustModeStoresTheTypedAmounts) {
  PayCompany c = Irregular();
  c.Calculated();
  Write(c);
  OpenOrFail();
  // An adjusted slot.
  auto group = Run(R"({Enter} {Backspace} "7" {Enter} {Enter})", 1);
  EXPECT_EQ(set->period.IrregularItemAmounts[1], 7);
  EXPECT_EQ(group.total, 427);
  EXPECT_TRUE(group.changed);
  EXPECT_EQ(group.list.items[1].text, "      7.00");
  // Compensating edits: 100 moves from the first to the second; the total
  // stays, the change is reported.
  group = Run(R"({Backspace} {Backspace} {Backspace} "320" {Enter} {Backspace} "107" {Enter} {Enter})", 1);
  EXPECT_EQ(set->period.IrregularItemAmounts[0], 320);
  EXPECT_EQ(set->period.IrregularItemAmounts[1], 107);
  EXPECT_EQ(group.total, 427);
  EXPECT_TRUE(group.changed);
  // Up stays on the first item; Up goes back from the second.
  group = Run(R"({Up} {Enter} {Up} {Enter} {Enter} {Enter})", 1);
  EXPECT_FALSE(group.changed);
}

TEST_F(ItemListTest, EscComputesTheItemsAgain) {
  // The amounts do not stand: a typed amount gives way to the computed one.
  Write(Irregular());
  OpenOrFail();
  auto group = Run(R"({Backspace} "9" {Esc})", 1);
  EXPECT_EQ(set->period.IrregularItemAmounts[0], 420);
  EXPECT_EQ(group.total, 423);
  EXPECT_FALSE(group.changed);
  // They stand: the typed amount is kept.
  PayCompany c = Irregular();
  c.Calculated();
  Write(c);
  OpenOrFail();
  group = Run(R"({Backspace} "9" {Esc})", 1);
  EXPECT_EQ(set->period.IrregularItemAmounts[0], 429);
  EXPECT_EQ(group.total, 432);
  EXPECT_TRUE(group.changed);
}

TEST_F(ItemListTest, F5ExplainsAndF10PrintsTheItem) {
  Write(Irregular());
  OpenOrFail();
  h.Keys("{F5}");
  h.Check([&] {
    // The item's page over the list, its title on the window's edge.
    EXPECT_NE(platform::ScreenText(h.screen()).find("<***รับไม่ประจำ 1 (BONUS)***>"), std::string::npos);
  });
  h.Keys("{Enter}");  // closes the page; the same item again
  h.Check([&] { EXPECT_EQ(Cells(h.screen(), 21, 48, 10), "    420.00"); });
  auto group = Run("{F10} {Enter} {Enter} {Enter}", 0);
  EXPECT_EQ(group.total, 423);
  const std::string printed = dir.Read("PROG/LPT1.PRN");
  const std::string recorded = "บันทึกรับเงิน:-       = 12 หน่วย\r\n"_tis;
  EXPECT_NE(printed.find(recorded), std::string::npos);
  EXPECT_EQ(printed.find("<***"), std::string::npos);  // the title is not printed
  EXPECT_EQ(h.frames.FramesShowing("<***รับไม่ประจำ 1 (BONUS)***>").size(), 1u);  // shown once, for F5
}

TEST_F(ItemListTest, AGroupWithoutItemsSaysSo) {
  PayCompany c = Irregular();
  c.system.IrregularIncomeCount = "00";
  Write(c);
  OpenOrFail();
  auto group = Run("", 1);
  EXPECT_EQ(group.total, 0);
  EXPECT_EQ(h.frames.FramesShowing(" <***รับ:- ไม่ประจำ***>ไมได้กำหนด ").size(), 1u);
  EXPECT_EQ(lib::SavedWindowCount(), 0);
}

}  // namespace
