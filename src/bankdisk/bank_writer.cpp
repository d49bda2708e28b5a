/*
 * Runs the life of a bank file from the first employee to the end call. Call moves the writer from
 * Waiting to Writing and then to Finished or Stopped, and the steps of a format run in between.
 * Every record goes through Write, where a refused value or a failed write ends in Stop, which
 * removes the files made so far. WorkFile holds the file number and with it the lock, until
 * Release or Remove.
 */
#include "bankdisk/bank_writer.hpp"

#include <utility>

#include "lib/satang.hpp"
#include "platform/files.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::bankdisk {

namespace {

using platform::CurrentFiles;
using platform::Ok;
using platform::Outcome;

// Any flag but 0 selects English.
std::string Said(int languageFlag, std::string_view english, std::string_view thai) {
  return std::string(languageFlag != 0 ? english : thai);
}

}  // namespace

// ---------------------------------------------------------------------------
// Work files

Outcome WorkFile::Create(const std::string& masterFolder, int n) {
  // A second Create on the same object first gives up the file it holds, so no number stays open
  // unnoticed.
  Release();
  auto& files = CurrentFiles();
  const std::string path = masterFolder + name_;
  if (!Ok(files.Open(n, path, platform::FileMode::Random, length_))) {
    files.Close(n);
    return Outcome::Skipped;
  }
  // The lock first: a run of another workstation that holds the file keeps
  // it as it is.
  if (!Ok(files.Lock(n)) || !Ok(files.Truncate(n, 0))) {
    files.Close(n);
    return Outcome::Skipped;
  }
  // Set only after opening, lock and emptying have all succeeded. Until then the file counts as
  // not made, so Remove cannot delete a file that another run holds.
  n_ = n;
  path_ = path;
  return Outcome::Done;
}

Outcome WorkFile::Put(long k, std::string_view bytes) {
  if (n_ == 0) return Outcome::Skipped;
  return CurrentFiles().Put(n_, k, bytes);
}

Outcome WorkFile::Get(long k, std::string& bytes) {
  if (n_ == 0) return Outcome::Skipped;
  return CurrentFiles().Get(n_, k, bytes);
}

long WorkFile::Length() const { return n_ == 0 ? 0 : CurrentFiles().Length(n_); }

void WorkFile::Remove() {
  if (n_ == 0) return;
  CurrentFiles().Close(n_);
  // path_ still holds the name used at creation, so a Rename since then does not change which file
  // is deleted.
  n_ = 0;
  // Deleting a file that is gone already is no error worth a prompt.
  (void)platform::TryDeleteFile(path_);
}

void WorkFile::Release() {
  if (n_ == 0) return;
  CurrentFiles().Close(n_);
  n_ = 0;
}

// ---------------------------------------------------------------------------
// Messages

std::string OverflowMessage(const RefusedValue& whose, const lib::FieldOverflow& overflow, int languageFlag) {
  // For code "123" and a largest value of "99.99" the English text is "EMPLOYEE 123: TOO LARGE FOR
  // THE FILE, AT MOST 99.99 - NO FILE".
  std::string english, thai;
  switch (whose.of) {
    case RefusedValue::Of::Employee: {
      const std::string code(text::Trim(whose.employeeCode));
      english = "EMPLOYEE " + code;
      thai = "พนักงาน "_tis.str() + code;
      break;
    }
    case RefusedValue::Of::Total:
      english = "THE TOTAL";
      thai = "ยอดรวม"_tis.str();
      break;
    case RefusedValue::Of::Count:
      english = "THE NUMBER OF EMPLOYEES";
      thai = "จำนวนพนักงาน"_tis.str();
      break;
  }
  english += ": TOO LARGE FOR THE FILE, AT MOST " + overflow.largest + " - NO FILE";
  thai += " เกินช่องในแฟ้ม (ไม่เกิน "_tis.str() + overflow.largest + ") ไม่ได้สร้างแฟ้ม"_tis.str();
  return Said(languageFlag, english, thai);
}

