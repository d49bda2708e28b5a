#include "taxforms/tax_run.hpp"

#include "lib/widgets.hpp"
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

bool TakenByDates(const records::PersonRecord& person, std::string_view workDate, bool everyone) {
  if (everyone) return true;
  std::int16_t status = 0;
  const std::string said =
      records::EmploymentDatesText(person, workDate, status, records::EmploymentCheckOptions::TaxForms());
  return said.empty() || status == 1;
}

bool TaxNumberInPart(std::string_view taxNumber, bool printRun) {
  if (taxNumber.find(' ') == std::string_view::npos) return false;
  const double value = text::Val(taxNumber);
  return printRun ? value > 0 : value != 0;
}

bool NamesNoEmployee(std::int32_t personNumber) {
  return personNumber < 1 || personNumber > CurrentFiles().RecordCount(kPersonFile);
}

void ShowEmployeeAtWork(const records::PersonRecord& person, int languageFlag) {
  lib::ClearWindow(22, 6, 22, 75);
  platform::Locate(22, 6);
  platform::Print(languageFlag == 1 ? "Print  : " + person.EmployeeCode.str() + " " + person.EnglishName.str()
                                    : "พิมพ์  : "_tis.str() + person.EmployeeCode.str() + " " + person.ThaiName.str());
}

Outcome ReadPeriodTaxTable(pay::TaxTable& table) {
  return pay::ReadTaxTable(lib::CurrentFrame().PeriodFolder, kTaxFile, table);
}

}  // namespace payroll::taxforms
