/*
 * Carries numbered-file calls down to Linux descriptors, and builds replacement files, kept-open
 * files and cached whole-file reads on top of them. A DOS name goes through MapPath, the resulting
 * path is opened, and the descriptor is stored in the slot of its number, where later calls find
 * it together with its mode, record length and known write locks. The Try functions do the work
 * and return error numbers, while their Outcome twins wrap them in Guarded. A slot must be opened
 * before other calls on its number have effect, and closing resets it to its defaults.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/file_system.hpp"
#include "platform/paths.hpp"

namespace payroll::platform {

namespace {

// Only Random, Output and Append carry O_CREAT, so opening a missing file for ReadOnly or Input
// fails with ENOENT, which OpenMapped then sorts into a missing file or a missing folder.
int OpenFlags(FileMode mode) {
  switch (mode) {
    case FileMode::Random: return O_RDWR | O_CREAT;
    case FileMode::ReadOnly: return O_RDONLY;
    case FileMode::Output: return O_WRONLY | O_CREAT | O_TRUNC;
    case FileMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    case FileMode::Input: return O_RDONLY;
  }
  // Reached only by a value outside the enumerators; read-only access neither creates nor changes
  // a file.
  return O_RDONLY;
}

bool IsRandom(FileMode m) { return m == FileMode::Random || m == FileMode::ReadOnly; }

// ext2-4, XFS, Btrfs, tmpfs, overlayfs, F2FS: disks of this machine, whose
// reads and stamps are always current.
bool IsLocalFileSystem(long kind) {
  constexpr long kLocalFileSystems[] = {0xEF53, 0x58465342, 0x9123683E, 0x01021994, 0x794C7630, 0xF2F52010};
  return std::find(std::begin(kLocalFileSystems), std::end(kLocalFileSystems), kind) != std::end(kLocalFileSystems);
}

// A lock request over [start, start + len); len 0 reaches past the end.
struct flock LockRequest(short type, long start, long len) {
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  fl.l_pid = 0;  // open-file-description locks
  return fl;
}

FileSystem& Fs() { return CurrentFileSystem(); }

// Does a lock of another open file description cover any of [start, start+len)?
bool OtherHolds(int fd, long start, long len) {
  // The question is put as a write lock because that conflicts with both read and write locks of
  // other handles. F_OFD_GETLK overwrites fl with the conflicting lock, or sets its type to
  // F_UNLCK when there is none; locks of fd's own description do not conflict.
  struct flock fl = LockRequest(F_WRLCK, start, len);
  if (Fs().Lock(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Writes all of bytes at offset (at < 0: at the descriptor's position),
// going on after a short write.
int WriteAll(int fd, std::string_view bytes, off_t at) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // The remaining part and its offset move on together: if 100 bytes go to offset 256 and the
    // first call takes 60, the next writes 40 bytes at 316. With a negative offset, -1 is passed
    // each time and the descriptor's own position advances instead.
    ssize_t w = Fs().Write(fd, bytes.data() + done, bytes.size() - done, at < 0 ? -1 : at + static_cast<off_t>(done));
    if (w < 0) return ErrorFromErrno(errno);
    if (w == 0) return err::kDiskFull;  // nothing more goes in
    done += static_cast<std::size_t>(w);
  }
  return 0;
}

// Reads the whole file of a descriptor from offset 0.
int ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char buf[65536];
  for (;;) {
    // The bytes gathered so far are also the next offset, so the descriptor's position is not
    // needed. A short read is not taken for the end; only a read of 0 bytes is.
    ssize_t r = Fs().Read(fd, buf, sizeof buf, static_cast<off_t>(bytes.size()));
    if (r < 0) return ErrorFromErrno(errno);
    if (r == 0) return 0;
    bytes.append(buf, static_cast<std::size_t>(r));
  }
}

int SyncError(int fd) { return Fs().Sync(fd) == 0 ? 0 : ErrorFromErrno(errno); }

// The folder part of a Linux path ("." for a bare name).
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // The root needs its own case, since cutting "/NAME" before its slash would leave an empty path.
  // "a/b/NAME" gives "a/b".
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a folder's entries lasting: a new or renamed name survives a power
// cut only once its folder is synced.
int SyncFolder(const std::string& folder) {
  int fd = Fs().Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return ErrorFromErrno(errno);
  // The result is worked out before the close, because closing may change errno.
  int e = SyncError(fd);
  Fs().Close(fd);
  return e;
}

// DosName and LinuxPath return references, so a number that is not open needs a string that
// outlives the call; a temporary would dangle.
const std::string kEmpty;

}  // namespace

Files::~Files() { CloseAll(); }

int Files::CheckNumber(int n) const { return (n < 1 || n > kMaxFileNumber) ? err::kBadFileNumber : 0; }

// Slot 0 is skipped: it exists only so that a file number can index the array directly, which
// leaves 0 free to mean that no number is available.
int Files::FreeFile() const {
  for (int n = 1; n <= kMaxFileNumber; ++n)
    if (slots_[n].fd < 0) return n;
  return 0;
}

// The range check must come first, since it keeps a bad number from indexing outside slots_. Most
// other methods rely on this test before they touch a slot.
bool Files::IsOpen(int n) const { return CheckNumber(n) == 0 && slots_[n].fd >= 0; }

int Files::RecordLength(int n) const { return IsOpen(n) ? slots_[n].recordLength : 0; }

FileMode Files::Mode(int n) const { return IsOpen(n) ? slots_[n].mode : FileMode::Random; }

bool Files::OnLocalDisk(int n) const {
  if (!IsOpen(n)) return false;
  const Slot& s = slots_[n];
  // The answer is stored in the slot even though the method is const, which the mutable field
  // allows. Close resets it to -1, so the next file on the number is asked about afresh.
  if (s.onLocalDisk < 0) s.onLocalDisk = IsLocalFileSystem(Fs().FileSystemKind(s.fd)) ? 1 : 0;
  return s.onLocalDisk == 1;
}

const std::string& Files::DosName(int n) const { return IsOpen(n) ? slots_[n].dosName : kEmpty; }

int Files::TryOpen(int n, std::string_view dosPath, FileMode mode, int recordLength) {
  if (int e = CheckNumber(n)) return e;
  // The old file goes before the record length and the path are checked, so an open that fails on
  // either still leaves the number closed.
  Close(n);
  if (IsRandom(mode) && recordLength < 1) return err::kBadRecordLength;
  MappedPath mp = MapPath(dosPath);
  if (mp.error) return mp.error;
  return OpenMapped(n, mp.path, dosPath, mode, recordLength);
}

int Files::OpenMapped(int n, const std::string& linuxPath, std::string_view dosName, FileMode mode,
                      int recordLength) {
  // The number check and the close are repeated here because OutputFile comes straight to this
  // method without passing through TryOpen.
  if (int e = CheckNumber(n)) return e;
  Close(n);
  int fd = Fs().Open(linuxPath.c_str(), OpenFlags(mode) | O_CLOEXEC, 0664);
  if (fd < 0) {
    // errno is saved first, because the Stat below may overwrite it.
    int e = errno;
    if (e == ENOENT) {
      // A missing folder on the way is "path not found"; a missing file 53.
      struct stat st{};
      // A path without a slash lies in the current folder, so no folder can be missing. For
      // "a/b/NAME" the folder "a/b" is looked at, and the error depends on whether it is there.
      bool folderThere = linuxPath.find('/') == std::string::npos ||
                         (Fs().Stat(FolderOf(linuxPath).c_str(), -1, &st) == 0 && S_ISDIR(st.st_mode));
      return folderThere ? err::kFileNotFound : err::kPathNotFound;
    }
    return ErrorFromErrno(e);
  }
  // Lock ranges and the local-disk answer are not set here: a closed slot already has their
  // defaults, either from construction or from Close.
  Slot& s = slots_[n];
  s.fd = fd;
  s.mode = mode;
  s.recordLength = recordLength;
  s.dosName = std::string(dosName);
  s.linuxPath = linuxPath;
  s.readPos = 0;
  return 0;
}

Outcome Files::Open(int n, std::string_view dosPath, FileMode mode, int recordLength) {
  return Guarded("open", std::string(dosPath), [&] { return TryOpen(n, dosPath, mode, recordLength); });
}

void Files::Close(int n) {
  if (!IsOpen(n)) return;
  Fs().Close(slots_[n].fd);  // closing the description releases its locks
  // Resetting the slot sets fd back to -1. Without that, later calls could reach an unrelated
  // file, since the kernel hands out closed descriptor numbers again.
  slots_[n] = Slot{};
}

void Files::CloseAll() {
  for (int n = 1; n <= kMaxFileNumber; ++n) Close(n);
}

int Files::TryGet(int n, long k, std::string& rec) {
  if (!IsOpen(n)) return err::kBadFileNumber;
  const Slot& s = slots_[n];
  if (!IsRandom(s.mode)) return err::kBadFileMode;
  if (k < 1) return err::kBadRecordNumber;
  // Filling with zero bytes first means a record cut short by the end of the file needs no padding
  // afterwards. With length 128 and only 50 bytes left, the last 78 stay zero.
  rec.assign(static_cast<std::size_t>(s.recordLength), '\0');
  // The cast comes before the multiplication, so the product is worked out in off_t. Record 3 of
  // length 128 starts at 2 x 128 = 256.
  off_t at = static_cast<off_t>(k - 1) * s.recordLength;
  std::size_t done = 0;
  while (done < rec.size()) {
    ssize_t r = Fs().Read(s.fd, rec.data() + done, rec.size() - done, at + static_cast<off_t>(done));
    if (r < 0) return ErrorFromErrno(errno);
    if (r == 0) break;  // past the end: the rest stays zero bytes
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

Outcome Files::Get(int n, long k, std::string& rec) {
  return Guarded("get", DosName(n), [&] { return TryGet(n, k, rec); });
}

int Files::TryGetAll(int n, std::string& bytes) {
  bytes.clear();
  if (!IsOpen(n)) return err::kBadFileNumber;
  if (!IsRandom(slots_[n].mode)) return err::kBadFileMode;
  return ReadAll(slots_[n].fd, bytes);
}

Outcome Files::GetAll(int n, std::string& bytes) {
  return Guarded("get", DosName(n), [&] { return TryGetAll(n, bytes); });
}

int Files::TryPut(int n, long k, std::string_view rec) {
  if (!IsOpen(n)) return err::kBadFileNumber;
  const Slot& s = slots_[n];
  // Stricter than the test in TryGet: ReadOnly counts as a random mode for reading but is refused
  // here.
  if (s.mode != FileMode::Random) return err::kBadFileMode;
  if (k < 1) return err::kBadRecordNumber;
  // Cutting comes first, then padding. With record length 4, "ABCDEF" becomes "ABCD" and "AB"
  // becomes "AB" and two zero bytes, so a put replaces the whole record and leaves nothing of the
  // old one.
  std::string buf(rec.substr(0, static_cast<std::size_t>(s.recordLength)));
  buf.resize(static_cast<std::size_t>(s.recordLength), '\0');
  return WriteAllAt(n, static_cast<long>(k - 1) * s.recordLength, buf);
}

// Checks neither the number, the mode nor the offset; TryPut and TryWriteAt do that before they
// call it.
int Files::WriteAllAt(int n, long offset, std::string_view bytes) {
  const Slot& s = slots_[n];
  // A range another workstation holds locked may not be overwritten; one
  // that this handle holds write-locked, nobody else can hold.
  const long length = static_cast<long>(bytes.size());
  // The list of own write locks is asked first because it costs no system call. A miss there does
  // not refuse the write; it only means the kernel must be asked.
  if (!HoldsWriteLock(s, offset, length) && OtherHolds(s.fd, offset, length)) return err::kFileInUse;
  if (int e = WriteAll(s.fd, bytes, offset)) return e;
  return SyncsEveryWrite() ? SyncError(s.fd) : 0;
}

int Files::TryWriteAt(int n, long offset, std::string_view bytes) {
  if (!IsOpen(n)) return err::kBadFileNumber;
  if (slots_[n].mode != FileMode::Random) return err::kBadFileMode;
  if (offset < 0) return err::kBadRecordNumber;
  // Nothing to write ends here, because a length of 0 in a lock request would mean everything from
  // the offset onwards, and a lock far behind it could refuse the call.
  if (bytes.empty()) return 0;
  return WriteAllAt(n, offset, bytes);
}

Outcome Files::WriteAt(int n, long offset, std::string_view bytes) {
  return Guarded("put", DosName(n), [&] { return TryWriteAt(n, offset, bytes); });
}

int Files::TryTruncate(int n, long bytes) {
  if (!IsOpen(n)) return err::kBadFileNumber;
  if (slots_[n].mode != FileMode::Random) return err::kBadFileMode;
  if (bytes < 0) return err::kBadRecordNumber;
  return Fs().Truncate(slots_[n].fd, static_cast<off_t>(bytes)) == 0 ? 0 : ErrorFromErrno(errno);
}

Outcome Files::Truncate(int n, long bytes) {
  return Guarded("truncate", DosName(n), [&] { return TryTruncate(n, bytes); });
}

int Files::TrySync(int n) {
  if (!IsOpen(n)) return err::kBadFileNumber;
  return SyncError(slots_[n].fd);
}

Outcome Files::Sync(int n) {
  return Guarded("sync", DosName(n), [&] { return TrySync(n); });
}

const std::string& Files::LinuxPath(int n) const { return IsOpen(n) ? slots_[n].linuxPath : kEmpty; }

Outcome Files::Put(int n, long k, std::string_view rec) {
  return Guarded("put", DosName(n), [&] { return TryPut(n, k, rec); });
}

int Files::TryLength(int n, long& bytes) const {
  // Set before any check, so that a failure leaves 0; Length ignores the error and depends on
  // this.
  bytes = 0;
  if (!IsOpen(n)) return err::kBadFileNumber;
  struct stat st{};
  if (Fs().Stat(nullptr, slots_[n].fd, &st) != 0) return ErrorFromErrno(errno);
  bytes = static_cast<long>(st.st_size);
  return 0;
}

long Files::Length(int n) const {
  long b = 0;
  (void)TryLength(n, b);
  return b;
}

long Files::RecordCount(int n) const {
  int len = RecordLength(n);
  // Whole division leaves out an incomplete last record: 1000 bytes at length 128 count as 7
  // records. The test on len also prevents a division by zero for a number that is not open.
  return len > 0 ? Length(n) / len : 0;
}

// Turns record numbers into the byte start and length of a lock request. Records 2 to 4 of length
// 128 give start 128 and length 384.
int Files::LockRange(int n, long first, long last, long& start, long& length) const {
  if (!IsOpen(n)) return err::kBadFileNumber;
  // A length of 0 is how the kernel's lock calls express "up to the end, however far the file
  // grows".
  if (first <= 0) {  // whole file, including what is appended later
    start = 0;
    length = 0;
    return 0;
  }
  // With last left at its default of 0, a call that names only first covers just that one record.
  if (last < first) last = first;
  start = (first - 1) * slots_[n].recordLength;
  length = (last - first + 1) * slots_[n].recordLength;
  return 0;
}

bool Files::HoldsWriteLock(const Slot& s, long offset, long length) const {
  // One remembered range must cover the whole request; two neighbours that cover it together do
  // not count, and the kernel is asked instead. Comparing length with end - offset avoids the sum
  // offset + length, which could overflow.
  for (const auto& [first, end] : s.writeLocked)
    if (first <= offset && length <= end - offset) return true;
  return false;
}

void Files::ForgetWriteLocks(Slot& s, long start, long length) {
  // LONG_MAX stands for a lock without an end. The overlap test treats ranges as half open, so [0,
  // 128) and [128, 256) do not touch. Unlocking [128, 256) of a held [0, 256) drops the whole
  // entry, which costs later writes to [0, 128) a kernel query.
  const long end = length == 0 ? LONG_MAX : start + length;
  auto& held = s.writeLocked;
  held.erase(std::remove_if(held.begin(), held.end(),
                            [&](const std::pair<long, long>& r) { return r.first < end && start < r.second; }),
             held.end());
}

int Files::TryLockAs(short type, int n, long first, long last) {
  long start = 0, length = 0;
  if (int e = LockRange(n, first, last, start, length)) return e;
  Slot& s = slots_[n];
  // A read-only handle cannot take a write lock; it takes a read lock, so
  // that writers still see the range as held.
  const bool readOnly = s.mode == FileMode::ReadOnly || s.mode == FileMode::Input;
  // True for a shared request and also for a write request on a read-only handle, so from here on
  // it tells what is really asked of the kernel, while type keeps what the caller wanted.
  const bool shared = type == F_RDLCK || readOnly;
  struct flock fl = LockRequest(shared ? F_RDLCK : F_WRLCK, start, length);
  if (Fs().Lock(s.fd, F_OFD_SETLK, &fl) != 0) {
    // EAGAIN and EACCES are the two ways the kernel reports a conflicting lock. The last test is
    // true only when a write request was turned into a read lock; any failure is then reported as
    // file in use.
    if (errno == EAGAIN || errno == EACCES || shared != (type == F_RDLCK)) return err::kFileInUse;
    return ErrorFromErrno(errno);
  }
  // A shared lock over a part of a write-locked range turns that part
  // into a shared one.
  ForgetWriteLocks(s, start, length);
  // Limits the list that each record write searches. A lock beyond the sixteenth is still held in
  // the kernel; it is just not remembered, so writes under it go through OtherHolds.
  constexpr std::size_t kMostKept = 16;
  // Overlapping entries are gone by now, so locking the same range twice leaves one entry. Only
  // real write locks are kept, since a shared lock may be held by others too.
  if (!shared && s.writeLocked.size() < kMostKept)
    s.writeLocked.emplace_back(start, length == 0 ? LONG_MAX : start + length);
  return 0;
}

int Files::TryLock(int n, long first, long last) { return TryLockAs(F_WRLCK, n, first, last); }
int Files::TryLockShared(int n, long first, long last) { return TryLockAs(F_RDLCK, n, first, last); }

Outcome Files::Lock(int n, long first, long last) {
  return Guarded("lock", DosName(n), [&] { return TryLock(n, first, last); });
}

Outcome Files::LockShared(int n, long first, long last) {
  return Guarded("lock", DosName(n), [&] { return TryLockShared(n, first, last); });
}

void Files::Unlock(int n, long first, long last) {
  long start = 0, length = 0;
  if (LockRange(n, first, last, start, length)) return;
  struct flock fl = LockRequest(F_UNLCK, start, length);
  (void)Fs().Lock(slots_[n].fd, F_OFD_SETLK, &fl);
  // If the range stayed in the list, WriteAllAt would skip its query and write over records that
  // another handle may have locked since.
  ForgetWriteLocks(slots_[n], start, length);
}

int Files::TryWrite(int n, std::string_view bytes) {
  if (!IsOpen(n)) return err::kBadFileNumber;
  const Slot& s = slots_[n];
  if (s.mode != FileMode::Output && s.mode != FileMode::Append) return err::kBadFileMode;
  // No offset is given: Output goes on where its last write ended, and in Append mode O_APPEND
  // puts each write at the current end of the file.
  if (int e = WriteAll(s.fd, bytes, -1)) return e;
  return SyncsEveryWrite() ? SyncError(s.fd) : 0;
}

Outcome Files::Write(int n, std::string_view bytes) {
  return Guarded("write", DosName(n), [&] { return TryWrite(n, bytes); });
}

bool Files::ReadLine(int n, std::string& line) {
  line.clear();
  if (!IsOpen(n) || slots_[n].mode != FileMode::Input) return false;
  Slot& s = slots_[n];
  // Tells an empty line from the end of the file: a lone CR LF gives true with an empty line,
  // while no byte at all gives false. A last line without a line feed is still returned.
  bool any = false;
  char c;
  for (;;) {
    // Reads a single byte at the slot's own position, so nothing past the line feed is consumed
    // and the next call starts exactly there.
    ssize_t r = Fs().Read(s.fd, &c, 1, s.readPos);
    if (r <= 0) break;
    ++s.readPos;
    any = true;
    if (c == '\n') break;
    // Carriage returns are dropped wherever they stand, not only before the line feed.
    if (c == '\r') continue;
    line += c;
  }
  return any;
}

Files& CurrentFiles() {
  // Built at the first call and destroyed at normal program exit, when its destructor closes what
  // is still open.
  static Files files;
  return files;
}

bool FileExists(std::string_view dosPath) {
  MappedPath mp = MapPath(dosPath);
  struct stat st{};
  return mp.error == 0 && Fs().Stat(mp.path.c_str(), -1, &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view dosPath) {
  MappedPath mp = MapPath(dosPath);
  struct stat st{};
  return mp.error == 0 && Fs().Stat(mp.path.c_str(), -1, &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameFile(std::string_view dosPathA, std::string_view dosPathB) {
  MappedPath a = MapPath(dosPathA), b = MapPath(dosPathB);
  struct stat sa{}, sb{};
  // Both files must exist, and the device is compared as well because inode numbers are unique
  // only within one file system.
  return a.error == 0 && b.error == 0 && Fs().Stat(a.path.c_str(), -1, &sa) == 0 &&
         Fs().Stat(b.path.c_str(), -1, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int TryDeleteFile(std::string_view dosPath) {
  MappedPath mp = MapPath(dosPath);
  if (mp.error) return mp.error;
  if (Fs().Delete(mp.path.c_str()) != 0) return errno == ENOENT ? err::kFileNotFound : ErrorFromErrno(errno);
  return 0;
}

Outcome DeleteFile(std::string_view dosPath) {
  return Guarded("delete", std::string(dosPath), [&] { return TryDeleteFile(dosPath); });
}

int TryMakeFolder(std::string_view dosPath) {
  MappedPath mp = MapPath(dosPath);
  if (mp.error) return mp.error;
  while (!mp.path.empty() && mp.path.back() == '/') mp.path.pop_back();
  if (::mkdir(mp.path.c_str(), 0775) == 0) return 0;
  // EEXIST is also reported when a plain file has the name, so it counts as done only if a folder
  // is there.
  if (errno == EEXIST && FolderExists(dosPath)) return 0;
  return ErrorFromErrno(errno, true);
}

int TryRename(std::string_view fromDosPath, std::string_view toDosPath) {
  MappedPath from = MapPath(fromDosPath), to = MapPath(toDosPath);
  if (from.error) return from.error;
  if (to.error) return to.error;
  while (!to.path.empty() && to.path.back() == '/') to.path.pop_back();
  while (!from.path.empty() && from.path.back() == '/') from.path.pop_back();
  struct stat st{};
  // A rename would silently replace an existing file, so the new name is looked up first. lstat
  // examines a link itself rather than its target, which is how a dangling one is noticed.
  if (::lstat(to.path.c_str(), &st) == 0) return err::kFileAlreadyExists;  // any name, a dangling link too
  if (Fs().Rename(from.path.c_str(), to.path.c_str()) != 0) return ErrorFromErrno(errno, true);
  return 0;
}

std::vector<std::string> ListFolder(std::string_view dosFolder) {
  std::vector<std::string> names;
  MappedPath mp = MapPath(dosFolder);
  if (mp.error) return names;
  DIR* d = ::opendir(mp.path.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  // readdir promises no order; sorting makes the result the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

int TryReadWholeFile(std::string_view dosPath, std::string& bytes) {
  bytes.clear();
  MappedPath mp = MapPath(dosPath);
  if (mp.error) return mp.error;
  int fd = Fs().Open(mp.path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return errno == ENOENT ? err::kFileNotFound : ErrorFromErrno(errno);
  int e = ReadAll(fd, bytes);
  Fs().Close(fd);
  return e;
}

int TryWriteWholeFile(std::string_view dosPath, std::string_view bytes) {
  MappedPath mp = MapPath(dosPath);
  if (mp.error) return mp.error;
  int fd = Fs().Open(mp.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (fd < 0) return ErrorFromErrno(errno, true);
  int e = WriteAll(fd, bytes, -1);
  // Some file systems report a failed write only at close, so its result counts too. An earlier
  // write error takes precedence over it.
  return Fs().Close(fd) == 0 || e != 0 ? e : ErrorFromErrno(errno);
}

// --- SideFile ------------------------------------------------------------------

SideFile::SideFile(const Files& files, int n, std::string_view extension) {
  // A dot counts only after the last separator, so a dot in a folder name is left alone: "A.B\REC"
  // with ".INX" becomes "A.B\REC.INX". Both separators are searched because the same code handles
  // Linux and DOS names. The extension must bring its own dot.
  auto swap = [&](const std::string& name) {
    std::size_t slash = name.find_last_of("/\\");
    std::size_t dot = name.find_last_of('.');
    std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(0, dot) : name;
    return base + std::string(extension);
  };
  // The numbered file must be open at this moment; otherwise both names are empty and only the
  // extension remains. The names are copies, so closing the number later does not affect them.
  linuxPath_ = swap(files.LinuxPath(n));
  dosName_ = swap(files.DosName(n));
}

int SideFile::TrySize(long& bytes) const {
  bytes = 0;
  struct stat st{};
  if (Fs().Stat(linuxPath_.c_str(), -1, &st) != 0) return errno == ENOENT ? 0 : ErrorFromErrno(errno);
  bytes = static_cast<long>(st.st_size);
  return 0;
}

int SideFile::TryRead(std::string& bytes) const {
  bytes.clear();
  int fd = Fs().Open(linuxPath_.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return errno == ENOENT ? 0 : ErrorFromErrno(errno);
  int e = ReadAll(fd, bytes);
  Fs().Close(fd);
  return e;
}

int SideFile::TryWriteFromStart(std::string_view bytes, bool sync) const {
  bool made = false;
  // The first try leaves out O_CREAT so that made records whether the file had to be created,
  // which decides about the folder sync below.
  int fd = Fs().Open(linuxPath_.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0 && errno == ENOENT) {
    fd = Fs().Open(linuxPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0664);
    made = true;
  }
  if (fd < 0) return ErrorFromErrno(errno);
  // The file is not cut: writing 4 bytes over a 10-byte file leaves the last 6 as they were.
  // TryEmpty is the call that shortens it.
  int e = WriteAll(fd, bytes, 0);
  if (e == 0 && sync) e = SyncError(fd);
  Fs().Close(fd);
  // Syncing the file does not cover its entry in the folder, and only a new file has a new entry.
  // It comes last, once the contents are on disk.
  if (e == 0 && sync && made) e = SyncFolder(FolderOf(linuxPath_));
  return e;
}

int SideFile::TryEmpty(bool sync) const {
  int fd = Fs().Open(linuxPath_.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return errno == ENOENT ? 0 : ErrorFromErrno(errno);
  int e = Fs().Truncate(fd, 0) == 0 ? 0 : ErrorFromErrno(errno);
  if (e == 0 && sync) e = SyncError(fd);
  Fs().Close(fd);
  return e;
}

// --- OutputFile ----------------------------------------------------------------

int OutputFile::TryOpen(int n, std::string_view dosPath, FileMode mode, int recordLength) {
  // An unfinished file from an earlier open is dropped first, so one object has at most one
  // temporary file in hand.
  Abandon();
  if (mode != FileMode::Random && mode != FileMode::Output) return err::kBadFileMode;
  MappedPath mp = MapPath(dosPath);
  if (mp.error) return mp.error;
  std::size_t slash = mp.path.find_last_of('/');
  std::string name = slash == std::string::npos ? mp.path : mp.path.substr(slash + 1);
  std::string folder = slash == std::string::npos ? "" : mp.path.substr(0, slash + 1);
  // Staying in the target's folder keeps both names on one file system, which rename requires. For
  // "data/PAY.DAT" and process 1234 this gives "data/.PAY.DAT.1234.tmp".
  std::string temp = folder + "." + name + "." + std::to_string(::getpid()) + ".tmp";
  // A temporary file left by an earlier run of this process number goes.
  (void)Fs().Delete(temp.c_str());
  // The slot gets the temporary path but the final DOS name, so messages show the name the caller
  // knows.
  if (int e = files_.OpenMapped(n, temp, dosPath, mode == FileMode::Output ? FileMode::Output : FileMode::Random,
                                recordLength))
    return e;
  // The members are set only after the open succeeded. From then on a non-empty tempPath_ marks a
  // file still waiting for its rename, and both TryFinish and Abandon go by it.
  n_ = n;
  dosPath_ = std::string(dosPath);
  finalPath_ = mp.path;
  tempPath_ = temp;
  return 0;
}

Outcome OutputFile::Open(int n, std::string_view dosPath, FileMode mode, int recordLength) {
  return Guarded("open", std::string(dosPath), [&] { return TryOpen(n, dosPath, mode, recordLength); });
}

int OutputFile::TryFinish() {
  if (!tempPath_.empty()) {
    // Until the rename the file stays open on its number, so that a
    // failed step can be tried again.
    if (SyncsJournals()) {
      // The contents must reach the disk before the rename; otherwise a power cut could leave the
      // final name on a file whose data was never written.
      if (int e = files_.TrySync(n_)) return e;
    }
    if (Fs().Rename(tempPath_.c_str(), finalPath_.c_str()) != 0) return ErrorFromErrno(errno);
    // Clearing the path right after the rename keeps Abandon from closing and deleting anything
    // later. If the folder sync below then fails, a second call skips straight to that sync.
    tempPath_.clear();
    files_.Close(n_);
  } else if (finalPath_.empty()) {
    return err::kBadFileNumber;  // never opened
  }
  return SyncsJournals() ? SyncFolder(FolderOf(finalPath_)) : 0;
}

Outcome OutputFile::Finish() {
  return Guarded("close", dosPath_, [&] { return TryFinish(); });
}

void OutputFile::Abandon() {
  if (tempPath_.empty()) return;
  files_.Close(n_);
  (void)Fs().Delete(tempPath_.c_str());
  tempPath_.clear();
}

// --- KeptFiles -----------------------------------------------------------------

bool KeptFiles::Holds(int n, std::string_view dosPath, FileMode mode, int recordLength) const {
  // The name must match exactly, so another spelling of the same file is opened again. The number
  // must also be in numbers_, so a file that someone else put on it does not count as kept.
  return files_.IsOpen(n) && files_.Mode(n) == mode && files_.RecordLength(n) == recordLength &&
         files_.DosName(n) == dosPath && std::find(numbers_.begin(), numbers_.end(), n) != numbers_.end();
}

Outcome KeptFiles::Open(int n, std::string_view dosPath, FileMode mode, int recordLength) {
  if (Holds(n, dosPath, mode, recordLength)) return Outcome::Done;
  const Outcome opened = files_.Open(n, dosPath, mode, recordLength);
  // Each number is listed once, however often files change on it. If a later open on it fails, it
  // stays listed, which does no harm because closing an unopened number does nothing.
  if (Ok(opened) && std::find(numbers_.begin(), numbers_.end(), n) == numbers_.end()) numbers_.push_back(n);
  return opened;
}

void KeptFiles::LookAgain() {
  std::erase_if(numbers_, [&](int n) {
    // OnLocalDisk is also false for a number that is no longer open, so numbers closed elsewhere
    // leave the list here too.
    if (files_.OnLocalDisk(n)) return false;
    files_.Close(n);
    return true;
  });
}

void KeptFiles::Close() {
  for (int n : numbers_) files_.Close(n);
  numbers_.clear();
}

// --- FileSnapshots -------------------------------------------------------------

namespace {

long long Nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// NFS, SMB, CIFS, SMB2, FUSE, Ceph, AFS, 9P, Coda: a stat there may be
// answered from the client's cache of the file's attributes (on NFS for up
// to a minute), so another workstation's change need not show in the stamp;
// opening the file again is what makes the client look at the server.
constexpr long kNetworkFileSystems[] = {0x6969,     0x517B,     0xFF534D42, 0xFE534D42, 0x65735546,
                                        0x00C36400, 0x5346414F, 0x01021997, 0x73757245};

// Negative, so it cannot be mistaken for a time. Read must test for it before subtracting, as it
// would otherwise act like a very short settling time.
constexpr long long kNeverSettles = -1;

}  // namespace

long long FileSnapshots::SettlingTime(int fd) const {
  constexpr long long kLocal = 100'000'000LL;
  // A caller's setting of a tenth of a second or less is used as it is, without asking for the
  // file system. With the default of 3 seconds, local disks get 0.1 second, the listed network
  // systems never settle, and unknown ones get the full 3 seconds.
  if (settle_ <= kLocal) return settle_;
  const long kind = Fs().FileSystemKind(fd);
  if (IsLocalFileSystem(kind)) return kLocal;
  for (long network : kNetworkFileSystems)
    if (kind == network) return kNeverSettles;
  return settle_;
}

Outcome FileSnapshots::Read(std::string_view dosPath, int n, View& view) {
  // A name seen for the first time gets an entry with version 0, which means it has not been read
  // successfully yet.
  Entry& e = entries_[std::string(dosPath)];
  auto answer = [&] {
    // Marks the entry as looked at in this round. view.bytes points into the entry, so it holds
    // until Clear, and a later Read of the same name may change the string behind it.
    e.round = round_;
    view.missing = e.missing;
    view.bytes = &e.bytes;
    view.version = e.version;
    return Outcome::Done;
  };
  auto stampOf = [](const struct stat& st) {
    Stamp stamp;
    stamp.device = static_cast<unsigned long>(st.st_dev);
    stamp.inode = static_cast<unsigned long>(st.st_ino);
    stamp.size = static_cast<long>(st.st_size);
    stamp.modified = Nanoseconds(st.st_mtim);
    stamp.changed = Nanoseconds(st.st_ctim);
    return stamp;
  };
  if (e.round == round_ && e.version != 0) return answer();
  // A file recorded as missing has no stamp to compare, so it goes on to the fresh look-up. For a
  // settled one, a single stat of the remembered path is enough when the stamp is unchanged.
  if (!e.missing && e.settled) {
    struct stat st{};
    if (Fs().Stat(e.linuxPath.c_str(), -1, &st) == 0 && S_ISREG(st.st_mode) && stampOf(st) == e.stamp)
      return answer();
  }
  // Cleared before the new reading, so that if the open or the read below fails, the old stamp
  // cannot vouch for the old bytes in a later round.
  e.settled = false;
  if (!FileExists(dosPath)) {
    // The version moves when the file disappears or is first found missing; a file that stays
    // missing keeps its version.
    if (!e.missing || e.version == 0) e.version = ++versions_;
    e.missing = true;
    e.bytes.clear();
    return answer();
  }
  Files& files = CurrentFiles();
  // A record length of 1 merely satisfies the check in TryOpen, since the file is read whole.
  // Whatever was open on number n is closed by this.
  if (const Outcome opened = files.Open(n, dosPath, FileMode::ReadOnly, 1); !Ok(opened)) return opened;
  struct stat st{};
  // The stamp is taken before the bytes are read. A change during the reading then gives the file
  // a later stamp than the one kept, and the next look can notice it.
  const bool stamped = Fs().Stat(nullptr, files.slots_[n].fd, &st) == 0;
  const long long settle = SettlingTime(files.slots_[n].fd);
  std::string bytes;
  const Outcome read = files.GetAll(n, bytes);
  // Copied while the file is open, because Close resets the slot that the returned reference
  // points into.
  const std::string linuxPath = files.LinuxPath(n);
  files.Close(n);
  if (!Ok(read)) return read;
  struct timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const Stamp stamp = stampOf(st);
  // The size check catches a file that grew or shrank between stat and read. With a settling time
  // of 0.1 second, a change at 10.00 read at 10.05 is unsettled, since 10.00 is not below 9.95;
  // read at 10.20 it is settled, being below 10.10.
  e.settled = stamped && settle != kNeverSettles && stamp.size == static_cast<long>(bytes.size()) &&
              std::max(stamp.modified, stamp.changed) < Nanoseconds(now) - settle;
  // Equal bytes keep their version, so a file that was only touched does not look changed to the
  // caller. A first reading finds missing still true and so gets a version even when the file is
  // empty.
  if (e.missing || bytes != e.bytes) e.version = ++versions_;
  e.missing = false;
  e.stamp = stamp;
  e.linuxPath = linuxPath;
  e.bytes = std::move(bytes);
  return answer();
}

}  // namespace payroll::platform
