// Money rounding to text: the one routine through which screens, printouts
// and files round an amount and write it right-aligned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace payroll::lib {

// Rounds amount in place and returns it as right-aligned text.
//   mode: "A" the decimal digits alone; "B" (B2) the amount to the decimals;
//         "C1"/"C2"/"C3" the amount moved down/up/to the nearest of the
//         allowed fractions. Upper-cased in place.
//   code: width x 10 + decimals; 0 or below becomes 102 (written back).
//   fractions: the allowed fractions, each after "/" with as many digits as
//         the decimals, ascending: "/.00/.25/.50/.75". Read by C modes only.
// The decisions are taken in exact decimal: the amount is first moved to the
// nearest multiple of 0.0001 and never handled as a binary fraction again.
std::string RoundAmount(double& amount, std::string& mode, std::int16_t& code, std::string_view fractions);

// The amount as RoundAmount leaves it, by the same decisions, for a caller
// that has no use for the text.
double RoundedAmount(double amount, std::string_view mode, std::int16_t code, std::string_view fractions);

}  // namespace payroll::lib
