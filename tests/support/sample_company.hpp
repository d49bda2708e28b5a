// The sample company of tools/mkcompany for one test: built once per test
// program, copied into the test's TempCompany (PROG the current folder while
// the test runs). The script console is current; the settings are those of
// the company's PAYROLL.INI. Helpers read and write records by file and
// number, and take the whole tree to compare.
//
// The program linking this fixture links payroll_mkcompany.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "company_builder.hpp"
#include "platform/settings.hpp"
#include "records/codec.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"
#include "support/temp_dir.hpp"

namespace payroll::testing {

class SampleCompanyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Built().empty()) return;
    static TempDir built(false);
    std::vector<std::string> notes;
    tools::BuildSampleCompany(built.path() + "/co", {PAYROLL_SOURCE_DIR "/data/sample/company.txt",
                                                     PAYROLL_BINARY_DIR "/help"},
                              notes);
    Built() = built.path() + "/co";
  }

  void SetUp() override {
    std::filesystem::copy(Built(), dir.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    platform::Settings settings;
    settings.LoadFile("PAYROLL.INI");
    platform::ResetCurrentSettings(settings);
  }

  // Record k (from 1) of a file below the company, as bytes.
  std::string RecordBytes(const std::string& rel, long k, std::size_t length) const {
    const std::string all = dir.Read(rel);
    const std::size_t at = static_cast<std::size_t>(k - 1) * length;
    return at >= all.size() ? std::string() : all.substr(at, length);
  }
  void PutRecordBytes(const std::string& rel, long k, const std::string& bytes) const {
    std::string all = dir.Exists(rel) ? dir.Read(rel) : std::string();
    const std::size_t at = static_cast<std::size_t>(k - 1) * bytes.size();
    if (all.size() < at + bytes.size()) all.resize(at + bytes.size(), '\0');
    all.replace(at, bytes.size(), bytes);
    dir.Write(rel, all);
  }
  template <class R>
  R Record(const std::string& rel, long k) const {
    return records::Decode<R>(RecordBytes(rel, k, R::kLength));
  }
  template <class R>
  void PutRecord(const std::string& rel, long k, const R& r) const {
    PutRecordBytes(rel, k, records::Encode(r));
  }

  using FileTree = std::map<std::string, std::string>;
  // Every file of the company by its path below the company, with its bytes.
  FileTree Tree() const { return dir.Files(); }
  // The files that differ from the tree as it was (changed, made or gone).
  std::vector<std::string> ChangedSince(const FileTree& before) const {
    const FileTree now = Tree();
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : now) {
      auto it = before.find(name);
      if (it == before.end() || it->second != bytes) changed.push_back(name);
    }
    for (const auto& [name, bytes] : before)
      if (!now.count(name)) changed.push_back(name);
    return changed;
  }

  TempCompany dir;
  ScriptConsole h;

 private:
  static std::string& Built() {
    static std::string path;
    return path;
  }
};

}  // namespace payroll::testing
