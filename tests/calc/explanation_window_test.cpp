/*
 * Checks how a page of numbered explanation lines becomes a framed window on the screen or text in
 * the printer file. The first tests take the pure geometry and line cutting alone; the next drive
 * the window through a scripted screen and keyboard; the golden ones run real pay rules and
 * compare the frame they draw, cell for cell. Since showing a page blocks until a key is read,
 * checks and keys are queued first, in the order they must happen, and the call that shows the
 * page comes after them.
 */
#include <gtest/gtest.h>

#include "calc/calc_screens.hpp"
#include "lib/frame_state.hpp"
#include "pay/overtime.hpp"
#include "pay/pay_items.hpp"
#include "pay/period_amounts.hpp"
#include "pay/tax_brackets.hpp"
#include "pay/wage.hpp"
#include "platform/settings.hpp"
#include "support/error_handler.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// Lines not named stay unset, so a case can leave gaps between them; the window's height then
// follows from the first and last shown line, not from how many were given.
pay::ExplanationPage PageOf(std::initializer_list<std::pair<int, std::string>> lines) {
  pay::ExplanationPage page;
  for (const auto& [i, text] : lines) page.SetLine(i, text);
  return page;
}

TEST(PageWindow, Geometry) {
  struct Case {
    const char* name;
    pay::ExplanationPage page;
    int margin;
    calc::PageWindow want;
  } cases[] = {
      // Lines 5 to 9, the longest of 40, margin 9: rows 4-10, columns 7-55.
      {"lines 5-9", PageOf({{5, "a"}, {7, std::string(40, 'b')}, {9, "c"}}), 9, {true, 4, 10, 7, 55, 10, 44}},
      {"margin 1 counts 3", PageOf({{5, "a"}}), 1, {true, 4, 6, 1, 10, 4, 5}},
      {"a negative margin", PageOf({{5, "a"}}), -2, {true, 4, 6, 1, 10, 4, 5}},
      // The right edge is held at 79: a line of 70 has room for 67 and "--".
      {"held at 79", PageOf({{12, std::string(70, 'x')}}), 9, {true, 11, 13, 7, 79, 10, 68}},
      // Text on line 1 keeps the window's top edge on row 1.
      {"line 1", PageOf({{1, "top"}, {3, "x"}}), 9, {true, 1, 4, 7, 18, 10, 7}},
      // Line 25 and the title are never shown and size nothing.
      {"lines 0 and 25", PageOf({{0, "title"}, {25, "printed only"}, {24, "last"}}), 9, {true, 23, 25, 7, 19, 10, 8}},
      {"empty", PageOf({{0, "title"}, {25, "printed only"}}), 9, {}},
  };
  for (const auto& t : cases) {
    const calc::PageWindow w = calc::WindowOfPage(t.page, t.margin);
    EXPECT_EQ(w.shown, t.want.shown) << t.name;
    // A page with nothing to show promises only the flag, so its coordinates are not compared.
    if (!w.shown) continue;
    EXPECT_EQ((std::array<int, 6>{w.top, w.bottom, w.left, w.right, w.textColumn, w.room}),
              (std::array<int, 6>{t.want.top, t.want.bottom, t.want.left, t.want.right, t.want.textColumn,
                                  t.want.room}))
        << t.name;
  }
}

TEST(PageWindow, TheCutOfALineThatDoesNotFit) {
  EXPECT_EQ(calc::ShownLine(std::string(70, 'x'), 68), std::string(67, 'x') + "--");
  // A line must be shorter than the room to be shown whole: 68 bytes in a room of 68 are cut just
  // as 70 are. The cut keeps room - 1 bytes and adds two dashes, so the result is one byte longer
  // than the room; with text at column 10 it ends at 78, right against an edge at 79.
  EXPECT_EQ(calc::ShownLine(std::string(68, 'x'), 68), std::string(67, 'x') + "--");
  EXPECT_EQ(calc::ShownLine(std::string(67, 'x'), 68), std::string(67, 'x'));
  // Bytes are counted; a cut between a letter and its marks takes the
  // letter off too, so no mark is left without it.
  const std::string kee = "กี้"_tis;  // a letter with two marks
  // The letter and its two marks are bytes 6 to 8. A room of 7 keeps six bytes, which would leave
  // the letter bare, and a room of 8 keeps seven, which would lose the second mark, so both fall
  // back to the five x's. A room of 9 keeps eight, and the whole cluster stays.
  EXPECT_EQ(calc::ShownLine(std::string(5, 'x') + kee + "abc", 7), std::string(5, 'x') + "--");
  EXPECT_EQ(calc::ShownLine(std::string(5, 'x') + kee + "abc", 8), std::string(5, 'x') + "--");
  EXPECT_EQ(calc::ShownLine(std::string(5, 'x') + kee + "abc", 9), std::string(5, 'x') + kee + "--");
}

