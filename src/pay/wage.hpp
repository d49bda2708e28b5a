// The wage of the period, stored as the period record's WageAmount.
//
// A monthly employee receives an even share of the salary for each salary
// period, or a per-day amount when joining or leaving on the working date or
// when the salary changed within the period; other pay types are paid per
// day at their daily wage. A salary change splits the period into the
// current part (at Salary) and the old part (at OldSalary), whose days and
// amount live in the employee's adjustment record ("P!PayADJ.DAT").
//
// When the amounts stand, the parts return their stored amounts and nothing
// is written; without a page wanted they return at once (the adjustment
// record is still read, and one without the marker initialised and written).
#pragma once

#include "pay/calc_record_set.hpp"
#include "pay/explanation_sink.hpp"
#include "records/pay_adjustment_record.hpp"

#include <functional>
#include <string_view>

namespace payroll::pay {

// The total of a period's two parts (the wage, an overtime rate): without
// an adjustment record the current part alone; otherwise both parts added
// and rounded to satang, stored unless the amounts stand, and explained on
// the totals' page (the parts' amounts as texts of the format code, a line
// under them as wide as the total's text, the total). part(kCurrentPart)
// and part(kOldPart) compute the parts.
struct PartsTotalLabels {
  std::string_view current;  // each label ends in "= "
  std::string_view old;
  std::string_view total;
  int underlineColumn = 0;   // blanks before the underline
  std::string_view title;
};
double TotalOfParts(CalcRecordSet& set, const std::function<double(int part)>& part, double& stored,
                    const PartsTotalLabels& labels, int formatCode, ExplanationSink* sink);

// The period's wage: the current part alone, or with an adjustment record
// the two parts added (and stored as WageAmount unless the amounts stand).
double CalculateWage(CalcRecordSet& set, int formatCode, ExplanationSink* sink);
// One part: kCurrentPart or kOldPart.
double CalculateWagePart(CalcRecordSet& set, int part, int formatCode, ExplanationSink* sink);

}  // namespace payroll::pay
