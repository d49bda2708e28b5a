// CALCPICK on the sample company as a clerk uses it: the employee proposed,
// a pick handed over to CALCSTEP in the session's hand-over file or the
// period cleared, the picker again after a refusal, and the way out.
#include <gtest/gtest.h>

#include <optional>

#include "calc/calc_common.hpp"
#include "calc/calc_step.hpp"
#include "calc_programs_fixture.hpp"
#include "lib/file_error_handlers.hpp"
#include "platform/files.hpp"
#include "records/codec.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

class LauncherTest : public CalcProgramTest {};

// The hand-over record written by hand: person number 2 as a double, file
// base 11, the status, the mode, the period folder, the code.
std::string HandMadeRecord(double person, std::int16_t status, std::int16_t mode, const std::string& code) {
  std::string r;
  r += BytesOf(person);
  r += std::string("\x0B\x00", 2);
  r += BytesOf(status);
  r += BytesOf(mode);
  r += "..\\Y2547M05\\";
  r += code + std::string(9 - code.size(), ' ');
  return r;
}

TEST_F(LauncherTest, APaidEmployeeIsHandedOverInTheSessionsRecord) {
  // Adjust mode: the employee typed over the proposal.
  EXPECT_EQ(Pick(2020000, R"("002" {Enter})"), "CALCSTEP.exe");
  ASSERT_EQ(HandoffBytes().size(), 35u);
  EXPECT_EQ(HandoffBytes(), HandMadeRecord(2, 0, 1, "002"));
  ExpectContextHandedOn();
  // CALCSTEP reads it back as its work.
  ASSERT_EQ(platform::CurrentFiles().Open(3, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, 150),
            platform::Outcome::Done);
  std::string message;
  auto work = calc::CheckStepHandoff(Handoff(), message);
  ASSERT_TRUE(work.has_value()) << text::TisToUtf8(message);
  EXPECT_EQ(work->personNumber, 2);
  EXPECT_EQ(work->stepMode, 1);
  EXPECT_EQ(work->employmentStatus, 0);
  EXPECT_EQ(work->periodFolder, "..\\Y2547M05\\");
  platform::CurrentFiles().CloseAll();

  // Show mode, the leaver of this month who is still paid (017 left on 15
  // May in its last period): status 11.
  EXPECT_EQ(Pick(3020000, R"("017" {Enter})"), "CALCSTEP.exe");
  EXPECT_EQ(HandoffBytes(), HandMadeRecord(PersonNumberOf("017"), 11, 0, "017"));
  // No other session's file was touched, and no shared one made.
  EXPECT_FALSE(dir.Exists("MASTER/TrStep.DAT"));
}

TEST_F(LauncherTest, TheDatesAndTheGroupDecideBetweenHandingOverAndClearing) {
  struct Case {
    const char* what;
    const char* start;
    const char* resign;
    std::int16_t resignPeriod;
    bool groupPays;
    std::int16_t periodIndex;
    int cleared;  // 0 handed over, else the level
    std::int16_t status;
  } cases[] = {
      {"employed", "16-08-2540", "", 0, true, 0, 0, 0},
      {"employed, the group pays nothing now: CALCSTEP says so", "16-08-2540", "", 0, false, 0, 0, 0},
      {"starts after the working date", "25-05-2547", "", 0, true, 0, 2, 0},
      {"resigned in an earlier month", "16-08-2540", "30-04-2547", 1, true, 0, 2, 0},
      {"resigned this month, no last period", "16-08-2540", "10-05-2547", 0, true, 0, 2, 0},
      {"resigned this month, last period 2, in the first", "16-08-2540", "10-05-2547", 2, true, 0, 0, 11},
      {"resigned this month, past its last period", "16-08-2540", "10-05-2547", 1, true, 1, 1, 0},
      {"resigned this month, the group pays nothing now", "16-08-2540", "10-05-2547", 1, false, 0, 1, 0},
  };
  const auto person = PersonOf("003");
  const auto roll = RollOf("003");
  const auto group = Group(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = person;
    p.StartDate = c.start;
    p.ResignDate = c.resign;
    PutPerson("003", p);
    auto r = roll;
    r.ResignPeriod = c.resignPeriod;
    r.CalcStamp = "A";
    PutRoll("003", r);
    auto g = group;
    g.SalaryThisPeriod = c.groupPays ? "*" : " ";
    g.CurrentPeriodIndex = c.periodIndex;
    PutGroup(1, g);
    // Amounts and units of a calculation that stood.
    auto pay = PayOf("003");
    pay.WorkDays = 30;
    pay.OtHours1 = 2;
    pay.WageAmount = 45000;
    pay.TaxDeduction = 1200;
    pay.LoanRepayment = 500;
    pay.AllowanceTotal = 60000;
    pay.TaxDeductionYear = 4800;
    PutPay("003", pay);
    dir.Write(HandoffFile(), HandMadeRecord(2, 3, 1, "002"));

    const std::string next = Pick(2020000, c.cleared ? R"("003" {Enter} {Esc})" : R"("003" {Enter})");
    const auto after = PayOf("003");
    if (c.cleared == 0) {
      EXPECT_EQ(next, "CALCSTEP.exe");
      EXPECT_EQ(HandoffBytes(), HandMadeRecord(3, c.status, 1, "003"));
      EXPECT_EQ(after.WageAmount, 45000) << "nothing cleared";
      continue;
    }
    EXPECT_EQ(next, "MAINMENU.exe");
    EXPECT_FALSE(dir.Exists(HandoffFile())) << "the exit deletes the session's hand-over";
    EXPECT_EQ(after.WageAmount, 0);
    EXPECT_EQ(after.TaxDeduction, 0);
    EXPECT_EQ(after.LoanRepayment, 0);
    EXPECT_EQ(after.AllowanceTotal, 0);
    EXPECT_EQ(after.TaxDeductionYear, 4800) << "the totals stay";
    EXPECT_EQ(after.WorkDays, c.cleared == 1 ? 30.0f : 0.0f);
    EXPECT_EQ(after.OtHours1, c.cleared == 1 ? 2.0f : 0.0f);
    EXPECT_EQ(RollOf("003").CalcStamp.str(), " ") << "zero amounts never stand as calculated";
  }
}

