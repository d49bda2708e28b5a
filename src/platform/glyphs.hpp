// What each cell of the screen looks like on a Unicode terminal.
//
//   80h-9Fh                box and shade characters: frame styles 4 and 5
//                          and the progress mark 86h of the Thai display
//                          code page
//   other line-drawing     the code page 437 character of the byte
//   cells
//   00h-1Fh, 7Fh           the code page 437 pictures (00h a blank)
//   20h-7Eh                ASCII
//   A0h                    a blank
//   A1h-DAh, DFh-FBh       Thai (TIS-620)
//   DBh-DEh, FCh-FFh       the code page 437 blocks and signs
//
// Thai marks (TIS-620 D1h, D4h-DAh, E7h-EEh) take a cell each in the
// screen. Separate, each mark is drawn on a blank of its own. Joined, a mark
// is drawn on the letter before it when that letter has the mark's colour
// and window (else on a blank of its own), and the columns the marks leave
// are made up as blanks at the latest before the next cell that must stand
// at its own column: a line-drawing cell, a cell of another colour or of
// another window, the first cell after a run of two or more blanks, or the
// end of the row. So frames, boxes, fields and pop-ups keep the 80-column
// grid, and the words of a Thai text keep their single blanks. A cell of
// another colour right after a letter (the picked-out R of "[R]etry") must
// not split its word: the columns are then made up after the first blank
// behind the last Thai word before it, where there is one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.hpp"

namespace payroll::platform {

enum class MarkStyle { Joined, Separate };

// The character shown for a cell on its own (a Thai mark gives the mark).
char32_t GlyphOf(Cell c);
// True for a text cell holding a Thai mark.
bool IsMarkCell(Cell c);

// One terminal column: a base character and the marks drawn on it.
struct Glyph {
  std::u32string chars;
  std::uint8_t attr = 0x07;
  bool operator==(const Glyph&) const = default;
};

struct RenderedRow {
  std::vector<Glyph> glyphs;              // exactly 80
  std::array<int, kScreenCols> columnOf;  // terminal column of each cell
};

RenderedRow RenderRow(const Screen& screen, int row, MarkStyle style);
// The row's characters in UTF-8.
std::string RowUtf8(const RenderedRow& row);
// The cells from (row, col) on, count of them, in UTF-8, each as GlyphOf
// shows it (marks without a blank of their own); for checks in tests.
std::string CellsText(const Screen& screen, int row, int col, int count);

}  // namespace payroll::platform
