#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/errors.hpp"
#include "platform/printer.hpp"
#include "platform/settings.hpp"
#include "support/error_handler.hpp"
#include "support/file_faults.hpp"
#include "support/temp_dir.hpp"

using namespace payroll::platform;
using payroll::testing::ScopedFaults;
using payroll::testing::ScriptedErrorHandler;
using payroll::testing::TempDir;

namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeFolder("PROG");
    ASSERT_EQ(chdir("PROG"), 0);
    ResetCurrentSettings(settings);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ResetCurrentSettings(Settings{});
  }
  void Use(const std::string& key, const std::string& value) {
    settings.Set(key, value);
    ResetCurrentSettings(settings);
  }
  // A shell script in the program folder that a printer command can name.
  void Script(const std::string& name, const std::string& body) {
    dir.Write("PROG/" + name, "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod((dir / ("PROG/" + name)).c_str(), 0755), 0);
  }
  Outcome PrintOne(std::string_view line) {
    PrintJob job;
    job.PrintLine(line);
    return job.End();
  }

  TempDir dir;
  Settings settings;
};

TEST_F(PrinterTest, JobsAppendToThePrinterFileWithLineEnds) {
  const std::string start = "\x12\x1bP";  // DC2, ESC "P": the calculation's start string
  const std::string thai = "\xA1\xD2\xC3\xA4\xE8\xD2\xA8\xE9\xD2\xA7";
  PrintJob first;
  first.Print(start);
  first.PrintLine(thai);
  first.PrintLine("  line two");
  EXPECT_EQ(first.Bytes(), start + thai + "\r\n  line two\r\n");
  ASSERT_EQ(first.End(), Outcome::Done);
  EXPECT_TRUE(first.Bytes().empty());
  ASSERT_EQ(PrintOne("second job"), Outcome::Done);
  // The default file, in the program folder; jobs follow one another.
  EXPECT_EQ(dir.Read("PROG/LPT1.PRN"), start + thai + "\r\n  line two\r\nsecond job\r\n");

  Use("printer", "..\\OUT\\listing.prn");
  dir.MakeFolder("OUT");
  ASSERT_EQ(PrintOne("elsewhere"), Outcome::Done);
  EXPECT_EQ(dir.Read("OUT/listing.prn"), "elsewhere\r\n");
  // An empty job delivers nothing.
  PrintJob empty;
  EXPECT_EQ(empty.End(), Outcome::Done);
  EXPECT_EQ(dir.Read("OUT/listing.prn"), "elsewhere\r\n");
}

TEST_F(PrinterTest, ALineIsBrokenAtTheWidthOfTheDevice) {
  struct Case {
    std::size_t length;
    std::string want;
  } cases[] = {
      {232, std::string(232, 'a') + "\r\n"},
      {233, std::string(233, 'a') + "\r\n"},
      {234, std::string(233, 'a') + "\r\na\r\n"},
      {467, std::string(233, 'a') + "\r\n" + std::string(233, 'a') + "\r\na\r\n"},
  };
  for (const auto& c : cases) {
    PrintJob job;
    job.PrintLine(std::string(c.length, 'a'));
    EXPECT_EQ(job.Bytes(), c.want) << c.length;
  }
  // The count goes on over several prints of one line and starts again at
  // each line end.
  PrintJob job;
  job.Print(std::string(200, 'b'));
  job.Print(std::string(40, 'c'));
  job.PrintLine("x");
  job.PrintLine(std::string(233, 'd'));
  EXPECT_EQ(job.Bytes(), std::string(200, 'b') + std::string(33, 'c') + "\r\n" + std::string(7, 'c') + "x\r\n" +
                             std::string(233, 'd') + "\r\n");
}

TEST_F(PrinterTest, TheCommandReceivesTheJobWithoutAShell) {
  Script("capture.sh", "for a in \"$@\"; do echo \"$a\" >> args; done\ncat >> job\n");
  Use("printer_command", "./capture.sh  first!  $HOME  a;b");
  PrintJob job;
  job.Print("\x12\x1bP");
  job.PrintLine("\xC3\xE8\xC7\xC1");
  ASSERT_EQ(job.End(), Outcome::Done);
  ASSERT_EQ(PrintOne("next"), Outcome::Done);
  EXPECT_EQ(dir.Read("PROG/job"), "\x12\x1bP\xC3\xE8\xC7\xC1\r\nnext\r\n");
  // Each blank-separated word is one argument, exactly as written.
  EXPECT_EQ(dir.Read("PROG/args"), "first!\n$HOME\na;b\nfirst!\n$HOME\na;b\n");
  EXPECT_FALSE(dir.Exists("PROG/LPT1.PRN"));
}

