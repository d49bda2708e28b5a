/*
 * Runs the screen widgets (flashing messages, row saving, scrolling, boxes and choice prompts) on
 * a headless console and inspects the cells, recorded frames, sounds and slept time they leave.
 * Keys and checks for a prompt are queued before the call, because the prompt returns only once a
 * finishing key arrives. Widgets that cover part of the screen are compared with a snapshot taken
 * beforehand. Widget coordinates are 1-based, while At and CellsText count from 0.
 */
#include "lib/widgets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/tis620.hpp"
#include "platform/console.hpp"
#include "platform/glyphs.hpp"
#include "platform/headless.hpp"
#include "support/screen_checks.hpp"

using namespace payroll::lib;
using namespace payroll::platform;
using payroll::testing::ScriptConsole;

namespace {

struct WidgetTest : ::testing::Test {
  ScriptConsole h;
  Screen& s() { return h.screen(); }
  // A busy screen, so that anything not put back shows.
  void Fill() {
    // The periods 26, 127 and 5 share no factor and their product exceeds 2000, so no two cells
    // are alike and a restore shifted by one cell is noticed.
    for (int i = 0; i < 2000; ++i) s().Set(i, Cell{static_cast<std::uint8_t>('a' + i % 26), static_cast<std::uint8_t>(i % 127), i % 5 == 0});
  }
  std::string Utf8(std::string_view tis) { return payroll::text::TisToUtf8(tis); }
};

// The one frame taken during a flash's pause.
const Frame& PauseFrame(const HeadlessConsole& h) {
  EXPECT_EQ(h.frames.Frames().size(), 1u);
  EXPECT_EQ(h.frames.Frames().back().reason, "pause");
  return h.frames.Frames().back();
}

}  // namespace

using Flashes = WidgetTest;

TEST_F(Flashes, FlashMessageShowsDuringThePauseAndPutsTheCellsBack) {
  Fill();
  Screen before = s();
  FlashMessage(25, 5, "Saved");
  EXPECT_EQ(s().Cells(), before.Cells());
  const Frame& f = PauseFrame(h);
  // The text gets a blank on each side, so "Saved" at row 25, column 5 takes cells 4 to 10 of row
  // 24.
  EXPECT_EQ(CellsText(f.screen, 24, 4, 7), " Saved ");
  EXPECT_EQ(f.screen.At(24, 4).attr, 0x70);
  EXPECT_EQ(f.screen.At(24, 10).attr, 0x70);
  EXPECT_EQ(s().Foreground(), 7);
  EXPECT_EQ(s().Background(), 0);
  // The two-tone pause: 200 Hz, half a second, 300 Hz.
  ASSERT_EQ(h.speaker.sounds.size(), 2u);
  EXPECT_EQ(h.speaker.sounds[0], (Sound{Sound::Tone, 200, 2}));
  EXPECT_EQ(h.speaker.sounds[1], (Sound{Sound::Tone, 300, 2}));
  // Tone lengths are in timer ticks, 18.2 to the second. Two tones of 2 ticks around the half
  // second make about 0.72 seconds.
  EXPECT_NEAR(h.clock.slept, 0.5 + 4 / 18.2, 1e-9);
}

TEST_F(Flashes, AFlashPastColumn80WrapsAndIsPutBackToo) {
  Fill();
  Screen before = s();
  FlashMessage(3, 75, "wrapping");
  EXPECT_EQ(s().Cells(), before.Cells());
  // With its two blanks the text is ten cells long from cell 74 of row 2: " wrapp" fills that row
  // and "ing " goes on at the start of row 3.
  EXPECT_EQ(CellsText(PauseFrame(h).screen, 3, 0, 4), "ing ");
}

