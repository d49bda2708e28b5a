/*
 * Drives a tax run over the locked selection list and decides who takes part. WalkSelectionList
 * hands each readable entry to a callback; TakeListedEmployee checks the entry, the dates and the
 * tax number, and only then has the pay recalculated and the records reloaded. Entries and
 * employees that fail to be read or recalculated go to the left-out list, while those excluded by
 * the run's own rules are passed over silently. The person file must already be open on
 * kPersonFile.
 */
#include "taxforms/tax_run.hpp"

#include "frame/program_frame.hpp"
#include "lib/module_screen.hpp"
#include "lib/widgets.hpp"
#include "paycalu/employee_pay.hpp"
#include "platform/console.hpp"
#include "records/employment_checks.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::taxforms {

using platform::CurrentFiles;
using platform::Ok;
using platform::Outcome;

LockedSelectionList::LockedSelectionList() {
  auto& files = CurrentFiles();
  const std::string path = lib::CurrentFrame().MasterFolder + records::SelectionEntry::kFileName;
  if (!Ok(files.Open(kListFile, path, platform::FileMode::Random, records::SelectionEntry::kLength))) return;
  if (!Ok(files.Lock(kListFile))) return;
  locked_ = true;
  // Whole records only: the division drops an incomplete record at the end of the file.
  count_ = files.Length(kListFile) / records::SelectionEntry::kLength;
}

LockedSelectionList::~LockedSelectionList() {
  if (locked_) CurrentFiles().Unlock(kListFile);
}

Outcome LockedSelectionList::Read(long i, records::SelectionEntry& entry) const {
  std::string bytes;
  if (!Ok(CurrentFiles().Get(kListFile, i, bytes))) return Outcome::Skipped;
  entry = records::Decode<records::SelectionEntry>(bytes);
  return Outcome::Done;
}

bool WalkSelectionList(bool printRun, LeftOutList& left,
                       const std::function<void(long, const records::SelectionEntry&)>& each) {
  // The lock lasts as long as this object, so it covers the callbacks too and is released on every
  // return.
  const LockedSelectionList list;
  if (!list.Locked()) {
    left.AddText(records::SelectionEntry::kFileName);
    left.Show(printRun, lib::CurrentFrame().LanguageFlag);
    return false;
  }
  const long n = list.Count();
  for (long i = 1; i <= n; ++i) {
    lib::DrawProgressBar(i, n, 24, lib::kMediaProgressMarks);
    records::SelectionEntry entry;
    if (Ok(list.Read(i, entry))) each(i, entry);
    else left.AddEntry(i);
  }
  return true;
}

bool TakenByDates(const records::PersonRecord& person, std::string_view workDate, bool everyone) {
  if (everyone) return true;
  std::int16_t status = 0;
  const std::string said =
      records::EmploymentDatesText(person, workDate, status, records::EmploymentCheckOptions::TaxForms());
  // An employee is taken when the date check has nothing to say, or when it does but sets status
  // to 1.
  return said.empty() || status == 1;
}

bool TaxNumberInPart(std::string_view taxNumber, bool printRun) {
  if (taxNumber.find(' ') == std::string_view::npos) return false;
  const double value = text::Val(taxNumber);
  // "12 4567890" reads as 124567890 and counts as entered in part for both runs; a negative value
  // does so only for the export.
  return printRun ? value > 0 : value != 0;
}

bool NamesNoEmployee(std::int32_t personNumber) {
  return personNumber < 1 || personNumber > CurrentFiles().RecordCount(kPersonFile);
}

bool TakeListedEmployee(const records::SelectionEntry& entry, long position, bool everyone, bool printRun,
                        EmployeeTaxRecords& r, LeftOutList& left) {
  const std::int32_t p = entry.PersonNumber;
  // The range check comes first, so a number outside the file is never used for a read.
  if (NamesNoEmployee(p) || !Ok(ReadRecordOn(kPersonFile, p, r.person))) {
    left.AddEntry(position);
    return false;
  }
  if (!TakenByDates(r.person, lib::CurrentFrame().WorkDate, everyone)) return false;
  // Read ahead of the recalculation, which stores its result: an employee passed over for the tax
  // number keeps the stored pay untouched.
  records::PayrollRecord before;
  if (!Ok(ReadMasterRecord(kRollFile, p, before))) {
    left.AddCode(r.person.EmployeeCode.view());
    return false;
  }
  if (TaxNumberInPart(before.TaxNumber.view(), printRun)) return false;
  // The printouts do not ask for the personal record, so r.personal is not filled in for them.
  switch (RecalculateAndRead(p, r, !printRun)) {
    case Recalculation::Stored:
      return true;
    case Recalculation::NotFound:
      left.AddEntry(position);
      return false;
    case Recalculation::LeftOut:
      break;
  }
  left.AddCode(r.person.EmployeeCode.view());
  return false;
}

void ShowEmployeeAtWork(const records::PersonRecord& person, int languageFlag) {
  lib::ClearWindow(22, 6, 22, 75);
  platform::Locate(22, 6);
  platform::Print(languageFlag == 1 ? "Print  : " + person.EmployeeCode.str() + " " + person.EnglishName.str()
                                    : "พิมพ์  : "_tis.str() + person.EmployeeCode.str() + " " + person.ThaiName.str());
}

bool PeriodRefusesTheRun() {
  const lib::FrameState& fs = lib::CurrentFrame();
  std::string refusal;
  frame::Require(paycalu::PeriodRefusal(fs.PeriodFolder, fs.LanguageFlag, refusal));
  if (refusal.empty()) return false;
  lib::KeyNotice(refusal);
  return true;
}

Outcome ReadPeriodTaxTable(pay::TaxTable& table) {
  return pay::ReadTaxTable(lib::CurrentFrame().PeriodFolder, kTaxFile, table);
}

}  // namespace payroll::taxforms
