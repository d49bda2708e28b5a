/*
 * Checks the stack of pop-up windows on a headless screen. OpenWindow tests a 1-based rectangle,
 * saves the cells and cursor position in a save area of fixed size and draws the frame and title;
 * CloseWindow takes the newest entry off and puts its cells back. A refused open draws a report
 * frame and leaves the stack as it was. The stack belongs to the window system and not to a test,
 * so the fixture empties it each time.
 */
#include "lib/windows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/bad_entry_report.hpp"
#include "text/tis620.hpp"
#include "platform/glyphs.hpp"
#include "platform/headless.hpp"

using namespace payroll::lib;
using payroll::platform::Cell;
using payroll::platform::CellsText;
using payroll::platform::HeadlessConsole;
using payroll::platform::Screen;

namespace {

// A headless console and an empty mode-1 window stack.
struct WindowTest : ::testing::Test {
  // Members are built before the constructor body runs, so the console is already in place when
  // InitWindowSystem is called.
  HeadlessConsole h;
  WindowTest() { InitWindowSystem(1); }
  // InitWindowSystem installs a bad-entry reporter, which would otherwise stay on for later tests.
  ~WindowTest() override { SetBadEntryReporter(nullptr); }
  Screen& s() { return h.screen(); }
};

// Every cell different in character, attribute and line mark.
void FillPattern(Screen& s) {
  for (int i = 0; i < 2000; ++i)
    s.Set(i, Cell{static_cast<std::uint8_t>(33 + i % 90), static_cast<std::uint8_t>(i % 251), i % 7 == 0});
}

}  // namespace

using WindowChecks = WindowTest;

TEST_F(WindowChecks, EachBadRectangleIsReportedAndNothingOpens) {
  // The checks do not stop at the first failure. The rectangle 0, 0 to 30, 90 breaks all four
  // edges and also needs 31 * 91 = 2821 cells, 5642 bytes against the 5000 of mode 1, so it earns
  // five messages.
  struct Case {
    int y1, x1, y2, x2;
    std::vector<std::string> messages;
  } cases[] = {
      {5, 10, 5, 40, {"err  y2<=y1"}},
      {0, 0, 30, 90, {"err  x1<1", "err  x2>80", "err  y1<1", "err  y2>25", "err   window too much "}},
      {3, 20, 9, 20, {"err  x2<=x1"}},
      {3, 30, 9, 20, {"err  x2<=x1"}},
      {10, 5, 2, 50, {"err  y2<=y1"}},
      {1, 1, 26, 81, {"err  x2>80", "err  y2>25"}},  // 2106 cells still fit
  };
  for (const auto& c : cases) {
    InitWindowSystem(1);
    // Clears away the previous case's report, which would otherwise be read as this one's.
    s().Clear();
    Screen before = s();
    EXPECT_FALSE(OpenWindow(c.y1, c.x1, c.y2, c.x2, "T"));
    EXPECT_EQ(SavedWindowCount(), 0);
    EXPECT_EQ(SaveAreaUsed(), 0);
    int n = static_cast<int>(c.messages.size());
    for (int i = 0; i < n; ++i) {
      std::string m = c.messages[static_cast<std::size_t>(i)];
      if (m.size() == 22) m.pop_back();  // its last blank lies under the frame's right side
      EXPECT_EQ(CellsText(s(), 4 + i, 58, static_cast<int>(m.size())), m) << c.y1 << "," << c.x1;
      EXPECT_EQ(s().At(4 + i, 58).attr, 0x90);
    }
    // The report frame: rows 2 to n + 6, columns 55 to 79, single line in 70h.
    EXPECT_EQ(CellsText(s(), 2, 55, 1), "┌");
    EXPECT_EQ(CellsText(s(), 2, 79, 1), "┐");
    EXPECT_EQ(CellsText(s(), n + 6, 55, 1), "└");
    EXPECT_EQ(CellsText(s(), n + 6, 79, 1), "┘");
    EXPECT_EQ(CellsText(s(), n + 5, 55, 1), "│");
    EXPECT_TRUE(s().At(2, 60).line);
    EXPECT_EQ(s().At(2, 60).attr, 0x70);
    EXPECT_EQ(s().At(n + 7, 55), before.At(n + 7, 55));
    // Nothing of the window itself.
    if (c.y1 >= 1 && c.x1 >= 1 && c.y1 <= 25) {
      // The corner can be compared only where it lies on the screen; y1 = 0 would ask for row -1.
      EXPECT_EQ(s().At(c.y1 - 1, c.x1 - 1), before.At(c.y1 - 1, c.x1 - 1));
    }
  }
}

