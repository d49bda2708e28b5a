// What the tax media export and the PND 91 printouts share as they walk
// the selection list: their file numbers (from the file base 11, which the
// batch recalculation works above, from 61), the list locked whole for the
// walk, who the runs take, the recalculation of one employee and the
// records read after it, and the line of the employee at work.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "lib/frame_state.hpp"
#include "pay/annual_tax.hpp"
#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "records/codec.hpp"
#include "records/bank_run_records.hpp"
#include "records/person_record.hpp"
#include "taxforms/tax_lines.hpp"
#include "taxforms/tax_screens.hpp"

namespace payroll::taxforms {

inline constexpr int kPersonFile = 11;  // "J!Person.DAT", handed to the recalculation
inline constexpr int kListFile = 12;    // "P!InxSQL.INX"
inline constexpr int kPerPayFile = 13;  // "P!PerPay.DAT"
inline constexpr int kOutputFile = 14;  // the tax file on the drive
inline constexpr int kTaxFile = 15;     // "P!Tax.DAT" of the period
inline constexpr int kRollFile = 21;    // "P!Roll.DAT"
inline constexpr int kPayFile = 22;     // "P!Pay.DAT"
inline constexpr int kYearFile = 23;    // "P!MperY.DAT"
inline constexpr int kExtraFile = 42;   // "P!Roll2.DAT"

// Opens a file of the master folder on n (what was open there is closed)
// and reads record k into r. Skipped when the opening or the read was
// given up.
template <class R>
[[nodiscard]] platform::Outcome ReadMasterRecord(int n, long k, R& r);
// Reads record k of the file open on n into r.
template <class R>
[[nodiscard]] platform::Outcome ReadRecordOn(int n, long k, R& r);

// The selection list of the master folder on kListFile, locked whole while
// the object lives.
class LockedSelectionList {
 public:
  // Opens it (a missing list is made empty by the opening) and locks it;
  // Locked() is false when the lock was given up.
  LockedSelectionList();
  ~LockedSelectionList();
  LockedSelectionList(const LockedSelectionList&) = delete;
  LockedSelectionList& operator=(const LockedSelectionList&) = delete;
  bool Locked() const { return locked_; }
  long Count() const { return count_; }
  [[nodiscard]] platform::Outcome Read(long i, records::SelectionEntry& entry) const;

 private:
  bool locked_ = false;
  long count_ = 0;
};

// Walks the selection list locked whole, with the progress bar on row 24:
// each entry read is handed to each with its place in the list; one that
// is not read goes to left. False, with the notice shown and nothing
// walked, when the list was given up.
bool WalkSelectionList(bool printRun, LeftOutList& left,
                       const std::function<void(long position, const records::SelectionEntry& entry)>& each);

// Whether the employee's dates let the run take them: working on the
// working date, or left within the pay month; everyone when the run takes
// every listed employee (the PND 1K file).
bool TakenByDates(const records::PersonRecord& person, std::string_view workDate, bool everyone);

// A tax number entered in part: a blank somewhere in it, and a numeric
// value (blanks ignored) other than 0 for the export, above 0 for the
// printouts. An all-blank number is no number in part.
bool TaxNumberInPart(std::string_view taxNumber, bool printRun);

// The record number of a selection entry that names no employee: below 1
// or past the last record of "J!Person.DAT" (open on kPersonFile).
bool NamesNoEmployee(std::int32_t personNumber);

// What became of an employee's recalculation.
enum class Recalculation {
  Stored,    // computed (or cleared) and stored: the records are read again
  LeftOut,   // a lock or a write was given up, or the period refuses it
  NotFound,  // no employee at that record number
};
// Recomputes and stores the employee's period pay (the person file open on
// kPersonFile), then reads the employee's records again on the run's own
// files: the payroll, period and payroll-extra records, and the personal
// record when withPersonal. A read given up leaves the employee out.
Recalculation RecalculateAndRead(std::int32_t personNumber, EmployeeTaxRecords& r, bool withPersonal);

// One entry of the list: the employee it names read, the run's choice made
// on the records as they stand (the dates, everyone when the run takes
// every listed employee; a tax number in part, by the printouts' reading
// when printRun), then the recalculation and the records read again. True
// when the employee is in the run; an entry that names nobody and an
// employee given up or in use are added to left.
bool TakeListedEmployee(const records::SelectionEntry& entry, long position, bool everyone, bool printRun,
                        EmployeeTaxRecords& r, LeftOutList& left);

// Row 22: "Print  : " + code + English name, or "พิมพ์  : " + code + Thai
// name.
void ShowEmployeeAtWork(const records::PersonRecord& person, int languageFlag);

// Whether the period refuses every calculation (no calculation mark, item
// counts that do not fit): then its message is shown on row 25 until a key
// is pressed, and the run touches nobody.
bool PeriodRefusesTheRun();

// The tax table of the period, read once for a run.
[[nodiscard]] platform::Outcome ReadPeriodTaxTable(pay::TaxTable& table);

template <class R>
platform::Outcome ReadRecordOn(int n, long k, R& r) {
  std::string bytes;
  if (!platform::Ok(platform::CurrentFiles().Get(n, k, bytes))) return platform::Outcome::Skipped;
  r = records::Decode<R>(bytes);
  return platform::Outcome::Done;
}

template <class R>
platform::Outcome ReadMasterRecord(int n, long k, R& r) {
  if (!platform::Ok(platform::CurrentFiles().Open(n, lib::CurrentFrame().MasterFolder + R::kFileName,
                                                  platform::FileMode::Random, R::kLength)))
    return platform::Outcome::Skipped;
  return ReadRecordOn(n, k, r);
}


}  // namespace payroll::taxforms
