// CALCSTEP's main line on the sample company: the session's hand-over read
// and checked, the month CALCPICK worked in, the employee's two locks, the
// pay-group check; whatever stops it writes nothing and hands back to
// CALCPICK.
#include <gtest/gtest.h>

#include <filesystem>

#include "calc_programs_fixture.hpp"
#include "platform/files.hpp"
#include "records/codec.hpp"
#include "records/system_record.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// Adds a lock probe to the program fixture. Each test writes a hand-over, runs CALCSTEP from the
// menu's context, and then checks the program handed to and the files left behind.
class CalcStepTest : public CalcProgramTest {
 protected:
  // Whether another workstation can now lock both records of the employee.
  bool BothLockable(const std::string& code) {
    // The person number is also the record number in both files, so the range n to n covers just
    // this employee. The && chain stops at the first step that fails, and a TryLock result of 0
    // means the lock was taken.
    auto& files = platform::CurrentFiles();
    const long n = PersonNumberOf(code);
    bool ok = platform::Ok(files.Open(200, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718)) &&
              platform::Ok(files.Open(201, "..\\MASTER\\P!Roll.DAT", platform::FileMode::Random, 437)) &&
              files.TryLock(200, n, n) == 0 && files.TryLock(201, n, n) == 0;
    // Both numbers are closed whichever step failed, so the probe's own locks do not outlast it
    // and 200 and 201 can be opened again.
    files.Close(200);
    files.Close(201);
    return ok;
  }
};

TEST_F(CalcStepTest, AGroupPayingNoSalaryNowIsSaidAndNothingIsWritten) {
  auto g = Group(1);
  // A blank here makes group 01, the one employee 003 is paid in, a group without salary this
  // period.
  g.SalaryThisPeriod = " ";
  PutGroup(1, g);
  HandOver("003");
  // Taken after the group and the hand-over are written, so only what CALCSTEP changes can show up
  // as a difference.
  const FileTree before = Tree();
  // The script is empty: a program that waited for a key would run out of keys, and Run would
  // return "" instead of the next program.
  EXPECT_EQ(StepFromMenu(""), "CALCPICK.exe");
  const platform::Frame* said = nullptr;
  // The message is looked for in the recorded frames, because the screen has moved on by the time
  // the program ends. Each Thai mark takes a cell of its own, hence 16 cells for the caption and
  // 42 for the whole message.
  for (const auto& f : h.frames.Frames())
    if (f.reason == "pause" && Cells(f.screen, 12, 25, 16) == "รหัสการจ่ายกลุ่ม") said = &f;
  ASSERT_NE(said, nullptr) << "the message at (12, 25) during the pause";
  EXPECT_EQ(Cells(said->screen, 12, 25, 42), "รหัสการจ่ายกลุ่ม 01  งวดนี้ไม่คิดเงินเดือน");
  int beeps = 0;
  for (const auto& s : h.speaker.sounds)
    if (s.kind == platform::Sound::Beep) ++beeps;
  EXPECT_EQ(beeps, 2);
  EXPECT_TRUE(ChangedSince(before).empty()) << "records byte-identical";
  EXPECT_TRUE(BothLockable("003")) << "both records released";
  ExpectContextHandedOn();
}

