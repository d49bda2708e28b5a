// The period's base quantities and the loan instalment.
//
// Before any amount of a period is computed, the period record is prepared
// once from the employee's standing data and the pay group's period masks:
// the working days of a monthly employee, the units of the regular items
// that fall due in this period, and the loan instalment.
#pragma once

#include "pay/calc_record_set.hpp"
#include "pay/explanation_sink.hpp"
#include "platform/errors.hpp"

namespace payroll::pay {

// Fills WorkDays, the units of the regular items and LoanRepayment of the
// set's period record (in the buffer).
void PreparePeriodAmounts(CalcRecordSet& set);

// The preparation step before the rules run: a period record without the
// marker is made blank (level 3) and stored; then by RecordStatus:
//   "*"  already prepared: nothing is done;
//   "I"  the recorded units are used as they stand (the loan included);
//   "i"  prepared, but the units flagged in KeptUnitsMask, and WorkDays for
//        pay type "I", keep their recorded values;
//   any other value: prepared from scratch.
// Unless the status was "*", the status becomes "*", the stamp the prepared
// stamp, and both records are stored. Skipped when a store was given up.
[[nodiscard]] platform::Outcome PreparePeriodRecord(CalcRecordSet& set);

// What is still owed on the loan: principal and interest less the
// repayments of the earlier periods of the month and of the earlier months,
// never below 0 (a loan repaid in excess owes nothing).
double OutstandingLoan(const records::PayrollRecord& payroll, const records::PeriodPayRecord& period);

// The period's loan repayment, as the preparation set it. With a sink the
// loan page explains it.
double CalculateLoanRepayment(CalcRecordSet& set, int formatCode, ExplanationSink* sink);

}  // namespace payroll::pay
