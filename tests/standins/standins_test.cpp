#include <gtest/gtest.h>
#include <unistd.h>

#include "lib/user_context.hpp"
#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "platform/headless.hpp"
#include "platform/process.hpp"
#include "platform/settings.hpp"
#include "records/bank_run_records.hpp"
#include "records/codec.hpp"
#include "records/person_record.hpp"
#include "records/system_record.hpp"
#include "standins/standins.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"

using namespace payroll;

namespace {

class StandinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records::SystemRecord sys;
    sys.CurrentPeriod = "05-2547";
    dir.Write("Y2547M05/P!System.SYS", records::Encode(sys));
    dir.Write("Y2547M05/P!IdPay.DAT", "");
    std::string persons;
    for (const char* code : {"B002", "", "A001", "C003"}) {
      records::PersonRecord p;
      p.EmployeeCode = code;
      persons += records::Encode(p);
    }
    dir.Write("MASTER/J!Person.DAT", persons);
  }
  std::string Run(void (*main)()) {
    try {
      main();
    } catch (const platform::HandoverSignal& s) {
      return s.program;
    }
    return "";
  }
  std::string RunMenu() {
    try {
      standins::RunMainMenu();
    } catch (const platform::HandoverSignal& s) {
      return s.program;
    }
    return "";
  }
  lib::UserContext Handed() {
    auto c = lib::DecodeUserContext(platform::GetEnv("QOR").value_or(""));
    EXPECT_TRUE(c.has_value());
    return c.value_or(lib::UserContext{});
  }

  payroll::testing::TempCompany dir{"Y2546M12"};
  payroll::testing::ScriptConsole h;
};

TEST_F(StandinsTest, MenuStartsTheChosenProgramWithTheContext) {
  EXPECT_EQ(standins::NewestPayMonth(), "05-2547");
  // Thai first: the menu items in Thai, then L switches to English.
  h.Check([&] { EXPECT_NE(platform::ScreenText(h.screen()).find("1040000  EMPMAST   ข้อมูลเงินเดือนพนักงาน"), std::string::npos); });
  h.Keys(R"("L" "U" "7" {Enter} "m" "04-2547" {Enter} {Down})");  // "L": English
  h.Check([&] {
    std::string screen = platform::ScreenText(h.screen());
    EXPECT_NE(screen.find("4010700  EMPMAST   Pay groups"), std::string::npos) << screen;
    EXPECT_NE(screen.find("User number : 7"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Pay month : 04-2547"), std::string::npos) << screen;
  });
  h.Keys("{Enter}");
  EXPECT_EQ(RunMenu(), "EMPMAST.exe");
  lib::UserContext c = Handed();
  EXPECT_EQ(c.MenuCode, 4010700);
  EXPECT_EQ(c.UserNumber, 7);
  EXPECT_EQ(c.LanguageFlag, 1);
  EXPECT_EQ(lib::PeriodCodeOf(c), "Y2547M04");
}

TEST_F(StandinsTest, MenuMakesTheBankChoiceAndSelectionListBeforeBankdisk) {
  h.Keys("{Down} {Down} {Down} {Down} {Down} {Enter}");  // 3050200
  h.Keys("{Down} {Enter}");                            // bank 2
  EXPECT_EQ(RunMenu(), "BANKDISK.exe");
  EXPECT_EQ(Handed().MenuCode, 3050200);
  std::string mem = dir.Read("MASTER/PAY_MEM.DAT");
  ASSERT_EQ(mem.size(), 50u);
  EXPECT_EQ(mem[16], '\x02');
  std::string list = dir.Read("MASTER/P!InxSQL.INX");
  ASSERT_EQ(list.size(), 45u);  // three employees, the blank record left out
  auto first = records::Decode<records::SelectionEntry>(list.substr(0, 15));
  EXPECT_EQ(first.PersonNumber, 3);  // A001
  EXPECT_EQ(first.GroupBreakFlag.str(), "*");
  EXPECT_EQ(records::Decode<records::SelectionEntry>(list.substr(15, 15)).PersonNumber, 1);
  EXPECT_EQ(records::Decode<records::SelectionEntry>(list.substr(30, 15)).PersonNumber, 4);
}

TEST_F(StandinsTest, MenuEscLeavesAndAReturningProgramKeepsTheChoices) {
  lib::UserContext c;
  c.MenuCode = 3020000;
  c.UserNumber = 3;
  c.LanguageFlag = 1;
  lib::SetPayMonth(c, 12, 2546);
  platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  h.Keys("{Enter}");
  EXPECT_EQ(RunMenu(), "CALCPICK.exe");
  lib::UserContext back = Handed();
  EXPECT_EQ(back.MenuCode, 3020000);
  EXPECT_EQ(back.UserNumber, 3);
  EXPECT_EQ(lib::PeriodCodeOf(back), "Y2546M12");
  h.Keys("{Esc}");
  EXPECT_EQ(RunMenu(), "");
}

TEST_F(StandinsTest, PeriodSetUpSetsTheMonthAndStartsTheAskingProgram) {
  dir.Write("MASTER/P!.DAT", "EMPMAST ");
  dir.Write("Y2547M06/P!IdPay.DAT", "");
  lib::UserContext c;
  c.MenuCode = 1040000;
  c.UserNumber = 1;
  lib::SetPayMonth(c, 6, 2547);
  platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  EXPECT_EQ(Run(standins::RunPeriodSetup), "EMPMAST.exe");
  auto sys = records::Decode<records::SystemRecord>(dir.Read("Y2547M06/P!System.SYS"));
  EXPECT_EQ(sys.CurrentPeriod.str(), "06-2547");
  EXPECT_EQ(Handed().MenuCode, 1040000);
  // No period folder: it says so and hands back to the menu.
  lib::SetPayMonth(c, 7, 2547);
  platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  EXPECT_EQ(Run(standins::RunPeriodSetup), "MAINMENU.exe");
  EXPECT_FALSE(dir.Exists("Y2547M07"));
  // A month that cannot be written goes back to the menu, not to EMPMAST,
  // which would only ask again.
  dir.MakeFolder("Y2547M08/P!System.SYS");
  dir.Write("Y2547M08/P!IdPay.DAT", "");
  lib::SetPayMonth(c, 8, 2547);
  platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  EXPECT_EQ(Run(standins::RunPeriodSetup), "MAINMENU.exe");
  EXPECT_FALSE(h.frames.FramesShowing("บันทึกเดือนที่จ่ายไม่ได้ Y2547M08").empty());
  // A name in P!.DAT that is not one of the programs is not started.
  dir.Write("MASTER/P!.DAT", "../../sh");
  lib::SetPayMonth(c, 6, 2547);
  platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  EXPECT_EQ(Run(standins::RunPeriodSetup), "MAINMENU.exe");
}

TEST_F(StandinsTest, IndexBuilderHandsBackToTheMenu) {
  lib::UserContext c;
  c.MenuCode = 3060102;
  c.UserNumber = 2;
  lib::SetPayMonth(c, 5, 2547);
  platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  EXPECT_EQ(Run(standins::RunIndexBuilder), "MAINMENU.exe");
  EXPECT_EQ(Handed().MenuCode, 3060102);
}

}  // namespace
