// Numbered record files, as the programs use them.
//
// A program opens files on numbers 1..255 with DOS-style names (mapped by
// paths.hpp). Random files have a record length; record k lives at
// (k - 1) x length. Locks are open-file-description locks that belong to
// the handle: two handles conflict even inside one process, so a test can
// play another workstation with a second handle. A refused lock is error 70,
// and so is a write into a range another handle holds locked. Reads never
// fail because of a lock.
//
// Each operation comes twice: TryX returns the error number (0 = done) and
// X runs through the active error handler (errors.hpp) and returns an
// Outcome that the caller must look at.
//
// Every system call goes through the file system in force
// (file_system.hpp). With sync_writes = every, each record and text write
// is synced to the disk as it is made.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/errors.hpp"

namespace payroll::platform {

enum class FileMode {
  Random,    // read and write, shared; created when missing
  ReadOnly,  // random records, read only, never created (help files)
  Output,    // sequential text, created or emptied
  Append,    // sequential text, created when missing, written at the end
  Input,     // sequential text, read only, must exist
};

inline constexpr int kMaxFileNumber = 255;

class Files {
 public:
  Files() = default;
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // The lowest number with nothing open on it (BASIC FREEFILE); 0 when all
  // are in use.
  int FreeFile() const;
  bool IsOpen(int n) const;
  int RecordLength(int n) const;
  FileMode Mode(int n) const;  // Random when not open
  // Whether number n is open on a local disk file system, whose reads and
  // stamps are always current (false when not open, and for network or
  // unknown file systems).
  bool OnLocalDisk(int n) const;
  const std::string& DosName(int n) const;

  // Opening a number closes what is open on it first. recordLength is used
  // by the random modes (1 or more).
  int TryOpen(int n, std::string_view dosPath, FileMode mode, int recordLength = 128);
  Outcome Open(int n, std::string_view dosPath, FileMode mode, int recordLength = 128);
  // Closing a number that is not open is no error. Closing releases the
  // handle's locks.
  void Close(int n);
  void CloseAll();

  // Reads record k (1-based) into rec, resized to the record length; the
  // bytes past the end of the file read as zero bytes. k < 1 is error 63.
  int TryGet(int n, long k, std::string& rec);
  Outcome Get(int n, long k, std::string& rec);
  // Reads the whole of a random file, from its first byte to its end.
  int TryGetAll(int n, std::string& bytes);
  Outcome GetAll(int n, std::string& bytes);
  // Writes record k; rec is cut or zero-padded to the record length. The
  // file grows as needed.
  int TryPut(int n, long k, std::string_view rec);
  Outcome Put(int n, long k, std::string_view rec);

  // File length in bytes (LOF) and in whole records.
  int TryLength(int n, long& bytes) const;
  long Length(int n) const;  // 0 when not open
  long RecordCount(int n) const;

  // Locks records first..last (1-based); first = 0 locks the whole file.
  // (A write inside a range the handle holds locked itself needs no look
  // at the other handles' locks: none can hold any part of it.)
  int TryLock(int n, long first = 0, long last = 0);
  Outcome Lock(int n, long first = 0, long last = 0);
  // A shared (read) lock: any number of handles may hold one together, and
  // it keeps every other handle's lock and writes off the range.
  int TryLockShared(int n, long first = 0, long last = 0);
  Outcome LockShared(int n, long first = 0, long last = 0);
  // Releasing a range that is not held is silent.
  void Unlock(int n, long first = 0, long last = 0);

  // Writes bytes at a byte offset of a random file (restoring saved parts
  // of a file; records go through Put).
  int TryWriteAt(int n, long offset, std::string_view bytes);
  Outcome WriteAt(int n, long offset, std::string_view bytes);
  // Cuts (or extends with zero bytes) the file to a length in bytes.
  int TryTruncate(int n, long bytes);
  Outcome Truncate(int n, long bytes);
  // Makes what was written to the file lasting (fdatasync), whatever the
  // sync_writes setting: the callers that need it ask.
  int TrySync(int n);
  Outcome Sync(int n);

  // The Linux path the file was found at when it was opened ("" when not
  // open): files that belong beside it are named from it.
  const std::string& LinuxPath(int n) const;