class ExplanationWindowTest : public CalcScreenTest {};

TEST_F(ExplanationWindowTest, ShowsWaitsForAKeyAndPutsTheScreenBack) {
  platform::Screen& s = h.screen();
  // Write and At count rows and columns from 0, Cells and Attr from 1: this row of # is row 11
  // below, under the page's second line, so the window has something to cover and put back.
  s.Write(10, 0, std::string(80, '#'), 0x1E);
  // A copy, while s refers to the live screen; with a second reference the comparison after the
  // call would hold whatever was drawn.
  const platform::Screen before = s;
  pay::ExplanationPage page = PageOf({{0, "<***T***>"}, {10, "first"}, {11, std::string(70, 'y')}});
  // The colours go through the colour setter: display mode 1 keeps them.
  lib::CurrentFrame().DisplayMode = 1;
  // Queued ahead of the key, so it runs while the window is up and waiting. After the call these
  // cells hold the old screen again.
  h.Check([&] {
    // The title starts on the left edge's own column and covers the top left corner.
    EXPECT_EQ(Cells(s, 9, 7, 9), "<***T***>");
    EXPECT_EQ(Attr(s, 9, 7), platform::ColorAttribute(10, 4));
    EXPECT_EQ(Cells(s, 10, 10, 5), "first");
    EXPECT_EQ(Attr(s, 10, 10), 0x07);
    // Seventy cells from column 10 reach column 79: 67 letters, two dashes, then the frame, which
    // the cut line must not overwrite.
    EXPECT_EQ(Cells(s, 11, 10, 70), std::string(67, 'y') + "--║");
    EXPECT_EQ(Cells(s, 11, 7, 1), "║");
  });
  h.Keys("{F3}");  // any key
  calc::ShowExplanationPage(page, 0, 9);
  lib::CurrentFrame().DisplayMode = 0;
  EXPECT_EQ(h.keys.KeysRead(), 1);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(s.At(r, c), before.At(r, c)) << r + 1 << "," << c + 1;
  // A negative margin saves nothing and blanks the whole screen after.
  h.Keys("{Enter}");
  calc::ShowExplanationPage(page, 0, -2);
  // Row 11 held the # characters again after the first window closed, so blanks here come from the
  // second call.
  EXPECT_EQ(Cells(s, 11, 1, 80), std::string(80, ' '));
  // Mode -1 clears the page.
  calc::ShowExplanationPage(page, -1, 9);
  EXPECT_TRUE(page.Empty());
  EXPECT_EQ(page.Line(0), "<***T***>");
}

TEST_F(ExplanationWindowTest, AnEmptyPageShowsNothingAndTakesNoKey) {
  const platform::Screen before = h.screen();
  pay::ExplanationPage page = PageOf({{0, "<***T***>"}, {25, "printed only"}});
  h.Keys("{Enter}");
  calc::ShowExplanationPage(page, 0, 9);
  EXPECT_EQ(h.keys.KeysRead(), 0);
  EXPECT_EQ(h.frames.Count(), 0);
  EXPECT_EQ(lib::SavedWindowCount(), 0);
  EXPECT_TRUE(h.screen().Cells() == before.Cells());
}

TEST_F(ExplanationWindowTest, ThePrintoutHoldsLines1To25WithoutTheTitle) {
  pay::ExplanationPage page = PageOf({{0, "<***T***>"}, {3, "three"}, {7, "\xA1\xD2\xC3"}, {25, "last"}});
  ASSERT_EQ(calc::PrintExplanationPage(page, 0), platform::Outcome::Done);
  EXPECT_EQ(dir.Read("PROG/LPT1.PRN"), "three\r\n\xA1\xD2\xC3\r\nlast\r\n");
  EXPECT_EQ(Cells(h.screen(), 24, 1, 80), std::string(80, ' '));  // the bar, done, is gone
  // A printout given up flashes "not printed" and prints nothing.
  platform::Settings settings;
  settings.Set("printer", "..\\NOWHERE\\LPT1.PRN");
  platform::ResetCurrentSettings(settings);
  ScriptedErrorHandler skip;
  // The handler is declared before the scope that installs it, so it is destroyed after it and
  // outlives its use.
  platform::ScopedErrorHandler scope(skip);
  EXPECT_EQ(calc::PrintExplanationPage(page, 0), platform::Outcome::Skipped);
  // The handler is asked once; its answer ends the printout as Skipped, with no second attempt.
  EXPECT_EQ(skip.seen, std::vector<int>{25});
  EXPECT_EQ(h.frames.FramesShowing(" ไม่ได้พิมพ์ ").size(), 1u);
  EXPECT_EQ(calc::NotPrintedText(1), "NOT PRINTED");
}

