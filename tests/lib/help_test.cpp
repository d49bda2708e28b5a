#include "lib/help.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "support/error_handler.hpp"
#include "text/tis620.hpp"
#include "lib/windows.hpp"
#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "platform/headless.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_dir.hpp"

namespace payroll::lib {
namespace {

using platform::Key;
namespace keys = platform::keys;

// A help file laid out by hand: the text box, the int16 bound 4n + 3 and a
// single per topic with its 1-based start (0 for a topic left out), then
// the texts. Texts are UTF-8 here and go into the file as TIS-620.
std::string HelpBytes(int top, int left, int bottom, int right, const std::vector<std::string>& topics) {
  std::string out;
  for (int b : {top, left, bottom, right}) out += static_cast<char>(b);
  int bound = 4 * static_cast<int>(topics.size()) + 3;
  out += static_cast<char>(bound & 0xFF);
  out += static_cast<char>(bound >> 8);
  std::string texts;
  std::size_t first = out.size() + 4 * topics.size() + 1;
  for (const std::string& t : topics) {
    float start = t.empty() ? 0.0f : static_cast<float>(first + texts.size());
    std::uint32_t raw = std::bit_cast<std::uint32_t>(start);
    for (int k = 0; k < 4; ++k) out += static_cast<char>((raw >> (8 * k)) & 0xFF);
    texts += text::Utf8ToTisLossy(t);
  }
  return out + texts;
}

using testing::Attr;
using testing::Cells;
// Whether the cells from (row, col) hold the text (UTF-8), one cell per
// TIS-620 byte.
::testing::AssertionResult Shows(const platform::Screen& s, int row, int col, const std::string& utf8) {
  std::string got = Cells(s, row, col, static_cast<int>(text::Utf8ToTisLossy(utf8).size()));
  if (got == utf8) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << ", column " << col << " shows \"" << got << "\"";
}

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// The window of most files here: text box rows 5-15, columns 10-60, so the
// window spans columns 8-62; 8 lines of 48 columns from row 6, column 11.
constexpr int kTop = 5, kLeft = 10, kBottom = 15, kRight = 60;

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitWindowSystem(1);
    // Something on the screen for the window to cover and give back.
    for (int r = 0; r < 25; ++r) h.screen().Write(r, 0, std::string(80, static_cast<char>('A' + r)), 0x1F);
  }
  void Write(const std::string& name, const std::vector<std::string>& topics, int top = kTop, int left = kLeft,
             int bottom = kBottom, int right = kRight) {
    dir.Write(name, HelpBytes(top, left, bottom, right, topics));
  }
  std::string Screen() { return platform::ScreenText(h.screen()); }
  const platform::Screen& S() { return h.screen(); }

  testing::TempDir dir;
  testing::ScriptConsole h;
};

TEST_F(HelpTest, ThreePagesShowTheirPageHintsAndTheScreenComesBack) {
  Write("EMPMAST.EHp", {"one/P\r\ntwo/P\r\nthree/E\r\n"});
  platform::Screen before = S();
  h.Check([&] {
    EXPECT_EQ(Cells(S(), 6, 11, 5), "one  ");
    EXPECT_EQ(Cells(S(), 5, 12, 6), " HELP ");
    EXPECT_EQ(Cells(S(), 15, 49, 11), " Page Down ");  // ends at column right - 1
    EXPECT_EQ(Attr(S(), 15, 49), 0x70);
  });
  h.Keys("{PgDn}");
  h.Check([&] {
    EXPECT_EQ(Cells(S(), 6, 11, 5), "two  ");
    EXPECT_EQ(Cells(S(), 15, 39, 21), " Page Up / Page Down ");
  });
  h.Keys("{PgDn}");
  h.Check([&] {
    EXPECT_EQ(Cells(S(), 6, 11, 5), "three");
    EXPECT_TRUE(Shows(S(), 15, 39, std::string(13, ' ') + "Page Up "));
  });
  h.Keys("{PgDn}");  // there is no fourth page
  h.Check([&] { EXPECT_EQ(Cells(S(), 6, 11, 5), "three"); });
  h.Keys("{PgUp}");
  h.Check([&] { EXPECT_EQ(Cells(S(), 6, 11, 5), "two  "); });
  h.Keys("{Esc}");
  ShowHelp("EMPMAST", 1, 1);
  EXPECT_EQ(S().Cells(), before.Cells());
  EXPECT_EQ(SavedWindowCount(), 0);
}