  // Sequential output: the bytes as they are (the caller adds CR LF).
  int TryWrite(int n, std::string_view bytes);
  Outcome Write(int n, std::string_view bytes);
  // Sequential input: one line without its CR LF; false at the end.
  bool ReadLine(int n, std::string& line);

 private:
  struct Slot {
    int fd = -1;
    FileMode mode = FileMode::Random;
    int recordLength = 0;
    std::string dosName;
    std::string linuxPath;
    long readPos = 0;
    // Whether the file lies on a local disk: -1 not asked yet (the file
    // system of an open file does not change, so it is asked once).
    mutable signed char onLocalDisk = -1;
    // Byte ranges [first, second) that this handle holds write-locked (a
    // part of what it holds: a range is forgotten as soon as any of it is
    // unlocked or turned into a shared lock).
    std::vector<std::pair<long, long>> writeLocked;
  };
  int CheckNumber(int n) const;
  bool HoldsWriteLock(const Slot& s, long offset, long length) const;
  static void ForgetWriteLocks(Slot& s, long start, long length);
  int LockRange(int n, long first, long last, long& start, long& length) const;
  int TryLockAs(short type, int n, long first, long last);
  int WriteAllAt(int n, long offset, std::string_view bytes);
  // Opens a path that is mapped already; dosName names it in messages.
  int OpenMapped(int n, const std::string& linuxPath, std::string_view dosName, FileMode mode, int recordLength);
  friend class OutputFile;
  friend class FileSnapshots;
  std::array<Slot, kMaxFileNumber + 1> slots_{};
};

// The files of this process.
Files& CurrentFiles();

// Whole-file services by DOS name.
bool FileExists(std::string_view dosPath);
bool FolderExists(std::string_view dosPath);
// Whether two names are one file that exists (one device and inode: a
// drive mapped to the file's own folder, another spelling).
bool SameFile(std::string_view dosPathA, std::string_view dosPathB);
// Deleting a missing file is error 53.
int TryDeleteFile(std::string_view dosPath);
Outcome DeleteFile(std::string_view dosPath);
// The names in a folder (files and folders, without "." and ".."), sorted
// byte-wise; empty when the folder cannot be read.
std::vector<std::string> ListFolder(std::string_view dosFolder);
// Makes a folder (its parent must exist); one that exists already is no
// error.
int TryMakeFolder(std::string_view dosPath);
// Gives a file or folder a new name; error 58 when the new name exists.
int TryRename(std::string_view fromDosPath, std::string_view toDosPath);
// Reads or writes a whole file in place (tools and test fixtures; output
// that a program reports complete goes through OutputFile).
int TryReadWholeFile(std::string_view dosPath, std::string& bytes);
int TryWriteWholeFile(std::string_view dosPath, std::string_view bytes);

// A file beside a numbered file that is open: the same folder and base
// name with another extension ("J!Record.INX" -> "J!Record.INJ"). It is
// named from the open file's Linux path, so it needs no look-up of its own,
// and each call opens and closes it: nothing stays open between calls.
// Errors are DOS numbers, as everywhere.
class SideFile {
 public:
  SideFile(const Files& files, int n, std::string_view extension);
  // The DOS-style name, for messages.
  const std::string& DosName() const { return dosName_; }
  // 0 bytes when the file is not there.
  int TrySize(long& bytes) const;
  // "" when the file is not there.
  int TryRead(std::string& bytes) const;
  // Writes bytes from offset 0, creating the file when missing; with sync
  // the bytes (and a new file's name in its folder) are made lasting.
  int TryWriteFromStart(std::string_view bytes, bool sync) const;
  // Cuts the file to 0 bytes when it is there; with sync made lasting.
  int TryEmpty(bool sync) const;

