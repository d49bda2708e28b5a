#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "index_bytes.hpp"
#include "lib/index.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;
using lib::kIndexAddGiven;
using lib::kIndexAddNew;
using lib::kIndexDeleteOnly;
using lib::kIndexDeleteRelease;
using lib::kIndexFind;
using platform::ErrorAction;

namespace {

std::string Key(const char* prefix, int n, int width = 3) { return prefix + text::ZeroPad(n, width); }

std::vector<std::string> StoredKeys(const lib::IndexCheckReport& r) {
  std::vector<std::string> keys;
  for (const auto& e : r.entries) keys.emplace_back(text::RTrim(e.key));
  return keys;
}

class IndexTest : public IndexFixture {};

// --- The file layout --------------------------------------------------------

TEST_F(IndexTest, AddAndDeleteWriteTheLayoutByteForByte) {
  Create(2);
  HeaderFields h;
  h.name = "J!Test";
  h.keyLength = 2;
  EXPECT_EQ(Bytes(), HeaderRecord(h));

  EXPECT_EQ(Add("B1").record, 1);
  EXPECT_EQ(Add("A1").record, 2);
  EXPECT_EQ(AddAt("C1", 7).status, 0);
  h.root = 3;
  h.nextNode = 4;
  h.keyCount = 3;
  h.nextRecord = 3;
  std::string leaf = NodeRecord(2, {{"A1", 2}, {"B1", 1}, {"C1", 7}});
  std::string top = NodeRecord(2, {{"C1", 2}});
  EXPECT_EQ(Bytes(), HeaderRecord(h) + leaf + top);

  // Op 3 starts the free-record list in a new node.
  Result d = Delete("A1");
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.record, 2);
  h.nextNode = 5;
  h.keyCount = 2;
  h.freeRecord = 4;
  leaf = NodeRecord(2, {{"B1", 1}, {"C1", 7}});
  EXPECT_EQ(Bytes(), HeaderRecord(h) + leaf + top + FreeRecordNode(2, {2}));

  // Op 1 takes the number back; the emptied node goes to the free-node list.
  EXPECT_EQ(Add("D1").record, 2);
  h.freeRecord = 0;
  h.freeNode = 4;
  h.keyCount = 3;
  leaf = NodeRecord(2, {{"B1", 1}, {"C1", 7}, {"D1", 2}});
  top = NodeRecord(2, {{"D1", 2}});
  EXPECT_EQ(Bytes(), HeaderRecord(h) + leaf + top + FreeNode(2, 0));
}

// The duplicate test compares the stored key at full width with the key as
// passed: a key passed without its blanks is not found a duplicate (callers
// pass full-width keys), while a key longer than the key length is the key
// it is stored as.
TEST_F(IndexTest, TheDuplicateTestComparesAtFullWidth) {
  Create(4);
  EXPECT_EQ(Add("AB  ").status, 0);
  EXPECT_EQ(Add("AB  ").status, 8);
  EXPECT_EQ(Add("ABCDEFG").status, 0);
  EXPECT_EQ(Add("ABCDXYZ").status, 8);
  EXPECT_EQ(Add("ABCD").status, 8);
}

TEST_F(IndexTest, CreateKeepsTheDosNameAndEmptiesThePair) {
  dir.MakeFolder("PROG");
  dir.Write("MASTER/J!RECORD.DAT", "old data");
  dir.Write("MASTER/J!RECORD.INX", std::string(2000, 'x'));
  ASSERT_EQ(chdir("PROG"), 0);
  ASSERT_TRUE(Ok(lib::CreateIndexFile("..\\MASTER\\J!Record", 9)));
  ASSERT_EQ(chdir(".."), 0);
  EXPECT_FALSE(dir.Exists("MASTER/J!RECORD.DAT"));
  HeaderFields h;
  h.name = "..\\MASTER\\J!Record";
  h.keyLength = 9;
  std::string inx = dir.Exists("MASTER/J!RECORD.INX") ? dir.Read("MASTER/J!RECORD.INX") : dir.Read("MASTER/J!Record.INX");
  EXPECT_EQ(inx, HeaderRecord(h));
  EXPECT_THROW((void)lib::CreateIndexFile("J!Bad", 0), std::invalid_argument);
}

