// The bank transfer run as the clerk meets it: BANKDISK started as a
// program (from the menu stand-in or with a user context of its own) on the
// sample company, headless with scripted keys, frames and the hand-over
// recorded; the transfer file, the copy on the diskette folder and the
// records checked afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bankdisk/transfer_run.hpp"
#include "frame/program_frame.hpp"
#include "lib/windows.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "records/bank_run_records.hpp"
#include "records/pay_records.hpp"
#include "records/system_record.hpp"
#include "support/error_handler.hpp"
#include "support/file_faults.hpp"
#include "support/sample_company.hpp"
#include "support/temp_dir.hpp"
#include "text/basic.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

const std::string kBin = PAYROLL_BINARY_DIR "/bin/";
const std::string kMkqor = PAYROLL_BINARY_DIR "/tools/mkqor/mkqor";

// A Thai Military Bank record written by hand: company code (4), "08", the
// account (10), the branch (3), seven zeros, "2", the amount in satang
// (12), "01", CR LF.
std::string Military(const char* account, const char* satang12) {
  return std::string("1234") + "08" + account + "001" + "0000000" + "2" + satang12 + "01" + "\r\n";
}

// The employees of the run and their pay of the first period of May 2547
// on 5 May 2547, worked out from data/sample/company.txt:
struct Expected {
  long person;
  const char* account;
  const char* satang;  // the amount in 12 digits
};
const Expected kPaid[] = {
    // 012: 15,000 + living 1,000 - 30 minutes late at 15,000/30/8/60 a
    // minute (31.25) - social security 5 % of the capped 15,000 (750).
    {12, "1012020202", "000001521875"},
    // 013: half of 16,000; the loan, the co-op item, the fund and social
    // security come with the second half.
    {13, "4042323232", "000000800000"},
    // 014: half of 14,500.
    {14, "4043434343", "000000725000"},
    // 015: half of 15,500 and 6 hours at 1.5 of 15,500/30/8 (581.25).
    {15, "1013030303", "000000833125"},
    // 017: leaves on 15 May, still at work on 5 May: half of 14,000.
    {17, "2025656565", "000000700000"},
    // 018: half of 13,500 and 4 hours at 2 of 13,500/30/8 (450).
    {18, "8056767676", "000000720000"},
    // 019: half of 17,000 and the diligence allowance of 500 once.
    {19, "9067878787", "000000900000"},
    // The daily workers, to whole baht:
    // 020: 12 days of 190 less the loan's 250.
    {20, "4048989898", "000000203000"},
    // 021: 11 days of 175 less one day absent (175).
    {21, "4049090909", "000000175000"},
    // 022: 13 days of 200 and 8 hours at 1.5 of 200/8 (300).
    {22, "1014141414", "000000290000"},
    // 024: 12 days of 185.
    {24, "1075252525", "000000222000"},
    // 025: 12 days of 180 less 15 minutes late (5.63): 2,154.37, to 2,154.
    {25, "2026363636", "000000215400"},
};
// Not paid on 5 May: 009 left in March, 016 and 023 start later in May.
const std::vector<long> kListed = {9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

std::string FileOf(const std::vector<long>& leaveOut = {}) {
  std::string all;
  for (const Expected& e : kPaid)
    if (std::find(leaveOut.begin(), leaveOut.end(), e.person) == leaveOut.end()) all += Military(e.account, e.satang);
  return all;
}

class BankRunTest : public SampleCompanyTest {
 protected:
  // Runs a command in the program folder with the keys; its exit status.
  int Run(const std::string& command, const std::string& keys) {
    runFiles.Write("keys", keys);
    std::remove((runFiles / "frames").c_str());
    std::remove((runFiles / "handover").c_str());
    const std::string env = "PAYROLL_KEYS='" + runFiles / "keys" + "' PAYROLL_SCREEN='" + runFiles / "frames" +
                            "' PAYROLL_HANDOVER='" + runFiles / "handover" + "' PAYROLL_TODAY=2004-05-05 ";
    const int status = std::system((env + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // BANKDISK for menu code 3050200 with its own context; the bank choice
  // and the list as the menu would leave them.
  int Bankdisk(int bank, const std::vector<long>& listed, const std::string& keys, int language = 1) {
    Choose(bank);
    List(listed);
    return Run(kMkqor + " --menu 3050200 --user 1 --lang " + std::to_string(language) +
                   " --month 05-2547 -- '" + kBin + "BANKDISK'",
               keys);
  }
  void Choose(int bank) {
    records::MenuChoiceRecord c;
    c.BankNumber = static_cast<std::uint8_t>(bank);
    dir.Write("MASTER/PAY_MEM.DAT", records::Encode(c));
  }
  void List(const std::vector<long>& people) {
    std::string all;
    for (long p : people) {
      records::SelectionEntry e;
      e.PersonNumber = static_cast<std::int32_t>(p);
      all += records::Encode(e);
    }
    dir.Write("MASTER/P!InxSQL.INX", all);
  }
  std::string NextProgram() const {
    const std::string h = runFiles.Read("handover");
    return h.substr(0, h.find('\n'));
  }
  std::string HandedContext() const {
    const std::string h = runFiles.Read("handover");
    const std::string hex = h.substr(h.find('\n') + 1, h.find('\n', h.find('\n') + 1) - h.find('\n') - 1);
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
  }
  // The screens of the frames (25 lines of UTF-8 each).
  std::vector<std::vector<std::string>> Screens() const {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(runFiles.Read("frames"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("--- frame ", 0) != 0) continue;
      std::vector<std::string> screen;
      for (int r = 0; r < 25 && std::getline(in, line); ++r) screen.push_back(line);
      out.push_back(screen);
    }
    return out;
  }
  // Whether some frame shows the text on the row (1-based; 0 any row).
  bool Shown(const std::string& utf8, int row = 0) const {
    for (const auto& s : Screens())
      for (int r = 1; r <= 25; ++r)
        if ((row == 0 || r == row) && s[static_cast<std::size_t>(r - 1)].find(utf8) != std::string::npos)
          return true;
    return false;
  }
  void Restore(const FileTree& tree) {
    for (const auto& [rel, bytes] : Tree())
      if (!tree.count(rel)) std::filesystem::remove(dir / rel);
    for (const auto& [rel, bytes] : tree) dir.Write(rel, bytes);
  }

  TempDir runFiles{false};
};

// The counter line after the last employee: count 12, the last amount and
// the total of 73,054.00, in the pictures "####   ###,###,###.##" and
// "###,###,###.##".
const std::string kCounter = "  12" + std::string(9, ' ') + "2,154.00  =======>" + std::string(7, ' ') + "73,054.00";

TEST_F(BankRunTest, FromTheMenuToTheDisketteForThaiMilitaryBank) {
  // The menu: item 3050200, then the bank list (Thai Military is the ninth).
  ASSERT_EQ(Run("'" + kBin + "MAINMENU'", "{Down} {Down} {Down} {Down} {Down} {Enter}"
                                           " {Down} {Down} {Down} {Down} {Down} {Down} {Down} {Down} {Enter}"),
            0);
  ASSERT_EQ(NextProgram(), "BANKDISK.exe");
  ASSERT_TRUE(dir.Exists("MASTER/PAY_MEM.DAT"));
  // The stand-in lists every employee; the clerk's list here names those
  // whose pay is worked out above.
  List(kListed);
  ASSERT_TRUE(platform::SetEnv("QOR", HandedContext()));
  // The screen: the company code from "P!Comp.DAT", branch 001; then Y at
  // the drive prompt.
  const int status = Run("'" + kBin + "BANKDISK'", "{Enter} \"001\" {Enter} \"Y\"");
  platform::UnsetEnv("QOR");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(NextProgram(), "IDXBUILD.exe");
  EXPECT_EQ(dir.Read("A/FDEP0740.txt"), FileOf());
  EXPECT_EQ(dir.Read("MASTER/FDEP0740.txt"), FileOf());
  EXPECT_TRUE(Shown(kCounter, 20));
  EXPECT_TRUE(Shown("ธ.ทหารไทย", 4));
  // The frame of rows 21-23 around the employee line and the prompt.
  std::string top = "   ┌", bottom = "   └";
  for (int i = 0; i < 72; ++i) top += "─", bottom += "─";
  EXPECT_TRUE(Shown(top + "┐   ", 21));
  EXPECT_TRUE(Shown(bottom + "┘   ", 23));
  EXPECT_FALSE(dir.Exists("MASTER/PAY_MEM.DAT"));
  EXPECT_FALSE(dir.Exists("MASTER/P!InxSQL.INX"));
  // Every listed employee stored with the pass's mark, or cleared.
  for (long p : kListed) {
    const auto payroll = Record<records::PayrollRecord>("MASTER/P!Roll.DAT", p);
    const bool paid = p != 9 && p != 16 && p != 23;
    EXPECT_EQ(payroll.CalcStamp.str(), paid ? "A" : " ") << p;
  }
}

TEST_F(BankRunTest, AnEmployeeHeldByAnotherWorkstationIsLeftOutAndListed) {
  const FileTree pristine = Tree();
  ASSERT_EQ(Bankdisk(9, kListed, "{Enter} \"001\" {Enter} \"Y\""), 0);
  ASSERT_EQ(dir.Read("A/FDEP0740.txt"), FileOf());
  const FileTree unlocked = Tree();

  // Again from the start, while another workstation holds 015's period
  // record: after the automatic retries the prompt's Esc gives it up.
  Restore(pristine);
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718), 0);
  ASSERT_EQ(other.TryLock(1, 15, 15), 0);
  ASSERT_EQ(Bankdisk(9, kListed, "{Enter} \"001\" {Enter} {Esc} {Enter} \"Y\""), 0);
  other.Close(1);
  EXPECT_EQ(dir.Read("A/FDEP0740.txt"), FileOf({15}));
  EXPECT_TRUE(Shown("015       BOONCHAI KAEWMANEE"));
  EXPECT_TRUE(Shown("IN USE"));
  EXPECT_TRUE(Shown("NOT IN THE FILE: 1 EMPLOYEE(S) - PRESS A KEY", 25));
  // While the handler retried, the employee line showed the one before.
  EXPECT_TRUE(Shown("Select       : 014       MALEE DUANGDEE", 22));
  // 015 as it was; everyone else as in the run without the lock.
  for (long p = 1; p <= 25; ++p) {
    auto recordsOf = [&](const FileTree& t) {
      std::string all;
      for (auto [file, length] : {std::pair{"MASTER/P!Pay.DAT", 718}, std::pair{"MASTER/P!Roll.DAT", 437}})
        all += t.at(file).substr(static_cast<std::size_t>((p - 1) * length), static_cast<std::size_t>(length));
      return all;
    };
    const FileTree now = Tree();
    EXPECT_EQ(recordsOf(now), recordsOf(p == 15 ? pristine : unlocked)) << p;
  }
}

TEST_F(BankRunTest, EscOnTheWritersScreenRecalculatesEveryoneAndCopiesNothing) {
  ASSERT_EQ(Bankdisk(9, kListed, "{Esc}"), 0);  // no drive prompt follows
  EXPECT_EQ(NextProgram(), "IDXBUILD.exe");
  EXPECT_FALSE(dir.Exists("A/FDEP0740.txt"));
  EXPECT_EQ(dir.Read("MASTER/FDEP0740.txt"), "");  // made, left unfinished
  EXPECT_EQ(Record<records::PayrollRecord>("MASTER/P!Roll.DAT", 25).CalcStamp.str(), "A");
}

TEST_F(BankRunTest, AnAmountTooLargeForTheFileStopsTheWriterButNotTheRun) {
  // 014 earns 3,000,000 a month: half of it does not fit Thai Danu's eight
  // digits.
  auto payroll = Record<records::PayrollRecord>("MASTER/P!Roll.DAT", 14);
  payroll.Salary = 3000000;
  PutRecord("MASTER/P!Roll.DAT", 14, payroll);
  ASSERT_EQ(Bankdisk(5, kListed, "{Enter} {Enter}"), 0);  // the company code, the message; no drive prompt
  EXPECT_TRUE(Shown("EMPLOYEE 014: TOO LARGE FOR THE FILE, AT MOST 999999.99 - NO FILE", 25));
  EXPECT_FALSE(dir.Exists("MASTER/PAYROLL.prn"));
  EXPECT_FALSE(dir.Exists("A/PAYROLL.prn"));
  // Everyone after 014 was still recalculated.
  EXPECT_EQ(Record<records::PayrollRecord>("MASTER/P!Roll.DAT", 25).CalcStamp.str(), "A");
  EXPECT_EQ(Record<records::PeriodPayRecord>("MASTER/P!Pay.DAT", 14).WageAmount, 1500000);
}

TEST_F(BankRunTest, BanksWithoutAFormatSaySoAndWriteNothing) {
  for (int bank : {12, 20}) {
    SCOPED_TRACE(bank);
    const FileTree before = Tree();
    ASSERT_EQ(Bankdisk(bank, kListed, "{Enter}"), 0);
    EXPECT_TRUE(Shown("NO TRANSFER FORMAT FOR THIS BANK - PRESS A KEY", 25));
    // The loop ends at the first employee with an amount (012): the list
    // up to it was recalculated, the rest not.
    EXPECT_EQ(Record<records::PayrollRecord>("MASTER/P!Roll.DAT", 12).CalcStamp.str(), "A");
    EXPECT_NE(Record<records::PayrollRecord>("MASTER/P!Roll.DAT", 13).CalcStamp.str(), "A");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "A"));
    for (const auto& name : ChangedSince(before))
      EXPECT_TRUE(name == "MASTER/P!Pay.DAT" || name == "MASTER/P!Roll.DAT" || name == "MASTER/PAY_MEM.DAT" ||
                  name == "MASTER/P!InxSQL.INX")
          << name;
  }
  // Above 15 the bank's name is blank.
  EXPECT_FALSE(Shown("ธ."));
}

