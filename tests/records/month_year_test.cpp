// New year and month records, the earlier totals they give, and the loan
// totals of an employee.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "company_folders.hpp"
#include "platform/files.hpp"
#include "records/month_year.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "slot_fields.hpp"
#include "support/error_handler.hpp"
#include "support/file_faults.hpp"

using namespace payroll::records;
using payroll::platform::CurrentFiles;
using payroll::platform::FileMode;
using payroll::platform::Outcome;
using payroll::testing::DistinctBytes;
using payroll::testing::kSlotFields;

namespace {

// The bytes of slots first..last of every field of a year record, made zero by hand.
std::string ZeroYearSlots(std::string raw, int first, int last) {
  // Works from the offset table and not through the codec, so the wanted bytes do not depend on
  // Encode or Decode.
  for (const auto& f : kSlotFields) {
    // Slot marks become blanks instead of zeros, which NewYearFrame sees to.
    if (std::string(f.name) == "SlotMarks") continue;
    // Items count from 0 and slots from 1. For a field of doubles, item 2 and slot 3 lie (2 x 14 +
    // 2) x 8 = 240 bytes after its start.
    for (std::size_t item = 0; item < f.items; ++item)
      for (int s = first; s <= last; ++s)
        raw.replace(f.year + (item * 14 + static_cast<std::size_t>(s - 1)) * f.valueWidth, f.valueWidth,
                    f.valueWidth, '\0');
  }
  return raw;
}

// The marker, blank slot marks and "*" of a new year record.
std::string NewYearFrame(std::string raw) {
  raw.replace(0, 9, "+TAMBRIX+");
  // All 14 marks are blanked, whatever slots were cleared: bytes 7513 to 7526, just before the
  // flag at 7527.
  raw.replace(7513, 14, 14, ' ');
  raw[7527] = '*';
  return raw;
}

// The marker, marks and flag are rewritten even when just a few slots are cleared. With a first
// slot of 0 or -1 not even these change, so the wanted record is the original itself.
TEST(InitYearMonthRecord, ClearsOnlyTheSlotsAsked) {
  const std::string original = DistinctBytes(7528, 5);
  struct Case {
    int first, last;
    std::string want;
  } cases[] = {
      {3, 5, NewYearFrame(ZeroYearSlots(original, 3, 5))},
      {1, 14, NewYearFrame(ZeroYearSlots(original, 1, 14))},
      {12, 99, NewYearFrame(ZeroYearSlots(original, 12, 14))},  // past the last slot
      {0, 5, original},                                           // a first slot of 0 does nothing
      {-1, 5, original},
  };
  for (const Case& c : cases) {
    YearRecord y = Decode<YearRecord>(original);
    InitYearMonthRecord(y, c.first, c.last);
    EXPECT_EQ(Encode(y), c.want) << c.first << ".." << c.last;
  }
}

TEST(InitYearMonthRecord, ANewMonthRecordIsZeroInEveryField) {
  // Starts from a filled pattern, so a field that the call passed over would show its old bytes.
  // The further figures, which a year record does not have, must be cleared too.
  MonthRecord m = Decode<MonthRecord>(DistinctBytes(3075, 9));
  InitYearMonthRecord(m, 1, 5);
  // 9 + 3060 + 5 + 1 = 3075 bytes: the marker, the figures, one blank mark per period and the
  // flag.
  std::string want = "+TAMBRIX+" + std::string(3069 - 9, '\0') + "     *";
  EXPECT_EQ(Encode(m), want);
}

// The working date gives the year that the month belongs to. A loan of December 2546 counts for
// January 2547, since months are compared just when the years are equal. DD-MM-YYYY does not count
// because letters sort after digits.
TEST(LoanCountsForMonth, ComparesYearThenMonthAsText) {
  struct Case {
    const char* loan;
    int month;
    bool counts;
  } cases[] = {
      {"15-03-2547", 3, true}, {"15-03-2547", 4, true}, {"15-03-2547", 2, false},
      {"01-12-2546", 1, true}, {"01-01-2548", 12, false}, {"DD-MM-YYYY", 12, false},
  };
  for (const Case& c : cases) EXPECT_EQ(LoanCountsForMonth(c.loan, "20-05-2547", c.month), c.counts) << c.loan;
}

// Slot s of a field holds base + s, so that every slot differs.
template <class Slots>
void Number(Slots& perSlot, double base) {
  for (std::size_t s = 0; s < perSlot.size(); ++s) perSlot[s] = static_cast<typename Slots::value_type>(base + s + 1);
}

TEST(AccumulateEarlierTotals, MonthSlotsAddUpRoundedAfterEachAddition) {
  MonthRecord m;
  InitYearMonthRecord(m, 1, 5);
  // Slots 2 to 4 make three additions: 0.005 becomes 0.01, then 0.015 becomes 0.02, then 0.03.
  // Rounding once at the end would start from about 0.015 and give 0.02 at most.
  m.LoanRepayment.fill(0.005);  // each addition rounds: 0.01, 0.02, ... 0.05
  Number(m.FundDeduction, 100);
  Number(m.FundCompanyShare, 200);
  Number(m.SocSecDeduction, 300);
  Number(m.SocSecDays, 10);
  Number(m.SocSecBase, 400);
  Number(m.TaxDeduction, 500);
  Number(m.WageTypeIncome, 600);
  Number(m.YearlyTypeIncome, 700);
  Number(m.OccasionalIncome, 800);
  PeriodPayRecord p;
  p.LoanRepaidMonth = p.FundDeductionMonth = 99;  // replaced, not added to
  AccumulateEarlierTotals(p, m, "15-03-2547", "20-05-2547", 2, 4);
  EXPECT_DOUBLE_EQ(p.LoanRepaidMonth, 0.03);
  EXPECT_EQ(p.FundDeductionMonth, 102 + 103 + 104);
  EXPECT_EQ(p.FundCompanyShareMonth, 202 + 203 + 204);
  EXPECT_EQ(p.SocSecDeductionMonth, 302 + 303 + 304);
  EXPECT_EQ(p.SocSecDaysMonth, 12 + 13 + 14);
  EXPECT_EQ(p.SocSecBaseMonth, 402 + 403 + 404);
  EXPECT_EQ(p.TaxDeductionMonth, 502 + 503 + 504);
  EXPECT_EQ(p.WageTypeIncomeMonth, 602 + 603 + 604);
  EXPECT_EQ(p.YearlyTypeIncomeMonth, 702 + 703 + 704);
  EXPECT_EQ(p.OccasionalIncomeMonth, 802 + 803 + 804);
  // A loan of a later month takes nothing of the month.
  AccumulateEarlierTotals(p, m, "01-06-2547", "20-05-2547", 1, 5);
  EXPECT_EQ(p.LoanRepaidMonth, 0);
  // 101 to 105 add up to 515: the loan date holds back the loan total, not the other sums.
  EXPECT_EQ(p.FundDeductionMonth, 101 + 102 + 103 + 104 + 105);
}

// Slot 14 goes into the year totals whatever range is given. Slots 1 to 4 are the months before
// May; for the loan, January and February drop out because it began in March.
TEST(AccumulateEarlierTotals, YearStartsFromTheFormerEmployerSlot) {
  YearRecord y;
  InitYearMonthRecord(y, 1, 14);
  Number(y.LoanRepayment, 1000);
  Number(y.FundDeduction, 2000);
  Number(y.SocSecDeduction, 3000);
  Number(y.TaxDeduction, 4000);
  Number(y.WageTypeIncome, 5000);
  Number(y.YearlyTypeIncome, 6000);
  Number(y.OccasionalIncome, 7000);
  PeriodPayRecord p;
  AccumulateEarlierTotals(p, y, "15-03-2547", "20-05-2547", 1, 4);
  EXPECT_EQ(p.LoanRepaidYear, 1014 + 1003 + 1004);  // the loan counts from March
  EXPECT_EQ(p.FundDeductionYear, 2014 + 2001 + 2002 + 2003 + 2004);
  EXPECT_EQ(p.SocSecDeductionYear, 3014 + 3001 + 3002 + 3003 + 3004);
  EXPECT_EQ(p.TaxDeductionYear, 4014 + 4001 + 4002 + 4003 + 4004);
  EXPECT_EQ(p.WageTypeIncomeYear, 5014 + 5001 + 5002 + 5003 + 5004);
  EXPECT_EQ(p.YearlyTypeIncomeYear, 6014 + 6001 + 6002 + 6003 + 6004);
  EXPECT_EQ(p.OccasionalIncomeYear, 7014 + 7001 + 7002 + 7003 + 7004);
  AccumulateEarlierTotals(p, y, "15-03-2547", "20-01-2547", 1, 0);  // January: slot 14 only
  EXPECT_EQ(p.FundDeductionYear, 2014);
}

// Gives one employee a record in the person, payroll, period, year and month files. The last three
// are kept in members, so that tests can compare what the call left with what was there before.
class EmployeeTotals : public payroll::testing::CompanyFolders {
 protected:
  static constexpr int kPersonFile = 3;
  // The payroll file is opened under this number. The tests look at the next two numbers to see
  // that the call left no file open there.
  static constexpr int kBase = 11;
  static constexpr long kPerson = 2;

