// Screen widgets: clearing and scrolling rectangles, saving part of a row,
// flashed messages, the two-tone pause, single-line boxes, the bottom-row
// save question, the option spinner and the wait for one of a set of keys.
//
// Rows 1-25 and columns 1-80. They write through the ordinary screen output
// (cursor and colour) and leave the colour at 7 on 0. Every transient
// message saves the cells it covers and writes them back. Texts are
// TIS-620 bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.hpp"

namespace payroll::lib {

// Cells saved from the screen (with their line-drawing marks).
using SavedCells = std::vector<platform::Cell>;

// Blanks the rectangle (inclusive) in attribute 07h.
void ClearWindow(int top, int left, int bottom, int right);
// BIOS scroll: function 06nnh scrolls up, 07nnh down, by nn lines (0
// blanks the rectangle); the new lines are blank in attribute 07h.
void BiosScroll(int function, int top, int left, int bottom, int right);

// 200 Hz for 2 ticks, a wait of half-seconds / 2 seconds, 300 Hz for 2
// ticks.
void BeepPause(float halfSeconds);

// Places the cursor at (row, col). Mode 1 writes the saved cells back from
// col on (n + 1 of them at most); any other mode saves the n + 1 cells from
// col into buffer.
void SaveRestoreScreenRow(int row, int col, int n, int mode, SavedCells& buffer);

// Shows " " + text + " " at (row, col) in 0 on 7 for the two-tone pause of
// half a second, then puts the cells back.
void FlashMessage(int row, int col, std::string_view text);

// A transient message on a row of its own (the key hints' rows 24 and 25):
// while the object lives the whole row is blank in 7 on 0, so that nothing
// of what stood there runs on after the message; then the row and the
// cursor come back as they were.
class ClearedRow {
 public:
  explicit ClearedRow(int row);
  ~ClearedRow();
  ClearedRow(const ClearedRow&) = delete;
  ClearedRow& operator=(const ClearedRow&) = delete;

 private:
  int row_, cursorRow_, cursorCol_;
  SavedCells saved_;
};

// A message centred on row 25 in 15 on 4 with a beep, kept until a key is
// pressed; the row comes back after it.
void KeyNotice(std::string_view text);

// Shows text at (row, col) in fg on bg on a cleared row for the two-tone
// pause of half-seconds / 2 seconds, then puts the row back.
void FlashOnClearedRow(int row, int col, std::string_view text, int fg, int bg, float halfSeconds = 1);

// Beeps and flashes the request to key item again (mode 2: item + " ERROR ")
// at (row, col), or at column 1 when it would not fit; mode becomes 99.
void ShowKeyAgainMessage(std::string_view item, int row, int col, float& mode);

// A single-line box; x first: left, top, right, bottom. In 0 on 7 when
// reverse is 1, else in the current colour. divider > 0 draws a line across
// at row top + divider; widths (up to 10, ended by a 0) place column
// dividers, each width + 1 columns after the one before.
void DrawBox(int left, int top, int right, int bottom, int reverse = 0, int divider = 0,
             std::span<const int> widths = {});

// Row 25: save, do not save, go on editing. Returns 1, 2 or 3 (Esc: 3).
int AskSaveChoice();

// The option spinner at (row, col): Left and Right step through items[0..
// count-1] (item 1 is items[0]); current is 1-based, 0 meaning 1. key
// receives the ending key: Enter 13, Esc 27, Ctrl-N 14, Ctrl-Y 25, Tab 9,
// Shift-Tab 15, Up 72, Down 80, or 300 + scan for F1-F10 and Ctrl-F1-F10.
// flag: on entry 1 draws brackets around the item; on return 1 when the
// choice was moved. Returns the chosen item's number.
int ChooseOption(const std::vector<std::string>& items, int count, int current, int row, int col, int& key,
                 int& flag);

// Waits for a key in allowed (compared in ASCII upper case) or Esc.
// position: its place in allowed, Esc giving allowed's length + 1. When key
// is "F" or "f" on entry, an extended key not in the set is returned too,
// with position 0. key receives the key's text (NUL + scan for an extended
// key).
void WaitForKeyIn(std::string_view allowed, int& position, std::string& key);

}  // namespace payroll::lib
