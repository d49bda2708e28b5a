// The five menu codes of TAXFORMS on the sample company, each run headless
// as the clerk runs it and its file or printout compared byte for byte with
// a golden file of tests/taxforms/golden, laid out by hand from the
// layouts (UTF-8 there, TIS-620 here). The amounts were worked out by hand
// from data/sample/company.txt for May 2547, working date 31-05-2547:
//
// 006 (joined 1 April): wage 18,000 and the living allowance 1,000, taxable
//   19,000; April in the year: 19,000, tax 242, social security 750. The
//   tax of May: 19,000 x 8 + 19,000 = 171,000 for the year, less 60,000
//   expenses, 30,000 and 8 x 750 + 750 social security: 74,250, in the
//   free band; (0 - 242) / 8 is negative: 0.
// 007 (joined 1 May; a former employer's 112,000, tax 4,100, social
//   security 2,400 in his payroll record): 32,000 + 1,000 = 33,000; the
//   year 33,000 x 8 + 112,000 = 376,000, less 60,000, 30,000 and 6,000 +
//   2,400: 277,600, tax 17,760; (17,760 - 4,100) / 8 = 1,707.50.
// 009 (left 31 March): nothing in May; January to March 31,000 a month
//   (salary and travel), tax 1,442 a month.
// 002 (K_Z: RMF 30,000, LTF 20,000, two parents): 45,000 + 3,000 = 48,000;
//   fund 5 % of 45,000 = 2,250 (January to April 9,000), social security
//   750 (3,000); the year 48,000 x 8 + 192,000 = 576,000 less the exempt
//   fund part 17,000, 60,000, and 30,000 + 10,000 + 9,000 + 110,000:
//   340,000, tax 24,000; (24,000 - 4 x 3,058) / 8 = 1,471.
// 010 (from 2543): 22,000 + 1,000 = 23,000 (January to April 92,000, tax
//   4 x 642); the year 276,000 less 60,000, 30,000 and 9,000: 177,000, tax
//   7,700; (7,700 - 2,568) / 8 = 641.50.
//
// The year's PND 91 figures (the return's rule, former employer 0):
// 002: income 48,000 + 192,000 = 240,000; withheld 1,471 + 12,232 =
//   13,703; fund 2,250 + 9,000 = 11,250: 10,000 and 1,250 exempt;
//   238,750 - 60,000 = 178,750; allowances 30,000 + 10,000 + 3,750 social
//   security + 110,000 = 153,750; 25,000 net, no tax; 13,703 to refund.
// 006: 38,000, withheld 242; expenses 15,200; allowances 30,000 + 1,500;
//   nothing left; 242 to refund.
// 007: 33,000, withheld 1,707.50; expenses 13,200; allowances 30,000 +
//   750; 1,707.50 to refund.
//
// The papers add, for 006 (who started this year), slot 14 of the year
// record set here: income 40,000 + 10,000, tax 2,000, fund 1,000, social
// security 600: income 88,000, withheld 2,242, expenses 35,200, allowances
// 30,000 + 1,000 + 2,100 = 33,100, 19,700 net, no tax. 007 started this
// year too, with slot 14 empty: his texts say 0, and his payroll record's
// former employer (112,000) shows nowhere. 010 started in 2543: slot 14 set
// here does not count and his texts are empty: income 23,000 + 92,000 =
// 115,000, withheld 3,209.50, expenses 46,000, allowances 30,000 + 3,750,
// 35,250 net, no tax.
#include <gtest/gtest.h>

#include "taxforms_fixture.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// The instructions, the withholder's tax number, branch 0001, the payment
// date and period as they come, rate 5, then Y at the drive prompt.
const char* const kPnd1Keys = "{Enter} \"1234567890\" {Enter} \"0001\" {Enter} {Enter} {Enter} \"5\" {Enter} \"Y\"";

class TaxformsGoldenTest : public TaxformsTest {
 protected:
  void ExpectTheExit(const std::string& next) {
    EXPECT_EQ(next, "IDXBUILD.exe");
    EXPECT_FALSE(dir.Exists(kListFile)) << "the selection list is still there";
  }
};

}  // namespace

TEST_F(TaxformsGoldenTest, Pnd1OfTheMonth) {
  List({6, 7, 9});  // 009 left before the month: passed over
  ExpectTheExit(Run(3060102, kPnd1Keys));
  EXPECT_EQ(dir.Read(kPnd1File), Golden("pnd1_month.txt"));
}

TEST_F(TaxformsGoldenTest, Pnd1KOfTheYear) {
  List({6, 7, 9});  // the annual return takes 009 too
  ExpectTheExit(Run(3060202, kPnd1Keys));
  EXPECT_EQ(dir.Read(kPnd1File), Golden("pnd1_year.txt"));
}

TEST_F(TaxformsGoldenTest, Pnd91File) {
  List({2, 6, 7, 9});
  ExpectTheExit(Run(3060403, "{Enter} \"Y\""));
  EXPECT_EQ(dir.Read(kPnd91File), Golden("pnd91.txt"));
}

TEST_F(TaxformsGoldenTest, Pnd91Documents) {
  FormerEmployer(6, 40000, 10000, 2000, 1000, 600);
  FormerEmployer(10, 50000, 0, 3000, 500, 450);
  List({2, 6, 7, 10});
  ExpectTheExit(Run(3060401, "\"Y\""));
  EXPECT_EQ(dir.Read(kPrinterFile), Golden("pnd91_documents.prn"));
}

TEST_F(TaxformsGoldenTest, Pnd91RegisterOfTwoGroupsOnPagesOfTwo) {
  FormerEmployer(6, 40000, 10000, 2000, 1000, 600);
  FormerEmployer(10, 50000, 0, 3000, 500, 450);
  ListEntries({{2, '*', "ACC"}, {6, ' ', "ACC"}, {7, '*', "IT"}, {10, ' ', "IT"}});
  ExpectTheExit(Run(3060402, "\"Y\"", 16));
  EXPECT_EQ(dir.Read(kPrinterFile), Golden("pnd91_register.prn"));
}
