// The period chooser of EMPMAST: the pay periods of a month as a column of
// two-way choices, with a first choice that sets every period at once.
#pragma once

#include <string>
#include <string_view>

#include "screens/entry_form.hpp"

namespace payroll::empmast {

// flags: one "0"/"1" per period, period 1 first. options: "first/second",
// the texts of "0" and "1" ("N" and "Y" without a "/"). The chooser stands
// at (row, col); period i on row + i. Returns the new flags after the last
// period, the flags as given after Esc.
std::string SelectPeriods(std::string_view flags, std::string_view options, int row, int col);

// The row, nearest to a field's row, at which the chooser of that many
// periods stands whole above row 25.
int SelectPeriodsRow(int fieldRow, int periods);

// The column of the chooser for a flag field of that many periods with its
// value from fieldColumn: right of the field's closing brace where the
// chooser fits on the screen there, else left of its opening brace, so that
// the field's flags stay in view.
int SelectPeriodsColumn(int fieldColumn, int periods, std::string_view options);

// Chooses the periods of flag field i of a form (F5 on it), with the
// chooser beside the field (SelectPeriodsColumn) as near the field's row as
// it fits, and draws the field again.
void SelectFieldPeriods(screens::EntryForm& form, int i, std::string_view options);

}  // namespace payroll::empmast
