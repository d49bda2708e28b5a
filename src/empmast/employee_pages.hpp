// EMPMAST's employee pages: pick an employee, choose a page on the tab
// spinner, edit it, until the clerk leaves with Esc. The personal, the
// insurance and tax, and the loan pages are tables for the entry-form
// engine (screens/entry_form.hpp).
#pragma once

#include <cstdint>
#include <string>

namespace payroll::empmast {

inline constexpr int kPersonalPage = 1;
inline constexpr int kSalaryPage = 2;
inline constexpr int kInsuranceTaxPage = 3;
inline constexpr int kLoanPage = 4;

// The tab label of a page ("<PERSONAL>" / "ส่วนตัว") and its help topic.
std::string PageTabLabel(int page, int languageFlag);
long PageHelpTopic(int page);

// Menu code 1040000. salaryPasswordState starts as the user number and
// is kept for the whole run (the salary page takes it).
void RunEmployeePageLoop(std::int16_t& salaryPasswordState);

// Edits page 1, 3 or 4 of the employee: "J!Person.DAT" is open on
// personFile; the page works on fileBase (and fileBase + 1, + 2). The
// page's record stays locked while the page is open; a lock or a read given
// up leaves the page unopened, a write given up leaves it unsaved (and
// says so), with the fields kept to be saved again.
void EditEmployeePages(int personFile, std::int32_t personNumber, int fileBase, const std::string& title, int page);

}  // namespace payroll::empmast
