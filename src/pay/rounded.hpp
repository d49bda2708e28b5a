// Amounts rounded by a rounding method, as the rules store them: the value
// FormatAmount leaves in place of its argument, never its text read back
// (the text's width could cut the amount).
#pragma once

#include <cstdint>

#include "lib/satang.hpp"

namespace payroll::pay {

inline double Rounded(double amount, int method, int code = 102) {
  (void)lib::FormatAmount(amount, static_cast<std::int16_t>(method), static_cast<std::int16_t>(code));
  return amount;
}

// To two decimals (method 1) and to whole baht toward zero (method 4).
inline double TwoDecimals(double amount) { return Rounded(amount, 1); }
inline double WholeBahtDown(double amount) { return Rounded(amount, 4, 72); }

}  // namespace payroll::pay
