// The withholding tax of the period, by annual projection in two passes:
// pass 1 projects the regular income of the year, taxes it and spreads the
// tax over the remaining periods (the regular tax); pass 2 adds the
// occasional income and takes the extra tax at once (the irregular tax).
// The flat methods take one rate of the income and run pass 1 only.
//
// Stored, unless the amounts stand: `TaxDeduction` and `CompanyPaidTax` by
// who bears the tax (the other 0), with the incomes of the projection and
// `AllowanceTotal` of the annual tax. A negative tax becomes 0; with the
// group's `RemainderRule` "3" the tax is rounded up to whole baht. An
// invalid tax id (a number with a blank in it) takes no tax: the six tax
// fields become 0 (unless the amounts stand) and the view shows why.
//
// With the view flag the tax explanation screen follows the passes (the
// sink's outlet runs it), with the print flag the explanation is printed.
// When the amounts stand and neither flag is on, the stored tax returns at
// once; with one of them the passes are explained and nothing is stored.
#pragma once

#include <array>

#include "pay/annual_income.hpp"
#include "pay/annual_tax.hpp"
#include "pay/calc_record_set.hpp"
#include "pay/explanation_sink.hpp"
#include "pay/tax_run.hpp"

namespace payroll::pay {

// What the tax explanation screen shows and opens: the summary entries,
// the layout's terms, and each pass's inputs for the pages behind its
// figures.
struct TaxExplanation {
  TaxSummary summary;
  TaxMethodKind method = TaxMethodKind::Actual;
  bool monthEnd = false;
  bool wholeBaht = false;      // RemainderRule "3"
  bool secondPass = false;     // pass 2 was run (not the flat methods)
  int employmentStatus = 0;
  std::array<TaxPassInput, 3> passes;  // [1] and [2]
};

// The tax withheld from the employee this period (as stored, or the stored
// one when the amounts stand). employmentStatus: kLeavesThisPeriod (11) for
// an employee who leaves this month and is still paid, else 0.
double CalculateWithholdingTax(CalcRecordSet& set, int formatCode, int employmentStatus, ExplanationSink* sink);

}  // namespace payroll::pay
