#include "lib/module_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/tis620.hpp"
#include "lib/frame_state.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/glyphs.hpp"
#include "platform/headless.hpp"
#include "platform/settings.hpp"
#include "support/error_handler.hpp"
#include "support/file_faults.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_dir.hpp"

using namespace payroll::lib;
using namespace payroll::platform;
using payroll::testing::TempDir;
using payroll::text::TisToUtf8;

namespace {

struct ModuleTest : ::testing::Test {
  payroll::testing::ScriptConsole h;
  ModuleTest() {
    InitWindowSystem(1);
    CurrentFrame() = FrameState{};
  }
  ~ModuleTest() override { CurrentFrame() = FrameState{}; }
  Screen& s() { return h.screen(); }
  void DisplayMode(int m) {
    CurrentFrame().DisplayMode = static_cast<std::int16_t>(m);
  }
};

}  // namespace

using Colours = ModuleTest;

TEST_F(Colours, SetScreenColorKeepsTextReadable) {
  struct Case {
    int mode, f, b;
    int wantF, wantB;
  } cases[] = {
      {1, 4, 4, 5, 4},    // equal colours: foreground moves on
      {1, 12, 4, 13, 4},  // equal modulo 8
      {1, 1, 0, 1, 0},
      {0, 1, 0, 0, 7},    // dark on dark in display mode 0
      {0, 26, 5, 0, 7},
      {0, 8, 0, 9, 0},    // 8 on 0 is equal modulo 8 first: 9 on 0 is not dark
      {0, 7, 1, 7, 1},
      {0, 10, 2, 11, 2},
      {0, 4, 6, 4, 6},    // brown background is not in the dark set
      {2, 14, 1, 7, 0},   // display mode 2: always 7 on 0
      {2, 0, 7, 7, 0},
  };
  for (const auto& c : cases) {
    DisplayMode(c.mode);
    SetScreenColor(c.f, c.b);
    EXPECT_EQ(s().Foreground(), c.wantF) << c.mode << ":" << c.f << "," << c.b;
    EXPECT_EQ(s().Background(), c.wantB) << c.mode << ":" << c.f << "," << c.b;
  }
}

