/*
 * Drives the main menu, the period set-up and the index builder with scripted keys against a
 * temporary company folder, and checks which program each hands over to. Control passes by a
 * thrown signal naming the next program, while the menu item, user, language and pay month travel
 * in the QOR environment variable, and MASTER/P!.DAT names the program that asked for the set-up.
 * A second run in the same test therefore picks up what the first left behind. Keys and checks are
 * queued before the run and take effect in that order, so a check sees the screen as the keys
 * before it left it.
 */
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
#include "records/user_rights.hpp"
#include "frame/program_frame.hpp"
#include "platform/glyphs.hpp"
#include "standins/standins.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"

using namespace payroll;

namespace {

// The company starts with two months, 12-2546 from the member below and 05-2547 from SetUp, so
// 05-2547 is the newest until a test adds a later one. googletest builds a new fixture for each
// test, so changes to the files do not carry over.
class StandinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records::SystemRecord sys;
    sys.CurrentPeriod = "05-2547";
    dir.Write("Y2547M05/P!System.SYS", records::Encode(sys));
    dir.Write("Y2547M05/P!IdPay.DAT", "");
    std::string persons;
    // The place in the file is the person number: B002 is 1, the blank record 2, A001 3 and C003
    // 4. The codes are out of order on purpose of the selection list test, which must tell code
    // order from record order.
    for (const char* code : {"B002", "", "A001", "C003"}) {
      records::PersonRecord p;
      p.EmployeeCode = code;
      persons += records::Encode(p);
    }
    dir.Write("MASTER/J!Person.DAT", persons);
    // Users 1-7; user 5 deleted, user 6 a blank record.
    std::string users;
    // Here too the place gives the number, so inserting or removing a code shifts the users that
    // the tests type by number.
    for (const char* code : {"ADM", "SOM", "NID", "PIM", "DEL", "", "SEV"}) {
      records::UserAccountRecord u;
      u.UserCode = code;
      if (std::string(code) == "DEL") u.DeletedMark = "D";
      users += records::Encode(u);
    }
    dir.Write("PROG/PASS-PAY.PAW", users);
  }
  // Returns the program handed over to, or an empty string when main returns without a handover.
  // Other exceptions pass through and fail the test.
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
  // Puts a context into QOR as a program handing back would.
  void HandBack(std::int32_t code, int user, int language, int month, int year) {
    // The encoded context is dereferenced unchecked, so the values given must be ones that
    // EncodeUserContext accepts.
    lib::UserContext c;
    c.MenuCode = code;
    c.UserNumber = static_cast<std::int16_t>(user);
    c.LanguageFlag = static_cast<std::int16_t>(language);
    lib::SetPayMonth(c, month, year);
    platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  }
  // Rows are counted from 1 here, as in the comments of the tests, but from 0 in CellsText:
  // Row(25) reads row 24 of the screen.
  std::string Row(int row) const { return platform::CellsText(h.screen(), row - 1, 0, 80); }
  static std::string RowOf(const platform::Screen& s, int row) { return platform::CellsText(s, row - 1, 0, 80); }
  // A missing or unreadable QOR is recorded as a failure and a default context returned, so the
  // test goes on to its other checks instead of stopping.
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
  // The month typed below needs its folder, or the menu would ask about the period set-up instead
  // of taking it. Being older than 05-2547, it does not become the newest.
  dir.MakeFolder("Y2547M04");
  // Thai first: the menu items in Thai, then L switches to English.
  h.Check([&] { EXPECT_NE(platform::ScreenText(h.screen()).find("1040000  EMPMAST   ข้อมูลเงินเดือนพนักงาน"), std::string::npos); });
  // The commands work in either case, as "U" and "m" show. The last Down moves the bar from
  // 1040000 to 4010700, the item started below.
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
  // The list opens on bank 1, so one Down reaches bank 2, which must arrive as the binary byte 2
  // at offset 16 of PAY_MEM.DAT.
  h.Keys("{Down} {Enter}");                            // bank 2
  EXPECT_EQ(RunMenu(), "BANKDISK.exe");
  EXPECT_EQ(Handed().MenuCode, 3050200);
  std::string mem = dir.Read("MASTER/PAY_MEM.DAT");
  ASSERT_EQ(mem.size(), 50u);
  EXPECT_EQ(mem[16], '\x02');
  std::string list = dir.Read("MASTER/P!InxSQL.INX");
  // Each entry takes 15 bytes, so three make 45. They follow the employee codes A001, B002, C003,
  // which gives the person numbers 3, 1, 4.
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
  // An older month than the newest is handed in, so the check below shows that the menu keeps the
  // month it was given and does not fall back to 05-2547.
  lib::SetPayMonth(c, 12, 2546);
  platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  // Enter comes without any move, so CALCPICK starts only if the bar already stands on the item
  // handed back.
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
  // The folder exists but has no P!System.SYS, so the record read below can only come from the
  // set-up.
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
  // The refused month must not leave a folder behind. Where the menu itself asks for the set-up,
  // in a later test, the folder is made.
  EXPECT_FALSE(dir.Exists("Y2547M07"));
  // A month that cannot be written goes back to the menu, not to EMPMAST,
  // which would only ask again.
  dir.MakeFolder("Y2547M08/P!System.SYS");
  // A folder now stands where P!System.SYS should be written, so the write fails although the
  // month has its folder.
  dir.Write("Y2547M08/P!IdPay.DAT", "");
  lib::SetPayMonth(c, 8, 2547);
  platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  EXPECT_EQ(Run(standins::RunPeriodSetup), "MAINMENU.exe");
  EXPECT_FALSE(h.frames.FramesShowing("บันทึกเดือนที่จ่ายไม่ได้ Y2547M08").empty());
  // A name in P!.DAT that is not one of the programs is not started.
  dir.Write("MASTER/P!.DAT", "../../sh");
  // Month 6 was set up successfully above, so the name in P!.DAT is the one thing that can turn
  // this run away from its program.
  lib::SetPayMonth(c, 6, 2547);
  platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  EXPECT_EQ(Run(standins::RunPeriodSetup), "MAINMENU.exe");
}

