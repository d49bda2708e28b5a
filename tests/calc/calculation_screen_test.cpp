// The calculation screen run by CALCSTEP on the sample company, headless,
// as a clerk uses it: scripted keys, the panel's cells, and the employee's
// records as they are stored.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "calc_programs_fixture.hpp"
#include "frame/program_frame.hpp"
#include "lib/satang.hpp"
#include "pay/period_amounts.hpp"
#include "records/pay_adjustment_record.hpp"
#include "support/file_faults.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// Through every amount: leaving the last one ends the screen.
const std::string kThroughAll = RepeatKey(13, "{Enter}");

class CalculationScreenTest : public CalcProgramTest {
 protected:
  struct Files {
    std::string pay, roll, adjustment;
    bool operator==(const Files&) const = default;
  };
  Files Stored() const {
    return {dir.Read(kPayFile), dir.Read(kRollFile),
            dir.Exists("MASTER/P!PayADJ.DAT") ? dir.Read("MASTER/P!PayADJ.DAT") : std::string()};
  }
  // CALCSTEP for the employee on the keys, back to CALCPICK.
  void Calculate(const std::string& code, const std::string& script, int languageFlag = 1) {
    HandOver(code, static_cast<std::int16_t>(mode));
    EXPECT_EQ(StepFromMenu(script, languageFlag), "CALCPICK.exe");
  }
  // The amount text of the panel's item at (row, column).
  void ExpectShown(int row, int column, double amount, const char* what) {
    const std::string text = lib::FormatAmount(amount, 1, 72);
    EXPECT_EQ(Cells(h.screen(), row, column, 10), text) << what;
  }
};

TEST_F(CalculationScreenTest, AStoredCalculationIsShownAgainWithoutAWrite) {
  Calculate("001", kThroughAll);
  const auto pay = PayOf("001");
  EXPECT_EQ(RollOf("001").CalcStamp.str(), "A");
  EXPECT_EQ(pay.WageAmount, 85000);
  EXPECT_EQ(pay.FundDeduction, 4250);
  EXPECT_EQ(pay.SocSecDeduction, 750);
  EXPECT_EQ(pay.TaxDeduction, 9258.5);
  const Files first = Stored();
  // Opened again: the stored amounts, and nothing written.
  h.Check([&] {
    ExpectShown(12, 28, 85000, "wage");
    ExpectShown(19, 28, 7500, "regular income");
    ExpectShown(13, 65, 1000, "regular deduction");
    ExpectShown(18, 65, 4250, "fund");
    ExpectShown(20, 65, 9258.5, "tax");
    EXPECT_EQ(Cells(h.screen(), 22, 64, 12), "(  77241.50)");
  });
  Calculate("001", kThroughAll);
  EXPECT_TRUE(Stored() == first) << "P!Pay.DAT, P!Roll.DAT and P!PayADJ.DAT byte-identical";
}

TEST_F(CalculationScreenTest, ATypedWageRecomputesTheFundSocialSecurityAndTax) {
  Calculate("001", kThroughAll);
  const auto before = PayOf("001");
  h.Keys(RepeatKey(5, "{Backspace}") + R"("5000" {Enter})");
  h.Check([&] {
    const auto now = PayOf("001");
    ExpectShown(18, 65, now.FundDeduction, "the fund shown as stored");
    ExpectShown(19, 65, now.SocSecDeduction, "social security shown as stored");
    ExpectShown(20, 65, now.TaxDeduction, "the tax shown as stored");
  });
  Calculate("001", "{Esc}");
  const auto after = PayOf("001");
  EXPECT_EQ(after.WageAmount, 5000);
  EXPECT_NE(after.FundDeduction, before.FundDeduction);
  EXPECT_NE(after.SocSecDeduction, before.SocSecDeduction);
  EXPECT_NE(after.TaxDeduction, before.TaxDeduction);
  EXPECT_EQ(after.OtAmount1, before.OtAmount1) << "overtime is not computed again";
  EXPECT_EQ(RollOf("001").CalcStamp.str(), "A") << "the adjusted amounts stand";
  // Opened again, F5 on the wage explains it and keeps the adjusted amount.
  Calculate("001", "{F5} {Enter} {Esc}");
  EXPECT_EQ(PayOf("001").WageAmount, 5000);
}

