// The year's personal income tax of the PND 91 return, from the year's
// actual figures: the exempt part of the fund contributions and of the loan
// interest, the expenses, the allowances, the one donation, the net income,
// the bracket tax, and the balance against the tax withheld.
//
// It follows the annual tax of the withholding tax (annual_tax.hpp) on the
// same parameters, shared allowances, further allowances and bracket walk,
// and differs where the return differs from a projection: actual figures
// instead of remaining periods, an exempt part of the loan interest above
// its cap (capped by the parameter record's SpouseInsuranceCap field,
// which this return reads so), a doubled life-insurance cap for a married
// joint filer, no age exemption, one kind of donation and no gross-up.
// Every figure is computed in double; the stored singles (the rates) are
// used as stored.
#pragma once

#include <array>

#include "pay/tax_brackets.hpp"
#include "records/pay_records.hpp"
#include "records/tax_records.hpp"

namespace payroll::pay {

// The 22 figures, by their number on the return.
namespace pnd91 {
enum Figure : int {
  kExemptFund = 0,        // contributions above the fund allowance, limited
  kIncome = 1,            // income of the year
  kExpenses = 2,
  kAfterExpenses = 3,
  kSelf = 4,
  kSpouse = 5,
  kChildrenStudying = 6,
  kChildrenNotStudying = 7,
  kLifeInsurance = 8,
  kFund = 9,
  kLoanInterest = 10,
  kSocialSecurity = 11,
  kAllowances = 12,       // total allowances
  kAfterAllowances = 13,
  kDonation = 14,
  kNet = 15,              // net income
  kTax = 16,
  kWithheld = 17,
  kToPay = 18,
  kOverpaid = 19,
  kDeductions = 20,       // expenses + allowances + donation
  kExemptInterest = 21,   // the exempt part of the loan interest
};
}  // namespace pnd91

using Pnd91Figures = std::array<double, 22>;

struct Pnd91Inputs {
  double income = 0;          // the year's income, a former employer's included where it counts
  double withheld = 0;        // the tax withheld in the year, likewise
  double fund = 0;            // the year's fund contributions, likewise
  double socialSecurity = 0;  // the year's social-security contributions, likewise
  double further = 0;         // FurtherAllowances of the payroll-extra record
  // Marital status, filing kind, children, life-insurance premium, loan
  // interest and donation.
  records::PayrollRecord payroll;
};

// The inputs from an employee's records after the recalculation: the
// year's fund and social-security contributions are the period's, the
// month's and the earlier months' amounts, then the former employer's.
Pnd91Inputs Pnd91InputsOf(const records::PayrollRecord& payroll, const records::PeriodPayRecord& period,
                          double income, double withheld, double formerFund, double formerSocialSecurity,
                          double further);

// The figures of one employee. Pure: the parameters are record 1 of the
// tax table as read (whether in use is the caller's question), the bands
// its records 2 on.
Pnd91Figures ComputePnd91Figures(const Pnd91Inputs& in, const records::TaxParameterRecord& x,
                                 const TaxBracketRows& bands);

}  // namespace payroll::pay
