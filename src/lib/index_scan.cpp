// IndexStep: the range scan over an index, one leaf's matches per call.
#include "lib/index.hpp"
#include "lib/index_store.hpp"

namespace payroll::lib {

using namespace index_detail;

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
  std::int32_t top = topNode;
  std::int16_t pos = position;
  int found = 0;
  bool done = RunIndexAttempts(files, indexFile, [&] {
    found = 0;
    top = topNode;
    pos = position;
    WholeFileLock lock(files, indexFile);
    if (!lock.held()) {
      top = 0;
      return;
    }
    store.Begin(files, indexFile);
    store.ReadHeader();
    const IndexHeader& h = store.header();
    if (h.keyCount < 1 || h.rootNode <= 0) {
      top = 0;
      return;
    }
    const std::size_t k = static_cast<std::size_t>(h.keyLength);
    std::string_view low = lowKey.substr(0, std::min(lowKey.size(), k));
    std::string_view high = highKey.substr(0, std::min(highKey.size(), k));
    long cur = (top == 0 || top == 1) ? h.rootNode : top;
    int e = pos < 1 ? 1 : pos;
    long steps = 0;
    while (cur != 0) {
      if (++steps > store.ChainBound()) IndexStore::Corrupt("the top chain runs in a cycle");
      NodeView t = store.Top(cur);
      for (; e <= t.Count(); ++e) {
        // The top entry carries the leaf's highest key: a leaf wholly
        // below the range is not read.
        if (KeyLess(t.Key(e - 1), low)) continue;
        NodeView leaf = store.Leaf(t.Rec(e - 1));
        for (int x = 0; x < leaf.Count(); ++x) {
          std::string_view key = leaf.Key(x);
          if (KeyLess(key, low)) continue;
          if (KeyLess(high, key)) {  // past the range: the scan is over
            top = 0;
            if (found > 0) pos = static_cast<std::int16_t>(e + 1);
            return;
          }
          results[static_cast<std::size_t>(++found)] = leaf.Rec(x);
        }
        if (found > 0) {
          top = static_cast<std::int32_t>(cur);
          pos = static_cast<std::int16_t>(e + 1);
          return;
        }
      }
      cur = t.Next();
      e = 1;
    }
    top = 0;
  });
  if (!done) {
    // Given up: the scan ends.
    topNode = 0;
    count = 0;
    return;
  }
  topNode = top;
  position = pos;
  count = static_cast<std::int16_t>(found);
}

}  // namespace payroll::lib
