// Inside the index engine: the record layout of an ".INX" file and the
// record store an operation works through.
//
// Every record of an index file has the length 60 x KeyLength + 250.
// Record 1 is the header; every other record is a node: a tree node (top
// node or leaf: a count, 60 entries of key and record number, two links),
// a free-record node (a count and 75 data record numbers) or a free node
// (only its NextLink means something). Integers are little-endian.
//
// The store reads records through the guarded file operations, so that the
// active error handler decides about every failure, checks what it reads
// (node numbers inside the file, counts in range, chains bounded by the
// number of records), and keeps the records an operation changes in its own
// buffers until Flush writes them all, header last, through the journal
// (index_journal.hpp). A give-up, a corrupt record or a program killed
// midway therefore leaves the file as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/index.hpp"
#include "platform/files.hpp"
#include "text/le_bytes.hpp"

namespace payroll::lib::index_detail {

inline constexpr int kHeaderBytes = 54;

using text::GetLe16;
using text::GetLe32;
using text::PutLe16;
using text::PutLe32;

// A view of one node record. Entry indices are 0-based here.
class NodeView {
 public:
  NodeView(std::string& bytes, int keyLength) : p_(bytes.data()), k_(keyLength) {}

  int Count() const { return GetLe16(p_); }
  void SetCount(int n) { PutLe16(p_, static_cast<std::int16_t>(n)); }

  std::string_view Key(int i) const { return {Entry(i), static_cast<std::size_t>(k_)}; }
  std::int32_t Rec(int i) const { return GetLe32(Entry(i) + k_); }
  void SetKey(int i, std::string_view key);
  void SetRec(int i, std::int32_t r) { PutLe32(Entry(i) + k_, r); }
  std::string_view LastKey() const { return Count() > 0 ? Key(Count() - 1) : std::string_view(); }

  // Inserts at i, moving entries i.. one place on; the count must be below 60.
  void Insert(int i, std::string_view key, std::int32_t rec);
  // Removes entry i; the freed last place is zeroed.
  void Remove(int i);
  // Keeps the first n entries and zeroes the rest of the entry area.
  void Truncate(int n);
  // Appends count entries of another node (same key length) from its entry from.
  void AppendFrom(const NodeView& src, int from, int count);
  // Removes the first n entries, moving the rest to the front.
  void DropFront(int n);

  std::int32_t Next() const { return GetLe32(p_ + IndexNextLinkOffset(k_)); }
  std::int32_t Prev() const { return GetLe32(p_ + IndexPrevLinkOffset(k_)); }
  void SetNext(std::int32_t v) { PutLe32(p_ + IndexNextLinkOffset(k_), v); }
  void SetPrev(std::int32_t v) { PutLe32(p_ + IndexPrevLinkOffset(k_), v); }

  // Free-record node: slots 0..74 of record numbers after the count; the
  // next free-record node sits in the PrevLink place.
  std::int32_t Slot(int i) const { return GetLe32(p_ + SlotOffset(i)); }
  void SetSlot(int i, std::int32_t v) { PutLe32(p_ + SlotOffset(i), v); }
  std::int32_t NextFreeRecordNode() const { return Prev(); }
  void SetNextFreeRecordNode(std::int32_t v) { SetPrev(v); }

  int EntryBytes() const { return IndexEntryBytes(k_); }

 private:
  char* Entry(int i) const { return p_ + kIndexCountBytes + EntryBytes() * i; }
  static int SlotOffset(int i) { return kIndexCountBytes + kIndexNumberBytes * i; }
  char* p_;
  int k_;
};

IndexHeader DecodeHeader(std::string_view rec);
// Writes the header fields into the first 54 bytes of rec; the rest of the
// record stays as it is.
void EncodeHeader(const IndexHeader& h, std::string& rec);

// Thrown inside an operation: the handler gave a failed step up.
struct GaveUp {};
// Thrown inside an operation: the file does not hold a sound index.
struct CorruptIndex {
  std::string what;
};

// The error number a corrupt index is reported with.
inline constexpr int kCorruptIndexError = platform::err::kBadRecordNumber;

class IndexStore {
 public:
  // Starts an operation on an open index file, whose lock the caller holds:
  // forgets every buffered record. An operation that will write keeps the
  // records as read, for the journal.
  void Begin(platform::Files& files, int fileNumber, bool writing = false);
  // Reads record 1 and checks its key length against the record length and
  // its NextNodeNumber against the end of the file.
  void ReadHeader();
  IndexHeader& header() { return header_; }
  int KeyLength() const { return header_.keyLength; }
  void HeaderChanged() { headerDirty_ = true; }