TEST_F(LauncherTest, AnEmployeeNotPaidHasTheDatesFlashedAndThePickerAgain) {
  // 009 left in March: its resignation flashes at (8, 5), the period is
  // cleared, and the picker proposes the next employee to calculate; that
  // one is handed over with status 0.
  ExpectProposed("001      ");
  h.Keys(R"("009" {Enter})");
  ExpectProposed("010      ");
  EXPECT_EQ(Pick(2020000, "{Enter}"), "CALCSTEP.exe");
  EXPECT_EQ(FramesShowing("ลาออก 31-03-2547"), 1);
  const platform::Frame* flash = h.frames.FramesShowing("ลาออก 31-03-2547")[0];
  EXPECT_EQ(Cells(flash->screen, 8, 5, 18), " ลาออก 31-03-2547 ");
  EXPECT_EQ(Cells(flash->screen, 6, 31, 20), "{MR.WEERA CHAIMONGKO");
  EXPECT_EQ(HandoffBytes(), HandMadeRecord(10, 0, 1, "010"));
}

TEST_F(LauncherTest, ThePickerProposesTheNextEmployeeToCalculate) {
  // The leaver 017 (group 02, paid in its last period) right after 016,
  // made an employee of group 03, which pays no salary now: 017 is decided
  // on its own payroll record, not on the one read before it.
  auto p16 = PersonOf("016");
  p16.StartDate = "01-01-2547";
  PutPerson("016", p16);
  auto r16 = RollOf("016");
  r16.PayGroupCode = "03";
  PutRoll("016", r16);
  auto g3 = Group(3);
  ASSERT_EQ(g3.PayGroupCode.str(), "03");
  g3.SalaryThisPeriod = " ";
  PutGroup(3, g3);
  struct Case {
    const char* last;  // the code in the hand-over; nullptr: no file yet
    const char* proposed;
  } cases[] = {
      {nullptr, "001      "},                        // the first start: from the lowest code
      {"002", "003      "},   {"008", "010      "},  // 009 has left
      {"015", "017      "},   {"019", "         "},  // 020-025 are group 03's: none after it, blank
  };
  for (const Case& c : cases) {
    if (c.last) {
      dir.Write(HandoffFile(), HandMadeRecord(2, 0, 1, c.last));
    } else if (dir.Exists(HandoffFile())) {
      std::filesystem::remove(dir / HandoffFile());
    }
    ExpectProposed(c.proposed);
    h.Check([this] { EXPECT_TRUE(dir.Exists(HandoffFile())) << "the first start makes the file"; });
    EXPECT_EQ(Pick(3020000, "{Esc}"), "MAINMENU.exe") << (c.last ? c.last : "first start");
    // A blank proposal is no empty staff: no notice.
    EXPECT_EQ(FramesShowing("NO EMPLOYEE REGISTERED YET"), 0);
  }
}

