// Employee selection: the code form a pay program opens before it works on
// one employee (typed, or picked from the F3 list), and the look-up of a
// keyed code table of the master folder.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "records/pay_records.hpp"
#include "records/person_record.hpp"

namespace payroll::screens {

inline constexpr std::int16_t kSelectionChosen = 0;
inline constexpr std::int16_t kSelectionEscape = -1;
inline constexpr std::int16_t kSelectionRefused = 1;

// What the form shows of the employee.
enum class SelectionLook {
  // EMPMAST: the name, work status, start date and department; the work
  // status is looked up in "J!Status".
  EmployeePages,
  // CALCPICK: the working date and the time on row 3, the employee by code
  // and name only ("{MR.NAME}" in English).
  Launcher,
};

// The code the form proposes when it opens.
enum class StartScan {
  // The first employee after the given code in code order (each person
  // record locked while it is read); the given code when there is none.
  NextEmployee,
  // The first employee after the given code whose code differs and whom
  // `proposable` accepts, each code shown in the code field as it is read
  // (Esc stops); nine blanks when there is none. Again after each F3 list,
  // whose chosen code stays in the field.
  NextProposable,
  // The given code as it is.
  None,
};

// Decides for the NextProposable scan; reads what it needs itself.
using ProposableEmployee = std::function<bool(std::int32_t personNumber, const records::PersonRecord& person)>;

struct EmployeeSelectionOptions {
  std::string helpFile = "EMPMAST";
  long helpTopic = 1;
  std::string heading;  // row 4; empty: the employee pages' heading
  SelectionLook look = SelectionLook::EmployeePages;
  // The blank personal and payroll records of an employee opened the
  // first time, and the person record's flag (EMPMAST).
  bool makesPayRecords = true;
  StartScan startScan = StartScan::NextEmployee;
  ProposableEmployee proposable;
};

struct EmployeeSelection {
  // In: the code of the employee last worked on (blank: none). Out: the
  // code field; empty when no employee is registered at all.
  std::string code;
  int personFile = 3;  // "J!Person.DAT" stays open on it after a choice
  std::int32_t personNumber = 0;
  // 0 chosen, -1 Esc, any other value refused (no access, unknown work
  // status, the pay records could not be made): the caller asks again.
  std::int16_t status = 0;
  // The chosen employee's records, as read or freshly made.
  records::PersonRecord person;
  records::EmployeePayRecords payRecords;
};

// Proposes the employee after the given code in code order (the first for
// a blank code), lets the clerk type a code or pick one with F3, shows the
// employee, checks the user's access and, the first time an employee is
// opened, makes the blank personal and payroll records; the options give
// CALCPICK's differences. The personnel files are open on 1-5 while it
// runs; file 3 stays open. The box saying that no employee is registered
// comes only for an empty "J!Person.DAT" (EMPMAST: also when no code is
// left to propose).
void SelectEmployee(EmployeeSelection& selection, const EmployeeSelectionOptions& options = {});

// The form as it stands once the employee was chosen: the screen the
// calculation opens over.
void DrawChosenEmployee(const EmployeeSelectionOptions& options, const records::PersonRecord& person);

// The title of a person record's title code (code MOD 10).
std::string PersonTitle(std::uint8_t titleCode, int languageFlag);

inline constexpr std::int16_t kCodeTableEmpty = 9;

// Looks code up in the keyed table tableName of the master folder: the
// index tableName + ".inx" on fileNumber, keyed by the first field, and the
// data tableName + ".dat" on fileNumber + 1, whose records hold the fields
// of the given widths and a one-character flag. Found (status 0): code
// becomes the text of field returnedField (from 1). Status 9: the data file
// is empty; any other: the status of the index search. Both files stay open.
void LookupCodeTable(std::string& code, std::string_view tableName, int fileNumber, int returnedField,
                     std::span<const int> widths, std::int16_t& status);

}  // namespace payroll::screens