TEST_F(CalculationScreenTest, KilledWhileATypedWageIsStoredTheNextRunNeverTrustsHalfOfIt) {
  // The wage typed over amounts that stand, the program killed at each
  // write in turn: the records left either stand whole (the old amounts, or
  // the new ones with their fund, social security and tax) or are computed
  // again on the next run.
  const std::string typed = RepeatKey(5, "{Backspace}") + R"("5000" {Enter})";
  Calculate("001", kThroughAll);
  const Files calculated = Stored();
  const auto before = PayOf("001");
  h.Keys(typed);
  Calculate("001", "{Esc}");
  const auto after = PayOf("001");
  ASSERT_EQ(after.WageAmount, 5000);
  for (int change = 1; change <= 8; ++change) {
    SCOPED_TRACE(::testing::Message() << "killed at change " << change);
    dir.Write(kPayFile, calculated.pay);
    dir.Write(kRollFile, calculated.roll);
    HandOver("001", static_cast<std::int16_t>(mode));
    {
      ScopedFaults faults;
      faults.CrashAt(change);
      h.Keys(typed);
      (void)StepFromMenu("{Esc}");
    }
    if (RollOf("001").CalcStamp.str() != "A") continue;
    const auto left = PayOf("001");
    const bool old = left.WageAmount == before.WageAmount && left.TaxDeduction == before.TaxDeduction;
    const bool whole = left.WageAmount == after.WageAmount && left.FundDeduction == after.FundDeduction &&
                       left.SocSecDeduction == after.SocSecDeduction && left.TaxDeduction == after.TaxDeduction;
    EXPECT_TRUE(old || whole) << "wage " << left.WageAmount << ", tax " << left.TaxDeduction;
  }
}

TEST_F(CalculationScreenTest, ATypedFundAmountStaysWhileSocialSecurityAndTaxFollow) {
  Calculate("001", kThroughAll);
  const auto computed = PayOf("001");
  // Social security and the tax stored wrong: only their recomputation puts
  // them right.
  auto wrong = computed;
  wrong.SocSecDeduction = 999;
  wrong.TaxDeduction = 1;
  PutPay("001", wrong);
  Calculate("001", RepeatKey(10, "{Enter}") + RepeatKey(4, "{Backspace}") + R"("1234" {Enter} {Esc})");
  const auto after = PayOf("001");
  EXPECT_EQ(after.FundDeduction, 1234);
  EXPECT_EQ(after.FundCompanyShare, computed.FundCompanyShare);
  EXPECT_EQ(after.SocSecDeduction, computed.SocSecDeduction);
  EXPECT_NE(after.TaxDeduction, 1);
  EXPECT_NE(after.TaxDeduction, computed.TaxDeduction) << "the smaller fund changes the tax";
  EXPECT_EQ(RollOf("001").CalcStamp.str(), "A");
}

TEST_F(CalculationScreenTest, ALoanAboveTheBalanceIsCutToTheBalance) {
  Calculate("003", kThroughAll);
  const auto pay = PayOf("003");
  const double outstanding = lib::RoundToSatang(pay::OutstandingLoan(RollOf("003"), pay));
  ASSERT_GT(outstanding, 2500);
  // 99,999 on the loan: a beep, the message, the balance in its place and
  // the field still current (a second amount typed there is taken).
  h.Keys(RepeatKey(9, "{Enter}") + RepeatKey(4, "{Backspace}") + R"("99999" {Enter})");
  h.Check([&] { ExpectShown(16, 65, outstanding, "the balance in place of the amount"); });
  h.Check([&] { EXPECT_EQ(PayOf("003").LoanRepayment, outstanding); });
  Calculate("003", RepeatKey(8, "{Backspace}") + R"("100" {Enter} {Esc})");
  EXPECT_EQ(FramesShowing(" ยอดเงินชำระเกิน "), 1);
  EXPECT_EQ(PayOf("003").LoanRepayment, 100);
}

