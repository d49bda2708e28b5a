/*
 * Works out an annual tax return from a year's income and withholding. Pnd91InputsOf gathers the
 * figures, and ComputePnd91Figures takes them through exemptions, expenses, allowances and
 * donation to the net income, the bracket tax and the balance with the tax withheld. Each stage
 * starts from the result of the one before, so their order determines the tax.
 */
#include "pay/pnd91_tax.hpp"

#include <algorithm>

#include "lib/satang.hpp"
#include "pay/annual_tax.hpp"

namespace payroll::pay {

using lib::RoundToSatang;

Pnd91Inputs Pnd91InputsOf(const records::PayrollRecord& payroll, const records::PeriodPayRecord& p, double income,
                          double withheld, double formerFund, double formerSocialSecurity, double further) {
  Pnd91Inputs in;
  in.income = income;
  in.withheld = withheld;
  // The year's contributions are this period's, those of the month and year fields, and those
  // given for a former employment.
  in.fund = p.FundDeduction + p.FundDeductionMonth + p.FundDeductionYear + formerFund;
  in.socialSecurity = p.SocSecDeduction + p.SocSecDeductionMonth + p.SocSecDeductionYear + formerSocialSecurity;
  in.further = further;
  in.payroll = payroll;
  return in;
}

Pnd91Figures ComputePnd91Figures(const Pnd91Inputs& in, const records::TaxParameterRecord& x,
                                 const TaxBracketRows& bands) {
  using namespace pnd91;
  const records::PayrollRecord& r = in.payroll;
  const SharedAllowances shared = SharedAllowancesOf(r, x);
  Pnd91Figures f{};
  f[kIncome] = in.income;

  // The fund: contributions above the allowance's cap are exempt income, up
  // to a share of the income and a cap of their own.
  double fund = 0, exempt = 0;
  // With a cap of 10000 and 15000 contributed, 10000 becomes the allowance and 5000 is exempt,
  // unless the income share or the exemption's own cap is lower.
  if (in.fund > x.FundAllowanceCap) {
    fund = x.FundAllowanceCap;
    exempt = RoundToSatang(in.fund - x.FundAllowanceCap);
    const double limit = std::min(RoundToSatang(static_cast<double>(x.FundExemptRate) * in.income / 100),
                                  x.FundExemptCap);
    exempt = std::min(exempt, limit);
  } else {
    fund = RoundToSatang(in.fund);
  }
  f[kExemptFund] = exempt;

  // The loan interest above its cap is exempt, up to the cap this return
  // keeps in SpouseInsuranceCap.
  double interest = std::min(r.LoanInterestPaid - x.LoanInterestCap, x.SpouseInsuranceCap);
  // Halved after the cap is applied, so the limit is halved along with the interest. Interest
  // below its cap makes the difference negative, and the next line turns that into 0.
  if (shared.halved) interest /= 2;
  if (!(interest > 0)) interest = 0;
  f[kExemptInterest] = interest;

  // Exempt amounts leave the income before the expenses are taken, so they also lower the
  // percentage-based expenses.
  const double income = RoundToSatang(in.income - exempt - interest);
  double expenses = RoundToSatang(static_cast<double>(x.ExpenseRate) * income / 100);
  if (expenses >= x.ExpenseCap) expenses = x.ExpenseCap;
  f[kExpenses] = expenses;
  const double afterExpenses = RoundToSatang(income - expenses);
  f[kAfterExpenses] = afterExpenses;

  f[kSelf] = shared.self;
  f[kSpouse] = shared.spouse;
  f[kChildrenStudying] = shared.childrenStudying;
  f[kChildrenNotStudying] = shared.childrenNotStudying;
  // A joint return of a married employee doubles the life insurance cap; the premium itself still
  // limits the allowance.
  const bool joint = shared.married && r.TaxFilingKind[0] == '1';
  f[kLifeInsurance] = std::min(r.LifeInsurancePremium, joint ? x.LifeInsuranceCap * 2 : x.LifeInsuranceCap);
  f[kFund] = fund;
  f[kLoanInterest] = shared.loanInterest;
  f[kSocialSecurity] = RoundToSatang(in.socialSecurity);
  // The further allowances enter only this sum and have no figure of their own.
  const double allowances =
      RoundToSatang(shared.self + shared.spouse + shared.childrenStudying + shared.childrenNotStudying +
                    f[kLifeInsurance] + fund + shared.loanInterest + f[kSocialSecurity] + in.further);
  f[kAllowances] = allowances;
  const double afterAllowances = std::max(RoundToSatang(afterExpenses - allowances), 0.0);
  f[kAfterAllowances] = afterAllowances;

  double donation = 0;
  if (afterAllowances > 0) {
    // The donation limit is a share of what remains after the allowances, so it has to be computed
    // here; with nothing left, no donation is deducted.
    const double cap = RoundToSatang(static_cast<double>(x.DonationRate) * afterAllowances / 100);
    donation = r.Donation > cap ? cap : r.Donation;
  }
  f[kDonation] = donation;
  f[kNet] = afterAllowances - donation;
  f[kDeductions] = expenses + allowances + donation;

  const double tax = std::max(TaxFromBrackets(f[kNet], bands, nullptr), 0.0);
  f[kTax] = tax;
  f[kWithheld] = in.withheld;
  // At most one of the two results is above 0: tax 5000 with 6000 withheld gives 1000 overpaid and
  // nothing to pay.
  if (in.withheld >= tax) {
    f[kToPay] = 0;
    f[kOverpaid] = in.withheld - tax;
  } else {
    f[kToPay] = tax - in.withheld;
    f[kOverpaid] = 0;
  }
  return f;
}

}  // namespace payroll::pay
