/*
 * Gathers the records that one employee's pay calculation works on, holds them decoded for the
 * calculation to change, and files the changed pay records again. Open reads them in a fixed
 * order, and a failure on the way closes and forgets everything. The bytes last read or written
 * are kept beside the decoded period and payroll records, so that Store can tell what changed; a
 * failed write or reload sets a mark that blocks further storing. With a CalcRun the files and
 * tables belong to the run and stay ready for the next employee, otherwise the set closes what it
 * opened.
 */
#include "pay/calc_record_set.hpp"

#include <utility>

#include "lib/index.hpp"
#include "pay/table_files.hpp"
#include "records/marker.hpp"
#include "platform/files.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

using platform::CurrentFiles;
using platform::FileMode;
using platform::Ok;
using platform::Outcome;

// File numbers, as offsets from the file base. "P!System.SYS" and the
// work-status files are read on scratch numbers, so that the opening never
// closes a pay file that the caller holds open on the base.
constexpr int kPayFile = 0;
constexpr int kRollFile = 1;
constexpr int kGroupFile = 2;
constexpr int kPersonalFile = CalcRecordSet::kPersonalFileOffset;
constexpr int kExtraFile = 31;
// Used in turn for the system record, the work-status index (its data file takes the next number,
// 51) and the tables, so one use has to be finished before the next begins. The numbers kept open
// by a run start at 52 for this reason.
constexpr int kScratchFile = 50;
constexpr int kSystemFile = kScratchFile;
// With a run, the files read on scratch numbers stay open on numbers of
// their own.
constexpr int kKeptSystemFile = 52;
constexpr int kKeptStatusFile = 53;  // and 54

// One shared constant per record type, so that a lookup can return a reference even when there is
// no such record.
template <class R>
const R& BlankRecord() {
  static const R blank{};
  return blank;
}

// Record numbers count from 1, as in the files. In a table of 10 records, number 1 is index 0, and
// numbers 0 and 11 give the blank record instead of failing.
template <class R>
const R& RecordOf(const std::vector<R>& table, int record) {
  if (record < 1 || record > static_cast<int>(table.size())) return BlankRecord<R>();
  return table[static_cast<std::size_t>(record - 1)];
}

// Every record of a table of the period folder; with a run, decoded again
// only when its snapshot changed.
template <class R>
Outcome LoadTable(const std::string& folder, int fileNumber, std::vector<R>& table, CalcRun* run,
                  CalcRun::Decoded<R> CalcRun::*decoded) {
  if (!run) return ReadTableFile(folder + R::kFileName, fileNumber, table);
  // The view may point into this string, which therefore has to outlive the decoding below.
  std::string owned;
  std::string_view bytes;
  unsigned long version = 0;
  if (!Ok(ReadTableBytes(folder + R::kFileName, fileNumber, &run->tables, owned, bytes, &version)))
    return Outcome::Skipped;
  // The member pointer picks the run's cache for this type of record. The set takes a copy of the
  // cached records, so a later decoding in the run does not change what this set holds.
  CalcRun::Decoded<R>& kept = run->*decoded;
  if (kept.version != version) kept = {version, TableRecords<R>(bytes, RecordCount::Begun)};
  table = kept.records;
  return Outcome::Done;
}

}  // namespace

// The marker set here is what ReadAdjustment looks for to tell a prepared record from one never
// made.
records::PayAdjustmentRecord InitPayAdjustmentRecord() {
  records::PayAdjustmentRecord a;
  a.RecordMarker = records::kRecordMarker;
  a.Reserved69.b.fill(' ');
  a.Reserved78.b.fill(' ');
  a.RecordStatus = "*";
  return a;
}

std::string CalcFlagNotSetText(int languageFlag) {
  if (languageFlag == 1) return "CALCULATION MARK OF THE PERIOD NOT SET";
  return "ยังไม่ได้กำหนดรหัสการคำนวณของงวด"_tis;
}

CalcRecordSet::CalcRecordSet(CalcContext context) : context_(std::move(context)) {}

