// Social security over a small company on a fixed clock: the three stored
// fields for the limits, the rounding methods, the month's earlier periods,
// the exclusions and the table codes, both forms alike; the pages.
#include <gtest/gtest.h>

#include <functional>

#include "pay/social_security.hpp"
#include "support/fake_clock.hpp"
#include "support/pay_company.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// Builds the shared rate table: 5 % on a month's base held between 1,650 and 15,000, so a
// contribution lies between 82.50 and 750 before rounding. The asterisk marks the table as set up;
// a blank there makes the calculation act as if there were no table. Only the rounding method
// varies by argument; cases that need another rate change it afterwards.
records::SocialSecurityRecord Table(char rounding = '1') {
  records::SocialSecurityRecord t;
  t.SocSecRate = 5;
  t.SocSecActive = "*";
  t.SocSecMinBase = 1650;
  t.SocSecMaxBase = 15000;
  t.SocSecRounding = std::string(1, rounding);
  return t;
}

// A monthly employee of 37 who started at 30, a base of 20,000 (the wage)
// and 30 working days, table "01".
PayCompany Insured() {
  // The wage lies above the highest base on purpose: the plain case gives 15000 x 5 % = 750, while
  // the stored base stays 20000. The birth date and the table are filled in here because the cases
  // below change them through the pointer operator, which needs a value present.
  PayCompany c = PayCompany::Monthly();
  c.Born("01-01-2510");
  c.person.StartDate = "01-01-2540";
  c.payroll.SocSecNumber = "3100500123";
  c.payroll.SocSecTable = "01";
  c.period.WageAmount = 20000;
  c.period.WorkDays = 30;
  c.socialSecurity = Table();
  return c;
}

// One departure from the insured employee and what must then be stored. The change is applied to a
// new company for each case, so no case sees the changes of another.
struct Case {
  const char* name;
  std::function<void(PayCompany&)> change;
  double deduction, base;
  float days;
  const char* line4;  // the no-contribution message, "" for a contribution
};

class SocialSecurityTest : public BothFormsTest {
 protected:
  // 31 May 2004 is 31-05-2547 in the Buddhist years of the records. The birth date 01-06-2532 is
  // therefore one day short of 15 years, which makes that employee 14.
  InstalledClock clock{{2004, 5, 31}};
};

