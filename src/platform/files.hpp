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
#pragma once

#include <array>
#include <string>
#include <string_view>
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
  // Writes record k; rec is cut or zero-padded to the record length. The
  // file grows as needed.
  int TryPut(int n, long k, std::string_view rec);
  Outcome Put(int n, long k, std::string_view rec);

  // File length in bytes (LOF) and in whole records.
  int TryLength(int n, long& bytes) const;
  long Length(int n) const;  // 0 when not open
  long RecordCount(int n) const;

  // Locks records first..last (1-based); first = 0 locks the whole file.
  int TryLock(int n, long first = 0, long last = 0);
  Outcome Lock(int n, long first = 0, long last = 0);
  // Releasing a range that is not held is silent.
  void Unlock(int n, long first = 0, long last = 0);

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
    long readPos = 0;
  };
  int CheckNumber(int n) const;
  int LockRange(int n, long first, long last, long& start, long& length) const;
  std::array<Slot, kMaxFileNumber + 1> slots_{};
};

// The files of this process.
Files& CurrentFiles();

// Whole-file services by DOS name.
bool FileExists(std::string_view dosPath);
bool FolderExists(std::string_view dosPath);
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
// Reads or writes a whole file (tools and copies).
int TryReadWholeFile(std::string_view dosPath, std::string& bytes);
int TryWriteWholeFile(std::string_view dosPath, std::string_view bytes);

}  // namespace payroll::platform
