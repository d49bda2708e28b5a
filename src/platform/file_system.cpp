/*
 * Passes the file layer's calls on to Linux and holds the pointer that decides which
 * implementation is in force. A ScopedFileSystem swaps that pointer and puts the former one back
 * when it is destroyed, so nested ones must end in reverse order. The sync setting is worked out
 * here as well and cached between writes.
 */
#include "platform/file_system.hpp"

#include <stdio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/settings.hpp"
#include "text/basic.hpp"

namespace payroll::platform {

namespace {

// Each call retried on EINTR, as every caller would do.
template <class Call>
auto Uninterrupted(Call&& call) {
  // errno is looked at only after a negative result, since a successful call leaves it
  // unspecified. A short count is returned as it is, for the caller to deal with.
  for (;;) {
    auto r = call();
    if (r >= 0 || errno != EINTR) return r;
  }
}

class LinuxFileSystem final : public FileSystem {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    return Uninterrupted([&] { return ::open(path, flags, mode); });
  }
  // Not retried on EINTR: Linux has released the descriptor by then, and a second close could hit
  // a file that has since been given the same number.
  int Close(int fd) override { return ::close(fd); }
  ssize_t Read(int fd, void* buffer, std::size_t count, off_t at) override {
    // pread leaves the descriptor's position alone, so reads at an offset do not disturb
    // sequential ones.
    return Uninterrupted([&] { return at >= 0 ? ::pread(fd, buffer, count, at) : ::read(fd, buffer, count); });
  }
  ssize_t Write(int fd, const void* buffer, std::size_t count, off_t at) override {
    return Uninterrupted([&] { return at >= 0 ? ::pwrite(fd, buffer, count, at) : ::write(fd, buffer, count); });
  }
  int Truncate(int fd, off_t length) override {
    return Uninterrupted([&] { return ::ftruncate(fd, length); });
  }
  int Lock(int fd, int command, struct flock* request) override { return ::fcntl(fd, command, request); }
  int Stat(const char* path, int fd, struct stat* st) override { return path ? ::stat(path, st) : ::fstat(fd, st); }
  int Delete(const char* path) override { return ::unlink(path); }
  int Sync(int fd) override {
    return Uninterrupted([&] { return ::fdatasync(fd); });
  }
  int Rename(const char* from, const char* to) override { return ::rename(from, to); }
};

LinuxFileSystem g_linux;
FileSystem* g_current = &g_linux;

}  // namespace

long FileSystem::FileSystemKind(int fd) {
  struct statfs st{};
  return ::fstatfs(fd, &st) == 0 ? static_cast<long>(st.f_type) : 0;
}

FileSystem& RealFileSystem() { return g_linux; }
FileSystem& CurrentFileSystem() { return *g_current; }

ScopedFileSystem::ScopedFileSystem(FileSystem& fs) : previous_(g_current) { g_current = &fs; }
ScopedFileSystem::~ScopedFileSystem() { g_current = previous_; }

SyncWrites SyncSetting() {
  // Asked at every write: the answer is kept while the settings stay as
  // they were.
  static const Settings* readFrom = nullptr;
  static unsigned long revision = 0;
  static SyncWrites kept = SyncWrites::Journal;
  const Settings& settings = CurrentSettings();
  // Both the object and its revision must match, because another Settings object could carry the
  // same revision number.
  if (readFrom == &settings && revision == settings.Revision()) return kept;
  // Anything but the two other words keeps the safe default.
  const std::string v = text::UCase(settings.Raw("sync_writes"));
  kept = v == "EVERY" ? SyncWrites::Every : v == "OFF" ? SyncWrites::Off : SyncWrites::Journal;
  // The key of the cache is stored after the value, so if reading the setting throws, the next
  // call reads it again.
  readFrom = &settings;
  revision = settings.Revision();
  return kept;
}

}  // namespace payroll::platform
