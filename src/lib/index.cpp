// IndexOp: find, add and delete on an ".INX" file, and the index file's
// creation.
#include "lib/index.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "lib/index_journal.hpp"
#include "lib/index_store.hpp"
#include "text/basic.hpp"

namespace payroll::lib {

using platform::Files;
using namespace index_detail;

namespace {

float g_retryCount = 0.0f;
platform::ErrorHandler* g_fileErrorHandler = nullptr;
IndexNotices g_silentNotices;
IndexNotices* g_notices = &g_silentNotices;

// Where a key lies in the top chain.
struct TopPlace {
  long top = 0;        // the top node whose entry's leaf may hold the key
  int entry = 0;       // 0-based
  bool beyond = true;  // greater than every key: top is the last top node
};

// Rebalancing: a leaf or top node below this many entries takes entries of
// its successor; together up to kCombineLimit they merge into one.
constexpr int kLowerBound = 20;
constexpr int kCombineLimit = 50;

// A count of a file from outside may hold anything: no overflow.
std::int32_t AddOne(std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u); }

class Engine {
 public:
  explicit Engine(IndexStore& s) : s_(s) {}

  // The top-level walk. Top nodes without entries hold no key and are
  // passed over.
  TopPlace Walk(std::string_view key) {
    TopPlace place;
    long n = s_.header().rootNode;
    long steps = 0;
    while (n != 0) {
      if (++steps > s_.ChainBound()) IndexStore::Corrupt("the top chain runs in a cycle");
      NodeView t = s_.Top(n);
      int c = t.Count();
      if (c > 0 && CompareIndexKeys(key, t.LastKey()) <= 0) {
        int i = 0;
        while (KeyLess(t.Key(i), key)) ++i;
        return {n, i, false};
      }
      place.top = n;
      n = t.Next();
    }
    return place;
  }

  std::int16_t Find(std::string_view key, std::int32_t& record) {
    TopPlace at = Walk(key);
    if (at.beyond) return kIndexKeyNotFound;
    NodeView leaf = s_.Leaf(s_.Top(at.top).Rec(at.entry));
    for (int i = 0; i < leaf.Count(); ++i) {
      if (CompareIndexKeys(leaf.Key(i), key) == 0) {
        record = leaf.Rec(i);
        return kIndexDone;
      }
    }
    return kIndexKeyNotFound;
  }

  // IndexAddKey. key is the key as the caller gave it, cut to the key length.
  std::int16_t Add(int op, std::string_view key, std::int32_t& record) {
    IndexHeader& h = s_.header();
    if (h.rootNode < 0) IndexStore::Corrupt("root node " + std::to_string(h.rootNode));
    if (h.rootNode == 0) {
      std::int32_t number = op == kIndexAddNew ? AllocDataRecord() : record;
      long leafNo = s_.AllocNode();
      s_.Leaf(leafNo).Insert(0, key, number);
      long topNo = s_.AllocNode();
      s_.Top(topNo).Insert(0, key, static_cast<std::int32_t>(leafNo));
      h.rootNode = static_cast<std::int32_t>(topNo);
      h.keyCount = AddOne(h.keyCount);
      s_.HeaderChanged();
      record = number;
      return kIndexDone;
    }
    TopPlace at = Walk(key);
    long topNo = at.top;
    NodeView top = s_.Top(topNo);
    int entry = at.entry;
    if (at.beyond) {
      if (top.Count() == 0) {
        // The last top node is empty: it gets a new leaf for the key.
        long leafNo = s_.AllocNode();
        top = s_.Top(topNo);
        top.Insert(0, key, static_cast<std::int32_t>(leafNo));
        s_.Changed(topNo);
      }
      entry = top.Count() - 1;
    }
    std::int16_t status = InsertEntry(topNo, entry, op, key, record);
    if (status == kIndexDone) {
      h.keyCount = AddOne(h.keyCount);
      s_.HeaderChanged();
    }
    return status;
  }

