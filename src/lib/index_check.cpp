/*
 * Checks an open index file for structural soundness and gathers problems, notes, the decoded
 * header, the keys and node counts in one report. CheckIndex takes the read lock if the options
 * ask for it, then runs a Checker, which follows the top chain into the leaves and afterwards the
 * free-node and free-record lists. These walks share a table with one role per record, so a record
 * named twice shows up as a cycle or a conflict, and one never named as unused. The chain comes
 * first because the record-number, KeyCount and free-record tests need the keys it collects.
 */
#include "lib/index_check.hpp"

#include <algorithm>
#include <optional>

#include "lib/index_store.hpp"

namespace payroll::lib {

using namespace index_detail;

namespace {

// The values are kept as plain chars in role_. 0 marks a record that nothing has named yet, so
// every real role needs another value.
enum Role : char { kNone = 0, kTop = 'T', kLeaf = 'L', kFree = 'F', kFreeRecord = 'R' };

const char* RoleName(char r) {
  switch (r) {
    case kTop: return "a top node";
    case kLeaf: return "a leaf";
    case kFree: return "on the free-node list";
    case kFreeRecord: return "a free-record node";
    default: return "unused";
  }
}

// Keeps references to the options and the report, so both must outlive it. Findings are appended:
// a second Run on the same report would add to those of the first.
class Checker {
 public:
  Checker(platform::Files& files, int fn, const IndexCheckOptions& o, IndexCheckReport& r)
      : files_(files), fn_(fn), options_(o), r_(r) {}

  // An unreadable header, a file without a whole record or an unfitting key length ends the check
  // at once, because no node could be located after that. Later findings are recorded and the
  // remaining passes still run.
  void Run() {
    std::string head;
    if (int e = files_.TryGet(fn_, 1, head)) return Problem("header: read error " + std::to_string(e));
    records_ = files_.RecordCount(fn_);
    if (records_ < 1) return Problem("header: the file holds no whole record");
    r_.header = DecodeHeader(head);
    const IndexHeader& h = r_.header;
    k_ = h.keyLength;
    int length = files_.RecordLength(fn_);
    // Every entry and link offset in a node is computed from k_, so it has to match the record
    // length before a node is looked at. Key length 9, for example, needs records of 60 * 9 + 250
    // = 790 bytes.
    if (k_ < 1 || k_ > kIndexMaxKeyLength || IndexRecordLength(k_) != length)
      return Problem("header: key length " + std::to_string(k_) + " does not fit the record length " +
                     std::to_string(length));
    if (files_.Length(fn_) % length != 0) Note("the file length is not a whole number of records");
    // A new node goes right after the last record: NextNodeNumber is the
    // record count + 1 (a partial last record counts as one).
    const long started = (files_.Length(fn_) + length - 1) / length;
    // With 310-byte records and a file of 935 bytes, records_ is 3 and started is 4.
    // NextNodeNumber 4 (over the partial record) and 5 (after it) both pass, while 3 would
    // overwrite a node and 6 would leave a gap.
    if (h.nextNodeNumber < 2) Problem("header: NextNodeNumber " + std::to_string(h.nextNodeNumber) + " is below 2");
    else if (h.nextNodeNumber <= records_)
      Problem("header: NextNodeNumber " + std::to_string(h.nextNodeNumber) + " lies inside the file of " +
              std::to_string(records_) + " records (a new node would overwrite one)");
    else if (h.nextNodeNumber > started + 1)
      Problem("header: NextNodeNumber " + std::to_string(h.nextNodeNumber) + " lies past the end of the file of " +
              std::to_string(started) + " records (a new node would be written far beyond it)");
    if (h.nextRecordNumber < 1) Problem("header: NextRecordNumber " + std::to_string(h.nextRecordNumber) + " is below 1");
    // One slot more than there are records, so that a node number is its own index. Slots 0 and 1
    // stay kNone, since Claim refuses numbers below 2.
    role_.assign(static_cast<std::size_t>(records_ + 1), kNone);

    CheckChain();
    CheckRecordNumbersOnce();
    // A leaf that could not be read or counted adds no entries, so this mismatch can also follow
    // from a problem reported earlier.
    if (h.keyCount != static_cast<long>(r_.entries.size()))
      Problem("header: KeyCount " + std::to_string(h.keyCount) + " but the leaves hold " +
              std::to_string(r_.entries.size()) + " keys");
    CheckFreeNodes();
    CheckFreeRecords();
    long unused = 0;
    for (long n = 2; n <= records_; ++n)
      if (role_[static_cast<std::size_t>(n)] == kNone) ++unused;
    // A note and not a problem: UnlinkTop takes an emptied top node out of the chain without
    // putting it on the free-node list, so normal deletes leave such records behind.
    if (unused > 0) Note(std::to_string(unused) + " records hold no node (top nodes taken out of the chain, ...)");
  }

