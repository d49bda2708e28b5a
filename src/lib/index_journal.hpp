// Inside the index engine: the journal beside an index file, which makes
// every change of an index all-or-nothing for a program killed midway (and,
// with sync_writes = journal or every, for a power cut).
//
// "J!Record.INJ" lies beside "J!Record.INX" (the index's name with the
// extension ".INJ"). It is empty, or missing, except while a change is
// being written. A writer, holding the index's whole-file lock:
//   1. writes the before-images of every record it will change (record
//      number and bytes) and the file's length, with a checksum over the
//      whole journal, and syncs it;
//   2. writes the records in place and syncs the index;
//   3. empties the journal (synced).
// Whoever takes the whole-file lock next looks at the journal first: a
// complete journal means its writer died between 1 and 3, and it is rolled
// back (the records put back, the file cut to its length: the state before
// that change); a torn one (wrong checksum) means its writer died in 1,
// before the index was touched, and it is emptied. A dead process's locks
// are gone, so the next locker may do this safely.
//
// Layout (little-endian; a file of this system alone, which the suite's
// other programs never see):
//   0   8   "INXJRNL1"
//   8   4   record length L of the images
//   12  8   the index file's length in bytes before the change
//   20  4   number of images n
//   24  n x (4 record number, L bytes: the record before the change)
//   end 8   FNV-1a 64-bit checksum of every byte before it
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace payroll::lib::index_detail {

struct JournalImage {
  std::int32_t record = 0;  // 1-based, of length recordLength
  std::string bytes;
};

struct Journal {
  int recordLength = 0;
  long fileLength = 0;  // bytes, before the change
  std::vector<JournalImage> images;
};

std::string EncodeJournal(const Journal& j);
// False for a torn journal: cut short, not ours, or its checksum wrong.
bool DecodeJournal(std::string_view bytes, Journal& j);

inline constexpr const char* kJournalExtension = ".INJ";

// The journal of the index open on a file number. Every file error goes
// through the active handler; a step given up throws GaveUp.
class IndexJournal {
 public:
  IndexJournal(platform::Files& files, int indexFile);

  // True when the journal holds anything: a writer died midway.
  bool Pending();
  // With the write lock held: rolls a complete journal back, empties a torn
  // one; nothing when it is empty.
  void Recover();
  // A whole change: step 1 with the before-images, then writeInPlace (the
  // in-place writes; it throws GaveUp when one is given up), then steps 2's
  // sync and 3. A step given up puts the images back at once (the file cut
  // to its length, synced, the journal emptied) and throws GaveUp.
  void Change(const Journal& before, const std::function<void()>& writeInPlace);

 private:
  void Write(const Journal& j);
  void Commit();
  void RollBack(const Journal& j);
  void Empty();
  platform::Files& files_;
  int indexFile_;
  platform::SideFile side_;
};

}  // namespace payroll::lib::index_detail
