// Whole EMPMAST sessions: the program itself, started with a user context
// for menu code 1040000 (tools/mkqor) on the sample company, keys from a
// script (PAYROLL_KEYS), frames and the hand-over recorded; the record
// bytes checked afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "empmast_fixture.hpp"
#include "platform/files.hpp"
#include "records/pay_records.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;
using records::PayrollRecord;
using records::PersonalPayRecord;

namespace {

class SessionTest : public EmpmastTest {
 protected:
  // Runs EMPMAST on the keys; the exit status.
  int Session(const std::string& keys) {
    runFiles.Write("keys", keys);
    std::remove((runFiles / "frames").c_str());
    std::remove((runFiles / "handover").c_str());
    const std::string command = "PAYROLL_KEYS='" + runFiles / "keys" + "' PAYROLL_SCREEN='" + runFiles / "frames" +
                                "' PAYROLL_HANDOVER='" + runFiles / "handover" +
                                "' PAYROLL_TODAY=2004-05-20 '" PAYROLL_BINARY_DIR
                                "/tools/mkqor/mkqor' --menu 1040000 --user 1 --lang 1 --display 1 --month 05-2547"
                                " -- '" PAYROLL_BINARY_DIR "/bin/EMPMAST'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string NextProgram() const {
    const std::string h = runFiles.Read("handover");
    return h.substr(0, h.find('\n'));
  }
  // The frames of the last session that show the text (UTF-8).
  int FramesWith(const std::string& utf8) const {
    const std::string all = runFiles.Read("frames");
    int n = 0;
    for (std::size_t at = all.find("--- frame "); at != std::string::npos;) {
      const std::size_t next = all.find("--- frame ", at + 1);
      if (all.substr(at, next == std::string::npos ? std::string::npos : next - at).find(utf8) != std::string::npos) ++n;
      at = next;
    }
    return n;
  }

  TempDir runFiles{false};
};

TEST_F(SessionTest, FindsTwoEmployeesEditsThreePagesAndWritesTheirBytes) {
  const long n013 = PersonNumberOf("013"), n003 = PersonNumberOf("003");
  const auto before = Tree();
  std::string perPay013 = RecordBytes(kPerPayFile, n013, PersonalPayRecord::kLength);
  std::string roll013 = RollOf("013");
  std::string perPay003 = RecordBytes(kPerPayFile, n003, PersonalPayRecord::kLength);

  const std::string keys =
      // 013 by its code; the personal page: a Thai address and the birthday.
      "\"013\" {Enter} {Enter}"
      " \"ถนนพระรามสี่\" {Enter} {Enter} {Enter} {Enter} \"15\" {Right} \"08\" {Right} \"1975\""
      " {Enter} {Enter} {Enter} {Enter}"
      // The insurance and tax page: single (the marital status), saved with Esc.
      " {Right} {Right} {Enter} {Enter} {Enter} {Right} {Esc} {Enter}"
      // The loan page: the instalment in both periods.
      " {Right} {Enter} {Enter} {Enter} {Enter} {Enter} {F5} {Right} {Right} {Enter} {Enter} {Enter} {Enter}"
      // Back to the selection (it proposes 014); 003 from the list; its
      // identity-card number.
      " {Esc} {F3} {Down} {Down} {Enter} {Enter} {Enter}"
      " {Enter} {Enter} {Enter} {Enter} {Enter} {Enter} \"1234567890123\" {Enter} {Enter}"
      " {Esc} {Esc}";
  ASSERT_EQ(Session(keys), 0);
  EXPECT_EQ(NextProgram(), "MAINMENU.exe");

  Patch(perPay013, 9, text::PadRight("ถนนพระรามสี่"_tis, 40));
  Patch(perPay013, 169, "15-08-2518");
  EXPECT_EQ(RecordBytes(kPerPayFile, n013, PersonalPayRecord::kLength), perPay013);
  Patch(roll013, 262, "1");                         // single
  Patch(roll013, 310, BytesOf<std::int16_t>(3));    // periods 1 and 2
  EXPECT_EQ(RollOf("013"), roll013);
  Patch(perPay003, 195, "1234567890123");
  EXPECT_EQ(RecordBytes(kPerPayFile, n003, PersonalPayRecord::kLength), perPay003);
  EXPECT_EQ(ChangedSince(before), (std::vector<std::string>{kPerPayFile, kRollFile}));
}

TEST_F(SessionTest, TheEscPathsLeaveEveryFileAsItWas) {
  const auto before = Tree();
  const char* const sessions[] = {
      "{Esc}",                                                 // the selection
      "{Enter} {Esc} {Esc}",                                   // the tab spinner
      "{Enter} {Enter} {Esc} {Esc} {Esc}",                     // a page with nothing typed
      "{Enter} {Enter} \"x\" {Esc} {Right} {Enter} {Esc} {Esc}",  // "do not save"
      "{Enter} {Left} {Enter} {Enter} {Esc} {Right} {Enter} {Esc} {Esc}",
  };
  for (const char* keys : sessions) {
    EXPECT_EQ(Session(keys), 0) << keys;
    EXPECT_EQ(NextProgram(), "MAINMENU.exe") << keys;
    EXPECT_TRUE(ChangedSince(before).empty()) << keys;
  }
}

TEST_F(SessionTest, ARecordLockedByAnotherWorkstationKeepsThePageClosed) {
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\P!Roll.DAT", platform::FileMode::Random, PayrollRecord::kLength), 0);
  const long n = PersonNumberOf("003");
  ASSERT_EQ(other.TryLock(1, n, n), 0);
  const auto before = Tree();
  ASSERT_EQ(Session("\"003\" {Enter} {Right} {Right} {Enter} {Esc} {Esc} {Esc}"), 0);
  EXPECT_EQ(NextProgram(), "MAINMENU.exe");
  EXPECT_EQ(FramesWith("Please Wait !"), 5);  // four retries by themselves, then the prompt
  EXPECT_GE(FramesWith("]etry"), 1);  // the prompt
  EXPECT_EQ(FramesWith("TAX NO."), 0);
  EXPECT_TRUE(ChangedSince(before).empty());
}

}  // namespace
