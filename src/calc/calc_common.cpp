/*
 * Reads and writes the one-record hand-over file, puts a file-in-use prompt around locks, and
 * words the messages for a step given up. Both hand-over functions take file number 1 for one
 * open, transfer and close, so no other file can stay open on it across a call. The message
 * functions choose English or Thai from the frame's language flag at each call, and TellNotDone
 * shows the text it is given.
 */
#include "calc/calc_common.hpp"

#include "lib/frame_state.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "text/tis620.hpp"

namespace payroll::calc {

namespace {

constexpr int kHandoffFile = 1;

bool English() { return lib::CurrentFrame().LanguageFlag != 0; }

constexpr auto kEmployeeInUseThai = "ข้อมูลพนักงานถูกใช้อยู่ที่เครื่องอื่น: ไม่ได้ทำรายการ"_tis;
constexpr auto kPayRecordsInUseThai = "ข้อมูลเงินเดือนพนักงานถูกใช้อยู่ที่เครื่องอื่น: ไม่ได้บันทึก"_tis;
constexpr auto kNotClearedThai = "ไม่ได้ล้างยอดเงินงวดนี้"_tis;
constexpr auto kNotHandedOverThai = "เริ่มการคำนวณไม่ได้: ไม่ได้ทำรายการ"_tis;
constexpr auto kNoHandoffThai = "ไม่มีพนักงานที่ส่งมาคำนวณ: ไม่ได้บันทึก"_tis;
constexpr auto kHandoffMismatchThai = "ไม่พบพนักงานที่ส่งมาคำนวณ: ไม่ได้บันทึก"_tis;
constexpr auto kHandoffFolderThai = "งวดที่ส่งมาคำนวณไม่ถูกต้อง: ไม่ได้บันทึก"_tis;

std::string InLanguage(const char* english, std::string_view thai) {
  return English() ? std::string(english) : std::string(thai);
}

}  // namespace

std::string BlankForZeroBytes(std::string_view text) {
  std::string out(text);
  // The length stays the same: "A12" and two zero bytes become "A12" and two blanks, so the result
  // can equal a code padded with blanks.
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}

platform::Outcome ReadStepHandoff(const std::string& path, bool createWhenMissing, HandoffRead& read) {
  read = {};
  // Tested before the open, which would make the missing file. The outcome is Done with found
  // still false, so callers must look at both.
  if (!createWhenMissing && !platform::FileExists(path)) return platform::Outcome::Done;
  auto& files = platform::CurrentFiles();
  files.Close(kHandoffFile);
  if (!platform::Ok(files.Open(kHandoffFile, path, platform::FileMode::Random, records::StepHandoffRecord::kLength)))
    return platform::Outcome::Skipped;
  // The count decides found, because reading a record past the end gives zero bytes that would
  // otherwise pass for a hand-over.
  const bool holdsRecord = files.RecordCount(kHandoffFile) >= 1;
  std::string bytes;
  const platform::Outcome got = files.Get(kHandoffFile, 1, bytes);
  files.Close(kHandoffFile);
  if (!platform::Ok(got)) return got;
  read.found = holdsRecord;
  read.record = records::Decode<records::StepHandoffRecord>(bytes);
  return platform::Outcome::Done;
}

platform::Outcome WriteStepHandoff(const std::string& path, const records::StepHandoffRecord& record) {
  auto& files = platform::CurrentFiles();
  files.Close(kHandoffFile);
  if (!platform::Ok(files.Open(kHandoffFile, path, platform::FileMode::Random, records::StepHandoffRecord::kLength)))
    return platform::Outcome::Skipped;
  // The outcome is held until the file is closed, so a failed write also leaves the number free.
  const platform::Outcome put = files.Put(kHandoffFile, 1, records::Encode(record));
  files.Close(kHandoffFile);
  return put;
}

// outer_ must be taken before scope_ makes this object the active handler, or OnError would pass
// other errors back to itself. Members are initialised in the order the class declares them, so
// that order matters.
FileInUsePrompt::FileInUsePrompt() : outer_(platform::ActiveErrorHandler()), scope_(*this) {
  // The count lives outside this object, so it is cleared at both ends: retries of one lock do not
  // carry over to the next.
  lib::LockRetryCount() = 0;
}

FileInUsePrompt::~FileInUsePrompt() { lib::LockRetryCount() = 0; }

platform::ErrorAction FileInUsePrompt::OnError(const platform::PlatformError& e) {
  if (e.number == platform::err::kFileInUse) return inUse_.OnError(e);
  return outer_.OnError(e);
}

void TellNotDone(std::string_view message) {
  platform::CurrentConsole().Beep();
  lib::FlashOnClearedRow(25, 2, message, 15, 4, 4);
}

std::string EmployeeInUseText() {
  return InLanguage("THE EMPLOYEE IS IN USE AT ANOTHER WORKSTATION: NOTHING DONE", kEmployeeInUseThai);
}
std::string PayRecordsInUseText() {
  return InLanguage("THE EMPLOYEE'S PAY RECORDS ARE IN USE ELSEWHERE: NOTHING WRITTEN", kPayRecordsInUseThai);
}
std::string NotClearedText() { return InLanguage("THE PERIOD'S AMOUNTS WERE NOT CLEARED", kNotClearedThai); }
std::string NotHandedOverText() {
  return InLanguage("THE CALCULATION COULD NOT BE STARTED: NOTHING DONE", kNotHandedOverThai);
}
std::string NoHandoffText() {
  return InLanguage("NO EMPLOYEE WAS HANDED OVER FOR THE CALCULATION: NOTHING WRITTEN", kNoHandoffThai);
}
std::string HandoffMismatchText() {
  return InLanguage("THE EMPLOYEE HANDED OVER IS NOT THERE: NOTHING WRITTEN", kHandoffMismatchThai);
}
std::string HandoffFolderText() {
  return InLanguage("THE PERIOD HANDED OVER IS NOT A PAY PERIOD: NOTHING WRITTEN", kHandoffFolderThai);
}

}  // namespace payroll::calc