  void SetUp() override {
    CompanyFolders::SetUp();
    PersonRecord person;
    person.EmployeeCode = "E0002";
    PutRecord("MASTER/J!Person.DAT", kPerson, person);
    PayrollRecord roll = BlankPayrollRecord(BlankForm::EmployeeMaster);
    roll.LoanDate = "15-03-2547";
    PutRecord("MASTER/P!Roll.DAT", kPerson, roll);
    // Pattern bytes rather than zeros, so that a field changed by mistake shows. They cover the
    // marker as well, which is why it is put back next.
    pay = Decode<PeriodPayRecord>(DistinctBytes(718, 11));
    pay.RecordMarker = kRecordMarker;
    PutRecord("MASTER/P!Pay.DAT", kPerson, pay);
    // Slot s of the loan repayment holds s x 1001; every other field differs too.
    year = Decode<YearRecord>(DistinctBytes(7528, 13));
    year.RecordMarker = kRecordMarker;
    // Multiples of 1001 let a sum show its slots: 13013 is slot 13 alone, and 20020 is 13013 +
    // 3003 + 4004.
    for (int s = 1; s <= 14; ++s) year.LoanRepayment[s - 1] = s * 1001;
    PutRecord("MASTER/P!MperY.DAT", kPerson, year);
    month = Decode<MonthRecord>(DistinctBytes(3075, 17));
    month.RecordMarker = kRecordMarker;
    for (int p = 1; p <= 5; ++p) month.LoanRepayment[p - 1] = p * 10 + 0.5;
    PutRecord("Y2547M05/P!Month.05", kPerson, month);
  }
  // A separate void function because ASSERT_EQ returns without a value, which Update with its
  // Outcome result could not do.
  void OpenCallerFiles() {
    auto& f = CurrentFiles();
    ASSERT_EQ(f.TryOpen(kPersonFile, "..\\MASTER\\J!Person.DAT", FileMode::Random, PersonRecord::kLength), 0);
    ASSERT_EQ(f.TryOpen(kBase, "..\\MASTER\\P!Roll.DAT", FileMode::Random, PayrollRecord::kLength), 0);
  }
  // The working date 20-05-2547 makes May the working month: the year total takes months up to
  // April, and the month total comes from P!Month.05 in the period folder.
  Outcome Update(const char* loanDate, LoanTotalsMode mode) {
    OpenCallerFiles();
    return UpdateEmployeeTotals(kPersonFile, kBase, kPerson, loanDate, mode,
                                {"..\\MASTER\\", "..\\Y2547M05\\", "20-05-2547"});
  }
  PeriodPayRecord StoredPay() const { return GetRecord<PeriodPayRecord>("MASTER/P!Pay.DAT", kPerson); }

