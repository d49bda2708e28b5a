// The salary page of an employee (tab "<SALARY>"): the pay group, the
// leaving period, leaving during the year, the bank branch and account,
// and on its last field the salary amounts behind the salary password,
// which lead on to the pay items.
//
// The page, the amounts and the items share one copy of the employee's
// payroll record: "P!Roll.DAT" stays open and locked on file f while the
// page is open, the amounts and the items write through it, and the page's
// own write at its end carries what they wrote. The table editors and the
// amounts work on f + 10 and the numbers after it.
#pragma once

#include <cstdint>
#include <string>

#include "records/pay_records.hpp"

namespace payroll::empmast {

// "J!Person.DAT" is open on personFile. salaryPasswordState: 1 user 1
// (never asked), -1 the password was typed right in this run, anything
// else: asked. A lock or a read given up leaves the page unopened.
void EditSalaryPage(int personFile, std::int32_t personNumber, int f, const std::string& title,
                    std::int16_t& salaryPasswordState);

// The old and current salary and the item bars, opened from the salary
// page with its record: asks the password first unless the state lets the
// user through, and writes the record through f (at personNumber) when an
// amount was changed. Files g and g + 1 hold "P!System.SYS" and
// "P!InOut.DAT" while it is open. User 1 sets the password with F3.
void EditSalaryAmounts(records::PayrollRecord& record, std::int32_t personNumber, int f, int g,
                       std::int16_t& salaryPasswordState);

}  // namespace payroll::empmast
