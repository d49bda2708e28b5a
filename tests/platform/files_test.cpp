#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/settings.hpp"
#include "support/error_handler.hpp"
#include "support/temp_company.hpp"

using namespace payroll::platform;
using payroll::testing::ScriptedErrorHandler;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings s;
    s.Set("drive_A", dir.path() + "/floppy");
    s.Set("drive_B", dir.path() + "/absent");
    ResetCurrentSettings(s);
    dir.MakeFolder("floppy");
  }
  void TearDown() override {
    files.CloseAll();
    other.CloseAll();
  }
  payroll::testing::TempCompany dir;
  Files files;
  Files other;  // another workstation
};

TEST_F(FilesTest, PathMapMatchesCaseAndMapsDrives) {
  dir.Write("MASTER/J!STATUS.INX", "x");
  dir.Write("MASTER/P!order.DAT", "y");
  struct Case {
    const char* dos;
    int error;
    std::string path;
  } cases[] = {
      {"..\\MASTER\\J!Status.inx", 0, "../MASTER/J!STATUS.INX"},
      {"..\\master\\p!ORDER.dat", 0, "../MASTER/P!order.DAT"},
      {"..\\MASTER\\New.DAT", 0, "../MASTER/New.DAT"},  // a new file keeps the spelling given
      {"A:\\pnd1.txt", 0, dir.path() + "/floppy/pnd1.txt"},
      {"a:pnd1.txt", 0, dir.path() + "/floppy/pnd1.txt"},
      {"B:\\pnd1.txt", 71, ""},  // mapped, folder absent
      {"Q:\\pnd1.txt", 68, ""},  // not mapped
  };
  for (const auto& c : cases) {
    MappedPath m = MapPath(c.dos);
    EXPECT_EQ(m.error, c.error) << c.dos;
    if (c.error == 0) {
      EXPECT_EQ(m.path, c.path) << c.dos;
    }
  }
}

TEST_F(FilesTest, TypedNamesCannotLeaveTheirFolder) {
  for (const char* bad : {"", "   ", "..", "..\\x", "a/b", "a\\b", "C:x", "x..y", "a\x01"}) {
    EXPECT_FALSE(IsSafeTypedName(bad)) << bad;
    EXPECT_EQ(JoinTypedName("A:\\", bad).error, err::kBadFileName) << bad;
  }
  MappedPath ok = JoinTypedName("A:\\", "SALARY.DAT");
  EXPECT_EQ(ok.error, 0);
  EXPECT_EQ(ok.path, dir.path() + "/floppy/SALARY.DAT");
}

TEST_F(FilesTest, RandomRecordsReadWriteAndBounds) {
  ASSERT_EQ(files.TryOpen(3, "..\\MASTER\\P!Test.DAT", FileMode::Random, 10), 0);
  std::string rec;
  ASSERT_EQ(files.TryGet(3, 1, rec), 0);  // past the end: zero bytes
  EXPECT_EQ(rec, std::string(10, '\0'));
  EXPECT_EQ(files.TryGet(3, 0, rec), err::kBadRecordNumber);
  EXPECT_EQ(files.TryPut(3, -1, "x"), err::kBadRecordNumber);
  ASSERT_EQ(files.TryPut(3, 3, "ABCDEFGHIJKL"), 0);  // cut to the record length
  EXPECT_EQ(files.Length(3), 30);
  EXPECT_EQ(files.RecordCount(3), 3);
  ASSERT_EQ(files.TryPut(3, 1, "abc"), 0);  // zero-padded
  EXPECT_EQ(dir.Read("MASTER/P!Test.DAT"), std::string("abc") + std::string(17, '\0') + "ABCDEFGHIJ");
  // A partial last record reads with zero bytes after what is there.
  dir.Write("MASTER/Short.DAT", std::string("12345678901234"));
  ASSERT_EQ(files.TryOpen(4, "..\\MASTER\\Short.DAT", FileMode::Random, 10), 0);
  ASSERT_EQ(files.TryGet(4, 2, rec), 0);
  EXPECT_EQ(rec, std::string("1234") + std::string(6, '\0'));
}

