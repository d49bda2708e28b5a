// The calculation record set: the files and record buffers on which one
// employee's period pay is computed. CALCSTEP and the batch driver each keep
// one; every pay rule works on it.
//
// Open reads, in this order:
//   - the person record (file personFile, "J!Person.DAT", opened by the
//     caller);
//   - record 1 of "P!System.SYS": CurrentPeriod, CalcFlag and the item
//     counts. A CalcFlag that is not set, or counts that do not fit their
//     slots, refuse the opening with a message; nothing else is read and
//     nothing is written;
//   - the work status ("J!Status.inx" / "J!Status.dat"): pay type, days per
//     month, hours per day (defaults "M", 30, 8);
//   - the employee's records of "P!Pay.DAT" (file base) and "P!Roll.DAT"
//     (file base + 1), locked first when the record set locks them; then
//     "P!Roll2.DAT" (+ 31), "P!PerPay.DAT" (+ 3) and the pay group of
//     "P!IdPay.DAT" (+ 2);
//   - the tables "P!InOut.DAT", "P!OT.DAT" and "P!Calu.DAT", once, read
//     only; a missing table reads as no records and is never created.
// A batch that computes one employee after another passes its CalcRun
// (CalcOpen::run): the files then stay open between the employees (the
// locks are taken and released for each employee all the same), and each
// table of the period folder is looked at once per employee and read again
// only when the file changed (platform::FileSnapshots).
// It registers "P!Pay.DAT", "P!Roll.DAT", "P!Roll2.DAT" and "P!IdPay.DAT"
// with their numbers (registry()). A lock or a read given up returns
// Skipped with nothing read and nothing written.
//
// The period record and the payroll record are the two records the rules
// change. They reach the file only through Store(): the period record
// first, then the payroll record, each only when it differs from what the
// file holds. Since the stamp that makes the amounts stand travels in the
// payroll record, a program stopped between the two writes leaves a pair
// whose amounts do not stand, which the next run computes again. A caller
// that changes the amounts of a pair that stands sets the recompute stamp
// before it stores, until the amounts that depend on them are stored as
// well; that store writes the payroll record first, so that a stop at any
// write leaves either the old pair whole or a pair computed again. (A pair
// that stands before and after a store gets one period write.) Reload()
// reads both back from the file.
//
// A rule whose own file step is given up (the adjustment record) marks the
// set given up: Store() then writes nothing and returns Skipped, and the
// caller abandons the employee and says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pay/calc_stamp.hpp"
#include "pay/explanation_page.hpp"
#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "records/employment_checks.hpp"
#include "records/pay_adjustment_record.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_item_counts.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "records/rate_tables.hpp"
#include "records/system_record.hpp"
#include "records/tax_records.hpp"

namespace payroll::pay {

// What the calculation works from besides the records.
struct CalcContext {
  std::string periodFolder;  // "..\Y2547M05\"
  std::string masterFolder = "..\\MASTER\\";
  std::string workDate;         // "DD-MM-YYYY", Buddhist era
  std::string roundingSetting;  // the user context's (overtime rounding)
  int languageFlag = 0;         // 1 English, 0 Thai (messages)
};

// Who holds the lock on an employee record the calculation writes or must
// keep still.
enum class RecordLock {
  None,       // read and written without a lock
  RecordSet,  // the set locks the record after opening its file, before
              // reading it, and unlocks it when it closes
  Caller,     // the caller has the file open on the set's number with the
              // record locked; the set uses that handle and leaves it open
};

struct CalcLocks {
  RecordLock payRecords = RecordLock::RecordSet;  // "P!Pay.DAT" and "P!Roll.DAT"
  RecordLock extraRecord = RecordLock::None;      // "P!Roll2.DAT"

  static CalcLocks CalcStep() { return {RecordLock::RecordSet, RecordLock::None}; }
};

// What a batch keeps from one employee to the next: the files of the
// record sets it opens, the snapshots of the tables and the set's own
// tables decoded from them. The files close when it goes.
struct CalcRun {
  platform::KeptFiles files;
  platform::FileSnapshots tables;
  template <class R>
  struct Decoded {
    unsigned long version = 0;  // of the snapshot decoded; 0 none
    std::vector<R> records;
  };
  Decoded<records::PayItemRecord> payItems;
  Decoded<records::OvertimeRateRecord> overtimeRates;
  Decoded<records::CalcBaseRecord> calcBases;
};

struct CalcOpen {
  int fileBase = 11;
  int personFile = 3;  // "J!Person.DAT", open by the caller with record length 150
  std::int32_t personNumber = 0;
  // The employee's pay group: its record number in "P!IdPay.DAT", or 0 to
  // find it by the payroll record's code (PayGroupPeriodStatus, whose answer
  // payGroupCheck() keeps).
  std::int32_t payGroupRecord = 0;
  records::PayGroupCheckOptions payGroupOptions = records::PayGroupCheckOptions::CalcStep();
  CalcLocks locks;
  // The batch's run, or none (one employee on its own).
  CalcRun* run = nullptr;
  // The person record as the caller has just read it on personFile, with
  // the record locked: it is not read again. None: the set reads it.
  const records::PersonRecord* person = nullptr;
};

enum class OpenStatus { Opened, Refused, Skipped };

struct OpenResult {
  OpenStatus status = OpenStatus::Opened;
  std::string message;  // the refusal (TIS-620)
  bool Opened() const { return status == OpenStatus::Opened; }
};

class CalcRecordSet {
 public:
  // The number of "P!PerPay.DAT", from the file base.
  static constexpr int kPersonalFileOffset = 3;