// Golden windows: each rule's page read back from the cells, the texts
// written here from the rules' lines.
class GoldenWindowTest : public CalcScreenTest {
 protected:
  // Runs the rule with the view on and keeps the window of each page shown.
  template <class Rule>
  std::vector<std::vector<std::string>> Windows(const PayCompany& c, int shows, Rule rule) {
    // The order matters: the records are written and opened before the rule reads them, and a
    // check and a key are queued for each expected page before the rule runs, since the rule does
    // not return until its pages are closed. The checks fill the local list by reference, which
    // holds because they run inside the call to rule.
    Write(c);
    OpenOrFail();
    std::vector<std::vector<std::string>> windows;
    for (int i = 0; i < shows; ++i) {
      h.Check([&] {
        // The window is the one on top: find its corners on the screen.
        const platform::Screen& s = h.screen();
        // The search uses the top right and bottom left corners because the title hides the top
        // left one. It takes the first row from the top with a right corner, then the first row
        // from there down with a left one, so it needs no knowledge of the margin or page length.
        int top = 0, left = 0, bottom = 0, right = 0;
        for (int r = 1; r <= 25 && !top; ++r)
          for (int col = 1; col <= 80; ++col)
            if (Cells(s, r, col, 1) == "╗") top = r, right = col;
        for (int r = top; r <= 25 && !bottom; ++r)
          for (int col = 1; col <= 80; ++col)
            if (Cells(s, r, col, 1) == "╚") bottom = r, left = col;
        windows.push_back(Rows(top, left, bottom, right));
      });
      h.Keys("{Enter}");
    }
    rule(*set, &Sink());
    // Fewer pages than expected leave checks that never ran, and the list comes out short. This
    // does not stop the test, so callers read with at(), which throws on a missing window instead
    // of reading past the end.
    EXPECT_EQ(static_cast<int>(windows.size()), shows);
    return windows;
  }
};

TEST_F(GoldenWindowTest, AJoinersWageForTheDaysWorked) {
  PayCompany c = PayCompany::Monthly();
  c.group.PaymentsPerMonth = 2;
  c.group.SalaryPeriodMask = 0b11;
  c.group.CurrentPeriodIndex = 1;
  c.period.WorkDays = 10;
  // Starting on the work date makes this person a joiner in the current month, so the wage goes by
  // days: 30000 / 30 = 1000 a day, times 10 days worked = 10000.
  c.person.StartDate = c.workDate;
  auto w = Windows(c, 1, [](pay::CalcRecordSet& s, pay::ExplanationSink* k) { pay::CalculateWage(s, 72, k); });
  EXPECT_EQ(w.at(0), FramedWindow(9, "<***ค่าจ้าง***>  ",
                                  {"พนักงานรายเดือน  ได้รับเงินเดือนละ 30000 บาท",
                                   "พนักงานเข้าทำงานภายในเดือนปัจจุบัน และ ทำงานไม่ครบงวด",
                                   "ได้รับค่าจ้างวันละ = เงินเดือน / วันต่อเดือน",
                                   "              = 30000 / 30",
                                   "              = 1000 บาท",
                                   "",
                                   "จ่ายเงินให้พนักงาน 2 งวดต่อเดือน",
                                   "",
                                   "ยอดเงินที่ได้รับ   = จำนวนวันทำงาน x ค่าจ้างต่อวัน",
                                   "                   = 10 x 1000",
                                   "                   = 10000 บาท"}));
}