// Releases locks and files but stores nothing: changes not passed to Store are lost.
CalcRecordSet::~CalcRecordSet() { Close(); }

// Clears the data of the last employee but not the request, the locks or the list of open files.
// Close needs those, so it has to run before this.
void CalcRecordSet::Forget() {
  person = {};
  period = {};
  payroll = {};
  extra = {};
  personal = {};
  group = {};
  currentPeriod_.clear();
  calcFlag_ = ' ';
  counts_ = {};
  terms_ = {};
  payGroupCheck_ = {};
  registry_ = {};
  payItems_.clear();
  overtimeRates_.clear();
  calcBases_.clear();
  filedPeriod_.clear();
  filedPayroll_.clear();
  givenUp_ = false;
}

// Gives Refused with a message when the period is not set up for calculating, and Skipped without
// one when a file could not be read, opened or locked. In both cases no record, lock or file of
// the attempt is kept by the set.
OpenResult CalcRecordSet::Open(const CalcOpen& request) {
  // Comes before the new request is taken over, because Close finds the files and locks by the old
  // request's numbers.
  Close();
  Forget();
  request_ = request;
  auto& files = CurrentFiles();
  const int b = request.fileBase;
  auto fail = [&](OpenStatus status, std::string message = {}) {
    Close();
    Forget();
    return OpenResult{status, std::move(message)};
  };

  if (request.run) {
    request.run->tables.LookAgain();
    request.run->files.LookAgain();
  }
  std::string bytes;
  // A person handed in saves the read; otherwise the caller's person file has to be open on the
  // number given.
  if (request.person) {
    person = *request.person;
  } else {
    if (!Ok(files.Get(request.personFile, request.personNumber, bytes))) return fail(OpenStatus::Skipped);
    person = records::Decode<records::PersonRecord>(bytes);
  }

  if (!Ok(ReadSystemRecord(bytes))) return fail(OpenStatus::Skipped);
  const auto system = records::Decode<records::SystemRecord>(bytes);
  currentPeriod_ = system.CurrentPeriod.str();
  calcFlag_ = system.CalcFlag[0];
  counts_ = records::ReadPayItemCounts(system);
  // Both refusals come before any pay file is opened or locked, so a period that is not set up
  // holds up nobody else.
  if (!CalcFlagSet(calcFlag_)) return fail(OpenStatus::Refused, CalcFlagNotSetText(context_.languageFlag));
  if (!counts_.Fit()) return fail(OpenStatus::Refused, records::PayItemsNotSetUpText(context_.languageFlag));

  // The order counts: the work status is looked up by the person's code, and the pay group by the
  // code in the payroll record, so those records must be there first. The first failure stops the
  // chain.
  if (!Ok(ReadWorkStatus()) || !Ok(OpenPayRecords()) || !Ok(ReadOtherRecords()) || !Ok(LoadTables()))
    return fail(OpenStatus::Skipped);

  for (auto [name, offset] : {std::pair{"P!Pay.DAT", kPayFile}, std::pair{"P!Roll.DAT", kRollFile},
                              std::pair{"P!Roll2.DAT", kExtraFile}, std::pair{"P!IdPay.DAT", kGroupFile}}) {
    auto number = static_cast<std::int16_t>(b + offset);
    RegisterFileNumber(registry_, name, number);
  }
  // Set last, since Store and Reload do nothing until the opening is complete.
  open_ = true;
  return {};
}

// A file opened through the run is not put on the set's own list, so Close leaves it open for the
// next employee.
Outcome CalcRecordSet::OpenFile(int n, const std::string& path, FileMode mode, int recordLength) {
  if (request_.run) return request_.run->files.Open(n, path, mode, recordLength);
  const Outcome opened = CurrentFiles().Open(n, path, mode, recordLength);
  if (Ok(opened)) opened_.push_back(n);
  return opened;
}