  PeriodPayRecord pay;
  YearRecord year;
  MonthRecord month;
};

TEST_F(EmployeeTotals, LoanDateCases) {
  const double periodsOfMay = 10.5 + 20.5 + 30.5 + 40.5 + 50.5;
  // The loan's year total starts from slot 13 here, not from slot 14 as in the
  // AccumulateEarlierTotals test. A loan dated in May has no earlier month to count, so the year
  // gives 13013, while the month still gives its five periods, 152.5.
  struct Case {
    const char* loanDate;
    double repaidYear, repaidMonth;
  } cases[] = {
      {"15-03-2547", 13013 + 3003 + 4004, periodsOfMay},                // slot 13 + March and April
      {"01-11-2546", 13013 + 1001 + 2002 + 3003 + 4004, periodsOfMay},  // an earlier year: January to April
      {"01-06-2547", 13013, 0},                                         // later than the working month
      {"15-05-2547", 13013, periodsOfMay},                              // the working month itself
      {"01-01-2548", 13013, 0},                                         // a later year
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loanDate);
    // The case before stored new totals, so the period record is put back. The year record needs
    // no reset, because this mode leaves it as it was.
    PutRecord("MASTER/P!Pay.DAT", kPerson, pay);
    const std::string yearBefore = dir.Read("MASTER/P!MperY.DAT");
    ASSERT_EQ(Update(c.loanDate, LoanTotalsMode::LoanDateChanged), Outcome::Done);
    PeriodPayRecord after = StoredPay();
    EXPECT_DOUBLE_EQ(after.LoanRepaidYear, c.repaidYear);
    EXPECT_DOUBLE_EQ(after.LoanRepaidMonth, c.repaidMonth);
    // Nothing else of the period record changes, and the year record stays as it was.
    PeriodPayRecord want = pay;
    want.LoanRepaidYear = after.LoanRepaidYear;
    want.LoanRepaidMonth = after.LoanRepaidMonth;
    EXPECT_EQ(Encode(after), Encode(want));
    EXPECT_EQ(dir.Read("MASTER/P!MperY.DAT"), yearBefore);
    EXPECT_FALSE(CurrentFiles().IsOpen(kBase + 1));
    EXPECT_FALSE(CurrentFiles().IsOpen(kBase + 2));
  }
}