// An index written from the layout by hand, with TIS-620 keys that sort
// after the ASCII ones only when bytes compare unsigned.
TEST_F(IndexTest, FindAndScanReadAHandWrittenIndex) {
  const int k = 9;
  const std::string a1 = "A001", a2 = "A002", z = "Z999", ko = "ก001"_tis, kh = "ข002"_tis, ho = "ฮ999"_tis;
  HeaderFields h{4, 0, 7, "J!Test", k, 6, 0, 40};
  std::string file = HeaderRecord(h) + NodeRecord(k, {{a1, 11}, {a2, 12}, {z, 13}}) +
                     NodeRecord(k, {{ko, 21}, {kh, 22}}) + NodeRecord(k, {{z, 2}, {kh, 3}}, 6, 0) +
                     NodeRecord(k, {{ho, 31}}) + NodeRecord(k, {{ho, 5}}, 0, 4);
  Install(k, file);
  struct Case {
    std::string key;
    int status;
    long record;
  } cases[] = {
      {a1, 0, 11}, {text::PadRight(a2, 9), 0, 12}, {z, 0, 13}, {ko, 0, 21}, {kh, 0, 22}, {ho, 0, 31},
      {"A0015", 9, -7}, {"B", 9, -7}, {"ๆ"_tis, 9, -7}, {"a001", 9, -7},
  };
  for (const Case& c : cases) {
    Result r = Find(c.key);
    EXPECT_EQ(r.status, c.status) << text::TisToUtf8(c.key);
    EXPECT_EQ(r.record, c.record) << text::TisToUtf8(c.key);
  }

  lib::IndexResultList list{};
  std::int32_t top = 1;
  std::int16_t pos = 1, count = -1;
  std::vector<std::vector<long>> portions;
  for (int calls = 0; calls < 10; ++calls) {
    lib::IndexStep(kFile, "", std::string(9, '\xFF'), top, pos, list, count);
    portions.emplace_back(list.begin() + 1, list.begin() + 1 + count);
    if (top == 0) break;
  }
  std::vector<std::vector<long>> want = {{11, 12, 13}, {21, 22}, {31}, {}};
  EXPECT_EQ(portions, want);
  EXPECT_TRUE(Check().ok());
  EXPECT_EQ(Bytes(), file);  // find and scan write nothing
}

// --- Inserting --------------------------------------------------------------

TEST_F(IndexTest, AFullLeafSplitsThirtyAndThirtyOne) {
  Create(4);
  for (int n = 2; n <= 120; n += 2) ASSERT_EQ(Add(Key("K", n)).status, 0);
  ASSERT_EQ(Add("K051").status, 0);
  std::string f = Bytes();
  NodeBytes top = ParseNode(f, 4, 3);
  ASSERT_EQ(top.count, 2);
  EXPECT_EQ(top.keys[0], "K058");
  EXPECT_EQ(top.records[0], 2);
  EXPECT_EQ(top.keys[1], "K120");
  EXPECT_EQ(top.records[1], 4);
  NodeBytes left = ParseNode(f, 4, 2), right = ParseNode(f, 4, 4);
  EXPECT_EQ(left.count, 30);
  EXPECT_EQ(right.count, 31);
  EXPECT_EQ(left.keys[25], "K051");
  EXPECT_EQ(left.keys[29], "K058");
  EXPECT_EQ(right.keys[0], "K060");
  ExpectSound();
  for (int n = 2; n <= 120; n += 2) EXPECT_EQ(Find(Key("K", n)).status, 0) << n;
  EXPECT_EQ(Find("K051").record, 61);
}

TEST_F(IndexTest, AscendingKeysFillLeavesToSixty) {
  Create(4);
  for (int n = 1; n <= 120; ++n) ASSERT_EQ(Add(Key("K", n)).status, 0);
  std::string f = Bytes();
  NodeBytes top = ParseNode(f, 4, 3);
  ASSERT_EQ(top.count, 2);
  EXPECT_EQ(top.keys[0], "K060");
  EXPECT_EQ(top.keys[1], "K120");
  EXPECT_EQ(ParseNode(f, 4, top.records[0]).count, 60);
  EXPECT_EQ(ParseNode(f, 4, top.records[1]).count, 60);
  ASSERT_EQ(Add("K121").status, 0);
  top = ParseNode(Bytes(), 4, 3);
  ASSERT_EQ(top.count, 3);
  EXPECT_EQ(ParseNode(Bytes(), 4, top.records[2]).count, 1);
  ExpectSound();
}

// Splits inside a full top node pass its last entry on to the next top
// node, and a new one is chained when the last overflows.
TEST_F(IndexTest, AFullTopNodePassesItsLastEntryOn) {
  Create(5);
  // Even keys in ascending order: 30 full leaves under one top node; then
  // the odd keys split them until one top node cannot hold the leaves.
  for (int n = 0; n < 3600; n += 2) ASSERT_EQ(Add(Key("K", n, 4)).status, 0) << n;
  for (int n = 1; n < 3600; n += 2) ASSERT_EQ(Add(Key("K", n, 4)).status, 0) << n;
  lib::IndexCheckReport r = Check();
  for (const std::string& p : r.problems) ADD_FAILURE() << p;
  EXPECT_EQ(r.topNodes, 2);
  EXPECT_EQ(r.entries.size(), 3600u);
  NodeBytes root = ParseNode(Bytes(), 5, r.header.rootNode);
  EXPECT_EQ(root.count, 60);
  NodeBytes second = ParseNode(Bytes(), 5, root.next);
  EXPECT_EQ(second.prev, r.header.rootNode);
  EXPECT_EQ(second.next, 0);
  EXPECT_LT(root.keys.back(), second.keys.front());
  for (int n = 0; n < 3600; n += 7) EXPECT_EQ(Find(Key("K", n, 4)).status, 0) << n;
}

// --- Keys -------------------------------------------------------------------