TEST_F(BankRunTest, NoBankChosenRunsNothing) {
  List(kListed);
  const FileTree before = Tree();
  ASSERT_EQ(Run(kMkqor + " --menu 3050200 --user 1 --month 05-2547 -- '" + kBin + "BANKDISK'", ""), 0);
  EXPECT_EQ(NextProgram(), "IDXBUILD.exe");
  EXPECT_EQ(ChangedSince(before), std::vector<std::string>{"MASTER/P!InxSQL.INX"});  // the exit deletes it
}

TEST_F(BankRunTest, ThePeriodMustAllowACalculationBeforeAnyoneIsTouched) {
  struct Case {
    const char* name;
    const char* counts;  // the four two-character counts
    const char* flag;
    const char* message;
  };
  const Case cases[] = {
      {"item counts", "08030302", "A", "PAY ITEMS NOT SET UP PROPERLY"},
      {"calculation mark", "03020302", " ", "CALCULATION MARK OF THE PERIOD NOT SET"},
  };
  const FileTree pristine = Tree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restore(pristine);
    auto system = Record<records::SystemRecord>("Y2547M05/P!System.SYS", 1);
    system.RegularIncomeCount = std::string(c.counts, 2);
    system.RegularDeductionCount = std::string(c.counts + 2, 2);
    system.CalcFlag = c.flag;
    PutRecord("Y2547M05/P!System.SYS", 1, system);
    const FileTree before = Tree();
    ASSERT_EQ(Bankdisk(9, kListed, "{Enter}"), 0);
    EXPECT_TRUE(Shown(c.message, 25));
    for (const auto& name : ChangedSince(before))
      EXPECT_TRUE(name == "MASTER/PAY_MEM.DAT" || name == "MASTER/P!InxSQL.INX") << name;
  }
}