Outcome CalcRecordSet::ReadSystemRecord(std::string& bytes) {
  auto& files = CurrentFiles();
  const std::string path = context_.periodFolder + records::SystemRecord::kFileName;
  constexpr int length = records::SystemRecord::kLength;
  if (request_.run) {
    const int f = request_.fileBase + kKeptSystemFile;
    if (!Ok(request_.run->files.Open(f, path, FileMode::ReadOnly, length))) return Outcome::Skipped;
    return files.Get(f, 1, bytes);
  }
  const int f = request_.fileBase + kSystemFile;
  // Frees the scratch number in case something was left open on it.
  files.Close(f);
  if (!Ok(files.Open(f, path, FileMode::ReadOnly, length))) return Outcome::Skipped;
  const Outcome read = files.Get(f, 1, bytes);
  // Closed before the outcome is looked at, so a failed read does not keep the number busy for the
  // steps that follow.
  files.Close(f);
  return read;
}

// Finds the person's status code in the index, which gives the record number in the data file.
// Missing files, an empty data file or an unknown code are no failure and leave the default terms;
// a file that cannot be opened or read, or a search that gave up, skips the employee.
Outcome CalcRecordSet::ReadWorkStatus() {
  terms_ = {};
  const std::string index = context_.masterFolder + "J!Status.inx";
  const std::string data = context_.masterFolder + records::WorkStatusRecord::kFileName;
  const int indexLength = lib::IndexRecordLength(2);
  constexpr int dataLength = records::WorkStatusRecord::kLength;
  auto& files = CurrentFiles();
  const int b = request_.fileBase + (request_.run ? kKeptStatusFile : kScratchFile);
  // A run that holds both open already needs not look for them.
  const bool held = request_.run && request_.run->files.Holds(b, index, FileMode::Random, indexLength) &&
                    request_.run->files.Holds(b + 1, data, FileMode::Random, dataLength);
  if (!held && (!platform::FileExists(index) || !platform::FileExists(data))) return Outcome::Done;
  // Does nothing with a run, which keeps both files open. Without one it also covers the case
  // where the index opened and the data file did not.
  auto closeBoth = [&] {
    if (request_.run) return;
    files.Close(b);
    files.Close(b + 1);
  };
  auto open = [&](int n, const std::string& path, int length) {
    return request_.run ? request_.run->files.Open(n, path, FileMode::Random, length)
                        : files.Open(n, path, FileMode::Random, length);
  };
  if (!Ok(open(b, index, indexLength)) || !Ok(open(b + 1, data, dataLength))) {
    closeBoth();
    return Outcome::Skipped;
  }
  Outcome outcome = Outcome::Done;
  if (files.Length(b + 1) > 0) {
    std::int32_t record = 0;
    std::int16_t status = 0;
    // Three results matter: gave up is a failure, done means the record number is valid, and any
    // other status leaves the default terms.
    lib::IndexOp(b, lib::kIndexFind, person.WorkStatusCode.view(), record, status);
    if (status == lib::kIndexGaveUp) {
      outcome = Outcome::Skipped;
    } else if (status == lib::kIndexDone) {
      std::string bytes;
      if (Ok(files.Get(b + 1, record, bytes))) {
        const auto found = records::Decode<records::WorkStatusRecord>(bytes);
        terms_ = records::TermsOfWorkStatus(&found);
      } else {
        outcome = Outcome::Skipped;
      }
    }
  }
  closeBoth();
  return outcome;
}

