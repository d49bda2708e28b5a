// Overtime at the four rates 1, 1.5, 2 and 3 (rate codes 1, 15, 2 and 3),
// each one record of "P!OT.DAT" and one pair of fields of the period
// record. The hourly wage comes from the overtime base (calculation base
// kind 1), by the days and hours of a month; with a salary change the hours
// split into the current and the old part exactly as the wage does.
#pragma once

#include <string>
#include <string_view>

#include "pay/calc_record_set.hpp"
#include "pay/explanation_sink.hpp"

namespace payroll::pay {

// The rate's overtime: the current part alone, or with an adjustment record
// the two parts added (and stored unless the amounts stand). A rate code
// other than 1, 15, 2 and 3 gives 0.
double CalculateOvertime(CalcRecordSet& set, int rateCode, int formatCode, ExplanationSink* sink);
// One part: kCurrentPart or kOldPart.
double CalculateOvertimePart(CalcRecordSet& set, int rateCode, int part, int formatCode, ExplanationSink* sink);

// Hours and minutes against decimal hours. A text without "." gives value =
// the number rounded to satang and comes back unchanged. Otherwise, with
// whole the text up to its first "." and fraction the rest from the ".":
// mode 1 value = fraction / 0.6 + whole (".30" becomes 0.5), mode 0 value =
// fraction x 0.6 + whole (".5" becomes .30), 0.6 being the single-precision
// constant; the result is value formatted with as many integer places and
// decimals as the text had.
std::string HoursMinutesToDecimal(std::string_view text, float& value, int mode);

}  // namespace payroll::pay
