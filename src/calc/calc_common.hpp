// What CALCPICK and CALCSTEP share besides the frame: the session's
// hand-over record, the file-in-use prompt around their locks, and the way
// they say that a step was given up and nothing was written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/file_error_handlers.hpp"
#include "platform/errors.hpp"
#include "records/step_handoff_record.hpp"

namespace payroll::calc {

// Menu codes: amounts may be adjusted, or the steps are only shown.
inline constexpr std::int32_t kAdjustMenuCode = 2020000;
inline constexpr std::int32_t kShowMenuCode = 3020000;
inline constexpr std::int16_t kAdjustMode = 1;
inline constexpr std::int16_t kShowMode = 0;
// CALCSTEP's first file number, as the hand-over always carries it.
inline constexpr std::int16_t kStepFileBase = 11;
// "J!Person.DAT" stays open on this number in both programs.
inline constexpr int kPersonFile = 3;

// Record 1 of the hand-over file at path, opened on file 1 and closed
// again. createWhenMissing makes a missing file (CALCPICK's first start);
// otherwise a missing file reads as nothing (found false). A record the
// file does not hold reads as zero bytes.
struct HandoffRead {
  bool found = false;
  records::StepHandoffRecord record;
};
[[nodiscard]] platform::Outcome ReadStepHandoff(const std::string& path, bool createWhenMissing, HandoffRead& read);
[[nodiscard]] platform::Outcome WriteStepHandoff(const std::string& path, const records::StepHandoffRecord& record);

// A text field read from a file that may hold zero bytes: those count as
// blanks.
std::string BlankForZeroBytes(std::string_view text);

// While it lives, a refused lock gets the file-in-use prompt: retried by
// itself, then R (retry) or Esc (give up: the lock is Skipped); any other
// error goes to the handler that was active before.
class FileInUsePrompt : public platform::ErrorHandler {
 public:
  FileInUsePrompt();
  ~FileInUsePrompt() override;
  FileInUsePrompt(const FileInUsePrompt&) = delete;
  FileInUsePrompt& operator=(const FileInUsePrompt&) = delete;
  platform::ErrorAction OnError(const platform::PlatformError& e) override;

 private:
  platform::ErrorHandler& outer_;
  lib::ModuleErrorHandler inUse_;
  platform::ScopedErrorHandler scope_;
};

// Says on row 25 why a step was not done (a beep, the message for two
// seconds, the row put back).
void TellNotDone(std::string_view message);

// The messages, in the user's language (the frame state's).
std::string EmployeeInUseText();    // the person record is locked elsewhere
std::string PayRecordsInUseText();  // the employee's pay records are locked elsewhere
std::string NotClearedText();       // the clearing of the period was given up
std::string NotHandedOverText();    // the hand-over record could not be written
std::string NoHandoffText();        // no employee was handed over
std::string HandoffMismatchText();  // the hand-over names no employee, or another
std::string HandoffFolderText();    // the hand-over's period folder is no period folder

}  // namespace payroll::calc