 private:
  void Problem(std::string s) { r_.problems.push_back(std::move(s)); }
  void Note(std::string s) { r_.notes.push_back(std::move(s)); }

  // Where a node number was found, named only when a problem is reported.
  struct Origin {
    // Just the pointer is kept, so the text must outlive the Origin; the callers pass string
    // literals.
    const char* what;  // "header RootNode", "top node", "free node", ...
    long node = 0;     // the node holding the link, if any
    int entry = 0;     // 1-based entry, if any
    std::string Name() const {
      std::string s = what;
      if (node) s += " " + std::to_string(node);
      if (entry) s += " entry " + std::to_string(entry);
      return s;
    }
  };

  // Reads node n for role; false (with the problem named) when it cannot
  // be one.
  bool Claim(long n, char role, const Origin& from, std::string& buf) {
    // Must come before role_ is indexed, because n comes straight from the file. Record 1 is the
    // header and can never be a node.
    if (n < 2 || n > records_) {
      Problem(from.Name() + " names node " + std::to_string(n) + ", outside the file (records 2 to " +
              std::to_string(records_) + ")");
      return false;
    }
    char& have = role_[static_cast<std::size_t>(n)];
    // Refusing a record that already has a role is also what ends the walks: each step of a list
    // must claim a fresh record, so a looping list stops at its first repeat.
    if (have != kNone) {
      if (have == role && (role == kTop || role == kFree || role == kFreeRecord))
        Problem(from.Name() + " leads back to node " + std::to_string(n) + ": the " +
                (role == kTop ? "top chain" : role == kFree ? "free-node list" : "free-record list") +
                " runs in a cycle");
      else if (have == role)
        Problem(from.Name() + " names " + RoleName(role) + " " + std::to_string(n) + " that another entry names too");
      else
        Problem(from.Name() + " names node " + std::to_string(n) + " as " + RoleName(role) + ", but it is " +
                RoleName(have));
      return false;
    }
    // Reported without giving up: the record does exist in the file, so its contents are still
    // worth checking.
    if (n >= r_.header.nextNodeNumber)
      Problem(from.Name() + " names node " + std::to_string(n) + ", at or past NextNodeNumber");
    // Set before the read, so that a record with a read error still counts as used and a second
    // link to it is noticed.
    have = role;
    if (int e = files_.TryGet(fn_, n, buf)) {
      Problem("node " + std::to_string(n) + ": read error " + std::to_string(e));
      return false;
    }
    return true;
  }

  // False (with the problem named) when a node's count lies outside lo..hi.
  bool CountIn(const char* what, long n, int count, int lo, int hi) {
    if (count >= lo && count <= hi) return true;
    Problem(std::string(what) + " " + std::to_string(n) + ": EntryCount " + std::to_string(count) + " outside " +
            std::to_string(lo) + " to " + std::to_string(hi));
    return false;
  }

  static std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

