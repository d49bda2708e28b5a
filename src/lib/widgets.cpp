/*
 * Draws messages, boxes and choices directly on the text screen and waits for time or keys. The
 * short-lived messages save the cells they cover, paint, wait and put the cells back, through
 * Flash for part of a row or ClearedRow for a whole one. Rows and columns are 1-based in the
 * interface and reduced by 1 where the screen's scroll, write and cell calls are used directly.
 * The colour is shared state, so routines that change it set it back to 7 on 0 before returning.
 */
#include "lib/widgets.hpp"

#include <algorithm>

#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "platform/console.hpp"

namespace payroll::lib {

namespace {

using platform::Key;
namespace keys = platform::keys;

std::string Char(unsigned char c) { return std::string(1, static_cast<char>(c)); }

// Box pieces of code page 437.
constexpr unsigned char kHorizontal = 0xC4, kVertical = 0xB3, kTopLeft = 0xDA, kTopRight = 0xBF,
                        kBottomLeft = 0xC0, kBottomRight = 0xD9, kTeeRight = 0xC3, kTeeLeft = 0xB4,
                        kTeeDown = 0xC2, kTeeUp = 0xC1, kCross = 0xC5;

// The box bytes are also Thai letters in TIS-620, so they go through PrintLineDrawing and not
// through Print.
void LineAt(int row, int col, std::string_view bytes) {
  platform::Locate(row, col);
  platform::PrintLineDrawing(bytes);
}

// An option as the spinner shows it: w characters, a shorter item trimmed
// and centred with the extra blank on the left.
std::string OptionText(const std::string& item, std::size_t w) {
  // An item already w wide keeps its own blanks. Otherwise "Yes" with w = 6 has pad 3, left 2, and
  // becomes two blanks, "Yes" and one blank.
  if (item.size() == w) return item;
  std::string t(text::Trim(item));
  std::size_t pad = w > t.size() ? w - t.size() : 0;
  std::size_t left = (pad + 1) / 2;
  return std::string(left, ' ') + t + std::string(pad - left, ' ');
}

// Shows text at (row, col) in 0 on 7 for the two-tone pause, keeping the
// n + 1 cells from col.
void Flash(int row, int col, int n, std::string_view text) {
  SavedCells saved;
  SaveRestoreScreenRow(row, col, n, 0, saved);
  platform::Locate(row, col);
  platform::Color(0, 7);
  platform::Print(text);
  BeepPause(1);
  platform::Color(7, 0);
  SaveRestoreScreenRow(row, col, n, 1, saved);
}

}  // namespace

// Service 06 with a line count of 0 is the BIOS convention for blanking the whole window.
void ClearWindow(int top, int left, int bottom, int right) { BiosScroll(0x0600, top, left, bottom, right); }

void BiosScroll(int function, int top, int left, int bottom, int right) {
  // The high byte selects the service and the low byte the line count: 0x0701 scrolls down by one
  // line. Other services do nothing.
  int service = (function >> 8) & 0xFF, lines = function & 0xFF;
  auto& s = platform::CurrentScreen();
  if (service == 0x06) s.ScrollUp(lines, top - 1, left - 1, bottom - 1, right - 1, 0x07);
  else if (service == 0x07) s.ScrollDown(lines, top - 1, left - 1, bottom - 1, right - 1, 0x07);
}

void BeepPause(float halfSeconds) {
  auto& c = platform::CurrentConsole();
  c.Tone(200, 2);
  // The argument counts half seconds, so 1 becomes a pause of 0.5.
  c.Pause(halfSeconds / 2.0);
  c.Tone(300, 2);
}

// Mode 1 writes the buffer back; any other mode refills it from the screen. Both cover n + 1
// cells, counted on from (row, col) without a stop at the right edge, and both move the cursor
// there. A restore writes no more cells than were saved.
void SaveRestoreScreenRow(int row, int col, int n, int mode, SavedCells& buffer) {
  auto& s = platform::CurrentScreen();
  platform::Locate(row, col);
  int first = (row - 1) * platform::kScreenCols + col - 1;
  if (mode == 1) {
    for (int i = 0; i <= n && i < static_cast<int>(buffer.size()); ++i) s.Set(first + i, buffer[static_cast<std::size_t>(i)]);
    return;
  }
  buffer.clear();
  for (int i = 0; i <= n; ++i) buffer.push_back(s.Get(first + i));
}

void FlashMessage(int row, int col, std::string_view text) {
  std::string shown = " " + std::string(text) + " ";
  Flash(row, col, static_cast<int>(text.size()) + 2, shown);
}

ClearedRow::ClearedRow(int row) : row_(row) {
  const auto& s = platform::CurrentScreen();
  // The cursor is noted before the row is saved, since SaveRestoreScreenRow moves it. For the same
  // reason the destructor puts the cursor back last.
  cursorRow_ = s.CursorRow();
  cursorCol_ = s.CursorCol();
  SaveRestoreScreenRow(row, 1, platform::kScreenCols - 1, 0, saved_);
  platform::CurrentScreen().Write(row - 1, 0, std::string(platform::kScreenCols, ' '), 0x07);
}

ClearedRow::~ClearedRow() {
  SaveRestoreScreenRow(row_, 1, platform::kScreenCols - 1, 1, saved_);
  platform::CurrentScreen().Locate(cursorRow_, cursorCol_);
}

void KeyNotice(std::string_view text) {
  // Lives until the function returns, so row 25 reappears only after the key has been read.
  ClearedRow cleared(25);
  // Centres on 80 columns: 20 characters start at column 31. Text wider than the row would give a
  // column below 1 and starts at 1 instead.
  const int col = std::max(1, (80 - static_cast<int>(text.size())) / 2 + 1);
  platform::Locate(25, col);
  platform::Color(15, 4);
  platform::Print(text);
  platform::Color(7, 0);
  auto& console = platform::CurrentConsole();
  console.Beep();
  (void)console.ReadKey();
}

void FlashOnClearedRow(int row, int col, std::string_view text, int fg, int bg, float halfSeconds) {
  ClearedRow cleared(row);
  platform::Locate(row, col);
  platform::Color(fg, bg);
  platform::Print(text);
  platform::Color(7, 0);
  BeepPause(halfSeconds);
}

void ShowKeyAgainMessage(std::string_view item, int row, int col, float& mode) {
  platform::CurrentConsole().Beep();
  std::string message = mode == 2 ? std::string(item) + " ERROR "
                                  : std::string(" กรุณา KEY "_tis) + std::string(item) + std::string("ใหม่ "_tis);
  int w = static_cast<int>(message.size()) + 2;
  // A message that would end too near the right edge moves to column 1: col 60 with w 20 gives 88,
  // which is above 79.
  if (col + w + 8 > 79) col = 1;
  Flash(row, col, w, message);
  // Written back to the caller, so the next call with the same variable no longer sees 2 and shows
  // the Thai wording.
  mode = 99;
}

// Later pieces overwrite earlier ones, so the order matters: edges, then corners, then the divider
// with its tees, then the column lines with their junctions. divider is a row offset from top, and
// 0 or below means none.
void DrawBox(int left, int top, int right, int bottom, int reverse, int divider, std::span<const int> widths) {
  if (reverse == 1) platform::Color(0, 7);
  // Stops one cell short of right; the right-hand verticals and corners fill that column.
  std::string line(static_cast<std::size_t>(std::max(right - left, 0)), static_cast<char>(kHorizontal));
  LineAt(top, left, line);
  LineAt(bottom, left, line);
  for (int r = top; r < bottom; ++r) {
    LineAt(r, left, Char(kVertical));
    LineAt(r, right, Char(kVertical));
  }
  LineAt(top, left, Char(kTopLeft));
  LineAt(top, right, Char(kTopRight));
  LineAt(bottom, right, Char(kBottomRight));
  LineAt(bottom, left, Char(kBottomLeft));
  if (divider > 0) {
    LineAt(top + divider, left, line);
    LineAt(top + divider, left, Char(kTeeRight));
    LineAt(top + divider, right, Char(kTeeLeft));
  }
  int c = left;
  // Widths count the cells between lines: left 1 with widths 10 and 5 puts lines at columns 12 and
  // 18. A width of 0 ends the list, and at most ten are used.
  for (std::size_t k = 0; k < widths.size() && k < 10 && widths[k] != 0; ++k) {
    c += widths[k] + 1;
    for (int r = top + 1; r < bottom; ++r) LineAt(r, c, Char(kVertical));
    LineAt(top, c, Char(kTeeDown));
    if (divider > 0) LineAt(top + divider, c, Char(kCross));
    LineAt(bottom, c, Char(kTeeUp));
  }
  platform::Color(7, 0);
}

int AskSaveChoice() {
  static const struct {
    int col;
    std::string text;
  } kOptions[] = {
      {1, " ต้องการ Save "_tis},
      {16, " ไม่ต้องการ Save "_tis},
      {33, " ต้องการแก้ไขต่อไป "_tis},
  };
  auto& console = platform::CurrentConsole();
  console.Beep();
  SavedCells saved;
  // Covers columns 1-52, wide enough for the three options, the last of which starts at column 33.
  SaveRestoreScreenRow(25, 1, 51, 0, saved);
  int choice = 1;
  for (;;) {
    for (int i = 0; i < 3; ++i) {
      platform::Locate(25, kOptions[i].col);
      if (i + 1 == choice) platform::Color(0, 7);
      else platform::Color(7, 0);
      platform::Print(kOptions[i].text);
    }
    platform::Color(7, 0);
    int code = console.ReadKey().LastCode();
    if (code == keys::kEnter || code == keys::kEsc) {
      // Esc answers 3, to go on editing, whichever option is highlighted.
      if (code == keys::kEsc) choice = 3;
      SaveRestoreScreenRow(25, 1, 51, 1, saved);
      return choice;
    }
    // Left and Right wrap round: 3 % 3 + 1 is 1, and going left from 1 gives 3.
    if (code == keys::kRight) choice = choice % 3 + 1;
    else if (code == keys::kLeft) choice = choice == 1 ? 3 : choice - 1;
  }
}

int ChooseOption(const std::vector<std::string>& items, int count, int current, int row, int col, int& key,
                 int& flag) {
  count = std::min(count, static_cast<int>(items.size()));
  // With nothing to choose from, key and flag keep the caller's values.
  if (count < 1) return 0;
  std::size_t w = 0;
  for (int i = 0; i < count; ++i) w = std::max(w, items[static_cast<std::size_t>(i)].size());
  // flag works both ways: 1 on entry asks for brackets, and on return 1 tells that Left or Right
  // was pressed, even if the choice came back to where it began. It is therefore read before being
  // cleared.
  int brackets = flag;
  flag = 0;
  auto& console = platform::CurrentConsole();
  console.Tone(200, 1);
  int chosen = (current >= 1 && current <= count) ? current : 1;
  auto item = [&] { return OptionText(items[static_cast<std::size_t>(chosen - 1)], w); };
  if (brackets == 1) {
    // The brackets take one cell on either side of the option, so the caller needs a free column
    // before col.
    platform::Locate(row, col - 1);
    platform::Color(2, 6);
    platform::Print("<" + std::string(w, ' ') + ">");
  }
  for (;;) {
    platform::Locate(row, col);
    platform::Color(0, 7);
    platform::Print(item());
    Key k = console.ReadKey();
    console.Tone(900, 0.5);
    key = k.LastCode();
    // Esc leaves with the option shown, just as Enter does; the caller tells them apart by key.
    if (key == keys::kEnter || key == keys::kEsc || key == keys::kCtrlN || key == keys::kCtrlY ||
        key == keys::kTab || key == keys::kShiftTab)
      break;
    if (!k.IsExtended()) continue;
    if (k.scan == keys::kUp || k.scan == keys::kDown) break;
    if ((k.scan >= keys::F(1) && k.scan <= keys::F(10)) || (k.scan >= keys::CtrlF(1) && k.scan <= keys::CtrlF(10))) {
      key = keys::kExtendedBase + k.scan;
      break;
    }
    if (k.scan == keys::kLeft) {
      chosen = chosen == 1 ? count : chosen - 1;
      flag = 1;
    } else if (k.scan == keys::kRight) {
      chosen = chosen == count ? 1 : chosen + 1;
      flag = 1;
    }
  }
  platform::Color(7, 0);
  if (brackets == 1) {
    // Blanks the option along with its brackets, so this comes before the final print.
    platform::Locate(row, col - 1);
    platform::Print(std::string(w + 2, ' '));
  }
  platform::Locate(row, col);
  platform::Print(item());
  return chosen;
}

// On entry key "F" lets extended keys through even when they are not in allowed; position is then
// 0. On return key holds the text as typed, not upper-cased.
void WaitForKeyIn(std::string_view allowed, int& position, std::string& key) {
  bool functionKeys = text::UCase(key) == "F";
  // Esc is accepted in addition, at the position after the last allowed key: with "YN", y gives 1,
  // n gives 2 and Esc gives 3.
  std::string set = text::UCase(allowed) + "\x1b";
  auto& console = platform::CurrentConsole();
  for (;;) {
    Key k = console.ReadKey();
    std::string t = k.Text();
    position = static_cast<int>(text::InStr(set, text::UCase(t)));
    if (position == 0 && !(k.IsExtended() && functionKeys)) continue;
    key = t;
    return;
  }
}

}  // namespace payroll::lib
