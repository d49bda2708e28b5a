/*
 * Puts framed pop-up windows on the text screen by saving the cells each one covers and writing
 * them back when it closes. OpenWindow checks the corners and the save budget, then pushes the
 * covered cells, draws the frame, blanks the inside and writes the title. CloseWindow pops the
 * newest record and hands its cursor back to the caller without moving the screen's own. One
 * shared Layer holds the stack, its byte count and the current frame settings, so a style or
 * attribute once set applies to later windows too.
 */
#include "lib/windows.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "lib/bad_entry_report.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"

namespace payroll::lib {

namespace {

using platform::Cell;

// The cells lie row by row from the top left corner, and PopScreenRect relies on that order when
// it writes them back.
struct SavedWindow {
  int top, left, bottom, right;
  int cursorRow, cursorCol;
  std::vector<Cell> cells;
  int bytes;  // what the record takes of the save area
};

// The used count must equal the sum of bytes over the stack: a push adds the record's bytes, a pop
// takes the same number off.
struct Layer {
  int mode = 1;
  std::vector<SavedWindow> stack;
  int used = 0;
  int frameStyle = 0;
  int frameAttr = 0;
  // The first index is the style number and the second a Piece value, so the enum and these rows
  // must keep the same order.
  std::array<std::array<unsigned char, 6>, 8> styles = {{
      {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
      {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
      {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
      {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},
      {0x95, 0x97, 0x9B, 0x9D, 0x9E, 0x9F},
      {0x87, 0x8B, 0x8C, 0x8D, 0x8F, 0x8E},
      {0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0},
  }};
};

Layer& L() {
  static Layer layer;
  return layer;
}

constexpr int kRecordOverhead = 12;  // the skipped word, four corners, the cursor
// Larger than the 12 bytes a record adds, so a window that passes the check leaves at least 18
// bytes of the area unused.
constexpr int kOpenReserve = 30;     // what OpenWindow keeps free beyond the record

std::uint8_t Attr(int a) { return static_cast<std::uint8_t>(a & 0xFF); }

// The result points into the caller's text and is valid only as long as that text is.
std::string_view UpToNul(std::string_view s) {
  auto z = s.find('\0');
  return z == std::string_view::npos ? s : s.substr(0, z);
}

// Frame pieces in table order.
enum Piece { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kHorizontal, kVertical };

}  // namespace

void InitWindowSystem(int mode) {
  Layer& l = L();
  l.mode = mode;
  // The screen's window areas are closed together with the stack, because push and pop open and
  // close one area per record and the two must stay in step.
  if (mode == 0 || mode == 1) {
    l.stack.clear();
    l.used = 0;
    platform::CurrentScreen().CloseAllWindowAreas();
  }
  SetBadEntryReporter([](int row, int col, std::string_view part, float& status) {
    ShowKeyAgainMessage(part, row, col, status);
  });
}

int SaveAreaSize() { return L().mode == 0 ? 10000 : 5000; }
int SaveAreaUsed() { return L().used; }
int SavedWindowCount() { return static_cast<int>(L().stack.size()); }

void PutTextAt(int row, int col, int attr, std::string_view text) {
  platform::CurrentScreen().Write(row, col, UpToNul(text), Attr(attr));
}

void PutCharAt(int row, int col, int attr, char ch) {
  platform::CurrentScreen().Write(row, col, std::string_view(&ch, 1), Attr(attr));
}

void SetRowAttr(int row, int first, int last, int attr) {
  auto& s = platform::CurrentScreen();
  for (int c = first; c <= last; ++c) s.SetAttribute(row, c, Attr(attr));
}

void BiosClearRect(int top, int left, int bottom, int right) {
  platform::CurrentScreen().ScrollUp(0, top, left, bottom, right, 0x07);
}

void GetCursorPos(int& row, int& col) {
  const auto& s = platform::CurrentScreen();
  row = s.CursorRow();
  col = s.CursorCol();
}

void PushScreenRect(int top, int left, int bottom, int right) {
  const auto& s = platform::CurrentScreen();
  SavedWindow w{top, left, bottom, right, s.CursorRow(), s.CursorCol(), {}, 0};
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) w.cells.push_back(s.At(r, c));
  // A rectangle of 4 rows by 10 columns has 40 cells and counts 2 * 40 + 12 = 92 bytes. The budget
  // is tested in OpenWindow, not here.
  w.bytes = 2 * static_cast<int>(w.cells.size()) + kRecordOverhead;
  L().used += w.bytes;
  L().stack.push_back(std::move(w));
  platform::CurrentScreen().OpenWindowArea({top, left, bottom, right});
}

void PopScreenRect(int top, int left, int bottom, int right) {
  Layer& l = L();
  if (l.stack.empty()) return;
  SavedWindow w = std::move(l.stack.back());
  l.stack.pop_back();
  l.used -= w.bytes;
  auto& s = platform::CurrentScreen();
  s.CloseWindowArea();
  // Cells go to the rectangle passed in, not to the saved corners, so a caller must give the same
  // rectangle it pushed. The size test stops a larger one from reading past the saved cells.
  std::size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right && i < w.cells.size(); ++c) s.Put(r, c, w.cells[i++]);
}

void CloseWindow(int& row, int& col) {
  Layer& l = L();
  if (l.stack.empty()) return;
  const SavedWindow& w = l.stack.back();
  // Copied before the pop, which removes the record that w refers to.
  int cursorRow = w.cursorRow, cursorCol = w.cursorCol;
  PopScreenRect(w.top, w.left, w.bottom, w.right);
  row = cursorRow + 1;
  col = cursorCol + 1;
}

void CloseWindow() {
  int row = 0, col = 0;
  CloseWindow(row, col);
}

void DrawFrame(int top, int left, int bottom, int right, int style, int attr) {
  static const std::array<unsigned char, 6> kBlank = {0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
  const auto& st = (style >= 0 && style < 8) ? L().styles[static_cast<std::size_t>(style)] : kBlank;
  auto& s = platform::CurrentScreen();
  auto piece = [&](Piece p) { return std::string(1, static_cast<char>(st[p])); };
  std::uint8_t a = Attr(attr);
  // Starting at left + 1, this length reaches the right-hand column, so the corners have to be
  // written after the lines.
  std::string line(static_cast<std::size_t>(std::clamp(right - left, 0, 80)), static_cast<char>(st[kHorizontal]));
  s.Write(top, left + 1, line, a, true);
  s.Write(bottom, left + 1, line, a, true);
  s.Write(top, left, piece(kTopLeft), a, true);
  s.Write(top, right, piece(kTopRight), a, true);
  s.Write(bottom, left, piece(kBottomLeft), a, true);
  s.Write(bottom, right, piece(kBottomRight), a, true);
  for (int r = top + 1; r < bottom; ++r) {
    s.Write(r, right, piece(kVertical), a, true);
    s.Write(r, left, piece(kVertical), a, true);
  }
}

void SetFrameStyle(int style) { L().frameStyle = style; }

void SetFrameAttr(int attr) { L().frameAttr = attr; }

void PutTitleCentered(int row, int left, int right, std::string_view title) {
  title = UpToNul(title);
  if (title.empty()) return;
  // With columns 10 to 29 and a title of 6 bytes this gives 10 + (20 - 6) / 2 = 17. An odd spare
  // column falls to the right.
  int first = left + (right - left + 1 - static_cast<int>(title.size())) / 2;
  PutTextAt(row, first, 0x70, title);
}

bool OpenWindow(int y1, int x1, int y2, int x2, std::string_view title) {
  Layer& l = L();
  int top = y1 - 1, left = x1 - 1, bottom = y2 - 1, right = x2 - 1;
  long cells = static_cast<long>(bottom - top + 1) * (right - left + 1);
  struct Check {
    bool failed;
    const char* message;
  };
  // Every check is evaluated, so one call can report several errors, one row each. With an empty
  // stack in mode 1 a full screen needs 4000 + 30 bytes and passes; a second one needs 4012 + 4000
  // + 30 and is refused.
  const Check checks[] = {
      {left < 0, "err  x1<1"},
      {right > 79, "err  x2>80"},
      {right <= left, "err  x2<=x1"},
      {top < 0, "err  y1<1"},
      {bottom > 24, "err  y2>25"},
      {bottom <= top, "err  y2<=y1"},
      {l.used + 2 * cells + kOpenReserve > SaveAreaSize(), "err   window too much "},
  };
  int n = 0;
  for (const auto& c : checks) {
    if (!c.failed) continue;
    PutTextAt(4 + n, 58, 0x90, c.message);
    ++n;
  }
  if (n > 0) {
    DrawFrame(2, 55, n + 6, 79, 1, 0x70);
    return false;
  }
  // Saving comes before any drawing, or the record would hold the new frame instead of what it
  // covers. The title comes last because it overwrites part of the top line.
  PushScreenRect(top, left, bottom, right);
  DrawFrame(top, left, bottom, right, l.frameStyle, l.frameAttr);
  BiosClearRect(top + 1, left + 1, bottom - 1, right - 1);
  PutTitleCentered(top, left, right, title);
  return true;
}

}  // namespace payroll::lib