TEST_F(BankRunTest, ListEntriesThatNameNoEmployeeAreListedAndGetNoRecords) {
  // Record 99 lies past the end of "J!Person.DAT"; record 26 is blank.
  PutRecordBytes("MASTER/J!Person.DAT", 26, std::string(150, ' '));
  const std::size_t paySize = dir.Read("MASTER/P!Pay.DAT").size();
  ASSERT_EQ(Bankdisk(9, {99, 12, 26}, "{Enter} \"001\" {Enter} {Enter} \"Y\""), 0);
  EXPECT_TRUE(Shown("#99"));
  EXPECT_TRUE(Shown("#26"));
  EXPECT_TRUE(Shown("NOT FOUND"));
  EXPECT_TRUE(Shown("NOT IN THE FILE: 2 EMPLOYEE(S) - PRESS A KEY", 25));
  EXPECT_EQ(dir.Read("MASTER/P!Pay.DAT").size(), paySize);
  EXPECT_EQ(dir.Read("A/FDEP0740.txt"), Military("1012020202", "000001521875"));
}

TEST_F(BankRunTest, FilesHeldByAnotherRunEndTheRunUntouched) {
  // The selection list: nobody is recalculated.
  {
    const FileTree before = Tree();
    List(kListed);
    platform::Files other;
    ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\P!InxSQL.INX", platform::FileMode::Random, 15), 0);
    ASSERT_EQ(other.TryLock(1), 0);
    ASSERT_EQ(Bankdisk(9, kListed, "{Esc} {Enter}"), 0);
    EXPECT_TRUE(Shown("THE LIST OF EMPLOYEES IS IN USE AT ANOTHER WORKSTATION - NOTHING DONE", 25));
    for (const auto& name : ChangedSince(before))
      EXPECT_TRUE(name == "MASTER/PAY_MEM.DAT" || name == "MASTER/P!InxSQL.INX") << name;
  }
  // The work file of the same bank, held by a run at another workstation.
  dir.Write("MASTER/FDEP0740.txt", "the other run");
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\FDEP0740.txt", platform::FileMode::Random, 43), 0);
  ASSERT_EQ(other.TryLock(1), 0);
  ASSERT_EQ(Bankdisk(9, kListed, "{Esc} {Enter}"), 0);
  EXPECT_TRUE(Shown("FDEP0740.txt IN USE AT ANOTHER WORKSTATION - NO FILE", 25));
  EXPECT_EQ(dir.Read("MASTER/FDEP0740.txt"), "the other run");
  EXPECT_FALSE(dir.Exists("A/FDEP0740.txt"));
}

