#include <gtest/gtest.h>

#include "pay/calc_record_set.hpp"
#include "support/pay_company.hpp"
#include "platform/files.hpp"
#include "records/pay_item_counts.hpp"
#include "support/error_handler.hpp"
#include "support/file_faults.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;
using platform::Outcome;
using pay::OpenStatus;

namespace {

class RecordSetTest : public PayRulesTest {};

TEST_F(RecordSetTest, OpensTheEmployeesRecordsAndRegistersTheirNumbers) {
  PayCompany c = PayCompany::Monthly();
  c.payroll.Salary = 41234.5;
  c.period.WorkDays = 12;
  Write(c);
  OpenOrFail();
  EXPECT_EQ(set->person.EmployeeCode.trimmed(), "000001");
  EXPECT_EQ(set->payroll.Salary, 41234.5);
  EXPECT_EQ(set->period.WorkDays, 12);
  EXPECT_EQ(set->group.PayGroupCode.str(), "01");
  EXPECT_EQ(set->payGroupCheck().text, "Y");  // found by the payroll record's code
  EXPECT_EQ(set->calcFlag(), 'A');
  EXPECT_EQ(set->currentPeriod(), "05-2547");
  EXPECT_EQ(set->counts(), (records::PayItemCounts{3, 2, 3, 2}));
  EXPECT_EQ(set->PayItem(24).ItemName.trimmed(), "LATE");
  EXPECT_EQ(set->PayItem(26).ItemName.trimmed(), "");  // past the table: a blank record
  EXPECT_EQ(set->OvertimeRate(2).OtMultiplier, 1.5f);
  EXPECT_EQ(set->CalcBase(3).BaseWageMark.str(), "2");
  for (auto [name, number] : {std::pair{"P!Pay.DAT", 11}, std::pair{"P!Roll.DAT", 12},
                              std::pair{"P!IdPay.DAT", 13}, std::pair{"P!Roll2.DAT", 42}}) {
    std::int16_t n = 0;
    pay::RegisterFileNumber(set->registry(), name, n);
    EXPECT_EQ(n, number) << name;
  }
  // The pay group named by its record number instead.
  c.group.PayGroupCode = "09";
  Write(c);
  pay::CalcOpen byNumber;
  byNumber.payGroupRecord = 1;
  OpenOrFail(byNumber);
  EXPECT_EQ(set->group.PayGroupCode.str(), "09");
  Write(c);
  OpenOrFail();
  EXPECT_EQ(set->payGroupCheck().text, records::PayGroupNotFoundText());
}

TEST_F(RecordSetTest, WorkStatusOfTheEmployee) {
  struct Case {
    const char* code;  // the status record's code (the person's is "01")
    const char* payType;
    const char* days;
    const char* hours;
    records::WorkStatusTerms want;
  } cases[] = {
      {"01", "D", "26", "8", {'D', 26, 8}},
      {"01", "H", "22", "7.5", {'H', 22, 7.5f}},
      {"01", " ", "00", "     ", {'M', 30, 8}},  // a type outside MDHIO, 00 and blank days and hours
      {"01", "X", "  ", "0", {'M', 30, 8}},
      {"01", "I", "-5", "-1", {'I', 30, 8}},
      {"07", "D", "26", "8", {'M', 30, 8}},  // the person's code is not in the table
  };
  for (const auto& t : cases) {
    PayCompany c = PayCompany::Monthly();
    records::WorkStatusRecord s;
    s.WorkStatusCode = t.code;
    s.PayType = t.payType;
    s.DaysPerMonth = t.days;
    s.HoursPerDay = t.hours;
    c.status = s;
    Write(c);
    OpenOrFail();
    EXPECT_EQ(set->terms(), t.want) << t.payType << " " << t.days << " " << t.hours;
  }
  // No table, and a table of length 0.
  PayCompany c = PayCompany::Monthly();
  Write(c);
  OpenOrFail();
  EXPECT_EQ(set->terms(), (records::WorkStatusTerms{'M', 30, 8}));
  c.MakeDaily(400);
  Write(c);
  dir.Write("MASTER/J!Status.dat", "");
  OpenOrFail();
  EXPECT_EQ(set->terms(), (records::WorkStatusTerms{'M', 30, 8}));
}

TEST_F(RecordSetTest, AMarkNotSetOrCountsThatDoNotFitRefuseTheOpening) {
  struct Case {
    const char* flag;
    const char* counts[4];
    std::string message;
  } cases[] = {
      {" ", {"03", "02", "03", "02"}, pay::CalcFlagNotSetText(0)},
      {"\0", {"03", "02", "03", "02"}, pay::CalcFlagNotSetText(0)},
      {"A", {"08", "03", "03", "02"}, records::PayItemsNotSetUpText(0)},
      {"A", {"03", "02", "16", "00"}, records::PayItemsNotSetUpText(0)},
      {"A", {"03", "-1", "03", "02"}, records::PayItemsNotSetUpText(0)},
  };
  for (const auto& t : cases) {
    PayCompany c = PayCompany::Monthly();
    c.system.CalcFlag.b[0] = t.flag[0];
    c.system.RegularIncomeCount = t.counts[0];
    c.system.RegularDeductionCount = t.counts[1];
    c.system.IrregularIncomeCount = t.counts[2];
    c.system.IrregularDeductionCount = t.counts[3];
    Write(c);
    const CompanyFiles before = Files();
    pay::OpenResult r = Open();
    EXPECT_EQ(r.status, OpenStatus::Refused);
    EXPECT_EQ(r.message, t.message);
    EXPECT_EQ(set->Store(), Outcome::Skipped);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(set->payroll.Salary, 0);  // nothing read
    // Nothing stays locked: another workstation takes the records at once.
    platform::Files other;
    ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718), 0);
    EXPECT_EQ(other.TryLock(1, 1, 1), 0);
  }
  EXPECT_EQ(pay::CalcFlagNotSetText(1), "CALCULATION MARK OF THE PERIOD NOT SET");
}