Outcome CalcRecordSet::OpenPayRecords() {
  auto& files = CurrentFiles();
  const int b = request_.fileBase;
  const long n = request_.personNumber;
  // With Caller the two files are already open on the base numbers and are neither opened nor
  // locked here. With RecordSet they are opened and locked, and with any other setting opened
  // without a lock.
  if (request_.locks.payRecords != RecordLock::Caller) {
    struct PayFile {
      int offset;
      const char* name;
      int length;
    };
    const PayFile payFiles[] = {{kPayFile, records::PeriodPayRecord::kFileName, records::PeriodPayRecord::kLength},
                                {kRollFile, records::PayrollRecord::kFileName, records::PayrollRecord::kLength}};
    for (const auto& [offset, name, length] : payFiles)
      if (!Ok(OpenFile(b + offset, context_.masterFolder + name, FileMode::Random, length))) return Outcome::Skipped;
  }
  // Both records are locked or neither: when the second lock fails the first is released at once.
  // The flag is set after both succeed, so Close does not unlock what was not locked. Locking
  // before the read keeps other users from changing the records between this read and the store.
  if (request_.locks.payRecords == RecordLock::RecordSet) {
    if (!Ok(files.Lock(b + kPayFile, n, n))) return Outcome::Skipped;
    if (!Ok(files.Lock(b + kRollFile, n, n))) {
      files.Unlock(b + kPayFile, n, n);
      return Outcome::Skipped;
    }
    lockedPay_ = true;
  }
  if (!Ok(files.Get(b + kPayFile, n, filedPeriod_)) || !Ok(files.Get(b + kRollFile, n, filedPayroll_)))
    return Outcome::Skipped;
  // The raw bytes stay as read even when the payroll record is blanked below, so the blanked
  // record differs from them and the next Store writes it.
  period = records::Decode<records::PeriodPayRecord>(filedPeriod_);
  payroll = records::Decode<records::PayrollRecord>(filedPayroll_);
  // A payroll record never made is worked on as the blank record, so that
  // nothing is ever written from the bytes of a record that did not exist.
  records::BlankIfUninitialised(payroll, records::BlankOptions::Batch(3));
  return Outcome::Done;
}

// The extra and personal files may be missing, and their records are then decoded from empty text.
// A file that is there but cannot be opened or read skips the employee.
Outcome CalcRecordSet::ReadOtherRecords() {
  auto& files = CurrentFiles();
  const int b = request_.fileBase;
  const long n = request_.personNumber;
  std::string bytes;

  // A file the run holds open is there; any other is looked for.
  auto there = [&](int n, const std::string& path, FileMode mode, int length) {
    return (request_.run && request_.run->files.Holds(n, path, mode, length)) || platform::FileExists(path);
  };
  const std::string extraPath = context_.masterFolder + records::PayrollExtraRecord::kFileName;
  constexpr int extraLength = records::PayrollExtraRecord::kLength;
  // When the caller already has the file open, the search, the opening and the lock are passed
  // over and the record is just read.
  bool extraOpen = request_.locks.extraRecord == RecordLock::Caller;
  if (!extraOpen && there(b + kExtraFile, extraPath, FileMode::Random, extraLength)) {
    if (!Ok(OpenFile(b + kExtraFile, extraPath, FileMode::Random, extraLength))) return Outcome::Skipped;
    extraOpen = true;
    if (request_.locks.extraRecord == RecordLock::RecordSet) {
      if (!Ok(files.Lock(b + kExtraFile, n, n))) return Outcome::Skipped;
      // Set once the lock is held; a lock that fails ends the opening, which closes the file
      // again.
      lockedExtra_ = true;
    }
  }
  extra = records::Decode<records::PayrollExtraRecord>("");
  if (extraOpen) {
    if (!Ok(files.Get(b + kExtraFile, n, bytes))) return Outcome::Skipped;
    extra = records::Decode<records::PayrollExtraRecord>(bytes);
  }

  const std::string personalPath = context_.masterFolder + records::PersonalPayRecord::kFileName;
  personal = records::Decode<records::PersonalPayRecord>("");
  constexpr int personalLength = records::PersonalPayRecord::kLength;
  if (there(b + kPersonalFile, personalPath, FileMode::Random, personalLength)) {
    if (!Ok(OpenFile(b + kPersonalFile, personalPath, FileMode::Random, personalLength))) return Outcome::Skipped;
    if (!Ok(files.Get(b + kPersonalFile, n, bytes))) return Outcome::Skipped;
    personal = records::Decode<records::PersonalPayRecord>(bytes);
  }
  records::BlankIfUninitialised(personal);

  const std::string groupPath = context_.periodFolder + records::PayGroupRecord::kFileName;
  // Set beforehand for the case that the group file is missing: the opening still succeeds, and
  // the check tells the caller that there is no pay group.
  payGroupCheck_ = records::PayGroupCheck{records::PayGroupNotFoundText()};
  group = records::Decode<records::PayGroupRecord>("");
  constexpr int groupLength = records::PayGroupRecord::kLength;
  if (!there(b + kGroupFile, groupPath, FileMode::ReadOnly, groupLength)) return Outcome::Done;
  if (!Ok(OpenFile(b + kGroupFile, groupPath, FileMode::ReadOnly, groupLength))) return Outcome::Skipped;
  // A record number from the caller is taken as it is, without the search by code and without the
  // check of the period that the other way makes.
  if (request_.payGroupRecord > 0) {
    if (!Ok(files.Get(b + kGroupFile, request_.payGroupRecord, bytes))) return Outcome::Skipped;
    group = records::Decode<records::PayGroupRecord>(bytes);
    payGroupCheck_ = {};
    return Outcome::Done;
  }
  payGroupCheck_ =
      records::PayGroupPeriodStatus(b + kGroupFile, payroll.PayGroupCode.view(), group, request_.payGroupOptions);
  return payGroupCheck_.outcome;
}

