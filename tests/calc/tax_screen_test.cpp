// The tax explanation screen headless: its layout and figures, the keys
// through the amounts (both ways round), F5 on each opening its page and
// coming back to the same amount, Esc giving the screen back; the invalid
// id's box; the income totals typed in adjust mode; the gross-up's cycles.
#include <gtest/gtest.h>

#include "calc/calc_screens.hpp"
#include "lib/frame_state.hpp"
#include "pay/withholding_tax.hpp"
#include "support/fake_clock.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

class TaxScreenTest : public CalcScreenTest {
 protected:
  // Something on the screen before, to see it come back.
  platform::Screen Marked() {
    platform::Screen& s = h.screen();
    for (int r = 0; r < 25; ++r) s.Write(r, 0, std::string(80, static_cast<char>('a' + r % 26)), 0x1E);
    return s;
  }
  // At the next key wait: the page title (UTF-8) somewhere on the screen.
  void ExpectTitle(const std::string& title) {
    h.Check([this, title] {
      bool found = false;
      for (int r = 1; r <= 25 && !found; ++r) found = Cells(h.screen(), r, 1, 80).find(title) != std::string::npos;
      EXPECT_TRUE(found) << title;
    });
  }
};

TEST_F(TaxScreenTest, StepsThroughTheAmountsAndOpensThePageBehindEach) {
  PayCompany c = PayCompany::Taxed();
  c.period.IrregularItemAmounts[1] = 10000;
  c.group.RemainderRule = "3";
  Write(c);
  OpenOrFail();
  const platform::Screen before = Marked();
  // The screen as it first stands.
  h.Check([&] {
    EXPECT_EQ(CellsLike(2, 3, "                             -:ภาษีประจำ:-"), "                             -:ภาษีประจำ:-");
    EXPECT_EQ(CellsLike(4, 3, "         = ((50000 + 0) x 8) + 200000"), "         = ((50000 + 0) x 8) + 200000");
    EXPECT_EQ(CellsLike(5, 14, "{600000} บาท"), "{600000} บาท");
    EXPECT_EQ(CellsLike(8, 12, "{42000} บาท"), "{42000} บาท");
    EXPECT_EQ(CellsLike(11, 14, "4000 บาท"), "4000 บาท");
    EXPECT_EQ(CellsLike(15, 18, "{610000} บาท"), "{610000} บาท");
    EXPECT_EQ(CellsLike(18, 16, "{44000} บาท"), "{44000} บาท");
    EXPECT_EQ(CellsLike(21, 16, "2000 บาท"), "2000 บาท");
    EXPECT_EQ(CellsLike(24, 31, "6000 บาท (ปัดเศษภาษีให้เต็มบาท)"), "6000 บาท (ปัดเศษภาษีให้เต็มบาท)");
    EXPECT_EQ(Attr(h.screen(), 24, 31), 0x6A);
    EXPECT_EQ(Attr(h.screen(), 2, 2), 0x2B);  // 10 on 2: the library moves the foreground on
  });
  // The first amount: pass 1's income; its page, then its pop-up.
  h.Keys("{F5}");
  ExpectTitle("<***คำนวณเงินได้ทั้งปี(1)***>");
  h.Keys("{Enter}");
  h.Check([&] { EXPECT_EQ(CellsLike(3, 6, "รวมป.ค่าจ้าง = ค่าจ้าง"), "รวมป.ค่าจ้าง = ค่าจ้าง"); });
  h.Keys("{Enter}");
  // Back on the same amount: F5 again opens the same page.
  h.Keys("{F1} {F5}");
  ExpectTitle("<***คำนวณเงินได้ทั้งปี(1)***>");
  h.Keys("{Enter} {Enter}");
  // Up from the first wraps to the last: pass 2's annual tax, then its
  // brackets.
  h.Keys("{Up} {F5}");
  ExpectTitle("<***คำนวณรวมภาษีทั้งสิ้น(2)***>");
  h.Keys("{Enter}");
  ExpectTitle("เข้าตารางอัตราภาษี");
  h.Keys("{Enter}");
  // Any other key goes on, from the last round to the first and on.
  h.Keys("{Down} {Enter} {F5}");
  ExpectTitle("<***คำนวณภาษีทั้งปี(1)***>");
  h.Keys("{Enter} {Enter}");
  h.Keys("{Enter} {F5}");
  ExpectTitle("<***คำนวณรวมเงินได้ทั้งสิ้น(2)***>");
  h.Keys("{Enter}");
  h.Check([&] { EXPECT_EQ(CellsLike(7, 6, "รวมป.ครั้งคราว = COMMISSION"), "รวมป.ครั้งคราว = COMMISSION"); });
  h.Keys("{Enter}");
  // Redrawn after the page: the screen as it stood.
  h.Check([&] { EXPECT_EQ(CellsLike(15, 18, "{610000} บาท"), "{610000} บาท"); });
  h.Keys("{Esc}");
  pay::CalculateWithholdingTax(*set, 72, 0, &Sink());
  EXPECT_FALSE(h.keys.KeysLeft());
  // The screen comes back, but for the passes' progress bar on row 9,
  // blanked at their end.
  for (int r = 1; r <= 25; ++r)
    if (r != 9) {
      EXPECT_EQ(Cells(h.screen(), r, 1, 80), Cells(before, r, 1, 80)) << "row " << r;
    }
  ASSERT_EQ(set->Store(), platform::Outcome::Done);
  EXPECT_DOUBLE_EQ(FiledPeriod().TaxDeduction, 6000);
}