  // IndexDeleteKey.
  std::int16_t Delete(int op, std::string_view key, std::int32_t& record) {
    TopPlace at = Walk(key);
    if (at.beyond) return kIndexKeyNotFound;
    long topNo = at.top;
    int j = at.entry;
    long leafNo = s_.Top(topNo).Rec(j);
    NodeView leaf = s_.Leaf(leafNo);
    int found = -1;
    for (int i = 0; i < leaf.Count() && found < 0; ++i)
      if (CompareIndexKeys(leaf.Key(i), key) == 0) found = i;
    if (found < 0) return kIndexKeyNotFound;

    std::int32_t number = leaf.Rec(found);
    IndexHeader& h = s_.header();
    --h.keyCount;
    s_.HeaderChanged();
    bool wasLast = found == leaf.Count() - 1;
    leaf.Remove(found);
    s_.Changed(leafNo);

    if (leaf.Count() == 0) {
      NodeView top = s_.Top(topNo);
      top.Remove(j);
      s_.Changed(topNo);
      if (top.Count() == 0) UnlinkTop(topNo);
      s_.FreeNode(leafNo);
    } else {
      if (wasLast) {
        s_.Top(topNo).SetKey(j, leaf.LastKey());
        s_.Changed(topNo);
      }
      // Only a leaf that still holds keys is rebalanced.
      if (leaf.Count() < kLowerBound) Rebalance(topNo, j);
    }
    if (op == kIndexDeleteRelease) PushFreeRecord(number);
    record = number;
    return kIndexDone;
  }

 private:
  // IndexInsertEntry on the leaf of entry i of top node topNo.
  std::int16_t InsertEntry(long topNo, int i, int op, std::string_view key, std::int32_t& record) {
    long leafNo = s_.Top(topNo).Rec(i);
    NodeView leaf = s_.Leaf(leafNo);
    int n = leaf.Count();
    int p = 0;
    while (p < n && KeyLess(leaf.Key(p), key)) ++p;
    // The duplicate test: the stored field at full width against the key
    // exactly as passed (cut to the key length: an over-long key is the key
    // it is stored as).
    if (p < n && leaf.Key(p) == key) {
      record = leaf.Rec(p);
      return kIndexKeyPresent;
    }
    std::int32_t number = op == kIndexAddNew ? AllocDataRecord() : record;

    if (n < kIndexNodeEntries) {
      leaf.Insert(p, key, number);
      s_.Changed(leafNo);
      if (p == n) {  // the leaf's new highest key
        s_.Top(topNo).SetKey(i, key);
        s_.Changed(topNo);
      }
    } else if (p == n) {
      // A full leaf and a key above all of it: a leaf of its own.
      long newLeaf = s_.AllocNode();
      s_.Leaf(newLeaf).Insert(0, key, number);
      InsertTopEntry(topNo, i + 1, key, static_cast<std::int32_t>(newLeaf));
    } else {
      // Split: of the 61 entries the first 30 stay, the other 31 move.
      long newLeaf = s_.AllocNode();
      NodeView right = s_.Leaf(newLeaf);
      leaf = s_.Leaf(leafNo);
      constexpr int kStay = 30;
      if (p < kStay) {
        right.AppendFrom(leaf, kStay - 1, n - (kStay - 1));
        leaf.Truncate(kStay - 1);
        leaf.Insert(p, key, number);
      } else {
        right.AppendFrom(leaf, kStay, n - kStay);
        leaf.Truncate(kStay);
        right.Insert(p - kStay, key, number);
      }
      s_.Changed(leafNo);
      NodeView top = s_.Top(topNo);
      top.SetKey(i, leaf.LastKey());
      s_.Changed(topNo);
      std::string highest(right.LastKey());
      InsertTopEntry(topNo, i + 1, highest, static_cast<std::int32_t>(newLeaf));
    }
    if (op == kIndexAddNew) record = number;
    return kIndexDone;
  }

  // Inserts (key, leaf) at position pos of top node topNo. A full top node
  // passes its last entry on as entry 1 of the next one, along the chain; a
  // new top node is chained at the end when the last one overflows.
  void InsertTopEntry(long topNo, int pos, std::string_view key, std::int32_t leaf) {
    std::string carryKey(key);
    std::int32_t carryRec = leaf;
    long steps = 0;
    for (;;) {
      if (++steps > s_.ChainBound()) IndexStore::Corrupt("the top chain runs in a cycle");
      NodeView t = s_.Top(topNo);
      s_.Changed(topNo);
      if (t.Count() < kIndexNodeEntries) {
        t.Insert(pos, carryKey, carryRec);
        return;
      }
      if (pos < kIndexNodeEntries) {
        std::string outKey(t.LastKey());
        std::int32_t outRec = t.Rec(kIndexNodeEntries - 1);
        t.Remove(kIndexNodeEntries - 1);
        t.Insert(pos, carryKey, carryRec);
        carryKey = std::move(outKey);
        carryRec = outRec;
      }
      long next = t.Next();
      if (next == 0) {
        long added = s_.AllocNode();
        NodeView a = s_.Top(added);
        a.Insert(0, carryKey, carryRec);
        a.SetPrev(static_cast<std::int32_t>(topNo));
        s_.Top(topNo).SetNext(static_cast<std::int32_t>(added));
        return;
      }
      topNo = next;
      pos = 0;
    }
  }

