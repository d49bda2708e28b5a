// Rounding of computed amounts to satang, overtime rounding by the user's
// setting, and amount texts by a pay group's rounding method. One
// implementation for every program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace payroll::lib {

// Half up to two decimals on the magnitude, deciding on the third decimal
// after adding 0.00000001; the sign is kept.
double RoundToSatang(double amount);

// roundingSetting is the user context's RoundingSetting: "0" rounds to
// satang (RoundToSatang); any other setting, blank included, to whole baht,
// 51 satang and less downward, 52 and more upward.
double RoundByMode(double amount, std::string_view roundingSetting);

// Whether an amount whose number text needs an exponent (a very large or
// very small magnitude) is set to 0 before it is rounded, as the calculation
// programs do.
enum class ExponentAmounts { Keep, SetToZero };

// The amount as text by a pay group's rounding method (1-7; any other value
// rounds to two decimals) through RoundAmount, which rounds the amount in
// place. code is width x 10 + decimals.
std::string FormatAmount(double& amount, std::int16_t method, std::int16_t code,
                         ExponentAmounts exponentAmounts = ExponentAmounts::Keep);
// The amount as FormatAmount (exponent amounts kept) leaves it, without the
// text.
double RoundedByMethod(double amount, std::int16_t method, std::int16_t code);

}  // namespace payroll::lib