TEST_F(EmployeeTotals, EndingTheLoanMovesSlot13ToSlot14) {
  ASSERT_EQ(Update("15-03-2547", LoanTotalsMode::EndLoan), Outcome::Done);
  PeriodPayRecord after = StoredPay();
  EXPECT_EQ(after.LoanRepaidYear, 0);
  EXPECT_EQ(after.LoanRepaidMonth, 0);
  // The 13013 of slot 13 takes the place of the 14014 in slot 14 and is not added to it. Indexes
  // run one behind slots, so [13] is slot 14.
  YearRecord want = year;
  want.LoanRepayment[13] = 13013;
  want.LoanRepayment[12] = 0;
  EXPECT_EQ(RecordBytes("MASTER/P!MperY.DAT", kPerson, 7528), Encode(want));
}

TEST_F(EmployeeTotals, AnEmployeeWithoutPayRecordsIsLeftAlone) {
  // Two bytes per row: PersonFlag, then PayRecordsMade. A zero second byte leaves the employee
  // alone in the first two rows; in the third, X in the first byte does so although the second is
  // blank.
  for (const char* flags : {"\x01\x00", " \x00", "X "}) {
    PersonRecord person = GetRecord<PersonRecord>("MASTER/J!Person.DAT", kPerson);
    person.PersonFlag[0] = flags[0];
    person.PayRecordsMade[0] = flags[1];
    PutRecord("MASTER/J!Person.DAT", kPerson, person);
    const std::string payBefore = dir.Read("MASTER/P!Pay.DAT");
    const std::string yearBefore = dir.Read("MASTER/P!MperY.DAT");
    // Done and not Skipped: having nothing to update counts as success. EndLoan is the mode that
    // would otherwise write both files.
    EXPECT_EQ(Update("15-03-2547", LoanTotalsMode::EndLoan), Outcome::Done);
    EXPECT_EQ(dir.Read("MASTER/P!Pay.DAT"), payBefore);
    EXPECT_EQ(dir.Read("MASTER/P!MperY.DAT"), yearBefore);
  }
}

