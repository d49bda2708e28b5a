// Where the entry checks (dates, times) report a bad part of an entry.
//
// The checks sit below the screen widgets, so they do not call the screen
// themselves: they call the reporter installed here. The screen widgets
// install the "key again" message; until then (and in tests that do not
// replace it) the default reporter only sets the status to 99, the status
// that follows a report.
#pragma once

#include <functional>
#include <string_view>

namespace payroll::lib {

// row and col are the 1-based screen position of the entry; part names the
// bad part ("วัน", " MONTH", ...) in TIS-620; status is the caller's status,
// which the reporter sets (99 after a report).
using BadEntryReporter = std::function<void(int row, int col, std::string_view part, float& status)>;

// Installs a reporter and returns the one it replaces. An empty function
// restores the default.
BadEntryReporter SetBadEntryReporter(BadEntryReporter reporter);

// Reports a bad part through the installed reporter.
void ReportBadEntry(int row, int col, std::string_view part, float& status);

}  // namespace payroll::lib
