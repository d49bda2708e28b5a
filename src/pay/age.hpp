// The span between two dates in years, months and days, and an age in whole
// years, as the social-security rule and the tax rules (the calculation's
// and the tax forms') take them. Dates are "DD-MM-YYYY" texts.
#pragma once

#include <string>
#include <string_view>

namespace payroll::pay {

// "years-months-days" from fromDate to toDate, each a whole number without
// blanks (45 years, 3 months and 12 days: "45-3-12"). The day borrows from
// the month before toDate's month, counted as 31, 30 or 28 days (leap years
// are not considered).
std::string DateDifference(std::string_view fromDate, std::string_view toDate);

// The literal a date field holds when it was never filled in.
inline constexpr std::string_view kUnfilledDate = "DD-MM-YYYY";

// The whole years from date to the reference: today (the platform clock,
// Buddhist era) with mode 1, else refDate. The unfilled date gives 0.
// Otherwise the result is the first two characters of DateDifference read
// as a number: right for spans below 100 years; a blank date gives 25 (its
// span from year 0), a span of 100 years or more reads its first two digits,
// a date after the reference is negative.
int AgeInYears(std::string_view date, std::string_view refDate, int mode);

}  // namespace payroll::pay
