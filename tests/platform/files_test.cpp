#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <functional>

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

// A write inside a range the handle holds write-locked itself needs no look
// at the other handles; once any of that range is unlocked, or turned into
// a shared lock, writes look again and another holder refuses them.
TEST_F(FilesTest, WritesUnderTheHandlesOwnLockSkipTheLookUntilTheLockGoes) {
  ASSERT_EQ(files.TryOpen(5, "..\\MASTER\\P!Pay.DAT", FileMode::Random, 10), 0);
  ASSERT_EQ(other.TryOpen(5, "..\\MASTER\\P!Pay.DAT", FileMode::Random, 10), 0);
  ASSERT_EQ(files.TryLock(5, 2, 3), 0);
  {
    ScopedFaults faults;
    EXPECT_EQ(files.TryPut(5, 2, "two"), 0);
    EXPECT_EQ(files.TryPut(5, 3, "three"), 0);
    EXPECT_EQ(faults.Count(FileCall::Lock), 0);
    EXPECT_EQ(files.TryPut(5, 4, "four"), 0);  // outside the lock: looked at
    EXPECT_EQ(faults.Count(FileCall::Lock), 1);
  }
  files.Unlock(5, 3, 3);
  ASSERT_EQ(other.TryLock(5, 3, 3), 0);
  EXPECT_EQ(files.TryPut(5, 3, "mine"), err::kFileInUse);
  other.Unlock(5, 3, 3);

  // A shared lock over part of the handle's whole-file lock.
  files.Unlock(5);
  ASSERT_EQ(files.TryLock(5), 0);
  ASSERT_EQ(files.TryLockShared(5, 6, 6), 0);
  ASSERT_EQ(other.TryLockShared(5, 6, 6), 0);
  EXPECT_EQ(files.TryPut(5, 6, "six"), err::kFileInUse);
  EXPECT_EQ(files.TryPut(5, 7, "seven"), 0);
  other.Unlock(5, 6, 6);

  // Closing forgets the locks with the handle.
  files.Close(5);
  ASSERT_EQ(files.TryOpen(5, "..\\MASTER\\P!Pay.DAT", FileMode::Random, 10), 0);
  ASSERT_EQ(other.TryLock(5, 2, 2), 0);
  EXPECT_EQ(files.TryPut(5, 2, "again"), err::kFileInUse);

  // A read-only handle asked for a write lock takes a shared one, in one
  // call.
  ASSERT_EQ(files.TryOpen(7, "..\\MASTER\\P!Pay.DAT", FileMode::ReadOnly, 10), 0);
  {
    ScopedFaults faults;
    EXPECT_EQ(files.TryLock(7, 8, 8), 0);
    EXPECT_EQ(faults.Count(FileCall::Lock), 1);
  }
  EXPECT_EQ(other.TryLockShared(5, 8, 8), 0);
  EXPECT_EQ(other.TryLock(5, 9, 9), 0);
  other.Unlock(5);
  EXPECT_EQ(other.TryLock(5, 8, 8), err::kFileInUse);
}

TEST_F(FilesTest, GetAllReadsTheWholeFile) {
  dir.Write("MASTER/T.DAT", std::string(70000, 'x') + "end");
  ASSERT_EQ(files.TryOpen(4, "..\\MASTER\\T.DAT", FileMode::ReadOnly, 7), 0);
  std::string bytes;
  EXPECT_EQ(files.TryGetAll(4, bytes), 0);
  EXPECT_EQ(bytes, std::string(70000, 'x') + "end");
  ASSERT_EQ(files.TryOpen(4, "..\\MASTER\\T.TXT", FileMode::Output), 0);
  EXPECT_EQ(files.TryGetAll(4, bytes), err::kBadFileMode);
  EXPECT_EQ(files.TryGetAll(9, bytes), err::kBadFileNumber);
}