TEST_F(LauncherTest, WithoutAGroupPayingSalaryTheCodeOfTheHandOverStays) {
  for (int k = 1; k <= 3; ++k) {
    auto g = Group(k);
    g.SalaryThisPeriod = " ";
    PutGroup(k, g);
  }
  dir.Write(HandoffFile(), HandMadeRecord(2, 0, 1, "002"));
  ExpectProposed("002      ");
  EXPECT_EQ(Pick(2020000, "{Esc}"), "MAINMENU.exe");
  // A code of zero bytes reads as blank.
  dir.Write(HandoffFile(), std::string(35, '\0'));
  ExpectProposed("         ");
  EXPECT_EQ(Pick(2020000, "{Esc}"), "MAINMENU.exe");
}

TEST_F(LauncherTest, RefusedCodesGetThePickersMessageAndNothingIsWritten) {
  dir.Write(HandoffFile(), HandMadeRecord(2, 0, 1, "002"));
  const FileTree before = Tree();
  // User 3 may not open the managers; 999 is nobody.
  EXPECT_EQ(Pick(2020000, R"("001" {Enter} "999" {Enter} {Esc})", 3, 0), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("ผู้ใช้ไม่สามารถเข้าถึงข้อมูลนี้"), 1);
  EXPECT_EQ(FramesShowing("รหัสนี้ยังไม่ได้ลงทะเบียน"), 1);
  const auto changed = ChangedSince(before);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], HandoffFile()) << "only the session's hand-over, deleted at the exit";
  EXPECT_FALSE(dir.Exists(HandoffFile()));
}

TEST_F(LauncherTest, TheHelpFollowsTheMode) {
  struct Case {
    std::int32_t menu;
    std::int16_t mode;
    const char* picker;  // F1 on the picker
    const char* wage;    // F1 on the calculation screen's wage
  } cases[] = {
      {2020000, 1, "ADJUST THE AMOUNTS", "Type a new amount to adjust it; the deductions computed after"},
      {3020000, 0, "STEPS OF THE CALCULATION", "The amount cannot be changed here."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pick(c.menu, "{F1} {Esc} {Enter}"), "CALCSTEP.exe");
    EXPECT_EQ(FramesShowing(c.picker), 1) << c.picker;
    EXPECT_EQ(Step("{F1} {Esc} {Esc}"), "CALCPICK.exe");
    EXPECT_EQ(FramesShowing(c.wage), 1) << c.wage;
    EXPECT_EQ(Handoff().StepMode, c.mode);
  }
}

TEST_F(LauncherTest, AClearingGivenUpAtTheFileInUsePromptIsSaid) {
  const auto pay = dir.Read(kPayFile);
  auto& files = platform::CurrentFiles();
  const long n = PersonNumberOf("009");
  ASSERT_EQ(files.Open(200, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718), platform::Outcome::Done);
  ASSERT_EQ(files.Lock(200, n, n), platform::Outcome::Done);
  // 009 left in March: cleared at level 2, but its period record is held.
  EXPECT_EQ(Pick(2020000, R"("009" {Enter} {Esc} {Esc})"), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("THE PERIOD'S AMOUNTS WERE NOT CLEARED"), 1);
  EXPECT_EQ(dir.Read(kPayFile), pay);
  files.Close(200);
}

TEST_F(LauncherTest, APersonRecordHeldElsewhereIsGivenUpWithNothingWritten) {
  dir.Write(HandoffFile(), HandMadeRecord(2, 0, 1, "002"));
  auto& files = platform::CurrentFiles();
  ASSERT_EQ(files.Open(200, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, 150), platform::Outcome::Done);
  ASSERT_EQ(files.Lock(200, PersonNumberOf("009"), PersonNumberOf("009")), platform::Outcome::Done);
  const auto pay = dir.Read(kPayFile);
  // The in-use prompt after its own retries: Esc gives the pick up.
  h.Keys(R"("009" {Enter})");
  h.Check([this] { EXPECT_EQ(Cells(h.screen(), 25, 1, 14), " File In Use :"); });
  EXPECT_EQ(Pick(2020000, "{Esc} {Esc}"), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("THE EMPLOYEE IS IN USE AT ANOTHER WORKSTATION: NOTHING DONE"), 1);
  EXPECT_EQ(dir.Read(kPayFile), pay) << "not cleared";
  files.Close(200);
}

}  // namespace
