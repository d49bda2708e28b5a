// The Thai Danu Bank and Thai Military Bank writers through the writer
// protocol: their files byte for byte against records written by hand from
// the formats, Esc on the screen, values too large for their fields, and
// the work file held by another run.
#include <gtest/gtest.h>

#include <string>

#include "bankdisk/bank_formats.hpp"
#include "frame/program_frame.hpp"
#include "lib/windows.hpp"
#include "platform/files.hpp"
#include "records/bank_run_records.hpp"
#include "support/error_handler.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"

using namespace payroll;
using namespace payroll::bankdisk;
using payroll::testing::ScriptConsole;

namespace {

class ThaiWritersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib::InitWindowSystem(1);
    frame::CurrentFrame() = frame::FrameState{};
    records::CompanyRecord c;
    c.CompanyCode = "1234567890";
    c.InUse = "*";
    dir.Write("MASTER/P!Comp.DAT", records::Encode(c));
    a.EmployeeCode = "007";
    b.EmployeeCode = "001000013";
  }
  std::unique_ptr<BankWriter> Writer(WriterMaker make) {
    WriterSetup setup;
    return make(setup);
  }
  TransferLine Line(std::int32_t count, const char* account, double amount, const records::PersonRecord& p) {
    return {count, account, amount, &p};
  }
  static TransferLine End(std::int32_t count) {
    TransferLine t;
    t.count = count;
    return t;
  }

  payroll::testing::TempCompany dir;
  ScriptConsole h;
  records::PersonRecord a, b;
};

// Thai Danu: the count in 5 with leading blanks, a blank, the code (9) and a
// blank, a blank, "0" and the account, a blank, the company code (4), the
// amount in satang (8), CR LF.
const std::string kThaiDanuOne =
    std::string("    1") + " " + "007       " + " " + "0" + "9061112223" + " " + "1234" + "00123456" + "\r\n";
const std::string kThaiDanuTwo =
    std::string("    2") + " " + "001000013 " + " " + "0" + "1013030303" + " " + "1234" + "99999999" + "\r\n";
// Thai Military: company code (4), "08", the account (10), the branch (3),
// seven zeros, "2", the amount in satang (12), "01", CR LF.
const std::string kThaiMilitaryOne =
    std::string("1234") + "08" + "9061112223" + "001" + "0000000" + "2" + "000000123456" + "01" + "\r\n";
const std::string kThaiMilitaryTwo =
    std::string("1234") + "08" + "1013030303" + "001" + "0000000" + "2" + "000000001000" + "01" + "\r\n";

TEST_F(ThaiWritersTest, OneAndTwoEmployeesWrittenRecordByRecord) {
  struct Case {
    const char* name;
    WriterMaker make;
    const char* keys;  // the input screen
    const char* file;
    std::string one, two;
  };
  const Case cases[] = {
      {"Thai Danu", WriteThaiDanuBankFile, "{Enter}", "PAYROLL.prn", kThaiDanuOne, kThaiDanuTwo},
      {"Thai Military", WriteThaiMilitaryBankFile, "{Enter} \"001\" {Enter}", "FDEP0740.txt", kThaiMilitaryOne, kThaiMilitaryTwo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.one.size(), 43u);
    ASSERT_EQ(c.two.size(), 43u);
    const double second = c.make == WriteThaiDanuBankFile ? 999999.99 : 10.00;
    const std::string master = std::string("MASTER/") + c.file;
    {
      // One employee: the first and the end call both carry count 1.
      ScriptConsole run;
      run.Keys(c.keys);
      auto w = Writer(c.make);
      EXPECT_TRUE(w->Call(WriterCall::First, Line(1, "9061112223", 1234.56, a)).empty());
      EXPECT_EQ(w->Call(WriterCall::End, End(1)), WriterAnswer{c.file});
      EXPECT_EQ(dir.Read(master), c.one);
      w->Release();
    }
    {
      ScriptConsole run;
      run.Keys(c.keys);
      auto w = Writer(c.make);
      (void)w->Call(WriterCall::First, Line(1, "9061112223", 1234.56, a));
      (void)w->Call(WriterCall::Employee, Line(2, "1013030303", second, b));
      EXPECT_EQ(w->Call(WriterCall::End, End(2)), WriterAnswer{c.file});
      EXPECT_EQ(dir.Read(master), c.one + c.two);  // n employees: n x 43 bytes
      EXPECT_TRUE(w->StopMessage().empty());
      w->Release();
    }
  }
}