Outcome CalcRecordSet::LoadTables() {
  const int scratch = request_.fileBase + kScratchFile;
  CalcRun* run = request_.run;
  const std::string& folder = context_.periodFolder;
  if (!Ok(LoadTable(folder, scratch, payItems_, run, &CalcRun::payItems))) return Outcome::Skipped;
  if (!Ok(LoadTable(folder, scratch, overtimeRates_, run, &CalcRun::overtimeRates))) return Outcome::Skipped;
  return LoadTable(folder, scratch, calcBases_, run, &CalcRun::calcBases);
}

// Writes a record only when its bytes differ from those on file, so a second call without changes
// writes nothing. A set that is not open, or that has given up, is left alone.
Outcome CalcRecordSet::Store() {
  if (!open_ || givenUp_) return Outcome::Skipped;
  auto& files = CurrentFiles();
  const int b = request_.fileBase;
  const long n = request_.personNumber;
  // Gives false just for a failed write; unchanged bytes count as done. After a write the new
  // bytes become the ones to compare with. The given-up mark after a failure keeps later calls
  // from filing the rest of a half-stored pair.
  auto put = [&](int offset, std::string& bytes, std::string& filed) {
    if (bytes == filed) return true;
    if (!Ok(files.Put(b + offset, n, bytes))) {
      givenUp_ = true;
      return false;
    }
    filed = std::move(bytes);
    return true;
  };
  std::string periodBytes = records::Encode(period);
  std::string payrollBytes = records::Encode(payroll);
  // A store that takes the stand away from a pair that stands: a period
  // record written under the standing payroll record would stand, half
  // stored, were the program stopped before the payroll record follows, so
  // the payroll record with its new stamp goes first.
  if (periodBytes != filedPeriod_ && !AmountsStand() && pay::AmountsStand(FiledStamp(), calcFlag_) &&
      !put(kRollFile, payrollBytes, filedPayroll_))
    return Outcome::Skipped;
  // Ordinarily the period record goes first and the payroll record with its stamp last, so that a
  // stop between the two does not leave a new stamp over old amounts.
  if (!put(kPayFile, periodBytes, filedPeriod_)) return Outcome::Skipped;
  // Encoded again because the early write above may have moved the bytes away. In that case they
  // match what is on file and no second write follows.
  payrollBytes = records::Encode(payroll);
  if (!put(kRollFile, payrollBytes, filedPayroll_)) return Outcome::Skipped;
  return Outcome::Done;
}

// Taken from the bytes on file, as the stamp in the decoded record may already have been changed
// by the calculation.
char CalcRecordSet::FiledStamp() const {
  return records::Decode<records::PayrollRecord>(filedPayroll_).CalcStamp[0];
}