TEST_F(Flashes, KeyAgainMessageWhereItGoesAndWhatItSays) {
  struct Case {
    const char* item;
    int col;
    float mode;
    int shownCol;
    const char* text;
  } cases[] = {
      {" DAY", 70, 0, 1, " กรุณา KEY  DAYใหม่ "},
      {" DAY", 49, 0, 49, " กรุณา KEY  DAYใหม่ "},  // 49 + 22 + 8 = 79 still fits
      {" DAY", 50, 0, 1, " กรุณา KEY  DAYใหม่ "},
      {"เดือน", 10, 1, 10, " กรุณา KEY เดือนใหม่ "},
      {"Month", 10, 2, 10, "Month ERROR "},
      {"Month", 70, 2, 1, "Month ERROR "},
  };
  for (const auto& c : cases) {
    // Each case gets its own console, since PauseFrame accepts exactly one recorded frame and
    // sounds[0] has to be this case's beep.
    HeadlessConsole local;
    Fill();
    Screen before = s();
    float mode = c.mode;
    // The mode works both ways: 0 and 1 ask for the Thai wording and 2 for the English, and it
    // comes back as 99. At column 50 the sum for the Thai text reaches 80, so it starts at column
    // 1 instead.
    ShowKeyAgainMessage(*payroll::text::Utf8ToTis(c.item), 12, c.col, mode);
    EXPECT_EQ(mode, 99);
    EXPECT_EQ(s().Cells(), before.Cells()) << c.item << " " << c.col;
    const Frame& f = PauseFrame(local);
    std::string want = c.text;
    // A Thai letter takes three bytes in UTF-8 but one in TIS-620, so the width in cells has to be
    // counted on the converted text.
    int n = static_cast<int>(payroll::text::Utf8ToTis(want)->size());
    EXPECT_EQ(CellsText(f.screen, 11, c.shownCol - 1, n), want) << c.item << " " << c.col;
    EXPECT_EQ(f.screen.At(11, c.shownCol - 1).attr, 0x70);
    ASSERT_FALSE(local.speaker.sounds.empty());
    EXPECT_EQ(local.speaker.sounds[0].kind, Sound::Beep);
  }
}

using ScreenRows = WidgetTest;

TEST_F(ScreenRows, SaveRestoreHandlesNPlusOneCells) {
  Fill();
  Screen before = s();
  SavedCells saved;
  // The count 11 stands for 12 cells, columns 1 to 12. The fourth argument is 0 to save and 1 to
  // restore.
  SaveRestoreScreenRow(24, 1, 11, 0, saved);
  ASSERT_EQ(saved.size(), 12u);  // 24 bytes of video memory
  EXPECT_EQ(saved[0], before.At(23, 0));
  EXPECT_EQ(saved[11], before.At(23, 11));
  EXPECT_EQ(s().CursorRow(), 23);
  EXPECT_EQ(s().CursorCol(), 0);
  // Scrolling by 0 lines blanks the whole window, so whatever shows in the row afterwards came
  // from the restore.
  s().ScrollUp(0, 23, 0, 23, 79);
  SaveRestoreScreenRow(24, 1, 11, 1, saved);
  for (int c = 0; c < 12; ++c) EXPECT_EQ(s().At(23, c), before.At(23, c)) << c;  // line marks included
  // The thirteenth cell stays blank, which proves the restore stops after twelve.
  EXPECT_EQ(s().At(23, 12), (Cell{' ', 0x07, false}));
}

TEST_F(ScreenRows, ClearWindowAndBiosScrollAreOneBased) {
  Fill();
  Screen before = s();
  // The first argument follows the BIOS video service: high byte 06h scrolls up and 07h down, and
  // the low byte is the number of lines. The window covers rows 1 to 3 and cells 2 to 4, so cell 5
  // lies just outside and must not move.
  BiosScroll(0x0601, 2, 3, 4, 5);  // up one line
  EXPECT_EQ(s().At(1, 2), before.At(2, 2));
  EXPECT_EQ(s().At(3, 4), (Cell{' ', 0x07, false}));
  EXPECT_EQ(s().At(1, 5), before.At(1, 5));
  BiosScroll(0x0701, 10, 1, 11, 80);  // down one line
  EXPECT_EQ(s().At(10, 0), before.At(9, 0));
  EXPECT_EQ(s().At(9, 79), (Cell{' ', 0x07, false}));
  ClearWindow(20, 1, 20, 80);
  EXPECT_EQ(CellsText(s(), 19, 0, 80), std::string(80, ' '));
  EXPECT_EQ(s().At(20, 0), before.At(20, 0));
}

using Boxes = WidgetTest;

TEST_F(Boxes, DividersAndColumnsAtTheirPlaces) {
  const int widths[] = {10, 5, 0, 7};
  Color(14, 1);
  DrawBox(3, 2, 25, 6, 0, 2, widths);  // left 3, top 2, right 25, bottom 6
  // Columns 3..25 are cells 2..24; the column dividers stand at left + 11 and left + 17; the
  // width after the 0 is not read.
  const char* want[] = {
      "┌──────────┬─────┬────┐",
      "│          │     │    │",
      "├──────────┼─────┼────┤",
      "│          │     │    │",
      "└──────────┴─────┴────┘",
  };
  for (int r = 0; r < 5; ++r) EXPECT_EQ(CellsText(s(), 1 + r, 2, 23), want[r]) << r;
  EXPECT_EQ(s().At(1, 1).ch, ' ');
  EXPECT_EQ(s().At(1, 25).ch, ' ');
  EXPECT_EQ(CellsText(s(), 4, 3, 10), std::string(10, ' '));  // the inside is not touched
  EXPECT_TRUE(s().At(1, 2).line);
  EXPECT_EQ(s().At(1, 2).attr, 0x1E);  // the current colour
  // The caller's colour 14 does not outlast the call: drawing a box leaves foreground 7 set.
  EXPECT_EQ(s().Foreground(), 7);
}