TEST_F(EmployeeTotals, MissingRecordsAreMadeAndGiveTheirTotals) {
  std::filesystem::remove(dir / "MASTER/P!MperY.DAT");
  std::filesystem::remove(dir / "Y2547M05/P!Month.05");
  std::filesystem::remove(dir / "MASTER/P!Pay.DAT");
  ASSERT_EQ(Update("15-03-2547", LoanTotalsMode::LoanDateChanged), Outcome::Done);
  YearRecord newYear;
  InitYearMonthRecord(newYear, 1, 14);
  MonthRecord newMonth;
  InitYearMonthRecord(newMonth, 1, 5);
  EXPECT_EQ(RecordBytes("MASTER/P!MperY.DAT", kPerson, 7528), Encode(newYear));
  EXPECT_EQ(RecordBytes("Y2547M05/P!Month.05", kPerson, 3075), Encode(newMonth));
  // New year and month records hold zeros, so the totals taken from them leave the new period
  // record as InitPayRecord made it.
  PeriodPayRecord blank = Decode<PeriodPayRecord>("");
  InitPayRecord(blank, 3);
  EXPECT_EQ(Encode(StoredPay()), Encode(blank));
}

TEST_F(EmployeeTotals, AReadGivenUpWritesNothing) {
  // Removing the folder and not just the file keeps the month file from being made, so the call
  // cannot go on as it does when a file is missing.
  std::filesystem::remove_all(dir / "Y2547M05");
  const std::string payBefore = dir.Read("MASTER/P!Pay.DAT");
  const std::string yearBefore = dir.Read("MASTER/P!MperY.DAT");
  payroll::testing::ScriptedErrorHandler skip;
  payroll::platform::ScopedErrorHandler scope(skip);
  EXPECT_EQ(Update("15-03-2547", LoanTotalsMode::EndLoan), Outcome::Skipped);
  EXPECT_FALSE(skip.seen.empty());
  // EndLoan would change both records. Finding them as before shows that the month data must be at
  // hand before the first write.
  EXPECT_EQ(dir.Read("MASTER/P!Pay.DAT"), payBefore);
  EXPECT_EQ(dir.Read("MASTER/P!MperY.DAT"), yearBefore);
  EXPECT_FALSE(CurrentFiles().IsOpen(kBase + 1));
  EXPECT_FALSE(CurrentFiles().IsOpen(kBase + 2));
}

// A calculation on another workstation holds the employee's period record:
// the clerk gives the write up, and ending the loan again later must find
// slot 13 and the new month record as they were.
TEST_F(EmployeeTotals, APeriodRecordHeldElsewhereLeavesTheSlotRecordsForARetry) {
  std::filesystem::remove(dir / "Y2547M05/P!Month.05");
  constexpr int kOther = 40;
  auto& files = CurrentFiles();
  ASSERT_EQ(files.TryOpen(kOther, "..\\MASTER\\P!Pay.DAT", FileMode::Random, PeriodPayRecord::kLength), 0);
  ASSERT_EQ(files.TryLock(kOther, kPerson, kPerson), 0);
  const std::string payBefore = dir.Read("MASTER/P!Pay.DAT");
  const std::string yearBefore = dir.Read("MASTER/P!MperY.DAT");
  {
    payroll::testing::ScriptedErrorHandler skip;
    // The inner block ends this scope, so the retry further down runs without the handler.
    payroll::platform::ScopedErrorHandler scope(skip);
    EXPECT_EQ(Update("15-03-2547", LoanTotalsMode::EndLoan), Outcome::Skipped);
    EXPECT_EQ(skip.seen, std::vector<int>{70});
  }
  EXPECT_EQ(dir.Read("MASTER/P!Pay.DAT"), payBefore);
  EXPECT_EQ(dir.Read("MASTER/P!MperY.DAT"), yearBefore);
  EXPECT_EQ(RecordBytes("Y2547M05/P!Month.05", kPerson, 3075), "");

  files.Close(kOther);
  ASSERT_EQ(Update("15-03-2547", LoanTotalsMode::EndLoan), Outcome::Done);
  // Had the first try already emptied slot 13, this run would have moved 0 into slot 14 and the
  // 13013 would be lost.
  YearRecord want = year;
  want.LoanRepayment[13] = 13013;
  want.LoanRepayment[12] = 0;
  EXPECT_EQ(RecordBytes("MASTER/P!MperY.DAT", kPerson, 7528), Encode(want));
  const PeriodPayRecord after = StoredPay();
  EXPECT_EQ(after.FundDeductionMonth, 0);  // from the new month record
  EXPECT_EQ(after.TaxDeductionMonth, 0);
  EXPECT_EQ(after.LoanRepaidYear, 0);
}

