// The annual income projection of the withholding tax: the taxable income
// of the whole year estimated from the period's three kinds of taxable
// income (calculation bases 42, 43 and 44: wage-type, yearly-type and
// occasional), the month's and the earlier months' totals, a former
// employer's income and the periods still to come, by the pay group's tax
// method (actual, times twelve, flat). Pass 1 counts the regular kinds,
// pass 2 adds the occasional income.
//
// Stored, unless the amounts stand: pass 1 `WageTypeIncome` and
// `YearlyTypeIncome` (the flat methods also `OccasionalIncome` and 0 in
// `AllowanceTotal`), pass 2 `OccasionalIncome` and 0 in `AllowanceTotal`.
// With a sink the income page is built; with the view flag on (and the
// print flag off) it is shown, followed by the income-totals pop-up, whose
// amounts are stored in adjust mode; with the print flag on the projection
// is printed instead.
#pragma once

#include <string>

#include "pay/calc_record_set.hpp"
#include "pay/explanation_sink.hpp"
#include "pay/tax_run.hpp"

namespace payroll::pay {

// The employment status of an employee who leaves in this month and is
// still paid in this period.
inline constexpr int kLeavesThisPeriod = 11;

// The year of the period calculated ("MM-YYYY" of the system record) and
// its month.
std::string PayYear(const CalcRecordSet& set);
int PayMonth(const CalcRecordSet& set);

// Whether the former employer's figures count: the flag is "*" and the year
// the employee started is not earlier than the pay year (compared as text).
bool FormerEmployerCounts(const CalcRecordSet& set);
// Whether the employee started in the pay year or later (the former
// employer then has a say, flagged or not).
bool StartedInPayYear(const CalcRecordSet& set);

struct IncomeProjection {
  double income = 0;       // the projected income of the pass
  int remaining = 0;       // the periods still to come, this one included; never below 0
  double regular = 0;      // the regular income (pass 1's projection)
  // Every-period methods 1 and 2: the regular income of the remaining
  // periods is 0, so that the regular tax of the period is not withheld.
  bool zeroIncome = false;
};

// Pass 1 or 2 of the projection. run, when given, receives the summary
// entries and the printout (a run of the withholding tax); without it a
// printout goes to the printer at once.
IncomeProjection ProjectAnnualIncome(CalcRecordSet& set, int pass, int employmentStatus, ExplanationSink* sink,
                                     TaxRun* run = nullptr);

}  // namespace payroll::pay
