// The printer "LPT1:", the one printer of the suite.
//
// A printout is a job: its bytes are collected while the program prints and
// delivered when the job ends, so that a printout never comes out half:
//   - appended to the file the `printer` setting names (a DOS-style name
//     from the program folder, "LPT1.PRN" by default), or
//   - with `printer_command` set, written to that command's standard input;
//     the command is split on blanks into its arguments and started without
//     a shell, in the program folder, with its output sent to /dev/null.
// Bytes pass unchanged (control codes, TIS-620); PrintLine ends a line with
// CR LF, and a line that reaches the printer's width of 233 bytes is broken
// with CR LF before its 234th byte, as the width of LPT1: always was.
//
// Delivery failures are errors through the active handler (errors.hpp):
//   25 the file or the command cannot be opened or started,
//   27 the command ended with status 27 (out of paper),
//   57 a write failed, or the command ended with another non-zero status.
// Retry delivers the whole job again (a failed append is taken back first,
// so a retried job is never printed in part twice); Skip gives the job up
// and End returns Outcome::Skipped, and the caller says "not printed".
#pragma once

#include <string>
#include <string_view>

#include "platform/errors.hpp"

namespace payroll::platform {

inline constexpr int kPrinterLineWidth = 233;

class PrintJob {
 public:
  // Bytes as they are, breaking at the printer's width.
  void Print(std::string_view bytes);
  // Bytes and the line end CR LF.
  void PrintLine(std::string_view bytes = {});
  // What the job holds so far.
  const std::string& Bytes() const { return bytes_; }
  // Delivers the job through the active handler; the job is empty after a
  // delivery. An empty job delivers nothing and is Done.
  Outcome End();

 private:
  std::string bytes_;
  int column_ = 0;
};

// One delivery of the bytes, without the handler: 0 or the error number.
int TryDeliverToPrinter(std::string_view bytes);

// The name the handler shows for the printer: the command or the file.
std::string PrinterName();

// What a caller says when a printout was given up: "ไม่ได้พิมพ์", or
// "NOT PRINTED" for the language flag 1 (TIS-620).
std::string NotPrintedText(int languageFlag);

}  // namespace payroll::platform
