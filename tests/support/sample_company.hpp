// The sample company of tools/mkcompany for one test: built once per test
// program, copied into the test's TempCompany (PROG the current folder while
// the test runs). The script console is current; the settings are those of
// the company's PAYROLL.INI. Helpers read and write records by file and
// number, find an employee's record number, and take the whole tree to
// compare.
//
// The program linking this fixture links payroll_mkcompany.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "company_builder.hpp"
#include "lib/user_context.hpp"
#include "platform/process.hpp"
#include "platform/settings.hpp"
#include "records/codec.hpp"
#include "records/person_record.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"
#include "support/temp_dir.hpp"

namespace payroll::testing {

// The company's files, by their path below it.
inline const std::string kPersonFile = "MASTER/J!Person.DAT";
inline const std::string kPerPayFile = "MASTER/P!PerPay.DAT";
inline const std::string kRollFile = "MASTER/P!Roll.DAT";
inline const std::string kPayFile = "MASTER/P!Pay.DAT";
inline const std::string kYearFile = "MASTER/P!MperY.DAT";
inline const std::string kMonthFile = "Y2547M05/P!Month.05";
inline const std::string kPayGroupFile = "Y2547M05/P!IdPay.DAT";
inline const std::string kSystemFile = "Y2547M05/P!System.SYS";

// Little-endian bytes of a number, as a layout stores it.
template <class T>
std::string BytesOf(T value) {
  std::string b(sizeof(T), '\0');
  std::memcpy(b.data(), &value, sizeof(T));
  return b;
}

// The context the menu hands a program of the sample company: the menu
// item, a user of the company (1 "ADM", 2 "SOM", 3 "NID") and the language,
// May 2547, rounding setting "1", display mode 1, and a page length when
// one is given (characters 19-21). Put into QOR.
inline lib::UserContext PutMenuContext(std::int32_t menu, int user = 1, int languageFlag = 1, int pageLines = 0) {
  lib::UserContext c;
  c.MenuCode = menu;
  c.UserCode = user == 3 ? "NID" : user == 2 ? "SOM" : "ADM";
  c.UserNumber = static_cast<std::int16_t>(user);
  c.RoundingSetting = "1";
  c.LanguageFlag = static_cast<std::int16_t>(languageFlag);
  c.DisplayMode = 1;
  EXPECT_TRUE(lib::SetPayMonth(c, 5, 2547));
  if (pageLines != 0) {
    EXPECT_TRUE(lib::SetPageLines(c, pageLines));
  }
  auto stored = lib::EncodeUserContext(c);
  EXPECT_TRUE(stored.has_value());
  if (stored) platform::SetEnv("QOR", *stored);
  return c;
}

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

  // The record number of an employee code in "J!Person.DAT".
  long PersonNumberOf(const std::string& code) const {
    const long count = static_cast<long>(dir.Read(kPersonFile).size()) / records::PersonRecord::kLength;
    for (long k = 1; k <= count; ++k)
      if (Record<records::PersonRecord>(kPersonFile, k).EmployeeCode.trimmed() == code) return k;
    ADD_FAILURE() << "no employee " << code;
    return 0;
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