  // Visits the leaves in chain order, which is key order in a sound index, and appends their keys
  // to r_.entries. The order test runs across leaf and top node borders by way of lastKey.
  void CheckChain() {
    const IndexHeader& h = r_.header;
    if (h.rootNode == 0) {
      if (h.keyCount != 0) Problem("header: RootNode 0 but KeyCount " + std::to_string(h.keyCount));
      return;
    }
    // KeyCount is unverified here and may be negative or huge, so the reservation is held between
    // 0 and 1048576 entries. It is a size hint; the vector grows beyond it if needed.
    r_.entries.reserve(static_cast<std::size_t>(std::clamp<long>(h.keyCount, 0, 1L << 20)));
    // Two buffers, because t still looks into topBuf while the leaves of its entries are read into
    // leafBuf.
    std::string topBuf, leafBuf;
    std::string lastKey;  // the highest key so far along the chain
    bool haveLast = false;
    long prev = 0;
    Origin from{"header RootNode"};
    for (long n = h.rootNode; n != 0;) {
      if (!Claim(n, kTop, from, topBuf)) return;
      ++r_.topNodes;
      NodeView t(topBuf, k_);
      if (t.Prev() != prev) {
        std::string s = "top node " + std::to_string(n) + ": PrevLink " + std::to_string(t.Prev()) +
                        " but the previous top node is " + std::to_string(prev);
        // The index operations find a predecessor by walking from the root, so a stale PrevLink
        // does not mislead them; the option decides how serious it is.
        if (options_.exactPrevLinks) Problem(s);
        else Note(s);
      }
      int c = t.Count();
      // With a count out of range the entries are skipped, but NextLink lies at a fixed offset, so
      // the walk can still go on to the next top node.
      if (!CountIn("top node", n, c, 0, kIndexNodeEntries)) {
        c = 0;
      } else if (c == 0) {
        Note("top node " + std::to_string(n) + " holds no entry");
      }
      for (int i = 0; i < c; ++i) {
        Origin entry{"top node", n, i + 1};
        std::string_view topKey = t.Key(i);
        if (haveLast && KeyLess(topKey, lastKey))
          Problem(entry.Name() + ": key " + Quoted(topKey) + " is below the key before it");
        long leafNo = t.Rec(i);
        if (!Claim(leafNo, kLeaf, entry, leafBuf)) continue;
        ++r_.leaves;
        NodeView leaf(leafBuf, k_);
        int lc = leaf.Count();
        // An empty leaf is a problem although an empty top node is not: Delete removes a leaf's
        // entry and frees the leaf as soon as its last key goes.
        if (!CountIn("leaf", leafNo, lc, 1, kIndexNodeEntries)) continue;
        for (int x = 0; x < lc; ++x) {
          std::string_view key = leaf.Key(x);
          // The first key of a leaf is compared with the highest key before that leaf. haveLast is
          // needed because an empty lastKey could also be a real key.
          std::string_view before = x > 0 ? leaf.Key(x - 1) : std::string_view(lastKey);
          if ((x > 0 || haveLast) && KeyLess(key, before))
            Problem("leaf " + std::to_string(leafNo) + " entry " + std::to_string(x + 1) + ": key " + Quoted(key) +
                    " is below the key before it");
          r_.entries.push_back({std::string(key), leaf.Rec(x)});
        }
        if (CompareIndexKeys(topKey, leaf.LastKey()) != 0)
          Problem(entry.Name() + ": key " + Quoted(topKey) + " is not the highest key " + Quoted(leaf.LastKey()) +
                  " of leaf " + std::to_string(leafNo));
        // Keeps the higher of the two keys. If the entry says M but its leaf ends at K, a next
        // leaf starting with L is reported, since a search for L would stop at the entry for M.
        // The copy is needed because both buffers are reused.
        lastKey.assign(KeyLess(leaf.LastKey(), topKey) ? topKey : leaf.LastKey());
        haveLast = true;
      }
      prev = n;
      from = Origin{"NextLink of top node", n};
      n = t.Next();
    }
  }

  // Each data record belongs to one key: two keys with one record number
  // are two employees on one record.
  void CheckRecordNumbersOnce() {
    std::vector<std::pair<std::int32_t, std::size_t>> byRecord;  // record, entry
    byRecord.reserve(r_.entries.size());
    for (std::size_t i = 0; i < r_.entries.size(); ++i) byRecord.emplace_back(r_.entries[i].record, i);
    std::sort(byRecord.begin(), byRecord.end());
    // Sorting put equal record numbers side by side, in key order within a number. If entries 2, 5
    // and 9 share one number, the pairs 2 and 5, then 5 and 9, are reported.
    for (std::size_t i = 1; i < byRecord.size(); ++i) {
      if (byRecord[i].first != byRecord[i - 1].first) continue;
      Problem("record number " + std::to_string(byRecord[i].first) + " is held by two keys, " +
              Quoted(r_.entries[byRecord[i - 1].second].key) + " and " + Quoted(r_.entries[byRecord[i].second].key));
    }
  }

