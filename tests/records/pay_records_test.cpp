// The blank pay records against bytes written out by hand, the levels of the
// period record, and the rule that a record without the marker is rebuilt
// before anything is written from it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "company_folders.hpp"
#include "platform/files.hpp"
#include "records/pay_records.hpp"
#include "support/error_handler.hpp"

using namespace payroll::records;
using payroll::platform::CurrentFiles;
using payroll::platform::FileMode;
using payroll::platform::Outcome;
using payroll::platform::ScopedErrorHandler;
using payroll::testing::DistinctBytes;

namespace {

using Range = std::pair<std::size_t, std::size_t>;  // [first, end)

std::string Fill(std::string s, const std::vector<Range>& ranges, char c) {
  for (auto [a, b] : ranges) s.replace(a, b - a, b - a, c);
  return s;
}
std::string Put(std::string s, std::size_t at, const std::string& bytes) {
  s.replace(at, bytes.size(), bytes);
  return s;
}

const std::vector<Range> kPayrollNumbers = {{11, 13},   {26, 242},  {266, 274}, {284, 300}, {310, 336},
                                            {337, 338}, {353, 361}, {362, 372}, {380, 404}, {405, 437}};

// Marker, blanks in the texts, zero bytes in the numbers, "*" in InUse.
std::string BlankPayrollBytes() {
  std::string s = Fill(std::string(437, ' '), kPayrollNumbers, '\0');
  s = Put(s, 0, "+TAMBRIX+");
  return Put(s, 336, "*");
}

TEST(BlankRecords, PersonalPayRecordIsMarkerStarAndBlanks) {
  std::string want = Put(Put(std::string(295, ' '), 0, "+TAMBRIX+"), 194, "*");
  EXPECT_EQ(Encode(BlankPersonalPayRecord()), want);
}

TEST(BlankRecords, PayrollRecordOfEachForm) {
  std::string master = BlankPayrollBytes();
  master = Put(master, 264, "00");    // children counts
  master = Put(master, 338, "1");     // tax condition
  master = Put(master, 349, "0101");  // social-security and fund tables
  EXPECT_EQ(Encode(BlankPayrollRecord(BlankForm::EmployeeMaster)), master);
  EXPECT_EQ(Encode(BlankPayrollRecord(BlankForm::Batch)), BlankPayrollBytes());

  PayrollRecord r = BlankPayrollRecord(BlankForm::EmployeeMaster);
  EXPECT_EQ(r.SocSecTable.str(), "01");
  EXPECT_EQ(r.TaxCondition.str(), "1");
  EXPECT_EQ(r.EducationDonation, 0);
  EXPECT_EQ(r.SportDonation, 0);
  EXPECT_EQ(r.SpousePremium, 0);
  EXPECT_EQ(r.CalcStamp.str(), std::string(1, '\0'));
}

// What each level of the period record clears, on a record whose every byte
// differs; FundBaseMonth, FundBase (694-709) and KeptUnitsMask (713-716)
// always keep their bytes.
TEST(BlankRecords, PeriodRecordLevelsAreCumulative) {
  const std::string original = DistinctBytes(718, 3);
  std::string level1 = Fill(Put(original, 0, "+TAMBRIX+"), {{229, 545}, {677, 693}}, '\0');
  std::string level2 = Put(Fill(level1, {{9, 229}, {711, 713}}, '\0'), 693, " ");
  std::string level3 = Put(Put(Fill(level2, {{545, 677}}, '\0'), 710, " "), 717, " ");
  struct Case {
    int level;
    std::string want;
  } cases[] = {{0, original}, {1, level1}, {2, level2}, {3, level3}, {4, level3}};
  for (const Case& c : cases) {
    PeriodPayRecord r = Decode<PeriodPayRecord>(original);
    InitPayRecord(r, c.level);
    EXPECT_EQ(Encode(r), c.want) << "level " << c.level;
  }
}

TEST(BlankRecords, OnlyARecordWithoutTheMarkerIsRebuilt) {
  const std::string markedBlank = Put(std::string(437, ' '), 0, "+TAMBRIX+");
  struct Case {
    std::string bytes;
    bool rebuilt;
  } cases[] = {
      {std::string(437, '\0'), true},
      {std::string(437, ' '), true},
      {Put(std::string(437, ' '), 0, "+TAMBRIX-"), true},
      {markedBlank, false},
  };
  for (const Case& c : cases) {
    PayrollRecord r = Decode<PayrollRecord>(c.bytes);
    EXPECT_EQ(BlankIfUninitialised(r, BlankOptions::Batch(3)), c.rebuilt);
    EXPECT_EQ(Encode(r), c.rebuilt ? BlankPayrollBytes() : c.bytes);
  }
  // A period record without the marker starts from the level of the options.
  PeriodPayRecord p = Decode<PeriodPayRecord>(DistinctBytes(718, 3));
  p.RecordMarker = "";
  EXPECT_TRUE(BlankIfUninitialised(p, BlankOptions::Batch(1)));
  EXPECT_TRUE(HasMarker(p));
  EXPECT_EQ(p.WageAmount, 0);
  EXPECT_NE(Encode(p).substr(9, 4), std::string(4, '\0'));  // units stay at level 1
}

class PayRecordFiles : public payroll::testing::CompanyFolders {
 protected:
  void OpenRoll(int n) {
    ASSERT_TRUE(payroll::platform::Ok(
        CurrentFiles().Open(n, "..\\MASTER\\P!Roll.DAT", FileMode::Random, PayrollRecord::kLength)));
  }
};

TEST_F(PayRecordFiles, CreateBlankWritesTheNamedLayoutAtTheRecordNumber) {
  OpenRoll(5);
  EmployeePayRecords recs;
  EXPECT_EQ(CreateBlankEmployeeRecord("P!Roll.DAT", 5, 3, recs), Outcome::Done);
  EXPECT_EQ(RecordBytes("MASTER/P!Roll.DAT", 3, 437), Encode(BlankPayrollRecord(BlankForm::EmployeeMaster)));
  EXPECT_EQ(RecordBytes("MASTER/P!Roll.DAT", 1, 437), std::string(437, '\0'));
  EXPECT_EQ(Encode(recs.payroll), RecordBytes("MASTER/P!Roll.DAT", 3, 437));

  // A name that is not exactly one of the three does nothing.
  EXPECT_EQ(CreateBlankEmployeeRecord("P!ROLL.DAT", 5, 4, recs), Outcome::Done);
  EXPECT_EQ(dir.Read("MASTER/P!Roll.DAT").size(), 3u * 437);

  // The period record is cleared from the record as read, by level.
  ASSERT_TRUE(payroll::platform::Ok(
      CurrentFiles().Open(6, "..\\MASTER\\P!Pay.DAT", FileMode::Random, PeriodPayRecord::kLength)));
  recs.period.WorkDays = 21;
  recs.period.WageAmount = 900;
  EXPECT_EQ(CreateBlankEmployeeRecord("P!Pay.DAT", 6, 2, recs, BlankOptions::Batch(1)), Outcome::Done);
  PeriodPayRecord back = GetRecord<PeriodPayRecord>("MASTER/P!Pay.DAT", 2);
  EXPECT_TRUE(HasMarker(back));
  EXPECT_EQ(back.WorkDays, 21.0f);
  EXPECT_EQ(back.WageAmount, 0.0);
}

TEST_F(PayRecordFiles, AGivenUpWriteIsReportedAndWritesNothing) {
  OpenRoll(5);
  OpenRoll(6);  // another workstation holds record 3
  ASSERT_EQ(CurrentFiles().TryLock(6, 3, 3), 0);
  payroll::testing::ScriptedErrorHandler skip;
  ScopedErrorHandler scope(skip);
  EmployeePayRecords recs;
  EXPECT_EQ(CreateBlankEmployeeRecord("P!Roll.DAT", 5, 3, recs), Outcome::Skipped);
  EXPECT_EQ(skip.seen, std::vector<int>{70});
  EXPECT_EQ(RecordBytes("MASTER/P!Roll.DAT", 3, 437), "");

  PayrollRecord r;
  EXPECT_EQ(ReadPayRecord(5, 3, r), Outcome::Skipped);
}

TEST_F(PayRecordFiles, ReadingMakesAMissingRecordAndKeepsAMarkedOne) {
  const std::string marked = Put(std::string(437, ' '), 0, "+TAMBRIX+");
  PutRecordBytes("MASTER/P!Roll.DAT", 1, marked);
  OpenRoll(5);
  PayrollRecord r;
  EXPECT_EQ(ReadPayRecord(5, 1, r), Outcome::Done);
  EXPECT_EQ(Encode(r), marked);
  EXPECT_EQ(ReadPayRecord(5, 2, r, BlankOptions::Batch(3)), Outcome::Done);
  EXPECT_EQ(RecordBytes("MASTER/P!Roll.DAT", 2, 437), BlankPayrollBytes());
  EXPECT_EQ(RecordBytes("MASTER/P!Roll.DAT", 1, 437), marked);
}

}  // namespace