TEST_F(Boxes, ReverseDrawsInBlackOnGrey) {
  // Setting 1Eh first shows that the reverse flag overrides the current colour.
  Color(14, 1);
  DrawBox(1, 1, 5, 3, 1);
  EXPECT_EQ(CellsText(s(), 0, 0, 5), "┌───┐");
  EXPECT_EQ(CellsText(s(), 2, 0, 5), "└───┘");
  EXPECT_EQ(s().At(0, 0).attr, 0x70);
  EXPECT_EQ(s().At(1, 4).attr, 0x70);
}

using Choices = WidgetTest;

TEST_F(Choices, AskSaveChoiceKeys) {
  // The bar starts on the first option and goes round at both ends, so three steps right lead back
  // to 1. Esc answers 3, as in the case where the bar stands on 2.
  struct Case {
    const char* keys;
    int choice;
  } cases[] = {
      {"{Enter}", 1},
      {"{Right} {Enter}", 2},
      {"{Left} {Enter}", 3},  // before the first comes the third
      {"{Right} {Right} {Right} {Enter}", 1},
      {"{Esc}", 3},
      {"{Right} {Esc}", 3},
      {R"("x" {Up} {Right} {Enter})", 2},  // other keys do nothing
  };
  for (const auto& c : cases) {
    ScriptConsole local;
    Fill();
    Screen before = s();
    local.Keys(c.keys);
    EXPECT_EQ(AskSaveChoice(), c.choice);
    EXPECT_EQ(s().Cells(), before.Cells());  // row 25 put back
    EXPECT_EQ(local.speaker.sounds.at(0).kind, Sound::Beep);
  }
}

TEST_F(Choices, AskSaveChoiceShowsTheChosenOptionReversed) {
  h.Keys("{Right}");
  // The check runs after {Right} has been handled and before {Enter} arrives. It cannot wait until
  // the call returns, because row 25 is put back by then.
  h.Check([&] {
    EXPECT_EQ(CellsText(s(), 24, 0, 14), " ต้องการ Save ");
    EXPECT_EQ(s().At(24, 0).attr, 0x07);
    EXPECT_EQ(CellsText(s(), 24, 15, 17), " ไม่ต้องการ Save ");
    EXPECT_EQ(s().At(24, 15).attr, 0x70);
    EXPECT_EQ(CellsText(s(), 24, 32, 19), " ต้องการแก้ไขต่อไป ");
    EXPECT_EQ(s().At(24, 32).attr, 0x07);
  });
  h.Keys("{Enter}");
  EXPECT_EQ(AskSaveChoice(), 2);
}

TEST_F(Choices, ChooseOptionKeys) {
  const std::vector<std::string> items = {"ABCD", "EFGHIJ", "K"};
  // Enter, Esc, Tab and Ctrl letters come back as their ASCII codes, Up, Down and Shift-Tab as
  // bare scan codes, and function keys as 300 plus the scan code: F1 is 300 + 59 = 359. A current
  // item of 0 starts at the first. The flag turns 1 once Left or Right was pressed, even if the
  // bar has come back to where it began.
  struct Case {
    const char* keys;
    int current;
    int chosen, key, flag;
  } cases[] = {
      {"{Enter}", 0, 1, 13, 0},
      {"{Enter}", 2, 2, 13, 0},
      {"{Right} {Enter}", 1, 2, 13, 1},
      {"{Left} {Enter}", 1, 3, 13, 1},  // before the first comes the last
      {"{Right} {Right} {Right} {Esc}", 1, 1, 27, 1},
      {"{Ctrl-N}", 1, 1, 14, 0},
      {"{Ctrl-Y}", 1, 1, 25, 0},
      {"{Tab}", 1, 1, 9, 0},
      {"{ShiftTab}", 1, 1, 15, 0},
      {"{Up}", 3, 3, 72, 0},
      {"{Down}", 1, 1, 80, 0},
      {"{F1}", 1, 1, 359, 0},
      {"{F10}", 1, 1, 368, 0},
      {"{CtrlF1}", 1, 1, 394, 0},
      {"{CtrlF10}", 1, 1, 403, 0},
      {R"({ShiftF1} "xK" {Enter})", 1, 1, 13, 0},  // letters do nothing
      {"{Home} {Right} {AltF10} {Enter}", 1, 2, 13, 1},
  };
  for (const auto& c : cases) {
    ScriptConsole local;
    local.Keys(c.keys);
    int key = -1, flag = 0;
    EXPECT_EQ(ChooseOption(items, 3, c.current, 10, 20, key, flag), c.chosen);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(flag, c.flag);
  }
}

