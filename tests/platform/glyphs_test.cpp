#include "platform/glyphs.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/tis620.hpp"
#include "platform/headless.hpp"

using namespace payroll::platform;
using payroll::text::EncodeUtf8;

namespace {

// The first n terminal columns of a rendered row, one UTF-8 string each.
std::vector<std::string> Columns(const RenderedRow& row, std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n && i < row.glyphs.size(); ++i) {
    std::string s;
    for (char32_t c : row.glyphs[i].chars) s += EncodeUtf8(c);
    out.push_back(s);
  }
  return out;
}

}  // namespace

TEST(Glyphs, EachKindOfCell) {
  struct Case {
    unsigned char byte;
    bool line;
    const char* shown;
  } cases[] = {
      {'A', false, "A"},       {0x00, false, " "},      {0x01, false, "☺"},      {0x7F, false, "⌂"},
      {0xA1, false, "ก"},      {0xB3, false, "ณ"},      {0xB3, true, "│"},       {0xDA, true, "┌"},
      {0xC4, true, "─"},       {0xCD, true, "═"},       {0xBA, true, "║"},       {0xFE, true, "■"},
      {0xA0, false, " "},      {0xDB, false, "█"},      {0xFB, false, "๛"},      {0xFC, false, "ⁿ"},
      {0x86, false, "▒"},      {0x95, false, "╭"},      {0x9D, false, "╯"},      {0x9E, false, "─"},
      {0x9F, false, "│"},      {0x87, false, "┏"},      {0x8F, false, "━"},      {0x8E, false, "┃"},
      {0xD1, false, "\u0E31"}, {0x41, true, "A"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EncodeUtf8(GlyphOf(Cell{c.byte, 0x07, c.line})), c.shown) << std::hex << int(c.byte) << " " << c.line;
}

TEST(Glyphs, ThaiMarksJoinedOrSeparateKeepLaterColumnsInPlace) {
  struct Case {
    const char* cells;  // UTF-8, one TIS-620 byte per cell
    MarkStyle style;
    std::vector<std::string> columns;  // the first terminal columns
  } cases[] = {
      // A mark joins the letter before it; the column it leaves comes back
      // after a run of blanks, so the word after the run keeps its column.
      {"กั  X", MarkStyle::Joined, {"กั", " ", " ", " ", "X"}},
      {"กั X", MarkStyle::Separate, {"ก", " ั", " ", "X"}},
      // A single blank between words is no run: the words stay together.
      {"กั X", MarkStyle::Joined, {"กั", " ", "X", " "}},
      {"บริษัท สยาม", MarkStyle::Joined, {"บ", "ริ", "ษั", "ท", " ", "ส", "ย", "า", "ม", " ", " "}},
      // Two marks on one letter leave two columns, made up together.
      {"กั่ข  X", MarkStyle::Joined, {"กั่", "ข", " ", " ", " ", " ", "X"}},
      // A mark in the first column has no letter before it.
      {"ัก", MarkStyle::Joined, {" ั", "ก", " "}},
      // Without marks nothing moves.
      {"สวน ab", MarkStyle::Joined, {"ส", "ว", "น", " ", "a", "b"}},
      // SARA AM is a letter, not a mark.
      {"ทำ", MarkStyle::Joined, {"ท", "ำ", " "}},
  };
  for (const auto& c : cases) {
    Screen s;
    s.Write(3, 0, *payroll::text::Utf8ToTis(c.cells), 0x07);
    RenderedRow row = RenderRow(s, 3, c.style);
    EXPECT_EQ(row.glyphs.size(), 80u) << c.cells;
    EXPECT_EQ(Columns(row, c.columns.size()), c.columns) << c.cells;
  }
}

// The cells that must keep their columns: lines, another colour, another
// window. Each case writes Thai with marks and then such a cell at column 3.
TEST(Glyphs, LostColumnsAreMadeUpBeforeACellThatKeepsItsColumn) {
  const std::string word = *payroll::text::Utf8ToTis("กัข");  // cells 0-2, one mark
  struct Case {
    const char* what;
    char byte;  // the cell of column 3
    std::uint8_t attr;
    bool line, inWindow;
    std::vector<std::string> columns;
  } cases[] = {
      {"line", '\xB3', 0x07, true, false, {"กั", "ข", " ", "│"}},
      {"colour", 'X', 0x70, false, false, {"กั", "ข", " ", "X"}},
      {"window", 'X', 0x07, false, true, {"กั", "ข", " ", "X"}},
      // A mark of another colour or in another window is not carried over:
      // it keeps a column of its own.
      {"mark of another colour", '\xD1', 0x70, false, false, {"กั", "ข", " ", " ั"}},
      {"mark in a window", '\xD1', 0x07, false, true, {"กั", "ข", " ", " ั"}},
  };
  for (const auto& c : cases) {
    Screen s;
    s.Write(0, 0, word, 0x07);
    if (c.inWindow) s.OpenWindowArea({0, 3, 5, 20});
    s.Write(0, 3, std::string(1, c.byte), c.attr, c.line);
    RenderedRow row = RenderRow(s, 0, MarkStyle::Joined);
    EXPECT_EQ(row.glyphs.size(), 80u) << c.what;
    EXPECT_EQ(Columns(row, c.columns.size()), c.columns) << c.what;
    EXPECT_EQ(row.columnOf[3], 3) << c.what;
  }
  // Nor is a mark after a line cell.
  Screen s;
  s.Write(0, 0, "\xB3\xD1", 0x07, true);  // a line cell, then a mark written as text
  s.Write(0, 1, "\xD1", 0x07);
  EXPECT_EQ(Columns(RenderRow(s, 0, MarkStyle::Joined), 2), (std::vector<std::string>{"│", " ั"}));
}

// A pop-up over Thai text: on every row both frame edges stand at their
// columns, whatever the marks to their left and inside.
TEST(Glyphs, APopUpOverThaiRowsKeepsBothFrameEdges) {
  Screen s;
  const std::string menu = *payroll::text::Utf8ToTis(" 1040000  EMPMAST   ข้อมูลเงินเดือนพนักงาน ที่นี่ ");
  const std::string bank = *payroll::text::Utf8ToTis(" 1 ธ.กรุงศรีฯ สิ่งนี้");
  for (int r = 0; r < 12; ++r) s.Write(r, 2, menu, 0x07);
  s.OpenWindowArea({2, 30, 9, 60});
  for (int r = 2; r <= 9; ++r) {
    s.Write(r, 31, std::string(29, ' '), 0x07);
    if (r > 2 && r < 9) s.Write(r, 32, bank, 0x07);
  }
  s.Write(2, 30, "\xDA" + std::string(29, '\xC4') + "\xBF", 0x07, true);
  s.Write(9, 30, "\xC0" + std::string(29, '\xC4') + "\xD9", 0x07, true);
  for (int r = 3; r < 9; ++r) {
    s.Write(r, 30, "\xB3", 0x07, true);
    s.Write(r, 60, "\xB3", 0x07, true);
  }
  for (int r = 0; r < 12; ++r) {
    RenderedRow row = RenderRow(s, r, MarkStyle::Joined);
    ASSERT_EQ(row.glyphs.size(), 80u) << r;
    if (r < 2 || r > 9) continue;
    EXPECT_EQ(row.columnOf[30], 30) << r;
    EXPECT_EQ(row.columnOf[60], 60) << r;
    std::string left, right;
    for (char32_t ch : row.glyphs[30].chars) left += EncodeUtf8(ch);
    for (char32_t ch : row.glyphs[60].chars) right += EncodeUtf8(ch);
    EXPECT_TRUE(left == "│" || left == "┌" || left == "└") << r << ": " << RowUtf8(row);
    EXPECT_TRUE(right == "│" || right == "┐" || right == "┘") << r << ": " << RowUtf8(row);
  }
  // Closed, the rows are the menu's again.
  s.CloseWindowArea();
  EXPECT_EQ(s.WindowOf(5, 40), 0);
}

// A cell of another colour right after a letter is a picked-out letter of
// a word: the columns the Thai before it lost come back after the blank
// behind the last Thai word, so the word stays whole and the cells from
// that blank on stand at their own columns. Each case writes its text in
// 0x4A from column 0, then "R" in 0x4F and "]x" in 0x4A right after it.
TEST(Glyphs, APickedOutLetterDoesNotSplitItsWord) {
  struct Case {
    const char* text;
    const char* shown;  // the row's start in the terminal
    int gapAt;          // the terminal column of the first made-up blank
    int before;         // the terminal column of the cell before the letter
  } cases[] = {
      // Two marks, then blanks between words: made up after "ไม่พบแฟ้ม ".
      {"ไม่พบแฟ้ม : กด [", "ไม่พบแฟ้ม   : กด [R]x", 8, 15},
      // Four marks over two words: made up behind the last of them.
      {" แฟ้มงาน ใช้อยู่ : [", " แฟ้มงาน ใช้อยู่     : [R]x", 13, 19},
      // No blank after the last mark: made up before the letter, as before
      // any cell of another colour.
      {"ab ที่[", "ab ที่[  R]x", 5, 4},
      // The blank lies between words with marks: it is no place for the
      // columns the second word loses.
      {"ที่ นี่[", "ที่ นี่[    R]x", 4, 3},
  };
  for (const auto& c : cases) {
    Screen s;
    const std::string tis = *payroll::text::Utf8ToTis(c.text);
    const int r = static_cast<int>(tis.size());
    s.Write(0, 0, tis, 0x4A);
    s.Write(0, r, "R", 0x4F);
    s.Write(0, r + 1, "]x", 0x4A);
    RenderedRow row = RenderRow(s, 0, MarkStyle::Joined);
    ASSERT_EQ(row.glyphs.size(), 80u) << c.text;
    EXPECT_EQ(RowUtf8(row).rfind(c.shown, 0), 0u) << c.text << ": " << RowUtf8(row);
    // The letter stands at its own column; the made-up blanks take the
    // colour of the text, and the cells after them follow them.
    EXPECT_EQ(row.columnOf[static_cast<std::size_t>(r)], r) << c.text;
    EXPECT_EQ(row.glyphs[static_cast<std::size_t>(r)].attr, 0x4F) << c.text;
    EXPECT_EQ(row.glyphs[static_cast<std::size_t>(c.gapAt)].chars, U" ") << c.text;
    EXPECT_EQ(row.glyphs[static_cast<std::size_t>(c.gapAt)].attr, 0x4A) << c.text;
    EXPECT_EQ(row.columnOf[static_cast<std::size_t>(r - 1)], c.before) << c.text;
  }
  // Without a picked-out letter the row is as before: the word keeps its
  // single blanks, and the columns come back at the end of the row.
  Screen s;
  s.Write(0, 0, *payroll::text::Utf8ToTis("ไม่พบ : กด [R]x"), 0x4A);
  EXPECT_EQ(RowUtf8(RenderRow(s, 0, MarkStyle::Joined)).rfind("ไม่พบ : กด [R]x ", 0), 0u);
}

TEST(Glyphs, LostColumnsAreMadeUpAtTheRowEndWithoutABlank) {
  Screen s;
  std::string tis;
  for (int i = 0; i < 40; ++i) tis += "\xA1\xD1";  // ก + mark, 80 cells without a blank
  s.Write(0, 0, tis, 0x1F);
  RenderedRow row = RenderRow(s, 0, MarkStyle::Joined);
  ASSERT_EQ(row.glyphs.size(), 80u);
  EXPECT_EQ(row.glyphs[39].chars, U"\u0E01\u0E31");
  EXPECT_EQ(row.glyphs[40].chars, U" ");
  EXPECT_EQ(row.glyphs[79].attr, 0x1F);
  EXPECT_EQ(row.columnOf[2], 1);  // the cell's letter is drawn in terminal column 1
  EXPECT_EQ(row.columnOf[3], 1);  // its mark in the same column
}

TEST(Glyphs, CursorColumnFollowsTheJoinedMarks) {
  Screen s;
  s.Write(0, 0, *payroll::text::Utf8ToTis("ที่นี่ x  y"), 0x07);
  RenderedRow row = RenderRow(s, 0, MarkStyle::Joined);
  // ท ี ่ น ี ่ ' ' x ' ' ' ' y: 4 marks; x follows the word at column 3,
  // y stands at its own column 10 after the run of blanks.
  EXPECT_EQ(row.columnOf[3], 1);
  EXPECT_EQ(row.columnOf[7], 3);
  EXPECT_EQ(Columns(row, 4)[3], "x");
  EXPECT_EQ(row.columnOf[10], 10);
  EXPECT_EQ(Columns(row, 11)[10], "y");
}

TEST(FrameFormat, HeaderRowsOfEightyCharactersThenAttributes) {
  Screen s;
  s.Write(0, 0, "\xA1\xD1", 0x1E);  // ก + mark
  s.Write(1, 0, "\xDA\xC4\xBF", 0x70, true);
  std::string f = FormatFrame(s, 3, "pause");
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < f.size()) {
    std::size_t nl = f.find('\n', at);
    lines.push_back(f.substr(at, nl - at));
    at = nl + 1;
  }
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], "--- frame 3: pause");
  EXPECT_EQ(lines[1], "ก ั" + std::string(78, ' '));  // the mark on a blank of its own
  EXPECT_EQ(lines[2], "┌─┐" + std::string(77, ' '));
  std::string attrs = "1E1E";
  for (int i = 0; i < 78; ++i) attrs += "07";
  EXPECT_EQ(lines[26], attrs);
  EXPECT_EQ(lines[27].substr(0, 8), "70707007");
}
