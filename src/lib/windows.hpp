// The text-window layer: direct cell writes, a stack of saved screen
// rectangles for pop-up windows closed in reverse order, frames from a table
// of frame styles, and framed, titled windows with a check of their
// coordinates.
//
// Rows 0-24 and columns 0-79 throughout, except OpenWindow (rows 1-25,
// columns 1-80) and the cursor that CloseWindow hands back (1-based).
// Texts are TIS-620 bytes; a zero byte ends a text early.
//
// The save stack keeps the accounting of a fixed save area: a saved
// rectangle counts 2 bytes per cell + 12, and OpenWindow refuses a window
// that would take the area (5000 bytes in mode 1, 10000 in mode 0) past
// its end. The cells themselves are kept in storage that cannot overrun.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace payroll::lib {

// Mode 1 (every program): the save stack in the layer's own 5000-byte
// area; mode 0: 10000 bytes past the first screen page. Both empty the
// stack; any other mode only stores the mode. The screen is not touched.
// Also installs the "key again" message as the reporter of bad entries.
void InitWindowSystem(int mode);

void PutTextAt(int row, int col, int attr, std::string_view text);
void PutCharAt(int row, int col, int attr, char ch);
// Attributes of columns first..last of the row; nothing when last < first.
void SetRowAttr(int row, int first, int last, int attr);
// Blanks the rectangle (inclusive) in attribute 07h.
void BiosClearRect(int top, int left, int bottom, int right);
void GetCursorPos(int& row, int& col);

// Saves the rectangle and the cursor on the stack; the rectangle is the
// screen's newest window area until it is popped.
void PushScreenRect(int top, int left, int bottom, int right);
// Writes the cells of the newest saved rectangle back into the rectangle
// and takes it off the stack.
void PopScreenRect(int top, int left, int bottom, int right);
// Closes the newest window: its cells come back, and row/col receive the
// cursor saved with it + 1. On an empty stack nothing happens and row/col
// stay as they were.
void CloseWindow(int& row, int& col);
void CloseWindow();

void DrawFrame(int top, int left, int bottom, int right, int style, int attr);
void SetFrameStyle(int style);
void SetFrameAttr(int attr);
// The title centred between the columns in attribute 70h.
void PutTitleCentered(int row, int left, int right, std::string_view title);

// Checks the rectangle (1-based); when it passes, saves it, draws the
// frame in the current style and attribute, blanks the inside and writes
// the title. A rectangle that fails is reported on the screen (messages at
// column 58 from row 4 in a frame) and nothing is saved; the result says
// whether the window opened, so that a caller does not close the window
// beneath after a refused open.
bool OpenWindow(int y1, int x1, int y2, int x2, std::string_view title);

// The layer's state, for checks.
int SaveAreaUsed();       // bytes of the save area in use
int SaveAreaSize();       // 5000, or 10000 in mode 0
int SavedWindowCount();

}  // namespace payroll::lib
