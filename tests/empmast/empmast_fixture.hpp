// EMPMAST run in-process on the sample company as a clerk runs it: menu
// code 1040000 from the user context, keys from a script, the hand-over at
// the end recorded instead of made.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "empmast/empmast_program.hpp"
#include "lib/file_error_handlers.hpp"
#include "lib/user_context.hpp"
#include "platform/files.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "support/sample_company.hpp"
#include "support/screen_checks.hpp"

namespace payroll::testing {

// The sample company's files the pages use besides those of
// support/sample_company.hpp.
inline const std::string kBankFile = "MASTER/P!IdBank.DAT";

// The keys that open a page of an employee from the selection: the code,
// the page on the tab spinner (it starts on page 1).
inline std::string OpenPage(const std::string& code, int page) {
  static const char* const kTabs[] = {"", "{Right}", "{Right} {Right}", "{Left}"};
  return "\"" + code + "\" {Enter} " + kTabs[page - 1] + " {Enter} ";
}
// Out of the tab spinner and the selection: back to the menu.
inline const std::string kLeave = " {Esc} {Esc}";

template <class T>
T ValueAt(const std::string& record, std::size_t offset) {
  T v{};
  std::memcpy(&v, record.data() + offset, sizeof(T));
  return v;
}
inline void Patch(std::string& record, std::size_t offset, const std::string& bytes) {
  record.replace(offset, bytes.size(), bytes);
}

class EmpmastTest : public SampleCompanyTest {
 protected:
  void SetUp() override {
    SampleCompanyTest::SetUp();
    h.clock.SetToday({2004, 5, 20});
    // The program-wide count of file-in-use errors starts afresh, as in a
    // program just started.
    lib::LockRetryCount() = 0;
  }

  // Runs EMPMAST for the user in the language on the keys, from the menu
  // code; returns the program it hands over to ("" when it ended otherwise).
  std::string Run(const std::string& script, int user = 1, int languageFlag = 1, std::int32_t menuCode = 1040000) {
    PutMenuContext(menuCode, user, languageFlag);
    h.Keys(script);
    try {
      empmast::RunEmployeeMasterProgram();
    } catch (const platform::HandoverSignal& s) {
      return s.program;
    } catch (const platform::EndProgramSignal& e) {
      ADD_FAILURE() << "EMPMAST ended with status " << e.status << (e.status == 3 ? " (the keys ran out)" : "");
    }
    return "";
  }

  std::string RollOf(const std::string& code) const {
    return RecordBytes(kRollFile, PersonNumberOf(code), records::PayrollRecord::kLength);
  }
  void PutRollOf(const std::string& code, const std::string& bytes) const {
    PutRecordBytes(kRollFile, PersonNumberOf(code), bytes);
  }
  int FramesShowing(const std::string& utf8) const { return static_cast<int>(h.frames.FramesShowing(utf8).size()); }
  // Another workstation holds record k of a file (a DOS name from PROG).
  void HeldElsewhere(const std::string& dosPath, int length, long k) {
    ASSERT_EQ(other.TryOpen(1, dosPath, platform::FileMode::Random, length), 0);
    ASSERT_EQ(other.TryLock(1, k, k), 0);
  }
  // A check of the screen while the next key is read.
  void ExpectCells(int row, int col, const std::string& utf8, const char* what) {
    h.Check([this, row, col, utf8, what] {
      EXPECT_EQ(Cells(h.screen(), row, col, CountCells(utf8)), utf8) << what;
    });
  }

  platform::Files other;  // the other workstation

  // The cells a UTF-8 text takes: one per character (TIS-620 byte).
  static int CountCells(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8)
      if ((c & 0xC0) != 0x80) ++n;
    return n;
  }
};

}  // namespace payroll::testing
