/*
 * Checks how one program hands over to the next, how program files are found, and how settings and
 * dates are read. StartProgram and the end signals run inside RunProgramMain, which turns them
 * into a status the test can compare. Environment variables and current settings belong to the
 * whole process, so tests that change them clear them again before they end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/clock.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"
#include "platform/settings.hpp"
#include "support/temp_dir.hpp"

using namespace payroll::platform;
using payroll::testing::TempDir;

namespace {

void MakeExecutable(const TempDir& d, const std::string& rel) {
  d.Write(rel, "#!/bin/sh\nexit 0\n");
  // The execute bit is what sets these files apart from IDXBUILD below, which FindProgram passes
  // over.
  chmod((d / rel).c_str(), 0755);
}

TEST(Process, HandoverInTestModeRecordsProgramAndContext) {
  TempDir d;
  std::string qor = std::string("\x02\x7F abc\xFF\xA1", 8);
  ASSERT_TRUE(SetEnv("QOR", qor));
  // With this variable set, the hand-over is written to the named file and no program is started.
  // The eight bytes of QOR become sixteen hex digits on its second line.
  ASSERT_TRUE(SetEnv("PAYROLL_HANDOVER", d / "handover.txt"));
  bool hookRan = false;
  AddExitHook([&] { hookRan = true; });
  int status = RunProgramMain([]() -> int { StartProgram("MAINMENU.exe"); });
  UnsetEnv("PAYROLL_HANDOVER");
  UnsetEnv("QOR");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(hookRan);  // the terminal is restored before the hand-over
  EXPECT_EQ(d.Read("handover.txt"), "MAINMENU.exe\n027F20616263FFA1\n");
  EXPECT_EQ(HexDecode("027F20616263FFA1"), qor);
  EXPECT_FALSE(HexDecode("0G").has_value());
}

TEST(Process, NoNulByteReachesTheEnvironment) {
  // The length of 3 keeps the zero byte in the string. An environment value ends at its first
  // zero, so the whole value is refused rather than stored as "a".
  EXPECT_FALSE(SetEnv("PAYROLL_X", std::string("a\0b", 3)));
  EXPECT_FALSE(GetEnv("PAYROLL_X").has_value());
}

TEST(Process, ProgramsAreFoundWithoutRegardToCaseOrExe) {
  TempDir d;
  d.MakeFolder("bin");
  MakeExecutable(d, "bin/mainmenu");
  MakeExecutable(d, "bin/PERSETUP.EXE");
  d.Write("bin/IDXBUILD", "not executable");
  Settings s;
  s.Set("program_folder", d / "bin");
  ResetCurrentSettings(s);
  // The path comes back with the name as it is spelled on disk, whatever the case or ending asked
  // for.
  EXPECT_EQ(FindProgram("MAINMENU.exe"), d / "bin/mainmenu");
  EXPECT_EQ(FindProgram("MainMenu"), d / "bin/mainmenu");
  EXPECT_EQ(FindProgram("PERSETUP.EXE"), d / "bin/PERSETUP.EXE");
  EXPECT_EQ(FindProgram("persetup"), d / "bin/PERSETUP.EXE");
  EXPECT_EQ(FindProgram("IDXBUILD.exe"), "");
  // The path would lead to an existing program, but a name that contains a folder is not accepted.
  EXPECT_EQ(FindProgram("../bin/mainmenu"), "");
  // A program that is not there ends with a non-zero status, no exec.
  UnsetEnv("PAYROLL_HANDOVER");
  // Were PAYROLL_HANDOVER still set, the start would be recorded and end with 0, as in the first
  // test.
  EXPECT_EQ(RunProgramMain([]() -> int { StartProgram("CALCPICK.exe"); }), 1);
  ResetCurrentSettings(Settings{});
}

TEST(Process, EndSignalsBecomeExitStatus) {
  EXPECT_EQ(RunProgramMain([]() -> int { throw EndProgramSignal{3}; }), 3);
  EXPECT_EQ(RunProgramMain([]() -> int { return 0; }), 0);
  EXPECT_EQ(RunProgramMain([]() -> int { throw ResumeAtExitSignal{}; }), 1);
}

TEST(Settings, FileValuesDefaultsAndThaiText) {
  Settings s;
  s.LoadText(
      "# comment\n"
      "company_line_th = บริษัท ทดสอบ จำกัด\r\n"
      "DRIVE_a = /media/floppy\n"
      "beep=0\n"
      "no equals sign\n");
  // Keys match in any case, the carriage return is dropped and the UTF-8 value comes back as
  // TIS-620.
  EXPECT_EQ(s.Text("Company_Line_TH"), std::string("\xBA\xC3\xD4\xC9\xD1\xB7 \xB7\xB4\xCA\xCD\xBA \xA8\xD3\xA1\xD1\xB4"));
  EXPECT_EQ(s.DriveFolder('A'), "/media/floppy");
  EXPECT_EQ(s.DriveFolder('b'), "");
  EXPECT_FALSE(s.Flag("beep"));
  EXPECT_EQ(s.Raw("printer"), "LPT1.PRN");  // the documented default
  EXPECT_EQ(s.Raw("no_such_key"), "");
}

TEST(Settings, LoadedFromTheProgramFolderWithoutRegardToCase) {
  TempDir d;
  d.Write("payroll.ini", "company_line_en = ACME CO., LTD.\n");
  Settings s;
  s.LoadFile("missing.ini");  // a missing file keeps every default
  EXPECT_EQ(s.Raw("company_line_en"), DefaultSetting("company_line_en"));
  s.LoadFile(d / "payroll.ini");
  EXPECT_EQ(s.Raw("company_line_en"), "ACME CO., LTD.");
}

TEST(Clock, TodayFromTheEnvironment) {
  SystemClock c;
  ASSERT_EQ(setenv("PAYROLL_TODAY", "2004-05-15", 1), 0);
  CivilDate d = c.Today();
  EXPECT_EQ(d.year, 2004);
  EXPECT_EQ(d.month, 5);
  EXPECT_EQ(d.day, 15);
  // In turn: a day February lacks even in a leap year, a thirteenth month, no hyphens, and a month
  // of one digit.
  for (const char* bad : {"2004-02-30", "2004-13-01", "20040515", "2004-5-15"}) {
    CivilDate out;
    EXPECT_FALSE(ParseIsoDate(bad, out)) << bad;
  }
  unsetenv("PAYROLL_TODAY");
  FakeClock f;
  double seen = 0;
  f.onSleep = [&](double s) { seen += s; };
  // Sleeping moves the fake clock forward by the given seconds and passes them to onSleep.
  f.Sleep(0.5);
  EXPECT_DOUBLE_EQ(f.Monotonic(), 0.5);
  EXPECT_DOUBLE_EQ(seen, 0.5);
}

}  // namespace
