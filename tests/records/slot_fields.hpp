// The fields of the year and month records as their description lists them:
// start offsets in each record, the width of one value and the item count.
#pragma once

#include <cstddef>

namespace payroll::testing {

struct SlotField {
  const char* name;
  std::size_t year, month, valueWidth, items;
};

inline constexpr SlotField kSlotFields[] = {
    {"WorkDays", 9, 9, 4, 1},
    {"OtHours1", 65, 29, 4, 1},
    {"OtHours15", 121, 49, 4, 1},
    {"OtHours2", 177, 69, 4, 1},
    {"OtHours3", 233, 89, 4, 1},
    {"RegularItemUnits", 289, 109, 8, 10},
    {"IrregularItemUnits", 1409, 509, 8, 15},
    {"WageAmount", 3089, 1109, 8, 1},
    {"OtAmount1", 3201, 1149, 8, 1},
    {"OtAmount15", 3313, 1189, 8, 1},
    {"OtAmount2", 3425, 1229, 8, 1},
    {"OtAmount3", 3537, 1269, 8, 1},
    {"RegularItemAmounts", 3649, 1309, 8, 10},
    {"IrregularItemAmounts", 4769, 1709, 8, 15},
    {"LoanRepayment", 6449, 2309, 8, 1},
    {"FundDeduction", 6561, 2349, 8, 1},
    {"SocSecDeduction", 6673, 2389, 8, 1},
    {"TaxDeduction", 6785, 2429, 8, 1},
    {"FundCompanyShare", 6897, 2469, 8, 1},
    {"SocSecDays", 7009, 2509, 4, 1},
    {"SocSecBase", 7065, 2529, 8, 1},
    {"WageTypeIncome", 7177, 2569, 8, 1},
    {"YearlyTypeIncome", 7289, 2609, 8, 1},
    {"OccasionalIncome", 7401, 2649, 8, 1},
    {"SlotMarks", 7513, 3069, 1, 1},
};

}  // namespace payroll::testing
