// The pay group's periods as the rules read them, and the terms derived
// from them.
//
// A period mask is a 16-bit number whose bit k - 1 marks period k of the
// month; its flag text has one "0"/"1" per period, period 1 first
// (lib::NumberToFlags with the group's PaymentsPerMonth).
#pragma once

#include <cstdint>
#include <string>

#include "records/pay_group_record.hpp"

namespace payroll::pay {

// The flag text of a mask: PaymentsPerMonth characters.
std::string PeriodFlags(std::int16_t mask, const records::PayGroupRecord& group);

// Whether the mask marks the period being processed: flag CurrentPeriodIndex
// + 1 is "1". An index outside the group's periods never applies.
bool MaskApplies(std::int16_t mask, const records::PayGroupRecord& group);

// The periods the mask marks (0 when none).
int PeriodsMarked(std::int16_t mask, const records::PayGroupRecord& group);

// The salary periods of the month: the periods the salary mask marks, 1
// when it marks none.
int SalaryPeriods(const records::PayGroupRecord& group);

// The working days of a full salary period: days per month rounded to a
// whole number (half to even), divided by the salary periods without the
// remainder (30 days over 4 periods: 7).
int StandardDays(float daysPerMonth, int salaryPeriods);

// Whether bit item - 1 of a 32-bit mask of kept units is set (items 1-25:
// the 10 regular, then the 15 irregular units).
bool UnitKept(std::int32_t keptUnitsMask, int item);

}  // namespace payroll::pay