TEST_F(CalculationScreenTest, ShowModeRefusesATypedAmountAndMovesOnlyTheRemainder) {
  mode = 0;
  Calculate("001", kThroughAll);
  // A wage with satang, standing, in a group that rounds up to the baht.
  auto pay = PayOf("001");
  pay.WageAmount = 85000.37;
  PutPay("001", pay);
  auto g = Group(1);
  g.RoundingMethod = "3";
  PutGroup(1, g);
  const Files before = Stored();
  h.Keys(RepeatKey(5, "{Backspace}") + R"("5000" {Enter})");
  h.Check([&] { ExpectShown(12, 28, 85000.37, "the old wage back"); });
  Calculate("001", "{Esc}");
  EXPECT_EQ(FramesShowing(" ไม่สามารถแก้ยอด "), 1);
  const auto after = PayOf("001");
  EXPECT_EQ(after.WageAmount, 85000.37);
  // 77,241.87 rounded up is 77,242.00: the remainder -0.13 goes into the tax.
  EXPECT_DOUBLE_EQ(after.TaxDeduction, 9258.37);
  auto expected = pay;
  expected.TaxDeduction = after.TaxDeduction;
  EXPECT_EQ(records::Encode(after), records::Encode(expected)) << "the files differ only by the remainder";
  EXPECT_EQ(Stored().roll, before.roll);
  // Running again changes nothing.
  const Files once = Stored();
  Calculate("001", "{Esc}");
  EXPECT_TRUE(Stored() == once);
}

// Group 01 bears the tax and rounds the net pay down to the baht. A typed
// wage of 85,000.37 leaves 86,500.35 before the tax (7,500.00 of income;
// 1,000.00, 4,250.02 of fund and 750.00 deducted): the 0.35 becomes the
// tax, the company's share is shown beside the tax's caption, the net pay
// is 86,500.00; opened again the same amounts stand, nothing written.
TEST_F(CalculationScreenTest, ACompanyThatBearsTheTaxTakesTheRemainderAndShowsItsShare) {
  auto g = Group(1);
  ASSERT_EQ(g.PayGroupCode.str(), "01");
  g.TaxPayer = "2";
  g.RoundingMethod = "4";
  PutGroup(1, g);
  const auto shown = [&] {
    const auto pay = PayOf("001");
    EXPECT_DOUBLE_EQ(pay.TaxDeduction, 0.35);
    EXPECT_GT(pay.CompanyPaidTax, 1000);
    double share = pay.CompanyPaidTax, tax = 0.35;
    const platform::Screen& s = h.screen();
    EXPECT_EQ(Cells(s, 10, 4, 18), "ภาษี(บริษัทออก)  >");
    EXPECT_EQ(Attr(s, 10, 4), 0x6F);  // 15 on 6
    EXPECT_EQ(Cells(s, 20, 45, 17), " ภาษี(" + lib::FormatAmount(share, 1, 72) + ")");
    EXPECT_EQ(Attr(s, 20, 51), 0x0C);  // the share in 12 on 0
    EXPECT_EQ(Cells(s, 22, 27, 12), "(" + lib::FormatAmount(tax, 1, 72) + ")");
    ExpectShown(20, 65, 0.35, "the tax");
    EXPECT_EQ(Cells(s, 22, 64, 12), "(  86500.00)");
  };
  h.Keys(RepeatKey(7, "{Backspace}") + R"("85000.37" {Enter})");
  h.Check(shown);
  Calculate("001", "{Esc}", 0);
  EXPECT_DOUBLE_EQ(PayOf("001").WageAmount, 85000.37);
  EXPECT_EQ(RollOf("001").CalcStamp.str(), "A");
  const Files once = Stored();
  h.Check(shown);
  Calculate("001", "{Esc}", 0);
  EXPECT_TRUE(Stored() == once);
}