TEST_F(GoldenWindowTest, TheWageTotalWithASalaryChange) {
  PayCompany c = PayCompany::Monthly();
  c.group.PaymentsPerMonth = 2;
  c.group.SalaryPeriodMask = 0b11;
  c.period.WorkDays = 15;
  // The old salary covers 5 of the 15 days: 27000 / 30 x 5 = 4500. The other 10 are paid at the
  // new one: 30000 / 30 x 10 = 10000. The third page adds them to 14500.
  c.SalaryChange(27000, 5);
  auto w = Windows(c, 3, [](pay::CalcRecordSet& s, pay::ExplanationSink* k) { pay::CalculateWage(s, 72, k); });
  EXPECT_EQ(w.at(2), FramedWindow(9, "<***รวมค่าจ้าง***>  ",
                                  {"ค่าจ้างปัจจุบัน       =   10000.00 บาท",
                                   "ค่าจ้างเดิม           =    4500.00 บาท",
                                   std::string(24, ' ') + std::string(10, '-'),
                                   "::รวมค่าจ้างทั้งสิ้น  =   14500.00 บาท",
                                   std::string(24, ' ') + std::string(10, '=')}));
}

TEST_F(GoldenWindowTest, OvertimeWithALongBase) {
  const PayCompany c = PayCompany::LongOvertimeBase();
  auto w = Windows(c, 1, [](pay::CalcRecordSet& s, pay::ExplanationSink* k) { pay::CalculateOvertime(s, 15, 72, k); });
  // The names fill lines 6-11 (cut at 65 bytes at a "+" or "-") and text is
  // still left when line 12 is reached: line 11 ends in "..+ฯลฯ" and line
  // 12 holds the base, 30,000 + 8,032. Margin 6 puts the window at column 4
  // and its right edge at 79, so a line of 71 bytes or more shows its first
  // 70 and "--" (which here hides the "..+ฯลฯ"). Line 25 is not shown.
  const std::string more(17, ' ');
  EXPECT_EQ(w.at(0), FramedWindow(6, "<***ค่าล่วงเวลา ประเภท 1.5***>  ",
                                  {"รวมเงินคิดค่าล่วงเวลา = ค่าจ้าง+ALLOWANCE NUMBER 1+ALLOWANCE NUMBER 2+--",
                                   more + "= +ALLOWANCE NUMBER 4+ALLOWANCE NUMBER 5+ALLOWANCE NU--",
                                   more + "= +ALLOWANCE NUMBER 7+ALLOWANCE NUMBER 8-ALLOWANCE NU--",
                                   more + "= -ALLOWANCE NUMBER 9+ALLOWANCE NUMBER 11+ALLOWANCE N--",
                                   more + "= +ALLOWANCE NUMBER 13+ALLOWANCE NUMBER 14+ALLOWANCE --",
                                   more + "= +ALLOWANCE NUMBER 16+ALLOWANCE NUMBER 17+ALLOWANCE --",
                                   more + "= 38032 บาท",
                                   "",
                                   "ค่าจ้างต่อชม. = ยอดเงินคิด OT / วันต่อเดือน / ชม.ต่อวัน",
                                   "           = 38032 / 30 / 8",
                                   "           = 158.47 บาท",
                                   "",
                                   " บันทึก OT = 10:00 (ทำงานล่วงเวลา 10 ชม. 00 นาที)",
                                   "ชม.ทำ OT = บันทึกชม.OT + (บันทึกนาที OT / 60)",
                                   "         = 10 + (00 / 60)",
                                   "         = 10 ชม.",
                                   "",
                                   "ยอดเงินค่าล่วงเวลา = ค่าจ้างต่อชม. x ชม.ทำ OT x อัตรา OT",
                                   "                = 158.47 x 10 x 1.5"}));
  // The window ends at the multiplication, so the result is read from the period record. 38032 /
  // 30 / 8 x 10 x 1.5 is exactly 2377, while the rate as displayed, 158.47, would give 2377.05.
  EXPECT_EQ(set->period.OtAmount15, 2377);
}

TEST_F(GoldenWindowTest, AConditionItem) {
  PayCompany c = PayCompany::Monthly();
  c.payroll.Salary = 26000;
  // A reference, so the edits below reach the company that Windows writes.
  auto& absence = c.items[24];  // irregular slot 15: the first irregular deduction
  absence.ItemShortNameThai = "ขาดงาน"_tis;
  absence.ItemCalcMethod = "2";
  absence.ItemKind = "4";
  // Units are indexed from 0, so slot 15 is element 14, while the rule is asked for deduction
  // number 1, counted within its own side. The three numbers must move together if the slot
  // changes. 26000 / 30 x 1.5 is exactly 1300, though the displayed 866.67 would give 1300.005.
  c.period.IrregularItemUnits[14] = 1.5;
  auto w = Windows(c, 1, [](pay::CalcRecordSet& s, pay::ExplanationSink* k) {
    pay::CalculateIncomeDeductionItem(s, pay::ItemSide::Deduction, records::ItemClass::Irregular, 1, 72, k);
  });
  // 26,000 a month over 30 days: 866.67 a day; 1.5 days.
  EXPECT_EQ(w.at(0), FramedWindow(9, "<***จ่ายไม่ประจำ 1 (ขาดงาน)***>  ",
                                  {"บันทึกจ่ายเงิน:-       = 1.5 หน่วย",
                                   "",
                                   "การคำนวณเป็นแบบ  เงื่อนไข ดังนี้ :-",
                                   "x อัตราต่อวัน    ยอดคำนวณ = บันทึก x อัตรา ",
                                   "           = 1.5 x 1 x 866.67",
                                   "           = 1300 บาท"}));
}

