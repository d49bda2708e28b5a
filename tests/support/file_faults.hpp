// A file system for tests that passes every call to the real one, except
// the faults it is told to make:
//   Fail(kind, n, errno)   the nth call of a kind fails with that errno;
//   ShortWrite(n, bytes)   the nth write writes only its first bytes;
//   FailWritesTo(part, n, errno)  the nth write to a file whose path holds
//                          part fails with that errno (one file among
//                          many: a program's output file);
//   CrashAt(n, keep)       a crash point: the nth change (a write, truncate,
//                          delete or rename, counted together) keeps only
//                          its first keep bytes (a write cut short by the
//                          kill), and every later change and sync is
//                          dropped, as if the process had been killed
//                          there; reads and locks go on, so the code under
//                          test runs to its end without reaching the disk.
// Calls are counted from the installation (ScopedFaults) on.
#pragma once

#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/file_system.hpp"

namespace payroll::testing {

class FaultyFileSystem : public platform::FileSystem {
 public:
  using Call = platform::FileCall;

  void Fail(Call kind, int n, int errnoValue) { failures_[{kind, n}] = errnoValue; }
  void ShortWrite(int n, std::size_t bytes) { shortWrites_[n] = bytes; }
  void FailWritesTo(std::string pathPart, int n, int errnoValue) {
    pathPart_ = std::move(pathPart);
    pathWrite_ = n;
    pathErrno_ = errnoValue;
  }
  void CrashAt(int change, std::size_t keep = 0) {
    crashAt_ = change;
    keep_ = keep;
  }

  // Runs before every write with its number (a writer slowed down).
  std::function<void(int)> beforeWrite;

  int Count(Call kind) const {
    auto it = counts_.find(kind);
    return it == counts_.end() ? 0 : it->second;
  }
  // Writes, truncates, deletes and renames so far.
  int Changes() const { return changes_; }
  bool Crashed() const { return crashAt_ > 0 && changes_ >= crashAt_; }

  int Open(const char* path, int flags, mode_t mode) override {
    if (int e = Fault(Call::Open)) return Failed(e);
    // A dead process neither creates nor empties a file.
    if (Crashed() && (flags & (O_CREAT | O_TRUNC))) {
      int fd = Real().Open(path, flags & ~(O_CREAT | O_TRUNC), mode);
      return fd >= 0 || errno != ENOENT ? fd : Real().Open("/dev/null", O_RDWR | O_CLOEXEC, 0);
    }
    const int fd = Real().Open(path, flags, mode);
    if (fd >= 0 && !pathPart_.empty()) {
      if (std::string(path).find(pathPart_) != std::string::npos) watched_.insert(fd);
      else watched_.erase(fd);
    }
    return fd;
  }
  int Close(int fd) override {
    watched_.erase(fd);
    return Real().Close(fd);
  }
  ssize_t Read(int fd, void* buffer, std::size_t count, off_t at) override {
    if (int e = Fault(Call::Read)) return Failed(e);
    return Real().Read(fd, buffer, count, at);
  }
  ssize_t Write(int fd, const void* buffer, std::size_t count, off_t at) override {
    if (int e = Fault(Call::Write)) return Failed(e);
    if (watched_.count(fd) && ++pathWrites_ == pathWrite_) return Failed(pathErrno_);
    if (beforeWrite) beforeWrite(Count(Call::Write));
    if (Change()) {
      if (crashAt_ == changes_ && keep_ > 0) (void)Real().Write(fd, buffer, std::min(keep_, count), at);
      return static_cast<ssize_t>(count);
    }
    auto cut = shortWrites_.find(Count(Call::Write));
    if (cut != shortWrites_.end()) count = std::min(count, cut->second);
    return Real().Write(fd, buffer, count, at);
  }
  int Truncate(int fd, off_t length) override {
    if (int e = Fault(Call::Truncate)) return Failed(e);
    return Change() ? 0 : Real().Truncate(fd, length);
  }
  int Lock(int fd, int command, struct flock* request) override {
    if (int e = Fault(Call::Lock)) return Failed(e);
    return Real().Lock(fd, command, request);
  }
  int Stat(const char* path, int fd, struct stat* st) override {
    if (int e = Fault(Call::Stat)) return Failed(e);
    return Real().Stat(path, fd, st);
  }
  int Delete(const char* path) override {
    if (int e = Fault(Call::Delete)) return Failed(e);
    return Change() ? 0 : Real().Delete(path);
  }
  int Sync(int fd) override {
    if (int e = Fault(Call::Sync)) return Failed(e);
    return Crashed() ? 0 : Real().Sync(fd);
  }
  int Rename(const char* from, const char* to) override {
    if (int e = Fault(Call::Rename)) return Failed(e);
    return Change() ? 0 : Real().Rename(from, to);
  }

 private:
  static platform::FileSystem& Real() { return platform::RealFileSystem(); }
  static int Failed(int e) {
    errno = e;
    return -1;
  }
  // Counts a call; the errno to fail it with, or 0.
  int Fault(Call kind) {
    int n = ++counts_[kind];
    auto it = failures_.find({kind, n});
    return it == failures_.end() ? 0 : it->second;
  }
  // Counts a change; true when it is to be dropped (at or after the crash
  // point).
  bool Change() {
    ++changes_;
    return Crashed();
  }

  std::map<std::pair<Call, int>, int> failures_;
  std::map<int, std::size_t> shortWrites_;
  std::map<Call, int> counts_;
  int changes_ = 0;
  int crashAt_ = 0;
  std::size_t keep_ = 0;
  std::string pathPart_;
  int pathWrite_ = 0, pathWrites_ = 0, pathErrno_ = 0;
  std::set<int> watched_;
};

// A FaultyFileSystem in force for the lifetime of the object.
class ScopedFaults : public FaultyFileSystem {
 public:
  ScopedFaults() : scope_(*this) {}

 private:
  platform::ScopedFileSystem scope_;
};

}  // namespace payroll::testing