// Kept files are opened once: a number that holds the same file in the same
// mode and record length is left as it is; anything else is opened anew.
// They close when the KeptFiles go, with every lock of theirs.
TEST_F(FilesTest, KeptFilesOpenOnceAndCloseWhenTheyGo) {
  {
    KeptFiles kept(files);
    ASSERT_EQ(kept.Open(3, "..\\MASTER\\P!Roll.DAT", FileMode::Random, 5), Outcome::Done);
    ASSERT_EQ(files.TryLock(3, 1, 1), 0);
    files.Unlock(3, 1, 1);
    {
      ScopedFaults faults;
      EXPECT_EQ(kept.Open(3, "..\\MASTER\\P!Roll.DAT", FileMode::Random, 5), Outcome::Done);
      EXPECT_EQ(faults.Count(FileCall::Open), 0);
      EXPECT_TRUE(kept.Holds(3, "..\\MASTER\\P!Roll.DAT", FileMode::Random, 5));
      EXPECT_EQ(kept.Open(3, "..\\MASTER\\P!Roll.DAT", FileMode::Random, 6), Outcome::Done);
      EXPECT_EQ(kept.Open(3, "..\\MASTER\\P!Roll.DAT", FileMode::ReadOnly, 6), Outcome::Done);
      EXPECT_EQ(faults.Count(FileCall::Open), 2);
    }
    EXPECT_EQ(files.Mode(3), FileMode::ReadOnly);
    // A number the caller reopened itself is not the kept file any more.
    ASSERT_EQ(files.TryOpen(3, "..\\MASTER\\P!Pay.DAT", FileMode::Random, 5), 0);
    EXPECT_FALSE(kept.Holds(3, "..\\MASTER\\P!Roll.DAT", FileMode::ReadOnly, 6));
    ASSERT_EQ(kept.Open(4, "..\\MASTER\\P!Roll.DAT", FileMode::Random, 5), Outcome::Done);
    ASSERT_EQ(files.TryLock(4), 0);
  }
  EXPECT_FALSE(files.IsOpen(3));
  EXPECT_FALSE(files.IsOpen(4));
  ASSERT_EQ(other.TryOpen(4, "..\\MASTER\\P!Roll.DAT", FileMode::Random, 5), 0);
  EXPECT_EQ(other.TryLock(4), 0);
}

// A snapshot is looked at once a round and read again only when the file is
// another: other bytes, another length, another file under the name, or
// gone. With no settling time, a stamp counts at once.
TEST_F(FilesTest, SnapshotsReadAFileAgainOnlyWhenItChanged) {
  FileSnapshots snapshots(0);
  const std::string name = "..\\Y2547M05\\P!Tax.DAT";
  FileSnapshots::View view;
  dir.Write("Y2547M05/P!TAX.DAT", "first");
  ASSERT_EQ(snapshots.Read(name, 60, view), Outcome::Done);
  ASSERT_FALSE(view.missing);
  EXPECT_EQ(*view.bytes, "first");
  const unsigned long first = view.version;
  EXPECT_FALSE(CurrentFiles().IsOpen(60));
  {
    ScopedFaults faults;
    ASSERT_EQ(snapshots.Read(name, 60, view), Outcome::Done);  // the same round: not looked at
    EXPECT_EQ(faults.Count(FileCall::Stat), 0);
    snapshots.LookAgain();
    ASSERT_EQ(snapshots.Read(name, 60, view), Outcome::Done);  // looked at, not read
    EXPECT_EQ(faults.Count(FileCall::Stat), 1);
    EXPECT_EQ(faults.Count(FileCall::Open), 0);
    EXPECT_EQ(view.version, first);
  }
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* bytes;  // nullptr: missing
  };
  const Step steps[] = {
      {"longer", [&] { dir.Write("Y2547M05/P!TAX.DAT", "second"); }, "second"},
      {"another file renamed over it",
       [&] {
         dir.Write("Y2547M05/NEW", "thirds");
         ASSERT_EQ(::rename((dir.path() + "/Y2547M05/NEW").c_str(), (dir.path() + "/Y2547M05/P!TAX.DAT").c_str()), 0);
       },
       "thirds"},
      {"gone", [&] { std::filesystem::remove(dir / "Y2547M05/P!TAX.DAT"); }, nullptr},
      {"back in another case", [&] { dir.Write("Y2547M05/p!tax.dat", "fourth"); }, "fourth"},
  };
  unsigned long version = first;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    snapshots.LookAgain();
    ASSERT_EQ(snapshots.Read(name, 60, view), Outcome::Done);
    EXPECT_EQ(view.missing, step.bytes == nullptr);
    EXPECT_EQ(*view.bytes, step.bytes ? step.bytes : "");
    EXPECT_NE(view.version, version);
    version = view.version;
  }
}

