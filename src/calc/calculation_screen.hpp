// The calculation screen of CALCSTEP: one employee's period pay computed
// item by item in the calculation order, the fourteen amounts shown in a
// two-column panel, the net pay with the rounding remainder moved into the
// tax, and the field loop over the thirteen amounts (F5 explains an amount,
// F10 prints its explanation, F1 help; in adjust mode a typed amount is
// stored and the items after it that depend on it are computed again).
#pragma once

#include <cstdint>

#include "pay/calc_record_set.hpp"
#include "platform/errors.hpp"

namespace payroll::calc {

struct CalculationTerms {
  std::int16_t stepMode = 0;          // 1 adjust, 0 show the steps
  std::int16_t employmentStatus = 0;  // for the withholding tax: 0, or 11 leaving this month and still paid
  std::int32_t menuCode = 0;          // the help topics follow it
  int languageFlag = 0;               // 1 English: the captions stay blank
};

// Runs the screen on a record set that is open, locked and prepared, until
// Esc or leaving the last amount forward. Skipped when a store was given
// up: the screen has said that nothing more was saved.
[[nodiscard]] platform::Outcome RunCalculationScreen(pay::CalcRecordSet& set, const CalculationTerms& terms);

}  // namespace payroll::calc