  void CheckFreeNodes() {
    std::string buf;
    Origin from{"header FreeNodeHead"};
    for (long n = r_.header.freeNodeHead; n != 0;) {
      if (!Claim(n, kFree, from, buf)) return;
      ++r_.freeNodes;
      from = Origin{"NextLink of free node", n};
      // The link has to be taken out before the next Claim reads another record into buf.
      n = NodeView(buf, k_).Next();
    }
  }

  void CheckFreeRecords() {
    std::string buf;
    Origin from{"header FreeRecordHead"};
    for (long n = r_.header.freeRecordHead; n != 0;) {
      if (!Claim(n, kFreeRecord, from, buf)) return;
      ++r_.freeRecordNodes;
      NodeView f(buf, k_);
      int c = f.Count();
      // AllocDataRecord frees a node with its last slot, so 0 is wrong here too. After the report
      // the count is clamped, 90 to 75 or -3 to 0, so that no slot outside the node is read.
      if (!CountIn("free-record node", n, c, 1, kIndexFreeRecordSlots)) c = std::clamp(c, 0, kIndexFreeRecordSlots);
      // From the last slot down, the order in which AllocDataRecord hands the numbers out again.
      for (int i = c; i-- > 0;) {
        std::int32_t v = f.Slot(i);
        r_.freeRecords.push_back(v);
        if (v < 1)
          Problem("free-record node " + std::to_string(n) + " slot " + std::to_string(i + 1) + ": record number " +
                  std::to_string(v));
      }
      from = Origin{"next link of free-record node", n};
      n = f.NextFreeRecordNode();
    }
    if (r_.freeRecords.empty()) return;
    // A number that is both free and in use would be given to a new key by op 1, leaving two keys
    // on one data record. Sorted copies make this a binary search and keep r_.freeRecords in stack
    // order.
    std::vector<std::int32_t> live;
    live.reserve(r_.entries.size());
    for (const IndexEntry& e : r_.entries) live.push_back(e.record);
    std::sort(live.begin(), live.end());
    std::vector<std::int32_t> free = r_.freeRecords;
    std::sort(free.begin(), free.end());
    for (std::size_t i = 0; i < free.size(); ++i) {
      if (i > 0 && free[i] == free[i - 1]) Problem("record number " + std::to_string(free[i]) + " is free twice");
      if (std::binary_search(live.begin(), live.end(), free[i]))
        Problem("record number " + std::to_string(free[i]) + " is free but a key still uses it");
    }
  }

  platform::Files& files_;
  int fn_;
  const IndexCheckOptions& options_;
  IndexCheckReport& r_;
  long records_ = 0;
  int k_ = 0;
  std::vector<char> role_;
};

}  // namespace

// Without asAnOperationReads no lock is taken, so a change written meanwhile by another program
// may show up as problems.
IndexCheckReport CheckIndex(platform::Files& files, int fileNumber, const IndexCheckOptions& options) {
  IndexCheckReport report;
  if (!options.asAnOperationReads) {
    Checker(files, fileNumber, options, report).Run();
    return report;
  }
  // Declared outside the attempt so that the lock lasts until the check has finished. A retry's
  // emplace destroys the previous lock object before making a new one.
  std::optional<IndexLock> lock;
  // The order of the two tests matters: after a given-up attempt lock may be empty, and held()
  // must not be called on it.
  if (!RunIndexAttempts(files, fileNumber, [&] { lock.emplace(files, fileNumber, IndexAccess::Read, false); }) ||
      !lock->held()) {
    report.problems.push_back("the index could not be locked for reading");
    return report;
  }
  Checker(files, fileNumber, options, report).Run();
  return report;
}

}  // namespace payroll::lib