TEST_F(HelpTest, AnItemShowsWithItsBlanksAndLeadsToItsTopic) {
  std::vector<std::string> topics(12);
  topics[0] = "Go to {Salary,12} now/E\r\n";
  topics[11] = "Salary help/E\r\n";
  Write("EMPMAST.THp", topics);
  h.Check([&] {
    EXPECT_EQ(Cells(S(), 6, 11, 18), "Go to  Salary  now");
    EXPECT_EQ(Attr(S(), 6, 17), 0x70);  // the current item, in 0 on 7 while a key is read
    EXPECT_EQ(Attr(S(), 6, 24), 0x70);
    EXPECT_EQ(Attr(S(), 6, 11), 0x07);
    EXPECT_TRUE(Shows(S(), 15, 12, " เลือก กด Enter  "));
    EXPECT_TRUE(Shows(S(), 5, 12, " คำอธิบาย  "));
  });
  h.Keys("{Enter}");
  h.Check([&] { EXPECT_EQ(Cells(S(), 6, 11, 18), "Salary help       "); });
  h.Keys("{Esc}");
  ShowHelp("EMPMAST", 0, 1);
}

TEST_F(HelpTest, TabAndShiftTabWalkTheItemsAndWrap) {
  Write("P.EHp", {"{A,2} {B,2} {C,2}/E\r\n", "B/E\r\n"});
  // "A " at column 11, "B " at 14, "C " at 17.
  auto current = [&](int col) {
    h.Check([&, col] {
      for (int c : {11, 14, 17}) EXPECT_EQ(Attr(S(), 6, c), c == col ? 0x70 : 0x0D) << "column " << c;
      EXPECT_EQ(Cells(S(), 15, 12, 43), "Press Tab / Shift Tab, Select press ENTER  ");
    });
  };
  current(11);
  h.Keys("{Tab}");
  current(14);
  h.Keys("{Tab} {Tab}");
  current(11);
  h.Keys("{ShiftTab}");
  current(17);
  h.Keys("{Esc}");
  ShowHelp("P", 1, 1);
}

TEST_F(HelpTest, HighlightsAreShownInYellow) {
  Write("P.EHp", {"a[b]c/E\r\n"});
  h.Check([&] {
    EXPECT_EQ(Cells(S(), 6, 11, 3), "abc");
    EXPECT_EQ(Attr(S(), 6, 11), 0x07);
    EXPECT_EQ(Attr(S(), 6, 12), 0x0E);
    EXPECT_EQ(Attr(S(), 6, 13), 0x07);
    EXPECT_EQ(Cells(S(), 15, 12, 20), std::string(20, ' '));  // no items: no select hint
  });
  h.Keys("{Esc}");
  ShowHelp("P", 1, 1);
}

TEST_F(HelpTest, ALongLineWrapsAndTextPastTheLastLineGoesOnTheNextPage) {
  std::string topic = std::string(50, 'x') + "\r\n";
  for (int i = 2; i <= 8; ++i) topic += "L" + std::to_string(i) + "\r\n";
  topic += "L9/E\r\n";
  Write("P.EHp", {topic});
  h.Check([&] {
    EXPECT_EQ(Cells(S(), 6, 11, 48), std::string(48, 'x'));
    EXPECT_EQ(Cells(S(), 7, 11, 3), "xx ");
    EXPECT_EQ(Cells(S(), 13, 11, 2), "L7");  // the 8th and last line of the box
    EXPECT_FALSE(Contains(Screen(), "L9"));
    EXPECT_EQ(Cells(S(), 15, 49, 11), " Page Down ");
  });
  h.Keys("{PgDn}");
  h.Check([&] { EXPECT_EQ(Cells(S(), 6, 11, 2), "L8"); });
  h.Keys("{Esc}");
  ShowHelp("P", 1, 1);
}

TEST_F(HelpTest, ItemsPast20AreShownButNotSelectable) {
  std::string line = "{a,2} {a,2} {a,2} {a,2} {a,2} {a,2} {a,2}\r\n";  // 7 items of 2 cells, 3 apart
  Write("P.EHp", {line + line + line.substr(0, line.size() - 2) + "/E\r\n", "x/E\r\n"});
  h.Keys("{ShiftTab}");
  h.Check([&] {
    EXPECT_EQ(Attr(S(), 8, 11 + 5 * 3), 0x70);  // item 20
    EXPECT_EQ(Attr(S(), 8, 11 + 6 * 3), 0x0D);  // item 21, shown
    EXPECT_EQ(Cells(S(), 8, 11 + 6 * 3, 1), "a");
  });
  h.Keys("{Esc}");
  ShowHelp("P", 1, 1);
}

