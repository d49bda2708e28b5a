// Whole EMPMAST sessions: the program itself, started with a user context
// for menu code 1040000 (tools/mkqor) on the sample company, keys from a
// script (PAYROLL_KEYS), frames and the hand-over recorded; the record
// bytes checked afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "empmast_fixture.hpp"
#include "table_bytes.hpp"
#include "platform/files.hpp"
#include "records/pay_group_record.hpp"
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
  // Runs EMPMAST on the keys from the menu code for the user; the exit
  // status.
  int Session(const std::string& keys, int menuCode = 1040000, int user = 1) {
    runFiles.Write("keys", keys);
    std::remove((runFiles / "frames").c_str());
    std::remove((runFiles / "handover").c_str());
    const std::string command = "PAYROLL_KEYS='" + runFiles / "keys" + "' PAYROLL_SCREEN='" + runFiles / "frames" +
                                "' PAYROLL_HANDOVER='" + runFiles / "handover" +
                                "' PAYROLL_TODAY=2004-05-20 '" PAYROLL_BINARY_DIR
                                "/tools/mkqor/mkqor' --menu " + std::to_string(menuCode) +
                                " --user " + std::to_string(user) +
                                " --lang 1 --display 1 --month 05-2547 -- '" PAYROLL_BINARY_DIR "/bin/EMPMAST'";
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
  HeldElsewhere("..\\MASTER\\P!Roll.DAT", PayrollRecord::kLength, PersonNumberOf("003"));
  const auto before = Tree();
  ASSERT_EQ(Session("\"003\" {Enter} {Right} {Right} {Enter} {Esc} {Esc} {Esc}"), 0);
  EXPECT_EQ(NextProgram(), "MAINMENU.exe");
  EXPECT_EQ(FramesWith("Please Wait !"), 5);  // four retries by themselves, then the prompt
  EXPECT_GE(FramesWith("]etry"), 1);  // the prompt
  EXPECT_EQ(FramesWith("TAX NO."), 0);
  EXPECT_TRUE(ChangedSince(before).empty());
}

std::string Enters(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += " {Enter}";
  return s + " ";
}

TEST_F(SessionTest, TheTableMenusEditTheirTablesAndHandBackToTheMenu) {
  std::string ini = dir.Read("PROG/PAYROLL.INI");
  dir.Write("PROG/PAYROLL.INI", ini + "\nprinter = LISTING.PRN\n");
  const std::string sample = dir.Read(kPayGroupFile);
  const std::size_t g = records::PayGroupRecord::kLength;
  // A1, C1 and B1 added, group 02 freed, the table printed.
  ASSERT_EQ(Session("\"A1\" {Enter} \"GROUP A\"" + Enters(12) + "\"C1\" {Enter} \"GROUP C\"" + Enters(12) +
                    "\"B1\" {Enter} \"GROUP B\"" + Enters(12) + "\"02\" {Enter} {F8} \"01\" {Enter}" + Enters(12) +
                    "{F3} \"p\" {Esc}",
                    4010700),
            0);
  EXPECT_EQ(NextProgram(), "MAINMENU.exe");
  EXPECT_EQ(dir.Read(kPayGroupFile), sample.substr(0, g) + sample.substr(2 * g) +
                                         GroupBytes::FirstOptions("A1", "GROUP A").Bytes() +
                                         GroupBytes::FirstOptions("B1", "GROUP B").Bytes() +
                                         GroupBytes::FirstOptions("C1", "GROUP C").Bytes() + std::string(g, ' '));
  const std::string printed = dir.Read("PROG/LISTING.PRN");
  EXPECT_EQ(printed.substr(0, 36), std::string(24, ' ') + "PAY GROUPS\r\n");
  EXPECT_NE(printed.find("\r\nB1           GROUP B               EVERY TERM      EVERY TERM\r\n"), std::string::npos);
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2 + 5);

  // Twelve groups: a new code is refused, the table stays.
  std::string twelve = dir.Read(kPayGroupFile).substr(0, 5 * g);
  for (int k = 4; k <= 10; ++k) twelve += GroupBytes::FirstOptions("0" + std::to_string(k == 10 ? 0 : k), "MORE").Bytes();
  dir.Write(kPayGroupFile, twelve);
  ASSERT_EQ(Session("\"X1\" {Enter} {Esc} {Esc}", 4010700), 0);
  EXPECT_GE(FramesWith("CANNOT ADD A PAY GROUP (MORE THAN 12 GROUPS)"), 1);
  EXPECT_EQ(dir.Read(kPayGroupFile), twelve);

  // A branch of bank 7 in branch group 3, and back.
  const std::string banks = dir.Read(kBankFile);
  ASSERT_EQ(Session("\"008\" {Enter} {Right} {Right} {Right} {Right} {Right} {Right} {Enter}"
                    " {Right} {Right} {Enter} \"SATHORN\" {Enter} \"008\" {Enter} {Esc} {Right} {Enter} {Esc}",
                    4010800),
            0);
  EXPECT_EQ(NextProgram(), "MAINMENU.exe");
  EXPECT_EQ(dir.Read(kBankFile), banks + BranchBytes("008", 307, "SATHORN"));
  EXPECT_GE(FramesWith("< BOA>"), 1);
}