  // Takes an emptied top node out of the chain. The predecessor is found by
  // walking from the root: PrevLink may be stale in files of other writers.
  // The node itself is left as it is (a scan positioned on it between calls
  // still finds its way on).
  void UnlinkTop(long topNo) {
    IndexHeader& h = s_.header();
    std::int32_t next = s_.Top(topNo).Next();
    if (h.rootNode == topNo) {
      if (next == 0) return;  // the only top node stays, empty
      h.rootNode = next;
      s_.HeaderChanged();
      SetPrevLink(next, 0);
      return;
    }
    long prev = h.rootNode;
    long steps = 0;
    for (;;) {
      if (prev == 0) IndexStore::Corrupt("top node " + std::to_string(topNo) + " is not on the chain");
      if (++steps > s_.ChainBound()) IndexStore::Corrupt("the top chain runs in a cycle");
      NodeView p = s_.Top(prev);
      if (p.Next() == topNo) {
        p.SetNext(next);
        s_.Changed(prev);
        break;
      }
      prev = p.Next();
    }
    if (next != 0) SetPrevLink(next, prev);
  }

  // Keeps PrevLink exact, for the suite's other writers that read it.
  void SetPrevLink(long node, long prev) {
    NodeView n = s_.Top(node);
    if (n.Prev() == prev) return;
    n.SetPrev(static_cast<std::int32_t>(prev));
    s_.Changed(node);
  }

  // Removes top node next (T's successor) from the chain after T.
  void Bypass(long topNo, long next) {
    std::int32_t after = s_.Top(next).Next();
    s_.Top(topNo).SetNext(after);
    s_.Changed(topNo);
    if (after != 0) SetPrevLink(after, topNo);
  }

  // IndexNodeRemove: the leaf of entry j of top node topNo holds fewer than
  // 20 entries.
  void Rebalance(long topNo, int j) {
    NodeView top = s_.Top(topNo);
    long nextTop = top.Next();
    bool lastEntry = j == top.Count() - 1;
    if (nextTop != 0 && (lastEntry || top.Count() <= kLowerBound)) {
      if (s_.Top(nextTop).Count() == 0) {
        Bypass(topNo, nextTop);
        return;
      }
    }
    long nbTopNo = 0;
    int nbEntry = 0;
    if (!lastEntry) {
      nbTopNo = topNo;
      nbEntry = j + 1;
    } else if (nextTop != 0) {
      nbTopNo = nextTop;
      nbEntry = 0;
    } else {
      return;  // no next entry
    }
    long leafNo = s_.Top(topNo).Rec(j);
    long nbLeafNo = s_.Top(nbTopNo).Rec(nbEntry);
    if (nbLeafNo == leafNo) IndexStore::Corrupt("leaf " + std::to_string(leafNo) + " is named twice");
    if (Combine(s_.Leaf(leafNo), leafNo, s_.Leaf(nbLeafNo), nbLeafNo)) {
      s_.FreeNode(nbLeafNo);
      s_.Top(nbTopNo).Remove(nbEntry);
      s_.Changed(nbTopNo);
    }
    top = s_.Top(topNo);
    top.SetKey(j, s_.Leaf(leafNo).LastKey());
    s_.Changed(topNo);

    // Top nodes.
    nextTop = top.Next();
    if (top.Count() < kLowerBound && nextTop != 0 && Combine(top, topNo, s_.Top(nextTop), nextTop)) {
      Bypass(topNo, nextTop);
      s_.FreeNode(nextTop);
    }
  }

  // Combines node x (record a) with its successor y (record b), two leaves
  // or two top nodes: more than 50 entries together
  // leave a the first 50 and b the rest; otherwise a takes them all and
  // true comes back (b is then the caller's to free).
  bool Combine(NodeView x, long a, NodeView y, long b) {
    s_.Changed(a);
    if (x.Count() + y.Count() > kCombineLimit) {
      int take = std::max(0, kCombineLimit - x.Count());
      x.AppendFrom(y, 0, take);
      y.DropFront(take);
      s_.Changed(b);
      return false;
    }
    x.AppendFrom(y, 0, y.Count());
    return true;
  }

