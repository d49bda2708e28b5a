// Social security: the employee's contribution of the period, a percentage
// of the month's base (calculation base kind 2 plus the month's earlier
// bases) held between the table's lowest and highest monthly base, less
// what the month's earlier periods took. The rates come from record 1 of
// the table the payroll record's `SocSecTable` names ("P!Ins.DAT" or
// "P!Ins" + nn + ".DAT", table_files.hpp).
//
// Nothing is taken from an employee under 15 (by the birth date, today), one
// who started work at 60 or older, one whose social-security number is
// malformed (a number with a blank in it), or one whose table names none or
// is not set up: the deduction, the base and the days are then 0.
//
// Stored, unless the amounts stand: `SocSecDeduction` (two decimals),
// `SocSecBase` (the period's own base) and `SocSecDays` (the period's
// working days).
#pragma once

#include "pay/calc_record_set.hpp"
#include "pay/explanation_sink.hpp"

namespace payroll::pay {

// Whether an identity number (social security, tax) is malformed: it holds
// a number above 0 and also a blank. A blank number is not.
bool MalformedNumber(std::string_view number);

// The period's contribution (as stored, or the stored one when the amounts
// stand). age, when given, receives the employee's age in whole years today
// unless the amounts stand.
double CalculateSocialSecurity(CalcRecordSet& set, int formatCode, ExplanationSink* sink, int* age = nullptr);

}  // namespace payroll::pay
