// The annual tax and its allowances, and the tax of one pass of the
// withholding tax around it.
//
// The annual tax of a projected income: the exempt part of the fund
// contributions, the expenses, the allowances in a fixed order, the
// donations within their caps, then the bracket tax of the net income.
// When the company bears the tax, the tax is added to the income and the
// tax computed again until it settles (the gross-up), at most
// kMaxGrossUpCycles times.
//
// A pass first takes the decisions of the period: a group that taxes only
// at month end computes nothing before the month's last period, and the
// flat methods take their rate of the income. The tax of the pass is then
// derived from the annual tax: pass 1 spreads it over the remaining periods
// (the regular tax), pass 2 takes the rise over pass 1 at once (the
// irregular tax).
//
// Stored, unless the amounts stand: `AllowanceTotal`, when an annual tax
// was computed. The tax of the period is stored by the withholding tax.
#pragma once

#include "pay/calc_record_set.hpp"
#include "pay/explanation_sink.hpp"
#include "pay/tax_brackets.hpp"
#include "pay/tax_run.hpp"
#include "records/rate_tables.hpp"
#include "records/tax_records.hpp"

namespace payroll::pay {

inline constexpr double kParentAllowance = 30000;  // a parent flagged "Y"
inline constexpr double kAgeExemption = 190000;    // a taxpayer of kAgeExemptionAge or more
inline constexpr int kAgeExemptionAge = 65;
inline constexpr int kMaxGrossUpCycles = 100;

// The further allowances, on when the payroll-extra record starts with
// "K_Z": the retirement-fund and long-term equity fund amounts, 30,000 for
// each parent flag "Y" or "y", and the four parent amounts; otherwise 0.
double FurtherAllowances(const records::PayrollExtraRecord& extra);

// The allowances both annual taxes (the projected one here and the year's
// actual one of the tax forms) take alike: the taxpayer's own; the spouse's
// for a married taxpayer not filing separately; the children's and the loan
// interest up to its cap, halved for a married taxpayer filing separately.
struct SharedAllowances {
  bool married = false;
  bool halved = false;  // married, filing separately
  double self = 0, spouse = 0, childrenStudying = 0, childrenNotStudying = 0;
  double loanInterest = 0;
};
SharedAllowances SharedAllowancesOf(const records::PayrollRecord& payroll, const records::TaxParameterRecord& x);

// "P!Tax.DAT" of the period folder: record 1 and the bands. A missing file
// reads as parameters not in use and no bands.
struct TaxTable {
  records::TaxParameterRecord parameters;
  TaxBracketRows brackets;
  bool InUse() const { return parameters.InUse[0] == '*'; }
};
[[nodiscard]] platform::Outcome ReadTaxTable(const CalcRecordSet& set, TaxTable& table);
// The same from the period folder, on fileNumber (opened and closed here),
// or from a run's snapshots.
[[nodiscard]] platform::Outcome ReadTaxTable(const std::string& periodFolder, int fileNumber, TaxTable& table,
                                             platform::FileSnapshots* snapshots = nullptr);

// The figures of one computation of the annual tax, in its order.
struct AnnualTaxFigures {
  double projected = 0;  // the projected income
  double assumed = 0;    // the company-borne tax added to it
  double income = 0;     // projected + assumed
  double fund = 0;       // the fund contributions as an allowance
  bool fundCapped = false;
  double exempt = 0;     // the exempt part of the contributions
  double incomeAfterExempt = 0;
  double expenses = 0;
  double afterExpenses = 0;
  double self = 0, spouse = 0, childrenStudying = 0, childrenNotStudying = 0;
  bool halved = false;   // married, filing separately
  double lifeInsurance = 0, loanInterest = 0;
  double socialSecurity = 0;
  double further = 0, ageExemption = 0;
  double allowances = 0;
  double afterAllowances = 0;
  double education = 0, sport = 0, general = 0;
  double net = 0;        // not rounded
  double allowanceTotal = 0;
  double tax = 0;
};

// One computation. socialSecurity is record 1 of the employee's
// social-security table (read whatever its flag says); age is the age on
// 31 December of this year.
AnnualTaxFigures ComputeAnnualTax(const CalcRecordSet& set, const TaxTable& table,
                                  const records::SocialSecurityRecord& socialSecurity, double projected,
                                  int remaining, double assumed, int age);

struct TaxPassInput {
  int pass = 1;
  double income = 0;       // projected (annual_income.hpp)
  int remaining = 0;       // periods still to come
  double pass1AnnualTax = 0;  // pass 2: the annual tax of pass 1
  bool zeroIncome = false;    // pass 1: the projection's zero-income mark
  int employmentStatus = 0;
};

struct TaxPassResult {
  double periodTax = 0;   // the regular tax (pass 1), the irregular tax (pass 2), or the flat tax
  double annualTax = 0;   // 0 when none is computed
  int cycles = 0;         // of the gross-up
  bool bounded = false;   // the gross-up stopped at kMaxGrossUpCycles
};

// One pass. With a sink the annual-tax page is built (and its summary
// entries set in run); the view flag shows it with the bracket page, the
// print flag keeps pass 1's lines and prints pass 2's beside them.
TaxPassResult CalculateAnnualTax(CalcRecordSet& set, const TaxPassInput& in, ExplanationSink* sink,
                                 TaxRun* run = nullptr);

}  // namespace payroll::pay