TEST_F(FilesTest, NumbersOpenCloseAndFreeFile) {
  EXPECT_EQ(files.FreeFile(), 1);
  ASSERT_EQ(files.TryOpen(1, "..\\MASTER\\a.DAT", FileMode::Random, 4), 0);
  EXPECT_EQ(files.FreeFile(), 2);
  ASSERT_EQ(files.TryOpen(1, "..\\MASTER\\b.DAT", FileMode::Random, 8), 0);  // closes a.DAT first
  EXPECT_EQ(files.DosName(1), "..\\MASTER\\b.DAT");
  EXPECT_EQ(files.RecordLength(1), 8);
  files.Close(1);
  files.Close(1);   // closing twice is no error
  files.Close(77);  // nor is closing a number never opened
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_EQ(files.TryOpen(0, "x", FileMode::Random, 4), err::kBadFileNumber);
  EXPECT_EQ(files.TryOpen(256, "x", FileMode::Random, 4), err::kBadFileNumber);
  std::string rec;
  EXPECT_EQ(files.TryGet(9, 1, rec), err::kBadFileNumber);
}

TEST_F(FilesTest, MissingFilesAndFolders) {
  EXPECT_EQ(files.TryOpen(2, "..\\MASTER\\None.DAT", FileMode::ReadOnly, 10), err::kFileNotFound);
  EXPECT_EQ(files.TryOpen(2, "..\\NOFOLDER\\x.DAT", FileMode::Random, 10), err::kPathNotFound);
  EXPECT_FALSE(FileExists("..\\MASTER\\None.DAT"));
  EXPECT_EQ(TryDeleteFile("..\\MASTER\\None.DAT"), err::kFileNotFound);
  dir.Write("MASTER/TRSTEP.DAT", "x");
  EXPECT_TRUE(FileExists("..\\MASTER\\TrStep.DAT"));
  EXPECT_EQ(TryDeleteFile("..\\MASTER\\TrStep.DAT"), 0);
  EXPECT_FALSE(dir.Exists("MASTER/TRSTEP.DAT"));
  // A read-only open never creates the file.
  EXPECT_FALSE(dir.Exists("MASTER/None.DAT"));
}

TEST_F(FilesTest, LocksBelongToTheHandle) {
  ASSERT_EQ(files.TryOpen(5, "..\\MASTER\\P!Pay.DAT", FileMode::Random, 10), 0);
  ASSERT_EQ(files.TryPut(5, 4, "0123456789"), 0);
  ASSERT_EQ(other.TryOpen(5, "..\\MASTER\\P!Pay.DAT", FileMode::Random, 10), 0);

  ASSERT_EQ(files.TryLock(5, 2, 2), 0);
  EXPECT_EQ(other.TryLock(5, 2, 2), err::kFileInUse);
  EXPECT_EQ(other.TryLock(5), err::kFileInUse);   // the whole file overlaps
  EXPECT_EQ(other.TryLock(5, 3, 3), 0);           // another record is free
  EXPECT_EQ(other.TryPut(5, 2, "zz"), err::kFileInUse);  // no write into a held record
  EXPECT_EQ(files.TryPut(5, 2, "mine"), 0);              // the holder may write
  std::string rec;
  EXPECT_EQ(other.TryGet(5, 2, rec), 0);  // reads never fail for a lock
  EXPECT_EQ(rec.substr(0, 4), "mine");

  // Two handles of one process conflict as two workstations do.
  ASSERT_EQ(files.TryOpen(6, "..\\MASTER\\P!Pay.DAT", FileMode::Random, 10), 0);
  EXPECT_EQ(files.TryLock(6, 2, 2), err::kFileInUse);

  files.Unlock(5, 7, 7);  // not held: silent
  files.Close(5);         // closing releases
  EXPECT_EQ(other.TryLock(5, 2, 2), 0);
  other.Unlock(5, 2, 2);
  other.Unlock(5, 3, 3);
  EXPECT_EQ(files.TryLock(6), 0);  // whole file
  EXPECT_EQ(other.TryPut(5, 9, "x"), err::kFileInUse);  // also past the end
}