TEST_F(RecordSetTest, ARecordLockedElsewhereIsGivenUpBeforeAnythingIsRead) {
  for (const char* locked : {"P!Pay.DAT", "P!Roll.DAT"}) {
    PayCompany c = PayCompany::Monthly();
    Write(c);
    platform::Files other;
    const int length = std::string(locked) == "P!Pay.DAT" ? 718 : 437;
    ASSERT_EQ(other.TryOpen(1, std::string("..\\MASTER\\") + locked, platform::FileMode::Random, length), 0);
    ASSERT_EQ(other.TryLock(1, 1, 1), 0);
    ScriptedErrorHandler skip;
    platform::ScopedErrorHandler scope(skip);
    const CompanyFiles before = Files();
    pay::OpenResult r = Open();
    EXPECT_EQ(r.status, OpenStatus::Skipped) << locked;
    EXPECT_EQ(skip.seen, std::vector<int>{70});
    EXPECT_EQ(set->payroll.Salary, 0);
    EXPECT_EQ(set->Store(), Outcome::Skipped);
    EXPECT_EQ(Files(), before);
    // The record set holds no lock once it gave up.
    other.CloseAll();
    platform::Files third;
    ASSERT_EQ(third.TryOpen(1, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718), 0);
    ASSERT_EQ(third.TryOpen(2, "..\\MASTER\\P!Roll.DAT", platform::FileMode::Random, 437), 0);
    EXPECT_EQ(third.TryLock(1, 1, 1), 0);
    EXPECT_EQ(third.TryLock(2, 1, 1), 0);
  }
}

TEST_F(RecordSetTest, StoreWritesThePeriodRecordThenThePayrollRecord) {
  Write(PayCompany::Monthly());
  OpenOrFail();
  // The set holds the records while it is open.
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\P!Roll.DAT", platform::FileMode::Random, 437), 0);
  EXPECT_EQ(other.TryLock(1, 1, 1), 70);
  set->period.WageAmount = 15000;
  set->payroll.CalcStamp = "A";
  ASSERT_EQ(set->Store(), Outcome::Done);
  EXPECT_EQ(FiledPeriod().WageAmount, 15000);
  EXPECT_EQ(FiledPayroll().CalcStamp.str(), "A");
  EXPECT_EQ(records::Encode(FiledPeriod()), records::Encode(set->period));
  EXPECT_EQ(records::Encode(FiledPayroll()), records::Encode(set->payroll));
  // Reload reads back what the file holds.
  set->period.WageAmount = 1;
  ASSERT_EQ(set->Reload(), Outcome::Done);
  EXPECT_EQ(set->period.WageAmount, 15000);
  set->Close();
  EXPECT_EQ(other.TryLock(1, 1, 1), 0);  // closing released the records
}

TEST_F(RecordSetTest, AStopBetweenTheTwoWritesLeavesAPairThatIsComputedAgain) {
  // The set works without locks here, so that another handle can stop the
  // second write as a program killed between the two would.
  Write(PayCompany::Monthly());
  pay::CalcOpen request;
  request.locks.payRecords = pay::RecordLock::None;
  OpenOrFail(request);
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\P!Roll.DAT", platform::FileMode::Random, 437), 0);
  ASSERT_EQ(other.TryLock(1, 1, 1), 0);
  set->period.WageAmount = 15000;
  set->payroll.CalcStamp[0] = pay::StoredStamp(set->calcFlag());
  {
    ScriptedErrorHandler skip;
    platform::ScopedErrorHandler scope(skip);
    EXPECT_EQ(set->Store(), Outcome::Skipped);
    EXPECT_EQ(skip.seen, std::vector<int>{70});
  }
  EXPECT_TRUE(set->GivenUp());
  EXPECT_EQ(set->Store(), Outcome::Skipped);  // nothing more once given up
  other.CloseAll();
  EXPECT_EQ(FiledPeriod().WageAmount, 15000);
  EXPECT_EQ(FiledPayroll().CalcStamp.str(), " ");
  OpenOrFail();
  EXPECT_FALSE(set->AmountsStand());
}

