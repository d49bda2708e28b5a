// Period flags: a 16-bit mask as a text of "0"/"1" characters, one per pay
// period of the month, period 1 (the least significant bit) first. The pay
// rules read them, so they stand apart from the screen helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace payroll::lib {

// w flags "0"/"1", the least significant bit first ("1010" for 5, width 4).
std::string NumberToFlags(std::int16_t number, int width);
// The inverse of NumberToFlags.
std::int16_t FlagsToNumber(std::string_view flags);

}  // namespace payroll::lib
