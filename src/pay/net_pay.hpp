// Net pay and the rounding remainder: the last step of every calculation,
// the same for the calculation screen and the batch.
//
// The total of the thirteen amounts is rounded by the pay group's rounding
// method; the difference (the remainder) moves into the employee's tax, so
// that the amounts as stored add up to the rounded net pay:
//   - RemainderRule "2": nothing moves; the net pay is the rounded total.
//   - TaxPayer "2" (the company bears the tax): a remainder that is not 0
//     takes the place of TaxDeduction; CompanyPaidTax is left as it is.
//   - any other payer: the remainder is added to TaxDeduction (to satang)
//     and CompanyPaidTax becomes 0.
//   - a remainder that takes TaxDeduction below 0 is followed by 1 baht
//     added to it, the employee being paid 1 baht less.
// Running the step again on its own result changes nothing: the second
// total needs no rounding, so its remainder is 0. For that reason:
//   - the 1 baht is added only when a remainder moved; a tax already below
//     0 with nothing to move stays as it is (else every run added a baht);
//   - the remainder that replaces the company-borne case's tax is the one
//     of the total without that tax, so that the amounts left add up to a
//     rounded net pay (for the tax of 0 the rule stores, the two are one).
#pragma once

#include <array>
#include <cstdint>

#include "records/pay_group_record.hpp"

namespace payroll::pay {

// The thirteen amounts of the calculation, item k at [k - 1]: 1 wage, 2-5
// overtime, 6 and 7 regular and irregular income, 8 and 9 regular and
// irregular deductions, 10 loan, 11 provident fund, 12 social security,
// 13 tax. Items 1-7 are paid, items 8-13 deducted. The screen gives the
// values of the texts it shows, the batch the amounts the rules returned;
// each counts to two decimals, as the screen shows it.
using PayAmounts = std::array<double, 13>;

// What the pay group decides of the step.
struct NetPayTerms {
  std::int16_t roundingMethod = 1;  // as lib::FormatAmount reads it (1-7; others two decimals)
  bool remainderIntoTax = true;     // RemainderRule other than "2"
  bool companyBearsTax = false;     // TaxPayer "2"

  static NetPayTerms Of(const records::PayGroupRecord& group);
};

struct NetPay {
  double total = 0;         // items 1-7 less items 8-13, not rounded by the method
  double roundedTotal = 0;  // the total by the rounding method
  double remainder = 0;     // RoundToSatang(total - roundedTotal)
  // The tax fields after the step (unchanged under RemainderRule "2").
  double taxDeduction = 0;
  double companyPaidTax = 0;
  // What the employee is paid: under RemainderRule "2" the rounded total;
  // otherwise items 1-12 less the new TaxDeduction, to two decimals.
  double netPay = 0;
};

// taxDeduction and companyPaidTax are the period record's TaxDeduction and
// CompanyPaidTax as they stand.
NetPay NetPayAndRemainder(const PayAmounts& amounts, const NetPayTerms& terms, double taxDeduction,
                          double companyPaidTax);

}  // namespace payroll::pay