TEST_F(SessionTest, TheSalaryPageLeadsToTheAmountsAndTheItemsBehindThePassword) {
  std::string system = dir.Read(kSystemFile);
  Patch(system, 16, std::string{'\x5c', '\x2e', '\x5c', '\x2e'});  // "4242"
  dir.Write(kSystemFile, system);
  std::string group = RecordBytes(kPayGroupFile, 1, records::PayGroupRecord::kLength);
  Patch(group, 54, BytesOf<std::int16_t>(0));  // group 01 pays in cash
  PutRecordBytes(kPayGroupFile, 1, group);
  std::string roll003 = RollOf("003"), roll013 = RollOf("013");
  const std::string keys =
      // 003 (group 01, in cash): no bank; an account typed; the page saved.
      "\"003\" {Enter} {Right} {Enter}" + Enters(3) + "\"1231231231\"" + Enters(2) +
      // 013: a bank not in the table opens it; back with Esc, 004 typed;
      // the amounts behind the password; a regular item.
      "{Esc} \"013\" {Enter} {Right} {Enter}" + Enters(3) + "\"999\" {Enter} {Esc} \"004\"" + Enters(2) +
      "{F5} \"4242\" {Enter} {Enter} {F5} \"1000\"" + Enters(5) + Enters(2) + "{Enter} {Esc} {Esc}";
  ASSERT_EQ(Session(keys, 1040000, 2), 0);
  EXPECT_EQ(NextProgram(), "MAINMENU.exe");
  Patch(roll003, 13, "...1231231231");
  Patch(roll003, 361, "1");
  EXPECT_EQ(RollOf("003"), roll003);
  Patch(roll013, 42, BytesOf(1000.0));
  Patch(roll013, 361, "1");
  EXPECT_EQ(RollOf("013"), roll013);
  EXPECT_GE(FramesWith("BANK DETAIL"), 1);
  EXPECT_EQ(FramesWith("PASSWORD CORRECT"), 1);

  // Counts that do not fit: the notice, no items page, nothing written.
  Patch(system, 0, "11000302");
  dir.Write(kSystemFile, system);
  const auto before = Tree();
  ASSERT_EQ(Session("\"013\" {Enter} {Right} {Enter}" + Enters(5) + "{F5} \"4242\" {Enter} {Enter} {F5} {Enter}"
                    " {Esc} {Right} {Enter} {Esc} {Right} {Enter} {Esc} {Esc}",
                    1040000, 2),
            0);
  EXPECT_GE(FramesWith("PAY ITEMS NOT SET UP PROPERLY"), 1);
  EXPECT_EQ(FramesWith("<***REGULAR***>"), 0);
  EXPECT_TRUE(ChangedSince(before).empty());
}

}  // namespace