// The net pay's row under both remainder rules, for a standing wage of
// 85,000.37 (77,241.87 before rounding) in a group that rounds up to the
// baht: rule 1 moves the remainder -0.13 into the tax; rule 2 shows the
// rounded net pay beside the total and leaves the tax and the files alone.
TEST_F(CalculationScreenTest, TheNetPaysRowUnderEachRemainderRule) {
  Calculate("001", kThroughAll);
  auto pay = PayOf("001");
  pay.WageAmount = 85000.37;
  PutPay("001", pay);
  const std::string standing = dir.Read(kPayFile);
  struct Case {
    const char* rule;
    const char* label;
    int cells;
    const char* beside;  // at column 27
    double tax;
  } cases[] = {
      {"1", "ปรับเศษที่ยอดภาษี==>", 20, "            ", 9258.37},
      {"2", "ยอดคำนวณก่อนปัด==>", 18, "(  77241.87)", 9258.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    dir.Write(kPayFile, standing);
    auto g = Group(1);
    g.RoundingMethod = "3";
    g.RemainderRule = c.rule;
    PutGroup(1, g);
    h.Check([&] {
      const platform::Screen& s = h.screen();
      EXPECT_EQ(Cells(s, 22, 5, c.cells), c.label);
      EXPECT_EQ(Attr(s, 22, 5), 0x0E);  // 14 on 0
      EXPECT_EQ(Cells(s, 22, 27, 12), c.beside);
      EXPECT_EQ(Cells(s, 22, 64, 12), "(  77242.00)");
      ExpectShown(20, 65, c.tax, "the tax");
    });
    Calculate("001", "{Esc}", 0);
    EXPECT_DOUBLE_EQ(PayOf("001").TaxDeduction, c.tax);
    if (std::string(c.rule) == "2") {
      EXPECT_EQ(dir.Read(kPayFile), standing);
    }
  }
}

TEST_F(CalculationScreenTest, ItemEditsThatKeepTheGroupTotalAreStored) {
  Calculate("001", kThroughAll);
  // F5 on the regular incomes opens their list: 100 moves from the second
  // item to the first. The view flag stays on, so the fund's page and its
  // company share, social security's page and the tax screen follow.
  Calculate("001", RepeatKey(5, "{Enter}") + "{F5} " + RepeatKey(4, "{Backspace}") + R"("5100" {Enter} )" +
                       RepeatKey(4, "{Backspace}") + R"("900" {Enter} {Enter} )" +
                       "{Enter} {Enter} {Enter} {Esc} {Esc}");
  const auto after = PayOf("001");
  EXPECT_EQ(after.RegularItemAmounts[0], 5100);
  EXPECT_EQ(after.RegularItemAmounts[1], 900);
  EXPECT_EQ(RollOf("001").CalcStamp.str(), "A");
  EXPECT_GE(FramesShowing("<***กองทุนประกันสังคม***>"), 1) << "the pages of the recomputation were shown";
}

TEST_F(CalculationScreenTest, TheFieldLoopsKeys) {
  Calculate("001", kThroughAll);
  // Up on the first amount stays there; Esc drops what was typed.
  Calculate("001", "{Up} " + RepeatKey(5, "{Backspace}") + R"("5000" {Enter} {Up} )" + RepeatKey(4, "{Backspace}") +
                       R"("9" {Esc})");
  EXPECT_EQ(PayOf("001").WageAmount, 5000);
  // F1: the amount's help in this mode (topic 2 for the wage in adjust
  // mode), the field stays.
  Calculate("001", "{F1} {Esc} {Esc}");
  EXPECT_GE(FramesShowing("The wage of the period from the salary and the days worked."), 1);
}

TEST_F(CalculationScreenTest, TheCaptionsAreThaiOnlyUnderTheThaiFlag) {
  h.Check([&] {
    EXPECT_EQ(Cells(h.screen(), 12, 8, 7), "ค่าจ้าง");
    EXPECT_EQ(Cells(h.screen(), 20, 45, 5), " ภาษี");
    EXPECT_EQ(Cells(h.screen(), 22, 40, 22), "::ยอดเงินรับสุทธิ(บาท)");
  });
  Calculate("001", "{Esc}", 0);
  const Files thai = Stored();
  h.Check([&] {
    EXPECT_EQ(Cells(h.screen(), 12, 8, 19), std::string(19, ' '));
    EXPECT_EQ(Cells(h.screen(), 20, 45, 19), std::string(19, ' '));
    EXPECT_EQ(Cells(h.screen(), 22, 40, 22), std::string(22, ' '));
    ExpectShown(12, 28, 85000, "the same amounts");
    EXPECT_EQ(Cells(h.screen(), 22, 64, 12), "(  77241.50)");
  });
  Calculate("001", "{Esc}", 1);
  EXPECT_TRUE(Stored() == thai);
}

TEST_F(CalculationScreenTest, ADiskErrorIsNamedAndTheChainGoesOnWithNothingHalfWritten) {
  HandOver("001");
  const Files before = Stored();
  {
    ScopedFaults faults;
    // The first write, the prepared period record, finds the disk full.
    faults.Fail(ScopedFaults::Call::Write, 1, ENOSPC);
    h.Check([&] { EXPECT_NE(Cells(h.screen(), 25, 1, 80).find("Disk Full"), std::string::npos); });
    EXPECT_EQ(StepFromMenu("{Enter}"), "CALCPICK.exe");
  }
  EXPECT_TRUE(Stored() == before);
  EXPECT_EQ(platform::GetEnv(frame::kEndedOnErrorVariable), "61");
  ExpectContextHandedOn();
  platform::UnsetEnv(frame::kEndedOnErrorVariable);
}

}  // namespace