TEST_F(TaxScreenTest, TheFlatLayoutHasTwoAmounts) {
  PayCompany c = PayCompany::Taxed();
  c.group.TaxMethod = "4";
  Write(c);
  OpenOrFail();
  h.Check([&] {
    EXPECT_EQ(CellsLike(3, 3, "รวมรับ = รวมป.ค่าจ้าง+รวมป.ทั้งปี+รวมป.ครั้งคราว"),
              "รวมรับ = รวมป.ค่าจ้าง+รวมป.ทั้งปี+รวมป.ครั้งคราว");
    EXPECT_EQ(CellsLike(6, 3, "หักภาษี = รวมรับ x อัตรา"), "หักภาษี = รวมรับ x อัตรา");
    EXPECT_EQ(CellsLike(7, 3, "       =50000 x 3%"), "       =50000 x 3%");
    EXPECT_EQ(CellsLike(8, 12, "{1500} บาท"), "{1500} บาท");
  });
  // Two amounts: Down twice is back on the first, whose page is pass 1's
  // income.
  h.Keys("{Down} {Down} {F5}");
  ExpectTitle("<***คำนวณเงินได้ทั้งปี(1)***>");
  h.Keys("{Enter} {Enter} {Esc}");
  pay::CalculateWithholdingTax(*set, 72, 0, &Sink());
  EXPECT_FALSE(h.keys.KeysLeft());
}

TEST_F(TaxScreenTest, AnInvalidIdShowsItsBoxAndGivesTheScreenBack) {
  PayCompany c = PayCompany::Taxed();
  c.payroll.TaxNumber = "12345";
  Write(c);
  OpenOrFail();
  const platform::Screen before = Marked();
  h.Check([&] {
    EXPECT_EQ(Cells(h.screen(), 10, 15, 50), std::string(50, '*'));
    EXPECT_EQ(CellsLike(11, 15, "**            เลขประจำตัวผู้เสียภาษีไม่ถูกต้อง  **"),
              "**            เลขประจำตัวผู้เสียภาษีไม่ถูกต้อง  **");
    EXPECT_EQ(Attr(h.screen(), 11, 15), 0x2B);
  });
  h.Keys("{Enter}");
  EXPECT_DOUBLE_EQ(pay::CalculateWithholdingTax(*set, 72, 0, &Sink()), 0);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(Cells(h.screen(), r + 1, 1, 80), Cells(before, r + 1, 1, 80));
}

TEST_F(TaxScreenTest, IncomeTotalsTypedInAdjustModeAreStored) {
  PayCompany c = PayCompany::Taxed();
  Write(c);
  OpenOrFail();
  // F5 on pass 1's income, past its page; in the pop-up a digit typed in
  // the first amount, both accepted.
  h.Keys(R"({F5} {Enter} "1" {Enter} {Enter} {Esc})");
  pay::CalculateWithholdingTax(*set, 72, 0, &Sink(1, 0, 1));
  EXPECT_FALSE(h.keys.KeysLeft());
  ASSERT_EQ(set->Store(), platform::Outcome::Done);
  EXPECT_DOUBLE_EQ(FiledPeriod().WageTypeIncome, 500001);
  EXPECT_DOUBLE_EQ(FiledPeriod().TaxDeduction, 4000);
}

TEST_F(TaxScreenTest, TheGrossUpShowsItsCyclesOnRow8) {
  PayCompany c = PayCompany::Taxed();
  c.group.TaxPayer = "2";
  Write(c);
  OpenOrFail();
  pay::ExplanationSink& sink = Sink(0, 0, 0);
  lib::CurrentFrame().DisplayMode = 1;  // colour
  calc::ShowTaxCycle(3);
  EXPECT_EQ(CellsLike(8, 40, "บริษัทออกภาษีให้ (คำนวณรอบที่ 3)"), "บริษัทออกภาษีให้ (คำนวณรอบที่ 3)");
  EXPECT_EQ(Attr(h.screen(), 8, 40), 0x4A);
  pay::CalculateWithholdingTax(*set, 72, 0, &sink);  // nothing shown: computes only
  EXPECT_EQ(Cells(h.screen(), 8, 40, 40), std::string(40, ' '));
  lib::CurrentFrame().DisplayMode = 0;
}

}  // namespace
