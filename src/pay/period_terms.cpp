/*
 * Reads period masks by turning them into flag texts sized to the group's payments, so a mark
 * beyond the last period is not counted; the salary terms and the kept-units test build on plain
 * arithmetic.
 */
#include "pay/period_terms.hpp"

#include <algorithm>

#include "lib/period_flags.hpp"
#include "text/basic.hpp"

namespace payroll::pay {

std::string PeriodFlags(std::int16_t mask, const records::PayGroupRecord& group) {
  return lib::NumberToFlags(mask, group.PaymentsPerMonth);
}

bool MaskApplies(std::int16_t mask, const records::PayGroupRecord& group) {
  const int index = group.CurrentPeriodIndex;
  // Checked before the index is converted to an unsigned position, where a negative one would
  // become huge.
  if (index < 0 || index >= group.PaymentsPerMonth) return false;
  const std::string flags = PeriodFlags(mask, group);
  return static_cast<std::size_t>(index) < flags.size() && flags[static_cast<std::size_t>(index)] == '1';
}

int PeriodsMarked(std::int16_t mask, const records::PayGroupRecord& group) {
  const std::string flags = PeriodFlags(mask, group);
  return static_cast<int>(std::count(flags.begin(), flags.end(), '1'));
}

int SalaryPeriods(const records::PayGroupRecord& group) {
  // The fallback of 1 keeps the count usable as a divisor.
  const int n = PeriodsMarked(group.SalaryPeriodMask, group);
  return n == 0 ? 1 : n;
}

int StandardDays(float daysPerMonth, int salaryPeriods) {
  return text::CInt(daysPerMonth) / std::max(salaryPeriods, 1);
}

bool UnitKept(std::int32_t keptUnitsMask, int item) {
  if (item < 1 || item > 32) return false;
  // Shifted as unsigned so that bit 31 is handled like the others; item 11 tests the bit worth
  // 1024.
  return (static_cast<std::uint32_t>(keptUnitsMask) >> (item - 1)) & 1u;
}

}  // namespace payroll::pay
