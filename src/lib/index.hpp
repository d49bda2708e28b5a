// The ".INX" index files: a fixed-length text key to a record number of the
// data file of the same base name.
//
// An index is two levels deep: a chain of top nodes (RootNode, then NextLink)
// whose entries name the leaves and carry each leaf's highest key, over
// leaves that hold up to 60 keys in ascending order with their record
// numbers. Record 1 is the header. The files are shared with the suite's
// other programs, byte for byte.
//
// Keys compare stripped of trailing blanks, byte by byte as unsigned values,
// a prefix first. A key longer than the file's key length is cut to it.
//
// Every file operation goes through the guarded operations of
// platform/files.hpp with the library's file-error handler active (see
// IndexHandlerScope): it decides retry or give-up, and a give-up makes the
// operation return status 99 with the file unchanged. Each operation holds
// the whole-file lock of the index while it works: the write lock to change
// it, a read lock to find or scan, so that a reader never meets a change
// half made. A change is written through the journal beside the index, so
// that a program killed midway leaves the index as it was before
// (index_journal.hpp). A file that does not hold a sound index (counts out
// of range, node numbers outside the file or a next node number past its
// end, a cycle in a chain, a key length that does not fit the record
// length) is a file error of number 63 through the same handler, never a
// wild read or write.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/errors.hpp"
#include "platform/files.hpp"

