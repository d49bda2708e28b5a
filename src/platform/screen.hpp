// The 80 x 25 text screen, as the programs see video memory.
//
// 2000 cells of (character byte, attribute byte), addressed linearly as
// video memory is: a write past column 80 goes on in the next row, a write
// past the last cell is dropped. The attribute is the PC text attribute
// (bits 0-3 foreground, 4-6 background, 7 blink).
//
// Each cell also carries a line-drawing mark: frames and boxes write the
// code page 437 box bytes B3h-DAh, which are Thai letters in TIS-620, so a
// cell remembers that its byte was drawn as a line and the renderer shows
// the box character. Saved and restored cells keep the mark.
//
// Rows and columns here are 0-based; the 1-based helpers of the programs
// are in console.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace payroll::platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kScreenCells = kScreenRows * kScreenCols;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool line = false;  // drawn as a line-drawing character
  bool operator==(const Cell&) const = default;
};

// The rectangle (inclusive, 0-based) of an open pop-up window.
struct WindowArea {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const WindowArea&) const = default;
};

// The one colour rule of every program: foreground 0-15 (+ 16 blinks),
// background taken modulo 8.
std::uint8_t ColorAttribute(int foreground, int background);

class Screen {
 public:
  Screen() = default;

  // Cell by linear offset (row * 80 + column). Outside the screen a read
  // gives a blank cell in attribute 07h and a write is dropped.
  Cell Get(int offset) const;
  void Set(int offset, Cell c);
  Cell At(int row, int col) const { return Get(row * kScreenCols + col); }
  void Put(int row, int col, Cell c) { Set(row * kScreenCols + col, c); }

  // Writes bytes from (row, col) on, linearly, each with the attribute.
  void Write(int row, int col, std::string_view bytes, std::uint8_t attr, bool line = false);
  // Sets the attribute of one cell; the character stays.
  void SetAttribute(int row, int col, std::uint8_t attr);

  // BIOS video services 06h/07h: scroll the rectangle (inclusive, clipped to
  // the screen) up or down by lines; 0 lines, or as many as its height,
  // blanks it. The new lines are blanks in the fill attribute.
  void ScrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t fill = 0x07);
  void ScrollDown(int lines, int top, int left, int bottom, int right, std::uint8_t fill = 0x07);

  // The cursor of page 0.
  int CursorRow() const { return Clamp(cursor_) / kScreenCols; }
  int CursorCol() const { return Clamp(cursor_) % kScreenCols; }
  void Locate(int row, int col);
  bool CursorVisible() const { return cursorVisible_; }
  void ShowCursor(bool on) { cursorVisible_ = on; }

  // The colour of ordinary output.
  void SetColor(int foreground, int background);
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }
  std::uint8_t Attribute() const { return ColorAttribute(fg_, bg_); }

  // Ordinary output: writes at the cursor in the current colour and moves
  // the cursor on, into the next row after column 80. Never scrolls: what
  // passes the last cell is dropped. Every byte is written as it is.
  void Print(std::string_view bytes, bool line = false);
  // Blanks every cell in the current colour and puts the cursor home.
  void Clear();

  // Pop-up windows, newest last: a cell belongs to the newest open window
  // whose area holds it. WindowOf gives 0 for a cell of no window, else 1 +
  // the window's place in the list.
  void OpenWindowArea(WindowArea area);
  void CloseWindowArea();  // the newest; nothing when none is open
  void CloseAllWindowAreas();
  const std::vector<WindowArea>& WindowAreas() const { return windows_; }
  int WindowOf(int row, int col) const;

  const std::array<Cell, kScreenCells>& Cells() const { return cells_; }
  // Counts every change, so that a renderer can tell whether to redraw.
  std::uint64_t Version() const { return version_; }

 private:
  static int Clamp(int offset) { return offset < kScreenCells ? offset : kScreenCells - 1; }
  void Scroll(int lines, int top, int left, int bottom, int right, std::uint8_t fill, bool up);

  std::array<Cell, kScreenCells> cells_{};
  std::vector<WindowArea> windows_;
  int cursor_ = 0;  // linear offset; kScreenCells once output passed the last cell
  bool cursorVisible_ = true;
  int fg_ = 7;
  int bg_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace payroll::platform