TEST_F(GoldenWindowTest, ALoanWithFivePaymentsAMonth) {
  const PayCompany c = PayCompany::FivePaymentLoan();
  // Payments fall in periods 2 and 4 of five and the current one is 2, so 1000 is due now. Nothing
  // was paid before and there is no interest, which leaves 10000 - 1000 = 9000.
  auto w = Windows(c, 1,
                   [](pay::CalcRecordSet& s, pay::ExplanationSink* k) { pay::CalculateLoanRepayment(s, 72, k); });
  EXPECT_EQ(w.at(0), FramedWindow(9, "<***เงินกู้***>  ",
                                  {"เงินกู้               =           10000.00 บาท",
                                   "ดอกเบี้ยเงินกู้       =               0.00 บาท",
                                   "ชำระงวดละ             =            1000.00 บาท",
                                   "งวดที่ชำระดังนี้ :-",
                                   "  -งวดที่ 1 ไม่ต้องชำระเงินกู้",
                                   "  -งวดที่ 2 ชำระเงินกู้  = 1000 บาท",
                                   "  -งวดที่ 3 ไม่ต้องชำระเงินกู้",
                                   "  -งวดที่ 4 ชำระเงินกู้  = 1000 บาท",
                                   "  -งวดที่ 5 ไม่ต้องชำระเงินกู้",
                                   "   งวดปัจจุบัน (2/5) ชำระเงินกู้        = 1000 บาท",
                                   "",
                                   "ยอดเงินกู้ทั้งสิ้น(เงินกู้ + ดอกเบี้ย)  =   10000.00 บาท",
                                   "ยอดเงินที่ผ่อนชำระแล้ว                  =       0.00 บาท",
                                   "ยอดเงินที่ผ่อนชำระในงวดนี้              =    1000.00 บาท",
                                   "ยอดเงินกู้ที่ยังค้างชำระ                =    9000.00 บาท"}));
}

TEST_F(GoldenWindowTest, BracketsWithAnInactiveRow) {
  Write(PayCompany::Monthly());
  auto band = [](float rate, double width, bool inUse) {
    records::TaxBracketRecord r;
    r.Rate = rate;
    r.BandWidth = width;
    r.InUse = inUse ? "*" : " ";
    return r;
  };
  // The inactive row sits in the middle to show that it neither taxes nor uses up income: 100000
  // goes at 0 %, and the whole remaining 80000 at 10 % makes 8000. Had the 5 % band counted, the
  // tax would be 2500 + 3000 = 5500.
  pay::TaxBracketRows rows{{band(0, 100000, true), band(5, 50000, false), band(10, 400000, true)}};
  std::vector<std::string> window;
  h.Check([&] { window = Rows(5, 1, 12, 79); });  // a box: nothing is saved under it
  h.Keys("{Enter}");
  EXPECT_EQ(pay::TaxFromBrackets(180000, rows, &Sink()), 8000);
  // Margin -2: the window from column 1; record 3 leaves line 7 blank; the
  // walk stops at record 4, so the total block stands on lines 9 to 11.
  EXPECT_EQ(window, FramedWindow(-2, "เข้าตารางอัตราภาษี  ",
                                 {"   เงินได้           100000.00    อัตรา       0.00 %   =          0.00",
                                  "",
                                  "   เงินได้            80000.00    อัตรา      10.00 %   =       8000.00",
                                  "                   -----------                             -----------",
                                  "รวมเงินได้สุทธิ      180000.00    รวมภาษีสุทธิ                 8000.00",
                                  "                   ===========                             ==========="}));
  // Row 8 held the 10 % line a moment ago, so blanks show that closing a window with a negative
  // margin clears instead of restoring.
  EXPECT_EQ(Cells(h.screen(), 8, 1, 80), std::string(80, ' '));  // the screen blanked after
}

}  // namespace
