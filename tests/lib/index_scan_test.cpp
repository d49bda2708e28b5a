/*
 * Drives lib::IndexStep over small indexes and checks what each call hands back: one leaf's
 * matching record numbers, plus the top node and position to resume from. Step makes a single
 * call, and Scan feeds each returned position into the next call until the top node is 0. The
 * remaining tests call Step directly to pin the resume position past a node's entries, on an empty
 * index and under locks held through a second set of files.
 */
#include <gtest/gtest.h>

#include "index_bytes.hpp"
#include "lib/index.hpp"
#include "text/basic.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

class IndexScanTest : public IndexFixture {
 protected:
  struct Portion {
    std::vector<long> records;
    std::int32_t top;
    std::int16_t position;
    bool operator==(const Portion&) const = default;
  };
  // One call of IndexStep from the given position.
  Portion Step(const std::string& low, const std::string& high, std::int32_t top, std::int16_t position) {
    // The -1 fill shows which slots the call wrote, and the -1 count shows whether it set the
    // count at all.
    list.fill(-1);
    std::int16_t count = -1;
    lib::IndexStep(kFile, low, high, top, position, list, count);
    EXPECT_GE(count, 0);
    // Results start at index 1. The clamp to 0 keeps the iterator range valid if the count check
    // above has failed.
    return {std::vector<long>(list.begin() + 1, list.begin() + 1 + std::max<int>(count, 0)), top, position};
  }
  // Calls until top node 0, as a caller loops.
  std::vector<std::vector<long>> Scan(const std::string& low, const std::string& high) {
    std::vector<std::vector<long>> out;
    std::int32_t top = 1;
    std::int16_t pos = 1;
    // The bound turns a scan that never reaches top node 0 into a failed comparison instead of a
    // hang.
    for (int guard = 0; guard < 100; ++guard) {
      Portion p = Step(low, high, top, pos);
      out.push_back(p.records);
      top = p.top;
      pos = p.position;
      if (top == 0) break;
    }
    return out;
  }
  static std::vector<long> Range(long from, long to) {
    std::vector<long> v;
    for (long n = from; n <= to; ++n) v.push_back(n);
    return v;
  }
  lib::IndexResultList list{};
};