// The real file system, but every stamp carries one modification and
// change time, as on a drive whose clock moves in coarse steps, and the
// file system is of the kind given.
class CoarseStamps : public FileSystem {
 public:
  CoarseStamps(struct timespec stamp, long kind) : stamp_(stamp), kind_(kind) {}
  int Open(const char* path, int flags, mode_t mode) override { return Real().Open(path, flags, mode); }
  int Close(int fd) override { return Real().Close(fd); }
  ssize_t Read(int fd, void* b, std::size_t n, off_t at) override { return Real().Read(fd, b, n, at); }
  ssize_t Write(int fd, const void* b, std::size_t n, off_t at) override { return Real().Write(fd, b, n, at); }
  int Truncate(int fd, off_t length) override { return Real().Truncate(fd, length); }
  int Lock(int fd, int command, struct flock* request) override { return Real().Lock(fd, command, request); }
  int Stat(const char* path, int fd, struct stat* st) override {
    const int r = Real().Stat(path, fd, st);
    st->st_mtim = st->st_ctim = stamp_;
    return r;
  }
  long FileSystemKind(int) override { return kind_; }
  int Delete(const char* path) override { return Real().Delete(path); }
  int Sync(int fd) override { return Real().Sync(fd); }
  int Rename(const char* from, const char* to) override { return Real().Rename(from, to); }

 private:
  static FileSystem& Real() { return RealFileSystem(); }
  struct timespec stamp_;
  long kind_;
};

// A file whose stamp is younger than the settling time is read again each
// round: a second change within the same tick of a coarse clock would not
// change its stamp. One whose stamp is older is only looked at. The
// settling time is a tenth of a second on a local Linux file system (ext4
// here), three seconds on one with coarser stamps (FAT here). On a network
// file system (NFS, CIFS here) the stamp may come from the client's cache
// of attributes and miss another workstation's change, however old: the
// file is read again every round.
TEST_F(FilesTest, ASnapshotOfAFileJustChangedIsReadAgainEachRound) {
  const std::string name = "..\\Y2547M05\\P!Ins.DAT";
  constexpr long kExt4 = 0xEF53, kFat = 0x4D44, kNfs = 0x6969, kCifs = 0xFF534D42;
  struct Case {
    double age;  // seconds before now; below 0 a stamp ahead of the clock
    long kind;
    bool readAgain;
  } cases[] = {{-1, kExt4, true}, {1, kExt4, false}, {1, kFat, true},    {10, kFat, false},
               {1, kNfs, true},   {600, kNfs, true}, {600, kCifs, true}};
  dir.Write("Y2547M05/P!Ins.DAT", "aa");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.age << " s, kind " << c.kind);
    struct timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    CoarseStamps stamps({now.tv_sec - static_cast<time_t>(c.age), now.tv_nsec}, c.kind);
    ScopedFileSystem scope(stamps);
    FileSnapshots snapshots;
    FileSnapshots::View view;
    ASSERT_EQ(snapshots.Read(name, 60, view), Outcome::Done);
    EXPECT_EQ(*view.bytes, "aa");
    dir.Write("Y2547M05/P!Ins.DAT", "bb");  // the same length, the same stamp
    snapshots.LookAgain();
    ASSERT_EQ(snapshots.Read(name, 60, view), Outcome::Done);
    EXPECT_EQ(*view.bytes, c.readAgain ? "bb" : "aa");
    dir.Write("Y2547M05/P!Ins.DAT", "aa");
  }
}

// At the start of each unit of work a kept file on a disk of this machine
// stays open; on a network or unknown file system it is closed, so that the
// next Open opens it again and reads come from the server, not the
// client's cache.
TEST_F(FilesTest, KeptFilesOffTheLocalDiskAreOpenedAgainEachRound) {
  constexpr long kExt4 = 0xEF53, kNfs = 0x6969, kCifs = 0xFF534D42, kUnknown = 0x12345678;
  const std::string name = "..\\MASTER\\P!Roll.DAT";
  struct Case {
    long kind;
    bool openedAgain;
  } cases[] = {{kExt4, false}, {kNfs, true}, {kCifs, true}, {kUnknown, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    CoarseStamps stamps({0, 0}, c.kind);
    ScopedFileSystem scope(stamps);
    KeptFiles kept(files);
    ASSERT_EQ(kept.Open(3, name, FileMode::Random, 5), Outcome::Done);
    kept.LookAgain();
    EXPECT_EQ(files.IsOpen(3), !c.openedAgain);
    ScopedFaults faults;
    ASSERT_EQ(kept.Open(3, name, FileMode::Random, 5), Outcome::Done);
    EXPECT_EQ(faults.Count(FileCall::Open), c.openedAgain ? 1 : 0);
    EXPECT_TRUE(kept.Holds(3, name, FileMode::Random, 5));
  }
  EXPECT_FALSE(files.IsOpen(3));
}

}  // namespace
