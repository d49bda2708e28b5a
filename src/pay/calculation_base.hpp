// Calculation bases: the total of the wage, the overtime amounts and the
// pay items that the set-up marks for a base in "P!Calu.DAT".
//
//   kind 1       the overtime base (record 1): the monthly salary (the old
//                one for the old part) and the regular items at their
//                monthly amounts, overtime and irregular items at 0; a
//                daily employee's items count per day
//   kind 2, 3    social security, provident fund (records 2, 3)
//   kind 4d      the taxable incomes of the annual projection (record 4,
//                the components marked with the digit d)
// Any other kind reads the record of its own number. A component is
// included when its mark is the digit "2" (for kind 4d: the digit d).
#pragma once

#include <string>

#include "pay/calc_record_set.hpp"

namespace payroll::pay {

// The formula of a base for the explanation page: the names of its parts
// and their amounts, each joined by "+" and "-".
struct BaseTexts {
  std::string names;
  std::string amounts;
};

// part: kCurrentPart or kOldPart (kind 1 only). texts may be nullptr.
double BuildCalculationBase(const CalcRecordSet& set, int kind, int part, BaseTexts* texts = nullptr);

}  // namespace payroll::pay