TEST_F(IndexTest, KeysCompareWithoutTrailingBlanksAndByCase) {
  Create(9);
  struct Step {
    int op;
    std::string key;
    int status;
    long record;
  } steps[] = {
      {kIndexAddNew, "A001     ", 0, 1},
      {kIndexFind, "A001", 0, 1},
      {kIndexFind, "A001     ", 0, 1},
      {kIndexFind, "a001", 9, 0},
      {kIndexAddNew, "a001     ", 0, 2},
      {kIndexAddNew, " A001    ", 0, 3},
      // The duplicate test takes the stored field at full width against
      // the key as passed: without its blanks it is a second entry.
      {kIndexAddNew, "A001     ", 8, 1},
      {kIndexAddNew, "A001", 0, 4},
      {kIndexAddGiven, "A00112345", 0, 0},  // cut to nine
  };
  for (const Step& s : steps) {
    Result r = Op(s.op, s.key, 0);
    EXPECT_EQ(r.status, s.status) << s.op << " '" << s.key << "'";
    EXPECT_EQ(r.record, s.record) << s.op << " '" << s.key << "'";
  }
  EXPECT_EQ(Find("A0011234567").status, 0);
  lib::IndexCheckReport r = Check();
  std::vector<std::string> want = {" A001", "A001", "A001", "A00112345", "a001"};
  EXPECT_EQ(StoredKeys(r), want);
  EXPECT_EQ(r.entries[1].record, 4);
  EXPECT_EQ(r.entries[2].record, 1);
}

