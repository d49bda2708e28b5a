// A company tree for one test: PROG (the current folder while the fixture
// lives), MASTER and the period folder Y2547M05, as the programs expect them.
// The files open on the process's numbers are closed and the previous
// current folder comes back at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "records/codec.hpp"
#include "support/temp_dir.hpp"

namespace payroll::testing {

class CompanyFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeFolder("PROG");
    dir.MakeFolder("MASTER");
    dir.MakeFolder("Y2547M05");
    ASSERT_EQ(chdir("PROG"), 0);
  }
  void TearDown() override {
    platform::CurrentFiles().CloseAll();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
  }

  // Record k (1-based) of a file below the tree, as bytes.
  std::string RecordBytes(const std::string& rel, long k, std::size_t length) const {
    std::string all = dir.Read(rel);
    std::size_t at = static_cast<std::size_t>(k - 1) * length;
    return at >= all.size() ? std::string() : all.substr(at, length);
  }
  // Writes record k of a file below the tree, the file growing with zero bytes.
  void PutRecordBytes(const std::string& rel, long k, const std::string& bytes) const {
    std::string all = dir.Exists(rel) ? dir.Read(rel) : std::string();
    std::size_t at = static_cast<std::size_t>(k - 1) * bytes.size();
    if (all.size() < at + bytes.size()) all.resize(at + bytes.size(), '\0');
    all.replace(at, bytes.size(), bytes);
    dir.Write(rel, all);
  }
  template <class R>
  void PutRecord(const std::string& rel, long k, const R& r) const {
    PutRecordBytes(rel, k, records::Encode(r));
  }
  template <class R>
  R GetRecord(const std::string& rel, long k) const {
    return records::Decode<R>(RecordBytes(rel, k, R::kLength));
  }

  TempDir dir;
};

// Gives every error up and keeps its number.
struct SkipEveryError : platform::ErrorHandler {
  std::vector<int> seen;
  platform::ErrorAction OnError(const platform::PlatformError& e) override {
    seen.push_back(e.number);
    return platform::ErrorAction::Skip;
  }
};

// n bytes, each different from its neighbours, none a blank or a zero byte.
inline std::string DistinctBytes(std::size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    unsigned v = (static_cast<unsigned>(i) * 7 + seed) % 251 + 1;  // 1..251
    if (v == ' ') v = 252;
    s[i] = static_cast<char>(v);
  }
  return s;
}

}  // namespace payroll::testing
