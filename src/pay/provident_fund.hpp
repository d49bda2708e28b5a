// The provident fund: the employee's deduction of the period and the
// company's contribution.
//
// The payroll record's `FundTable` names a record of "P!TaPool.DAT" (the
// method) and a file of condition rows ("P!Pool.DAT" or "P!Pool" + nn +
// ".DAT", table_files.hpp). The rule measures the membership from
// `FundStartDate` to the working date, takes the first row in use that the
// employee falls under, and applies its rates: a percentage of the fund
// base (calculation base kind 3), or a fixed amount. A percentage of the
// month is taken on the period's base plus the month's earlier bases, less
// what the earlier periods took; method 4 takes its percentages per period.
//
// Stored, unless the amounts stand: `FundDeduction` (two decimals),
// `FundCompanyShare` and `FundBase`; a blank `FundTable` becomes "01". With
// the view flag on, the page is followed by the company-contribution
// pop-up, whose amount is stored in adjust mode, also when the amounts
// stand.
#pragma once

#include "pay/calc_record_set.hpp"
#include "pay/explanation_sink.hpp"

namespace payroll::pay {

// The membership as the rows measure it: d days from the start to the
// working date (DaysBetween, era flag 0), years = d / days of the year with
// the fraction, months = 12 x whole years + the rest of the year's days / 30
// rounded to satang (below 1: 0), days = d rounded to a whole number.
struct FundMembership {
  int daysInYear = 365;
  double years = 0;
  double months = 0;
  long days = 0;
};
FundMembership MeasureFundMembership(std::string_view startDate, std::string_view workDate);

// The period's fund deduction (as stored, or the stored one when the
// amounts stand).
double CalculateProvidentFund(CalcRecordSet& set, int formatCode, ExplanationSink* sink);

}  // namespace payroll::pay