  explicit CalcRecordSet(CalcContext context);
  ~CalcRecordSet();
  CalcRecordSet(const CalcRecordSet&) = delete;
  CalcRecordSet& operator=(const CalcRecordSet&) = delete;

  OpenResult Open(const CalcOpen& request);
  // Writes the period record, then the payroll record (see above).
  [[nodiscard]] platform::Outcome Store();
  // Reads both records back from the file.
  [[nodiscard]] platform::Outcome Reload();
  // Unlocks what the set locked and closes what it opened.
  void Close();

  // The records of the employee.
  records::PersonRecord person;
  records::PeriodPayRecord period;
  records::PayrollRecord payroll;
  records::PayrollExtraRecord extra;
  records::PersonalPayRecord personal;
  records::PayGroupRecord group;

  const CalcContext& context() const { return context_; }
  std::int32_t personNumber() const { return request_.personNumber; }
  int fileBase() const { return request_.fileBase; }
  const std::string& currentPeriod() const { return currentPeriod_; }
  char calcFlag() const { return calcFlag_; }
  const records::PayItemCounts& counts() const { return counts_; }
  const records::WorkStatusTerms& terms() const { return terms_; }
  const records::PayGroupCheck& payGroupCheck() const { return payGroupCheck_; }
  FileNumberRegistry& registry() { return registry_; }
  // The run's table snapshots, for the rules' reads of tables; none
  // without a run.
  platform::FileSnapshots* tables() const { return request_.run ? &request_.run->tables : nullptr; }

  // Whether the stored amounts stand: the payroll record's stamp, as it now
  // is in the buffer, equals the CalcFlag read at opening.
  bool AmountsStand() const { return pay::AmountsStand(payroll.CalcStamp[0], calcFlag_); }

  // Records of the tables, from 1; a record the table does not hold is
  // blank (blanks and zeros).
  const records::PayItemRecord& PayItem(int record) const;
  const records::OvertimeRateRecord& OvertimeRate(int record) const;
  const records::CalcBaseRecord& CalcBase(int record) const;

  // The period's adjustment record ("P!PayADJ.DAT" of the master folder at
  // the period record's AdjRecordNo): whether there is one (a number above
  // 0; two blank bytes count as none).
  bool HasAdjustment() const { return period.AdjustmentRecordNumber() > 0; }
  // Reads it, on a free file number for this one use; one without the
  // marker (a missing record among them) is initialised and written first.
  [[nodiscard]] platform::Outcome ReadAdjustment(records::PayAdjustmentRecord& adjustment);
  [[nodiscard]] platform::Outcome WriteAdjustment(const records::PayAdjustmentRecord& adjustment);

  // A rule's file step was given up: nothing more is stored.
  void GiveUp() { givenUp_ = true; }
  bool GivenUp() const { return givenUp_; }

 private:
  platform::Outcome OpenFile(int n, const std::string& path, platform::FileMode mode, int recordLength);
  platform::Outcome ReadSystemRecord(std::string& bytes);
  platform::Outcome ReadWorkStatus();
  platform::Outcome OpenPayRecords();
  platform::Outcome ReadOtherRecords();
  platform::Outcome LoadTables();
  void Forget();
  // The stamp of the payroll record as the file holds it.
  char FiledStamp() const;

  CalcContext context_;
  CalcOpen request_;
  bool open_ = false;
  std::string currentPeriod_;
  char calcFlag_ = ' ';
  records::PayItemCounts counts_;
  records::WorkStatusTerms terms_;
  records::PayGroupCheck payGroupCheck_;
  FileNumberRegistry registry_;
  std::vector<records::PayItemRecord> payItems_;
  std::vector<records::OvertimeRateRecord> overtimeRates_;
  std::vector<records::CalcBaseRecord> calcBases_;
  // What the file holds of the two changing records, as last read or written.
  std::string filedPeriod_;
  std::string filedPayroll_;
  bool lockedPay_ = false;
  bool lockedExtra_ = false;
  std::vector<int> opened_;
  bool givenUp_ = false;
};

// The two parts of a period whose salary changed: the current part at
// Salary, the old part at OldSalary (its days, hours and amounts in the
// adjustment record).
inline constexpr int kCurrentPart = 0;
inline constexpr int kOldPart = 1;

// A new adjustment record: the marker, zero in every figure, blanks in the
// reserved texts and "*" at the end.
records::PayAdjustmentRecord InitPayAdjustmentRecord();

// Refusal texts of the opening (TIS-620).
std::string CalcFlagNotSetText(int languageFlag);

}  // namespace payroll::pay
