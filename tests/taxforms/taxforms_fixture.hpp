// TAXFORMS run in-process on the sample company as the menu starts it: a
// menu code in the user context, the selection list as the menu's
// selection step leaves it, keys from a script, the hand-over at the end
// recorded instead of made. The working date is 31 May 2547 (the run is on
// 15 June 2004, outside the pay month).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/user_context.hpp"
#include "lib/windows.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"
#include "records/bank_run_records.hpp"
#include "records/month_year.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "support/sample_company.hpp"
#include "support/screen_checks.hpp"
#include "taxforms/taxforms_program.hpp"
#include "text/tis620.hpp"

namespace payroll::testing {

inline const std::string kListFile = "MASTER/P!InxSQL.INX";
inline const std::string kTaxFile = "Y2547M05/P!Tax.DAT";
inline const std::string kPnd1File = "A/pnd1.txt";
inline const std::string kPnd91File = "A/pnd91.txt";
inline const std::string kPrinterFile = "PROG/LPT1.PRN";

class TaxformsTest : public SampleCompanyTest {
 protected:
  void SetUp() override {
    SampleCompanyTest::SetUp();
    h.clock.SetToday({2004, 6, 15});
    lib::InitWindowSystem(1);
  }

  struct Entry {
    std::int32_t person;
    char flag = ' ';
    const char* group = "";
  };
  // The selection list of the entries, in order.
  void ListEntries(const std::vector<Entry>& entries) {
    std::string all;
    for (const Entry& e : entries) {
      records::SelectionEntry s;
      s.PersonNumber = e.person;
      s.GroupBreakFlag[0] = e.flag;
      s.GroupKey = e.group;
      all += records::Encode(s);
    }
    dir.Write(kListFile, all);
  }
  void List(const std::vector<std::int32_t>& people) {
    std::vector<Entry> entries;
    for (std::int32_t p : people) entries.push_back({p});
    ListEntries(entries);
  }

  // Runs TAXFORMS for the menu code on the keys (after those queued
  // already, with their checks); returns the program it hands over to (""
  // when it ended otherwise). pageLines goes into the
  // context (0: none, which the program takes as 40).
  std::string Run(std::int32_t menuCode, const std::string& keys, int pageLines = 0, int languageFlag = 0) {
    PutMenuContext(menuCode, 1, languageFlag, pageLines);
    if (!keys.empty()) h.Keys(keys);
    try {
      taxforms::RunTaxFormsProgram();
    } catch (const platform::HandoverSignal& s) {
      return s.program;
    } catch (const platform::EndProgramSignal& e) {
      ADD_FAILURE() << "TAXFORMS ended with status " << e.status << (e.status == 3 ? " (the keys ran out)" : "");
    }
    return "";
  }
  // The context handed on, decoded.
  lib::UserContext HandedContext() const {
    auto v = platform::GetEnv("QOR");
    auto c = v ? lib::DecodeUserContext(*v) : std::nullopt;
    EXPECT_TRUE(c.has_value());
    return c.value_or(lib::UserContext{});
  }

  // A golden file of tests/taxforms/golden, from its UTF-8 into TIS-620.
  static std::string Golden(const std::string& name) {
    std::ifstream f(std::string(PAYROLL_SOURCE_DIR) + "/tests/taxforms/golden/" + name, std::ios::binary);
    const std::string utf8((std::istreambuf_iterator<char>(f)), {});
    EXPECT_FALSE(utf8.empty()) << name;
    auto tis = text::Utf8ToTis(utf8);
    EXPECT_TRUE(tis.has_value()) << name;
    return tis.value_or("");
  }

  // Slot 14 (the former employer) of the employee's year record.
  void FormerEmployer(long person, double wageType, double yearlyType, double tax, double fund, double socialSecurity) {
    auto y = Record<records::YearRecord>(kYearFile, person);
    constexpr std::size_t s = records::YearRecord::kFormerEmployerSlot - 1;
    y.WageTypeIncome[s] = wageType;
    y.YearlyTypeIncome[s] = yearlyType;
    y.TaxDeduction[s] = tax;
    y.FundDeduction[s] = fund;
    y.SocSecDeduction[s] = socialSecurity;
    PutRecord(kYearFile, person, y);
  }
  int FramesShowing(const std::string& utf8) const { return static_cast<int>(h.frames.FramesShowing(utf8).size()); }

  // The lines of a tax file.
  static std::vector<std::string> Lines(const std::string& file, std::size_t length) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at + length <= file.size(); at += length) lines.push_back(file.substr(at, length));
    EXPECT_EQ(file.size() % length, 0u);
    return lines;
  }
};

}  // namespace payroll::testing
