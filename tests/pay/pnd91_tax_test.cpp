// The year's tax of the PND 91 return: every figure of a row worked out by
// hand on the 2547 table of the sample company (support/tax_table.hpp),
// whose SpouseInsuranceCap of 10,000 caps the exempt loan interest here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pay/pnd91_tax.hpp"
#include "support/tax_table.hpp"

using namespace payroll;
using namespace payroll::pay::pnd91;
using payroll::testing::Tax2547Bands;
using payroll::testing::Tax2547Parameters;

namespace {

struct Taxpayer {
  const char* marital = "1";
  const char* filing = "1";
  const char* studying = "0";
  const char* notStudying = "0";
  double premium = 0, interest = 0, donation = 0;
};

pay::Pnd91Inputs Inputs(const Taxpayer& t, double income, double withheld, double fund, double socialSecurity,
                        double further) {
  pay::Pnd91Inputs in;
  in.income = income;
  in.withheld = withheld;
  in.fund = fund;
  in.socialSecurity = socialSecurity;
  in.further = further;
  in.payroll.MaritalStatus = t.marital;
  in.payroll.TaxFilingKind = t.filing;
  in.payroll.ChildrenStudying = t.studying;
  in.payroll.ChildrenNotStudying = t.notStudying;
  in.payroll.LifeInsurancePremium = t.premium;
  in.payroll.LoanInterestPaid = t.interest;
  in.payroll.Donation = t.donation;
  return in;
}

}  // namespace

