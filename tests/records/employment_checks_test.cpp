// The pay-group check of the period with each program's locking and beeping,
// the date check of the entry screens in both eras, the employment state on
// the working date with each program's status, and the width of a form field.
#include "records/employment_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "company_folders.hpp"
#include "support/error_handler.hpp"
#include "text/tis620.hpp"
#include "platform/files.hpp"
#include "platform/headless.hpp"
#include "support/screen_checks.hpp"

using namespace payroll::records;
using payroll::platform::CurrentFiles;
using payroll::platform::ErrorAction;
using payroll::platform::FileMode;
using payroll::platform::HeadlessConsole;
using payroll::platform::Outcome;
using payroll::platform::ScopedErrorHandler;
using payroll::platform::Sound;
using payroll::testing::Beeps;
using payroll::testing::ScriptedErrorHandler;

namespace {

// Relative to PROG, the current folder, and written with DOS separators. It names the same folder
// that PutRecord reaches as Y2547M05 from the root of the tree.
const std::string kPeriod = "..\\Y2547M05\\";
const std::string kPayGroups = kPeriod + "P!IdPay.DAT";

// Builds a pay group in memory only. A "*" sets the in-use or salary mark and a blank leaves it
// off; PutRecord brings the record to disk.
PayGroupRecord Group(const char* code, const char* inUse, const char* salary, std::int16_t period = 0,
                     const char* name = "") {
  PayGroupRecord g;
  g.PayGroupCode = code;
  g.PayGroupName = name;
  g.InUse = inUse;
  g.SalaryThisPeriod = salary;
  g.CurrentPeriodIndex = period;
  return g;
}

// Writes five pay groups as records 1 to 5 and leaves their file open as number 20, which the
// check is given to scan. The order of the records matters: the tests rely on which one is met
// first and which one is read last.
class PayGroupCheckTest : public payroll::testing::CompanyFolders {
 protected:
  void SetUp() override {
    CompanyFolders::SetUp();
    // A group in use that pays salary, one not in use, one without salary
    // this period, and a code twice: the first of the two pays salary.
    const PayGroupRecord groups[] = {
        Group("01", "*", "*", 0, "MONTHLY"), Group("02", " ", "*", 0, "FREED"),  Group("03", "*", " ", 0, "NO SALARY"),
        Group("04", "*", "*", 1, "FIRST"),   Group("04", "*", " ", 0, "SECOND"),
    };
    long k = 1;
    for (const auto& g : groups) PutRecord("Y2547M05/P!IdPay.DAT", k++, g);
    ASSERT_TRUE(Ok(CurrentFiles().Open(kFile, kPayGroups, FileMode::Random, PayGroupRecord::kLength)));
  }
  static constexpr int kFile = 20;
  HeadlessConsole console;
};

// A record counts as a match only when its code is the one sought and it is in use. Code 02 is
// passed over for that reason, and the scan runs to the end as it does for the unknown 09, leaving
// record 5 (SECOND) in the buffer. Code 04 stops at record 4, so the missing salary mark of record
// 5 has no say.
TEST_F(PayGroupCheckTest, FirstMatchInUseDecidesForEveryMember) {
  struct Case {
    const char* code;
    std::string text;
    const char* stoppedOn;  // PayGroupName of the record left in the buffer
    int beepsWhereTheMemberBeeps;
  } cases[] = {
      {"01", "Y", "MONTHLY", 0},
      {"02", PayGroupNotFoundText(), "SECOND", 0},  // only a freed record holds it
      {"03", "รหัสการจ่ายกลุ่ม 03  งวดนี้ไม่คิดเงินเดือน"_tis, "NO SALARY", 1},
      {"04", "Y", "FIRST", 0},
      {"09", PayGroupNotFoundText(), "SECOND", 0},
  };
  struct Member {
    const char* name;
    PayGroupCheckOptions options;
  } members[] = {
      {"EMPMAST", PayGroupCheckOptions::EmployeeMaster()},
      {"CALCSTEP", PayGroupCheckOptions::CalcStep()},
      {"BANKDISK", PayGroupCheckOptions::BankDisk()},
      {"PAY_CALU", PayGroupCheckOptions::BatchCalc()},
  };
  for (const Member& m : members) {
    for (const Case& c : cases) {
      // The console gathers the sounds of all runs; without clearing, the beep of code 03 would be
      // counted again in the cases after it.
      console.speaker.sounds.clear();
      PayGroupRecord buffer;
      PayGroupCheck got = PayGroupPeriodStatus(kFile, c.code, buffer, m.options);
      EXPECT_EQ(got.text, c.text) << m.name << " " << c.code;
      EXPECT_EQ(got.outcome, Outcome::Done) << m.name << " " << c.code;
      EXPECT_EQ(got.PaysSalary(), c.text == "Y") << m.name << " " << c.code;
      EXPECT_EQ(buffer.PayGroupName.trimmed(), c.stoppedOn) << m.name << " " << c.code;
      // Only a group without salary beeps, and only for programs whose options ask for it; a code
      // that is not found stays silent.
      EXPECT_EQ(Beeps(console), m.options.beepWhenNoSalary ? c.beepsWhereTheMemberBeeps : 0) << m.name << " " << c.code;
    }
  }
}

TEST_F(PayGroupCheckTest, AnEmptyFileFindsNothingAndLeavesTheBuffer) {
  // The number 20 is used again for another file, so the fixture's file has to be closed first.
  CurrentFiles().Close(kFile);
  ASSERT_TRUE(Ok(CurrentFiles().Open(kFile, kPeriod + "P!Empty.DAT", FileMode::Random, PayGroupRecord::kLength)));
  PayGroupRecord buffer = Group("77", "*", "*", 0, "BEFORE");
  PayGroupCheck got = PayGroupPeriodStatus(kFile, "01", buffer, PayGroupCheckOptions::BatchCalc());
  EXPECT_EQ(got.text, "ไม่พบรหัสกลุ่มการจ่าย"_tis.str());
  // Finding nothing is a finished check; Skipped is kept for a scan that was given up.
  EXPECT_EQ(got.outcome, Outcome::Done);
  // With no record to read, the caller's buffer keeps what it held before, so its contents do not
  // prove a match.
  EXPECT_EQ(buffer.PayGroupName.trimmed(), "BEFORE");
}

TEST_F(PayGroupCheckTest, LockingMembersMeetARecordLockedElsewhere) {
  // Another workstation holds record 3 while the code sought lies beyond it.
  constexpr int kOther = 21;
  auto& files = CurrentFiles();
  // The same file opened under a second number plays the other workstation, whose locks stand in
  // the way of file 20.
  ASSERT_TRUE(Ok(files.Open(kOther, kPayGroups, FileMode::Random, PayGroupRecord::kLength)));
  // Locks record 3 alone, from 3 to 3. Code 04 is in record 4, so a scan that locks as it reads
  // has to get past this one.
  ASSERT_EQ(files.TryLock(kOther, 3, 3), 0);

  {  // Given up: the scan stops there and says so.
    ScriptedErrorHandler giveUp;
    ScopedErrorHandler scope(giveUp);
    PayGroupRecord buffer;
    PayGroupCheck got = PayGroupPeriodStatus(kFile, "04", buffer, PayGroupCheckOptions::BankDisk());
    EXPECT_EQ(got.outcome, Outcome::Skipped);
    EXPECT_FALSE(got.PaysSalary());
    // The text is the same as for a code that does not exist; only the outcome tells the two
    // apart.
    EXPECT_EQ(got.text, PayGroupNotFoundText());
    EXPECT_EQ(buffer.PayGroupName.trimmed(), "FREED");  // the last record read
    EXPECT_EQ(giveUp.seen, std::vector<int>{70});
  }
  {  // Retried after the other workstation let go: the scan goes on.
    auto retry = ScriptedErrorHandler::Always(ErrorAction::Retry);
    // The handler answers Retry every time, so the lock must go away or the scan would try
    // forever. It is released at the first error, and the second try gets through, which is why 70
    // is seen just once.
    retry.onError = [&](int n) {
      if (n == 1) files.Unlock(kOther, 3, 3);
    };
    ScopedErrorHandler scope(retry);
    PayGroupRecord buffer;
    PayGroupCheck got = PayGroupPeriodStatus(kFile, "04", buffer, PayGroupCheckOptions::BatchCalc());
    EXPECT_EQ(got.outcome, Outcome::Done);
    EXPECT_EQ(got.text, "Y");
    EXPECT_EQ(retry.seen, std::vector<int>{70});
  }
  // The scan left no lock behind: the other workstation locks every record.
  for (long k = 1; k <= 5; ++k) EXPECT_EQ(files.TryLock(kOther, k, k), 0) << k;
}

TEST_F(PayGroupCheckTest, MembersThatDoNotLockReadPastALockedRecord) {
  constexpr int kOther = 21;
  auto& files = CurrentFiles();
  ASSERT_TRUE(Ok(files.Open(kOther, kPayGroups, FileMode::Random, PayGroupRecord::kLength)));
  // Record range 0 to 0 stands for all records, so even the first read would fail if these
  // programs took locks.
  ASSERT_EQ(files.TryLock(kOther, 0, 0), 0);  // the whole file
  ScriptedErrorHandler handler;
  ScopedErrorHandler scope(handler);
  for (auto options : {PayGroupCheckOptions::EmployeeMaster(), PayGroupCheckOptions::CalcStep()}) {
    PayGroupRecord buffer;
    PayGroupCheck got = PayGroupPeriodStatus(kFile, "04", buffer, options);
    EXPECT_EQ(got.text, "Y");
    EXPECT_EQ(got.outcome, Outcome::Done);
  }
  // The reads raised no error at all, rather than one that the handler settled.
  EXPECT_TRUE(handler.seen.empty());
}

// ---------------------------------------------------------------------------

TEST(ValidateDateEntry, BuddhistEraOnBothSides) {
  // A bad part is masked together with the parts to its left: a bad day gives DD, a bad month
  // DD-MM, a bad year or wrong separators the whole mask. Years 2401 to 2599 are accepted.
  // February follows the Christian year, 543 less: 2547 is 2004 and has a 29th, 2546 is 2003 and
  // has none.
  struct Case {
    const char* date;
    const char* want;
  } cases[] = {
      {"15-05-2545", "15-05-2545"}, {"31-04-2545", "DD-04-2545"}, {"29-02-2546", "DD-02-2546"},
      {"29-02-2547", "29-02-2547"}, {"15-13-2545", "DD-MM-2545"}, {"00-05-2545", "DD-05-2545"},
      {"00-00-2545", "DD-MM-2545"}, {"15-00-2545", "DD-MM-2545"}, {"15-05-2650", "DD-MM-YYYY"},
      {"01-01-2400", "DD-MM-YYYY"}, {"01-01-2401", "01-01-2401"}, {"31-12-2599", "31-12-2599"},
      {"          ", "DD-MM-YYYY"}, {"", "DD-MM-YYYY"},           {"15/05/2545", "DD-MM-YYYY"},
      {"DD-MM-YYYY", "DD-MM-YYYY"}, {"AB-05-2545", "DD-05-2545"},
      // A mask half typed over: the part with a letter left is the bad one.
      {"1D-05-2545", "DD-05-2545"}, {"15-1M-2545", "DD-MM-2545"}, {"15-05-254Y", "DD-MM-YYYY"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateDateEntry(c.date, kBuddhistEra, kBuddhistEra, 1), c.want) << c.date;
}

TEST(ValidateDateEntry, ModeOtherThanOneMasksAZeroDayOrMonthWhole) {
  // Mode 1 would keep the month and year here and give DD-05-2545.
  EXPECT_EQ(ValidateDateEntry("00-05-2545", kBuddhistEra, kBuddhistEra, 0), "DD-MM-YYYY");
  // Day 31 is wrong for April but not zero, so both modes mask only the day.
  EXPECT_EQ(ValidateDateEntry("31-04-2545", kBuddhistEra, kBuddhistEra, 0), "DD-04-2545");
}

TEST(ValidateDateEntry, BetweenTheErasTheMonthLengthComesFromTheChristianYear) {
  const auto BE = kBuddhistEra, CE = kChristianEra;
  // The year is shifted by 543 even when the day is masked: 29-02-2546 becomes DD-02-2003. The
  // Christian limits 1858 and 2056 are the Buddhist 2401 and 2599 less 543. Blank dates stay blank
  // between two different eras, while the check within the Buddhist era turns them into the mask.
  struct Case {
    const char* date;
    std::int16_t from, to;
    const char* want;
  } cases[] = {
      // Stored dates shown on an English screen, and typed ones stored.
      {"15-05-2545", BE, CE, "15-05-2002"},
      {"15-05-2002", CE, BE, "15-05-2545"},
      {"29-02-2547", BE, CE, "29-02-2004"},
      {"29-02-2546", BE, CE, "DD-02-2003"},
      {"29-02-2004", CE, BE, "29-02-2547"},
      {"29-02-2003", CE, BE, "DD-02-2546"},
      {"31-04-2002", CE, BE, "DD-04-2545"},
      {"15-13-2002", CE, BE, "DD-MM-2545"},
      // An English screen checking what was typed.
      {"29-02-2004", CE, CE, "29-02-2004"},
      {"29-02-2003", CE, CE, "DD-02-2003"},
      {"29-02-2000", CE, CE, "29-02-2000"},
      {"15-05-2547", CE, CE, "DD-MM-YYYY"},  // a Buddhist year typed on an English screen
      {"01-01-1858", CE, CE, "01-01-1858"},
      {"31-12-1857", CE, CE, "DD-MM-YYYY"},
      {"31-12-2056", CE, CE, "31-12-2056"},
      {"01-01-2057", CE, CE, "DD-MM-YYYY"},
      {"DD-MM-YYYY", CE, CE, "DD-MM-YYYY"},
      // A date never filled in passes the era shift unchanged both ways.
      {"DD-MM-YYYY", BE, CE, "DD-MM-YYYY"},
      {"DD-MM-YYYY", CE, BE, "DD-MM-YYYY"},
      {"          ", BE, CE, "          "},
      {"          ", CE, BE, "          "},
      {"15/05/2002", CE, BE, "DD-MM-YYYY"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValidateDateEntry(c.date, c.from, c.to, 1), c.want) << c.date << " " << c.from << "->" << c.to;
}

// ---------------------------------------------------------------------------

PersonRecord Person(const char* start, const char* resign) {
  // Only the two dates are filled in, as the tests below vary nothing else of the person.
  PersonRecord p;
  p.StartDate = start;
  p.ResignDate = resign;
  return p;
}

// Leaves the pay group file closed after writing it, unlike the fixture above: the CALCSTEP check
// is handed the period folder and looks the group up itself.
class EmploymentDates : public payroll::testing::CompanyFolders {
 protected:
  // The employee's group "01" and a group "02" without salary this period.
  void WriteGroups(std::int16_t currentPeriod) {
    // Group 02 comes first, so the search for 01 has to go past a record that does not match.
    // Writing the groups again replaces the same two records.
    PutRecord("Y2547M05/P!IdPay.DAT", 1, Group("02", "*", " "));
    PutRecord("Y2547M05/P!IdPay.DAT", 2, Group("01", "*", "*", currentPeriod));
  }
  HeadlessConsole console;
};

// The last day of the month, so a resignation dated 01-06-2547 is still to come and one on
// 15-05-2547 falls in the same pay month.
const std::string kWork = "31-05-2547";
const std::string kStarted = "เข้างาน "_tis;
const std::string kResigned = "ลาออก "_tis;

TEST_F(EmploymentDates, TextAndStatusOfEachMember) {
  WriteGroups(0);
  PayrollRecord payroll = BlankPayrollRecord(BlankForm::EmployeeMaster);
  payroll.PayGroupCode = "01";
  // With the group's current period at 0, a last period of 1 is not yet over. That is what lets
  // CALCSTEP pay the employee who resigned on 15-05-2547.
  payroll.ResignPeriod = 1;
  // A value that none of the checks sets, so a status left alone can be told from one set to 0.
  constexpr std::int16_t kUnset = -7;  // CALCSTEP leaves the caller's status
  // The start date is looked at before the resignation: someone starting on 01-06-2547 is reported
  // as not started although a resignation of 15-05-2547 is on record. For a past resignation the
  // tax forms status is 3 for an earlier year, 2 for an earlier month of the same year and 1 for
  // the same month. A blank start date counts as not started.
  struct Case {
    const char* start;
    const char* resign;
    std::string text;  // EMPMAST, PAY_CALU, TAXFORMS
    std::int16_t taxForms;
    std::string calcText;
    std::int16_t calcStep;
  } cases[] = {
      {"01-01-2540", "          ", "", 0, "", kUnset},
      {"31-05-2547", "          ", "", 0, "", kUnset},  // starts on the working date
      {"01-01-2540", "31-05-2547", "", 0, "", kUnset},  // leaves on the working date
      {"01-01-2540", "01-06-2547", "", 0, "", kUnset},
      {"01-06-2547", "          ", kStarted + "01-06-2547", 0, kStarted + "01-06-2547", kUnset},
      {"01-06-2547", "15-05-2547", kStarted + "01-06-2547", 0, kStarted + "01-06-2547", kUnset},
      {"          ", "          ", kStarted + "          ", 0, kStarted + "          ", kUnset},
      {"01-01-2540", "31-12-2546", kResigned + "31-12-2546", 3, kResigned + "31-12-2546", 3},
      {"01-01-2540", "30-04-2547", kResigned + "30-04-2547", 2, kResigned + "30-04-2547", 2},
      // Resigned within the pay month: CALCSTEP pays up to the last period.
      {"01-01-2540", "15-05-2547", kResigned + "15-05-2547", 1, "", 11},
  };
  for (const Case& c : cases) {
    PersonRecord p = Person(c.start, c.resign);
    std::int16_t status = kUnset;
    EXPECT_EQ(EmploymentDatesText(p, kWork), c.text) << c.start << " " << c.resign;
    EXPECT_EQ(EmploymentDatesText(p, kWork, status, EmploymentCheckOptions::BatchCalc()), c.text);
    // Has to be checked before the next call, which does set the status.
    EXPECT_EQ(status, kUnset);
    EXPECT_EQ(EmploymentDatesText(p, kWork, status, EmploymentCheckOptions::TaxForms()), c.text);
    EXPECT_EQ(status, c.taxForms) << c.start << " " << c.resign;

    PayGroupRecord group;
    // The tax forms call has just written the status; without this reset, CALCSTEP leaving it
    // alone could not be seen.
    status = kUnset;
    EXPECT_EQ(EmploymentDatesText(p, kWork, status, EmploymentCheckOptions::CalcStep(kPeriod, payroll, group)),
              c.calcText)
        << c.start << " " << c.resign;
    EXPECT_EQ(status, c.calcStep) << c.start << " " << c.resign;
  }
  // File 70 must be closed again once the checks are done.
  EXPECT_FALSE(CurrentFiles().IsOpen(70));
}

// The employee is still paid while the current period index is below the last period: 0 against 1
// and 1 against 2 give status 11 and no text, 1 against 1 is over. A last period of 0 is never
// above the index, so it always means resigned. When the pay group does not pay salary or is not
// found, its text takes the place of the resignation text and the status is 1.
TEST_F(EmploymentDates, CalcStepOnAResignationInThePayMonth) {
  const PersonRecord p = Person("01-01-2540", "15-05-2547");
  const std::string resigned = kResigned + "15-05-2547";
  struct Case {
    std::int16_t currentPeriod;
    const char* group;
    std::int16_t resignPeriod;
    std::string text;
    std::int16_t status;
  } cases[] = {
      {0, "01", 1, "", 11},
      {0, "01", 2, "", 11},
      {1, "01", 2, "", 11},
      {1, "01", 1, resigned, 1},  // the period being processed is after the last one
      {0, "01", 0, resigned, 1},  // no last period set
      {0, "02", 1, "รหัสการจ่ายกลุ่ม 02  งวดนี้ไม่คิดเงินเดือน"_tis, 1},
      {0, "05", 1, PayGroupNotFoundText(), 1},
  };
  for (const Case& c : cases) {
    // The period goes into group 01 only; group 02 keeps index 0.
    WriteGroups(c.currentPeriod);
    PayrollRecord payroll = BlankPayrollRecord(BlankForm::EmployeeMaster);
    payroll.PayGroupCode = c.group;
    payroll.ResignPeriod = c.resignPeriod;
    PayGroupRecord group;
    std::int16_t status = 0;
    // An unrelated file, opened to show that the check closes more than its own file: 71 is shut
    // afterwards too, so a caller cannot go on using it. That also leaves the number free for the
    // next case.
    ASSERT_TRUE(Ok(CurrentFiles().Open(71, kPeriod + "P!Other.DAT", FileMode::Random, 10)));
    EXPECT_EQ(EmploymentDatesText(p, kWork, status, EmploymentCheckOptions::CalcStep(kPeriod, payroll, group)), c.text)
        << c.group << " " << c.currentPeriod << " " << c.resignPeriod;
    EXPECT_EQ(status, c.status) << c.group << " " << c.currentPeriod << " " << c.resignPeriod;
    EXPECT_FALSE(CurrentFiles().IsOpen(70));
    EXPECT_FALSE(CurrentFiles().IsOpen(71));
  }
  EXPECT_EQ(Beeps(console), 0);  // CALCSTEP's check never beeps
}

TEST(DateAsNumber, DigitsOfYearMonthDay) {
  // 2547 * 10000 + 5 * 100 + 15, so later dates give larger numbers. A blank or masked date gives
  // 0 and sorts before every real one.
  EXPECT_EQ(DateAsNumber("15-05-2547"), 25470515);
  EXPECT_EQ(DateAsNumber("          "), 0);
  EXPECT_EQ(DateAsNumber(""), 0);
  EXPECT_EQ(DateAsNumber("DD-MM-YYYY"), 0);
}

// ---------------------------------------------------------------------------

TEST(FieldDisplayWidth, NumberKindsCountDigitsPointAndDecimals) {
  // For kind 98 the last digit of the length is the decimals and the rest the digits before the
  // point: 72 is 7 + 1 + 2 = 10. The point counts even without decimals, so 80 gives 9. Kind 97
  // takes only the tens, 90 giving 9 and 5 giving 0. The other kinds listed use the length as it
  // is.
  payroll::lib::Form form;
  struct Case {
    int kind, length, width;
  } cases[] = {
      {98, 72, 10}, {98, 80, 9}, {98, 153, 19}, {97, 90, 9}, {97, 5, 0}, {0, 30, 30}, {20, 2, 2}, {10, 10, 10},
  };
  // Each case fills its own field of the one form, from 1 up, since the width is looked up by
  // field number.
  int i = 1;
  for (const Case& c : cases) {
    form[i].kind = c.kind;
    form[i].length = c.length;
    EXPECT_EQ(FieldDisplayWidth(i, form), c.width) << c.kind << " " << c.length;
    ++i;
  }
}

}  // namespace