namespace payroll::lib {

// IndexOp operations.
inline constexpr int kIndexAddNew = 1;         // add; a new data record number comes back
inline constexpr int kIndexFind = 2;           // find; the record number comes back
inline constexpr int kIndexDeleteRelease = 3;  // delete; its record number is kept for reuse by op 1
inline constexpr int kIndexDeleteOnly = 4;     // delete the key only
inline constexpr int kIndexAddGiven = 5;       // add with the given record number

// Status codes of the index routines.
inline constexpr std::int16_t kIndexDone = 0;
inline constexpr std::int16_t kIndexKeyPresent = 8;
inline constexpr std::int16_t kIndexKeyNotFound = 9;
inline constexpr std::int16_t kIndexEmpty = 10;
inline constexpr std::int16_t kIndexGaveUp = 99;

inline constexpr int kIndexNodeEntries = 60;
inline constexpr int kIndexFreeRecordSlots = 75;
// Largest key length whose record length fits a 16-bit record length.
inline constexpr int kIndexMaxKeyLength = 541;

// A node record: a 16-bit count, kIndexNodeEntries entries of key and
// 32-bit record number, then the two 32-bit links NextLink and PrevLink.
inline constexpr int kIndexCountBytes = 2;
inline constexpr int kIndexNumberBytes = 4;
constexpr int IndexEntryBytes(int keyLength) { return keyLength + kIndexNumberBytes; }
constexpr int IndexNextLinkOffset(int keyLength) {
  return kIndexCountBytes + kIndexNodeEntries * IndexEntryBytes(keyLength);
}
constexpr int IndexPrevLinkOffset(int keyLength) { return IndexNextLinkOffset(keyLength) + kIndexNumberBytes; }
// The record length of every record of an index file of key length k
// (60 k + 250).
constexpr int IndexRecordLength(int keyLength) { return IndexPrevLinkOffset(keyLength) + kIndexNumberBytes; }
static_assert(IndexRecordLength(1) == 60 * 1 + 250 && IndexRecordLength(9) == 60 * 9 + 250);
// The free-record slots end where the links of the shortest key begin.
static_assert(kIndexCountBytes + kIndexFreeRecordSlots * kIndexNumberBytes <= IndexNextLinkOffset(1));

// The header, record 1 (its first 54 bytes).
struct IndexHeader {
  std::int32_t rootNode = 0;          // first top node; 0 = no key was ever added
  std::int32_t freeNodeHead = 0;      // first node of the free-node list
  std::int32_t nextNodeNumber = 2;    // next never-used record of the file
  std::string indexName;              // 28 bytes, as given at creation
  std::int16_t keyLength = 0;
  std::int32_t keyCount = 0;
  std::int32_t freeRecordHead = 0;    // first free-record node
  std::int32_t nextRecordNumber = 1;  // next never-used data record number
};

// Compares two keys stripped of trailing blanks (negative, 0, positive).
int CompareIndexKeys(std::string_view a, std::string_view b);

// The entry point. fileNumber is the number the caller opened the ".INX"
// file on (random, shared, record length IndexRecordLength). Ops 1 and 5
// return 0, 8 (already present: recordNumber gives the present entry's) or
// 99; op 2 returns 0, 9, 10 (or 99 when its read lock or a read was given
// up); ops 3 and 4 return 0 with the deleted entry's record number, 9, 10
// or 99. Any other op does nothing and leaves status as it was.
void IndexOp(int fileNumber, int op, std::string_view key, std::int32_t& recordNumber, std::int16_t& status);

// Op 4 on the old key, then (only when that returned 0) op 5 with the new
// key and the record number op 4 returned, as one operation under one lock
// and written together: when the add fails (8 or 99) nothing is written and
// the old key stays with its record number; status is that of the last
// step (8 gives the present entry's record number).
void IndexChangeKey(int fileNumber, std::string_view oldKey, std::string_view newKey, std::int32_t& recordNumber,
                    std::int16_t& status);

// Empties the pair name + ".DAT" / name + ".INX" and writes a new header
// (IndexName = name as given, e.g. "..\MASTER\J!Record"). The ".INX" is
// emptied in place under its write lock and journal (other workstations
// that hold it open see the new index; a program killed midway leaves the
// old one), then the ".DAT" file is deleted. Errors go to the active
// handler; Skipped when one was given up. A key length outside 1..541 is
// refused (std::invalid_argument).
platform::Outcome CreateIndexFile(std::string_view name, int keyLength);

// The result list the programs pass to IndexStep: record numbers at
// indices 1 to count (at most 60 in one call).
using IndexResultList = std::array<std::int32_t, 71>;

// Walks the index in key order and returns the record numbers of the keys
// from lowKey to highKey, one leaf's matches per call. The data file is open
// on indexFile + 1. topNode 0 or 1 and position 1 start at the root; the
// position is updated for the next call; topNode 0 on return means the scan
// is finished (a last portion may come with it). A data file in use gives
// count 0 with the position unchanged, after the in-use notice. A portion
// whose keys fall below those handed back before (a top chain that loops)
// is a corrupt index, so every scan "until top node 0" ends.
void IndexStep(int indexFile, std::string_view lowKey, std::string_view highKey, std::int32_t& topNode,
               std::int16_t& position, IndexResultList& results, std::int16_t& count);

// The library's file-in-use retry count: set to 0 by every routine that
// makes the library's handler active, raised by the handler for each
// file-in-use error, 99 when the user gave up.
float& IndexRetryCount();

// Makes the library's file-error handler active for the index routines (and
// the browse list) while it lives, after setting the retry count to 0.
class IndexHandlerScope {
 public:
  IndexHandlerScope();
  ~IndexHandlerScope();
  IndexHandlerScope(const IndexHandlerScope&) = delete;
  IndexHandlerScope& operator=(const IndexHandlerScope&) = delete;

 private:
  std::optional<platform::ScopedErrorHandler> scope_;
};

// The handler IndexHandlerScope installs. nullptr (the default until the
// screen handler is set) lets the errors through to the handler that is
// active outside. Returns the previous one.
platform::ErrorHandler* SetIndexFileErrorHandler(platform::ErrorHandler* handler);

// The screen notices of the index routines. Until a screen layer sets them,
// they show nothing.
class IndexNotices {
 public:
  virtual ~IndexNotices() = default;
  // IndexStep: the data file is in use (row 25, then restored).
  virtual void DataFileInUse() {}
  // CreateIndexFile: the name and key length on rows 17 and 18 while the
  // file is made, then the rows restored.
  virtual void CreatingIndex(std::string_view /*name*/, int /*keyLength*/) {}
  virtual void CreatedIndex() {}
};
// Returns the previous notices; nullptr restores the silent ones.
IndexNotices* SetIndexNotices(IndexNotices* notices);

}  // namespace payroll::lib
