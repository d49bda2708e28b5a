// The two file-error handlers on the bottom row.
//
// Every prompt names the error in the user's language (the frame state's
// LanguageFlag: 0 Thai, else English) and shows both
// choices (R where retrying makes sense, and Esc) on row 25, cleared for it.
//
// IndexFileErrorHandler is the library's own: the index routines and the
// browse list make it active while they work (IndexHandlerScope). A refused
// lock is retried by itself five times, each after a please-wait flash,
// then the user is offered R (retry) or Esc (give up: retry count 99, the
// step is skipped). Any other error offers R or Esc, which ends the program
// at once, without a hand-over.
//
// ModuleErrorHandler is the one EMPMAST, BANKDISK and TAXFORMS install at
// start-up for all their other errors. A refused lock is retried by itself
// four times, then R or Esc; Esc skips the operation (LockRetryCount 99).
// Any other error offers R where retrying makes sense, and Esc resumes at
// the program's exit steps.
//
// ReportingErrorHandler serves the two calculation programs, which have no
// handler of their own: the error is named on row 25, a key is awaited and
// the program takes its exit path, so the clerk stays inside the suite.
#pragma once

#include <cstdint>
#include <string>

#include "platform/errors.hpp"

namespace payroll::lib {

class IndexFileErrorHandler : public platform::ErrorHandler {
 public:
  platform::ErrorAction OnError(const platform::PlatformError& e) override;
};

// The program-wide count of file-in-use errors: raised by the module
// handler for each, 0 when it prompts, 99 when the user gave up. Callers
// test it for 99 right after a locked operation.
std::int16_t& LockRetryCount();

// The message the module handler shows for an error number, and whether
// "R" is offered: the handler's text for the number, followed by the
// error's name where the text does not give it in that language.
std::string ModuleErrorMessage(int number, bool english, bool& retryable);

// The number of the last error that the user gave up at a prompt of a
// handler (0: none), so that a program that takes
// its exit path after a skipped step can say why.
int GivenUpError();

class ModuleErrorHandler : public platform::ErrorHandler {
 public:
  platform::ErrorAction OnError(const platform::PlatformError& e) override;
};

class ReportingErrorHandler : public platform::ErrorHandler {
 public:
  platform::ErrorAction OnError(const platform::PlatformError& e) override;
};

// Installs the library's handler and the screen notices for the index
// routines (idempotent); every program does it at start-up.
void InstallIndexFileErrorHandler();

}  // namespace payroll::lib