TEST_F(BankRunTest, TheDriveNamedAfterXReceivesTheCopy) {
  std::string ini = dir.Read("PROG/PAYROLL.INI");
  dir.Write("PROG/PAYROLL.INI", ini + "drive_B = ../B\n");
  std::filesystem::create_directory(dir / "B");
  ASSERT_EQ(Bankdisk(9, {12}, "{Enter} \"001\" {Enter} \"XB\" \"y\""), 0);
  EXPECT_EQ(dir.Read("B/FDEP0740.txt"), Military("1012020202", "000001521875"));
  EXPECT_FALSE(dir.Exists("A/FDEP0740.txt"));
  // N: nothing copied, the work file stays.
  ASSERT_EQ(Bankdisk(9, {12}, "{Enter} \"001\" {Enter} \"n\""), 0);
  EXPECT_FALSE(dir.Exists("A/FDEP0740.txt"));
  EXPECT_EQ(dir.Read("MASTER/FDEP0740.txt"), Military("1012020202", "000001521875"));
}

}  // namespace

namespace {

// Each bank's screen as the clerk fills it on the sample company (the
// company code 1234567890 and English name from "P!Comp.DAT", today
// 5 May 2004), and where its records stand.
struct BankRun {
  int bank;
  const char* keys;  // the writer's screen; "Y" at the drive prompt follows
  std::vector<std::string> files;
  int length;         // of the first file's records
  int leading;        // records before the employees
  int closing;        // records after them
  int accountOffset;  // in an employee's record
};
const BankRun kBankRuns[] = {
    {1, "{Enter} {Enter} {Enter}", {"COMDAT.DAT"}, 82, 1, 0, 50},
    {2, "{Enter} {Enter}", {"DataFile.txt"}, 128, 0, 1, 20},
    {3, "{Enter} {Enter} {Enter} {Enter}", {"Data.txt"}, 80, 1, 0, 0},
    {4, "\"077\" {Enter} {Enter} {Enter} {Enter} {Enter}", {"Post.TRF"}, 130, 1, 1, 10},
    {5, "{Enter}", {"PAYROLL.prn"}, 43, 0, 0, 18},
    {6, "{Enter} {Enter}", {"Payroll.TXT"}, 82, 1, 1, 16},
    {7, "{Enter} \"9876543210\" {Enter} {Enter} {Enter} {Enter}", {"PAY_BOA.TXT"}, 130, 1, 1, 10},
    {8, "\"001\" {Enter} {Enter} {Enter} {Enter}", {"PAYROLL.txt"}, 130, 1, 0, 6},
    {9, "{Enter} \"001\" {Enter}", {"FDEP0740.txt"}, 43, 0, 0, 6},
    {10, "\"M\" {Enter} \"AC0001\" {Enter} {Enter} {Enter}", {"nbank.TXT"}, 80, 1, 0, 0},
    {11, "\"SSCLTD1\" {Enter} {Enter} {Enter}", {"POP802", "POP801"}, 406, 0, 0, 97},
    {13, "{Enter} {Enter}", {"UNB.txt"}, 82, 0, 1, 0},
    {14, "{Enter} \"AB12\" {Enter} {Enter} \"9876543210\" {Enter}", {"AB120505.TXT"}, 82, 1, 0, 12},
    {15, "{Enter} {Enter} {Enter}", {"SALARY.DAT"}, 82, 1, 1, 22},
};

class BankRunFromTheMenuTest : public BankRunTest {
 protected:
  // The menu: item 3050200, then the bank from its list; BANKDISK with the
  // context the menu handed over and the clerk's list.
  int FromTheMenu(int bank, const std::string& keys) {
    std::string menu = "{Down} {Down} {Down} {Down} {Down} {Enter}";
    for (int k = 1; k < bank; ++k) menu += " {Down}";
    if (Run("'" + kBin + "MAINMENU'", menu + " {Enter}") != 0 || NextProgram() != "BANKDISK.exe") return -1;
    List(kListed);
    if (!platform::SetEnv("QOR", HandedContext())) return -1;
    const int status = Run("'" + kBin + "BANKDISK'", keys);
    platform::UnsetEnv("QOR");
    return status;
  }
};

TEST_F(BankRunFromTheMenuTest, EveryBankWritesItsFileAndCopiesItToTheDiskette) {
  const FileTree pristine = Tree();
  for (const BankRun& b : kBankRuns) {
    SCOPED_TRACE(b.bank);
    // Kasikorn's work file is gone after its copy: a run that keeps it (N at
    // the prompt) shows what it holds.
    std::string kasikornWork;
    if (b.bank == 2) {
      Restore(pristine);
      ASSERT_EQ(FromTheMenu(b.bank, std::string(b.keys) + " \"N\""), 0);
      kasikornWork = dir.Read("MASTER/DataFile.txt");
    }
    Restore(pristine);
    ASSERT_EQ(FromTheMenu(b.bank, std::string(b.keys) + " \"Y\""), 0);
    EXPECT_EQ(NextProgram(), "IDXBUILD.exe");
    const std::string work = b.bank == 2 ? kasikornWork : dir.Read("MASTER/" + b.files[0]);
    const std::size_t records = std::size(kPaid) + static_cast<std::size_t>(b.leading + b.closing);
    ASSERT_EQ(work.size(), records * static_cast<std::size_t>(b.length));
    // One record per payable employee, in the order of the list.
    for (std::size_t k = 0; k < std::size(kPaid); ++k)
      EXPECT_EQ(work.substr((static_cast<std::size_t>(b.leading) + k) * static_cast<std::size_t>(b.length) +
                                static_cast<std::size_t>(b.accountOffset),
                            10),
                kPaid[k].account)
          << k;
    if (b.bank == 2) {
      EXPECT_EQ(dir.Read("A/DataFile.txt"), work.substr(0, work.size() - 75));
      EXPECT_FALSE(dir.Exists("MASTER/DataFile.txt"));
      continue;
    }
    for (const std::string& f : b.files) {
      ASSERT_TRUE(dir.Exists("A/" + f)) << f;
      EXPECT_EQ(dir.Read("A/" + f), dir.Read("MASTER/" + f)) << f;
    }
    if (b.bank == 11) {
      EXPECT_EQ(dir.Read("MASTER/POP801").size(), 204u);
    }
  }
  // Bank 12: the message, and no file anywhere.
  Restore(pristine);
  const FileTree before = Tree();
  ASSERT_EQ(FromTheMenu(12, "{Enter}"), 0);
  // (Thai: no transfer format for this bank; the frames show each mark in
  // a cell of its own.)
  EXPECT_TRUE(Shown("ินของธนาคารน", 25));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "A"));
  for (const auto& name : ChangedSince(before))
    EXPECT_TRUE(name == "MASTER/P!Pay.DAT" || name == "MASTER/P!Roll.DAT" || name == "MASTER/P!InxSQL.INX" ||
                name == "PROG/handover")
        << name;
}

