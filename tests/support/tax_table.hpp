// The tax table of the sample company's 2547 ("P!Tax.DAT"), for the tests
// of the annual taxes: expenses 40 % up to 60,000; 30,000 for the taxpayer
// and for a spouse; 17,000 and 15,000 a child in and out of education;
// life insurance up to 50,000; fund contributions up to 10,000, the part
// above exempt up to 15 % of the income and 300,000; loan interest up to
// 50,000; donations up to 10 % (education and sport 10 % each); 10,000 in
// the field SpouseInsuranceCap. Bands: 0 % up to 100,000, then 10 % of
// 400,000, 20 % of 500,000, 30 % of 3,000,000 and 37 % of the rest.
#pragma once

#include <vector>

#include "records/tax_records.hpp"

namespace payroll::testing {

inline records::TaxParameterRecord Tax2547Parameters() {
  records::TaxParameterRecord x;
  x.ExpenseRate = 40;
  x.ExpenseCap = 60000;
  x.SelfAllowance = 30000;
  x.SpouseAllowance = 30000;
  x.ChildStudyingAllowance = 17000;
  x.ChildNotStudyingAllowance = 15000;
  x.LifeInsuranceCap = 50000;
  x.FundAllowanceCap = 10000;
  x.LoanInterestCap = 50000;
  x.DonationRate = 10;
  x.InUse = "*";
  x.FundExemptRate = 15;
  x.FundExemptCap = 300000;
  x.SpouseInsuranceCap = 10000;
  x.EducationDonationRate = 10;
  x.SportDonationRate = 10;
  return x;
}

inline records::TaxBracketRecord TaxBand(float rate, double width) {
  records::TaxBracketRecord b;
  b.Rate = rate;
  b.BandWidth = width;
  b.InUse = "*";
  return b;
}

inline std::vector<records::TaxBracketRecord> Tax2547Bands() {
  return {TaxBand(0, 100000), TaxBand(10, 400000), TaxBand(20, 500000), TaxBand(30, 3000000),
          TaxBand(37, 999999999999.0)};
}

}  // namespace payroll::testing