TEST_F(IndexScanTest, ARangeComesBackALeafAtATime) {
  Create(4);
  // Ascending adds into a new index give key Kn record number n, so Range can state the expected
  // records directly.
  for (int n = 1; n <= 150; ++n) ASSERT_EQ(Add("K" + text::ZeroPad(n, 3)).record, n);
  // Leaves K001-K060, K061-K120, K121-K150.
  struct Case {
    // An empty last portion means the previous leaf did not settle the end. K120 closes its leaf
    // without passing the high key K120, so another call has to look at K121; with high key K130
    // the third leaf holds K131, and the scan ends in that same call.
    const char* low;
    const char* high;
    std::vector<std::vector<long>> portions;
  } cases[] = {
      {"K010", "K130", {Range(10, 60), Range(61, 120), Range(121, 130)}},
      {"K061", "K120", {Range(61, 120), {}}},
      {"K000", "K999", {Range(1, 60), Range(61, 120), Range(121, 150), {}}},
      {"K05", "K05", {{}}},      // between K049 and K050
      {"K151", "K999", {{}}},    // above every key
      {"A", "B", {{}}},          // below every key
      {"K120", "K121", {{120}, {121}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.low, c.high), c.portions) << c.low << " " << c.high;
  // A full leaf fills indices 1 to 60; the rest of the list is not touched.
  Portion p = Step("K001", "K999", 0, 1);
  EXPECT_EQ(p.records.size(), 60u);
  EXPECT_EQ(list[61], -1);
  EXPECT_EQ(list[66], -1);
  EXPECT_EQ(p.position, 2);
  EXPECT_EQ(p.top, 3);
  // A last portion that ends the scan still moves the position past its leaf.
  EXPECT_EQ(Step("K070", "K080", 3, 2), (Portion{Range(70, 80), 0, 3}));
}

TEST_F(IndexScanTest, APositionPastTheEntriesMovesToTheNextTopNode) {
  const int k = 3;
  HeaderFields h{2, 0, 6, "J!Test", k, 3, 0, 4};
  Install(k, HeaderRecord(h) + NodeRecord(k, {{"B00", 3}}, 4, 0) + NodeRecord(k, {{"A00", 1}, {"B00", 2}}) +
                 NodeRecord(k, {{"C00", 5}}, 0, 2) + NodeRecord(k, {{"C00", 3}}));
  // Top node 2 has one entry, so position 2 is past it. The step follows the link to node 4, reads
  // its first leaf (record 3) and leaves position 2 there.
  EXPECT_EQ(Step("", "ZZZ", 2, 2), (Portion{{3}, 4, 2}));
  EXPECT_EQ(Step("", "ZZZ", 2, 9), (Portion{{3}, 4, 2}));
  // Node 4 has no successor, so the scan ends with the position unchanged.
  EXPECT_EQ(Step("", "ZZZ", 4, 2), (Portion{{}, 0, 2}));
  EXPECT_EQ(Step("", "ZZZ", 0, 0), (Portion{{1, 2}, 2, 2}));  // position below 1 is 1
}

TEST_F(IndexScanTest, AnEmptyIndexEndsTheScan) {
  Create(4);
  EXPECT_EQ(Step("", "ZZZZ", 1, 1), (Portion{{}, 0, 1}));
  ASSERT_EQ(Add("K001").status, 0);
  ASSERT_EQ(Delete("K001").status, 0);
  EXPECT_EQ(Step("", "ZZZZ", 1, 1), (Portion{{}, 0, 1}));
}

TEST_F(IndexScanTest, ADataFileInUseGivesNothingAndKeepsThePosition) {
  Create(4);
  ASSERT_EQ(Add("K001").status, 0);
  ASSERT_TRUE(Ok(other.Open(2, "J!Test.DAT", platform::FileMode::Random, 4)));
  ASSERT_TRUE(Ok(other.Lock(2, 1, 1)));
  struct Notices : lib::IndexNotices {
    int inUse = 0;
    void DataFileInUse() override { ++inUse; }
  } notices;
  lib::SetIndexNotices(&notices);
  ScriptedErrorHandler handler;
  platform::ScopedErrorHandler scope(handler);
  // The top node stays 3 rather than 0, so a caller can tell a refusal from the end of the scan
  // and repeat the same call. The refusal reaches the notices object, not the error handler.
  EXPECT_EQ(Step("", "ZZZZ", 3, 1), (Portion{{}, 3, 1}));
  EXPECT_EQ(notices.inUse, 1);
  EXPECT_TRUE(handler.seen.empty());
  other.Unlock(2, 1, 1);
  EXPECT_EQ(Step("", "ZZZZ", 3, 1), (Portion{{1}, 3, 2}));
  // The notices object is local to this test, so the library must drop its pointer before the test
  // returns.
  lib::SetIndexNotices(nullptr);
  // A data file that is not open does not stop the scan.
  platform::CurrentFiles().Close(kFile + 1);
  EXPECT_EQ(Step("", "ZZZZ", 1, 1), (Portion{{1}, 3, 2}));
  EXPECT_EQ(notices.inUse, 1);
}

TEST_F(IndexScanTest, AnIndexLockGivenUpEndsTheScan) {
  Create(4);
  ASSERT_EQ(Add("K001").status, 0);
  ASSERT_TRUE(Ok(other.Open(1, "J!Test.INX", platform::FileMode::Random, lib::IndexRecordLength(4))));
  ASSERT_TRUE(Ok(other.Lock(1)));
  ScriptedErrorHandler handler;
  platform::ScopedErrorHandler scope(handler);
  // Unlike a data file in use, this returns top node 0, just as a finished scan does; only the
  // error 70 seen by the handler tells them apart.
  EXPECT_EQ(Step("", "ZZZZ", 1, 1), (Portion{{}, 0, 1}));
  EXPECT_EQ(handler.seen, std::vector<int>{70});
}

}  // namespace