TEST_F(ThaiWritersTest, EscOnTheScreenLeavesTheWorkFileEmptyAndAnswersNothing) {
  for (WriterMaker make : {WriteThaiDanuBankFile, WriteThaiMilitaryBankFile}) {
    dir.Write("MASTER/PAYROLL.prn", "an earlier run");
    dir.Write("MASTER/FDEP0740.txt", "an earlier run");
    ScriptConsole run;
    run.Keys("{Esc}");
    auto w = Writer(make);
    (void)w->Call(WriterCall::First, Line(1, "9061112223", 1234.56, a));
    (void)w->Call(WriterCall::Employee, Line(2, "1013030303", 10, b));
    EXPECT_TRUE(w->Call(WriterCall::End, End(2)).empty());
    EXPECT_TRUE(w->StopMessage().empty());
    const char* file = make == WriteThaiDanuBankFile ? "MASTER/PAYROLL.prn" : "MASTER/FDEP0740.txt";
    EXPECT_EQ(dir.Read(file), "");  // made empty, nothing written
    EXPECT_FALSE(run.keys.KeysLeft());
  }
}

TEST_F(ThaiWritersTest, AValueTooLargeStopsTheWriterAndRemovesItsFile) {
  struct Case {
    const char* name;
    WriterMaker make;
    const char* keys;
    std::int32_t count;
    double amount;
    const char* file;
    const char* message;  // English
  };
  const Case cases[] = {
      // Eight digits hold 999,999.99; the sequence five digits.
      {"Thai Danu amount", WriteThaiDanuBankFile, "{Enter}", 2, 1000000.00, "MASTER/PAYROLL.prn",
       "EMPLOYEE 001000013: TOO LARGE FOR THE FILE, AT MOST 999999.99 - NO FILE"},
      {"Thai Danu sequence", WriteThaiDanuBankFile, "{Enter}", 100000, 10.00, "MASTER/PAYROLL.prn",
       "EMPLOYEE 001000013: TOO LARGE FOR THE FILE, AT MOST 99999 - NO FILE"},
      {"Thai Military amount", WriteThaiMilitaryBankFile, "{Enter} \"001\" {Enter}", 2, 10000000000.00,
       "MASTER/FDEP0740.txt", "EMPLOYEE 001000013: TOO LARGE FOR THE FILE, AT MOST 9999999999.99 - NO FILE"},
  };
  frame::CurrentFrame().LanguageFlag = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptConsole run;
    run.Keys(c.keys);
    WriterSetup setup;
    setup.languageFlag = 1;
    auto w = c.make(setup);
    (void)w->Call(WriterCall::First, Line(1, "9061112223", 1234.56, a));
    ASSERT_TRUE(dir.Exists(c.file));
    (void)w->Call(WriterCall::Employee, Line(c.count, "1013030303", c.amount, b));
    EXPECT_FALSE(dir.Exists(c.file));
    // Nothing more is written, and there is nothing to copy.
    (void)w->Call(WriterCall::Employee, Line(c.count + 1, "1013030303", 1, b));
    EXPECT_FALSE(dir.Exists(c.file));
    EXPECT_TRUE(w->Call(WriterCall::End, End(c.count + 1)).empty());
    EXPECT_EQ(w->StopMessage(), c.message);
  }
}

TEST_F(ThaiWritersTest, AWorkFileHeldByAnotherRunIsNotTouched) {
  // Another workstation's run of the same bank holds its work file.
  dir.Write("MASTER/FDEP0740.txt", "the other run's records");
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\FDEP0740.txt", platform::FileMode::Random, 43), 0);
  ASSERT_EQ(other.TryLock(1), 0);
  payroll::testing::ScriptedErrorHandler giveUp;
  platform::ScopedErrorHandler scope(giveUp);
  WriterSetup setup;
  setup.languageFlag = 1;
  auto w = WriteThaiMilitaryBankFile(setup);
  (void)w->Call(WriterCall::First, Line(1, "9061112223", 1234.56, a));  // no screen: no keys
  EXPECT_EQ(giveUp.seen, std::vector<int>{70});
  EXPECT_TRUE(w->Call(WriterCall::End, End(1)).empty());
  EXPECT_EQ(w->StopMessage(), "FDEP0740.txt IN USE AT ANOTHER WORKSTATION - NO FILE");
  EXPECT_EQ(dir.Read("MASTER/FDEP0740.txt"), "the other run's records");
  other.Close(1);

  // Our own run holds it from its first call until it lets go.
  ScriptConsole run;
  run.Keys("{Enter} \"001\" {Enter}");
  auto mine = WriteThaiMilitaryBankFile(setup);
  (void)mine->Call(WriterCall::First, Line(1, "9061112223", 1234.56, a));
  EXPECT_EQ(mine->Call(WriterCall::End, End(1)), WriterAnswer{"FDEP0740.txt"});
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\FDEP0740.txt", platform::FileMode::Random, 43), 0);
  EXPECT_EQ(other.TryLock(1), platform::err::kFileInUse);
  mine->Release();
  EXPECT_EQ(other.TryLock(1), 0);
}

}  // namespace