TEST_F(IndexTest, EmptyMissingAndBeyond) {
  Create(4);
  EXPECT_EQ(Find("K001").status, 10);
  EXPECT_EQ(Find("K001").record, -7);
  EXPECT_EQ(Delete("K001").status, 10);
  ASSERT_EQ(Add("K001").status, 0);
  EXPECT_EQ(Find("K002").status, 9);
  EXPECT_EQ(Find("K002").record, -7);
  EXPECT_EQ(Delete("K002").status, 9);
  ASSERT_EQ(Delete("K001").status, 0);
  EXPECT_EQ(Find("K001").status, 10);
  // Unknown ops do nothing and leave the status as it was.
  std::string before = Bytes();
  std::int32_t r = 5;
  std::int16_t st = 42;
  lib::IndexOp(kFile, 6, "K001", r, st);
  lib::IndexOp(kFile, 0, "K001", r, st);
  EXPECT_EQ(st, 42);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(IndexTest, AKeyBeyondTheLastTopKeyReadsNoLeaf) {
  // The leaf is corrupt (61 entries): a find that reads it fails.
  HeaderFields h{3, 0, 4, "J!Test", 2, 1, 0, 2};
  Install(2, HeaderRecord(h) + NodeRecord(2, {{"M1", 1}}, 0, 0, 61) + NodeRecord(2, {{"M1", 2}}));
  ScriptedErrorHandler handler;
  platform::ScopedErrorHandler scope(handler);
  EXPECT_EQ(Find("Z1").status, 9);
  EXPECT_TRUE(handler.seen.empty());
  EXPECT_EQ(Find("A1").status, 99);
  EXPECT_EQ(handler.seen, std::vector<int>{63});
}

// --- Record numbers ----------------------------------------------------------

TEST_F(IndexTest, ReleasedNumbersComeBackLastReleasedFirst) {
  Create(4);
  for (int n = 1; n <= 100; ++n) ASSERT_EQ(Add(Key("K", n)).record, n);
  // Op 4 keeps its number out of the free list.
  ASSERT_EQ(DeleteOnly("K100").record, 100);
  // 80 numbers fill a free-record node (75) and start a second.
  for (int n = 1; n <= 80; ++n) ASSERT_EQ(Delete(Key("K", n)).record, n);
  lib::IndexCheckReport r = Check();
  EXPECT_EQ(r.freeRecordNodes, 2);
  ExpectSound();
  for (int n = 80; n >= 1; --n) ASSERT_EQ(Add(Key("N", n)).record, n) << n;
  EXPECT_EQ(Add("N999").record, 101);
  EXPECT_EQ(Check().freeRecordNodes, 0);
  ExpectSound();
}

TEST_F(IndexTest, AnEmptiedFreeRecordNodeIsTheNextNodeTaken) {
  Create(4);
  ASSERT_EQ(Add("K001").record, 1);
  ASSERT_EQ(Add("K002").record, 2);
  ASSERT_EQ(Delete("K001").status, 0);
  long freeRecordNode = HeaderField(Bytes(), 46);
  ASSERT_EQ(freeRecordNode, 4);
  ASSERT_EQ(Add("K003").record, 1);
  EXPECT_EQ(HeaderField(Bytes(), 4), 4);   // FreeNodeHead
  EXPECT_EQ(HeaderField(Bytes(), 46), 0);  // FreeRecordHead
  // The next node needed (a new free-record node) is that record again.
  ASSERT_EQ(Delete("K002").status, 0);
  EXPECT_EQ(HeaderField(Bytes(), 46), 4);
  EXPECT_EQ(HeaderField(Bytes(), 4), 0);
  EXPECT_EQ(HeaderField(Bytes(), 8), 5);  // the file did not grow
  ExpectSound();
}

TEST_F(IndexTest, ChangeKeyMovesTheEntryOrLeavesTheIndexAsItWas) {
  Create(4);
  ASSERT_EQ(Add("K001").record, 1);
  ASSERT_EQ(Add("K002").record, 2);
  std::string before = Bytes();
  std::int32_t r = 0;
  std::int16_t st = -1;
  lib::IndexChangeKey(kFile, "K009", "K010", r, st);
  EXPECT_EQ(st, 9);
  EXPECT_EQ(Bytes(), before);

  // The new key is there already: the old one stays indexed.
  lib::IndexChangeKey(kFile, "K001", "K002", r, st);
  EXPECT_EQ(st, 8);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(Find("K001").record, 1);
  EXPECT_EQ(Find("K002").record, 2);

  lib::IndexChangeKey(kFile, "K001", "K000", r, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(Find("K001").status, 9);
  EXPECT_EQ(Find("K000").record, 1);
  EXPECT_TRUE(Check().freeRecords.empty());  // op 4: nothing released
  ExpectSound();
}

// --- Deleting ----------------------------------------------------------------

// Top nodes A -> B -> C -> D over leaves; a free node F.
struct ChainFile {
  static constexpr int k = 3;
  static constexpr long A = 2, LA1 = 3, LA2 = 4, B = 5, LB = 6, C = 7, LC = 8, D = 9, LD = 10, F = 11;
  static std::vector<std::pair<std::string, long>> Run(const char* p, int n, long first) {
    std::vector<std::pair<std::string, long>> v;
    for (int i = 0; i < n; ++i) v.emplace_back(std::string(p) + text::ZeroPad(i, 2), first + i);
    return v;
  }
};

TEST_F(IndexTest, AMergedTopNodeFreedThenItsSuccessorEmptied) {
  using C_ = ChainFile;
  const int k = C_::k;
  HeaderFields h{C_::A, C_::F, 12, "J!Test", k, 28, 0, 100};
  std::string file = HeaderRecord(h) +
                     NodeRecord(k, {{"A19", C_::LA1}, {"B04", C_::LA2}}, C_::B, 0) +  // A
                     NodeRecord(k, C_::Run("A", 20, 1)) +                              // LA1
                     NodeRecord(k, C_::Run("B", 5, 21)) +                              // LA2
                     NodeRecord(k, {{"C00", C_::LB}}, C_::C, C_::A) +                  // B
                     NodeRecord(k, {{"C00", 30}}) +                                    // LB
                     NodeRecord(k, {{"D00", C_::LC}}, C_::D, C_::B) +                  // C
                     NodeRecord(k, {{"D00", 40}}) +                                    // LC
                     NodeRecord(k, {{"E00", C_::LD}}, 0, C_::C) +                      // D
                     NodeRecord(k, {{"E00", 50}}) +                                    // LD
                     FreeNode(k, 0);                                                   // F
  Install(k, file);
  ExpectSound();
  // LA1 drops to 19 and takes LA2 in; A, now one entry, takes B in. (Op 4
  // throughout: no free-record node takes a freed record.)
  ASSERT_EQ(DeleteOnly("A00").status, 0);
  std::string f = Bytes();
  NodeBytes a = ParseNode(f, k, C_::A);
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a.next, C_::C);
  EXPECT_EQ(ParseNode(f, k, C_::C).prev, C_::A);
  ExpectSound();
  // C's only key goes: C leaves the chain, and the free list stays whole.
  ASSERT_EQ(DeleteOnly("D00").status, 0);
  lib::IndexCheckReport r = Check();
  for (const std::string& p : r.problems) ADD_FAILURE() << p;
  EXPECT_EQ(ParseNode(Bytes(), k, C_::A).next, C_::D);
  EXPECT_EQ(ParseNode(Bytes(), k, C_::D).prev, C_::A);
  EXPECT_EQ(r.freeNodes, 4);  // LC, B, LA2, F
  EXPECT_EQ(r.topNodes, 2);
  EXPECT_EQ(r.entries.size(), 26u);
  EXPECT_EQ(Find("E00").record, 50);
  EXPECT_EQ(Find("C00").record, 30);
}

// The same state as another writer leaves it: C's PrevLink still names the
// freed B.
TEST_F(IndexTest, AStalePrevLinkIsNeverFollowed) {
  using C_ = ChainFile;
  const int k = C_::k;
  HeaderFields h{C_::A, C_::B, 12, "J!Test", k, 27, 0, 100};
  std::vector<std::pair<std::string, long>> aEntries = C_::Run("A", 24, 1);
  std::string file = HeaderRecord(h) + NodeRecord(k, {{"A23", C_::LA1}, {"C00", C_::LB}}, C_::C, 0) +  // A
                     NodeRecord(k, aEntries) +                                                        // LA1
                     FreeNode(k, C_::F) +                                                             // LA2 (unused)
                     FreeNode(k, C_::F) +                                                             // B, freed
                     NodeRecord(k, {{"C00", 30}}) +                                                   // LB
                     NodeRecord(k, {{"D00", C_::LC}}, C_::D, C_::B) +                                 // C, stale
                     NodeRecord(k, {{"D00", 40}}) +                                                   // LC
                     NodeRecord(k, {{"E00", C_::LD}}, 0, C_::C) +                                     // D
                     NodeRecord(k, {{"E00", 50}}) +                                                   // LD
                     FreeNode(k, 0);                                                                  // F
  Install(k, file);
  ASSERT_EQ(DeleteOnly("D00").status, 0);
  std::string f = Bytes();
  EXPECT_EQ(ParseNode(f, k, C_::A).next, C_::D);
  EXPECT_EQ(ParseNode(f, k, C_::D).prev, C_::A);
  EXPECT_EQ(ParseNode(f, k, C_::B).next, C_::F);  // the free node's link is untouched
  lib::IndexCheckReport r = lib::CheckIndex(platform::CurrentFiles(), kFile);
  for (const std::string& p : r.problems) ADD_FAILURE() << p;
  EXPECT_EQ(r.freeNodes, 3);  // LC, B, F
}

TEST_F(IndexTest, AnEmptyRootBeforeLiveTopNodes) {
  const int k = 3;
  HeaderFields h{2, 0, 5, "J!Test", k, 3, 0, 4};
  Install(k, HeaderRecord(h) + NodeRecord(k, {}, 3, 0) + NodeRecord(k, {{"K30", 4}}, 0, 2) +
                 NodeRecord(k, {{"K10", 1}, {"K20", 2}, {"K30", 3}}));
  EXPECT_EQ(Find("K20").record, 2);
  EXPECT_EQ(Find("K05").status, 9);
  EXPECT_EQ(Find("K99").status, 9);
  EXPECT_EQ(Add("K05").record, 4);
  EXPECT_EQ(Add("K99").record, 5);
  EXPECT_EQ(Find("K05").record, 4);
  EXPECT_EQ(Find("K99").record, 5);
  lib::IndexResultList list{};
  std::int32_t top = 0;
  std::int16_t pos = 1, count = 0;
  lib::IndexStep(kFile, "", "ZZZ", top, pos, list, count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::vector<long>(list.begin() + 1, list.begin() + 6), (std::vector<long>{4, 1, 2, 3, 5}));
  ExpectSound();
  for (const char* key : {"K05", "K10", "K20", "K30", "K99"}) ASSERT_EQ(Delete(key).status, 0) << key;
  EXPECT_EQ(Find("K10").status, 10);
  EXPECT_EQ(Add("K50").status, 0);
  EXPECT_EQ(Find("K50").status, 0);
  ExpectSound();
}

// An index written from a layout: top nodes of leaves of keys. Records 2..
// are the top nodes, then the leaves in order; data record numbers count
// from 1 in key order; links exact.
using Layout = std::vector<std::vector<std::vector<std::string>>>;
std::string WriteLayout(int k, const Layout& tops) {
  long next = 2 + static_cast<long>(tops.size());
  long record = 1;
  std::vector<std::string> topNodes, leaves;
  for (std::size_t t = 0; t < tops.size(); ++t) {
    std::vector<std::pair<std::string, long>> entries;
    for (const auto& leaf : tops[t]) {
      std::vector<std::pair<std::string, long>> keys;
      for (const std::string& key : leaf) keys.emplace_back(key, record++);
      leaves.push_back(NodeRecord(k, keys));
      entries.emplace_back(leaf.back(), next++);
    }
    long self = 2 + static_cast<long>(t);
    topNodes.push_back(NodeRecord(k, entries, t + 1 < tops.size() ? self + 1 : 0, t > 0 ? self - 1 : 0));
  }
  HeaderFields h{2, 0, next, "J!Test", k, record - 1, 0, record};
  std::string file = HeaderRecord(h);
  for (const std::string& n : topNodes) file += n;
  for (const std::string& n : leaves) file += n;
  return file;
}

std::vector<std::string> Keys(const char* prefix, int from, int count) {
  std::vector<std::string> v;
  for (int i = 0; i < count; ++i) v.push_back(Key(prefix, from + i, 2));
  return v;
}

TEST_F(IndexTest, DeletionRepairsTheTopChain) {
  std::vector<std::vector<std::string>> sixtyLeaves;
  for (int i = 0; i < 60; ++i) sixtyLeaves.push_back({Key("N", i, 2)});
  struct Case {
    const char* what;
    Layout layout;
    const char* key;
    std::vector<std::pair<long, int>> chain;  // top node and its entry count, from the root
  } cases[] = {
      {"the root is emptied", {{{"A00"}}, {{"B00"}}, {{"C00"}}}, "A00", {{3, 1}, {4, 1}}},
      {"a middle node is emptied", {{{"A00"}}, {{"B00"}}, {{"C00"}}, {{"D00"}}}, "C00", {{2, 1}, {3, 1}, {5, 1}}},
      {"the last node is emptied", {{{"A00"}}, {{"B00"}}, {{"C00"}}}, "C00", {{2, 1}, {3, 1}}},
      {"an empty next top node is taken out", {{Keys("A", 0, 20)}, {}, {{"C00"}}}, "A00", {{2, 1}, {4, 1}}},
      {"a short top node takes entries of the next", {{Keys("A", 0, 20), Keys("B", 0, 5)}, sixtyLeaves}, "A00",
       {{2, 50}, {3, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(3, WriteLayout(3, c.layout));
    ASSERT_EQ(DeleteOnly(c.key).status, 0);
    lib::IndexCheckReport r = Check();
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    std::vector<std::pair<long, int>> chain;
    std::string f = Bytes();
    for (long n = r.header.rootNode; n != 0 && chain.size() < 10; n = ParseNode(f, 3, n).next)
      chain.emplace_back(n, ParseNode(f, 3, n).count);
    EXPECT_EQ(chain, c.chain);
    for (const lib::IndexEntry& e : r.entries) EXPECT_EQ(Find(e.key).record, e.record) << e.key;
    platform::CurrentFiles().CloseAll();
  }
}

// --- Corrupt files -----------------------------------------------------------

// A sound index of two top nodes (root 2 -> 5) that the cases spoil.
std::string SoundTwoTopFile(HeaderFields h = {2, 0, 7, "J!Test", 2, 4, 0, 5}) {
  const int k = 2;
  return HeaderRecord(h) + NodeRecord(k, {{"B1", 3}, {"D1", 4}}, 5, 0) + NodeRecord(k, {{"A1", 1}, {"B1", 2}}) +
         NodeRecord(k, {{"D1", 3}}) + NodeRecord(k, {{"F1", 6}}, 0, 2) + NodeRecord(k, {{"F1", 4}});
}

void Patch(std::string& file, long record, std::size_t offset, const std::string& bytes) {
  file.replace(static_cast<std::size_t>(record - 1) * RecordBytes(2) + offset, bytes.size(), bytes);
}

TEST_F(IndexTest, CorruptFilesAreFileErrorsNotCrashes) {
  const std::size_t next = 60 * 2 + 242;
  struct Case {
    const char* what;
    const char* key;  // a key whose way leads to the spoilt part
    std::function<void(std::string&)> spoil;
  } cases[] = {
      {"the top chain runs back to the root", "Z1", [&](std::string& f) { Patch(f, 5, next, Le32(2)); }},
      {"a top node holds 61 entries", "A1", [](std::string& f) { Patch(f, 2, 0, Le16(61)); }},
      {"a leaf holds 61 entries", "A1", [](std::string& f) { Patch(f, 3, 0, Le16(61)); }},
      {"a negative count", "A1", [](std::string& f) { Patch(f, 2, 0, Le16(-1)); }},
      {"the root lies past the end", "A1", [](std::string& f) { Patch(f, 1, 0, Le32(40)); }},
      {"a leaf lies past the end", "A1", [](std::string& f) { Patch(f, 2, 2 + 2, Le32(99)); }},
      {"a leaf is the header", "F1", [](std::string& f) { Patch(f, 5, 2 + 2, Le32(1)); }},
      {"a top entry names its own top node", "A1", [](std::string& f) { Patch(f, 2, 2 + 2, Le32(2)); }},
      {"the key length does not fit", "A1", [](std::string& f) { Patch(f, 1, 40, Le16(3)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = SoundTwoTopFile();
    c.spoil(file);
    Install(2, file);
    ScriptedErrorHandler handler;
    platform::ScopedErrorHandler scope(handler);
    EXPECT_EQ(Find(c.key).status, 99);
    EXPECT_EQ(Add(c.key).status, 99);
    EXPECT_EQ(Delete(c.key).status, 99);
    lib::IndexResultList list{};
    std::int32_t top = 0;
    std::int16_t pos = 1, count = -1;
    lib::IndexStep(kFile, c.key, "ZZ", top, pos, list, count);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(handler.seen, (std::vector<int>{63, 63, 63, 63}));
    EXPECT_EQ(Bytes(), file);
    EXPECT_FALSE(Check().ok());
    platform::CurrentFiles().CloseAll();
  }
}

TEST_F(IndexTest, NewNodesNeverComeFromInsideTheFileOrALiveNode) {
  struct Case {
    const char* what;
    long freeNode, nextNode;
  } cases[] = {
      {"NextNodeNumber inside the file", 0, 3},
      {"the free-node list names the root", 2, 4},
      {"the free-node list names the leaf", 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeaderFields h{2, c.freeNode, c.nextNode, "J!Test", 3, 25, 0, 26};
    std::vector<std::pair<std::string, long>> keys;
    for (int i = 0; i < 25; ++i) keys.emplace_back(Key("K", i, 2), i + 1);
    std::string file = HeaderRecord(h) + NodeRecord(3, {{"K24", 3}}) + NodeRecord(3, keys);
    Install(3, file);
    ScriptedErrorHandler handler;
    platform::ScopedErrorHandler scope(handler);
    // Op 3 needs a node for the free-record list.
    EXPECT_EQ(Delete("K00").status, 99);
    EXPECT_EQ(handler.seen, std::vector<int>{63});
    EXPECT_EQ(Bytes(), file);
    EXPECT_EQ(DeleteOnly("K00").status, 0);  // needs no node
    platform::CurrentFiles().CloseAll();
  }
}

// A NextNodeNumber past the end of the file would put the next node far
// beyond it (a file of holes as large as the number): every operation
// reports the file corrupt and writes nothing, and the check names it.
TEST_F(IndexTest, ANextNodeNumberPastTheEndIsACorruptFile) {
  struct Case {
    const char* what;
    int k;
    std::string file;
  } cases[] = {
      {"a 2.5 KB index whose next node lies far out", 2,
       [] {
         std::string f = SoundTwoTopFile();
         Patch(f, 1, 8, Le32(230000));
         return f;
       }()},
      {"a header alone, next node 0x20000002", 1,
       HeaderRecord(HeaderFields{0, 0, 0x20000002, "J!Test", 1, 0, 0, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(c.k, c.file);
    ScriptedErrorHandler handler;
    platform::ScopedErrorHandler scope(handler);
    const std::string key(static_cast<std::size_t>(c.k), 'D');
    EXPECT_EQ(Add(key).status, 99);
    EXPECT_EQ(Find(key).status, 99);
    EXPECT_EQ(DeleteOnly(key).status, 99);
    lib::IndexResultList list{};
    std::int32_t top = 1;
    std::int16_t pos = 1, count = -1;
    lib::IndexStep(kFile, "", std::string(static_cast<std::size_t>(c.k), 'Z'), top, pos, list, count);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(handler.seen, (std::vector<int>{63, 63, 63, 63}));
    EXPECT_EQ(Bytes(), c.file);
    lib::IndexCheckReport r = Check();
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.problems.front().find("past the end of the file"), std::string::npos) << r.problems.front();
    platform::CurrentFiles().CloseAll();
  }
}

// A top chain that loops (2 -> 4 -> 2) over leaves that match: each call
// of the scan hands a leaf back, so the loop shows only across calls. The
// keys would go down again: the scan ends on a corrupt file.
TEST_F(IndexTest, AScanOverALoopingTopChainEnds) {
  const int k = 2;
  struct Case {
    const char* what;
    long lastNext;  // NextLink of top node 4
  } cases[] = {{"the chain runs back to the root", 2}, {"the last top node links to itself", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeaderFields h{2, 0, 6, "J!Test", k, 2, 0, 3};
    Install(k, HeaderRecord(h) + NodeRecord(k, {{"A1", 3}}, 4, 0) + NodeRecord(k, {{"A1", 1}}) +
                   NodeRecord(k, {{"B1", 5}}, c.lastNext, 2) + NodeRecord(k, {{"B1", 2}}));
    ScriptedErrorHandler handler;
    platform::ScopedErrorHandler scope(handler);
    lib::IndexResultList list{};
    std::int32_t top = 1;
    std::int16_t pos = 1, count = 0;
    std::vector<long> records;
    int calls = 0;
    while (calls < 20) {
      ++calls;
      lib::IndexStep(kFile, "", "ZZ", top, pos, list, count);
      records.insert(records.end(), list.begin() + 1, list.begin() + 1 + count);
      if (top == 0) break;
    }
    EXPECT_EQ(top, 0);
    EXPECT_LT(calls, 20);
    EXPECT_EQ(records, (std::vector<long>{1, 2}));
    EXPECT_EQ(handler.seen, std::vector<int>{63});
    platform::CurrentFiles().CloseAll();
  }
}

// Two keys with one record number are two employees on one data record:
// the check names them.
TEST_F(IndexTest, TheCheckFindsARecordNumberHeldTwice) {
  const int k = 2;
  HeaderFields h{3, 0, 4, "J!Test", k, 3, 0, 3};
  Install(k, HeaderRecord(h) + NodeRecord(k, {{"A1", 1}, {"B1", 2}, {"C1", 1}}) + NodeRecord(k, {{"C1", 2}}));
  lib::IndexCheckReport r = Check();
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0], "record number 1 is held by two keys, \"A1\" and \"C1\"");
}

// A change of key is one operation, but it writes what a delete and an add
// of the key write.
TEST_F(IndexTest, AChangeOfKeyWritesWhatADeleteAndAnAddWrite) {
  Create(4);
  for (int n = 0; n < 300; n += 3) ASSERT_EQ(Add(Key("K", n)).status, 0);
  for (int n = 1; n < 300; n += 6) ASSERT_EQ(Add(Key("K", n)).status, 0);
  const std::string start = Bytes();
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {{"K000", "K999"}, {"K150", "K002"}, {"K297", "A000"}, {"K001", "K152"}, {"K099", "K099"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    ASSERT_EQ(platform::TryWriteWholeFile("J!Test.INX", start), 0);
    Result d = DeleteOnly(c.from);
    ASSERT_EQ(d.status, 0);
    ASSERT_EQ(AddAt(c.to, d.record).status, 0);
    const std::string twoOperations = Bytes();
    ASSERT_EQ(platform::TryWriteWholeFile("J!Test.INX", start), 0);
    std::int32_t r = 0;
    std::int16_t st = -1;
    lib::IndexChangeKey(kFile, c.from, c.to, r, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(r, d.record);
    EXPECT_TRUE(Bytes() == twoOperations);
  }
  ExpectSound();
}

// --- Locks and the handler ---------------------------------------------------

TEST_F(IndexTest, ALockGivenUpReturns99AndChangesNothing) {
  Create(4);
  ASSERT_EQ(Add("K001").status, 0);
  std::string before = Bytes();
  ASSERT_TRUE(Ok(other.Open(1, "J!Test.INX", platform::FileMode::Random, lib::IndexRecordLength(4))));
  ASSERT_TRUE(Ok(other.Lock(1)));
  ScriptedErrorHandler handler;
  platform::ScopedErrorHandler scope(handler);
  EXPECT_EQ(Add("K002").status, 99);
  EXPECT_EQ(AddAt("K003", 9).status, 99);
  Result d = Delete("K001");
  EXPECT_EQ(d.status, 99);
  EXPECT_EQ(d.record, 0);
  // A find waits for the writer too (a read lock): given up, it says 99,
  // never "not found".
  Result f = Find("K001");
  EXPECT_EQ(f.status, 99);
  EXPECT_EQ(f.record, -7);
  EXPECT_EQ(handler.seen, (std::vector<int>{70, 70, 70, 70}));
  EXPECT_EQ(Bytes(), before);
  // The lock was never obtained: the engine's unlock left the other's alone.
  EXPECT_EQ(platform::CurrentFiles().TryLock(kFile), 70);
}

TEST_F(IndexTest, RetriesGoOnUntilTheOtherLetsGo) {
  Create(4);
  ASSERT_TRUE(Ok(other.Open(1, "J!Test.INX", platform::FileMode::Random, lib::IndexRecordLength(4))));
  ASSERT_TRUE(Ok(other.Lock(1)));
  ScriptedErrorHandler handler(std::vector<ErrorAction>(6, ErrorAction::Retry));
  handler.onError = [&](int n) {
    if (n == 6) other.Unlock(1);
  };
  platform::ScopedErrorHandler scope(handler);
  EXPECT_EQ(Add("K001").status, 0);
  EXPECT_EQ(handler.seen.size(), 6u);
  EXPECT_EQ(Find("K001").record, 1);
}

// The other workstation adds a key while it holds the lock: the header is
// read again once the lock is ours.
TEST_F(IndexTest, TheHeaderIsReadAgainAfterTheLock) {
  Create(4);
  ASSERT_EQ(Add("K001").status, 0);
  std::string before = Bytes();
  ASSERT_EQ(Add("K002").status, 0);
  std::string afterOthersAdd = Bytes();
  ASSERT_EQ(platform::TryWriteWholeFile("J!Test.INX", before), 0);
  ASSERT_TRUE(Ok(other.Open(1, "J!Test.INX", platform::FileMode::Random, lib::IndexRecordLength(4))));
  ASSERT_TRUE(Ok(other.Lock(1)));
  ScriptedErrorHandler handler(std::vector<ErrorAction>(3, ErrorAction::Retry));
  handler.onError = [&](int n) {
    if (n < 3) return;
    ASSERT_EQ(platform::TryWriteWholeFile("J!Test.INX", afterOthersAdd), 0);
    other.Unlock(1);
  };
  platform::ScopedErrorHandler scope(handler);
  ASSERT_EQ(Add("K003").status, 0);
  EXPECT_EQ(Find("K002").record, 2);
  EXPECT_EQ(Find("K003").record, 3);
  lib::IndexCheckReport r = Check();
  for (const std::string& p : r.problems) ADD_FAILURE() << p;
  EXPECT_EQ(r.header.keyCount, 3);
}

TEST_F(IndexTest, TheLibraryHandlerIsActiveInsideAndTheCountStartsAtZero) {
  Create(4);
  ASSERT_TRUE(Ok(other.Open(1, "J!Test.INX", platform::FileMode::Random, lib::IndexRecordLength(4))));
  ASSERT_TRUE(Ok(other.Lock(1)));
  ScriptedErrorHandler outer, library;
  platform::ScopedErrorHandler scope(outer);
  library.onError = [](int) { lib::IndexRetryCount() += 1; };
  platform::ErrorHandler* before = lib::SetIndexFileErrorHandler(&library);
  lib::IndexRetryCount() = 99;
  EXPECT_EQ(Add("K001").status, 99);
  EXPECT_EQ(library.seen, std::vector<int>{70});
  EXPECT_TRUE(outer.seen.empty());
  EXPECT_EQ(lib::IndexRetryCount(), 1.0f);  // reset to 0, then the one refusal
  lib::SetIndexFileErrorHandler(before);
}

}  // namespace