  // A top node or a leaf (count 0..60). A node that one operation meets in
  // two roles (a leaf that is also a top node, say) is a corrupt index.
  NodeView Top(long n);
  NodeView Leaf(long n);
  // Either kind, unchecked for its role (count 0..60).
  NodeView Tree(long n);
  // A free-record node (count 0..75).
  NodeView FreeRecords(long n);
  // Marks node n for writing.
  void Changed(long n);

  // AllocIndexNode: a zeroed record for a new node, from the free-node list
  // or the end of the file; marked for writing.
  long AllocNode();
  // Puts node n on the free-node list (zeroed, NextLink = the old head).
  void FreeNode(long n);

  // The most nodes a chain can hold: bounds every walk.
  long ChainBound() const { return diskRecords_ + static_cast<long>(used_); }

  // Writes every changed record, newest first, and the header last: their
  // before-images into the journal first, the journal emptied after.
  void Flush();

  [[noreturn]] static void Corrupt(std::string what) { throw CorruptIndex{std::move(what)}; }

 private:
  struct Slot {
    long number = 0;
    std::string bytes;
    std::string original;  // as read, when the operation writes
    bool hasOriginal = false;
    bool dirty = false;
    bool freed = false;  // on the free-node list since this operation freed it
    char role = 0;       // how this operation uses it: 'T', 'L', 'R' or not yet
  };
  Slot* Find(long n);
  Slot& Load(long n);
  NodeView Checked(long n, char role, int most, const char* what);
  Slot& Fresh(long n);
  void CheckNumber(long n);

  platform::Files* files_ = nullptr;
  int fileNumber_ = 0;
  int recordLength_ = 0;
  long diskRecords_ = 0;
  long fileBytes_ = 0;  // the file's length when the operation began
  bool writing_ = false;
  std::string headerBytes_;
  IndexHeader header_;
  bool headerDirty_ = false;
  // Buffers are kept from one operation to the next; used_ of them are live.
  std::vector<std::unique_ptr<Slot>> slots_;
  std::size_t used_ = 0;
};

// The one store of the library (the index routines never nest).
IndexStore& SharedStore();

// The screen notices in force.
IndexNotices& Notices();

// Runs one attempt of an operation body until it neither finds the file
// corrupt nor is told to retry: a corrupt file goes to the active handler
// as a file error (Retry runs the body again, Skip gives up). Returns false
// when the operation was given up.
template <class Body>
bool RunIndexAttempts(platform::Files& files, int fileNumber, Body&& body) {
  for (;;) {
    try {
      body();
      return true;
    } catch (const GaveUp&) {
      return false;
    } catch (const CorruptIndex& c) {
      std::string name = files.DosName(fileNumber);
      if (!platform::RaiseError(platform::PlatformError{kCorruptIndexError, "index: " + c.what, name})) return false;
    }
  }
}

// Holds the lock on a whole index file for one operation; the lock goes
// when the guard does. Writers take the write lock, finds and scans a read
// lock. Once the lock is held the journal is looked at: with the write lock
// a journal a writer left behind is rolled back (or emptied when torn);
// with a read lock a journal that is not empty turns the lock into the
// write lock first, so that a reader never sees a change half made.
// Throws GaveUp when a step of that was given up.
enum class IndexAccess { Read, Write };
class IndexLock {
 public:
  // withRetryCount: the library's handler is active (IndexHandlerScope),
  // and a retry count of 99 after the lock means the user gave it up.
  IndexLock(platform::Files& files, int fileNumber, IndexAccess access, bool withRetryCount = true);
  ~IndexLock() { Release(); }
  IndexLock(const IndexLock&) = delete;
  IndexLock& operator=(const IndexLock&) = delete;
  // False when the user gave the lock up (the operation must report 99).
  bool held() const { return held_; }

 private:
  bool Take(IndexAccess access);
  void Release();
  platform::Files& files_;
  int fileNumber_;
  bool withRetryCount_;
  bool locked_ = false;
  bool held_ = false;
};

// Keys compare stripped of trailing blanks, byte by byte unsigned.
inline bool KeyLess(std::string_view a, std::string_view b) { return CompareIndexKeys(a, b) < 0; }

}  // namespace payroll::lib::index_detail
