#include "screens/drive_prompt.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/thai_keyboard.hpp"
#include "platform/headless.hpp"
#include "platform/settings.hpp"
#include "support/screen_checks.hpp"

using namespace payroll;
using namespace payroll::screens;
using payroll::testing::Attr;
using payroll::testing::Beeps;
using payroll::testing::Cells;
using payroll::testing::ScriptConsole;

namespace {

struct DrivePromptTest : ::testing::Test {
  void SetUp() override {
    // A, B, N and Y are mapped; C and the rest are not.
    platform::Settings s;
    for (const char* d : {"drive_A", "drive_b", "drive_N", "drive_Y"}) s.Set(d, "/media/diskette");
    platform::ResetCurrentSettings(s);
    previous = lib::SetThaiKeyboardDriver(&keyboard);
  }
  void TearDown() override {
    lib::SetThaiKeyboardDriver(previous);
    platform::ResetCurrentSettings(platform::Settings{});
  }
  ScriptConsole h;
  lib::RecordingThaiKeyboard keyboard{true, 1};
  lib::ThaiKeyboardDriver* previous = nullptr;
};

struct Case {
  const char* keys;  // a key script
  DriveAnswer answer;
  char drive;
  int beeps;
};

}  // namespace

using BankDiskDrive = DrivePromptTest;

TEST_F(BankDiskDrive, KeysNameTheDriveAndAnswerThePrompt) {
  // Every showing of the prompt beeps twice; a refused drive beeps once.
  const Case cases[] = {
      {"\"Y\"", DriveAnswer::Go, 'A', 2},
      {"\"XBY\"", DriveAnswer::Go, 'B', 4},
      {"\"xby\"", DriveAnswer::Go, 'B', 4},  // lower case works alike
      {"\"ay\"", DriveAnswer::Go, 'A', 4},
      {"\"XBAY\"", DriveAnswer::Go, 'A', 6},
      {"\"XN\"", DriveAnswer::Cancel, 'N', 2},  // a drive N, and the end without a copy
      {"\"xy\"", DriveAnswer::Cancel, 'Y', 2},
      {"\"N\"", DriveAnswer::Cancel, 'A', 2},
      {"\"n\"", DriveAnswer::Cancel, 'A', 2},
      {"\"QY\"", DriveAnswer::Go, 'A', 4},        // an ignored key, then Y
      {"{Esc} \"Y\"", DriveAnswer::Go, 'A', 4},   // Esc shows the prompt again
      {"{F1} \"Y\"", DriveAnswer::Go, 'A', 4},
      {"\"กY\"", DriveAnswer::Go, 'A', 4},        // a Thai letter is no key here
      // After X only a mapped letter is taken; anything else beeps and the
      // drive stays as it was.
      {"\"X/Y\"", DriveAnswer::Go, 'A', 5},
      {"\"X\" {F5} \"Y\"", DriveAnswer::Go, 'A', 5},
      {"\"X\" {Esc} \"Y\"", DriveAnswer::Go, 'A', 5},
      {"\"X1Y\"", DriveAnswer::Go, 'A', 5},
      {"\"XCY\"", DriveAnswer::Go, 'A', 5},  // C is not mapped
      {"\"X:Y\"", DriveAnswer::Go, 'A', 5},
      {"\"XB\" \"X/\" \"Y\"", DriveAnswer::Go, 'B', 7},
  };
  for (const Case& c : cases) {
    ScriptConsole run;
    run.Keys(c.keys);
    char drive = 'A';
    EXPECT_EQ(AskForDrive(BankDiskDrivePrompt(), drive), c.answer) << c.keys;
    EXPECT_EQ(drive, c.drive) << c.keys;
    EXPECT_EQ(Beeps(run), c.beeps) << c.keys;
    EXPECT_FALSE(run.keys.KeysLeft()) << c.keys << ": keys left over";
  }
}