using SaveArea = WindowTest;

// A saved window takes two bytes a cell plus 12, so a full screen uses 2000 * 2 + 12 = 4012. An
// open demands 30 bytes beyond its cells, though: 5000 - 4012 - 30 = 958 bytes, or 479 cells.
TEST_F(SaveArea, AFullScreenWindowLeavesRoomForAtMost479Cells) {
  struct Case {
    int rows, cols;
    bool opens;
  } cases[] = {
      {9, 53, true},   // 477 cells: 4012 + 954 + 30 <= 5000
      {6, 80, false},  // 480 cells
      {5, 80, true},
      {25, 80, false},
  };
  for (const auto& c : cases) {
    InitWindowSystem(1);
    ASSERT_TRUE(OpenWindow(1, 1, 25, 80, ""));
    EXPECT_EQ(SaveAreaUsed(), 4012);
    s().Clear();
    EXPECT_EQ(OpenWindow(1, 1, c.rows, c.cols, ""), c.opens) << c.rows << "x" << c.cols;
    EXPECT_EQ(SavedWindowCount(), c.opens ? 2 : 1);
    EXPECT_EQ(CellsText(s(), 4, 58, 21) == "err   window too much", !c.opens);
  }
}

TEST_F(SaveArea, TheBoundaryIsExactInBytes) {
  ASSERT_TRUE(OpenWindow(1, 1, 25, 80, ""));
  // 479 is prime, so no window that fits the screen can hit the limit exactly. This extra cell
  // moves it to 472, which is 8 * 59.
  PushScreenRect(0, 0, 0, 0);  // one cell: 14 bytes
  EXPECT_EQ(SaveAreaUsed(), 4026);
  EXPECT_FALSE(OpenWindow(1, 1, 11, 43, ""));  // 473 cells: 4026 + 946 + 30 = 5002
  EXPECT_TRUE(OpenWindow(1, 1, 8, 59, ""));    // 472 cells: exactly 5000
  // Only 12 of the 30 bytes demanded are really taken, and the refused open before it added
  // nothing.
  EXPECT_EQ(SaveAreaUsed(), 4026 + 944 + 12);
}

TEST_F(SaveArea, ModeZeroHasTenThousandBytes) {
  InitWindowSystem(0);
  EXPECT_EQ(SaveAreaSize(), 10000);
  EXPECT_TRUE(OpenWindow(1, 1, 25, 80, ""));
  EXPECT_TRUE(OpenWindow(1, 1, 25, 80, ""));
  // Two full screens use 8024 bytes; a third would need 4030 more and pass 10000.
  EXPECT_FALSE(OpenWindow(1, 1, 25, 80, ""));
}

using WindowStack = WindowTest;

TEST_F(WindowStack, ThreeOpensThenFourClosesRestoreEveryCell) {
  FillPattern(s());
  std::vector<Screen> before;
  struct Rect {
    int y1, x1, y2, x2;
    int cursorRow, cursorCol;  // 0-based, where the cursor stands at the open
  } rects[] = {{2, 3, 12, 40, 5, 6}, {5, 20, 20, 70, 0, 0}, {1, 1, 15, 30, 24, 79}};
  for (const auto& r : rects) {
    s().Locate(r.cursorRow, r.cursorCol);
    // Taken after the cursor is placed and with the earlier windows still open. The rectangles
    // overlap, so closing window i has to bring back parts of the older windows as well, which
    // works only in reverse order.
    before.push_back(s());
    ASSERT_TRUE(OpenWindow(r.y1, r.x1, r.y2, r.x2, "ab"));
  }
  EXPECT_EQ(SavedWindowCount(), 3);
  for (int i = 2; i >= 0; --i) {
    int row = -1, col = -1;
    CloseWindow(row, col);
    EXPECT_EQ(s().Cells(), before[static_cast<std::size_t>(i)].Cells()) << "after closing window " << i + 1;
    // CloseWindow reports the cursor 1-based: a cursor at 24, 79 comes back as 25, 80.
    EXPECT_EQ(row, rects[i].cursorRow + 1);
    EXPECT_EQ(col, rects[i].cursorCol + 1);
  }
  EXPECT_EQ(SaveAreaUsed(), 0);
  int row = 7, col = 8;
  CloseWindow(row, col);  // the fourth changes nothing
  EXPECT_EQ(s().Cells(), before[0].Cells());
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 8);
}