TEST_F(HelpTest, PagesPast20AreNotReachable) {
  std::string topic;
  for (int p = 1; p <= 21; ++p) topic += "p" + std::to_string(p) + (p < 21 ? "/P\r\n" : "/E\r\n");
  Write("P.EHp", {topic});
  std::string script;
  for (int i = 0; i < 19; ++i) script += "{PgDn} ";
  h.Keys(script);
  h.Check([&] {
    EXPECT_EQ(Cells(S(), 6, 11, 3), "p20");
    EXPECT_TRUE(Shows(S(), 15, 39, std::string(13, ' ') + "Page Up "));
  });
  h.Keys("{PgDn}");
  h.Check([&] { EXPECT_EQ(Cells(S(), 6, 11, 3), "p20"); });
  h.Keys("{Esc}");
  ShowHelp("P", 1, 1);
}

TEST_F(HelpTest, AMissingThaiFileGivesTheThaiBoxThenTheEnglishTopic) {
  Write("EMPMAST.EHp", {"English help/E\r\n"});
  h.Check([&] {
    EXPECT_TRUE(Shows(S(), 14, 19, "         พบข้อผิดพลาด ไม่อนุญาติ แสดงคำอธิบาย  "));
    EXPECT_TRUE(Contains(Cells(S(), 15, 11, 59), "เนื่องจาก ไม่พบแฟ้มข้อมูล EMPMAST.THp"));
    EXPECT_TRUE(Contains(Cells(S(), 16, 23, 40), "กดแป้นใด ๆ เพื่อดำเนินการต่อ"));
    EXPECT_EQ(Attr(S(), 14, 28), 0x0A);
  });
  h.Keys(R"("x")");
  h.Check([&] {
    EXPECT_EQ(Cells(S(), 6, 11, 12), "English help");
    EXPECT_EQ(Cells(S(), 5, 12, 6), " HELP ");
  });
  h.Keys("{Esc}");
  ShowHelp("EMPMAST", 0, 1);
  bool boxTone = false;
  for (const auto& s : h.speaker.sounds) boxTone |= s.hz == 600;
  EXPECT_TRUE(boxTone);
  EXPECT_EQ(SavedWindowCount(), 0);
}

TEST_F(HelpTest, BadTopicsShowTheFindDataBoxInBothLanguages) {
  Write("EMPMAST.THp", {"t/E\r\n"});
  Write("EMPMAST.EHp", {"e/E\r\n"});
  // Topic 2 lies beyond the table, -1 and 0 below it.
  for (long topic : {2L, -1L, 0L}) {
    h.Check([&] { EXPECT_TRUE(Contains(Screen(), "เนื่องจากการค้นหาข้อมูล ไม่สามารถดำเนินการได้")) << topic; });
    h.Keys(R"("x")");
    h.Check([&] {
      EXPECT_TRUE(Contains(Screen(), " Because find data error. ")) << topic;
      EXPECT_TRUE(Contains(Screen(), "Found error ! I cann't display HELP."));
    });
    h.Keys(R"("x")");
    ShowHelp("EMPMAST", 0, topic);
    EXPECT_EQ(SavedWindowCount(), 0);
  }
}

TEST_F(HelpTest, ATopicStartingOutsideTheFileIsABadTopic) {
  std::string bytes = HelpBytes(kTop, kLeft, kBottom, kRight, {"x/E\r\n"});
  std::uint32_t raw = std::bit_cast<std::uint32_t>(9999.0f);
  for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(6 + k)] = static_cast<char>((raw >> (8 * k)) & 0xFF);
  dir.Write("P.EHp", bytes);
  dir.Write("P.THp", bytes);
  h.Check([&] { EXPECT_TRUE(Contains(Screen(), " Because find data error. ")); });
  h.Keys(R"("x")");
  h.Check([&] { EXPECT_TRUE(Contains(Screen(), "เนื่องจากการค้นหาข้อมูล")); });
  h.Keys(R"("x")");
  ShowHelp("P", 1, 1);
}

