/*
 * Keeps one process-wide reporter that setting swaps and reporting calls.
 */
#include "lib/bad_entry_report.hpp"

#include <utility>

namespace payroll::lib {

namespace {
void DefaultReporter(int, int, std::string_view, float& status) { status = 99; }

// Built on first use, so other files' static initialisers can already install a reporter.
BadEntryReporter& Installed() {
  static BadEntryReporter reporter = DefaultReporter;
  return reporter;
}
}  // namespace

BadEntryReporter SetBadEntryReporter(BadEntryReporter reporter) {
  // Keeps the slot callable: invoking an empty std::function would throw std::bad_function_call.
  if (!reporter) reporter = DefaultReporter;
  return std::exchange(Installed(), std::move(reporter));
}

void ReportBadEntry(int row, int col, std::string_view part, float& status) { Installed()(row, col, part, status); }

}  // namespace payroll::lib