 private:
  std::string linuxPath_;
  std::string dosName_;
};

// A file that appears under its name only when it is whole: written under
// a temporary name in the same folder, synced (unless sync_writes = off),
// then renamed into place over what was there. A program killed or a step
// given up before Finish leaves no part of it under its name (at most a
// hidden temporary ".NAME.<process>.tmp", which nothing reads). Open puts
// the temporary file on a file number, so that the usual Put and Write
// calls fill it.
class OutputFile {
 public:
  explicit OutputFile(Files& files = CurrentFiles()) : files_(files) {}
  ~OutputFile() { Abandon(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The file to be: dosPath, on number n, in mode Random (of recordLength)
  // or Output.
  int TryOpen(int n, std::string_view dosPath, FileMode mode, int recordLength = 128);
  Outcome Open(int n, std::string_view dosPath, FileMode mode, int recordLength = 128);
  // Syncs the file, renames it into place and closes its number; a failed
  // step may be tried again.
  int TryFinish();
  Outcome Finish();
  // Closes the number and removes the temporary file (nothing when
  // finished or never opened).
  void Abandon();

 private:
  Files& files_;
  int n_ = 0;
  std::string dosPath_;
  std::string finalPath_;  // Linux
  std::string tempPath_;   // Linux
};

// Numbered files that a run keeps open from one unit of its work to the
// next (one employee to the next), so that each is opened once. Open opens
// a file unless its number holds that file open already in the same mode
// and record length (else as Files::Open, closing what the number held);
// the numbers it opened are closed by Close and when it goes. Locks stay
// the business of the callers: a kept file is unlocked by whoever locked
// it, since closing it no longer does that at the end of each unit.
class KeptFiles {
 public:
  explicit KeptFiles(Files& files = CurrentFiles()) : files_(files) {}
  ~KeptFiles() { Close(); }
  KeptFiles(const KeptFiles&) = delete;
  KeptFiles& operator=(const KeptFiles&) = delete;

  Outcome Open(int n, std::string_view dosPath, FileMode mode, int recordLength = 128);
  // The start of a unit of work, when the callers hold no lock: a file not
  // on a local disk is closed, so that its next Open opens it again (on a
  // network drive an open is what makes the client look at the server
  // rather than answer reads from its cache).
  void LookAgain();
  // Whether number n holds dosPath open as Open left it.
  bool Holds(int n, std::string_view dosPath, FileMode mode, int recordLength) const;
  void Close();

 private:
  Files& files_;
  std::vector<int> numbers_;
};

// Whole files that change seldom (set-up tables), kept between reads. Each
// file is looked at (one stat) at its first read after LookAgain() and read
// again only when it is not the file last read: another file under the
// name, another length or another modification or change time. A file
// whose last change lay so shortly before its reading that a second change
// could share its time stamp is read again every time it is looked at,
// until its stamp is old enough to tell changes apart: the settling time,
// or a tenth of a second on the local Linux file systems, whose stamps come
// from the kernel's clock, in ticks of 10 ms at most. On a network file
// system (NFS, SMB and the like) a stat may answer from the client's cache,
// so there a file is read again each time it is looked at.
class FileSnapshots {
 public:
  // settleNanoseconds: how old a file's last change must be, when it is
  // read, for its stamp to tell a later change apart (the coarsest time
  // stamps, of FAT drives, count in 2 seconds).
  explicit FileSnapshots(long long settleNanoseconds = 3'000'000'000LL) : settle_(settleNanoseconds) {}
  // From here on every file is looked at once more.
  void LookAgain() { ++round_; }
  // The bytes of the file at dosPath as it is now, read when needed on
  // number n (opened read only and closed again). A missing file (or a
  // name that is not a file) is looked up afresh each round and reads as
  // missing with no bytes. version changes whenever the bytes may have.
  struct View {
    bool missing = true;
    const std::string* bytes = nullptr;
    unsigned long version = 0;
  };
  Outcome Read(std::string_view dosPath, int n, View& view);
  void Clear() { entries_.clear(); }

 private:
  struct Stamp {
    unsigned long device = 0, inode = 0;
    long size = -1;
    long long modified = 0, changed = 0;  // nanoseconds
    bool operator==(const Stamp& o) const {
      return device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
             changed == o.changed;
    }
  };
  struct Entry {
    unsigned long round = 0;
    bool missing = true;
    bool settled = false;  // the stamp tells a later change apart
    Stamp stamp;
    std::string linuxPath;
    std::string bytes;
    unsigned long version = 0;
  };
  long long SettlingTime(int fd) const;
  long long settle_;
  std::unordered_map<std::string, Entry> entries_;
  unsigned long round_ = 1;
  unsigned long versions_ = 0;
};

}  // namespace payroll::platform