TEST(PeriodFlags, NumberAndFlagsBothWays) {
  struct Case {
    int number, width;
    const char* flags;
  } cases[] = {
      {5, 4, "1010"}, {0, 3, "000"}, {6, 2, "01"},  // bits above the width are dropped
      {1, 1, "1"},    {32767, 16, "1111111111111110"}, {11, 6, "110100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberToFlags(static_cast<std::int16_t>(c.number), c.width), c.flags) << c.number;
    if (c.number < (1 << c.width)) {
      EXPECT_EQ(FlagsToNumber(c.flags), c.number) << c.flags;
    }
  }
  EXPECT_EQ(FlagsToNumber("0001"), 8);
  EXPECT_EQ(NumberToFlags(-1, 3), "111");
  // Past the 32 bits of the number every flag is 0; no width, no flags.
  EXPECT_EQ(NumberToFlags(-1, 34), std::string(32, '1') + "00");
  EXPECT_EQ(NumberToFlags(5, 30), "101" + std::string(27, '0'));
  EXPECT_EQ(NumberToFlags(5, 0), "");
}

TEST(PeriodFlags, TheSixteenthFlagIsTheMasksTopBit) {
  // A 16-bit mask with bit 15 set comes back as that mask, not as the
  // largest positive number.
  struct Case {
    std::int16_t number;
    const char* flags;
  } cases[] = {
      {static_cast<std::int16_t>(-32768), "0000000000000001"},
      {-1, "1111111111111111"},
      {static_cast<std::int16_t>(-32767), "1000000000000001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberToFlags(c.number, 16), c.flags);
    EXPECT_EQ(FlagsToNumber(c.flags), c.number) << c.flags;
  }
}

using ProgressBar = ModuleTest;

TEST_F(ProgressBar, WidthPlaceMarksAndClearing) {
  DrawProgressBar(125, 250, 24, kMediaProgressMarks);
  // 30 columns from column 25: 15 done in 7 on 6, 15 to go in 0 on 7.
  EXPECT_EQ(s().At(23, 23).ch, ' ');
  for (int c = 24; c < 39; ++c) EXPECT_EQ(s().At(23, c), (Cell{'=', 0x67, false})) << c;
  for (int c = 39; c < 54; ++c) EXPECT_EQ(s().At(23, c), (Cell{0x86, 0x70, false})) << c;
  EXPECT_EQ(s().At(23, 54).ch, ' ');
  EXPECT_EQ(s().Foreground(), 7);

  s().Write(23, 0, std::string(80, 'x'), 0x1F);
  DrawProgressBar(250, 250, 24, kMediaProgressMarks);
  // The bar and two columns on either side are blanked: columns 23 to 56.
  EXPECT_EQ(s().At(23, 21).ch, 'x');
  for (int c = 22; c <= 55; ++c) EXPECT_EQ(s().At(23, c), (Cell{' ', 0x07, false})) << c;
  EXPECT_EQ(s().At(23, 56).ch, 'x');
}

TEST_F(ProgressBar, SizesByTotal) {
  struct Case {
    long current, total;
    int start, width, done;
  } cases[] = {
      {1, 3, 30, 20, 6}, {50, 99, 30, 20, 10}, {100, 499, 25, 30, 6}, {1000, 2000, 20, 40, 20}, {0, 500, 20, 40, 0},
  };
  for (const auto& c : cases) {
    s().Clear();
    DrawProgressBar(c.current, c.total, 10, kStepProgressMarks);
    std::string want = std::string(static_cast<std::size_t>(c.done), '>') + std::string(static_cast<std::size_t>(c.width - c.done), '=');
    EXPECT_EQ(CellsText(s(), 9, c.start - 1, c.width), want) << c.total;
    EXPECT_EQ(s().At(9, c.start - 2).ch, ' ');
    EXPECT_EQ(s().At(9, c.start - 1 + c.width).ch, ' ');
  }
  s().Clear();
  Screen before = s();
  DrawProgressBar(0, 0, 10, kStepProgressMarks);
  EXPECT_EQ(s().Cells(), before.Cells());
}

using PopUps = ModuleTest;

TEST_F(PopUps, OpenThenCloseGivesTheAreaBack) {
  s().Write(0, 0, std::string(2000, 'z'), 0x1E);
  Screen before = s();
  SaveRestoreScreenBox(5, 10, 12, 40, "i");
  EXPECT_EQ(CellsText(s(), 4, 9, 3), "╔══");
  EXPECT_EQ(s().At(4, 9).attr, 0xEF);
  EXPECT_EQ(s().At(6, 12), (Cell{' ', 0x07, false}));
  SaveRestoreScreenBox(5, 10, 12, 40, "o");
  EXPECT_EQ(s().Cells(), before.Cells());

  SaveRestoreScreenBox(5, 10, 12, 40, "IX");  // an invisible frame
  EXPECT_EQ(s().At(4, 9).attr, 0x00);
  SaveRestoreScreenBox(5, 10, 12, 40, "O");
  EXPECT_EQ(s().Cells(), before.Cells());
}

TEST_F(PopUps, ARefusedOpenDoesNotCloseTheWindowBeneath) {
  ASSERT_TRUE(OpenWindow(2, 2, 20, 70, "below"));
  SaveRestoreScreenBox(1, 1, 25, 80, "i");  // a full screen no longer fits
  EXPECT_EQ(SavedWindowCount(), 1);
  SaveRestoreScreenBox(1, 1, 25, 80, "o");
  EXPECT_EQ(SavedWindowCount(), 1);  // the window beneath stays open
  CloseWindow();
  EXPECT_EQ(SavedWindowCount(), 0);
}

TEST_F(PopUps, BoxedAndBlankModesSaveNothing) {
  s().Write(0, 0, std::string(2000, 'z'), 0x1E);
  SaveRestoreScreenBox(3, 5, 6, 15, "iB");
  EXPECT_EQ(SavedWindowCount(), 0);
  EXPECT_EQ(CellsText(s(), 2, 4, 11), "┌─────────┐");
  EXPECT_EQ(s().At(2, 4).attr, 0xF8);  // 24 on 7: blinking dark grey on grey
  EXPECT_EQ(CellsText(s(), 3, 5, 9), std::string(9, ' '));
  EXPECT_EQ(s().Foreground(), 7);
  SaveRestoreScreenBox(3, 5, 6, 15, "ob");
  EXPECT_EQ(CellsText(s(), 2, 4, 11), std::string(11, ' '));
  EXPECT_EQ(s().At(2, 3).ch, 'z');
}

using Banner = ModuleTest;

TEST_F(Banner, TwoPicturesThenTheMessageBar) {
  CurrentFrame().LanguageFlag = 0;
  CurrentFrame().DisplayMode = 0;
  auto pictures = BannerPictures();
  ShowPleaseWaitBanner();
  // During the pause: the first picture in colour 12 on 0.
  ASSERT_EQ(h.frames.Frames().size(), 1u);
  const Screen& during = h.frames.Frames()[0].screen;
  const int width = static_cast<int>(pictures[0][0].size());
  EXPECT_EQ(CellsText(during, 0, 0, width), TisToUtf8(pictures[0][0]));
  EXPECT_EQ(during.At(0, 1).attr, 0x0C);
  EXPECT_EQ(during.At(24, 79), (Cell{' ', 0x0C, false}));  // the whole screen cleared in that colour
  // After: the second picture over it in 13 on 0, the bar and the message.
  EXPECT_EQ(CellsText(s(), 0, 0, width), TisToUtf8(pictures[1][0]));
  EXPECT_EQ(s().At(0, 1).attr, 0x0D);
  EXPECT_EQ(s().At(19, 28).attr, 0x68);
  EXPECT_EQ(s().At(23, 52).attr, 0x68);
  EXPECT_EQ(s().At(23, 53).attr, 0x0C);
  EXPECT_EQ(CellsText(s(), 21, 29, 23), "  โปรดรอสักครู่  ....  ");
  EXPECT_EQ(s().At(21, 29).attr, 0x78);
  EXPECT_EQ(CellsText(s(), 20, 29, 23), std::string(23, ' '));
  EXPECT_EQ(s().At(22, 51).attr, 0x78);
  EXPECT_EQ(s().At(22, 52).attr, 0x68);
}

TEST_F(Banner, EnglishInDisplayModeOneAndPicturesFromTheSetting) {
  TempDir dir;
  std::string file;
  for (int k = 1; k <= 36; ++k) file += (k <= 18 ? "first " : "ภาพสอง ") + std::to_string(k) + "\r\n";
  dir.Write("BANNER.TXT", file);
  Settings settings;
  settings.Set("banner", "banner.txt");
  ResetCurrentSettings(settings);
  CurrentFrame().LanguageFlag = 1;
  CurrentFrame().DisplayMode = 1;
  ShowPleaseWaitBanner();
  ResetCurrentSettings(Settings{});
  EXPECT_EQ(CellsText(h.frames.Frames()[0].screen, 17, 0, 9), "first 18 ");
  EXPECT_EQ(CellsText(s(), 0, 0, 10), "ภาพสอง 19 ");
  EXPECT_EQ(CellsText(s(), 17, 0, 10), "ภาพสอง 36 ");
  EXPECT_EQ(CellsText(s(), 21, 29, 23), "  Please Wait .......  ");
  EXPECT_EQ(s().At(21, 29).attr, 0x58);
  EXPECT_EQ(s().At(19, 28).attr, 0x0B);
}

using FileCopy = ModuleTest;

TEST_F(FileCopy, WholeRecordsAndTheTrailingPartCopiedAsTheyAre) {
  TempDir dir;
  std::string source;
  for (int i = 0; i < 25; ++i) source += static_cast<char>('A' + i);  // 2.5 records of 10
  dir.Write("SRC.DAT", source);
  dir.Write("DST.DAT", "old contents that must go away");
  EXPECT_EQ(CopyFileByRecords("SRC.DAT", "DST.DAT", 5, 10), Outcome::Done);
  EXPECT_EQ(dir.Read("DST.DAT"), source);
  EXPECT_FALSE(CurrentFiles().IsOpen(5));
  EXPECT_FALSE(CurrentFiles().IsOpen(6));
  // The progress bar ran to the end (and was cleared), on row 24.
  EXPECT_EQ(CellsText(s(), 23, 30, 20), std::string(20, ' '));
}

TEST_F(FileCopy, TheBytesLeftOutAtTheEndAreNotCopied) {
  TempDir dir;
  const std::string source = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 bytes
  dir.Write("SRC.DAT", source);
  struct Case {
    long leaveOut;
    int recordLength;
    std::string copied;
  };
  const Case cases[] = {
      {7, 10, source.substr(0, 18)},  // ends inside the second record
      {5, 10, source.substr(0, 20)},  // on a record's end
      {24, 1, "A"},
      {25, 10, ""},
      {40, 10, ""},  // more than there is: an empty copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leaveOut);
    CopyOptions options;
    options.leaveOutLast = c.leaveOut;
    EXPECT_EQ(CopyFileByRecords("SRC.DAT", "DST.DAT", 5, c.recordLength, options), Outcome::Done);
    EXPECT_EQ(dir.Read("DST.DAT"), c.copied);
    EXPECT_EQ(dir.Read("SRC.DAT"), source);
  }
}

TEST_F(FileCopy, AGivenUpLockAbandonsTheCopyAndRemovesThePart) {
  payroll::testing::ScriptedErrorHandler skip;
  ScopedErrorHandler scope(skip);
  TempDir dir;
  dir.Write("SRC.DAT", std::string(40, 'x'));
  Files other;  // another workstation holds the source
  ASSERT_EQ(other.TryOpen(1, "SRC.DAT", FileMode::Random, 10), 0);
  ASSERT_EQ(other.TryLock(1), 0);
  EXPECT_EQ(CopyFileByRecords("SRC.DAT", "DST.DAT", 5, 10), Outcome::Skipped);
  EXPECT_EQ(skip.Calls(), 1);
  EXPECT_FALSE(dir.Exists("DST.DAT"));
  // Without the lock option the copy goes through.
  EXPECT_EQ(CopyFileByRecords("SRC.DAT", "DST.DAT", 5, 10, CopyOptions{false, false}), Outcome::Done);
  EXPECT_EQ(dir.Read("DST.DAT"), std::string(40, 'x'));
}

// A drive mapped to the source's own folder names the source itself (in
// any spelling): deleting the destination would delete the source, and an
// empty file would be reported copied. Nothing is touched and the copy is
// not made.
TEST_F(FileCopy, ACopyOntoItsOwnSourceTouchesNothing) {
  TempDir dir;
  dir.Write("MASTER/COMDAT.DAT", std::string(25, 'x'));
  Settings settings;
  settings.Set("drive_A", dir.path() + "/MASTER");
  ResetCurrentSettings(settings);
  for (const char* destination : {"A:\\COMDAT.DAT", "A:\\comdat.dat", "MASTER\\COMDAT.DAT"}) {
    SCOPED_TRACE(destination);
    EXPECT_EQ(CopyFileByRecords("MASTER\\COMDAT.DAT", destination, 5, 10), Outcome::Skipped);
    EXPECT_EQ(dir.Read("MASTER/COMDAT.DAT"), std::string(25, 'x'));
    EXPECT_EQ(ListFolder("MASTER"), std::vector<std::string>{"COMDAT.DAT"});
  }
  ResetCurrentSettings(Settings{});
}

TEST_F(FileCopy, AnEmptySourceIsReportedWhenAsked) {
  TempDir dir;
  dir.Write("EMPTY.DAT", "");
  EXPECT_EQ(CopyFileByRecords("EMPTY.DAT", "DST.DAT", 5, 10, CopyOptions{false, true}), Outcome::Done);
  EXPECT_EQ(dir.Read("DST.DAT"), "");
  EXPECT_EQ(h.frames.FramesShowing("ไม่มีรูปแบบมาตรฐาน(EMPTY.DAT)ในที่เก็บโปรแกรม").size(), 1u);
  EXPECT_EQ(CopyFileByRecords("EMPTY.DAT", "DST.DAT", 5, 10), Outcome::Done);
  EXPECT_EQ(h.frames.Frames().size(), 1u);  // not reported without the option
}

// Killed at any change a copy makes (the rename into place is the last),
// the destination is not there: never a part under its name, and never
// last month's file once the copy has begun.
TEST_F(FileCopy, KilledMidwayTheDestinationIsWholeOrAbsent) {
  TempDir dir;
  std::string source;
  for (int i = 0; i < 47; ++i) source += static_cast<char>('A' + i % 26);  // 4.7 records of 10
  dir.Write("SRC.DAT", source);
  int changes = 0;
  {
    payroll::testing::ScopedFaults count;
    ASSERT_EQ(CopyFileByRecords("SRC.DAT", "DST.DAT", 5, 10), Outcome::Done);
    changes = count.Changes();
  }
  ASSERT_EQ(dir.Read("DST.DAT"), source);
  for (int n = 1; n <= changes; ++n) {
    SCOPED_TRACE("killed at change " + std::to_string(n));
    dir.Write("DST.DAT", "last month's file");
    {
      payroll::testing::ScopedFaults crash;
      crash.CrashAt(n, 3);
      (void)CopyFileByRecords("SRC.DAT", "DST.DAT", 5, 10);
    }
    if (n == 1) {
      EXPECT_EQ(dir.Read("DST.DAT"), "last month's file");  // killed before the old file went
    } else {
      EXPECT_FALSE(dir.Exists("DST.DAT"));
    }
    for (const std::string& name : ListFolder(".")) {  // what the killed copy leaves is hidden
      if (name != "SRC.DAT" && name != "DST.DAT") {
        EXPECT_EQ(name[0], '.') << name;
      }
    }
  }
}

using FreeMemory = ModuleTest;

TEST_F(FreeMemory, EnoughOrAMessageAndAKey) {
  EXPECT_EQ(CheckFreeMemory(15000), 65535 - 15000);
  EXPECT_TRUE(h.frames.Frames().empty());
  h.Check([&] { EXPECT_EQ(CellsText(s(), 3, 4, 9), "No Memory"); });
  h.Keys(R"(" ")");
  EXPECT_EQ(CheckFreeMemory(70000), 65535 - 70000);
  EXPECT_EQ(h.keys.KeysRead(), 1);
  EXPECT_EQ(h.speaker.sounds.size(), 4u);
}