TEST_F(WindowStack, AnOpenDrawsFrameClearsInsideAndCentresTheTitle) {
  FillPattern(s());
  SetFrameStyle(2);
  SetFrameAttr(0x1E);
  ASSERT_TRUE(OpenWindow(3, 1, 6, 11, "ab"));  // 0-based rows 2-5, columns 0-10: odd width 11
  // Nine cells inside less two for the title leave seven, split into three before and four after,
  // so the title starts at cell 4. It is drawn in 70h and not in the frame's colour.
  EXPECT_EQ(CellsText(s(), 2, 0, 11), "╔═══ab════╗");  // even title one column nearer the left
  EXPECT_EQ(CellsText(s(), 3, 0, 11), "║         ║");
  EXPECT_EQ(CellsText(s(), 5, 0, 11), "╚═════════╝");
  EXPECT_EQ(s().At(2, 4).attr, 0x70);
  EXPECT_EQ(s().At(2, 0).attr, 0x1E);
  EXPECT_TRUE(s().At(3, 10).line);
  EXPECT_EQ(s().At(3, 5), (Cell{' ', 0x07, false}));
}

TEST_F(WindowStack, FrameStylesOfTheTable) {
  // Style 0 goes first while the spot is still blank, so its case holds whether it writes blanks
  // or nothing.
  struct Case {
    int style;
    const char* top;
  } cases[] = {{0, "     "}, {1, "┌───┐"}, {2, "╔═══╗"}, {3, "╒═══╕"}, {4, "╭───╮"}, {5, "┏━━━┓"}};
  for (const auto& c : cases) {
    DrawFrame(10, 10, 12, 14, c.style, 0x07);
    EXPECT_EQ(CellsText(s(), 10, 10, 5), c.top) << c.style;
  }
  // Drawn again because the loop ended on style 5. Style 3 mixes double horizontal lines with
  // single sides, so its side and bottom are looked at too.
  DrawFrame(10, 10, 12, 14, 3, 0x07);
  EXPECT_EQ(CellsText(s(), 11, 10, 1), "│");
  EXPECT_EQ(CellsText(s(), 12, 10, 5), "╘═══╛");
}

TEST_F(WindowStack, PrimitivesWriteStraightIntoCells) {
  // The explicit length 7 keeps the zero byte and "def" in the string; without it the literal
  // would already end at "abc" and prove nothing about PutTextAt.
  PutTextAt(0, 78, 0x1F, std::string("abc\0def", 7));
  EXPECT_EQ(CellsText(s(), 0, 78, 3), "abc");  // on into the next row, up to the zero byte
  EXPECT_EQ(s().At(1, 1), (Cell{' ', 0x07, false}));
  PutCharAt(3, 3, 0x4E, 'Q');
  EXPECT_EQ(s().At(3, 3), (Cell{'Q', 0x4E, false}));
  SetRowAttr(3, 10, 9, 0x70);  // last below first: nothing
  for (int c = 0; c < 80; ++c) EXPECT_EQ(s().At(3, c).attr, c == 3 ? 0x4E : 0x07);
  SetRowAttr(3, 2, 4, 0x70);
  EXPECT_EQ(s().At(3, 3), (Cell{'Q', 0x70, false}));
  EXPECT_EQ(s().At(3, 5).attr, 0x07);
  s().Locate(7, 9);
  int row = 0, col = 0;
  // Counted from 0, unlike the position CloseWindow returns.
  GetCursorPos(row, col);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 9);
}

TEST_F(WindowStack, ASecondInitEmptiesTheStackAndLeavesTheScreen) {
  ASSERT_TRUE(OpenWindow(2, 2, 10, 10, ""));
  Screen open = s();
  InitWindowSystem(1);
  EXPECT_EQ(SavedWindowCount(), 0);
  // The saved cells were dropped by the second init, so the window stays on the screen and can no
  // longer be closed.
  CloseWindow();
  EXPECT_EQ(s().Cells(), open.Cells());
}

TEST_F(WindowStack, InitInstallsTheKeyAgainMessageForBadEntries) {
  float status = 0;
  // No reporter is installed here; it comes from the InitWindowSystem call in the fixture.
  ReportBadEntry(10, 5, " MONTH", status);
  EXPECT_EQ(status, 99);
  EXPECT_EQ(h.frames.FramesShowing("กรุณา KEY  MONTHใหม่").size(), 1u);
}
