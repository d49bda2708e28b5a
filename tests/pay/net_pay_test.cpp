// Net pay and the rounding remainder: the remainder moves into the tax of
// the employee or of a company that bears the tax, under every rounding
// method; a second run on the result changes nothing.
#include "pay/net_pay.hpp"

#include <gtest/gtest.h>

#include <string>

using payroll::pay::NetPay;
using payroll::pay::NetPayAndRemainder;
using payroll::pay::NetPayTerms;
using payroll::pay::PayAmounts;

namespace {

// An employee whose items 1-12 come to 29,184.37: a wage of 30,000.00,
// overtime of 1,234.50, incomes of 500.00 and 265.87, deductions of 300.00
// and 16.00, a loan of 1,000.00, fund and social security of 750.00 each;
// and the tax as item 13.
PayAmounts Amounts(double tax) {
  return {30000, 0, 1234.5, 0, 0, 500, 265.87, 300, 16, 1000, 750, 750, tax};
}
// One wage and the tax.
PayAmounts WageOnly(double wage, double tax) { return {wage, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, tax}; }

constexpr char kEmployee = '1';
constexpr char kCompany = '2';

struct Case {
  const char* what;
  PayAmounts amounts;
  int method;
  char remainderRule;
  char taxPayer;
  double tax, companyTax;  // TaxDeduction and CompanyPaidTax before
  // Expected:
  double total, rounded, remainder, newTax, newCompanyTax, net;
};

NetPayTerms Terms(const Case& c) {
  payroll::records::PayGroupRecord g;
  g.RoundingMethod = std::string(1, static_cast<char>('0' + c.method));
  g.RemainderRule = std::string(1, c.remainderRule);
  g.TaxPayer = std::string(1, c.taxPayer);
  return NetPayTerms::Of(g);
}

TEST(NetPay, TheRemainderMovesIntoTheTax) {
  const Case cases[] = {
      // The employee bears the tax of 1,200.00; the total is 27,984.37. A
      // CompanyPaidTax left from before becomes 0.
      {"two decimals", Amounts(1200), 1, '1', kEmployee, 1200, 25, 27984.37, 27984.37, 0, 1200, 0, 27984.37},
      {"nearest baht", Amounts(1200), 2, '1', kEmployee, 1200, 25, 27984.37, 27984, 0.37, 1200.37, 0, 27984},
      {"baht up", Amounts(1200), 3, '1', kEmployee, 1200, 25, 27984.37, 27985, -0.63, 1199.37, 0, 27985},
      {"baht down", Amounts(1200), 4, '1', kEmployee, 1200, 25, 27984.37, 27984, 0.37, 1200.37, 0, 27984},
      {"nearest quarter", Amounts(1200), 5, '1', kEmployee, 1200, 25, 27984.37, 27984.25, 0.12, 1200.12, 0,
       27984.25},
      {"quarter up", Amounts(1200), 6, '1', kEmployee, 1200, 25, 27984.37, 27984.5, -0.13, 1199.87, 0, 27984.5},
      {"quarter down", Amounts(1200), 7, '1', kEmployee, 1200, 25, 27984.37, 27984.25, 0.12, 1200.12, 0, 27984.25},
      {"tax to whole baht", Amounts(1200), 2, '3', kEmployee, 1200, 25, 27984.37, 27984, 0.37, 1200.37, 0, 27984},
      // The company bears the tax (1,500.00 of it); the employee's tax is 0
      // and the total 29,184.37. The remainder becomes TaxDeduction; one
      // below 0 gets 1 baht added.
      {"company, baht down", Amounts(0), 4, '1', kCompany, 0, 1500, 29184.37, 29184, 0.37, 0.37, 1500, 29184},
      {"company, nearest baht", Amounts(0), 2, '1', kCompany, 0, 1500, 29184.37, 29184, 0.37, 0.37, 1500, 29184},
      {"company, baht up", Amounts(0), 3, '1', kCompany, 0, 1500, 29184.37, 29185, -0.63, 0.37, 1500, 29184},
      {"company, nearest quarter", Amounts(0), 5, '1', kCompany, 0, 1500, 29184.37, 29184.25, 0.12, 0.12, 1500,
       29184.25},
      {"company, quarter up", Amounts(0), 6, '1', kCompany, 0, 1500, 29184.37, 29184.5, -0.13, 0.87, 1500, 29183.5},
      {"company, quarter down", Amounts(0), 7, '1', kCompany, 0, 1500, 29184.37, 29184.25, 0.12, 0.12, 1500,
       29184.25},
      // No remainder: the company's tax and a typed TaxDeduction stay.
      {"company, no remainder", Amounts(0), 1, '1', kCompany, 0, 1500, 29184.37, 29184.37, 0, 0, 1500, 29184.37},
      {"company, typed tax, no remainder", Amounts(84.37), 4, '1', kCompany, 84.37, 1500, 29100, 29100, 0, 84.37,
       1500, 29100},
      // A typed tax that leaves a total to round: the remainder of the pay
      // without it takes its place, so that the net pay is rounded.
      {"company, typed tax replaced", Amounts(50.1), 4, '1', kCompany, 50.1, 1500, 29134.27, 29134, 0.27, 0.37, 1500,
       29184},
      // Rounding up with no tax: -0.63 would leave the tax below 0; 1 baht
      // is added, and the employee is paid 1,000.00.
      {"remainder below 0", WageOnly(1000.37, 0), 3, '1', kEmployee, 0, 0, 1000.37, 1001, -0.63, 0.37, 0, 1000},
      {"remainder below 0 of a small tax", WageOnly(1000.37, 0.5), 3, '1', kEmployee, 0.5, 0, 999.87, 1000, -0.13,
       0.37, 0, 1000},
      // Each amount counts to two decimals, as shown: 1,000.374 is 1,000.37
      // and 0.005 of tax is 0.01.
      {"amounts to satang", WageOnly(1000.374, 0.005), 3, '1', kEmployee, 0.005, 0, 1000.36, 1001, -0.64, 0.37, 0,
       1000},
      // Deductions above the pay: the magnitude is rounded.
      {"negative total", {1000, 0, 0, 0, 0, 0, 0, 0, 0, 1100.37, 0, 0, 0}, 4, '1', kEmployee, 0, 0, -100.37, -100,
       -0.37, 0.63, 0, -101},
      // A tax already below 0 with nothing to move keeps its value.
      {"negative tax, no remainder", WageOnly(1000, -5), 3, '1', kEmployee, -5, 0, 1005, 1005, 0, -5, 0, 1005},
      // RemainderRule "2": the rounded total is paid, the tax fields stay.
      {"rule 2, employee", Amounts(1200), 3, '2', kEmployee, 1200, 25, 27984.37, 27985, -0.63, 1200, 25, 27985},
      {"rule 2, company", Amounts(0), 4, '2', kCompany, 0, 1500, 29184.37, 29184, 0.37, 0, 1500, 29184},
      // The company bears the tax of 10,000.37 rounded down: 0.37 in the tax.
      {"10,000.37 down", WageOnly(10000.37, 0), 4, '1', kCompany, 0, 0, 10000.37, 10000, 0.37, 0.37, 0, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NetPayTerms terms = Terms(c);
    const NetPay n = NetPayAndRemainder(c.amounts, terms, c.tax, c.companyTax);
    EXPECT_NEAR(n.total, c.total, 1e-9);
    EXPECT_DOUBLE_EQ(n.roundedTotal, c.rounded);
    EXPECT_DOUBLE_EQ(n.remainder, c.remainder);
    EXPECT_DOUBLE_EQ(n.taxDeduction, c.newTax);
    EXPECT_DOUBLE_EQ(n.companyPaidTax, c.newCompanyTax);
    EXPECT_DOUBLE_EQ(n.netPay, c.net);

    // Run again on the stored result (the tax as item 13): nothing changes,
    // and the employee is paid the same.
    PayAmounts again = c.amounts;
    again[12] = n.taxDeduction;
    const NetPay m = NetPayAndRemainder(again, terms, n.taxDeduction, n.companyPaidTax);
    EXPECT_DOUBLE_EQ(m.taxDeduction, n.taxDeduction);
    EXPECT_DOUBLE_EQ(m.companyPaidTax, n.companyPaidTax);
    EXPECT_DOUBLE_EQ(m.netPay, n.netPay);
    if (terms.remainderIntoTax) {
      EXPECT_DOUBLE_EQ(m.remainder, 0);
      EXPECT_DOUBLE_EQ(m.roundedTotal, n.netPay);
    }
  }
}

TEST(NetPay, TermsOfThePayGroup) {
  payroll::records::PayGroupRecord g;  // blank fields
  NetPayTerms t = NetPayTerms::Of(g);
  EXPECT_EQ(t.roundingMethod, 0);  // FormatAmount rounds it to two decimals
  EXPECT_TRUE(t.remainderIntoTax);
  EXPECT_FALSE(t.companyBearsTax);
  g.RoundingMethod = "6";
  g.RemainderRule = "2";
  g.TaxPayer = "2";
  t = NetPayTerms::Of(g);
  EXPECT_EQ(t.roundingMethod, 6);
  EXPECT_FALSE(t.remainderIntoTax);
  EXPECT_TRUE(t.companyBearsTax);
  // A blank method leaves the total at two decimals, as method 1.
  const NetPay n = NetPayAndRemainder(WageOnly(1000.37, 0), NetPayTerms::Of({}), 0, 0);
  EXPECT_DOUBLE_EQ(n.roundedTotal, 1000.37);
  EXPECT_DOUBLE_EQ(n.taxDeduction, 0);
}

}  // namespace