// Throws away changes not yet stored. Both records are read before either is replaced, so a
// failure leaves the old pair in memory, but the set has then given up and can no longer store.
Outcome CalcRecordSet::Reload() {
  if (!open_) return Outcome::Skipped;
  auto& files = CurrentFiles();
  const int b = request_.fileBase;
  const long n = request_.personNumber;
  std::string periodBytes, payrollBytes;
  if (!Ok(files.Get(b + kPayFile, n, periodBytes)) || !Ok(files.Get(b + kRollFile, n, payrollBytes))) {
    givenUp_ = true;
    return Outcome::Skipped;
  }
  period = records::Decode<records::PeriodPayRecord>(periodBytes);
  payroll = records::Decode<records::PayrollRecord>(payrollBytes);
  filedPeriod_ = std::move(periodBytes);
  filedPayroll_ = std::move(payrollBytes);
  return Outcome::Done;
}

// Locks are released by hand before the files are closed, since files of a run or of the caller
// stay open and would keep them. The flags and the list are cleared, so a second call does
// nothing. The decoded records remain until Forget.
void CalcRecordSet::Close() {
  auto& files = CurrentFiles();
  const int b = request_.fileBase;
  const long n = request_.personNumber;
  if (lockedPay_) {
    files.Unlock(b + kPayFile, n, n);
    files.Unlock(b + kRollFile, n, n);
  }
  if (lockedExtra_) files.Unlock(b + kExtraFile, n, n);
  for (int k : opened_) files.Close(k);
  opened_.clear();
  lockedPay_ = lockedExtra_ = false;
  open_ = false;
}

// The reference points into the loaded table, or to the blank record for an unknown number, and
// must not be kept beyond the next Open.
const records::PayItemRecord& CalcRecordSet::PayItem(int record) const { return RecordOf(payItems_, record); }
const records::OvertimeRateRecord& CalcRecordSet::OvertimeRate(int record) const {
  return RecordOf(overtimeRates_, record);
}
const records::CalcBaseRecord& CalcRecordSet::CalcBase(int record) const { return RecordOf(calcBases_, record); }

// An employee without an adjustment number gets a fresh record and Done. A record on file without
// the marker is replaced there by a fresh one at once. On failure the caller also gets a fresh
// record, and the set gives up so that no pay is stored without the real adjustment.
Outcome CalcRecordSet::ReadAdjustment(records::PayAdjustmentRecord& adjustment) {
  adjustment = InitPayAdjustmentRecord();
  const long k = period.AdjustmentRecordNumber();
  if (k <= 0) return Outcome::Done;
  auto& files = CurrentFiles();
  const int f = files.FreeFile();
  const std::string path = context_.masterFolder + records::PayAdjustmentRecord::kFileName;
  std::string bytes;
  // The chain stops at the first failure: no free file number (0), a file that does not open, or a
  // record that cannot be read.
  bool done = f != 0 && Ok(files.Open(f, path, FileMode::Random, records::PayAdjustmentRecord::kLength)) &&
              Ok(files.Get(f, k, bytes));
  if (done) {
    adjustment = records::Decode<records::PayAdjustmentRecord>(bytes);
    if (!records::HasMarker(adjustment)) {
      adjustment = InitPayAdjustmentRecord();
      done = Ok(files.Put(f, k, records::Encode(adjustment)));
    }
  }
  if (f != 0) files.Close(f);
  if (!done) {
    givenUp_ = true;
    adjustment = InitPayAdjustmentRecord();
    return Outcome::Skipped;
  }
  return Outcome::Done;
}

// Without an adjustment number there is no place to write, so this is Skipped, while reading in
// the same case is Done. A failed write also blocks Store, which keeps the pay records from being
// filed without their adjustment.
Outcome CalcRecordSet::WriteAdjustment(const records::PayAdjustmentRecord& adjustment) {
  const long k = period.AdjustmentRecordNumber();
  if (k <= 0 || givenUp_) return Outcome::Skipped;
  auto& files = CurrentFiles();
  const int f = files.FreeFile();
  const std::string path = context_.masterFolder + records::PayAdjustmentRecord::kFileName;
  const bool done = f != 0 && Ok(files.Open(f, path, FileMode::Random, records::PayAdjustmentRecord::kLength)) &&
                    Ok(files.Put(f, k, records::Encode(adjustment)));
  if (f != 0) files.Close(f);
  if (!done) givenUp_ = true;
  return done ? Outcome::Done : Outcome::Skipped;
}

}  // namespace payroll::pay