// Checks the stored deduction, base and days together, because they follow different rules. The
// limits act on the deduction alone: a wage of 1000 is raised to 1650 for 1650 x 5 % = 82.50, yet
// 1000 is stored as the base. A refusal by age, number or table sets all three to 0.
TEST_F(SocialSecurityTest, StoresTheContributionTheBaseAndTheDays) {
  const Case cases[] = {
      {"above the highest base", [](PayCompany&) {}, 750, 20000, 30, ""},
      {"below the lowest base", [](PayCompany& c) { c.period.WageAmount = 1000; }, 82.5, 1000, 30, ""},
      {"rounding method 2: 500.5 becomes 501",
       [](PayCompany& c) {
         // The wage lies between the two limits, so only the rounding decides the result: 10010 x
         // 5 % = 500.50 before it.
         c.period.WageAmount = 10010;
         c.socialSecurity = Table('2');
       },
       501, 10010, 30, ""},
      {"rounding method 5: 500.15 becomes 500.25",
       [](PayCompany& c) {
         // Again between the limits: 10003 x 5 % = 500.15, which this method brings up to a
         // quarter of a baht.
         c.period.WageAmount = 10003;
         c.socialSecurity = Table('5');
       },
       500.25, 10003, 30, ""},
      {"the month's earlier periods: base and contribution",
       [](PayCompany& c) {
         // The limit applies to the month, not to the period: 10000 + 10000 = 20000 is held to
         // 15000, the month owes 750, and 500 already taken leaves 250. The stored base is this
         // period's 10000 alone.
         c.period.WageAmount = 10000;
         c.period.SocSecBaseMonth = 10000;
         c.period.SocSecDeductionMonth = 500;
       },
       250, 10000, 30, ""},
      {"no income over the month: 0 less what was taken",
       [](PayCompany& c) {
         // The lowest base does not apply to a month without income; otherwise 82.50 would be
         // owed. The month owes 0, so the 100 taken earlier comes back as a negative deduction,
         // and the days are still stored.
         c.period.WageAmount = 0;
         c.period.SocSecDeductionMonth = 100;
       },
       -100, 0, 30, ""},
      {"aged 14", [](PayCompany& c) { c.personal->BirthDate = "01-06-2532"; }, 0, 0, 0,
       "          **     อายุของผู้เข้าประกันสังคมไม่ตรงตามกฏเกณฑ์  **"},
      {"a birth date never filled in", [](PayCompany& c) { c.personal->BirthDate = "DD-MM-YYYY"; }, 750, 20000, 30,
       ""},
      {"65, started 3 years ago (at 62)",
       [](PayCompany& c) {
         // At 65 the age at the start decides: 2544 - 2482 = 62 is refused, while the next case
         // starts at 55 and still contributes the full 750.
         c.personal->BirthDate = "01-01-2482";
         c.person.StartDate = "01-01-2544";
       },
       0, 0, 0, "          **           เข้างานหลังอายุ 60  **"},
      {"65, started 10 years ago (at 55)",
       [](PayCompany& c) {
         c.personal->BirthDate = "01-01-2482";
         c.person.StartDate = "01-01-2537";
       },
       750, 20000, 30, ""},
      {"a number with a blank inside", [](PayCompany& c) { c.payroll.SocSecNumber = "12345 6789"; }, 0, 0, 0,
       "          **           เลขประจำตัวผู้ประกันสังคมไม่ถูกต้อง  **"},
      {"a short number", [](PayCompany& c) { c.payroll.SocSecNumber = "12345"; }, 0, 0, 0,
       "          **           เลขประจำตัวผู้ประกันสังคมไม่ถูกต้อง  **"},
      {"a blank number", [](PayCompany& c) { c.payroll.SocSecNumber = ""; }, 750, 20000, 30, ""},
      {"table 02 is P!Ins01.DAT",
       [](PayCompany& c) {
         // The file number is one below the code. The rate of 4 % shows that this file was read:
         // 15000 x 4 % = 600, where the usual table would give 750.
         c.payroll.SocSecTable = "02";
         c.socialSecurityFile = "P!Ins01.DAT";
         c.socialSecurity->SocSecRate = 4;
       },
       600, 20000, 30, ""},
      {"a blank table code is no table", [](PayCompany& c) { c.payroll.SocSecTable = "  "; }, 0, 0, 0,
       "          **     ไม่พบตารางกองทุนประกันสังคมที่ท่านกำหนด    **"},
      {"table 00 is no table", [](PayCompany& c) { c.payroll.SocSecTable = "00"; }, 0, 0, 0,
       "          **     ไม่พบตารางกองทุนประกันสังคมที่ท่านกำหนด    **"},
      {"a table not set up", [](PayCompany& c) { c.socialSecurity->SocSecActive = " "; }, 0, 0, 0,
       "          **     ไม่พบตารางกองทุนประกันสังคมที่ท่านกำหนด    **"},
      {"a missing table", [](PayCompany& c) { c.socialSecurity.reset(); }, 0, 0, 0,
       "          **     ไม่พบตารางกองทุนประกันสังคมที่ท่านกำหนด    **"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    PayCompany c = Insured();
    k.change(c);
    const BothForms both = RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
      return pay::CalculateSocialSecurity(s, 72, sink);
    });
    // The amounts are taken from the filed period record, so a result that was returned but not
    // stored would fail here.
    const auto p = FiledPeriod();
    EXPECT_DOUBLE_EQ(p.SocSecDeduction, k.deduction);
    EXPECT_DOUBLE_EQ(p.SocSecBase, k.base);
    EXPECT_EQ(p.SocSecDays, k.days);
    EXPECT_DOUBLE_EQ(both.result, k.deduction);
    const auto& page = both.outlet.shown.at(0).page;
    if (*k.line4) {
      EXPECT_EQ(text::TisToUtf8(page.Line(4)), k.line4);
    }
    EXPECT_EQ(page.DroppedWrites(), 0);
  }
}

// With the setting "2" the first of two periods deducts nothing but still stores its base of
// 10000. The second adds the month's earlier 10000, holds 20000 to 15000 and deducts the whole 750
// at once.
TEST_F(SocialSecurityTest, AMonthEndGroupTakesTheMonthInItsLastPeriod) {
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    PayCompany c = Insured();
    c.period.WageAmount = 10000;
    c.period.SocSecBaseMonth = index == 1 ? 10000 : 0;
    c.group.SocSecPeriod = "2";
    c.group.PaymentsPerMonth = 2;
    c.group.SalaryPeriodMask = 3;
    // The index counts from 0, while the page counts periods from 1: index 1 is printed as period
    // 2.
    c.group.CurrentPeriodIndex = static_cast<std::int16_t>(index);
    const BothForms both = RunBothForms(c, [](pay::CalcRecordSet& s, pay::ExplanationSink* sink) {
      return pay::CalculateSocialSecurity(s, 72, sink);
    });
    EXPECT_DOUBLE_EQ(FiledPeriod().SocSecDeduction, index == 1 ? 750 : 0);
    EXPECT_DOUBLE_EQ(FiledPeriod().SocSecBase, 10000);
    const auto& page = both.outlet.shown.at(0).page;
    EXPECT_EQ(text::TisToUtf8(page.Line(21)), "หักเงินประกันสังคมปลายเดือนครั้งเดียว  ============>     งวดที่ 2");
    EXPECT_EQ(text::TisToUtf8(page.Line(22)),
              index == 1 ? "  ปัจจุบันเป็นการจ่ายงวดที่ 2 จึงหักประกันสังคมเป็นเงิน =   750.00 บาท"
                         : "  ปัจจุบันเป็นการจ่ายงวดที่ 1 จึงยังไม่หักประกันสังคม =       0.00 บาท");
  }
}