// What the menu refuses, each said on row 25 cleared for it, the hints
// coming back after.
TEST_F(StandinsTest, MenuSaysWhatIsWrongOnACleanRow) {
  struct Case {
    const char* keys;
    const char* said;
  } cases[] = {
      {R"("L" "U" "9" {Enter})", " User 9 is not in PASS-PAY.PAW "},
      {R"("L" "U" "5" {Enter})", " User 5 is deleted in PASS-PAY.PAW "},
      {R"("L" "U" "6" {Enter})", " User 6 is not in PASS-PAY.PAW "},
      {R"("L" "U" "300" {Enter})", " The user number is 1-255, not 300 "},
      {R"("L" "M" "13-2547" {Enter})", " The pay month is MM-YYYY (for example 06-2547), not 13-2547 "},
      {R"("U" "9" {Enter})", " ไม่มีผู้ใช้ 9 ใน PASS-PAY.PAW "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // The recorded frames pile up over the cases; starting from this count keeps a message of an
    // earlier case from being taken for this one.
    std::size_t framesBefore = h.frames.Frames().size();
    h.Keys(c.keys);
    std::string hints;
    // When the next key is read the hints are back on the row, so the message itself has to be
    // looked for in the recorded frames.
    h.Check([&] { hints = Row(25); });
    h.Keys("{Esc}");
    EXPECT_EQ(RunMenu(), "");
    bool seen = false;
    for (std::size_t f = framesBefore; f < h.frames.Frames().size(); ++f) {
      std::string row = RowOf(h.frames.Frames()[f].screen, 25);
      // Finding the text at position 0 makes this a test of how the row begins; frames that begin
      // otherwise are skipped.
      if (row.rfind(c.said, 0) != 0) continue;
      seen = true;
      // From the end of the message on, the row must be blank. A remainder of the longer hints
      // would show up here.
      EXPECT_EQ(row.find_first_not_of(' ', std::string(c.said).size()), std::string::npos) << row;
    }
    EXPECT_TRUE(seen);
    EXPECT_NE(hints.find("Esc"), std::string::npos) << hints;  // the hints came back
  }
}

// A month without its folder: N keeps the month and names the folder; Y
// starts the period set-up, which makes the folder from the newest period
// and hands back to the menu, which then works in that month.
TEST_F(StandinsTest, MenuOffersThePeriodSetUpForAMonthWithoutItsFolder) {
  // Two kinds of file in the newest period: the rates must be copied into the new month, the month
  // figures must stay behind.
  dir.Write("Y2547M05/P!Month.05", "month figures");
  dir.Write("Y2547M05/P!OT.DAT", "overtime rates");
  h.Keys(R"("L" "M" "06-2547" {Enter})");
  h.Check([&] {
    EXPECT_EQ(Row(25).rfind(" There is no folder ..\\Y2547M06\\ for 06-2547. Start the period set-up? (Y/N) ", 0), 0u)
        << Row(25);
  });
  h.Keys(R"("n")");
  h.Check([&] { EXPECT_NE(Row(3).find("Pay month : 05-2547"), std::string::npos) << Row(3); });
  // The same month is asked for again, this time answered with yes. The "n" before it left 05-2547
  // in force.
  h.Keys(R"("M" "06-2547" {Enter} "y")");
  EXPECT_EQ(RunMenu(), "PERSETUP.exe");
  EXPECT_FALSE(h.frames.FramesShowing("06-2547 is not taken: the folder ..\\Y2547M06\\ does not exist").empty());
  // This name sends the set-up back to the menu when it is done; the run below reads it together
  // with the QOR left by the menu.
  EXPECT_EQ(dir.Read("MASTER/P!.DAT"), "MAINMENU");
  EXPECT_EQ(lib::PeriodCodeOf(Handed()), "Y2547M06");

  EXPECT_EQ(Run(standins::RunPeriodSetup), "MAINMENU.exe");
  EXPECT_EQ(records::Decode<records::SystemRecord>(dir.Read("Y2547M06/P!System.SYS")).CurrentPeriod.str(), "06-2547");
  EXPECT_EQ(dir.Read("Y2547M06/P!OT.DAT"), "overtime rates");
  EXPECT_FALSE(dir.Exists("Y2547M06/P!Month.05"));
  // Nothing may remain under the name with the leading ~ once the month has its folder.
  EXPECT_FALSE(dir.Exists("~Y2547M06"));
  EXPECT_EQ(dir.Read("Y2547M05/P!Month.05"), "month figures");

  h.Check([&] {
    EXPECT_NE(Row(3).find("Pay month : 06-2547"), std::string::npos) << Row(3);
    // Coming back from the set-up is not announced as a return from a menu item, unlike the return
    // of an ordinary program.
    EXPECT_EQ(Row(23).find("Back from"), std::string::npos) << Row(23);
  });
  h.Keys("{Enter}");
  EXPECT_EQ(RunMenu(), "EMPMAST.exe");
  EXPECT_EQ(lib::PeriodCodeOf(Handed()), "Y2547M06");
}

// Handed back a month whose folder is gone, the menu takes the newest one.
TEST_F(StandinsTest, MenuHandedAMonthWithoutItsFolderTakesTheNewest) {
  // Y2547M07 does not exist in this company. Language 1 gives the English label that the check
  // looks for.
  HandBack(1040000, 2, 1, 7, 2547);
  h.Check([&] { EXPECT_NE(Row(3).find("Pay month : 05-2547"), std::string::npos) << Row(3); });
  h.Keys("{Esc}");
  EXPECT_EQ(RunMenu(), "");
}

TEST_F(StandinsTest, MenuSaysWhenAProgramEndedOnAnError) {
  struct Case {
    int language;
    const char* error;  // the variable, or nullptr
    const char* said;   // on row 23
  } cases[] = {
      {1, "76", " Menu item 4010700 ended on error 76 (path not found) "},
      {0, "61", " รายการ 4010700 จบเพราะข้อผิดพลาด 61 (ดิสก์เต็ม) "},
      {1, nullptr, "Back from menu item 4010700"},
  };
  for (const auto& c : cases) {
    HandBack(4010700, 2, c.language, 5, 2547);
    // Set just for the cases with an error. The last case relies on the menu having removed the
    // variable: a leftover 61 would replace its "Back from" line.
    if (c.error) platform::SetEnv(frame::kEndedOnErrorVariable, c.error);
    h.Check([&] { EXPECT_EQ(Row(23).substr(2).rfind(c.said, 0), 0u) << Row(23); });
    h.Keys("{Esc}");
    EXPECT_EQ(RunMenu(), "");
    EXPECT_FALSE(platform::GetEnv(frame::kEndedOnErrorVariable).has_value());
  }
}

// The bar moves as a clerk expects; the cursor shows only while a value is
// typed.
TEST_F(StandinsTest, MenuKeysMoveTheBarAndTheCursorShowsOnlyInAField) {
  // The bar goes round: Up on the first item, 1040000, reaches the last, 3060402. PgDn and PgUp go
  // to the same ends as End and Home.
  struct Case {
    const char* keys;
    std::int32_t started;
  } cases[] = {
      {"{End}", 3060402},
      {"{PgDn}", 3060402},
      {"{End} {Home}", 1040000},
      {"{Down} {Down} {PgUp}", 1040000},
      {"{Up}", 3060402},
      {"{End} {Up}", 3060401},
  };
  for (const auto& c : cases) {
    h.Check([&] { EXPECT_FALSE(h.screen().CursorVisible()); });
    h.Keys(c.keys);
    h.Keys(R"("U")");
    h.Check([&] { EXPECT_TRUE(h.screen().CursorVisible()); });
    // This Esc closes the user field but not the menu, and the bar keeps its place, so the Enter
    // that follows starts the item the keys had reached.
    h.Keys("{Esc}");
    h.Check([&] { EXPECT_FALSE(h.screen().CursorVisible()); });
    h.Keys("{Enter}");
    std::string program = RunMenu();
    if (c.started == 3060402 || c.started == 3060401) {
      EXPECT_EQ(program, "TAXFORMS.exe");
    }
    EXPECT_EQ(Handed().MenuCode, c.started);
    // Without this the next case would open on the item just started instead of the first one, and
    // its moves would end elsewhere.
    platform::UnsetEnv("QOR");
  }
}

// The user number and the pay month are edited in the cells where row 3
// shows them, in both languages: nothing of the value shown stays beside
// the field while it is edited.
TEST_F(StandinsTest, UserAndMonthAreEditedWhereRow3ShowsThem) {
  struct Case {
    bool english;
    const char* key;
    std::string shown, typed;
    int width;
  } cases[] = {
      {false, R"("U")", "1", "2", 3},
      {false, R"("M")", "05-2547", "06", 7},
      {true, R"("U")", "1", "2", 3},
      {true, R"("M")", "05-2547", "06", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.english ? "English " : "Thai ") + c.key);
    // The menu opens in Thai for each case, so the English ones have to switch first.
    if (c.english) h.Keys(R"("L")");
    // The first check finds the column and the later one uses it. Both run inside RunMenu below,
    // while the variables they refer to still exist.
    int col = -1;
    h.Check([&] {
      for (int k = 0; k < 80 && col < 0; ++k)
        if (platform::CellsText(h.screen(), 2, k, static_cast<int>(c.shown.size())) == c.shown) col = k;
      ASSERT_GE(col, 0) << Row(3);
    });
    h.Keys(c.key);
    h.Keys("\"" + c.typed + "\"");
    // The typed text replaces the whole value: "06" typed over 05-2547 must leave 06 and five
    // blanks, with nothing of "-2547" remaining.
    h.Check([&] {
      ASSERT_GE(col, 0);
      EXPECT_EQ(platform::CellsText(h.screen(), 2, col, c.width),
                c.typed + std::string(static_cast<std::size_t>(c.width) - c.typed.size(), ' '))
          << Row(3);
      for (int k = col; k < col + c.width; ++k) EXPECT_EQ(h.screen().At(2, k).attr, 0x1F) << "column " << k;
      // The cell after the field must be blank and in another colour, which catches both a field
      // drawn too wide and a rest of the old value.
      EXPECT_EQ(platform::CellsText(h.screen(), 2, col + c.width, 1), " ") << Row(3);
      EXPECT_NE(h.screen().At(2, col + c.width).attr, 0x1F);
    });
    h.Keys("{Esc} {Esc}");
    EXPECT_EQ(RunMenu(), "");
  }
}

