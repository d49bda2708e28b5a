// The calculation as a clerk runs it on the sample company: the menu, the
// launcher and the calculation program, each a real process on its own key
// script, started one after the other as the hand-overs chain them; and
// two clerks' sessions at once on one company.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "lib/user_context.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_item_counts.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "records/system_record.hpp"
#include "support/program_chain.hpp"
#include "support/sample_company.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// Down to menu item 2020000 (the fourth), adjust the amounts.
const std::string kMenuAdjust = "{Down} {Down} {Down} {Enter}";

class CalcChainTest : public SampleCompanyTest {
 protected:
  ProgramChain Chain(const std::string& session) {
    scratch.MakeFolder(session);
    ProgramChain chain(PAYROLL_BINARY_DIR "/bin", scratch / session);
    chain.Set("PAYROLL_TODAY", "2004-05-20");
    chain.Set("PAYROLL_SESSION", session);
    return chain;
  }
  records::PeriodPayRecord PayOf(const std::string& code) const {
    return Record<records::PeriodPayRecord>(kPayFile, PersonNumberOf(code));
  }
  records::PayrollRecord RollOf(const std::string& code) const {
    return Record<records::PayrollRecord>(kRollFile, PersonNumberOf(code));
  }
  // The records of the pay files that differ from before, by record number.
  std::set<long> ChangedRecords(const FileTree& before, const std::string& file, std::size_t length) const {
    std::set<long> changed;
    const std::string& was = before.at(file);
    const std::string now = dir.Read(file);
    for (std::size_t at = 0; at < std::max(was.size(), now.size()); at += length)
      if (was.substr(std::min(at, was.size()), length) != now.substr(std::min(at, now.size()), length))
        changed.insert(static_cast<long>(at / length) + 1);
    return changed;
  }
  // The code the launcher offers when it opens: the code field of its
  // first key wait (row 6, between the brackets).
  static std::string Offered(const ProgramChain& chain) {
    const auto screens = KeyWaitScreens(chain.Frames());
    if (screens.empty()) return "(no key wait)";
    std::size_t at = 0;
    for (int r = 1; r < 6; ++r) at = screens[0].find('\n', at) + 1;
    const std::size_t open = screens[0].find('[', at);
    return open == std::string::npos ? "(no code field)" : screens[0].substr(open + 1, 9);
  }
  static void ExpectSameContext(const std::string& got, const std::string& given) {
    auto a = lib::DecodeUserContext(got), b = lib::DecodeUserContext(given);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->MenuCode, b->MenuCode);
    EXPECT_EQ(a->UserCode, b->UserCode);
    EXPECT_EQ(a->UserNumber, b->UserNumber);
    EXPECT_EQ(a->RoundingSetting, b->RoundingSetting);
    EXPECT_EQ(a->LanguageFlag, b->LanguageFlag);
    EXPECT_EQ(a->DisplayMode, b->DisplayMode);
    EXPECT_EQ(a->CarriedCode, b->CarriedCode);
    EXPECT_EQ(a->Carried, b->Carried);
  }

  TempDir scratch{false};
};

