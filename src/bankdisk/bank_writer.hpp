// The bank writers: one per transfer format, all driven by the run through
// one interface with an explicit call kind.
//
//   First     the first employee with an amount: the writer makes its work
//             file (held locked by the run until the copy is over), shows
//             its input screen, writes any leading record, then the
//             employee's record;
//   Employee  every further employee: its record;
//   End       after the last employee: the closing records; the answer
//             names the finished work files, in the order they are copied
//             (none: nothing to copy).
//
//   auto writer = bank.writer(setup);                 // from the bank table
//   writer->Call(WriterCall::First, {1, account, amount, &person});
//   writer->Call(WriterCall::Employee, {2, account, amount, &person});
//   WriterAnswer files = writer->Call(WriterCall::End, {2});
//   if (files.empty() && !writer->StopMessage().empty()) show the message;
//   ... copy files ...; writer->Release();
//
// A writer stops on Esc at its screen, on a value that does not fit its
// field (the record builder refuses it), and on a lock or a write of its
// work file that was given up. From then on it writes nothing and answers
// nothing. But for Esc it says why (StopMessage) and removes the work files
// it made: only a file that is whole is ever copied. A work file held by
// another run (another workstation on the same bank) is never touched.
//
// FormatWriter holds the protocol once: a format gives its input screen and
// its records, and overrides the steps it does differently (a file named
// from the screen, a leading record also after Esc, a second file).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bankdisk/writer_screen.hpp"
#include "lib/fixed_record.hpp"
#include "platform/errors.hpp"
#include "records/person_record.hpp"

namespace payroll::bankdisk {

enum class WriterCall { First, Employee, End };

// What one call hands the writer.
struct TransferLine {
  // First and Employee: the employee's sequence number in the file (1 for
  // the first employee, and so on). End: how many employees were handed
  // over (a single employee: 1 in both calls).
  std::int32_t count = 0;
  std::string account;    // the employee's AccountNumber (10 bytes)
  double amount = 0;      // the amount to transfer, in satang
  const records::PersonRecord* person = nullptr;  // the employee (code, names, title)
};

// The end call's answer: the work files written, by name in the master
// folder, in copy order.
using WriterAnswer = std::vector<std::string>;

class BankWriter {
 public:
  virtual ~BankWriter() = default;
  virtual WriterAnswer Call(WriterCall call, const TransferLine& line) = 0;
  // Why the writer stopped (TIS-620, for row 25); empty when it did not
  // stop or stopped on Esc.
  virtual const std::string& StopMessage() const = 0;
  // Closes the work files: the lock taken at the first call ends.
  virtual void Release() = 0;
  // The run ends before its end call: the writer writes nothing more and
  // removes the work files it made.
  virtual void Abandon() = 0;
};

// What the run tells every writer.
struct WriterSetup {
  int fileNumber = 211;  // the work file; + 10 "P!Comp.DAT", further numbers up to + 27
  std::string masterFolder = "..\\MASTER\\";
  int languageFlag = 0;
};

// A work file of the master folder, on one file number (the writer's
// number + numberOffset), locked whole from its making until it is
// released or removed.
class WorkFile {
 public:
  WorkFile(std::string name, int recordLength, int numberOffset = 0)
      : name_(std::move(name)), length_(recordLength), offset_(numberOffset) {}
  ~WorkFile() { Release(); }
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;

  // Opens the file on number n, takes the whole-file lock (held by another
  // run: the file-in-use error through the handler) and empties it.
  // Skipped when the opening or the lock was given up: the file was not
  // touched.
  [[nodiscard]] platform::Outcome Create(const std::string& masterFolder, int n);
  // Record k (from 1); a record beyond the end reads as zero bytes.
  [[nodiscard]] platform::Outcome Put(long k, std::string_view bytes);
  [[nodiscard]] platform::Outcome Get(long k, std::string& bytes);
  long Length() const;
  bool Made() const { return n_ != 0; }
  // Closed and deleted (a half-written file).
  void Remove();
  // Closed: the lock ends.
  void Release();
  const std::string& name() const { return name_; }
  void Rename(std::string name) { name_ = std::move(name); }
  int recordLength() const { return length_; }
  int numberOffset() const { return offset_; }

 private:
  std::string name_;
  int length_;
  int offset_;
  int n_ = 0;
  std::string path_;
};

// Whom a refused value belongs to, for the message.
struct RefusedValue {
  enum class Of { Employee, Total, Count } of = Of::Employee;
  std::string employeeCode;  // Of::Employee
  static RefusedValue Employee(std::string_view code) { return {Of::Employee, std::string(code)}; }
  static RefusedValue Total() { return {Of::Total, {}}; }
  static RefusedValue Count() { return {Of::Count, {}}; }
};

// The messages of a stopped writer (TIS-620).
std::string OverflowMessage(const RefusedValue& whose, const lib::FieldOverflow& overflow, int languageFlag);
std::string WorkFileInUseMessage(std::string_view file, int languageFlag);
std::string WorkFileNotWrittenMessage(std::string_view file, int languageFlag);

class FormatWriter : public BankWriter {
 public:
  WriterAnswer Call(WriterCall call, const TransferLine& line) final;
  const std::string& StopMessage() const final { return stopMessage_; }
  void Release() override;
  void Abandon() override;

 protected:
  FormatWriter(WriterSetup setup, WriterScreen screen);

  // The steps of a format.
  // The first call before its employee: makes the work files (WorkFiles),
  // shows the screen, then Leading. A format whose file is named from its
  // screen shows the screen first.
  virtual void Begin();
  // The leading record(s), also called after Esc (a format that writes
  // none after Esc looks at Escaped()).
  virtual void Leading() {}
  // The employee's record(s).
  virtual void Employee(const TransferLine& line) = 0;
  // The closing records of the end call; the answer names the files.
  virtual void Closing(std::int32_t /*count*/) {}
  virtual WriterAnswer Answer();

  // The files the first call makes (by default all of them, in order).
  std::vector<WorkFile*>& WorkFiles() { return files_; }
  void AddWorkFile(WorkFile& f) { files_.push_back(&f); }
  // Makes a work file; false when the writer stopped.
  bool Make(WorkFile& f);
  // Shows the input screen and keeps its values and key.
  void AskScreen();
  // Writes the record's bytes at record k of f, or stops the writer when a
  // value was refused or the write given up. False when it stopped.
  bool Write(WorkFile& f, long k, const lib::FixedRecord& record, const RefusedValue& whose);
  // The writer's running total of its file: to satang after each addition.
  void AddToTotal(double amount);
  double Total() const { return total_; }

  bool Writing() const { return state_ == State::Writing; }
  bool Escaped() const { return values_.Escaped(); }
  const WriterValues& Values() const { return values_; }
  const WriterSetup& Setup() const { return setup_; }
  // Stops the writer: no more writes, the work files it made removed.
  void Stop(std::string message);

 private:
  enum class State { Waiting, Writing, Stopped, Finished };
  WriterSetup setup_;
  WriterScreen screen_;
  WriterValues values_;
  State state_ = State::Waiting;
  double total_ = 0;
  std::string stopMessage_;
  std::vector<WorkFile*> files_;
};

}  // namespace payroll::bankdisk