// The bank list is a pop-up: every cell of its inside is its own, the bank
// names are the Thai ones in Thai, and the menu comes back when it closes.
TEST_F(StandinsTest, BankListPaintsItsInsideAndNamesTheBanksInThai) {
  h.Keys("{Down} {Down} {Down} {Down} {Down} {Enter}");  // 3050200
  // Rows and columns count from 0 in these calls. Bank n stands on row 4 + n, so bank 1 is on 5,
  // bank 8 on 12 and bank 15 on 19.
  h.Check([&] {
    const platform::Screen& s = h.screen();
    EXPECT_EQ(platform::CellsText(s, 4, 41, 6), "ธนาคาร");
    EXPECT_EQ(platform::CellsText(s, 5, 41, 12), " 1 ธ.กรุงเทพ");
    EXPECT_EQ(platform::CellsText(s, 12, 41, 13), " 8 ธ.กรุงศรีฯ");
    EXPECT_EQ(platform::CellsText(s, 19, 41, 11), "15 ธ.มหานคร");
    // Rows 5-21, columns 41-76 (1-based): no cell of the menu shows through.
    for (int r = 4; r <= 20; ++r) {
      // The side borders are at columns 39 and 76, with a blank column inside each. The window
      // number shows that the cell belongs to the list and is not a menu cell that happens to be
      // blank.
      EXPECT_EQ(s.At(r, 39).ch, 0xB3) << r;
      EXPECT_EQ(s.At(r, 76).ch, 0xB3) << r;
      EXPECT_EQ(s.At(r, 40).ch, ' ') << r;
      EXPECT_EQ(s.At(r, 75).ch, ' ') << r;
      EXPECT_EQ(s.WindowOf(r, 40), 1) << r;
    }
  });
  // End goes to the last bank, 15, which is the byte 0x0F read below.
  h.Keys("{End} {Enter}");
  EXPECT_EQ(RunMenu(), "BANKDISK.exe");
  EXPECT_EQ(dir.Read("MASTER/PAY_MEM.DAT")[16], '\x0F');
  EXPECT_EQ(h.screen().WindowAreas().size(), 0u);
}

TEST_F(StandinsTest, IndexBuilderHandsBackToTheMenu) {
  lib::UserContext c;
  // The menu item has to come through the index builder unchanged, so that the menu can return to
  // it.
  c.MenuCode = 3060102;
  c.UserNumber = 2;
  lib::SetPayMonth(c, 5, 2547);
  platform::SetEnv("QOR", *lib::EncodeUserContext(c));
  EXPECT_EQ(Run(standins::RunIndexBuilder), "MAINMENU.exe");
  EXPECT_EQ(Handed().MenuCode, 3060102);
}

}  // namespace