TEST_F(CalcChainTest, AClerkAdjustsTheWageOfAFundMemberPrintsTheTaxAndGoesOn) {
  // The monthly group rounds the net pay to the baht, so that a wage with
  // satang leaves a remainder for the tax.
  auto monthly = Record<records::PayGroupRecord>(kPayGroupFile, 1);
  ASSERT_EQ(monthly.PayGroupCode.str(), "01");
  monthly.RoundingMethod = "2";
  PutRecord(kPayGroupFile, 1, monthly);
  const FileTree before = Tree();
  ProgramChain chain = Chain("clerk-a");

  ASSERT_EQ(chain.Start("MAINMENU", kMenuAdjust), 0);
  ASSERT_EQ(chain.NextProgram(), "CALCPICK.exe");
  const std::string given = chain.HandedOverContext();
  ASSERT_EQ(lib::DecodeUserContext(given)->MenuCode, 2020000);
  // 011, a fund member of the monthly group.
  ASSERT_EQ(chain.Next(R"("011" {Enter})"), 0);
  ASSERT_EQ(chain.NextProgram(), "CALCSTEP.exe");
  ASSERT_TRUE(dir.Exists("MASTER/TrStep-clerk-a.DAT"));
  // The wage typed over, through to the tax, F10 prints it, Esc.
  ASSERT_EQ(
      chain.Next(RepeatKey(8, "{Backspace}") + R"("30000.37" {Enter} )" + RepeatKey(11, "{Enter}") + "{F10} {Esc}"), 0);
  ASSERT_EQ(chain.NextProgram(), "CALCPICK.exe");
  ASSERT_EQ(chain.Next("{Esc}"), 0);
  EXPECT_EQ(Offered(chain), "012      ") << "the next payable employee";
  ASSERT_EQ(chain.NextProgram(), "MAINMENU.exe");
  ExpectSameContext(chain.HandedOverContext(), given);
  EXPECT_FALSE(dir.Exists("MASTER/TrStep-clerk-a.DAT")) << "the session's hand-over is gone";

  // The employee: the typed wage, the deductions computed again on it, the
  // stamp of the pass, and the remainder in the tax (the net pay is whole
  // baht).
  const auto pay = PayOf("011");
  EXPECT_EQ(pay.WageAmount, 30000.37);
  EXPECT_EQ(RollOf("011").CalcStamp.str(), "A");
  EXPECT_GT(pay.FundDeduction, 0);
  EXPECT_NEAR(pay.FundBase - std::floor(pay.FundBase), 0.37, 1e-6) << "the fund on the typed wage";
  EXPECT_NEAR(pay.SocSecBase - std::floor(pay.SocSecBase), 0.37, 1e-6) << "social security on the typed wage";
  EXPECT_NEAR(pay.WageTypeIncome - std::floor(pay.WageTypeIncome), 0.37, 1e-6) << "the tax on the typed wage";
  double net = pay.WageAmount + pay.OtAmount1 + pay.OtAmount15 + pay.OtAmount2 + pay.OtAmount3 - pay.LoanRepayment -
               pay.FundDeduction - pay.SocSecDeduction - pay.TaxDeduction;
  const auto counts = records::ReadPayItemCounts(Record<records::SystemRecord>(kSystemFile, 1));
  for (auto c : {records::ItemClass::Regular, records::ItemClass::Irregular}) {
    const auto& amounts = c == records::ItemClass::Regular
                              ? std::vector<double>(pay.RegularItemAmounts.begin(), pay.RegularItemAmounts.end())
                              : std::vector<double>(pay.IrregularItemAmounts.begin(), pay.IrregularItemAmounts.end());
    for (int k = 1; k <= counts.Incomes(c); ++k) net += amounts[static_cast<std::size_t>(records::IncomeSlot(k) - 1)];
    for (int k = 1; k <= counts.Deductions(c); ++k)
      net -= amounts[static_cast<std::size_t>(records::DeductionSlot(c, k) - 1)];
  }
  EXPECT_NEAR(net, std::round(net), 1e-6) << "net pay " << net;

  // No other employee's records changed; no other file but the printout.
  const long n = PersonNumberOf("011");
  EXPECT_EQ(ChangedRecords(before, kPayFile, records::PeriodPayRecord::kLength), std::set<long>{n});
  EXPECT_EQ(ChangedRecords(before, kRollFile, records::PayrollRecord::kLength), std::set<long>{n});
  std::set<std::string> changed;
  for (const auto& f : ChangedSince(before)) changed.insert(f);
  EXPECT_EQ(changed, (std::set<std::string>{kPayFile, kRollFile, "PROG/LPT1.PRN"}));

  // The printout: the tax form in TIS-620, condensed after the start
  // string, its closing line and the form feed.
  const std::string printed = dir.Read("PROG/LPT1.PRN");
  EXPECT_NE(printed.find("\x12\x1bP\x0f"), std::string::npos);
  EXPECT_NE(printed.find("::ภาษีหัก ณ.ที่จ่าย = ภาษีประจำ + ภาษีไม่ประจำ"_tis.str()), std::string::npos);
  EXPECT_NE(printed.find(std::string(137, '=') + "\r\n\x0c"), std::string::npos);
}

TEST_F(CalcChainTest, TwoSessionsAtOnceKeepTheirOwnEmployeeAndHandOver) {
  ProgramChain a = Chain("clerk-a");
  ProgramChain b = Chain("clerk-b");
  const auto stampOf = [&](const std::string& code) { return RollOf(code).CalcStamp.str(); };
  ASSERT_EQ(a.Start("MAINMENU", kMenuAdjust), 0);
  ASSERT_EQ(b.Start("MAINMENU", kMenuAdjust), 0);
  // Interleaved: each clerk picks an employee, then each computes it.
  ASSERT_EQ(a.Next(R"("002" {Enter})"), 0);
  ASSERT_EQ(b.Next(R"("005" {Enter})"), 0);
  ASSERT_EQ(a.NextProgram(), "CALCSTEP.exe");
  ASSERT_EQ(b.NextProgram(), "CALCSTEP.exe");
  ASSERT_EQ(a.Next("{Esc}"), 0);
  ASSERT_EQ(b.Next("{Esc}"), 0);
  EXPECT_EQ(stampOf("002"), "A");
  EXPECT_EQ(stampOf("005"), "A");
  EXPECT_NE(stampOf("003"), "A");
  EXPECT_NE(stampOf("006"), "A");
  // Each launcher offers the employee after its own.
  ASSERT_EQ(a.Next("{Esc}"), 0);
  EXPECT_EQ(Offered(a), "003      ");
  EXPECT_EQ(a.NextProgram(), "MAINMENU.exe");
  // One session's exit leaves the other's hand-over in place.
  EXPECT_FALSE(dir.Exists("MASTER/TrStep-clerk-a.DAT"));
  EXPECT_TRUE(dir.Exists("MASTER/TrStep-clerk-b.DAT"));
  ASSERT_EQ(b.Next("{Esc}"), 0);
  EXPECT_EQ(Offered(b), "006      ");
  EXPECT_FALSE(dir.Exists("MASTER/TrStep-clerk-b.DAT"));
}

}  // namespace
