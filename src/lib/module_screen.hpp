// The programs' own screen and number helpers, one implementation for every
// program: the colour setter, period flags, the free-memory check, the
// please-wait banner, pop-up boxes, the progress bar and the record-by-record
// file copy. The language and display mode come from the frame state
// (lib/frame_state.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/period_flags.hpp"
#include "platform/errors.hpp"

namespace payroll::lib {

// Sets the colour, keeping text readable: equal colours (modulo 8) move the
// foreground on by one; display mode 0 turns the dark pairs into 0 on 7;
// display mode 2 is always 7 on 0.
void SetScreenColor(int foreground, int background);
// The text at (row, col) in that colour (through SetScreenColor); the
// colour is 7 on 0 afterwards.
void PrintInColor(int row, int col, int foreground, int background, std::string_view text);

// The free string space minus the need; when the space is not above the
// need, shows "No Memory" at row 4, column 5, beeps four times and waits for
// a key. The string space here is the fixed 64 KB a program of the system
// always had.
long CheckFreeMemory(long need);

// The full-screen "please wait" banner of a program's way out. Its two
// pictures come from the "banner" setting.
void ShowPleaseWaitBanner();
// The two 18-line pictures (TIS-620) the banner shows.
std::array<std::array<std::string, 18>, 2> BannerPictures();

// mode "I": open a pop-up window over the area (double frame in attribute
// EFh; "I" + anything but "B": an invisible frame); "IB": blank the area and
// box it, saving nothing; "B"-ended other modes: blank only; any other
// mode: close the pop-up opened last. A refused open is remembered, so that
// its close does not close the window beneath.
void SaveRestoreScreenBox(int top, int left, int bottom, int right, std::string_view mode);

struct ProgressMarks {
  char done;
  char rest;
};
inline constexpr ProgressMarks kStepProgressMarks{'>', '='};        // CALCSTEP
inline constexpr ProgressMarks kMediaProgressMarks{'=', '\x86'};    // BANKDISK, TAXFORMS

// A bar of 20, 30 or 40 columns centred on the row, current of total done;
// at current = total the bar is blanked. Nothing for a total of 0 or less.
void DrawProgressBar(long current, long total, int row, ProgressMarks marks);

struct CopyOptions {
  bool lockSource = true;          // lock the source around each record (BANKDISK)
  bool reportEmptySource = false;  // flash a message for a source without records (TAXFORMS)
  long leaveOutLast = 0;           // bytes at the end of the source that are not copied
};

// Copies the source to the destination record by record (length L) on file
// numbers n and n + 1, with the progress bar on row 24; a trailing part of
// a record is copied as it is. The destination is deleted first and the
// copy written as an OutputFile, so that it is whole under its name or not
// there, even for a program killed midway. Skipped when an operation was
// given up: there is no destination, and the caller must say so. A
// destination that is the source itself (a drive mapped to the source's
// folder) is Skipped before anything is touched.
platform::Outcome CopyFileByRecords(std::string_view source, std::string_view destination, int n, int recordLength,
                                    CopyOptions options = {});

}  // namespace payroll::lib
