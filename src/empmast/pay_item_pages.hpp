// The pay items of EMPMAST's screens, in two columns: incomes on the left,
// deductions on the right, one row per item, the longer column ending on
// row 23. PickRegularPayItems chooses a pay group's periods of each regular
// item; EditEmployeePayItems edits an employee's standing amount of each
// item of a class. Both run on the entry-form engine; the item names are
// the short names of "P!InOut.DAT".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/pay_item_counts.hpp"
#include "records/pay_records.hpp"

namespace payroll::empmast {

// The bar of a class: "+" for each income from the left, "-" for each
// deduction from the right, zero bytes between, as wide as the class has
// slots. Counts that do not fit the class give no marks.
std::string ItemBar(const records::PayItemCounts& counts, records::ItemClass c);

// A notice beside a field that the items cannot be opened: a beep, the
// text in 8 on 7 at (row, col) until a key is pressed, a beep, the cells
// back as they were.
void ShowItemNotice(int row, int col, std::string_view text);

// The periods of the regular items of a pay group: "P!InOut.DAT" is open
// on itemFile. Each income and deduction item shows its flags of
// paymentsPerMonth periods; F5 chooses them. On "save" every slot is 0 but
// the items' own, which hold their flags; otherwise the periods come back
// as given. The counts must fit the class and not both be 0.
std::array<std::int16_t, 10> PickRegularPayItems(int itemFile, const std::array<std::int16_t, 10>& periods,
                                                 int incomes, int deductions, int paymentsPerMonth);

// The employee's standing amount of every item of a class (slots 10:
// regular, 15: irregular). record is the payroll record the salary page
// holds, which "P!Roll.DAT" on file f keeps locked at personNumber; a save
// puts 0 into every slot of the class and then each item's amount into its
// slot, writes the record and, once written, keeps it in record. A write
// given up says "not saved" and the amounts stay to be saved again.
void EditEmployeePayItems(records::PayrollRecord& record, std::int32_t personNumber, int f, int itemFile,
                          int incomes, int deductions, int slots);

}  // namespace payroll::empmast
