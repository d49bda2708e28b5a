#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/paths.hpp"

namespace payroll::platform {

namespace {

int OpenFlags(FileMode mode) {
  switch (mode) {
    case FileMode::Random: return O_RDWR | O_CREAT;
    case FileMode::ReadOnly: return O_RDONLY;
    case FileMode::Output: return O_WRONLY | O_CREAT | O_TRUNC;
    case FileMode::Append: return O_WRONLY | O_CREAT | O_APPEND;
    case FileMode::Input: return O_RDONLY;
  }
  return O_RDONLY;
}

bool IsRandom(FileMode m) { return m == FileMode::Random || m == FileMode::ReadOnly; }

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

// Does a lock of another open file description cover any of [start, start+len)?
bool OtherHolds(int fd, long start, long len) {
  struct flock fl = LockRequest(F_WRLCK, start, len);
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

const std::string kEmpty;

}  // namespace

Files::~Files() { CloseAll(); }

int Files::CheckNumber(int n) const { return (n < 1 || n > kMaxFileNumber) ? err::kBadFileNumber : 0; }

int Files::FreeFile() const {
  for (int n = 1; n <= kMaxFileNumber; ++n)
    if (slots_[n].fd < 0) return n;
  return 0;
}

bool Files::IsOpen(int n) const { return CheckNumber(n) == 0 && slots_[n].fd >= 0; }

int Files::RecordLength(int n) const { return IsOpen(n) ? slots_[n].recordLength : 0; }

const std::string& Files::DosName(int n) const { return IsOpen(n) ? slots_[n].dosName : kEmpty; }

int Files::TryOpen(int n, std::string_view dosPath, FileMode mode, int recordLength) {
  if (int e = CheckNumber(n)) return e;
  Close(n);
  if (IsRandom(mode) && recordLength < 1) return err::kBadRecordLength;
  MappedPath mp = MapPath(dosPath);
  if (mp.error) return mp.error;
  int fd = ::open(mp.path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0664);
  if (fd < 0) {
    int e = errno;
    if (e == ENOENT) {
      // A missing folder on the way is "path not found"; a missing file 53.
      std::size_t slash = mp.path.find_last_of('/');
      struct stat st{};
      bool folderThere = slash == std::string::npos ||
                         (stat(mp.path.substr(0, slash == 0 ? 1 : slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode));
      return folderThere ? err::kFileNotFound : err::kPathNotFound;
    }
    return ErrorFromErrno(e);
  }
  Slot& s = slots_[n];
  s.fd = fd;
  s.mode = mode;
  s.recordLength = recordLength;
  s.dosName = std::string(dosPath);
  s.readPos = 0;
  return 0;
}

Outcome Files::Open(int n, std::string_view dosPath, FileMode mode, int recordLength) {
  return Guarded("open", std::string(dosPath), [&] { return TryOpen(n, dosPath, mode, recordLength); });
}

void Files::Close(int n) {
  if (!IsOpen(n)) return;
  ::close(slots_[n].fd);  // closing the description releases its locks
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
  rec.assign(static_cast<std::size_t>(s.recordLength), '\0');
  off_t at = static_cast<off_t>(k - 1) * s.recordLength;
  std::size_t done = 0;
  while (done < rec.size()) {
    ssize_t r = ::pread(s.fd, rec.data() + done, rec.size() - done, at + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    if (r == 0) break;  // past the end: the rest stays zero bytes
    done += static_cast<std::size_t>(r);
  }
  return 0;
}

Outcome Files::Get(int n, long k, std::string& rec) {
  return Guarded("get", DosName(n), [&] { return TryGet(n, k, rec); });
}

int Files::TryPut(int n, long k, std::string_view rec) {
  if (!IsOpen(n)) return err::kBadFileNumber;
  const Slot& s = slots_[n];
  if (s.mode != FileMode::Random) return err::kBadFileMode;
  if (k < 1) return err::kBadRecordNumber;
  std::string buf(rec.substr(0, static_cast<std::size_t>(s.recordLength)));
  buf.resize(static_cast<std::size_t>(s.recordLength), '\0');
  off_t at = static_cast<off_t>(k - 1) * s.recordLength;
  // A record another workstation holds locked may not be overwritten.
  if (OtherHolds(s.fd, at, s.recordLength)) return err::kFileInUse;
  std::size_t done = 0;
  while (done < buf.size()) {
    ssize_t w = ::pwrite(s.fd, buf.data() + done, buf.size() - done, at + static_cast<off_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    done += static_cast<std::size_t>(w);
  }
  return 0;
}

Outcome Files::Put(int n, long k, std::string_view rec) {
  return Guarded("put", DosName(n), [&] { return TryPut(n, k, rec); });
}

int Files::TryLength(int n, long& bytes) const {
  bytes = 0;
  if (!IsOpen(n)) return err::kBadFileNumber;
  struct stat st{};
  if (fstat(slots_[n].fd, &st) != 0) return ErrorFromErrno(errno);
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
  return len > 0 ? Length(n) / len : 0;
}

int Files::LockRange(int n, long first, long last, long& start, long& length) const {
  if (!IsOpen(n)) return err::kBadFileNumber;
  if (first <= 0) {  // whole file, including what is appended later
    start = 0;
    length = 0;
    return 0;
  }
  if (last < first) last = first;
  start = (first - 1) * slots_[n].recordLength;
  length = (last - first + 1) * slots_[n].recordLength;
  return 0;
}

int Files::TryLock(int n, long first, long last) {
  long start = 0, length = 0;
  if (int e = LockRange(n, first, last, start, length)) return e;
  struct flock fl = LockRequest(F_WRLCK, start, length);
  if (fcntl(slots_[n].fd, F_OFD_SETLK, &fl) != 0) {
    if (errno == EAGAIN || errno == EACCES) return err::kFileInUse;
    if (errno == EBADF) {
      // A read-only handle cannot take a write lock; take a read lock so
      // that writers still see the range as held.
      fl.l_type = F_RDLCK;
      if (fcntl(slots_[n].fd, F_OFD_SETLK, &fl) == 0) return 0;
      return err::kFileInUse;
    }
    return ErrorFromErrno(errno);
  }
  return 0;
}

Outcome Files::Lock(int n, long first, long last) {
  return Guarded("lock", DosName(n), [&] { return TryLock(n, first, last); });
}

void Files::Unlock(int n, long first, long last) {
  long start = 0, length = 0;
  if (LockRange(n, first, last, start, length)) return;
  struct flock fl = LockRequest(F_UNLCK, start, length);
  (void)fcntl(slots_[n].fd, F_OFD_SETLK, &fl);
}

int Files::TryWrite(int n, std::string_view bytes) {
  if (!IsOpen(n)) return err::kBadFileNumber;
  const Slot& s = slots_[n];
  if (s.mode != FileMode::Output && s.mode != FileMode::Append) return err::kBadFileMode;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(s.fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    done += static_cast<std::size_t>(w);
  }
  return 0;
}

Outcome Files::Write(int n, std::string_view bytes) {
  return Guarded("write", DosName(n), [&] { return TryWrite(n, bytes); });
}

bool Files::ReadLine(int n, std::string& line) {
  line.clear();
  if (!IsOpen(n) || slots_[n].mode != FileMode::Input) return false;
  Slot& s = slots_[n];
  bool any = false;
  char c;
  for (;;) {
    ssize_t r = ::pread(s.fd, &c, 1, s.readPos);
    if (r <= 0) break;
    ++s.readPos;
    any = true;
    if (c == '\n') break;
    if (c == '\r') continue;
    line += c;
  }
  return any;
}

Files& CurrentFiles() {
  static Files files;
  return files;
}

bool FileExists(std::string_view dosPath) {
  MappedPath mp = MapPath(dosPath);
  struct stat st{};
  return mp.error == 0 && stat(mp.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view dosPath) {
  MappedPath mp = MapPath(dosPath);
  struct stat st{};
  return mp.error == 0 && stat(mp.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int TryDeleteFile(std::string_view dosPath) {
  MappedPath mp = MapPath(dosPath);
  if (mp.error) return mp.error;
  if (::unlink(mp.path.c_str()) != 0) return errno == ENOENT ? err::kFileNotFound : ErrorFromErrno(errno);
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
  if (::lstat(to.path.c_str(), &st) == 0) return err::kFileAlreadyExists;
  if (::rename(from.path.c_str(), to.path.c_str()) != 0) return ErrorFromErrno(errno, true);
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
  std::sort(names.begin(), names.end());
  return names;
}

int TryReadWholeFile(std::string_view dosPath, std::string& bytes) {
  bytes.clear();
  MappedPath mp = MapPath(dosPath);
  if (mp.error) return mp.error;
  int fd = ::open(mp.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? err::kFileNotFound : ErrorFromErrno(errno);
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      int e = ErrorFromErrno(errno);
      ::close(fd);
      return e;
    }
    if (r == 0) break;
    bytes.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fd);
  return 0;
}

int TryWriteWholeFile(std::string_view dosPath, std::string_view bytes) {
  MappedPath mp = MapPath(dosPath);
  if (mp.error) return mp.error;
  int fd = ::open(mp.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
  if (fd < 0) return ErrorFromErrno(errno, true);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      int e = ErrorFromErrno(errno);
      ::close(fd);
      return e;
    }
    done += static_cast<std::size_t>(w);
  }
  return ::close(fd) == 0 ? 0 : ErrorFromErrno(errno);
}

}  // namespace payroll::platform
