#include "pay/net_pay.hpp"

#include "lib/satang.hpp"
#include "text/basic.hpp"

namespace payroll::pay {

namespace {

constexpr std::int16_t kAmountCode = 72;  // the calculation's amounts: 7 places, 2 decimals

// The amount as FormatAmount rounds it by the method. The rounded number is
// taken, not its text, so that an amount wider than the field is never cut.
double Rounded(double amount, std::int16_t method) { return lib::RoundedByMethod(amount, method, kAmountCode); }

}  // namespace

NetPayTerms NetPayTerms::Of(const records::PayGroupRecord& group) {
  NetPayTerms t;
  t.roundingMethod = text::CInt(text::Val(group.RoundingMethod.view()));
  t.remainderIntoTax = group.RemainderRule[0] != '2';
  t.companyBearsTax = group.TaxPayer[0] == '2';
  return t;
}

NetPay NetPayAndRemainder(const PayAmounts& amounts, const NetPayTerms& terms, double taxDeduction,
                          double companyPaidTax) {
  // Items 1-12: what the employee gets before the tax. Each amount counts
  // as the screen shows it, to two decimals, so that the screen and the
  // batch agree and a second run finds nothing to round.
  double beforeTax = 0;
  for (std::size_t k = 0; k < 7; ++k) beforeTax += Rounded(amounts[k], 1);
  for (std::size_t k = 7; k < 12; ++k) beforeTax -= Rounded(amounts[k], 1);

  NetPay n;
  n.total = beforeTax - Rounded(amounts[12], 1);
  n.roundedTotal = Rounded(n.total, terms.roundingMethod);
  n.remainder = lib::RoundToSatang(n.total - n.roundedTotal);
  n.taxDeduction = taxDeduction;
  n.companyPaidTax = companyPaidTax;
  if (!terms.remainderIntoTax) {
    n.netPay = n.roundedTotal;
    return n;
  }
  if (terms.companyBearsTax) {
    if (n.remainder != 0) n.taxDeduction = lib::RoundToSatang(beforeTax - Rounded(beforeTax, terms.roundingMethod));
  } else {
    n.taxDeduction = lib::RoundToSatang(Rounded(taxDeduction, 1) + n.remainder);
    n.companyPaidTax = 0;
  }
  if (n.remainder != 0 && n.taxDeduction < 0) n.taxDeduction = lib::RoundToSatang(n.taxDeduction + 1);
  n.netPay = Rounded(beforeTax - n.taxDeduction, 1);
  return n;
}

}  // namespace payroll::pay