TEST_F(RecordSetTest, KilledAtEitherWriteOfAStoreTheNextOpenComputesAgain) {
  // The period record is written first, the payroll record with its stamp
  // second: a program killed at either write (the write lost whole or cut
  // short) leaves records whose amounts do not stand, so the next run
  // computes them again instead of trusting half a store.
  struct Case {
    int crashAt;       // the change of the store that the kill hits
    std::size_t keep;  // bytes of that write that reach the disk
    double filedWage;  // the period record's wage afterwards
  };
  const Case cases[] = {
      {1, 0, 0}, {1, 100, 0}, {2, 0, 15000}, {2, 100, 15000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "crash at " << k.crashAt << ", " << k.keep << " bytes kept");
    Write(PayCompany::Monthly());
    OpenOrFail();
    set->period.WageAmount = 15000;
    set->payroll.CalcStamp[0] = pay::StoredStamp(set->calcFlag());
    {
      ScopedFaults faults;
      faults.CrashAt(k.crashAt, k.keep);
      (void)set->Store();
      set->Close();
      EXPECT_TRUE(faults.Crashed());
    }
    EXPECT_EQ(FiledPeriod().WageAmount, k.filedWage);
    EXPECT_EQ(FiledPayroll().CalcStamp.str(), " ");
    OpenOrFail();
    EXPECT_FALSE(set->AmountsStand());
    set->Close();
  }
}

TEST_F(RecordSetTest, KilledWhileAStandingPairIsChangedTheNextOpenNeverTrustsHalfOfIt) {
  // Amounts that stand are changed (an amount typed in adjust mode), with
  // the stamp set to compute the rest again: a kill at any write of the
  // store, the write lost whole or cut short, leaves either the old pair
  // standing whole or a pair that is computed again. With the stamp kept
  // where it stands (one period write), the pair stands old or new.
  struct Case {
    bool recompute;    // the stamp set to compute again before the store
    int crashAt;       // the change of the store that the kill hits
    std::size_t keep;  // bytes of that write that reach the disk
  };
  std::vector<Case> cases;
  for (int crashAt : {1, 2, 3})
    for (std::size_t keep : {std::size_t{0}, std::size_t{100}, std::size_t{437}})
      cases.push_back({true, crashAt, keep});
  for (int crashAt : {1, 2})
    for (std::size_t keep : {std::size_t{0}, std::size_t{718}}) cases.push_back({false, crashAt, keep});
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << (k.recompute ? "recompute" : "kept") << ", crash at " << k.crashAt
                                      << ", " << k.keep << " bytes kept");
    PayCompany c = PayCompany::Monthly();
    c.period.WageAmount = 30000;
    c.Calculated();
    Write(c);
    const std::string oldPeriod = records::Encode(FiledPeriod());
    OpenOrFail();
    ASSERT_TRUE(set->AmountsStand());
    set->period.WageAmount = 31000;
    if (k.recompute) set->payroll.CalcStamp[0] = pay::RecomputeStamp(set->calcFlag());
    const std::string newPeriod = records::Encode(set->period);
    const std::string newPayroll = records::Encode(set->payroll);
    {
      ScopedFaults faults;
      faults.CrashAt(k.crashAt, k.keep);
      (void)set->Store();
      set->Close();
    }
    OpenOrFail();
    if (set->AmountsStand()) {
      const std::string filed = records::Encode(FiledPeriod());
      const bool whole = filed == newPeriod && records::Encode(FiledPayroll()) == newPayroll;
      EXPECT_TRUE(filed == oldPeriod || whole);
    }
    set->Close();
  }
  // Without a kill the store arrives whole.
  for (bool recompute : {true, false}) {
    PayCompany c = PayCompany::Monthly();
    c.Calculated();
    Write(c);
    OpenOrFail();
    set->period.WageAmount = 31000;
    if (recompute) set->payroll.CalcStamp[0] = pay::RecomputeStamp(set->calcFlag());
    ASSERT_EQ(set->Store(), Outcome::Done);
    set->Close();
    EXPECT_EQ(FiledPeriod().WageAmount, 31000);
    OpenOrFail();
    EXPECT_EQ(set->AmountsStand(), !recompute);
    set->Close();
  }
}

