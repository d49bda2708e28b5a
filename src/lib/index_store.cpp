/*
 * Keeps the nodes of one index operation in memory, lets them be edited there and writes them back
 * as a single journalled change. Begin binds the store to a file and ReadHeader must follow, since
 * node views need the key length. Nodes are then loaded into slots on first use and handed out as
 * views on the slot's bytes; Flush writes the slots marked dirty. IndexLock is taken before all
 * this and settles a leftover journal first, so that the store doesn't read a half-made change.
 */
#include "lib/index_store.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "lib/index_journal.hpp"
#include "text/basic.hpp"

namespace payroll::lib {

// Trimming both sides lets a short search key equal its stored form, which SetKey pads with blanks
// to the full width.
int CompareIndexKeys(std::string_view a, std::string_view b) { return text::CompareBytes(text::RTrim(a), text::RTrim(b)); }

namespace index_detail {

// A longer key is cut to the key length; with length 5, "AB" is stored as "AB" and three blanks.
void NodeView::SetKey(int i, std::string_view key) {
  char* e = Entry(i);
  std::size_t n = std::min(key.size(), static_cast<std::size_t>(k_));
  std::memcpy(e, key.data(), n);
  std::memset(e + n, ' ', static_cast<std::size_t>(k_) - n);
}

// The counts of the nodes an operation works on are checked when they are
// read (IndexStore::Checked); the engine splits a full node before it
// inserts. An entry that does not fit here is therefore a fault of the
// engine, not of the file.
void NodeView::Insert(int i, std::string_view key, std::int32_t rec) {
  int n = Count();
  assert(n < kIndexNodeEntries && i >= 0 && i <= n);
  // Opens the gap before the new entry is written: with 4 entries and i = 1, entries 1 to 3 move
  // up one place. The ranges overlap, hence memmove.
  std::memmove(Entry(i + 1), Entry(i), static_cast<std::size_t>((n - i) * EntryBytes()));
  SetKey(i, key);
  SetRec(i, rec);
  SetCount(n + 1);
}

void NodeView::Remove(int i) {
  int n = Count();
  assert(i >= 0 && i < n);
  std::memmove(Entry(i), Entry(i + 1), static_cast<std::size_t>((n - i - 1) * EntryBytes()));
  // The last entry now exists twice, or was the one removed; its old place is zeroed.
  std::memset(Entry(n - 1), 0, static_cast<std::size_t>(EntryBytes()));
  SetCount(n - 1);
}

void NodeView::Truncate(int n) {
  assert(n >= 0 && n <= kIndexNodeEntries);
  std::memset(Entry(n), 0, static_cast<std::size_t>((kIndexNodeEntries - n) * EntryBytes()));
  SetCount(n);
}

void NodeView::AppendFrom(const NodeView& src, int from, int count) {
  int n = Count();
  assert(count >= 0 && from >= 0 && from + count <= src.Count() && n + count <= kIndexNodeEntries);
  // Copies only: src keeps its entries, and the caller has to drop them there if they are meant to
  // move.
  std::memmove(Entry(n), src.Entry(from), static_cast<std::size_t>(count * EntryBytes()));
  SetCount(n + count);
}

void NodeView::DropFront(int n) {
  int c = Count();
  assert(n >= 0 && n <= c);
  std::memmove(Entry(0), Entry(n), static_cast<std::size_t>((c - n) * EntryBytes()));
  // Clears what the move left behind: dropping 4 of 10 entries puts 6 in front and zeroes
  // everything from entry 6 on.
  Truncate(c - n);
}

IndexHeader DecodeHeader(std::string_view rec) {
  std::string b(rec.substr(0, kHeaderBytes));
  // A short record is filled with zeros so that the fixed offsets below stay inside the buffer.
  b.resize(kHeaderBytes, '\0');
  IndexHeader h;
  h.rootNode = GetLe32(b.data() + 0);
  h.freeNodeHead = GetLe32(b.data() + 4);
  h.nextNodeNumber = GetLe32(b.data() + 8);
  h.indexName = b.substr(12, 28);
  h.keyLength = GetLe16(b.data() + 40);
  // The fields are packed without alignment: this 32-bit value directly follows the 16-bit one at
  // 40.
  h.keyCount = GetLe32(b.data() + 42);
  h.freeRecordHead = GetLe32(b.data() + 46);
  h.nextRecordNumber = GetLe32(b.data() + 50);
  return h;
}

// Overwrites only the fields at offsets 0 to 53; further bytes in rec stay as they were read.
void EncodeHeader(const IndexHeader& h, std::string& rec) {
  if (rec.size() < static_cast<std::size_t>(kHeaderBytes)) rec.resize(kHeaderBytes, '\0');
  char* p = rec.data();
  PutLe32(p + 0, h.rootNode);
  PutLe32(p + 4, h.freeNodeHead);
  PutLe32(p + 8, h.nextNodeNumber);
  std::string name = text::PadRight(h.indexName, 28);
  std::memcpy(p + 12, name.data(), 28);
  PutLe16(p + 40, h.keyLength);
  PutLe32(p + 42, h.keyCount);
  PutLe32(p + 46, h.freeRecordHead);
  PutLe32(p + 50, h.nextRecordNumber);
}

void IndexStore::Begin(platform::Files& files, int fileNumber, bool writing) {
  files_ = &files;
  fileNumber_ = fileNumber;
  recordLength_ = files.RecordLength(fileNumber);
  // Taken once per operation: Flush journals this length as the one a rollback cuts the file back
  // to.
  fileBytes_ = files.Length(fileNumber);
  diskRecords_ = recordLength_ > 0 ? fileBytes_ / recordLength_ : 0;
  writing_ = writing;
  // Slots keep their memory for reuse, but Find looks only below used_, so nodes of the previous
  // operation are gone and views on them must not be used.
  used_ = 0;
  headerDirty_ = false;
}

void IndexStore::ReadHeader() {
  if (!Ok(files_->Get(fileNumber_, 1, headerBytes_))) throw GaveUp{};
  header_ = DecodeHeader(headerBytes_);
  headerDirty_ = false;
  int k = header_.keyLength;
  if (k < 1 || k > kIndexMaxKeyLength || IndexRecordLength(k) != recordLength_)
    Corrupt("key length " + std::to_string(k) + " does not fit the record length " + std::to_string(recordLength_));
  // The next new node goes right after the file's last record: one further
  // out would be written far past the end (a file of gigabytes of holes).
  const long records = (fileBytes_ + recordLength_ - 1) / recordLength_;
  // A partial last record counts as one: 1000 bytes at length 512 make 2 records, so 3 is the
  // highest number accepted.
  if (header_.nextNodeNumber > records + 1)
    Corrupt("next node number " + std::to_string(header_.nextNodeNumber) + " lies past the end of the file of " +
            std::to_string(records) + " records");
}

IndexStore::Slot* IndexStore::Find(long n) {
  for (std::size_t i = 0; i < used_; ++i)
    if (slots_[i]->number == n) return slots_[i].get();
  return nullptr;
}

void IndexStore::CheckNumber(long n) {
  // Record 1 is the header, so nodes start at 2.
  if (n >= 2 && n <= diskRecords_) return;
  // Counted once more before the number is refused, in case the file grew
  // since the operation began.
  diskRecords_ = files_->RecordCount(fileNumber_);
  if (n < 2 || n > diskRecords_)
    Corrupt("node number " + std::to_string(n) + " outside the file (records 2 to " + std::to_string(diskRecords_) + ")");
}

IndexStore::Slot& IndexStore::Load(long n) {
  if (Slot* s = Find(n)) return *s;
  CheckNumber(n);
  // Slots are held by pointer, so growing the vector leaves references and views to earlier nodes
  // valid.
  if (used_ == slots_.size()) slots_.push_back(std::make_unique<Slot>());
  Slot& s = *slots_[used_];
  if (!Ok(files_->Get(fileNumber_, n, s.bytes))) throw GaveUp{};
  ++used_;  // only once the record is in
  s.number = n;
  s.hasOriginal = writing_;
  // Kept before any edit, so that Flush has the before-image without reading the record again.
  if (writing_) s.original = s.bytes;
  s.dirty = false;
  s.freed = false;
  s.role = 0;
  return s;
}

// Gives node n an empty, dirty record without reading it. A slot that exists already keeps its
// original bytes, which Flush still needs as the before-image; a new one has none, and Flush
// fetches them.
IndexStore::Slot& IndexStore::Fresh(long n) {
  Slot* s = Find(n);
  if (!s) {
    if (used_ == slots_.size()) slots_.push_back(std::make_unique<Slot>());
    s = slots_[used_++].get();
    s->number = n;
    s->hasOriginal = false;
  }
  s->bytes.assign(static_cast<std::size_t>(recordLength_), '\0');
  s->dirty = true;
  s->freed = false;
  s->role = 0;
  return *s;
}

NodeView IndexStore::Checked(long n, char role, int most, const char* what) {
  Slot& s = Load(n);
  if (role != 0) {
    // The first role a node is met in sticks until Fresh clears it, so a link that leads from one
    // kind of chain into another is caught. Tree passes 0 and accepts either kind.
    if (s.role != 0 && s.role != role) Corrupt("node " + std::to_string(n) + " is met as two kinds of node");
    s.role = role;
  }
  NodeView v(s.bytes, KeyLength());
  if (v.Count() < 0 || v.Count() > most)
    Corrupt(std::string(what) + " " + std::to_string(n) + " has a count of " + std::to_string(v.Count()));
  return v;
}

NodeView IndexStore::Top(long n) { return Checked(n, 'T', kIndexNodeEntries, "top node"); }
NodeView IndexStore::Leaf(long n) { return Checked(n, 'L', kIndexNodeEntries, "leaf"); }
NodeView IndexStore::Tree(long n) { return Checked(n, 0, kIndexNodeEntries, "node"); }
NodeView IndexStore::FreeRecords(long n) { return Checked(n, 'R', kIndexFreeRecordSlots, "free-record node"); }

void IndexStore::Changed(long n) {
  // Needed after an edit through a view: Flush skips a slot that isn't dirty. A node that isn't
  // loaded is ignored.
  if (Slot* s = Find(n)) s->dirty = true;
}

long IndexStore::AllocNode() {
  long n = header_.freeNodeHead;
  if (n > 0) {
    // A node this operation already uses and has not freed cannot be free.
    if (Slot* seen = Find(n); seen && !seen->freed)
      Corrupt("free-node list names node " + std::to_string(n) + ", which is in use");
    Slot& s = Load(n);
    NodeView v(s.bytes, KeyLength());
    // Read before Fresh wipes the node: with head 9 linking to 4, node 9 is handed out and 4
    // becomes the head.
    header_.freeNodeHead = v.Next();
  } else {
    n = header_.nextNodeNumber;
    // A never-used record lies past the end of the file.
    if (n < 2 || n <= files_->RecordCount(fileNumber_))
      Corrupt("next node number " + std::to_string(n) + " lies inside the file");
    header_.nextNodeNumber = static_cast<std::int32_t>(n + 1);
  }
  HeaderChanged();
  Fresh(n);
  return n;
}

void IndexStore::FreeNode(long n) {
  Slot& s = Fresh(n);
  NodeView v(s.bytes, KeyLength());
  v.SetNext(header_.freeNodeHead);
  header_.freeNodeHead = static_cast<std::int32_t>(n);
  // Lets AllocNode hand the node out again within the same operation.
  s.freed = true;
  HeaderChanged();
}

void IndexStore::Flush() {
  // The records to write, newest first, the header last.
  std::vector<Slot*> changed;
  for (std::size_t i = used_; i-- > 0;)
    if (slots_[i]->dirty) changed.push_back(slots_[i].get());
  if (changed.empty() && !headerDirty_) return;

  // Before-images of every record inside the file as it was; records past
  // its end go when the file is cut back to its length.
  Journal journal{recordLength_, fileBytes_, {}};
  for (Slot* s : changed) {
    // With 5120 bytes at length 512, record 10 starts at 4608 and gets an image; record 11 starts
    // at 5120 and needs none.
    if (static_cast<long>(s->number - 1) * recordLength_ >= fileBytes_) continue;
    if (!s->hasOriginal) {
      // Nothing has been written yet, so the disk still holds the old bytes.
      if (!Ok(files_->Get(fileNumber_, s->number, s->original))) throw GaveUp{};
      s->hasOriginal = true;
    }
    journal.images.push_back({static_cast<std::int32_t>(s->number), s->original});
  }
  // These are still the bytes as read, because EncodeHeader runs only inside the callback below.
  if (headerDirty_) journal.images.push_back({1, headerBytes_});

  // After a GaveUp some dirty flags are already cleared, so another attempt has to start again
  // from Begin.
  IndexJournal(*files_, fileNumber_).Change(journal, [&] {
    for (Slot* s : changed) {
      if (!Ok(files_->Put(fileNumber_, s->number, s->bytes))) throw GaveUp{};
      s->dirty = false;
    }
    if (headerDirty_) {
      EncodeHeader(header_, headerBytes_);
      if (!Ok(files_->Put(fileNumber_, 1, headerBytes_))) throw GaveUp{};
      headerDirty_ = false;
    }
  });
}

IndexStore& SharedStore() {
  // One store for the whole program, so operations must not nest: a second Begin would drop the
  // first one's nodes.
  static IndexStore store;
  return store;
}

IndexLock::IndexLock(platform::Files& files, int fileNumber, IndexAccess access, bool withRetryCount)
    : files_(files), fileNumber_(fileNumber), withRetryCount_(withRetryCount) {
  if (!Take(access)) return;
  try {
    IndexJournal journal(files, fileNumber);
    if (access == IndexAccess::Read) {
      if (!journal.Pending()) return;
      // A writer died midway: the change is put back under the write lock.
      Release();
      // Another program may get in between the two locks; Recover therefore looks at the journal
      // afresh. The write lock is then kept for the read.
      if (!Take(IndexAccess::Write)) return;
    }
    journal.Recover();
  } catch (...) {
    // The destructor doesn't run when a constructor throws, so the lock is given back here.
    Release();
    throw;
  }
}

bool IndexLock::Take(IndexAccess access) {
  platform::Outcome o = access == IndexAccess::Write ? files_.Lock(fileNumber_) : files_.LockShared(fileNumber_);
  locked_ = Ok(o);
  // A retry count of 99 makes the lock count as not held although the file is locked; Release goes
  // by locked_ and still unlocks it.
  held_ = locked_ && !(withRetryCount_ && IndexRetryCount() == 99.0f);
  return held_;
}

void IndexLock::Release() {
  if (locked_) files_.Unlock(fileNumber_);
  locked_ = false;
  held_ = false;
}

}  // namespace index_detail
}  // namespace payroll::lib