TEST_F(SocialSecurityTest, TheBatchFormHandsBackTheAge) {
  Write(Insured());
  OpenOrFail();
  // Starts at a value that no age can have, so a call that left it untouched would fail. The
  // expected age is 2547 - 2510 = 37.
  int age = -1;
  pay::CalculateSocialSecurity(*set, 72, nullptr, &age);
  EXPECT_EQ(age, 37);
}

TEST_F(SocialSecurityTest, ThePages) {
  PayCompany c = Insured();
  Write(c);
  OpenOrFail();
  ViewAndPrint v;
  pay::CalculateSocialSecurity(*set, 72, &v.sink);
  ASSERT_EQ(v.outlet.shown.size(), 1u);
  EXPECT_EQ(text::TisToUtf8(v.outlet.shown[0].page.Line(0)), "<***กองทุนประกันสังคม***>  ");
  EXPECT_EQ(v.outlet.shown[0].margin, 4);
  const std::vector<std::string> contribution = {
      "3: รวมเงินคิดประกันสังคม = ค่าจ้าง",
      "4:                  = 20000",
      "5:                  = 20000 บาท",
      "6: เงินคิดประกันฯทั้งเดือน = รวมเงินคิดประกันสังคม+เงินคิดประกันฯสะสมเดือน",
      "7:                   = 20000 + 0",
      "8:                   = 20000 บาท",
      "14:           กรณีเกิน 15000 บาทต่อเดือน เงินคิดกองทุน :-     15000.00 บาท",
      "15: เงินหักประกันสังคมทั้งเดือน = เงินคิดประกันฯทั้งเดือน x อัตรา",
      "16:                      = 15000 x 5%",
      "17:                      = 750 บาท",
      "18: เงินหักประกันสังคมงวดนี้ = เงินหักทั้งเดือน - เงินหักสะสมเดือน",
      "19:                    = 750 - 0",
      "20:                    = 750 บาท (ปัดเศษเป็น 750)",
  };
  EXPECT_EQ(PageLines(v.outlet.shown[0].page), contribution);
  EXPECT_EQ(PageLines(v.outlet.printed.at(0)), contribution);

  // The company is written and opened again so that the calculation sees the changed number. A
  // refusal replaces the whole formula with a three-line box.
  c.payroll.SocSecNumber = "12345 6789";
  Write(c);
  OpenOrFail();
  ViewAndPrint none;
  pay::CalculateSocialSecurity(*set, 72, &none.sink);
  const std::vector<std::string> refused = {
      "3:           ****************************************************",
      "4:           **           เลขประจำตัวผู้ประกันสังคมไม่ถูกต้อง  **",
      "5:           ****************************************************",
  };
  EXPECT_EQ(PageLines(none.outlet.shown.at(0).page), refused);
}

// A base of 23 items: the formula stops on line 7, the rest of the page
// fits below it.
TEST_F(SocialSecurityTest, ALongBaseFormulaLeavesRoomForTheRestOfThePage) {
  PayCompany c = PayCompany::LongOvertimeBase();
  // Gives the social security base the same long list of items as the overtime base, so that its
  // formula overruns the space for it.
  c.bases[1] = c.bases[0];
  c.personal = Insured().personal;
  c.payroll.SocSecTable = "01";
  c.socialSecurity = Table();
  c.period.WageAmount = 30000;
  // The eight amounts add up to 8 x 1000.5 + 28 = 8032; with the wage of 30000 the base is 38032.
  // The formula is cut on the page, but the sum still counts every item.
  for (int s = 0; s < 8; ++s) c.period.RegularItemAmounts[static_cast<std::size_t>(s)] = 1000.5 + s;
  for (bool monthEnd : {false, true}) {
    SCOPED_TRACE(monthEnd);
    c.group.SocSecPeriod = monthEnd ? "2" : "1";
    Write(c);
    OpenOrFail();
    ViewAndPrint v;
    pay::CalculateSocialSecurity(*set, 72, &v.sink);
    const auto& page = v.outlet.shown.at(0).page;
    EXPECT_EQ(page.DroppedWrites(), 0);
    const int base = 7;
    EXPECT_EQ(text::TisToUtf8(page.Line(base)), "                 = 38032 บาท");
    const std::string cut = text::TisToUtf8(page.Line(base - 1));
    EXPECT_EQ(cut.substr(cut.size() - std::string("..+ฯลฯ").size()), "..+ฯลฯ");
    EXPECT_FALSE(page.Line(base + (monthEnd ? 17 : 15)).empty());
  }
}

}  // namespace