TEST_F(RecordSetTest, StoreWritesOnlyWhatChanged) {
  Write(PayCompany::Monthly());
  pay::CalcOpen request;
  request.locks.payRecords = pay::RecordLock::None;
  OpenOrFail(request);
  // Another handle holds both records: any write would be refused.
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718), 0);
  ASSERT_EQ(other.TryOpen(2, "..\\MASTER\\P!Roll.DAT", platform::FileMode::Random, 437), 0);
  ASSERT_EQ(other.TryLock(1, 1, 1), 0);
  ASSERT_EQ(other.TryLock(2, 1, 1), 0);
  ScriptedErrorHandler skip;
  platform::ScopedErrorHandler scope(skip);
  EXPECT_EQ(set->Store(), Outcome::Done);
  EXPECT_TRUE(skip.seen.empty());
}

TEST_F(RecordSetTest, RecordsTheCallerHoldsAreUsedOnItsHandles) {
  Write(PayCompany::Monthly());
  auto& files = platform::CurrentFiles();
  ASSERT_EQ(files.Open(11, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718), Outcome::Done);
  ASSERT_EQ(files.Open(12, "..\\MASTER\\P!Roll.DAT", platform::FileMode::Random, 437), Outcome::Done);
  ASSERT_EQ(files.Lock(11, 1, 1), Outcome::Done);
  ASSERT_EQ(files.Lock(12, 1, 1), Outcome::Done);
  pay::CalcOpen request;
  request.locks.payRecords = pay::RecordLock::Caller;
  OpenOrFail(request);
  set->period.WageAmount = 700;
  ASSERT_EQ(set->Store(), Outcome::Done);
  set->Close();
  EXPECT_EQ(FiledPeriod().WageAmount, 700);
  EXPECT_TRUE(files.IsOpen(11));
  EXPECT_TRUE(files.IsOpen(12));
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718), 0);
  EXPECT_EQ(other.TryLock(1, 1, 1), 70);  // still the caller's
}

TEST_F(RecordSetTest, MissingTablesAndRecordsAreNeverCreated) {
  Write(PayCompany::Monthly());
  for (const char* name : {"Y2547M05/P!InOut.DAT", "Y2547M05/P!OT.DAT", "Y2547M05/P!Calu.DAT",
                           "Y2547M05/P!IdPay.DAT"})
    std::filesystem::remove(dir / name);
  OpenOrFail();
  EXPECT_EQ(set->PayItem(1).ItemName.trimmed(), "");
  EXPECT_EQ(set->OvertimeRate(1).InUse.str(), " ");
  EXPECT_EQ(set->payGroupCheck().text, records::PayGroupNotFoundText());
  set->Close();
  for (const char* name : {"Y2547M05/P!InOut.DAT", "Y2547M05/P!OT.DAT", "Y2547M05/P!Calu.DAT",
                           "Y2547M05/P!IdPay.DAT", "MASTER/P!Roll2.DAT", "MASTER/P!PerPay.DAT"})
    EXPECT_FALSE(dir.Exists(name)) << name;
}

TEST_F(RecordSetTest, APayrollRecordNeverMadeIsWorkedOnBlank) {
  PayCompany c = PayCompany::Monthly();
  c.payroll = records::PayrollRecord{};
  c.payroll.Salary = 999;  // bytes of a record that was never initialised
  c.payroll.RecordMarker = "";
  Write(c);
  OpenOrFail();
  EXPECT_EQ(set->payroll.Salary, 0);
  EXPECT_TRUE(records::HasMarker(set->payroll));
  EXPECT_FALSE(set->AmountsStand());
}

TEST_F(RecordSetTest, TheAdjustmentRecordIsMadeWhenItLacksTheMarker) {
  PayCompany c = PayCompany::Monthly();
  c.period.AdjRecordNo = 3;
  Write(c);
  OpenOrFail();
  ASSERT_TRUE(set->HasAdjustment());
  records::PayAdjustmentRecord a;
  ASSERT_EQ(set->ReadAdjustment(a), Outcome::Done);
  // Written by hand: the marker, twenty zero bytes of singles, forty of
  // doubles, 80 blanks, "*".
  const std::string blank = std::string("+TAMBRIX+") + std::string(20, '\0') + std::string(40, '\0') +
                            std::string(80, ' ') + "*";
  EXPECT_EQ(RecordBytes("MASTER/P!PayADJ.DAT", 3, 150), blank);
  EXPECT_EQ(records::Encode(a), blank);
  // No adjustment record: 0, a negative number or two blanks.
  for (std::int16_t n : {std::int16_t{0}, std::int16_t{-4}, std::int16_t{0x2020}}) {
    set->period.AdjRecordNo = n;
    EXPECT_FALSE(set->HasAdjustment()) << n;
  }
}

}  // namespace