TEST(Pnd91Figures, EveryFigureOfARowByHand) {
  const Taxpayer single;
  Taxpayer separate{"2", "2", "2", "1", 60000, 70000, 0};
  Taxpayer joint{"2", "1", "0", "0", 75000, 20000, 0};
  Taxpayer generous{"1", "1", "0", "0", 0, 0, 30000};
  Taxpayer donor{"1", "1", "0", "0", 0, 0, 500};
  Taxpayer large{"1", "1", "0", "0", 0, 0, 140000.07};
  struct Case {
    const char* name;
    pay::Pnd91Inputs in;
    // Figures 0 to 21.
    std::vector<double> want;
  } cases[] = {
      // 300,000 - 60,000 = 240,000; 30,000 + 9,000 allowances: 201,000
      // net; 101,000 at 10 % = 10,100 against 5,000 withheld.
      {"single: tax above the tax withheld", Inputs(single, 300000, 5000, 0, 9000, 0),
       {0, 300000, 60000, 240000, 30000, 0, 0, 0, 0, 0, 0, 9000, 39000, 201000, 0, 201000, 10100, 5000, 5100, 0,
        99000, 0}},
      {"tax equal to the tax withheld", Inputs(single, 300000, 10100, 0, 9000, 0),
       {0, 300000, 60000, 240000, 30000, 0, 0, 0, 0, 0, 0, 9000, 39000, 201000, 0, 201000, 10100, 10100, 0, 0,
        99000, 0}},
      // Contributions exactly at the fund's cap: no exempt part; 100,000 net
      // ends the free band exactly.
      {"fund contributions at the cap", Inputs(single, 200000, 0, 10000, 0, 0),
       {0, 200000, 60000, 140000, 30000, 0, 0, 0, 0, 10000, 0, 0, 40000, 100000, 0, 100000, 0, 0, 0, 0, 100000, 0}},
      // 2,000 above the cap, within 15 % of 200,000: all exempt; tax 0
      // against 1,200 withheld.
      {"fund contributions above the cap: tax below the tax withheld", Inputs(single, 200000, 1200, 12000, 0, 0),
       {2000, 200000, 60000, 138000, 30000, 0, 0, 0, 0, 10000, 0, 0, 40000, 98000, 0, 98000, 0, 1200, 0, 1200,
        100000, 0}},
      // 15 % of 10,000 limits the exempt part to 1,500; the allowances pass
      // what is left, so nothing is donated and nothing taxed.
      {"the exempt part limited by the income; nothing left to donate from", Inputs(donor, 10000, 0, 12000, 0, 0),
       {1500, 10000, 3400, 5100, 30000, 0, 0, 0, 0, 10000, 0, 0, 40000, 0, 0, 0, 0, 0, 0, 0, 43400, 0}},
      // Interest 70,000: 20,000 above the cap, exempt up to 10,000, halved
      // to 5,000; the allowance 50,000 halved; children 2 x 17,000 and
      // 15,000 halved; the premium within the single cap; no spouse.
      {"married filing separately, loan interest above both caps", Inputs(separate, 500000, 20000, 0, 9000, 0),
       {0, 500000, 60000, 435000, 30000, 0, 17000, 7500, 50000, 0, 25000, 9000, 138500, 296500, 0, 296500, 19650,
        20000, 0, 350, 198500, 5000}},
      // A premium of 1.5 times the cap counts whole for a joint filer;
      // interest below its cap: nothing exempt, all of it allowed.
      {"married filing jointly", Inputs(joint, 400000, 10000, 0, 9000, 0),
       {0, 400000, 60000, 340000, 30000, 30000, 0, 0, 75000, 0, 20000, 9000, 164000, 176000, 0, 176000, 7600, 10000,
        0, 2400, 224000, 0}},
      // RMF 30,000, LTF 20,000 and two parents: 110,000 further allowances.
      {"further allowances", Inputs(single, 600000, 40000, 0, 9000, 110000),
       {0, 600000, 60000, 540000, 30000, 0, 0, 0, 0, 0, 0, 9000, 149000, 391000, 0, 391000, 29100, 40000, 0, 10900,
        209000, 0}},
      // 10 % of 201,000 caps a donation of 30,000 at 20,100.
      {"a donation above its cap", Inputs(generous, 300000, 0, 0, 9000, 0),
       {0, 300000, 60000, 240000, 30000, 0, 0, 0, 0, 0, 0, 9000, 39000, 201000, 20100, 180900, 8090, 0, 8090, 0,
        119100, 0}},
      // Above 2^17 baht a single keeps no satang: social security of
      // 131,072.37 would become 131,072.38, the donation 140,000.07 would
      // become 140,000.06. 1,940,000 - 161,072.37 = 1,778,927.63; the
      // donation stays within 177,892.76; 1,638,927.56 net: 40,000 +
      // 100,000 + 30 % of 638,927.56 = 331,678.27.
      {"large amounts keep their satang", Inputs(large, 2000000, 300000, 0, 131072.37, 0),
       {0, 2000000, 60000, 1940000, 30000, 0, 0, 0, 0, 0, 0, 131072.37, 161072.37, 1778927.63, 140000.07, 1638927.56,
        331678.27, 300000, 31678.27, 0, 361072.44, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pay::Pnd91Figures f = pay::ComputePnd91Figures(c.in, Tax2547Parameters(), {Tax2547Bands()});
    ASSERT_EQ(c.want.size(), f.size());
    // A thousandth of a baht: far below a satang, far above the last bit.
    for (std::size_t k = 0; k < f.size(); ++k) EXPECT_NEAR(f[k], c.want[k], 0.001) << "figure " << k;
  }
}

TEST(Pnd91Figures, InputsFromTheRecords) {
  records::PayrollRecord r;
  r.MaritalStatus = "2";
  records::PeriodPayRecord p;
  p.FundDeduction = 100;
  p.FundDeductionMonth = 200;
  p.FundDeductionYear = 400;
  p.SocSecDeduction = 10;
  p.SocSecDeductionMonth = 20;
  p.SocSecDeductionYear = 40;
  const pay::Pnd91Inputs in = pay::Pnd91InputsOf(r, p, 1000, 50, 8, 1, 7);
  EXPECT_DOUBLE_EQ(in.income, 1000);
  EXPECT_DOUBLE_EQ(in.withheld, 50);
  EXPECT_DOUBLE_EQ(in.fund, 708);
  EXPECT_DOUBLE_EQ(in.socialSecurity, 71);
  EXPECT_DOUBLE_EQ(in.further, 7);
  EXPECT_EQ(in.payroll.MaritalStatus.str(), "2");
}