TEST_F(BankRunTest, KasikornsDisketteFileLeavesOutTheClosingRecordsTail) {
  // Two employees: three records of 128 bytes in the work file; the copy
  // ends with the closing record's "000000" at its 309th byte.
  ASSERT_EQ(Bankdisk(2, {12, 13}, "{Enter} {Enter} \"N\""), 0);
  const std::string work = dir.Read("MASTER/DataFile.txt");
  EXPECT_EQ(work.size(), 384u);
  EXPECT_FALSE(dir.Exists("A/DataFile.txt"));
  ASSERT_EQ(Bankdisk(2, {12, 13}, "{Enter} {Enter} \"Y\""), 0);
  const std::string copied = dir.Read("A/DataFile.txt");
  EXPECT_EQ(copied.size(), 309u);
  EXPECT_EQ(copied, work.substr(0, 309));
  EXPECT_EQ(copied.substr(256, 12), "000003 9100 ");
  EXPECT_EQ(copied.substr(303), "000000");
  EXPECT_FALSE(dir.Exists("MASTER/DataFile.txt"));
}

TEST_F(BankRunTest, NakornthonsSecondFileIsWrittenAnewAndCopiedAfterTheFirst) {
  // Left by an earlier run: longer files on both sides.
  dir.Write("MASTER/POP801", std::string(3 * 204, 'x'));
  dir.Write("A/POP801", std::string(3 * 204, 'x'));
  dir.Write("A/POP802", std::string(20 * 406, 'x'));
  ASSERT_EQ(Bankdisk(11, {12, 13}, "\"SSCLTD1\" {Enter} {Enter} {Enter} \"Y\""), 0);
  const std::string pop801 = dir.Read("MASTER/POP801");
  ASSERT_EQ(pop801.size(), 204u);
  EXPECT_EQ(pop801.substr(48, 6), "000002");
  // 15,218.75 and 8,000.00.
  EXPECT_EQ(pop801.substr(71, 17), "00000000023218.75");
  EXPECT_EQ(dir.Read("MASTER/POP802").size(), 2 * 406u);
  EXPECT_EQ(dir.Read("A/POP801"), pop801);
  EXPECT_EQ(dir.Read("A/POP802"), dir.Read("MASTER/POP802"));
}