// A program killed at any write of the totals leaves records from which
// doing it again gives what one whole run gives: the period record is
// written first, and the slot records it was computed from are still as
// they were.
TEST_F(EmployeeTotals, KilledAtAnyWriteDoingItAgainGivesTheSameRecords) {
  struct Case {
    const char* what;
    LoanTotalsMode mode;
    bool newSlotRecords;
  } cases[] = {
      {"ending the loan", LoanTotalsMode::EndLoan, false},
      {"a new loan date", LoanTotalsMode::LoanDateChanged, false},
      {"ending the loan with new year and month records", LoanTotalsMode::EndLoan, true},
      {"a new loan date with new year and month records", LoanTotalsMode::LoanDateChanged, true},
  };
  const std::vector<std::string> files = {"MASTER/P!Pay.DAT", "MASTER/P!MperY.DAT", "Y2547M05/P!Month.05"};
  auto snapshot = [&] {
    std::vector<std::string> v;
    // The text "(none)" records a missing file, so that restore can remove one that a run made
    // instead of leaving it behind.
    for (const std::string& f : files) v.push_back(dir.Exists(f) ? dir.Read(f) : "(none)");
    return v;
  };
  auto restore = [&](const std::vector<std::string>& v) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (v[i] == "(none)") std::filesystem::remove(dir / files[i]);
      else dir.Write(files[i], v[i]);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutRecord("MASTER/P!Pay.DAT", kPerson, pay);
    PutRecord("MASTER/P!MperY.DAT", kPerson, year);
    PutRecord("Y2547M05/P!Month.05", kPerson, month);
    if (c.newSlotRecords) {
      std::filesystem::remove(dir / "MASTER/P!MperY.DAT");
      std::filesystem::remove(dir / "Y2547M05/P!Month.05");
    }
    const std::vector<std::string> before = snapshot();
    int changes = 0;
    {
      // A run without a fault counts the writes, and the loop below then stops a run at each of
      // them in turn.
      payroll::testing::ScopedFaults count;
      ASSERT_EQ(Update("15-03-2547", c.mode), Outcome::Done);
      changes = count.Changes();
    }
    const std::vector<std::string> whole = snapshot();
    // The period record is one write, and ending the loan adds the year record. With new slot
    // records there are three in both modes, one per file.
    EXPECT_EQ(changes, c.newSlotRecords ? 3 : c.mode == LoanTotalsMode::EndLoan ? 2 : 1);
    for (int n = 1; n <= changes; ++n) {
      SCOPED_TRACE("killed at write " + std::to_string(n));
      restore(before);
      {
        payroll::testing::ScopedFaults crash;
        crash.CrashAt(n);
        (void)Update("15-03-2547", c.mode);
      }
      // The fault scope has ended, so this run is whole. It has to cope with a mix of old and new
      // records: after the first write of ending the loan, the period total is 0 while slot 13
      // still holds 13013.
      ASSERT_EQ(Update("15-03-2547", c.mode), Outcome::Done);
      EXPECT_TRUE(snapshot() == whole);
    }
  }
}

TEST(MonthFileName, FromTheWorkingDate) {
  // The month in the date becomes the extension. The year is not part of the name; it stands in
  // the period folder, such as Y2547M05, so a month file has to be looked up together with its
  // folder.
  EXPECT_EQ(MonthFileName("20-05-2547"), "P!Month.05");
  EXPECT_EQ(MonthFileName("31-12-2546"), "P!Month.12");
}

}  // namespace