  // AllocDataRecord: the last released number, or a never-used one.
  std::int32_t AllocDataRecord() {
    IndexHeader& h = s_.header();
    long head = h.freeRecordHead;
    if (head <= 0) {
      if (h.nextRecordNumber < 1 || h.nextRecordNumber == INT32_MAX)
        IndexStore::Corrupt("next record number " + std::to_string(h.nextRecordNumber));
      s_.HeaderChanged();
      return h.nextRecordNumber++;
    }
    NodeView f = s_.FreeRecords(head);
    int c = f.Count();
    if (c < 1) IndexStore::Corrupt("free-record node " + std::to_string(head) + " is empty");
    std::int32_t number = f.Slot(c - 1);
    if (number < 1) IndexStore::Corrupt("free-record node " + std::to_string(head) + " holds " + std::to_string(number));
    f.SetSlot(c - 1, 0);
    f.SetCount(c - 1);
    s_.Changed(head);
    if (c - 1 == 0) {
      // The emptied node leaves the stack and becomes a free node.
      h.freeRecordHead = f.NextFreeRecordNode();
      s_.FreeNode(head);
    }
    s_.HeaderChanged();
    return number;
  }

  // Op 3: the released number goes onto the free-record stack.
  void PushFreeRecord(std::int32_t number) {
    IndexHeader& h = s_.header();
    long head = h.freeRecordHead;
    if (head > 0 && s_.FreeRecords(head).Count() >= kIndexFreeRecordSlots) {
      long added = s_.AllocNode();
      s_.FreeRecords(added).SetNextFreeRecordNode(static_cast<std::int32_t>(head));
      head = added;
    } else if (head <= 0) {
      head = s_.AllocNode();
    }
    h.freeRecordHead = static_cast<std::int32_t>(head);
    s_.HeaderChanged();
    NodeView f = s_.FreeRecords(head);
    f.SetSlot(f.Count(), number);
    f.SetCount(f.Count() + 1);
    s_.Changed(head);
  }

  IndexStore& s_;
};

bool IsIndexOp(int op) { return op >= kIndexAddNew && op <= kIndexAddGiven; }

}  // namespace

float& IndexRetryCount() { return g_retryCount; }

platform::ErrorHandler* SetIndexFileErrorHandler(platform::ErrorHandler* handler) {
  platform::ErrorHandler* old = g_fileErrorHandler;
  g_fileErrorHandler = handler;
  return old;
}

IndexNotices* SetIndexNotices(IndexNotices* notices) {
  IndexNotices* old = g_notices == &g_silentNotices ? nullptr : g_notices;
  g_notices = notices ? notices : &g_silentNotices;
  return old;
}

namespace index_detail {
IndexNotices& Notices() { return *g_notices; }
}  // namespace index_detail


IndexHandlerScope::IndexHandlerScope() {
  g_retryCount = 0.0f;
  if (g_fileErrorHandler) scope_.emplace(*g_fileErrorHandler);
}

IndexHandlerScope::~IndexHandlerScope() = default;

namespace {

// The key as the engine works with it: cut to the key length.
std::string_view Cut(std::string_view key, const IndexStore& store) {
  return key.substr(0, std::min(key.size(), static_cast<std::size_t>(store.KeyLength())));
}

bool EmptyIndex(IndexStore& store) { return store.header().rootNode <= 0 || store.header().keyCount <= 0; }

// One operation under the whole-file lock of the index, with the library's
// handler active: body(store) works on the store and gives the status;
// what it changed is written only when it returns 0. Returns 99 when a step
// was given up.
template <class Body>
std::int16_t LockedOperation(int fileNumber, IndexAccess access, Body&& body) {
  Files& files = platform::CurrentFiles();
  IndexStore& store = SharedStore();
  IndexHandlerScope scope;
  std::int16_t result = kIndexGaveUp;
  bool done = RunIndexAttempts(files, fileNumber, [&] {
    result = kIndexGaveUp;
    IndexLock lock(files, fileNumber, access);
    if (!lock.held()) return;
    store.Begin(files, fileNumber, access == IndexAccess::Write);
    store.ReadHeader();
    result = body(store);
    if (result == kIndexDone) store.Flush();
  });
  return done ? result : kIndexGaveUp;
}

}  // namespace

