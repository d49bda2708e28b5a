// The PND 91 printouts: the supporting documents (mode 0) and the register
// (mode 1) of the employees of the selection list, each employee's pay
// recomputed and stored first and the year's tax worked out from the
// period record, a former employer's figures (slot 14 of the year record,
// for an employee who started this year) and the further allowances. The
// printout goes to the printer as one job; employees whose records were
// given up or are in use, and entries that name no employee, are named in
// a notice at the end.
#pragma once

#include <string_view>

namespace payroll::taxforms {

inline constexpr int kDocuments = 0;
inline constexpr int kRegister = 1;

void PrintPnd91Forms(int mode);

// Whether a former employer's figures (slot 14 of the year record) count
// for an employee: the year of the start date is not earlier than the
// working date's, the two compared as four-character texts; a start year
// that is not four digits counts as earlier.
bool FormerEmployerSlotCounts(std::string_view startDate, std::string_view workDate);

}  // namespace payroll::taxforms
