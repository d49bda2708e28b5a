#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "platform/errors.hpp"
#include "platform/file_system.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/settings.hpp"
#include "support/error_handler.hpp"
#include "support/file_faults.hpp"
#include "support/temp_company.hpp"

using namespace payroll::platform;
using payroll::testing::ScopedFaults;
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

TEST_F(FilesTest, SharedLocksKeepWritersOffButNotOtherReaders) {
  ASSERT_EQ(files.TryOpen(5, "..\\MASTER\\J!Test.INX", FileMode::Random, 10), 0);
  ASSERT_EQ(other.TryOpen(5, "..\\MASTER\\J!Test.INX", FileMode::Random, 10), 0);
  ASSERT_EQ(other.TryOpen(6, "..\\MASTER\\J!Test.INX", FileMode::Random, 10), 0);
  ASSERT_EQ(files.TryLockShared(5), 0);
  EXPECT_EQ(other.TryLockShared(5), 0);  // readers together
  EXPECT_EQ(other.TryLock(6), err::kFileInUse);
  EXPECT_EQ(other.TryPut(6, 1, "x"), err::kFileInUse);
  files.Unlock(5);
  other.Unlock(5);
  ASSERT_EQ(other.TryLock(6), 0);
  EXPECT_EQ(files.TryLockShared(5), err::kFileInUse);  // a writer keeps readers off
}