void IndexOp(int fileNumber, int op, std::string_view key, std::int32_t& recordNumber, std::int16_t& status) {
  if (!IsIndexOp(op)) return;
  const bool adding = op == kIndexAddNew || op == kIndexAddGiven;
  std::int32_t record = recordNumber;
  std::int16_t result =
      LockedOperation(fileNumber, op == kIndexFind ? IndexAccess::Read : IndexAccess::Write, [&](IndexStore& store) {
        record = recordNumber;
        Engine engine(store);
        if (adding) return engine.Add(op, Cut(key, store), record);
        if (EmptyIndex(store)) return kIndexEmpty;
        if (op == kIndexFind) return engine.Find(Cut(key, store), record);
        return engine.Delete(op, Cut(key, store), record);
      });
  status = result;
  if (result == kIndexDone || result == kIndexKeyPresent) recordNumber = record;
}

void IndexChangeKey(int fileNumber, std::string_view oldKey, std::string_view newKey, std::int32_t& recordNumber,
                    std::int16_t& status) {
  // Both halves in one operation, written together: a program killed
  // between them cannot leave the record without its key.
  std::int32_t record = recordNumber;
  std::int16_t result = LockedOperation(fileNumber, IndexAccess::Write, [&](IndexStore& store) {
    record = recordNumber;
    if (EmptyIndex(store)) return kIndexEmpty;
    Engine engine(store);
    std::int16_t deleted = engine.Delete(kIndexDeleteOnly, Cut(oldKey, store), record);
    if (deleted != kIndexDone) return deleted;
    // A refused add (8) writes nothing: the old key stays as it was.
    return engine.Add(kIndexAddGiven, Cut(newKey, store), record);
  });
  status = result;
  if (result == kIndexDone || result == kIndexKeyPresent) recordNumber = record;
}

platform::Outcome CreateIndexFile(std::string_view name, int keyLength) {
  if (keyLength < 1 || keyLength > kIndexMaxKeyLength) throw std::invalid_argument("index key length out of range");
  using platform::Outcome;
  Files& files = platform::CurrentFiles();
  struct Notice {
    Notice(std::string_view n, int k) { g_notices->CreatingIndex(n, k); }
    ~Notice() { g_notices->CreatedIndex(); }
  } notice(name, keyLength);

  int fn = 0;
  Outcome got = platform::Guarded("open", std::string(name), [&] {
    fn = files.FreeFile();
    return fn == 0 ? platform::err::kTooManyFiles : 0;
  });
  if (!Ok(got)) return got;
  const std::string dat = std::string(name) + ".DAT";
  const std::string inx = std::string(name) + ".INX";
  const int length = IndexRecordLength(keyLength);

  // The index is emptied in place, under its lock and through its journal:
  // other workstations that hold it open see the new empty index, and a
  // program killed midway leaves the old one.
  if (!Ok(files.Open(fn, inx, platform::FileMode::Random, length))) return Outcome::Skipped;
  bool made = false;
  try {
    IndexLock lock(files, fn, IndexAccess::Write, false);  // under the caller's handler
    if (lock.held()) {
      Journal before{length, files.Length(fn), {}};
      for (long k = 1; static_cast<long>(k - 1) * length < before.fileLength; ++k) {
        JournalImage image{static_cast<std::int32_t>(k), {}};
        if (!Ok(files.Get(fn, k, image.bytes))) throw GaveUp{};
        before.images.push_back(std::move(image));
      }
      IndexHeader h;
      h.indexName = std::string(name);
      h.keyLength = static_cast<std::int16_t>(keyLength);
      std::string rec(static_cast<std::size_t>(length), '\0');
      EncodeHeader(h, rec);
      IndexJournal(files, fn).Change(before, [&] {
        if (!Ok(files.Put(fn, 1, rec)) || !Ok(files.Truncate(fn, length))) throw GaveUp{};
      });
      made = true;
    }
  } catch (const GaveUp&) {
  }
  files.Close(fn);
  if (!made) return Outcome::Skipped;
  // Then the data file goes (opened first so that it exists): a data file
  // left by a program killed here is overwritten record by record.
  if (!Ok(files.Open(fn, dat, platform::FileMode::Random, 1))) return Outcome::Skipped;
  files.Close(fn);
  return platform::DeleteFile(dat);
}

}  // namespace payroll::lib
