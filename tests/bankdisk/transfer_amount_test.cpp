// The amount transferred for one employee: the sum over the period record
// by the item counts and the group's rounding, and its file part (counts
// read and checked, the records locked before they are read).
#include "bankdisk/transfer_amount.hpp"

#include <gtest/gtest.h>

#include "platform/files.hpp"
#include "records/marker.hpp"
#include "records/system_record.hpp"
#include "support/error_handler.hpp"
#include "support/temp_company.hpp"

using namespace payroll;
using namespace payroll::bankdisk;

namespace {

// Every amount a distinct power of two, so that a slot taken or left out
// shows in the sum.
records::PeriodPayRecord Amounts() {
  records::PeriodPayRecord p;
  p.RecordMarker = records::kRecordMarker;
  p.WageAmount = 30000;
  p.OtAmount1 = 1;
  p.OtAmount15 = 2;
  p.OtAmount2 = 4;
  p.OtAmount3 = 8;
  // Slot n, counted from 1, holds 16 x 2^(n-1), so slot 9 is 4096 and slot 10 is 8192. Starting at
  // 16 keeps the slots clear of the four overtime amounts, which add up to 15.
  for (std::size_t s = 0; s < 10; ++s) p.RegularItemAmounts[s] = 16.0 * (1 << s);     // 16 .. 8192
  for (std::size_t s = 0; s < 15; ++s) p.IrregularItemAmounts[s] = 0.01 * (1 << s);  // 0.01 .. 163.84
  p.LoanRepayment = 1000;
  p.FundDeduction = 750.5;
  p.SocSecDeduction = 750;
  p.TaxDeduction = 1234.56;
  return p;
}

// The order is regular income, regular deductions, irregular income, irregular deductions. Incomes
// are counted from the first slot upwards, deductions from the last slot downwards.
records::PayItemCounts Counts(int ri, int rd, int ii, int id) { return {ri, rd, ii, id}; }

// Only the rounding method is filled in, because whether the group pays a salary goes to
// TransferAmountOf as an argument of its own.
records::PayGroupRecord Rounding(const char* method) {
  records::PayGroupRecord g;
  g.RoundingMethod = method;
  return g;
}

TEST(TransferAmountOf, TheSlotsOfTheCountsAddedOrSubtractedThenRounded) {
  struct Case {
    const char* name;
    records::PeriodPayRecord period;
    records::PayItemCounts counts;
    bool pays;
    const char* method;
    double amount;
  };
  // With this tax the sum is 26279.94 + 1234.56 - 50000 = -22485.50. The case expects it below
  // zero, not cut off at nothing.
  records::PeriodPayRecord negative = Amounts();
  negative.TaxDeduction = 50000;
  const double fixed = 30000 + 15 - 1000 - 750.5 - 750 - 1234.56;  // 26279.94
  const Case cases[] = {
      {"no items", Amounts(), Counts(0, 0, 0, 0), true, "1", fixed},
      // RI 3, RD 2: slots 1-3 added, 9 and 10 subtracted, 4-8 left alone;
      // II 3, ID 2: slots 1-3 added, 14 and 15 subtracted.
      {"three and two", Amounts(), Counts(3, 2, 3, 2), true, "1",
       fixed + (16 + 32 + 64) - (4096 + 8192) + (0.01 + 0.02 + 0.04) - (81.92 + 163.84)},
      {"nearest baht", Amounts(), Counts(0, 0, 0, 0), true, "2", 26280},
      {"baht down", Amounts(), Counts(0, 0, 0, 0), true, "4", 26279},
      {"no salary this period", Amounts(), Counts(3, 2, 3, 2), false, "1", 0},
      {"deductions above the income", negative, Counts(0, 0, 0, 0), true, "1", fixed + 1234.56 - 50000},
  };
  // The expected sums are themselves worked out in floating point, hence the small tolerance.
  for (const Case& c : cases)
    EXPECT_NEAR(TransferAmountOf(c.period, c.counts, c.pays, Rounding(c.method)), c.amount, 0.0000001) << c.name;
  // To the satang exactly: 26279.94 + 0.07 - 245.76 - 12288 + 112.
  EXPECT_EQ(TransferAmountOf(Amounts(), Counts(3, 2, 3, 2), true, Rounding("1")), 13858.25);
}

class TransferAmountFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    records::SystemRecord s;
    s.RegularIncomeCount = "03";
    s.RegularDeductionCount = "02";
    s.IrregularIncomeCount = "03";
    s.IrregularDeductionCount = "02";
    s.CalcFlag = "A";
    dir.Write("Y2547M05/P!System.SYS", records::Encode(s));
    // The code must equal the one in the payroll record below, which ties the employee to this
    // group.
    group.PayGroupCode = "01";
    group.InUse = "*";
    group.SalaryThisPeriod = "*";
    group.RoundingMethod = "1";
    dir.Write("Y2547M05/P!IdPay.DAT", records::Encode(group));
    payroll.RecordMarker = records::kRecordMarker;
    payroll.PayGroupCode = "01";
    // Employee 2 of the files; record 1 belongs to someone else.
    dir.Write("MASTER/P!Pay.DAT", std::string(718, ' ') + records::Encode(Amounts()));
    // Records are found by number times length, so 437 blanks fill record 1 and employee 2 begins
    // at offset 437. The 718 blanks above do the same for the period record.
    dir.Write("MASTER/P!Roll.DAT", std::string(437, ' ') + records::Encode(payroll));
  }
  // Employee 2, with 21 as the first of the file numbers used.
  TransferAmount Run() { return EmployeeTransferAmount(2, 21, "..\\Y2547M05\\", "..\\MASTER\\", 0); }

  payroll::testing::TempCompany dir{"Y2547M05"};
  // Kept as members so that a test can change one field and write the record again.
  records::PayGroupRecord group;
  records::PayrollRecord payroll;
};