// The file layer's calls go through the file system in force: each failure
// comes back as its DOS error, a short write is carried on, and a crash
// point keeps every later change off the disk.
TEST_F(FilesTest, FaultsOfTheFileSystemReachTheCallers) {
  struct Case {
    FileCall kind;
    int errnoValue;
    int error;
  } cases[] = {
      {FileCall::Write, ENOSPC, err::kDiskFull},
      {FileCall::Write, EIO, err::kDeviceIoError},
      {FileCall::Open, EACCES, err::kPathFileAccessError},
      {FileCall::Read, EIO, err::kDeviceIoError},
      {FileCall::Lock, EAGAIN, err::kFileInUse},
      {FileCall::Truncate, EIO, err::kDeviceIoError},
      {FileCall::Sync, EIO, err::kDeviceIoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    ScopedFaults faults;
    faults.Fail(c.kind, 1, c.errnoValue);
    std::string rec;
    int got = files.TryOpen(3, "..\\MASTER\\F.DAT", FileMode::Random, 4);
    if (got == 0) {
      switch (c.kind) {
        case FileCall::Write: got = files.TryPut(3, 1, "abcd"); break;
        case FileCall::Read: got = files.TryGet(3, 1, rec); break;
        case FileCall::Lock: got = files.TryLock(3); break;
        case FileCall::Truncate: got = files.TryTruncate(3, 0); break;
        case FileCall::Sync: got = files.TrySync(3); break;
        default: break;
      }
    }
    EXPECT_EQ(got, c.error);
    EXPECT_EQ(faults.Count(c.kind), 1);
    files.Close(3);
  }

  {
    ScopedFaults faults;
    faults.ShortWrite(1, 3);
    ASSERT_EQ(files.TryOpen(3, "..\\MASTER\\S.DAT", FileMode::Random, 8), 0);
    EXPECT_EQ(files.TryPut(3, 2, "12345678"), 0);
    EXPECT_EQ(faults.Count(FileCall::Write), 2);  // the rest in a second write
    files.Close(3);
  }
  EXPECT_EQ(dir.Read("MASTER/S.DAT"), std::string(8, '\0') + "12345678");

  {
    ScopedFaults faults;
    faults.CrashAt(2, 2);
    ASSERT_EQ(files.TryOpen(3, "..\\MASTER\\C.DAT", FileMode::Random, 4), 0);
    EXPECT_EQ(files.TryPut(3, 1, "AAAA"), 0);
    EXPECT_EQ(files.TryPut(3, 2, "BBBB"), 0);  // cut to "BB" by the kill
    EXPECT_EQ(files.TryPut(3, 3, "CCCC"), 0);  // never reaches the disk
    EXPECT_EQ(files.TryTruncate(3, 0), 0);
    EXPECT_EQ(TryDeleteFile("..\\MASTER\\S.DAT"), 0);
    EXPECT_TRUE(faults.Crashed());
    files.Close(3);
  }
  EXPECT_EQ(dir.Read("MASTER/C.DAT"), "AAAABB");
  EXPECT_TRUE(dir.Exists("MASTER/S.DAT"));
}

TEST_F(FilesTest, SyncWritesSaysWhatIsSynced) {
  struct Case {
    const char* setting;
    SyncWrites mode;
    int syncsOfTwoPuts;
  } cases[] = {{"", SyncWrites::Journal, 0}, {"journal", SyncWrites::Journal, 0}, {"every", SyncWrites::Every, 2},
               {"OFF", SyncWrites::Off, 0}, {"sometimes", SyncWrites::Journal, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Settings s;
    if (*c.setting) s.Set("sync_writes", c.setting);
    ResetCurrentSettings(s);
    EXPECT_EQ(SyncSetting(), c.mode);
    ScopedFaults faults;
    ASSERT_EQ(files.TryOpen(3, "..\\MASTER\\Y.DAT", FileMode::Random, 4), 0);
    ASSERT_EQ(files.TryPut(3, 1, "abcd"), 0);
    ASSERT_EQ(files.TryPut(3, 2, "efgh"), 0);
    EXPECT_EQ(faults.Count(FileCall::Sync), c.syncsOfTwoPuts);
    files.Close(3);
  }
}

// An output file is under its name whole or not at all: before Finish the
// old file stays as it was, a give-up or a kill leaves nothing new under the
// name, and Finish puts the synced file in place.
TEST_F(FilesTest, AnOutputFileAppearsWhole) {
  dir.Write("floppy/BANK.TXT", "last month");
  {
    OutputFile out(files);
    ASSERT_EQ(out.TryOpen(4, "A:\\bank.txt", FileMode::Output), 0);
    ASSERT_EQ(files.TryWrite(4, "line 1\r\n"), 0);
    EXPECT_EQ(dir.Read("floppy/BANK.TXT"), "last month");
  }  // given up: the temporary file goes
  EXPECT_EQ(dir.Read("floppy/BANK.TXT"), "last month");
  EXPECT_EQ(ListFolder("A:\\"), std::vector<std::string>{"BANK.TXT"});

  {
    ScopedFaults faults;
    OutputFile out(files);
    ASSERT_EQ(out.TryOpen(4, "A:\\NEW.TXT", FileMode::Random, 4), 0);
    ASSERT_EQ(files.TryPut(4, 1, "0001"), 0);
    faults.CrashAt(faults.Changes() + 2);  // killed before the rename
    ASSERT_EQ(files.TryPut(4, 2, "0002"), 0);
    EXPECT_EQ(out.TryFinish(), 0);
  }
  EXPECT_FALSE(dir.Exists("floppy/NEW.TXT"));
  // What the killed program leaves is hidden and named by its process.
  std::vector<std::string> left = ListFolder("A:\\");
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], ".NEW.TXT." + std::to_string(getpid()) + ".tmp");
  ASSERT_EQ(TryDeleteFile("A:\\" + left[0]), 0);

  ScopedFaults faults;
  OutputFile out(files);
  ASSERT_EQ(out.TryOpen(4, "A:\\bank.txt", FileMode::Output), 0);
  ASSERT_EQ(files.TryWrite(4, "line 1\r\n"), 0);
  faults.Fail(FileCall::Rename, 1, EIO);
  EXPECT_EQ(out.TryFinish(), err::kDeviceIoError);
  EXPECT_EQ(dir.Read("floppy/BANK.TXT"), "last month");
  ASSERT_EQ(out.TryFinish(), 0);  // tried again
  EXPECT_EQ(dir.Read("floppy/BANK.TXT"), "line 1\r\n");  // the existing spelling is replaced
  EXPECT_FALSE(files.IsOpen(4));
  EXPECT_EQ(faults.Count(FileCall::Sync), 3);  // the file (twice: one per try) and its folder
  EXPECT_EQ(ListFolder("A:\\"), std::vector<std::string>{"BANK.TXT"});
}

TEST_F(FilesTest, ASideFileIsNamedFromTheOpenFile) {
  dir.Write("MASTER/J!RECORD.INX", "x");
  ASSERT_EQ(files.TryOpen(2, "..\\master\\J!Record.inx", FileMode::Random, 10), 0);
  SideFile side(files, 2, ".INJ");
  EXPECT_EQ(side.DosName(), "..\\master\\J!Record.INJ");
  long size = -1;
  std::string bytes = "old";
  EXPECT_EQ(side.TrySize(size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(side.TryRead(bytes), 0);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(side.TryEmpty(true), 0);  // nothing to empty
  EXPECT_FALSE(dir.Exists("MASTER/J!RECORD.INJ"));
  ASSERT_EQ(side.TryWriteFromStart("journal", true), 0);
  EXPECT_EQ(dir.Read("MASTER/J!RECORD.INJ"), "journal");
  ASSERT_EQ(side.TryWriteFromStart("JOUR", false), 0);
  EXPECT_EQ(side.TryRead(bytes), 0);
  EXPECT_EQ(bytes, "JOURnal");
  ASSERT_EQ(side.TryEmpty(false), 0);
  EXPECT_EQ(side.TrySize(size), 0);
  EXPECT_EQ(size, 0);
}

}  // namespace
