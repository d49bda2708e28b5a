/*
 * Takes two date texts apart by position and subtracts day, month and year with borrowing, as in
 * written subtraction. AgeInYears reads the years off the front of that result.
 */
#include "pay/age.hpp"

#include "lib/dates.hpp"
#include "text/basic.hpp"

namespace payroll::pay {

std::string DateDifference(std::string_view fromDate, std::string_view toDate) {
  auto part = [](std::string_view date, long start, long n) {
    return static_cast<long>(text::Val(text::Mid(date, start, n)));
  };
  const long d1 = part(fromDate, 1, 2), m1 = part(fromDate, 4, 2), y1 = part(fromDate, 7, 4);
  long d2 = part(toDate, 1, 2), m2 = part(toDate, 4, 2), y2 = part(toDate, 7, 4);
  long days = 0, months = 0, years = 0;
  if (d1 <= d2) {
    if (m1 > m2) {
      y2 -= 1;
      m2 += 12;
    }
    days = d2 - d1;
    months = m2 - m1;
    years = y2 - y1;
  } else {
    // From 20-03-2560 to 05-01-2567 the month before is 0, meaning December, so the day becomes 5
    // + 31 - 20 = 16. The borrowed month leaves 1 - 3 + 12 - 1 = 9 months and 6 years: "6-9-16".
    const long p = m2 - 1;
    switch (p) {
      case 0: case 1: case 3: case 5: case 7: case 8: case 10: case 12: d2 += 31; break;
      case 2: d2 += 28; break;
      case 4: case 6: case 9: case 11: d2 += 30; break;
      default: break;
    }
    days = d2 - d1;
    if (m1 < m2) {
      months = (m2 - 1) - m1;
      years = y2 - y1;
    } else {
      months = m2 - m1 + 12 - 1;
      years = y2 - y1 - 1;
    }
  }
  return std::to_string(years) + "-" + std::to_string(months) + "-" + std::to_string(days);
}

int AgeInYears(std::string_view date, std::string_view refDate, int mode) {
  const std::string today = mode == 1 ? lib::TodayBE() : std::string(refDate);
  if (date == kUnfilledDate) return 0;
  return static_cast<int>(text::Val(text::Left(DateDifference(date, today), 2)));
}

}  // namespace payroll::pay