TEST_F(BankRunTest, BankOfAyudhyaAndSiamCityWriteOneFileUnderTwoSpellings) {
  // "PAYROLL.txt" and "Payroll.TXT" name one file, as on DOS; each run
  // replaces it, in the master folder and on the diskette.
  ASSERT_EQ(Bankdisk(8, {12}, "\"001\" {Enter} {Enter} {Enter} {Enter} \"Y\""), 0);
  ASSERT_EQ(dir.Read("A/PAYROLL.txt").size(), 2 * 130u);
  ASSERT_EQ(Bankdisk(6, {12}, "{Enter} {Enter} \"Y\""), 0);
  for (const char* folder : {"MASTER", "A"}) {
    std::vector<std::string> named;
    for (const auto& e : std::filesystem::directory_iterator(dir / folder))
      if (text::UCase(e.path().filename().string()) == "PAYROLL.TXT") named.push_back(e.path().filename().string());
    ASSERT_EQ(named.size(), 1u) << folder;
    const std::string bytes = dir.Read(std::string(folder) + "/" + named[0]);
    EXPECT_EQ(bytes.size(), 3 * 82u) << folder;  // Siam City's header, employee, trailer
    EXPECT_EQ(bytes.substr(82, 1), "1") << folder;
  }
}

}  // namespace

