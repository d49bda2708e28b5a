// IndexStep: the range scan over an index, one leaf's matches per call.
#include <optional>

#include "lib/index.hpp"
#include "lib/index_store.hpp"

namespace payroll::lib {

using namespace index_detail;

namespace {

// Where a call of the scan stands: the top node and the 1-based entry.
struct ScanPosition {
  long top = 0;
  int entry = 1;
};

// One call's walk over an index whose read lock is held: from the
// position, the matches of the first leaf that has any. Keys come back in
// ascending order over the whole scan, so a key below the highest key
// handed back before (the previous portion's leaf's top entry, or a key of
// this portion) is a corrupt index: a top chain that loops would otherwise
// hand the same records back for ever, one portion per call.
class RangeStep {
 public:
  RangeStep(IndexStore& store, std::string_view low, std::string_view high, IndexResultList& results)
      : s_(store), low_(low), high_(high), results_(results) {}

  // The matches found (at results 1..); at is the position for the next
  // call, top 0 when the scan is over.
  int Run(ScanPosition& at) {
    const IndexHeader& h = s_.header();
    long cur = (at.top == 0 || at.top == 1) ? h.rootNode : at.top;
    int e = at.entry < 1 ? 1 : at.entry;
    if (e > 1) FloorFromPreviousPortion(cur, e);
    long steps = 0;
    while (cur != 0) {
      if (++steps > s_.ChainBound()) IndexStore::Corrupt("the top chain runs in a cycle");
      NodeView t = s_.Top(cur);
      for (; e <= t.Count(); ++e) {
        // The top entry carries the leaf's highest key: a leaf wholly below
        // the range is not read.
        if (KeyLess(t.Key(e - 1), low_)) continue;
        bool past = ScanLeaf(t.Rec(e - 1));
        if (past) {
          at = {0, found_ > 0 ? e + 1 : at.entry};
          return found_;
        }
        if (found_ > 0) {
          at = {cur, e + 1};
          return found_;
        }
      }
      long next = t.Next();
      if (next == cur) IndexStore::Corrupt("top node " + std::to_string(cur) + " links to itself");
      cur = next;
      e = 1;
    }
    at.top = 0;
    return 0;
  }

 private:
  // The previous portion ended with the leaf of the entry before e (or,
  // past the node's entries, with its last): its top key is the floor.
  void FloorFromPreviousPortion(long top, int e) {
    NodeView t = s_.Top(top);
    int before = std::min(e - 1, t.Count());
    if (before >= 1) floor_ = std::string(t.Key(before - 1));
  }

  // Hands back the leaf's keys inside the range; true when a key above the
  // range ends the scan.
  bool ScanLeaf(long leafNo) {
    NodeView leaf = s_.Leaf(leafNo);
    for (int x = 0; x < leaf.Count(); ++x) {
      std::string_view key = leaf.Key(x);
      if (KeyLess(key, low_)) continue;
      if (KeyLess(high_, key)) return true;
      if (floor_ && KeyLess(key, *floor_))
        IndexStore::Corrupt("leaf " + std::to_string(leafNo) + " holds a key below the keys before it");
      floor_ = std::string(key);
      results_[static_cast<std::size_t>(++found_)] = leaf.Rec(x);
    }
    return false;
  }

  IndexStore& s_;
  std::string_view low_, high_;
  IndexResultList& results_;
  std::optional<std::string> floor_;
  int found_ = 0;
};

}  // namespace

void IndexStep(int indexFile, std::string_view lowKey, std::string_view highKey, std::int32_t& topNode,
               std::int16_t& position, IndexResultList& results, std::int16_t& count) {
  count = 0;
  platform::Files& files = platform::CurrentFiles();

  // The data file must not be in use elsewhere. Any other failure of this
  // test (a data file that is not open, say) does not stop the scan, which
  // reads only the index.
  if (files.TryLock(indexFile + 1) == platform::err::kFileInUse) {
    Notices().DataFileInUse();
    return;
  }
  files.Unlock(indexFile + 1);

  IndexHandlerScope scope;
  IndexStore& store = SharedStore();
  ScanPosition at;
  int found = 0;
  bool done = RunIndexAttempts(files, indexFile, [&] {
    found = 0;
    at = {topNode, position};
    IndexLock lock(files, indexFile, IndexAccess::Read);
    if (!lock.held()) {
      at.top = 0;
      return;
    }
    store.Begin(files, indexFile);
    store.ReadHeader();
    const IndexHeader& h = store.header();
    if (h.keyCount < 1 || h.rootNode <= 0) {
      at.top = 0;
      return;
    }
    const std::size_t k = static_cast<std::size_t>(h.keyLength);
    found = RangeStep(store, lowKey.substr(0, std::min(lowKey.size(), k)), highKey.substr(0, std::min(highKey.size(), k)),
                      results)
                .Run(at);
  });
  if (!done) {
    // Given up: the scan ends.
    topNode = 0;
    count = 0;
    return;
  }
  topNode = static_cast<std::int32_t>(at.top);
  position = static_cast<std::int16_t>(at.entry);
  count = static_cast<std::int16_t>(found);
}

}  // namespace payroll::lib