std::string WorkFileInUseMessage(std::string_view file, int languageFlag) {
  const std::string name(file);
  return Said(languageFlag, name + " IN USE AT ANOTHER WORKSTATION - NO FILE",
              "แฟ้ม "_tis.str() + name + " มีผู้อื่นใช้อยู่ ไม่ได้สร้างแฟ้ม"_tis.str());
}

std::string WorkFileNotWrittenMessage(std::string_view file, int languageFlag) {
  const std::string name(file);
  return Said(languageFlag, name + " COULD NOT BE WRITTEN - NO FILE",
              "บันทึกแฟ้ม "_tis.str() + name + " ไม่ได้ ไม่ได้สร้างแฟ้ม"_tis.str());
}

// ---------------------------------------------------------------------------
// The protocol

FormatWriter::FormatWriter(WriterSetup setup, WriterScreen screen)
    : setup_(std::move(setup)), screen_(std::move(screen)) {}

WriterAnswer FormatWriter::Call(WriterCall call, const TransferLine& line) {
  switch (call) {
    case WriterCall::First:
      // A repeated First call does nothing, not even for its employee.
      if (state_ != State::Waiting) return {};
      // Must come before Begin: Make and Write refuse to work in any other state.
      state_ = State::Writing;
      total_ = 0;
      Begin();
      // Esc leaves the work file as it stands; nothing more is written.
      if (Writing() && Escaped()) state_ = State::Stopped;
      // The first call carries an employee too, whose record is written here unless Begin or Esc
      // stopped the writer.
      [[fallthrough]];
    case WriterCall::Employee:
      if (Writing()) {
        AddToTotal(line.amount);
        Employee(line);
      }
      return {};
    case WriterCall::End:
      if (!Writing() || line.count <= 0) return {};
      Closing(line.count);
      // Closing may have stopped the writer and removed its files; naming them would send the run
      // to copy files that are gone.
      if (!Writing()) return {};
      state_ = State::Finished;
      return Answer();
  }
  return {};
}

void FormatWriter::Begin() {
  // A file that cannot be made ends the step before the screen is shown, and Make has by then
  // removed the ones made earlier in this loop.
  for (WorkFile* f : files_)
    if (!Make(*f)) return;
  AskScreen();
  Leading();
}

WriterAnswer FormatWriter::Answer() {
  WriterAnswer names;
  // Names are read at the end, so a file renamed after its screen is reported under its final
  // name.
  for (const WorkFile* f : files_) names.push_back(f->name());
  return names;
}

void FormatWriter::Release() {
  for (WorkFile* f : files_) f->Release();
}

void FormatWriter::Abandon() {
  // Stop overwrites the message with its argument; handing the old one back keeps the reason of an
  // earlier stop.
  const std::string kept = stopMessage_;
  Stop(kept);
}

bool FormatWriter::Make(WorkFile& f) {
  if (!Writing()) return false;
  if (Ok(f.Create(setup_.masterFolder, setup_.fileNumber + f.numberOffset()))) return true;
  Stop(WorkFileInUseMessage(f.name(), setup_.languageFlag));
  return false;
}

void FormatWriter::AskScreen() { values_ = RunWriterScreen(screen_, setup_.masterFolder, setup_.fileNumber); }

bool FormatWriter::Write(WorkFile& f, long k, const lib::FixedRecord& record, const RefusedValue& whose) {
  if (!Writing()) return false;
  // Checked before Put, so a record with a refused value never reaches the file.
  if (const auto& over = record.Overflow()) {
    Stop(OverflowMessage(whose, *over, setup_.languageFlag));
    return false;
  }
  if (!Ok(f.Put(k, record.Bytes()))) {
    Stop(WorkFileNotWrittenMessage(f.name(), setup_.languageFlag));
    return false;
  }
  return true;
}

// Rounding after each addition keeps the small errors of double arithmetic from building up over a
// long list of employees.
void FormatWriter::AddToTotal(double amount) { total_ = lib::RoundToSatang(total_ + amount); }

void FormatWriter::Stop(std::string message) {
  state_ = State::Stopped;
  stopMessage_ = std::move(message);
  // Files that were never made, or are already released, are passed over by Remove.
  for (WorkFile* f : files_) f->Remove();
}

}  // namespace payroll::bankdisk
