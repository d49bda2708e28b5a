// The system calls of the file layer, behind one small interface.
//
// Every open, read, write, truncate, lock, stat, delete, sync and rename
// that files.cpp makes (numbered files, journals, output files, whole-file
// reads and writes), and the printer file's, goes through CurrentFileSystem(). The one in force is
// the real one, which calls Linux; a test may install another for a while
// (ScopedFileSystem) that fails chosen calls or stops writing, so that
// every error path and every crash point can be reached. Nothing else in
// the programs knows which one is in force.
//
// Each call behaves as its Linux call: -1 (or a short count) with errno set.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace payroll::platform {

// The kinds of call, for a backend that counts or fails them.
enum class FileCall { Open, Read, Write, Truncate, Lock, Stat, Delete, Sync, Rename };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  // at >= 0 reads or writes at that offset (pread, pwrite); at < 0 at the
  // descriptor's position (read, write: sequential and append files).
  virtual ssize_t Read(int fd, void* buffer, std::size_t count, off_t at) = 0;
  virtual ssize_t Write(int fd, const void* buffer, std::size_t count, off_t at) = 0;
  virtual int Truncate(int fd, off_t length) = 0;
  // fcntl with F_OFD_SETLK or F_OFD_GETLK.
  virtual int Lock(int fd, int command, struct flock* request) = 0;
  // stat of a path, or fstat of a descriptor when path is null.
  virtual int Stat(const char* path, int fd, struct stat* st) = 0;
  // The kind of file system a descriptor's file lies on (fstatfs's f_type),
  // 0 when it cannot be told.
  virtual long FileSystemKind(int fd);
  virtual int Delete(const char* path) = 0;
  // fdatasync (a folder's descriptor: its entries).
  virtual int Sync(int fd) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
};

// The Linux calls themselves.
FileSystem& RealFileSystem();

// The one in force: the real one unless a test installed another.
FileSystem& CurrentFileSystem();

// Puts a file system in force for the lifetime of the object; they nest.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& fs);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

// What is synced to the disk, from the sync_writes setting:
//   Journal  index journals, the index after its in-place writes, and
//            finished output files (the default);
//   Every    all of that, and every record or text write as it is made;
//   Off      nothing (a killed program is still safe, a power cut is not).
enum class SyncWrites { Journal, Every, Off };
SyncWrites SyncSetting();
inline bool SyncsJournals() { return SyncSetting() != SyncWrites::Off; }
inline bool SyncsEveryWrite() { return SyncSetting() == SyncWrites::Every; }

}  // namespace payroll::platform