TEST_F(CalcStepTest, AHandOverThatDoesNotNameTheEmployeeWritesNothing) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* said;
  } cases[] = {
      {"no hand-over file", [&] { std::filesystem::remove(dir / HandoffFile()); },
       "NO EMPLOYEE WAS HANDED OVER FOR THE CALCULATION: NOTHING WRITTEN"},
      {"an empty file (CALCPICK's first start)", [&] { dir.Write(HandoffFile(), ""); },
       "NO EMPLOYEE WAS HANDED OVER FOR THE CALCULATION: NOTHING WRITTEN"},
      {"a record of zero bytes", [&] { dir.Write(HandoffFile(), std::string(35, '\0')); },
       "THE EMPLOYEE HANDED OVER IS NOT THERE: NOTHING WRITTEN"},
      {"another employee's code",
       [&] {
         HandOver("003");
         auto r = Handoff();
         // The person number still belongs to 003, so only the comparison with the employee's code
         // can refuse this one.
         r.EmployeeCode = "004";
         dir.Write(HandoffFile(), records::Encode(r));
       },
       "THE EMPLOYEE HANDED OVER IS NOT THERE: NOTHING WRITTEN"},
      {"a person number past the file",
       [&] {
         HandOver("003");
         auto r = Handoff();
         r.PersonNumber = 26;
         dir.Write(HandoffFile(), records::Encode(r));
       },
       "THE EMPLOYEE HANDED OVER IS NOT THERE: NOTHING WRITTEN"},
      {"another file base",
       [&] {
         HandOver("003");
         auto r = Handoff();
         r.FileBase = 1;
         dir.Write(HandoffFile(), records::Encode(r));
       },
       "THE EMPLOYEE HANDED OVER IS NOT THERE: NOTHING WRITTEN"},
      {"a folder that is no period", [&] { HandOver("003", 1, "..\\MASTER\\  "); },
       "THE PERIOD HANDED OVER IS NOT A PAY PERIOD: NOTHING WRITTEN"},
      {"a period of month 13", [&] { HandOver("003", 1, "..\\Y2547M13\\"); },
       "THE PERIOD HANDED OVER IS NOT A PAY PERIOD: NOTHING WRITTEN"},
      {"a blank calculation mark",
       [&] {
         HandOver("003");
         auto sys = Record<records::SystemRecord>(kSystemFile, 1);
         // The mark is not put back afterwards; only the other mark case follows, and it sets its
         // own value.
         sys.CalcFlag = " ";
         PutRecord(kSystemFile, 1, sys);
       },
       "CALCULATION MARK OF THE PERIOD NOT SET"},
      {"a calculation mark of a zero byte",
       [&] {
         HandOver("003");
         auto sys = Record<records::SystemRecord>(kSystemFile, 1);
         sys.CalcFlag[0] = '\0';
         PutRecord(kSystemFile, 1, sys);
       },
       "CALCULATION MARK OF THE PERIOD NOT SET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // The snapshot comes after make(), which itself changes files.
    const FileTree before = Tree();
    // Frames pile up over the loop and several cases share a message, so each run must add exactly
    // one to the count so far.
    const int said = FramesShowing(c.said);
    EXPECT_EQ(StepFromMenu(""), "CALCPICK.exe");
    EXPECT_EQ(FramesShowing(c.said), said + 1);
    EXPECT_TRUE(ChangedSince(before).empty()) << "nothing written";
    ExpectContextHandedOn();
  }
}

TEST_F(CalcStepTest, ARecordHeldAtAnotherWorkstationIsGivenUpWithNothingWritten) {
  HandOver("003");
  auto& files = platform::CurrentFiles();
  const long n = PersonNumberOf("003");
  ASSERT_EQ(files.Open(200, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718), platform::Outcome::Done);
  // The test plays the other workstation, holding the pay record under its own file number while
  // CALCSTEP runs.
  ASSERT_EQ(files.Lock(200, n, n), platform::Outcome::Done);
  const FileTree before = Tree();
  h.Check([this] { EXPECT_EQ(Cells(h.screen(), 25, 1, 14), " File In Use :"); });
  EXPECT_EQ(StepFromMenu("{Esc}"), "CALCPICK.exe");
  EXPECT_EQ(FramesShowing("THE EMPLOYEE'S PAY RECORDS ARE IN USE ELSEWHERE: NOTHING WRITTEN"), 1);
  EXPECT_TRUE(ChangedSince(before).empty());
  // The test's own lock has to go first, or the probe would find the pay record still held.
  files.Close(200);
  EXPECT_TRUE(BothLockable("003")) << "the payroll record's lock was not kept";
}

TEST_F(CalcStepTest, TheWorkingDateIsTheOneCalcPickHad) {
  // A February folder beside May's, as the pay-month check may have taken.
  std::filesystem::copy(dir / "Y2547M05", dir / "Y2547M02", std::filesystem::copy_options::recursive);
  // Folder years are Buddhist: 2547 - 543 = 2004. The leap day follows from 2004, as 2547 is not
  // divisible by 4. In the third case today is 10 February, inside the folder's month, yet the
  // last day is expected because the menu's context names May.
  struct Case {
    platform::CivilDate today;
    const char* folder;
    const char* workDate;
  } cases[] = {
      {{2004, 5, 10}, "..\\Y2547M05\\", "10-05-2547"},  // today in the month
      {{2004, 6, 3}, "..\\Y2547M05\\", "31-05-2547"},   // today after it
      {{2004, 2, 10}, "..\\Y2547M02\\", "29-02-2547"},  // another month's folder: its last day, a leap February
  };
  for (const Case& c : cases) {
    h.clock.SetToday(c.today);
    HandOver("003", 1, c.folder);
    h.Check([this, c] { EXPECT_EQ(Cells(h.screen(), 3, 3, 10), c.workDate) << c.folder; });
    // Here the hand-over is accepted and the screen opens, so a key is needed to leave it; the
    // date is checked while that Esc is read.
    EXPECT_EQ(StepFromMenu("{Esc}"), "CALCPICK.exe");
  }
}

}  // namespace