TEST_F(PrinterTest, FailuresReachTheHandlerWithTheirNumbers) {
  dir.MakeFolder("PROG/afolder");
  Script("out-of-paper.sh", "cat > /dev/null\nexit 27\n");
  Script("fails.sh", "cat > /dev/null\nexit 1\n");
  Script("closes.sh", "exec 0<&-\nsleep 1\nexit 0\n");
  struct Case {
    const char* key;
    std::string value;
    int error;
  } cases[] = {
      {"printer", "afolder", 25},                 // cannot be opened
      {"printer", "..\\nowhere\\LPT1.PRN", 25},   // folder missing
      {"printer", "/dev/full", 57},               // a write fails
      {"printer_command", "./no-such-printer", 25},
      {"printer_command", "./out-of-paper.sh", 27},
      {"printer_command", "./fails.sh", 57},
      {"printer_command", "./closes.sh", 57},     // stops reading: the write fails
  };
  for (const auto& c : cases) {
    settings = Settings{};
    Use(c.key, c.value);
    ScriptedErrorHandler skip;
    ScopedErrorHandler scope(skip);
    PrintJob job;
    // Large enough that a command which stops reading breaks the pipe.
    for (int i = 0; i < 2000; ++i) job.PrintLine(std::string(100, 'z'));
    EXPECT_EQ(job.End(), Outcome::Skipped) << c.value;
    EXPECT_EQ(skip.seen, std::vector<int>{c.error}) << c.value;
  }
  EXPECT_FALSE(dir.Exists("PROG/LPT1.PRN"));
}

TEST_F(PrinterTest, RetryDeliversAgainAndSkipPrintsNothing) {
  // Out of paper the first time, printed the second.
  Script("paper.sh", "cat >> job\nif [ -e loaded ]; then exit 0; fi\n: > loaded\nexit 27\n");
  Use("printer_command", "./paper.sh");
  {
    ScriptedErrorHandler retry({ErrorAction::Retry});
    ScopedErrorHandler scope(retry);
    EXPECT_EQ(PrintOne("page"), Outcome::Done);
    EXPECT_EQ(retry.seen, std::vector<int>{27});
  }
  // The command saw the job twice: the refused delivery and the retry.
  EXPECT_EQ(dir.Read("PROG/job"), "page\r\npage\r\n");

  // A file: a retry after a failed open prints the job once; a skip leaves
  // the file as it was.
  settings = Settings{};
  Use("printer", "..\\LATER\\LPT1.PRN");
  {
    // The folder is made at the error, then the job is tried again.
    ScriptedErrorHandler makeFolderThenRetry = ScriptedErrorHandler::Always(ErrorAction::Retry);
    makeFolderThenRetry.onError = [&](int) { dir.MakeFolder("LATER"); };
    ScopedErrorHandler scope(makeFolderThenRetry);
    EXPECT_EQ(PrintOne("once"), Outcome::Done);
    EXPECT_EQ(makeFolderThenRetry.Calls(), 1);
  }
  EXPECT_EQ(dir.Read("LATER/LPT1.PRN"), "once\r\n");
  Use("printer", "..\\GONE\\LPT1.PRN");
  ScriptedErrorHandler skip;
  ScopedErrorHandler scope(skip);
  EXPECT_EQ(PrintOne("never"), Outcome::Skipped);
  EXPECT_FALSE(dir.Exists("GONE"));
  EXPECT_EQ(dir.Read("LATER/LPT1.PRN"), "once\r\n");
}

// A job is the printer file's alone while it is delivered: one that fails
// midway is taken back without touching what other jobs wrote, and a file
// another workstation holds answers as a printer not ready, printed once
// when it is let go.
TEST_F(PrinterTest, AJobNeverCutsOrMixesWithAnotherWorkstationsJob) {
  ASSERT_EQ(PrintOne("first"), Outcome::Done);
  {
    ScopedFaults faults;
    faults.ShortWrite(1, 3);
    faults.Fail(FileCall::Write, 2, ENOSPC);
    ScriptedErrorHandler skip;
    ScopedErrorHandler scope(skip);
    EXPECT_EQ(PrintOne("cut short"), Outcome::Skipped);
    EXPECT_EQ(skip.seen, std::vector<int>{57});
  }
  EXPECT_EQ(dir.Read("PROG/LPT1.PRN"), "first\r\n");

  const int other = ::open((dir / "PROG/LPT1.PRN").c_str(), O_WRONLY);
  ASSERT_GE(other, 0);
  struct flock whole{};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &whole), 0);
  ScriptedErrorHandler retry({ErrorAction::Retry});
  retry.onError = [&](int) { ::close(other); };
  ScopedErrorHandler scope(retry);
  EXPECT_EQ(PrintOne("second"), Outcome::Done);
  EXPECT_EQ(retry.seen, std::vector<int>{25});
  EXPECT_EQ(dir.Read("PROG/LPT1.PRN"), "first\r\nsecond\r\n");
}

}  // namespace
