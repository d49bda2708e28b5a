// The browse list: every key of an index file in key order, as a scrolling
// list in a framed window, each line showing columns of the record the key
// points to. The user moves a bar, pages, jumps to either end, or searches a
// column for a text; Enter returns the chosen line's key.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace payroll::lib {

// Files, opened by the caller on consecutive numbers:
//   fileNumber      the index (".INX", record length 60 x key length + 250)
//   fileNumber + 1  the display file, whose records hold the columns
//   fileNumber + 2  in mode 1 only: 4-byte record numbers; an index entry's
//                   record number selects one, whose value selects the
//                   display record (in mode 0 the entry selects it directly)
// Columns lie one after the other from the start of the display record,
// each as wide as the absolute value of its width; a negative width takes
// its place in the record but is not shown. Column 1 starts with the key.
//
// The window: top row, left column and line count R as the employee
// pickers give them (rows T to T + R + 4, the frame from column L); it is
// cut at column 80. languageFlag 1 is English. The heading stands after
// "NO.".
//
// Returns the first keyLength characters of the chosen line's first column
// after Enter; "" after Esc, when the display file is in use, or when the
// user gave up at the index lock; keyLength blanks when the index holds no
// key. The index stays locked while the list is shown; the list opens and
// closes no file.
std::string BrowseList(int fileNumber, int topRow, int leftColumn, int lineCount, int languageFlag,
                       std::string_view heading, std::span<const int> widths, int keyLength, int mode);

}  // namespace payroll::lib