TEST_F(TransferAmountFiles, ReadsTheCountsAndTheRecordsAndClosesItsFiles) {
  const TransferAmount t = Run();
  EXPECT_EQ(t.status, TransferAmount::Status::Done);
  // The same sum as from the records in memory. Its quarter is exact in binary, so plain equality
  // holds.
  EXPECT_EQ(t.amount, 13858.25);
  for (int n = 21; n <= 23; ++n) EXPECT_FALSE(platform::CurrentFiles().IsOpen(n));

  // A group that pays no salary now: nothing to transfer.
  group.SalaryThisPeriod = " ";
  // The second run must read the group from disk again to see the change.
  dir.Write("Y2547M05/P!IdPay.DAT", records::Encode(group));
  EXPECT_EQ(Run().amount, 0);
}

TEST_F(TransferAmountFiles, CountsThatDoNotFitTheirSlotsAreRefused) {
  records::SystemRecord s;
  // 8 + 3 is more than the ten regular slots: slot 8 would be both added and subtracted.
  s.RegularIncomeCount = "08";
  s.RegularDeductionCount = "03";
  dir.Write("Y2547M05/P!System.SYS", records::Encode(s));
  const TransferAmount t = Run();
  EXPECT_EQ(t.status, TransferAmount::Status::Refused);
  EXPECT_EQ(t.message, records::PayItemsNotSetUpText(0));
}

TEST_F(TransferAmountFiles, ARecordHeldElsewhereIsGivenUpBeforeItIsRead) {
  for (const char* file : {"..\\MASTER\\P!Pay.DAT", "..\\MASTER\\P!Roll.DAT", "..\\Y2547M05\\P!IdPay.DAT"}) {
    SCOPED_TRACE(file);
    platform::Files other;
    // The length 100 need not match the records, since the lock is asked for by file number alone.
    ASSERT_EQ(other.TryOpen(1, file, platform::FileMode::Random, 100), 0);
    ASSERT_EQ(other.TryLock(1), 0);
    payroll::testing::ScriptedErrorHandler giveUp;
    platform::ScopedErrorHandler scope(giveUp);
    const TransferAmount t = Run();
    EXPECT_EQ(t.status, TransferAmount::Status::GivenUp);
    EXPECT_EQ(t.amount, 0);
    // A single entry means the handler was asked once and the lock was not tried again.
    EXPECT_EQ(giveUp.seen, std::vector<int>{70});
    // The one failure comes from the lock, not from a read, which shows that locking goes first.
    EXPECT_EQ(giveUp.operations, std::vector<std::string>{"lock"});
    // Files opened before the refused lock have to be closed as well, whichever of the three was
    // held.
    for (int n = 21; n <= 23; ++n) EXPECT_FALSE(platform::CurrentFiles().IsOpen(n));
  }
}

}  // namespace