TEST_F(HelpTest, AnItemLeadingNowhereShowsTheBoxAndStaysOnItsPage) {
  Write("P.EHp", {"{Nowhere,7}/E\r\n"});
  h.Keys("{Enter}");
  h.Check([&] { EXPECT_TRUE(Contains(Screen(), " Because find data error. ")); });
  h.Keys(R"("x")");
  h.Check([&] { EXPECT_EQ(Cells(S(), 6, 11, 8), "Nowhere "); });
  h.Keys("{Esc}");
  ShowHelp("P", 1, 1);
}

// An item's topic number is range-checked before it becomes a long: one
// that no long holds is a bad topic, like one below 1.
TEST_F(HelpTest, AnItemTopicOutOfRangeIsABadTopic) {
  const std::string bytes = text::Utf8ToTisLossy("{a,1e19} {b,-1e19} {c,1e999} {d,0} {e,12} {f,2147483648}/E\r\n");
  HelpPage page = LayoutHelpPage(bytes, 1, 60, 5);
  ASSERT_EQ(page.items.size(), 6u);
  std::vector<long> topics;
  for (const HelpItem& item : page.items) topics.push_back(item.topic);
  EXPECT_EQ(topics, (std::vector<long>{0, 0, 0, 0, 12, 0}));
  Write("P.EHp", {"{Far,1e19}/E\r\n"});
  h.Keys("{Enter}");
  h.Check([&] { EXPECT_TRUE(Contains(Screen(), " Because find data error. ")); });
  h.Keys(R"("x" {Esc})");
  ShowHelp("P", 1, 1);
}

// A window narrower than its title and hints (a file from elsewhere; the
// compiler refuses it) keeps them on its bar, and nothing stays after it.
TEST_F(HelpTest, TitleAndHintsAreCutToANarrowWindow) {
  Write("N.EHp", {"{a,1} {b,1}/P\r\nx/E\r\n"}, 5, 10, 15, 13);  // the window spans columns 8-15
  platform::Screen before = S();
  h.Check([&] {
    for (int row : {5, 15}) {
      EXPECT_EQ(Cells(S(), row, 16, 65), Cells(before, row, 16, 65)) << row;
      EXPECT_EQ(Cells(S(), row, 1, 7), Cells(before, row, 1, 7)) << row;
      for (int col = 11; col <= 12; ++col) EXPECT_EQ(Attr(S(), row, col), 0x70) << row << " " << col;
    }
    EXPECT_EQ(Cells(S(), 5, 12, 1), " ");  // what fits of " HELP "
  });
  h.Keys("{Esc}");
  ShowHelp("N", 1, 1);
  EXPECT_EQ(S().Cells(), before.Cells());
}

TEST_F(HelpTest, FileFailuresCountAsNotFoundAndNeverReachTheErrorHandler) {
  testing::ScriptedErrorHandler handler;
  platform::ScopedErrorHandler scope(handler);
  dir.MakeFolder("EMPMAST.THp");  // unreadable as a file
  h.Check([&] { EXPECT_TRUE(Contains(Screen(), "ไม่พบแฟ้มข้อมูล EMPMAST.THp")); });
  h.Keys(R"("x")");
  h.Check([&] { EXPECT_TRUE(Contains(Screen(), "Because EMPMAST.EHp  Not Found.")); });
  h.Keys(R"("x")");
  ShowHelp("EMPMAST", 0, 1);
  EXPECT_EQ(handler.Calls(), 0);
  EXPECT_FALSE(dir.Exists("EMPMAST.EHp"));  // a missing file is not created
  dir.Write("EMPTY.EHp", "");
  dir.Write("EMPTY.THp", "");
  h.Keys(R"("x" "x")");
  ShowHelp("EMPTY", 1, 1);
  EXPECT_EQ(handler.Calls(), 0);
}

TEST_F(HelpTest, AWindowTooBigForTheSaveAreaIsNotDrawnAndClosesNoOtherWindow) {
  ASSERT_TRUE(OpenWindow(1, 1, 25, 80, ""));  // 4012 of the 5000 bytes
  Write("BIG.EHp", {"x/E\r\n"}, 2, 5, 20, 70);
  Write("BIG.THp", {"x/E\r\n"}, 2, 5, 20, 70);
  ShowHelp("BIG", 1, 1);  // no key is read: nothing was shown
  EXPECT_EQ(SavedWindowCount(), 1);
  EXPECT_EQ(h.keys.KeysRead(), 0);
  EXPECT_TRUE(Contains(Screen(), "err   window too much"));
  CloseWindow();
}

}  // namespace
}  // namespace payroll::lib