TEST_F(FilesTest, ALockDoesNotPassIntoAStartedProgram) {
  ASSERT_EQ(files.TryOpen(7, "..\\MASTER\\P!Roll.DAT", FileMode::Random, 10), 0);
  ASSERT_EQ(files.TryLock(7), 0);
  int ready[2];
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("3"), nullptr};
    execv("/bin/sleep", argv);
    _exit(127);
  }
  close(ready[1]);
  char c;
  while (read(ready[0], &c, 1) > 0) {
  }  // end of file: the child has started its program
  close(ready[0]);
  files.Close(7);
  ASSERT_EQ(other.TryOpen(7, "..\\MASTER\\P!Roll.DAT", FileMode::Random, 10), 0);
  EXPECT_EQ(other.TryLock(7), 0) << "the started program still holds the lock";
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

TEST_F(FilesTest, GuardedOperationsGoThroughTheHandler) {
  ASSERT_EQ(files.TryOpen(5, "..\\MASTER\\P!Pay.DAT", FileMode::Random, 10), 0);
  ASSERT_EQ(other.TryOpen(5, "..\\MASTER\\P!Pay.DAT", FileMode::Random, 10), 0);
  ASSERT_EQ(other.TryLock(5, 1, 1), 0);
  {
    // Retry twice, then the other workstation lets go and the lock succeeds.
    auto h = ScriptedErrorHandler::Always(ErrorAction::Retry);
    h.onError = [&](int n) {
      if (n == 2) other.Unlock(5, 1, 1);
    };
    ScopedErrorHandler scope(h);
    EXPECT_EQ(files.Lock(5, 1, 1), Outcome::Done);
    EXPECT_EQ(h.seen, (std::vector<int>{70, 70}));
  }
  files.Unlock(5, 1, 1);
  ASSERT_EQ(other.TryLock(5, 1, 1), 0);
  {
    ScriptedErrorHandler h({ErrorAction::Skip});
    ScopedErrorHandler scope(h);
    EXPECT_EQ(files.Put(5, 1, "stale"), Outcome::Skipped);
    std::string rec;
    ASSERT_EQ(files.TryGet(5, 1, rec), 0);
    EXPECT_EQ(rec, std::string(10, '\0'));  // nothing was written
  }
  {
    ScriptedErrorHandler h({ErrorAction::ResumeAtExit});
    ScopedErrorHandler scope(h);
    EXPECT_THROW((void)files.Open(1, "..\\NOFOLDER\\x.DAT", FileMode::Random, 1), ResumeAtExitSignal);
    EXPECT_EQ(h.seen, std::vector<int>{err::kPathNotFound});
  }
  {
    ScriptedErrorHandler inner({ErrorAction::EndProgram});
    ScriptedErrorHandler outer({ErrorAction::Skip});
    ScopedErrorHandler s1(outer);
    {
      ScopedErrorHandler s2(inner);  // the innermost handler answers
      EXPECT_THROW((void)DeleteFile("..\\MASTER\\None.DAT"), EndProgramSignal);
    }
    EXPECT_EQ(DeleteFile("..\\MASTER\\None.DAT"), Outcome::Skipped);
    EXPECT_EQ(inner.seen.size(), 1u);
    EXPECT_EQ(outer.seen.size(), 1u);
  }
  // With nothing installed the default handler ends the program.
  EXPECT_THROW((void)DeleteFile("..\\MASTER\\None.DAT"), EndProgramSignal);
}

TEST_F(FilesTest, SequentialTextFiles) {
  ASSERT_EQ(files.TryOpen(2, "A:\\pnd1.txt", FileMode::Output), 0);
  ASSERT_EQ(files.TryWrite(2, "one\r\n"), 0);
  ASSERT_EQ(files.TryWrite(2, "two\r\n"), 0);
  files.Close(2);
  ASSERT_EQ(files.TryOpen(2, "A:\\PND1.TXT", FileMode::Append), 0);
  ASSERT_EQ(files.TryWrite(2, "three"), 0);
  files.Close(2);
  EXPECT_EQ(dir.Read("floppy/pnd1.txt"), "one\r\ntwo\r\nthree");
  ASSERT_EQ(files.TryOpen(2, "A:\\pnd1.txt", FileMode::Input), 0);
  std::string line;
  std::vector<std::string> lines;
  while (files.ReadLine(2, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
}

}  // namespace
