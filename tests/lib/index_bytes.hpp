// Index files written and read byte by byte for the tests, from the file
// layout alone (not through the engine): header in record 1, nodes after
// it, records of 60 x k + 250 bytes, integers little-endian.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lib/index.hpp"
#include "lib/index_check.hpp"
#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "support/error_handler.hpp"
#include "support/temp_dir.hpp"

namespace payroll::testing {

inline std::string Le16(int v) {
  std::string s(2, '\0');
  s[0] = static_cast<char>(v & 0xFF);
  s[1] = static_cast<char>((v >> 8) & 0xFF);
  return s;
}
inline std::string Le32(long v) {
  std::string s(4, '\0');
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return s;
}
inline long ReadLe32(const std::string& s, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(u);
}
inline int ReadLe16(const std::string& s, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

inline std::size_t RecordBytes(int k) { return static_cast<std::size_t>(60 * k + 250); }

struct HeaderFields {
  long root = 0, freeNode = 0, nextNode = 2;
  std::string name;
  int keyLength = 0;
  long keyCount = 0, freeRecord = 0, nextRecord = 1;
};

// Record 1: the 54 header bytes, zeros after them.
inline std::string HeaderRecord(const HeaderFields& h) {
  std::string name = h.name;
  name.resize(28, ' ');
  std::string r = Le32(h.root) + Le32(h.freeNode) + Le32(h.nextNode) + name + Le16(h.keyLength) + Le32(h.keyCount) +
                  Le32(h.freeRecord) + Le32(h.nextRecord);
  r.resize(RecordBytes(h.keyLength), '\0');
  return r;
}

// A top node or leaf: count, the entries (keys blank-padded to k), zeros
// for the unused entries, then NextLink and PrevLink.
inline std::string NodeRecord(int k, const std::vector<std::pair<std::string, long>>& entries, long next = 0,
                              long prev = 0, int count = -1) {
  std::string r = Le16(count < 0 ? static_cast<int>(entries.size()) : count);
  for (const auto& [key, rec] : entries) {
    std::string kk = key;
    kk.resize(static_cast<std::size_t>(k), ' ');
    r += kk + Le32(rec);
  }
  r.resize(static_cast<std::size_t>(60 * k + 242), '\0');
  return r + Le32(next) + Le32(prev);
}

// A free-record node: count, the numbers, the next free-record node in the
// PrevLink place.
inline std::string FreeRecordNode(int k, const std::vector<long>& numbers, long nextNode = 0) {
  std::string r = Le16(static_cast<int>(numbers.size()));
  for (long n : numbers) r += Le32(n);
  r.resize(static_cast<std::size_t>(60 * k + 246), '\0');
  return r + Le32(nextNode);
}

// A node on the free-node list: only its NextLink.
inline std::string FreeNode(int k, long next) {
  std::string r(static_cast<std::size_t>(60 * k + 242), '\0');
  return r + Le32(next) + Le32(0);
}

// What a node record holds, read by the layout.
struct NodeBytes {
  int count = 0;
  std::vector<std::string> keys;  // full width
  std::vector<long> records;
  long next = 0, prev = 0;
};
inline NodeBytes ParseNode(const std::string& file, int k, long n) {
  NodeBytes nb;
  std::size_t at = static_cast<std::size_t>(n - 1) * RecordBytes(k);
  nb.count = ReadLe16(file, at);
  for (int i = 0; i < nb.count && i < 60; ++i) {
    std::size_t e = at + 2 + static_cast<std::size_t>((k + 4) * i);
    nb.keys.push_back(file.substr(e, static_cast<std::size_t>(k)));
    nb.records.push_back(ReadLe32(file, e + static_cast<std::size_t>(k)));
  }
  nb.next = ReadLe32(file, at + static_cast<std::size_t>(60 * k + 242));
  nb.prev = ReadLe32(file, at + static_cast<std::size_t>(60 * k + 246));
  return nb;
}
inline std::string RecordOf(const std::string& file, int k, long n) {
  return file.substr(static_cast<std::size_t>(n - 1) * RecordBytes(k), RecordBytes(k));
}
inline long HeaderField(const std::string& file, std::size_t offset) { return ReadLe32(file, offset); }

// An index "J!Test" in a temporary folder, open on file 1 (its data file on
// file 2), with the engine's calls at hand.
class IndexFixture : public ::testing::Test {
 protected:
  static constexpr int kFile = 1;
  // The errors inside the index routines reach the test's handler, whatever
  // screen handler an earlier test of the process installed.
  void SetUp() override {
    libraryHandler_ = lib::SetIndexFileErrorHandler(nullptr);
    notices_ = lib::SetIndexNotices(nullptr);
  }
  void TearDown() override {
    platform::CurrentFiles().CloseAll();
    other.CloseAll();
    lib::SetIndexFileErrorHandler(libraryHandler_);
    lib::SetIndexNotices(notices_);
  }
  void Create(int k) {
    k_ = k;
    ASSERT_TRUE(Ok(lib::CreateIndexFile("J!Test", k)));
    OpenFiles();
  }
  // Writes a file made by hand and opens it.
  void Install(int k, const std::string& bytes) {
    k_ = k;
    dir.Write("J!Test.INX", bytes);
    OpenFiles();
  }
  void OpenFiles() {
    ASSERT_TRUE(Ok(platform::CurrentFiles().Open(kFile, "J!Test.INX", platform::FileMode::Random,
                                                 lib::IndexRecordLength(k_))));
    ASSERT_TRUE(Ok(platform::CurrentFiles().Open(kFile + 1, "J!Test.DAT", platform::FileMode::Random, 4)));
  }
  std::string Bytes() const { return dir.Read("J!Test.INX"); }

  struct Result {
    int status;
    long record;
  };
  Result Op(int op, const std::string& key, long record = 0) {
    std::int32_t r = static_cast<std::int32_t>(record);
    std::int16_t st = -1;
    lib::IndexOp(kFile, op, key, r, st);
    return {st, r};
  }
  Result Add(const std::string& key) { return Op(lib::kIndexAddNew, key); }
  Result AddAt(const std::string& key, long record) { return Op(lib::kIndexAddGiven, key, record); }
  Result Find(const std::string& key) { return Op(lib::kIndexFind, key, -7); }
  Result Delete(const std::string& key) { return Op(lib::kIndexDeleteRelease, key); }
  Result DeleteOnly(const std::string& key) { return Op(lib::kIndexDeleteOnly, key); }

  lib::IndexCheckReport Check() {
    lib::IndexCheckOptions o;
    o.exactPrevLinks = true;
    return lib::CheckIndex(platform::CurrentFiles(), kFile, o);
  }
  // Fails the test with every problem the check names.
  void ExpectSound() {
    lib::IndexCheckReport r = Check();
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
  }

  TempDir dir;
  platform::Files other;  // another workstation
  int k_ = 0;

 private:
  platform::ErrorHandler* libraryHandler_ = nullptr;
  lib::IndexNotices* notices_ = nullptr;
};

}  // namespace payroll::testing
