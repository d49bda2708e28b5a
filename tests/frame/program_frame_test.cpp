/*
 * Runs the programs' main lines inside the test process, against a temporary company folder, a
 * scripted console and a clock the test sets. Context stores an encoded user context in QOR, Run
 * calls a main line and turns its hand-over into the next program's name, and the tests then
 * compare files, environment variables and drawn screen rows with what the exit steps should
 * leave. A run may rewrite QOR, so a context is stored, or removed on purpose, before each main
 * line. The working date rules are tested apart from this, straight on a frame state.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "bankdisk/bankdisk_program.hpp"
#include "calc/calc_programs.hpp"
#include "empmast/empmast_program.hpp"
#include "frame/program_frame.hpp"
#include "lib/dates.hpp"
#include "lib/file_error_handlers.hpp"
#include "lib/frame_state.hpp"
#include "lib/user_context.hpp"
#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "platform/glyphs.hpp"
#include "platform/headless.hpp"
#include "platform/process.hpp"
#include "platform/settings.hpp"
#include "records/codec.hpp"
#include "records/system_record.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"
#include "taxforms/taxforms_program.hpp"

using namespace payroll;

namespace {

// Only the period is filled in; the other fields keep the record's defaults. The period is seven
// characters, month first, with the year in the Buddhist era: "05-2547" is May 2004. Seven blanks
// mean that no month is set.
std::string SystemFile(const std::string& currentPeriod) {
  records::SystemRecord r;
  r.CurrentPeriod = currentPeriod;
  return records::Encode(r);
}

// gtest builds a new fixture for each test, so the company folder and the console start afresh,
// while environment variables belong to the process and carry over unless a test sets them.
class FrameTest : public ::testing::Test {
 protected:
  // A stored context in QOR for user 7, language English.
  lib::UserContext Context(std::int32_t menu, int month, int yearBE) {
    // The context is returned unencoded as well as stored, so that a test can compare it with what
    // a program hands on, or change a field and store it again.
    lib::UserContext c;
    c.MenuCode = menu;
    c.UserCode = "ABC";
    c.UserNumber = 7;
    c.RoundingSetting = "1";
    c.LanguageFlag = 1;
    c.DisplayMode = 2;
    c.CarriedCode = 9;
    EXPECT_TRUE(lib::SetPayMonth(c, month, yearBE));
    EXPECT_TRUE(lib::SetPageLines(c, 66));
    auto stored = lib::EncodeUserContext(c);
    EXPECT_TRUE(stored.has_value());
    platform::SetEnv("QOR", *stored);
    return c;
  }
  void Today(int y, int m, int d) { h.clock.SetToday({y, m, d}); }
  // Runs a main line to its hand-over; returns the next program's name.
  template <class Main>
  std::string Run(Main main) {
    // A main line finishes by throwing its hand-over, not by returning. Exceptions of other types
    // are not caught here and fail the test that called Run.
    try {
      main();
    } catch (const platform::HandoverSignal& s) {
      return s.program;
    }
    // Reached only when the main line returned without a hand-over; the empty name then fails the
    // caller's comparison.
    return "";
  }
  // Every file below the company folder with its bytes.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> t;
    // Only regular files are listed, so a folder that a program creates and leaves empty would not
    // show up in a comparison of two trees.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
      if (e.is_regular_file()) t[e.path().string()] = dir.Read(std::filesystem::relative(e.path(), dir.path()).string());
    return t;
  }

  // Members are destroyed in reverse order, so the folder outlives the console.
  payroll::testing::TempCompany dir;
  payroll::testing::ScriptConsole h;
};

// The context's month fixes the folder and the first working date, then the system file may move
// both. In the third row today is 10 May and the context says April, so the first rule gives
// 30-04-2547; the file says 05-2547, so the folder becomes Y2547M05 and the date its last day,
// 31-05-2547, not today.
TEST_F(FrameTest, PeriodFolderAndWorkingDate) {
  struct Case {
    platform::CivilDate today;
    int month, year;            // of the context
    const char* currentPeriod;  // in P!System.SYS of the context's folder
    const char* folder;
    const char* workDate;
  } cases[] = {
      {{2004, 5, 15}, 4, 2547, "04-2547", "..\\Y2547M04\\", "30-04-2547"},  // today outside the month
      {{2004, 5, 10}, 5, 2547, "05-2547", "..\\Y2547M05\\", "10-05-2547"},  // today inside it
      {{2004, 5, 10}, 4, 2547, "05-2547", "..\\Y2547M05\\", "31-05-2547"},  // the stored month is taken
      {{2004, 5, 15}, 2, 2547, "02-2547", "..\\Y2547M02\\", "29-02-2547"},  // leap February
      {{2004, 5, 15}, 2, 2546, "02-2546", "..\\Y2546M02\\", "28-02-2546"},
      {{2004, 5, 15}, 4, 2547, "13-2547", "..\\Y2547M04\\", "30-04-2547"},  // malformed: not set
      {{2004, 5, 15}, 4, 2547, "5-25470", "..\\Y2547M04\\", "30-04-2547"},
      {{2004, 5, 15}, 4, 2547, "../../x", "..\\Y2547M04\\", "30-04-2547"},
  };
  // Several rows share a folder such as Y2547M04, so the system file is written anew for each row
  // before the rules read it.
  for (const auto& c : cases) {
    // The month is padded to two digits: month 4 of 2547 gives Y2547M04.
    std::string folder = "Y" + std::to_string(c.year) + "M" + (c.month < 10 ? "0" : "") + std::to_string(c.month);
    dir.Write(folder + "/P!System.SYS", SystemFile(c.currentPeriod));
    Today(c.today.year, c.today.month, c.today.day);
    frame::FrameState s;
    // The clock must be set before this, since the first working date is taken from it.
    s.WorkDate = lib::TodayBE();
    s.PeriodFolder = "..\\" + folder + "\\";
    s.PayMonth = frame::PayMonthOfPeriodCode(folder);
    // The order matters: this rule works from the context's month, and the check after it corrects
    // folder and date when the system file names another month.
    frame::ApplyWorkingDateRule(s);
    // With StayWhenNotSet a malformed period leaves folder and date alone. The bad rows are all
    // seven characters long, so a length test would not refuse them: "13-2547" has no such month
    // and "5-25470" has its hyphen in the wrong place.
    frame::CheckPayMonth(s, frame::PayMonthCheck::StayWhenNotSet, "TAXFORMS");
    EXPECT_EQ(s.PeriodFolder, c.folder) << c.currentPeriod;
    EXPECT_EQ(s.WorkDate, c.workDate) << c.currentPeriod;
  }
}

// A blank period sends the user to the period set-up. The program leaves its own name, padded to
// eight characters, in P!.DAT, and hands on a context whose fields are unchanged.
TEST_F(FrameTest, NoMonthSetHandsOverToPeriodSetUp) {
  dir.Write("Y2547M05/P!System.SYS", SystemFile("       "));
  lib::UserContext c = Context(1040000, 5, 2547);
  std::string before = *platform::GetEnv("QOR");
  EXPECT_EQ(Run(empmast::RunEmployeeMasterProgram), "PERSETUP.EXE");
  EXPECT_EQ(dir.Read("MASTER/P!.DAT"), "EMPMAST ");
  std::string after = *platform::GetEnv("QOR");
  EXPECT_NE(after, before);  // a new scrambled form
  auto back = lib::DecodeUserContext(after);
  // An assertion that stops the test, because the lines below dereference the result.
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->MenuCode, c.MenuCode);
  EXPECT_EQ(back->UserCode, c.UserCode);
  EXPECT_EQ(back->UserNumber, c.UserNumber);
  EXPECT_EQ(back->RoundingSetting, c.RoundingSetting);
  EXPECT_EQ(back->LanguageFlag, c.LanguageFlag);
  EXPECT_EQ(back->DisplayMode, c.DisplayMode);
  EXPECT_EQ(back->CarriedCode, c.CarriedCode);
  EXPECT_EQ(lib::PeriodCodeOf(*back), "Y2547M05");
  // CALCPICK does the same with its own name; a missing system file counts as not set.
  std::filesystem::remove(dir / "Y2547M05/P!System.SYS");
  Context(3020000, 5, 2547);
  EXPECT_EQ(Run(calc::RunPayExplanationLauncher), "PERSETUP.EXE");
  EXPECT_EQ(dir.Read("MASTER/P!.DAT"), "CALCPICK");
  EXPECT_FALSE(dir.Exists("Y2547M05/P!System.SYS"));  // not created
}

// Menu code 9999999 selects no work, so what remains visible is the entry and exit steps: the next
// program, the fate of the selection list, and a context that still decodes.
TEST_F(FrameTest, UnknownMenuCodeGoesStraightToTheNextProgram) {
  dir.Write("Y2547M05/P!System.SYS", SystemFile("05-2547"));
  struct Case {
    void (*main)();
    const char* next;
    // True where the program must have deleted P!InxSQL.INX by its exit, which here goes together
    // with IDXBUILD.exe as the next program.
    bool listGone;
  } cases[] = {
      {empmast::RunEmployeeMasterProgram, "MAINMENU.exe", false},
      {calc::RunPayExplanationLauncher, "MAINMENU.exe", false},
      {bankdisk::RunBankTransferProgram, "IDXBUILD.exe", true},
      {taxforms::RunTaxFormsProgram, "IDXBUILD.exe", true},
  };
  // The hand-over file of this session, and another session's.
  platform::SetEnv("PAYROLL_SESSION", "frame-1");
  dir.Write("MASTER/TrStep-frame-2.DAT", std::string(35, '\0'));
  for (const auto& c : cases) {
    // Both files are written again for each program, because the one before may have deleted them.
    dir.Write("MASTER/P!InxSQL.INX", std::string(30, 'x'));
    dir.Write("MASTER/TrStep-frame-1.DAT", std::string(35, '\0'));
    Context(9999999, 5, 2547);
    EXPECT_EQ(Run(c.main), c.next);
    EXPECT_EQ(dir.Exists("MASTER/P!InxSQL.INX"), !c.listGone) << c.next;
    EXPECT_TRUE(lib::DecodeUserContext(*platform::GetEnv("QOR")).has_value());
  }
  // CALCPICK deletes its session's hand-over file, and only that; when it
  // is missing that is no error.
  Context(9999999, 5, 2547);
  EXPECT_EQ(Run(calc::RunPayExplanationLauncher), "MAINMENU.exe");
  EXPECT_FALSE(dir.Exists("MASTER/TrStep-frame-1.DAT"));
  EXPECT_TRUE(dir.Exists("MASTER/TrStep-frame-2.DAT"));
  Context(9999999, 5, 2547);
  EXPECT_EQ(Run(calc::RunPayExplanationLauncher), "MAINMENU.exe");
  // The batch programs create a missing selection list only to delete it.
  Context(9999999, 5, 2547);
  // The loop's last program was this one and it removed the list, so this run starts without it.
  EXPECT_EQ(Run(taxforms::RunTaxFormsProgram), "IDXBUILD.exe");
  EXPECT_FALSE(dir.Exists("MASTER/P!InxSQL.INX"));
}

// Without a usable context a program must stop before its first write. The blank period makes this
// strict: a program that looked at the month first would go on to write its name to P!.DAT.
TEST_F(FrameTest, MissingContextChangesNoFile) {
  dir.Write("Y2547M05/P!System.SYS", SystemFile("       "));
  auto before = Tree();
  for (auto main : {empmast::RunEmployeeMasterProgram, calc::RunPayExplanationLauncher,
                    calc::RunPayExplanationProgram, bankdisk::RunBankTransferProgram, taxforms::RunTaxFormsProgram}) {
    platform::UnsetEnv("QOR");
    ::testing::internal::CaptureStderr();
    // gtest holds one capture of standard error at a time, so the text is fetched before the
    // second capture below begins.
    EXPECT_THROW(main(), platform::EndProgramSignal);
    // Also on standard error, which stays when the program's screen is gone.
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no user context: start the program from the menu"), std::string::npos) << said;
    EXPECT_FALSE(h.frames.FramesShowing("no user context: start the program from the menu").empty());
    platform::SetEnv("QOR", std::string(50, 'x'));  // malformed counts as missing
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(main(), platform::EndProgramSignal);
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
  }
  EXPECT_EQ(Tree(), before);
}

// The handler names the error in the user's language; Esc (or any key in
// the calculation programs) resumes at the exit steps, and the next program
// learns the error.
TEST_F(FrameTest, AMissingPeriodFolderIsAnErrorThatEndsAtTheExit) {
  struct Case {
    void (*main)();
    int language;
    const char* shown;  // the start of row 25
  } cases[] = {
      {empmast::RunEmployeeMasterProgram, 1, " Some Error Happen !!!   76 (path not found) : [R]etry / Esc = give up "},
      {empmast::RunEmployeeMasterProgram, 0, " Some Error Happen !!!   76 (ไม่พบโฟลเดอร์) : กด [R]etry / Esc = เลิก "},
      {calc::RunPayExplanationLauncher, 0, " Some Error Happen !!!   76 (ไม่พบโฟลเดอร์) : กดแป้นใด ๆ "},
      {calc::RunPayExplanationLauncher, 1, " Some Error Happen !!!   76 (path not found) : press any key "},
  };
  // No folder Y2547M06 exists, so opening the period's files fails with error 76 in each case.
  for (const auto& c : cases) {
    lib::UserContext context = Context(1040000, 6, 2547);
    // Context has already stored language 1, so the changed flag counts only once the context is
    // encoded again.
    context.LanguageFlag = static_cast<std::int16_t>(c.language);
    platform::SetEnv("QOR", *lib::EncodeUserContext(context));
    platform::SetEnv(frame::kEndedOnErrorVariable, "53");  // from an earlier program: not passed on
    // The console's count runs on through the cases, so each case looks at the difference: exactly
    // one key, the Esc.
    int keysBefore = h.keys.KeysRead();
    // Scripted ahead of the key, so it sees the message while the handler waits. Rows count from
    // 0, so index 24 is row 25.
    h.Check([&] {
      std::string row = platform::CellsText(h.screen(), 24, 0, 80);
      EXPECT_EQ(row.rfind(c.shown, 0), 0u) << row;
    });
    h.Keys("{Esc}");
    EXPECT_EQ(Run(c.main), "MAINMENU.exe");
    EXPECT_EQ(h.keys.KeysRead(), keysBefore + 1);
    EXPECT_EQ(platform::GetEnv(frame::kEndedOnErrorVariable).value_or(""), "76");
    // Taking the error also clears the variable, so the plain read has to come first.
    EXPECT_EQ(frame::TakeEndedOnError(), 76);
    EXPECT_FALSE(platform::GetEnv(frame::kEndedOnErrorVariable).has_value());
    EXPECT_FALSE(dir.Exists("Y2547M06"));
  }
  // A run that ends well leaves nothing there.
  dir.Write("Y2547M05/P!System.SYS", SystemFile("05-2547"));
  Context(9999999, 5, 2547);
  platform::SetEnv(frame::kEndedOnErrorVariable, "76");
  EXPECT_EQ(Run(empmast::RunEmployeeMasterProgram), "MAINMENU.exe");
  EXPECT_FALSE(platform::GetEnv(frame::kEndedOnErrorVariable).has_value());
  // The frame state is shared by the whole process, so the language is put back to 0, Thai, for
  // the tests after this one.
  lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(0);
}

// A page length of 10 is raised to 40, while 66 is kept as given.
TEST_F(FrameTest, TaxFormsPageLines) {
  dir.Write("Y2547M05/P!System.SYS", SystemFile("05-2547"));
  for (auto [given, kept] : {std::pair{10, 40}, std::pair{66, 66}}) {
    lib::UserContext c = Context(9999999, 5, 2547);
    lib::SetPageLines(c, given);
    platform::SetEnv("QOR", *lib::EncodeUserContext(c));
    EXPECT_EQ(Run(taxforms::RunTaxFormsProgram), "IDXBUILD.exe");
    // The frame state outlasts the hand-over, so it can still be read after Run.
    EXPECT_EQ(frame::CurrentFrame().PageLines, kept);
  }
}

}  // namespace