TEST_F(Choices, ChooseOptionClicksOnEntryAndAtEveryKey) {
  h.Keys(R"({Right} "x" {Enter})");
  int key = 0, flag = 0;
  ChooseOption({"AB", "CD"}, 2, 1, 5, 5, key, flag);
  // One 200 Hz tone on entry, then a 900 Hz click for each of the three keys, the x that does
  // nothing else included.
  const std::vector<Sound> want = {
      {Sound::Tone, 200, 1}, {Sound::Tone, 900, 0.5}, {Sound::Tone, 900, 0.5}, {Sound::Tone, 900, 0.5}};
  EXPECT_EQ(h.speaker.sounds, want);
}

TEST_F(Choices, ChooseOptionCentresShorterItemsAndDrawsBrackets) {
  // The longest item sets the room: EFGHIJ takes cells 19 to 24, and the brackets stand outside it
  // in cells 18 and 25.
  const std::vector<std::string> items = {"ABCD", "EFGHIJ"};
  h.Check([&] {
    EXPECT_EQ(CellsText(s(), 9, 18, 8), "< ABCD >");  // one blank on each side
    EXPECT_EQ(s().At(9, 18).attr, 0x62);
    EXPECT_EQ(s().At(9, 19).attr, 0x70);
    EXPECT_EQ(s().At(9, 25).attr, 0x62);
  });
  h.Keys("{Right}");
  h.Check([&] { EXPECT_EQ(CellsText(s(), 9, 19, 6), "EFGHIJ"); });
  h.Keys("{Enter}");
  int key = 0, flag = 1;
  EXPECT_EQ(ChooseOption(items, 2, 1, 10, 20, key, flag), 2);
  EXPECT_EQ(CellsText(s(), 9, 18, 8), " EFGHIJ ");  // brackets blanked
  EXPECT_EQ(s().At(9, 18).attr, 0x07);
  EXPECT_EQ(s().At(9, 19).attr, 0x07);
  // Odd room: the extra blank on the left.
  ScriptConsole local;
  // K leaves five blanks in a room of six: three before it and two after.
  local.Check([&] { EXPECT_EQ(CellsText(local.screen(), 0, 4, 6), "   K  "); });
  local.Keys("{Enter}");
  const std::vector<std::string> odd = {"K", "EFGHIJ"};
  EXPECT_EQ(ChooseOption(odd, 2, 1, 1, 5, key, flag), 1);
}

TEST_F(Choices, WaitForKeyInKeys) {
  // The position is that of the first match regardless of case, so "y" finds the Y at 1, while the
  // key comes back as typed. Esc gives one more than the length of the allowed list, 5 for "YyNn".
  struct Case {
    const char* allowed;
    const char* keyIn;
    const char* keys;
    int position;
    std::string key;
  } cases[] = {
      {"YyNn", "", R"("y")", 1, "y"},
      {"YyNn", "", R"("n")", 3, "n"},
      {"YyNn", "", R"("Y")", 1, "Y"},
      {"YyNn", "", "{Esc}", 5, "\x1b"},
      {"YyNn", "", R"("x" {F10} "N")", 3, "N"},
      {"YN", "F", R"("x" {F10})", 0, std::string("\0D", 2)},
      {"YN", "f", "{F1}", 0, std::string("\0;", 2)},
      {"rR", "", R"("R")", 1, "R"},
      {"\xA1\xA2", "", R"("ฃข")", 2, "\xA2"},  // Thai bytes compare as they are
  };
  for (const auto& c : cases) {
    ScriptConsole local;
    local.Keys(c.keys);
    int position = -1;
    // The key is an input too. F or f on entry lets function keys through, which return position 0
    // and a zero byte with the scan code, 68 'D' for F10; otherwise they are ignored.
    std::string key = c.keyIn;
    WaitForKeyIn(c.allowed, position, key);
    EXPECT_EQ(position, c.position) << c.allowed;
    EXPECT_EQ(key, c.key) << c.allowed;
  }
}
