/*
 * Checks the 80 by 25 text screen model without a terminal: colour packing first, then writing,
 * printing at the cursor, copying cells, scrolling and clearing. Each screen test builds its own
 * Screen, changes it and reads the result back, as a run of characters through Chars or cell by
 * cell through At. The scroll tests fill the screen with FillPattern first, so that a moved row
 * shows by its letter and a moved column by its attribute.
 */
#include "platform/screen.hpp"

#include <gtest/gtest.h>

#include <string>

using payroll::platform::Cell;
using payroll::platform::ColorAttribute;
using payroll::platform::Screen;

namespace {

// Reads by running cell index, so a run that passes column 79 goes on in the next row.
std::string Chars(const Screen& s, int row, int col, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>(s.Get(row * 80 + col + i).ch);
  return out;
}

// Every cell its own character, so moves are visible.
void FillPattern(Screen& s) {
  // The letter gives the row and the attribute the column: cell (3, 5) holds 'D' with attribute 5.
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) s.Put(r, c, Cell{static_cast<std::uint8_t>('A' + r), static_cast<std::uint8_t>(c), false});
}

}  // namespace

TEST(ColorRule, ForegroundBackgroundBlink) {
  struct Case {
    int fg, bg;
    int attr;
  } cases[] = {
      {7, 0, 0x07},   {0, 7, 0x70},   {15, 1, 0x1F}, {12, 0, 0x0C},
      {2, 6, 0x62},   {16, 0, 0x80},  // foreground + 16 blinks
      {24, 7, 0xF8},  {31, 13, 0xDF}, // background above 7 taken modulo 8
      {14, 12, 0x4E}, {9, 8, 0x09},
  };
  // 31 on 13 gives 0xDF: 0x80 for the blink, 13 modulo 8 = 5 in the high digit, 15 in the low one.
  for (const auto& c : cases) EXPECT_EQ(ColorAttribute(c.fg, c.bg), c.attr) << c.fg << "," << c.bg;
}

TEST(ScreenModel, WritesGoOnInTheNextRowAndStopAtTheLastCell) {
  Screen s;
  s.Write(0, 78, "abcd", 0x1E);
  EXPECT_EQ(Chars(s, 0, 78, 2), "ab");
  EXPECT_EQ(Chars(s, 1, 0, 2), "cd");
  EXPECT_EQ(s.At(1, 1).attr, 0x1E);

  s.Write(24, 78, "wxyz", 0x07);
  EXPECT_EQ(Chars(s, 24, 78, 2), "wx");
  EXPECT_EQ(s.At(0, 0).ch, ' ');  // nothing wrapped round to the top
  // 25 * 80 = 2000 cells, so 1999 is the last index and 2000 the first one outside.
  EXPECT_EQ(s.Get(2000), Cell{});  // outside reads as a blank
}

TEST(ScreenModel, PrintMovesTheCursorWrapsAndNeverScrolls) {
  Screen s;
  s.SetColor(14, 1);
  s.Locate(3, 78);
  s.Print("xyz");
  EXPECT_EQ(Chars(s, 3, 78, 2), "xy");
  EXPECT_EQ(s.At(4, 0).ch, 'z');
  EXPECT_EQ(s.At(4, 0).attr, 0x1E);
  EXPECT_EQ(s.CursorRow(), 4);
  EXPECT_EQ(s.CursorCol(), 1);

  s.Write(0, 0, "top", 0x07);
  s.Locate(24, 78);
  s.Print("PQRS");
  EXPECT_EQ(Chars(s, 24, 78, 2), "PQ");
  EXPECT_EQ(Chars(s, 0, 0, 3), "top");  // no scroll
  EXPECT_EQ(s.CursorRow(), 24);
  EXPECT_EQ(s.CursorCol(), 79);
  s.Print("T");  // past the end: dropped, the last cell keeps Q
  // The cursor still stands on column 79, so its position alone does not tell that the screen is
  // full.
  EXPECT_EQ(s.At(24, 79).ch, 'Q');
}

TEST(ScreenModel, LineMarkTravelsWithTheCell) {
  Screen s;
  s.Locate(2, 2);
  s.Print("\xB3", true);
  s.Print("\xB3");
  EXPECT_TRUE(s.At(2, 2).line);
  EXPECT_FALSE(s.At(2, 3).line);
  Cell saved = s.At(2, 2);
  s.Put(10, 10, saved);
  EXPECT_TRUE(s.At(10, 10).line);
  EXPECT_EQ(s.At(10, 10).ch, 0xB3);
}

TEST(ScreenModel, ScrollUpAndDownMoveOnlyTheRectangle) {
  Screen s;
  FillPattern(s);
  s.ScrollUp(1, 2, 5, 4, 9, 0x07);
  EXPECT_EQ(Chars(s, 2, 5, 5), "DDDDD");  // row 3 moved up
  EXPECT_EQ(Chars(s, 3, 5, 5), "EEEEE");
  EXPECT_EQ(Chars(s, 4, 5, 5), "     ");
  EXPECT_EQ(s.At(4, 5).attr, 0x07);
  EXPECT_EQ(s.At(2, 4).ch, 'C');   // left of the rectangle untouched
  EXPECT_EQ(s.At(2, 10).ch, 'C');  // right of it too
  EXPECT_EQ(s.At(5, 5).ch, 'F');   // below it too
  EXPECT_EQ(s.At(2, 5).attr, 5);   // attributes move with the characters

  FillPattern(s);
  // Rows 10 to 14, both included, move down by two: old row 10 (K) lands on 12, and old rows 13
  // and 14 are lost.
  s.ScrollDown(2, 10, 0, 14, 79, 0x07);
  EXPECT_EQ(Chars(s, 10, 0, 3), "   ");
  EXPECT_EQ(Chars(s, 11, 0, 3), "   ");
  EXPECT_EQ(Chars(s, 12, 0, 3), "KKK");
  EXPECT_EQ(Chars(s, 14, 0, 3), "MMM");
  EXPECT_EQ(s.At(15, 0).ch, 'P');
}

TEST(ScreenModel, ScrollByZeroOrMoreThanTheHeightBlanks) {
  // Zero lines, exactly the height of three rows, and more than the height.
  for (int lines : {0, 3, 9}) {
    Screen s;
    FillPattern(s);
    s.ScrollUp(lines, 0, 0, 2, 79, 0x07);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Chars(s, r, 0, 80), std::string(80, ' ')) << lines;
    EXPECT_EQ(s.At(3, 0).ch, 'D');
  }
}

TEST(ScreenModel, ClearUsesTheCurrentColourAndHomesTheCursor) {
  Screen s;
  s.SetColor(12, 0);
  s.Locate(5, 5);
  s.Clear();
  EXPECT_EQ(s.At(24, 79), (Cell{' ', 0x0C, false}));
  EXPECT_EQ(s.CursorRow(), 0);
  EXPECT_EQ(s.CursorCol(), 0);
}