namespace {

// The run in this process, so that a copy can be made to fail: the
// diskette then holds the whole transfer or none of it, and the work files
// stay.
class DisketteCopyTest : public BankRunTest {
 protected:
  void SetUp() override {
    BankRunTest::SetUp();
    lib::InitWindowSystem(1);
    frame::FrameState& f = frame::CurrentFrame();
    f = frame::FrameState{};
    f.PeriodFolder = "..\\Y2547M05\\";
    f.WorkDate = "05-05-2547";
    f.PayMonth = "05-2547";
    f.LanguageFlag = 1;
    f.RoundingSetting = "0";
  }
  // The run with the keys, the diskette copy's last rename failing (0:
  // none); the renames the run made.
  int RunFailingRename(int bank, const std::string& keys, int failing) {
    Choose(bank);
    List({12, 13});
    payroll::testing::ScopedFaults faults;
    if (failing > 0) faults.Fail(platform::FileCall::Rename, failing, EIO);
    payroll::testing::ScriptedErrorHandler giveUp;
    platform::ScopedErrorHandler scope(giveUp);
    h.Keys(keys);
    bankdisk::CreateBankTransferFile();
    EXPECT_EQ(giveUp.seen.empty(), failing == 0);
    return faults.Count(platform::FileCall::Rename);
  }
  std::vector<std::string> OnTheDiskette() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir / "A")) names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(DisketteCopyTest, ACopyThatFailsLeavesNothingOnTheDisketteAndKeepsTheWorkFiles) {
  struct Case {
    int bank;
    const char* keys;  // the screen, Y
    std::vector<std::string> files;
  };
  const Case cases[] = {
      // The second of Nakornthon's files fails: the first goes from the
      // diskette too.
      {11, "\"SSCLTD1\" {Enter} {Enter} {Enter} \"Y\"", {"POP802", "POP801"}},
      // Kasikorn's work file is deleted only after a whole copy.
      {2, "{Enter} {Enter} \"Y\"", {"DataFile.txt"}},
      {9, "{Enter} \"001\" {Enter} \"Y\"", {"FDEP0740.txt"}},
  };
  const FileTree pristine = Tree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    Restore(pristine);
    const int renames = RunFailingRename(c.bank, c.keys, 0);
    EXPECT_EQ(OnTheDiskette().size(), c.files.size());
    Restore(pristine);
    // The last rename puts the last copy in place; the notice waits for a
    // key.
    (void)RunFailingRename(c.bank, std::string(c.keys) + " {Enter}", renames);
    EXPECT_FALSE(h.frames.FramesShowing(c.files.back() + " NOT COPIED TO A:").empty());
    EXPECT_EQ(OnTheDiskette(), std::vector<std::string>{});
    for (const std::string& f : c.files) EXPECT_TRUE(dir.Exists("MASTER/" + f)) << f;
    EXPECT_FALSE(h.keys.KeysLeft());
  }
}

}  // namespace
