// Whether an employee is paid in this period (the batch and CALCPICK), and
// the clearing of one who is not: the bytes it writes, their order, and
// what a lock held elsewhere leaves.
#include "pay/pay_decision.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.hpp"
#include "records/company_folders.hpp"
#include "support/error_handler.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;
using pay::ClearLocks;
using pay::PayDecisionMember;
using platform::FileMode;
using platform::Outcome;

namespace {

// ---------------------------------------------------------------------------
// The decision

std::string Describe(const pay::PayDecision& d) {
  return d.paid ? "pay " + std::to_string(d.employmentStatus) : "clear " + std::to_string(d.clearLevel);
}

TEST(PayDecision, ByTheDatesThenByThePayGroup) {
  const std::string started = "เข้างาน "_tis;
  const std::string resigned = "ลาออก "_tis;
  struct Case {
    const char* what;
    const char* start;
    const char* resign;
    std::int16_t resignPeriod;
    bool groupPays;
    std::int16_t currentPeriodIndex;
    const char* batch;
    const char* launcher;
    std::string text;
  } cases[] = {
      {"employed", "01-01-2540", "          ", 0, true, 0, "pay 0", "pay 0", ""},
      {"employed, the group pays nothing", "01-01-2540", "          ", 0, false, 0, "clear 1", "pay 0", ""},
      {"leaving on the working date", "01-01-2540", "31-05-2547", 0, true, 0, "pay 0", "pay 0", ""},
      {"leaving next month", "01-01-2540", "15-06-2547", 0, true, 0, "pay 0", "pay 0", ""},
      {"starting after the working date", "01-06-2547", "          ", 0, true, 0, "clear 2", "clear 2",
       started + "01-06-2547"},
      {"no start date", "          ", "          ", 0, true, 0, "clear 2", "clear 2", started + "          "},
      {"resigned in an earlier month", "01-01-2540", "30-04-2547", 1, true, 0, "clear 2", "clear 2",
       resigned + "30-04-2547"},
      {"resigned in May a year ago", "01-01-2540", "15-05-2546", 1, true, 0, "clear 2", "clear 2",
       resigned + "15-05-2546"},
      {"resigned this month, ResignPeriod 0", "01-01-2540", "15-05-2547", 0, true, 0, "clear 2", "clear 2",
       resigned + "15-05-2547"},
      {"resigned this month, ResignPeriod 2, first period", "01-01-2540", "15-05-2547", 2, true, 0, "pay 11",
       "pay 11", resigned + "15-05-2547"},
      {"resigned this month, its last period", "01-01-2540", "15-05-2547", 2, true, 1, "pay 11", "pay 11",
       resigned + "15-05-2547"},
      {"resigned this month, past its last period", "01-01-2540", "15-05-2547", 1, true, 1, "clear 1", "clear 1",
       resigned + "15-05-2547"},
      {"resigned this month, the group pays nothing", "01-01-2540", "15-05-2547", 2, false, 0, "clear 1", "clear 1",
       resigned + "15-05-2547"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    records::PersonRecord person;
    person.StartDate = c.start;
    person.ResignDate = c.resign;
    records::PayrollRecord payroll;
    payroll.ResignPeriod = c.resignPeriod;
    const pay::GroupThisPeriod group{c.groupPays, c.currentPeriodIndex};
    const pay::PayDecision batch =
        pay::DecideEmployeePay(person, payroll, "31-05-2547", group, PayDecisionMember::Batch);
    const pay::PayDecision launcher =
        pay::DecideEmployeePay(person, payroll, "31-05-2547", group, PayDecisionMember::Launcher);
    EXPECT_EQ(Describe(batch), c.batch);
    EXPECT_EQ(Describe(launcher), c.launcher);
    EXPECT_EQ(batch.datesText, c.text);
    EXPECT_EQ(launcher.datesText, c.text);
  }
}

TEST(PayDecision, TheGroupAsItsCheckLeftIt) {
  records::PayGroupRecord group;
  group.CurrentPeriodIndex = 3;
  records::PayGroupCheck check{"Y"};
  EXPECT_TRUE(pay::GroupThisPeriod::Of(check, group).paysSalary);
  EXPECT_EQ(pay::GroupThisPeriod::Of(check, group).currentPeriodIndex, 3);
  check.outcome = Outcome::Skipped;  // a scan given up pays nothing
  EXPECT_FALSE(pay::GroupThisPeriod::Of(check, group).paysSalary);
  EXPECT_FALSE(pay::GroupThisPeriod::Of(records::PayGroupCheck{records::NoSalaryThisPeriodText("01")}, group).paysSalary);
}

// ---------------------------------------------------------------------------
// The clearing

constexpr int kPayLength = 718;
constexpr int kRollLength = 437;
constexpr int kPayFile = 11;
constexpr int kRollFile = 12;
const char* const kPay = "MASTER/P!Pay.DAT";
const char* const kRoll = "MASTER/P!Roll.DAT";

// A record of the marker and varying letters: as numbers every field is
// finite and not 0, as texts not blank.
std::string Filled(int length, unsigned seed) {
  std::string r = "+TAMBRIX+";
  for (int i = 9; i < length; ++i) r += static_cast<char>('A' + (static_cast<unsigned>(i) * 7 + seed) % 26);
  return r;
}

void Zero(std::string& r, int from, int to) { r.replace(from, to - from, std::string(to - from, '\0')); }

// The period record cleared at a level, by the layout's offsets.
std::string ClearedPeriod(std::string r, int level) {
  Zero(r, 229, 509);  // wage, overtime, item amounts, loan, fund, social security, tax, company share
  Zero(r, 509, 545);  // SocSecDays, SocSecBase and the three incomes of the period
  Zero(r, 677, 693);  // AllowanceTotal, CompanyPaidTax
  if (level >= 2) {
    Zero(r, 9, 229);  // working days, overtime hours, item units
    r[693] = ' ';
    Zero(r, 711, 713);  // AdjRecordNo
  }
  return r;
}

class ClearingTest : public CompanyFolders {
 protected:
  // Employee 2 of three.
  void SetUp() override {
    CompanyFolders::SetUp();
    for (unsigned k = 1; k <= 3; ++k) {
      PutRecordBytes(kPay, k, Filled(kPayLength, k));
      PutRecordBytes(kRoll, k, Filled(kRollLength, k + 10));
    }
    auto& files = platform::CurrentFiles();
    ASSERT_EQ(files.Open(kPayFile, "..\\MASTER\\P!Pay.DAT", FileMode::Random, kPayLength), Outcome::Done);
    ASSERT_EQ(files.Open(kRollFile, "..\\MASTER\\P!Roll.DAT", FileMode::Random, kRollLength), Outcome::Done);
  }

  std::string Pay(long k) const { return RecordBytes(kPay, k, kPayLength); }
  std::string Roll(long k) const { return RecordBytes(kRoll, k, kRollLength); }

  // Whether another workstation can take both records of employee 2.
  bool FreeForOthers() const {
    platform::Files third;
    return third.TryOpen(1, "..\\MASTER\\P!Pay.DAT", FileMode::Random, kPayLength) == 0 &&
           third.TryOpen(2, "..\\MASTER\\P!Roll.DAT", FileMode::Random, kRollLength) == 0 &&
           third.TryLock(1, 2, 2) == 0 && third.TryLock(2, 2, 2) == 0;
  }
};

TEST_F(ClearingTest, StampBlankAndThePeriodClearedAtItsLevel) {
  std::string stamped = Filled(kRollLength, 12);
  stamped[337] = ' ';  // CalcStamp
  for (int level : {1, 2}) {
    for (bool onHandles : {true, false}) {
      SCOPED_TRACE("level " + std::to_string(level) + (onHandles ? " on the caller's handles" : " in the folder"));
      SetUp();
      const int free = platform::CurrentFiles().FreeFile();
      ScriptedErrorHandler errors;
      platform::ScopedErrorHandler scope(errors);
      const Outcome done = onHandles ? pay::ClearPeriodPay(kPayFile, kRollFile, 2, level)
                                     : pay::ClearPeriodPay("..\\MASTER\\", 2, level);
      EXPECT_EQ(done, Outcome::Done);
      EXPECT_TRUE(errors.seen.empty());
      EXPECT_EQ(Roll(2), stamped);
      EXPECT_EQ(Pay(2), ClearedPeriod(Filled(kPayLength, 2), level));
      for (long k : {1L, 3L}) {
        EXPECT_EQ(Pay(k), Filled(kPayLength, static_cast<unsigned>(k)));
        EXPECT_EQ(Roll(k), Filled(kRollLength, static_cast<unsigned>(k) + 10));
      }
      EXPECT_TRUE(FreeForOthers());
      EXPECT_EQ(platform::CurrentFiles().FreeFile(), free);  // the folder form closes what it opened
    }
  }
}

TEST_F(ClearingTest, RecordsNeverMade) {
  // Employee 4 has no records: the payroll record stands for nothing and is
  // not written; the period record is cleared from the blank record.
  ASSERT_EQ(pay::ClearPeriodPay(kPayFile, kRollFile, 4, 1), Outcome::Done);
  EXPECT_EQ(dir.Read(kRoll).size(), 3u * kRollLength);
  std::string blank = "+TAMBRIX+" + std::string(kPayLength - 9, '\0');
  blank[693] = ' ';
  blank[710] = ' ';
  blank[717] = ' ';  // RecordStatus
  EXPECT_EQ(Pay(4), blank);
}

TEST_F(ClearingTest, ARecordLockedElsewhereClearsNothing) {
  for (const char* locked : {"P!Pay.DAT", "P!Roll.DAT"}) {
    SCOPED_TRACE(locked);
    const std::string payBefore = dir.Read(kPay), rollBefore = dir.Read(kRoll);
    platform::Files other;
    const int length = std::string(locked) == "P!Pay.DAT" ? kPayLength : kRollLength;
    ASSERT_EQ(other.TryOpen(1, std::string("..\\MASTER\\") + locked, FileMode::Random, length), 0);
    ASSERT_EQ(other.TryLock(1, 2, 2), 0);
    ScriptedErrorHandler skip;
    platform::ScopedErrorHandler scope(skip);
    EXPECT_EQ(pay::ClearPeriodPay(kPayFile, kRollFile, 2, 2), Outcome::Skipped);
    EXPECT_EQ(skip.seen, std::vector<int>{70});
    EXPECT_EQ(dir.Read(kPay), payBefore);
    EXPECT_EQ(dir.Read(kRoll), rollBefore);
    other.CloseAll();
    EXPECT_TRUE(FreeForOthers());  // no lock of the clearing stays
  }
}

TEST_F(ClearingTest, UnderTheCallersLocksTheStampIsWrittenFirst) {
  // The caller holds the locks (here: none, so that another handle can
  // refuse a write as a program killed midway would stop it).
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\P!Roll.DAT", FileMode::Random, kRollLength), 0);
  ASSERT_EQ(other.TryOpen(2, "..\\MASTER\\P!Pay.DAT", FileMode::Random, kPayLength), 0);
  const std::string payBefore = Pay(2);
  {
    // The payroll write refused: the period record is not touched either.
    ASSERT_EQ(other.TryLock(1, 2, 2), 0);
    ScriptedErrorHandler skip;
    platform::ScopedErrorHandler scope(skip);
    EXPECT_EQ(pay::ClearPeriodPay(kPayFile, kRollFile, 2, 1, ClearLocks::CallerHolds), Outcome::Skipped);
    EXPECT_EQ(skip.seen, std::vector<int>{70});
    EXPECT_EQ(Roll(2), Filled(kRollLength, 12));
    EXPECT_EQ(Pay(2), payBefore);
    other.Unlock(1, 2, 2);
  }
  {
    // The period write refused: the stamp is already blank, so the amounts
    // left do not stand and the next run computes them again.
    ASSERT_EQ(other.TryLock(2, 2, 2), 0);
    ScriptedErrorHandler skip;
    platform::ScopedErrorHandler scope(skip);
    EXPECT_EQ(pay::ClearPeriodPay(kPayFile, kRollFile, 2, 1, ClearLocks::CallerHolds), Outcome::Skipped);
    EXPECT_EQ(skip.seen, std::vector<int>{70});
    EXPECT_EQ(Roll(2)[337], ' ');
    EXPECT_EQ(Pay(2), payBefore);
    other.Unlock(2, 2, 2);
  }
  ASSERT_EQ(pay::ClearPeriodPay(kPayFile, kRollFile, 2, 1, ClearLocks::CallerHolds), Outcome::Done);
  EXPECT_EQ(Pay(2), ClearedPeriod(payBefore, 1));
  // Cleared once, the records are not written again: with both held
  // elsewhere the second clearing meets no refusal.
  ASSERT_EQ(other.TryLock(1, 2, 2), 0);
  ASSERT_EQ(other.TryLock(2, 2, 2), 0);
  ScriptedErrorHandler errors;
  platform::ScopedErrorHandler scope(errors);
  EXPECT_EQ(pay::ClearPeriodPay(kPayFile, kRollFile, 2, 1, ClearLocks::CallerHolds), Outcome::Done);
  EXPECT_TRUE(errors.seen.empty());
  // A caller's locks stay the caller's.
  other.CloseAll();
  auto& files = platform::CurrentFiles();
  ASSERT_EQ(files.Lock(kPayFile, 2, 2), Outcome::Done);
  ASSERT_EQ(files.Lock(kRollFile, 2, 2), Outcome::Done);
  ASSERT_EQ(pay::ClearPeriodPay(kPayFile, kRollFile, 2, 2, ClearLocks::CallerHolds), Outcome::Done);
  EXPECT_FALSE(FreeForOthers());
}

}  // namespace
