// The engine against a model: a seeded random mix of every operation on a
// std::map, with the whole file checked after each operation.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "index_bytes.hpp"
#include "lib/index.hpp"
#include "text/basic.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// Keys as the model knows them: stripped of trailing blanks, ordered by
// std::string (unsigned bytes, a prefix first).
struct Model {
  std::map<std::string, long> keys;
  std::vector<long> released;  // the free-record stack, top at the back
  long nextRecord = 1;
  long nextGiven = 1000000;

  long TakeNumber() {
    if (released.empty()) return nextRecord++;
    long n = released.back();
    released.pop_back();
    return n;
  }
};

class IndexModelTest : public IndexFixture {
 protected:
  using KeySource = std::function<std::string(std::mt19937&)>;

  void Verify(const Model& m, const std::string& step) {
    lib::IndexCheckReport r = Check();
    ASSERT_TRUE(r.ok()) << step << ": " << r.problems.front();
    ASSERT_EQ(r.entries.size(), m.keys.size()) << step;
    auto it = m.keys.begin();
    for (const lib::IndexEntry& e : r.entries) {
      ASSERT_TRUE(text::RTrim(e.key) == it->first && e.record == it->second) << step << ": '" << e.key << "'";
      ++it;
    }
    ASSERT_TRUE(std::equal(r.freeRecords.begin(), r.freeRecords.end(), m.released.rbegin(), m.released.rend()))
        << step;
    ASSERT_EQ(r.header.nextRecordNumber, m.nextRecord) << step;
  }

  // Runs ops operations; addShare of a hundred are adds, the rest deletes
  // and finds. Keys come from source, stripped of trailing blanks.
  void RunMix(std::mt19937& rng, Model& m, const KeySource& source, int ops, int addShare) {
    std::uniform_int_distribution<int> pct(0, 99);
    for (int i = 0; i < ops; ++i) {
      std::string key(text::RTrim(source(rng)));
      // Lookups and deletions pass the key with or without its blanks;
      // adds pass it at full width, so that the duplicate test is exact.
      std::string full = text::PadRight(key, static_cast<std::size_t>(k_));
      std::string passed = pct(rng) < 50 ? key : full;
      auto it = m.keys.find(key);
      bool present = it != m.keys.end();
      int roll = pct(rng);
      std::string step = "op " + std::to_string(i) + " on '" + key + "'";
      if (roll < addShare) {
        bool given = pct(rng) < 30;
        Result r = given ? AddAt(full, m.nextGiven) : Add(full);
        if (present) {
          ASSERT_EQ(r.status, 8) << step;
          ASSERT_EQ(r.record, it->second) << step;
        } else {
          long want = given ? m.nextGiven++ : m.TakeNumber();
          ASSERT_EQ(r.status, 0) << step;
          ASSERT_EQ(r.record, want) << step;
          m.keys[key] = want;
        }
      } else if (roll < addShare + (100 - addShare) * 2 / 3) {
        bool release = pct(rng) < 60;
        Result r = release ? Delete(passed) : DeleteOnly(passed);
        if (m.keys.empty()) {
          ASSERT_EQ(r.status, 10) << step;
        } else if (!present) {
          ASSERT_EQ(r.status, 9) << step;
        } else {
          ASSERT_EQ(r.status, 0) << step;
          ASSERT_EQ(r.record, it->second) << step;
          if (release) m.released.push_back(it->second);
          m.keys.erase(it);
        }
      } else {
        Result r = Find(passed);
        ASSERT_EQ(r.status, m.keys.empty() ? 10 : present ? 0 : 9) << step;
        ASSERT_EQ(r.record, present ? it->second : -7) << step;
      }
      Verify(m, step);
    }
  }
};

// From an empty file: keys over a small alphabet with blanks, case and
// TIS-620 bytes, so that equal stripped keys, prefixes and high bytes come up.
TEST_F(IndexModelTest, FromAnEmptyIndex) {
  const KeySource mixed = [](std::mt19937& rng) {
    static const char alphabet[] = {' ', '0', '7', 'A', 'a', 'z', '\xA1', '\xC0', '\xE0', '\xF9'};
    std::uniform_int_distribution<int> len(1, 3), pick(0, 9);
    std::string k;
    for (int i = len(rng); i > 0; --i) k += alphabet[pick(rng)];
    return k;
  };
  Create(3);
  std::mt19937 rng(7);
  Model m;
  RunMix(rng, m, mixed, 1000, 75);  // grows to some hundreds of keys
  if (HasFatalFailure()) return;
  EXPECT_GE(Check().leaves, 8);
  RunMix(rng, m, mixed, 1200, 20);  // back to (nearly) nothing
  if (HasFatalFailure()) return;
  RunMix(rng, m, mixed, 300, 50);
}

// From a wide index as a long life of deletions leaves one: three top
// nodes (60, 60, 10 entries) over 130 leaves of one key each. Half the keys
// fall in a narrow range, so that leaves there fill and split inside full
// top nodes, while the rest empty and merge leaves and top nodes.
TEST_F(IndexModelTest, FromAWideSparseIndex) {
  const int k = 5;
  const int leaves = 130;
  auto key = [](int n) { return "K" + text::ZeroPad(n, 4); };
  Model m;
  std::vector<std::string> nodes(1 + 3 + leaves);
  // Records: 2..4 the top nodes, 5.. the leaves.
  std::vector<std::pair<std::string, long>> top[3];
  for (int i = 0; i < leaves; ++i) {
    std::string kk = key(i * 10);
    long leafNo = 5 + i;
    nodes[static_cast<std::size_t>(leafNo - 1)] = NodeRecord(k, {{kk, i + 1}});
    top[i < 60 ? 0 : i < 120 ? 1 : 2].emplace_back(kk, leafNo);
    m.keys[kk] = i + 1;
  }
  nodes[1] = NodeRecord(k, top[0], 3, 0);
  nodes[2] = NodeRecord(k, top[1], 4, 2);
  nodes[3] = NodeRecord(k, top[2], 0, 3);
  m.nextRecord = leaves + 1;
  HeaderFields h{2, 0, 5 + leaves, "J!Test", k, leaves, 0, m.nextRecord};
  nodes[0] = HeaderRecord(h);
  std::string file;
  for (const std::string& n : nodes) file += n;
  Install(k, file);
  Verify(m, "as written");

  const KeySource narrowOrWide = [&](std::mt19937& rng) {
    std::uniform_int_distribution<int> coin(0, 1), narrow(0, 150), wide(0, leaves * 10);
    return key(coin(rng) ? narrow(rng) : wide(rng));
  };
  std::mt19937 rng(2024);
  RunMix(rng, m, narrowOrWide, 900, 55);
  if (HasFatalFailure()) return;
  RunMix(rng, m, narrowOrWide, 1500, 25);
  if (HasFatalFailure()) return;
  EXPECT_LT(Check().topNodes, 3);
  RunMix(rng, m, narrowOrWide, 600, 70);
}

}  // namespace