TEST_F(BankDiskDrive, ThePromptOnRow22AndTheSecondKeyAfterX) {
  h.Check([&] {
    const auto& s = h.screen();
    EXPECT_EQ(Cells(s, 22, 5, 51), "           นำแผ่นดิสก์เข้าเครื่อง ระบุ DRIVE (A/X) ");
    EXPECT_EQ(Attr(s, 22, 5), 0x0F);
    EXPECT_EQ(Cells(s, 22, 56, 1), "A");
    EXPECT_EQ(Attr(s, 22, 56), 0x70);  // the drive letter in 0 on 7
    EXPECT_EQ(Cells(s, 22, 57, 19), ": พร้อมแล้วกด (Y/N)");
    EXPECT_EQ(s.At(21, 57).ch, 0xA0);  // its second byte is the no-break space
    EXPECT_EQ(Attr(s, 22, 57), 0x0F);
    EXPECT_EQ(Attr(s, 22, 75), 0x0F);
  });
  h.Keys("\"X\"");
  h.Check([&] {
    const auto& s = h.screen();
    EXPECT_EQ(Cells(s, 22, 5, 1), " ");  // the prompt's first cell kept, the rest blanked
    EXPECT_EQ(Cells(s, 22, 6, 19), std::string(19, ' '));
    EXPECT_EQ(Cells(s, 22, 25, 18), "Drive ที่กำหนดคือ:");
    EXPECT_EQ(Cells(s, 22, 43, 33), std::string(33, ' '));
    EXPECT_EQ(Attr(s, 22, 25), 0x07);
  });
  h.Keys("\"B\"");
  h.Check([&] {
    // Shown again with B: the row blanked from column 5, the second text gone.
    EXPECT_EQ(Cells(h.screen(), 22, 56, 1), "B");
    EXPECT_EQ(Cells(h.screen(), 22, 5, 11), std::string(11, ' '));
    EXPECT_EQ(Cells(h.screen(), 22, 25, 6), "ก์เข้า");  // bytes 21-26 of the prompt
  });
  h.Keys("\"Y\"");
  // Something on row 22 before: the prompt blanks its 70 columns.
  platform::Locate(22, 1);
  platform::Print(std::string(80, '#'));
  char drive = 'A';
  EXPECT_EQ(AskForDrive(BankDiskDrivePrompt(), drive), DriveAnswer::Go);
  EXPECT_EQ(drive, 'B');
  EXPECT_EQ(Cells(h.screen(), 22, 1, 4), "####");
  EXPECT_EQ(Cells(h.screen(), 22, 76, 5), "#####");
  // Service 1 before each first key, service 2 with what it gave after it;
  // the key after X is read without switching.
  using Call = lib::RecordingThaiKeyboard::Call;
  EXPECT_EQ(keyboard.calls, (std::vector<Call>{{1, 0}, {2, 1}, {1, 0}, {2, 1}}));
  EXPECT_EQ(keyboard.state, 1);
}

using TaxFormsDrive = DrivePromptTest;

TEST_F(TaxFormsDrive, LettersAfterXOnlyNameTheDriveAndTheExistenceTestHasTheLastWord) {
  struct TaxCase {
    const char* keys;
    bool replace;  // what the existence test answers
    DriveAnswer answer;
    char drive;
    std::string asked;  // the drives the existence test was asked about
    int beeps;
  };
  const TaxCase cases[] = {
      {"\"Y\"", true, DriveAnswer::Go, 'A', "A", 0},
      {"\"y\"", false, DriveAnswer::Cancel, 'A', "A", 0},  // the file is kept
      {"\"XBY\"", true, DriveAnswer::Go, 'B', "B", 0},
      {"\"XYN\"", true, DriveAnswer::Cancel, 'Y', "", 0},  // Y after X is a drive, never the answer
      {"\"XNY\"", true, DriveAnswer::Go, 'N', "N", 0},
      {"{Esc}", true, DriveAnswer::Cancel, 'A', "", 0},
      {"\"n\"", true, DriveAnswer::Cancel, 'A', "", 0},
      {"\"Q\" {F2} \"Y\"", true, DriveAnswer::Go, 'A', "A", 0},
      {"\"X/Y\"", true, DriveAnswer::Go, 'A', "A", 1},
      {"\"XC\" \"X\" {F5} \"Y\"", true, DriveAnswer::Go, 'A', "A", 2},
  };
  for (const TaxCase& c : cases) {
    ScriptConsole run;
    run.Keys(c.keys);
    char drive = 'A';
    std::string asked;
    const auto answer = AskForDrive(TaxFormsDrivePrompt(), drive, [&](char d) {
      asked += d;
      return c.replace;
    });
    EXPECT_EQ(answer, c.answer) << c.keys;
    EXPECT_EQ(drive, c.drive) << c.keys;
    EXPECT_EQ(asked, c.asked) << c.keys;
    EXPECT_EQ(Beeps(run), c.beeps) << c.keys;
    EXPECT_FALSE(run.keys.KeysLeft()) << c.keys << ": keys left over";
  }
}

TEST_F(TaxFormsDrive, ThePromptCentredOnRow20AndTheKeyboardSwitchedWithServiceTwo) {
  h.Check([&] {
    const auto& s = h.screen();
    EXPECT_EQ(Cells(s, 20, 13, 37), " นำแผ่น Diskette ใส่ในช่องอ่าน (A/X) ");
    EXPECT_EQ(Attr(s, 20, 13), 0x3C);  // 12 on 3
    EXPECT_EQ(Cells(s, 20, 50, 1), "A");
    EXPECT_EQ(Attr(s, 20, 50), 0x70);
    EXPECT_EQ(Cells(s, 20, 51, 17), " พร้อมแล้วกด <Y> ");
    EXPECT_EQ(Attr(s, 20, 51), 0x07);
  });
  h.Keys("\"X\"");
  h.Check([&] {
    EXPECT_EQ(Cells(h.screen(), 22, 25, 18), "Drive ที่กำหนดคือ:");
    EXPECT_EQ(Cells(h.screen(), 20, 13, 8), " นำแผ่น ");  // the prompt stays
  });
  h.Keys("\"BN\"");
  char drive = 'A';
  EXPECT_EQ(AskForDrive(TaxFormsDrivePrompt(), drive), DriveAnswer::Cancel);
  EXPECT_EQ(drive, 'B');
  EXPECT_EQ(Beeps(h), 0);
  using Call = lib::RecordingThaiKeyboard::Call;
  EXPECT_EQ(keyboard.calls, (std::vector<Call>{{2, 0}, {2, 1}, {2, 0}, {2, 1}}));
}
