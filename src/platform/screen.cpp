/*
 * Holds the text screen in memory as one linear run of cells and draws nothing itself. Print and
 * Write both store through Set, which drops offsets outside the screen and raises the version a
 * renderer can compare. Pop-up windows are only rectangles in a list beside the cells: opening or
 * closing one leaves the cells as they are.
 */
#include "platform/screen.hpp"

#include <algorithm>
#include <cassert>

namespace payroll::platform {

// The second modulo brings negative numbers into range: background -1 becomes 7. Foreground 20 on
// background 9 gives blink 80h, background 1 and foreground 4, together 94h.
std::uint8_t ColorAttribute(int foreground, int background) {
  int f = ((foreground % 32) + 32) % 32;
  int b = ((background % 8) + 8) % 8;
  int blink = f >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | (b << 4) | (f & 15));
}

Cell Screen::Get(int offset) const {
  if (offset < 0 || offset >= kScreenCells) return Cell{};
  return cells_[static_cast<std::size_t>(offset)];
}

void Screen::Set(int offset, Cell c) {
  if (offset < 0 || offset >= kScreenCells) return;
  cells_[static_cast<std::size_t>(offset)] = c;
  ++version_;
}

// Only the linear offset is checked, byte by byte: from row -1, column 79 the first byte is
// dropped and the second lands in the top left cell.
void Screen::Write(int row, int col, std::string_view bytes, std::uint8_t attr, bool line) {
  int at = row * kScreenCols + col;
  for (char b : bytes) Set(at++, Cell{static_cast<std::uint8_t>(b), attr, line});
}

void Screen::SetAttribute(int row, int col, std::uint8_t attr) {
  int at = row * kScreenCols + col;
  if (at < 0 || at >= kScreenCells) return;
  cells_[static_cast<std::size_t>(at)].attr = attr;
  ++version_;
}

void Screen::Scroll(int lines, int top, int left, int bottom, int right, std::uint8_t fill, bool up) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  right = std::min(right, kScreenCols - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // The height is that of the clipped rectangle. A negative count blanks it just as 0 does.
  if (lines <= 0 || lines >= height) lines = height;
  const Cell blank{' ', fill, false};
  // Rows are filled in the direction that reads each source row before it is overwritten.
  // Scrolling rows 5 to 9 up by 2 copies 7, 8 and 9 to 5, 6 and 7, then blanks 8 and 9.
  for (int i = 0; i < height; ++i) {
    int r = up ? top + i : bottom - i;       // row being filled
    int from = up ? r + lines : r - lines;   // row it takes its cells from
    bool fromInside = up ? from <= bottom : from >= top;
    for (int c = left; c <= right; ++c) cells_[static_cast<std::size_t>(r * kScreenCols + c)] = fromInside ? At(from, c) : blank;
  }
  ++version_;
}

void Screen::ScrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t fill) {
  Scroll(lines, top, left, bottom, right, fill, true);
}

void Screen::ScrollDown(int lines, int top, int left, int bottom, int right, std::uint8_t fill) {
  Scroll(lines, top, left, bottom, right, fill, false);
}

void Screen::Locate(int row, int col) {
  // A cursor outside the screen is a fault of the caller; a build without
  // the check keeps it on the nearest cell.
  assert(row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols);
  row = std::clamp(row, 0, kScreenRows - 1);
  col = std::clamp(col, 0, kScreenCols - 1);
  cursor_ = row * kScreenCols + col;
  ++version_;
}

// The numbers are kept as given and reduced only in ColorAttribute; cells already written keep
// their colour.
void Screen::SetColor(int foreground, int background) {
  fg_ = foreground;
  bg_ = background;
}

void Screen::Print(std::string_view bytes, bool line) {
  std::uint8_t attr = Attribute();
  for (char b : bytes) {
    // Filling the last cell leaves the cursor one past it, and output is dropped until Locate or
    // Clear moves it back.
    if (cursor_ >= kScreenCells) break;
    Set(cursor_++, Cell{static_cast<std::uint8_t>(b), attr, line});
  }
  ++version_;
}

void Screen::OpenWindowArea(WindowArea area) {
  windows_.push_back(area);
  ++version_;
}

void Screen::CloseWindowArea() {
  if (windows_.empty()) return;
  windows_.pop_back();
  ++version_;
}

void Screen::CloseAllWindowAreas() {
  windows_.clear();
  ++version_;
}

int Screen::WindowOf(int row, int col) const {
  // Searches from the newest window down, so a cell inside both of two open windows gives 2.
  for (std::size_t i = windows_.size(); i-- > 0;) {
    const WindowArea& w = windows_[i];
    if (row >= w.top && row <= w.bottom && col >= w.left && col <= w.right) return static_cast<int>(i) + 1;
  }
  return 0;
}

void Screen::Clear() {
  cells_.fill(Cell{' ', Attribute(), false});
  cursor_ = 0;
  ++version_;
}

}  // namespace payroll::platform
