// A company tree for one test (PROG the current folder, MASTER and the
// period folder Y2547M05) with its records read and written as bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "records/codec.hpp"
#include "support/temp_company.hpp"

namespace payroll::testing {

class CompanyFolders : public ::testing::Test {
 protected:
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

  TempCompany dir{"Y2547M05"};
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
