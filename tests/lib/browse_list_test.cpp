#include "lib/browse_list.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/file_error_handlers.hpp"
#include "lib/index.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "lib/windows.hpp"
#include "platform/files.hpp"
#include "platform/headless.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_dir.hpp"

namespace payroll::lib {
namespace {

using platform::FileMode;
using platform::Files;
using platform::Key;
namespace keys = platform::keys;

// The employee picker's list: "J!Record.INX" on 1, "J!Person.DAT" on 2,
// "J!Record.DAT" on 3; top row 9, left column 10, 10 lines; code, then the
// English name shown and the Thai name hidden (English mode).
constexpr int kTop = 9, kLeft = 10, kLines = 10;
const std::vector<int> kEnglishColumns = {9, -40, 40};
const std::vector<int> kThaiColumns = {9, 40, -40};

struct Employee {
  std::string code, thai, english;  // UTF-8
};

std::string Le32(std::int32_t v) {
  std::string s(4, '\0');
  for (int k = 0; k < 4; ++k) s[static_cast<std::size_t>(k)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
  return s;
}

// A "J!Person.DAT" record: the code at offset 0 (9), the Thai name at 9
// (40), the English name at 49 (40), the rest blank.
std::string PersonBytes(const Employee& e) {
  std::string r(150, ' ');
  r.replace(0, 9, text::PadRight(text::Utf8ToTisLossy(e.code), 9));
  r.replace(9, 40, text::PadRight(text::Utf8ToTisLossy(e.thai), 40));
  r.replace(49, 40, text::PadRight(text::Utf8ToTisLossy(e.english), 40));
  return r;
}

std::vector<Employee> Staff(int n) {
  std::vector<Employee> v;
  for (int i = 1; i <= n; ++i) {
    std::string num = text::ZeroPad(i, 4);
    std::string english = "NAME " + num;
    if (i == 7) english = "KASOMBAT " + num;  // holds SOM inside
    if (i == 12) english = "SOMSRI " + num;
    v.push_back({"E" + num, "สมชาย " + num, english});
  }
  return v;
}

// Builds the personnel files in the current folder: persons stored in the
// reverse order of their codes (so only the indirection through
// "J!Record.DAT" finds the right one), the code index through the engine's
// add, in ascending code order.
void BuildPersonnel(const std::vector<Employee>& staff) {
  ASSERT_TRUE(Ok(CreateIndexFile("J!Record", 9)));
  Files& f = platform::CurrentFiles();
  ASSERT_EQ(f.TryOpen(21, "J!Record.INX", FileMode::Random, IndexRecordLength(9)), 0);
  ASSERT_EQ(f.TryOpen(22, "J!Person.DAT", FileMode::Random, 150), 0);
  ASSERT_EQ(f.TryOpen(23, "J!Record.DAT", FileMode::Random, 4), 0);
  const int n = static_cast<int>(staff.size());
  for (int i = 0; i < n; ++i) {
    std::int32_t person = n - i;
    ASSERT_EQ(f.TryPut(22, person, PersonBytes(staff[static_cast<std::size_t>(i)])), 0);
    std::int32_t rec = 0;
    std::int16_t status = -1;
    IndexOp(21, kIndexAddNew, text::Utf8ToTisLossy(staff[static_cast<std::size_t>(i)].code), rec, status);
    ASSERT_EQ(status, kIndexDone);
    ASSERT_EQ(f.TryPut(23, rec, Le32(person)), 0);
  }
  f.Close(21);
  f.Close(22);
  f.Close(23);
}

using testing::Attr;
using testing::Cells;

class BrowseListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitWindowSystem(1);
    InstallIndexFileErrorHandler();
    for (int r = 0; r < 25; ++r) h.screen().Write(r, 0, std::string(80, static_cast<char>('a' + r)), 0x1E);
  }
  void TearDown() override { platform::CurrentFiles().CloseAll(); }

  void OpenFiles() {
    Files& f = platform::CurrentFiles();
    ASSERT_EQ(f.TryOpen(1, "J!Record.INX", FileMode::Random, IndexRecordLength(9)), 0);
    ASSERT_EQ(f.TryOpen(2, "J!Person.DAT", FileMode::Random, 150), 0);
    ASSERT_EQ(f.TryOpen(3, "J!Record.DAT", FileMode::Random, 4), 0);
  }
  void Build(int n) {
    BuildPersonnel(Staff(n));
    OpenFiles();
  }
  std::string Browse(int language = 1, int left = kLeft) {
    const std::vector<int>& columns = language == 1 ? kEnglishColumns : kThaiColumns;
    std::string heading = language == 1 ? std::string("ID. CODE    PERSONAL NAME") : "รหัส       ชื่อพนักงาน  "_tis.str();
    return text::TisToUtf8(BrowseList(1, kTop, left, kLines, language, heading, columns, 9, 1));
  }
  const platform::Screen& S() { return h.screen(); }
  // The line number and code shown on list line k (1-based) of a list whose
  // line numbers have the given digits.
  std::string Line(int k, int digits = 2) { return Cells(S(), kTop + 3 + k, kLeft + 1, digits + 6 + 9); }
  std::string ExpectedLine(int number, int digits = 2) {
    return text::PadLeft(std::to_string(number), static_cast<std::size_t>(digits)) + ".     E" + text::ZeroPad(number, 4) + "    ";
  }
  // The list line the bar is on (attribute 112 at the line number's column).
  int BarLine() {
    for (int k = 1; k <= kLines; ++k)
      if (Attr(S(), kTop + 3 + k, kLeft + 1) == 112) return k;
    return 0;
  }

  testing::TempDir dir;
  testing::ScriptConsole h;
};

TEST_F(BrowseListTest, DrawsTheWindowAndGivesTheScreenBackOnEsc) {
  Build(25);
  platform::Screen before = S();
  // 2 digits: W = 2 + 6 + (9 + 3) + (40 + 3) = 63; the frame spans columns
  // 10-74, the code starts at column 19 and the English name at 31.
  h.Check([&] {
    EXPECT_EQ(Cells(S(), 11, 12, 3), "NO.");
    EXPECT_EQ(Cells(S(), 11, 19, 25), "ID. CODE    PERSONAL NAME");
    EXPECT_EQ(Line(1), ExpectedLine(1));
    EXPECT_EQ(Cells(S(), 13, 31, 9), "NAME 0001");  // through "J!Record.DAT": person 25 holds E0001
    EXPECT_EQ(Line(10), ExpectedLine(10));
    EXPECT_EQ(Cells(S(), 23, 63, 11), " F7 = FIND ");
    EXPECT_EQ(Attr(S(), 23, 63), 112);
    EXPECT_EQ(Attr(S(), 9, 10), 112);   // frame corner
    EXPECT_EQ(Attr(S(), 23, 74), 112);  // frame corner
    EXPECT_EQ(Cells(S(), 12, 8, 2), "  ");  // the cleared margin of the saved area
    EXPECT_EQ(BarLine(), 1);
    EXPECT_EQ(Attr(S(), 13, 73), 112);  // the bar spans columns 11-73
  });
  h.Keys("{Esc}");
  EXPECT_EQ(Browse(), "");
  EXPECT_EQ(S().Cells(), before.Cells());
  EXPECT_EQ(SavedWindowCount(), 0);
}

TEST_F(BrowseListTest, PagesAndTheBarAtTheEnds) {
  Build(25);
  h.Keys("{Up}");  // on the first line of the first page: nothing
  h.Check([&] {
    EXPECT_EQ(Line(1), ExpectedLine(1));
    EXPECT_EQ(BarLine(), 1);
  });
  h.Keys("{PgDn} {PgDn}");
  h.Check([&] {
    EXPECT_EQ(Line(1), ExpectedLine(21));
    EXPECT_EQ(Line(5), ExpectedLine(25));
    EXPECT_EQ(Cells(S(), kTop + 9, kLeft + 1, 63), std::string(63, ' '));  // line 6 is blank
  });
  h.Keys("{PgDn} {Down} {Down} {Down} {Down} {Down} {Down}");  // no page after; the bar stops on key 25
  h.Check([&] {
    EXPECT_EQ(Line(1), ExpectedLine(21));
    EXPECT_EQ(BarLine(), 5);
  });
  h.Keys("{PgUp}");
  h.Check([&] {
    EXPECT_EQ(Line(1), ExpectedLine(11));
    EXPECT_EQ(BarLine(), 5);
  });
  h.Keys("{CtrlHome} {Up}");
  h.Check([&] {
    EXPECT_EQ(Line(1), ExpectedLine(1));
    EXPECT_EQ(BarLine(), 1);
  });
  h.Keys("{PgDn} {Up}");  // from the first line: the previous page, bar on its last line
  h.Check([&] {
    EXPECT_EQ(Line(1), ExpectedLine(1));
    EXPECT_EQ(BarLine(), 10);
  });
  h.Keys("{Down}");  // from the last line: the next page, bar on its first line
  h.Check([&] {
    EXPECT_EQ(Line(1), ExpectedLine(11));
    EXPECT_EQ(BarLine(), 1);
  });
  h.Keys("{CtrlEnd}");  // one leaf of 25 keys: its last 10
  h.Check([&] {
    EXPECT_EQ(Line(1), ExpectedLine(16));
    EXPECT_EQ(BarLine(), 10);
  });
  h.Keys("{Up} {Enter}");
  EXPECT_EQ(Browse(), "E0024    ");
}

TEST_F(BrowseListTest, CtrlEndShowsAShortLastLeafWhole) {
  Build(65);  // added in order: leaves of 60 and 5 keys
  h.Keys("{CtrlEnd}");
  h.Check([&] {
    EXPECT_EQ(Line(1), ExpectedLine(61));
    EXPECT_EQ(Line(5), ExpectedLine(65));
    EXPECT_EQ(Cells(S(), kTop + 9, kLeft + 1, 20), std::string(20, ' '));
    EXPECT_EQ(BarLine(), 5);
  });
  h.Keys("{Enter}");
  EXPECT_EQ(Browse(), "E0065    ");
}

TEST_F(BrowseListTest, ASearchFindsTheTextInsideTheChosenColumn) {
  Build(25);
  h.Keys("{AltF2}");  // the name column
  h.Check([&] {
    // A line of "-" across the window with the marks under the column's start.
    EXPECT_EQ(Cells(S(), 12, 11, 8), "--------");
    EXPECT_EQ(S().At(11, 29).ch, 16);
    EXPECT_EQ(S().At(11, 30).ch, 24);
    EXPECT_EQ(S().At(11, 31).ch, 17);
  });
  h.Keys(R"({F7} "SOM" {Enter})");
  h.Check([&] {
    EXPECT_EQ(BarLine(), 7);  // KASOMBAT 0007: SOM inside the name
    EXPECT_EQ(Cells(S(), 10, 11, 63), std::string(63, ' '));  // the prompt row is blank again
  });
  h.Keys(R"({F7} {Enter})");  // the kept text again: the next line holding it
  h.Check([&] {
    EXPECT_EQ(Line(1), ExpectedLine(12));
    EXPECT_EQ(BarLine(), 1);
  });
  h.Keys("{Esc}");  // the first Esc clears the search text
  h.Check([&] { EXPECT_EQ(BarLine(), 1); });
  h.Keys("{F7}");
  h.Check([&] { EXPECT_EQ(Cells(S(), 10, 28, 3), "   "); });  // the prompt comes back empty
  h.Keys("{Esc} {Esc}");
  EXPECT_EQ(Browse(), "");
}

TEST_F(BrowseListTest, ASearchLooksInColumn1EvenWhenColumn1IsNotShown) {
  Build(25);
  // The code is hidden, only the English name is shown; "E0005" stands only
  // in the code.
  const std::vector<int> nameOnly = {-9, -40, 40};
  h.Keys(R"({F7} "E0005" {Enter})");
  h.Check([&] { EXPECT_EQ(BarLine(), 5); });
  h.Keys("{AltF1}");  // the first shown column: the name
  h.Keys(R"({F7} {Enter})");
  h.Check([&] { EXPECT_EQ(BarLine(), 5); });  // no name holds it: the bar stays
  h.Keys("{Enter}");
  EXPECT_EQ(BrowseList(1, kTop, kLeft, kLines, 1, "NAME", nameOnly, 9, 1), "E0005    ");
}

TEST_F(BrowseListTest, ASearchWithoutAMatchLeavesTheBar) {
  Build(25);
  h.Keys(R"({Down} {F7} "ZZZ" {Enter})");
  h.Check([&] { EXPECT_EQ(BarLine(), 2); });
  h.Keys("{Enter}");
  EXPECT_EQ(Browse(), "E0002    ");
}

TEST_F(BrowseListTest, AnEmptyIndexFlashesNoDataInTheUsersLanguage) {
  Build(0);
  EXPECT_EQ(Browse(1), "         ");
  EXPECT_FALSE(h.frames.FramesShowing("*********      No DATA      *********").empty());
  EXPECT_EQ(Browse(0), "         ");
  EXPECT_FALSE(h.frames.FramesShowing("*********      ไม่มีข้อมูล  *********").empty());
  EXPECT_EQ(SavedWindowCount(), 0);
  EXPECT_EQ(h.keys.KeysRead(), 0);
}

TEST_F(BrowseListTest, TheIndexStaysLockedWhileTheListIsOpen) {
  Build(25);
  Files other;  // another workstation
  ASSERT_EQ(other.TryOpen(1, "J!Record.INX", FileMode::Random, IndexRecordLength(9)), 0);
  h.Check([&] { EXPECT_EQ(other.TryLock(1), platform::err::kFileInUse); });
  h.Keys("{PgDn}");
  h.Check([&] { EXPECT_EQ(other.TryLock(1), platform::err::kFileInUse); });
  h.Keys("{Esc}");
  Browse();
  EXPECT_EQ(other.TryLock(1), 0);
  other.Unlock(1);
}

TEST_F(BrowseListTest, ADisplayFileInUseGivesTheNoticeAndNoList) {
  Build(25);
  Files other;
  ASSERT_EQ(other.TryOpen(2, "J!Person.DAT", FileMode::Random, 150), 0);
  ASSERT_EQ(other.TryLock(2), 0);
  platform::Screen before = S();
  EXPECT_EQ(Browse(), "");
  EXPECT_FALSE(h.frames.FramesShowing(" ระบบแฟ้มงานถูกใช้อยู่ ").empty());
  EXPECT_EQ(S().Cells(), before.Cells());
  EXPECT_EQ(h.keys.KeysRead(), 0);
}

TEST_F(BrowseListTest, GivingUpAtTheIndexLockShowsNoList) {
  Build(25);
  Files other;
  ASSERT_EQ(other.TryOpen(1, "J!Record.INX", FileMode::Random, IndexRecordLength(9)), 0);
  ASSERT_EQ(other.TryLock(1), 0);
  h.Keys("{Esc}");  // at the retry prompt, after the automatic retries
  EXPECT_EQ(Browse(), "");
  EXPECT_TRUE(h.frames.FramesShowing("ID. CODE").empty());
  EXPECT_EQ(SavedWindowCount(), 0);
}

TEST_F(BrowseListTest, AThousandEmployeesTakeFourDigitsAndSearchAcrossPages) {
  Build(1000);
  // 4 digits: the code starts at column 21.
  h.Check([&] {
    EXPECT_EQ(Line(1, 4), ExpectedLine(1, 4));
    EXPECT_EQ(Cells(S(), 13, 21, 5), "E0001");
  });
  h.Keys("{CtrlEnd}");  // the last leaf holds 40 keys: its last 10
  h.Check([&] {
    EXPECT_EQ(Line(1, 4), ExpectedLine(991, 4));
    EXPECT_EQ(Line(10, 4), ExpectedLine(1000, 4));
  });
  h.Keys(R"({CtrlHome} {F7} "0500" {Enter})");  // in the code column, on a later page
  h.Check([&] {
    EXPECT_EQ(Line(1, 4), ExpectedLine(500, 4));
    EXPECT_EQ(BarLine(), 1);
  });
  h.Keys("{Enter}");
  EXPECT_EQ(Browse(), "E0500    ");
}

TEST_F(BrowseListTest, HelpOpensOverTheListInTheUsersLanguage) {
  for (const char* ext : {".EHp", ".THp"}) {
    std::ifstream in(std::string(PAYROLL_BINARY_DIR) + "/help/ListData" + ext, std::ios::binary);
    ASSERT_TRUE(in) << "the build's help files";
    dir.Write(std::string("ListData") + ext, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  Build(1000);
  h.Keys("{F1}");
  h.Check([&] {
    EXPECT_EQ(SavedWindowCount(), 2);
    EXPECT_NE(platform::ScreenText(S()).find("LIST OF RECORDS"), std::string::npos);
  });
  h.Keys("{Esc}");
  h.Check([&] {
    EXPECT_EQ(SavedWindowCount(), 1);
    EXPECT_EQ(Line(1, 4), ExpectedLine(1, 4));
  });
  h.Keys("{Esc}");
  Browse(1);
  h.Keys("{F1}");
  h.Check([&] { EXPECT_NE(platform::ScreenText(S()).find("รายการข้อมูล"), std::string::npos); });
  h.Keys("{Esc} {Esc}");
  Browse(0);
}

TEST_F(BrowseListTest, ARecordNumberBelow1ShowsAnEmptyLineWithoutAFileError) {
  Build(5);
  // The code index's entry of E0003 is record 3 of "J!Record.DAT" (added in
  // order); a damaged one pointing nowhere must not end the program.
  ASSERT_EQ(platform::CurrentFiles().TryPut(3, 3, Le32(0)), 0);
  h.Check([&] {
    // One digit: the code starts at column 18.
    EXPECT_EQ(Cells(S(), 15, 11, 2), "3.");
    EXPECT_EQ(Cells(S(), 15, 18, 21), std::string(21, ' '));
    EXPECT_EQ(Cells(S(), 16, 18, 5), "E0004");
  });
  h.Keys("{Down} {Down} {Enter}");
  EXPECT_EQ(Browse(), "         ");  // its first column is empty
}

TEST_F(BrowseListTest, AWindowPastColumn80IsCutThere) {
  Build(25);
  platform::Screen before = S();
  h.Check([&] {
    EXPECT_EQ(Attr(S(), 9, 78), 112);              // the frame's right edge, moved in
    EXPECT_EQ(Cells(S(), 9, 79, 2), "  ");          // the cleared end of the saved area
    EXPECT_EQ(Cells(S(), 13, 51, 9), "NAME 0001");  // the name starts at column 51, cut at 77
    EXPECT_EQ(Attr(S(), 13, 78), 112);
    EXPECT_EQ(Cells(S(), 13, 79, 2), "  ");
  });
  h.Keys("{Esc}");
  Browse(1, 30);
  EXPECT_EQ(S().Cells(), before.Cells());
  // A left column with no room for a line still shows a list and gives the
  // screen back.
  for (int left : {77, 79}) {
    h.Keys("{Esc}");
    EXPECT_EQ(Browse(1, left), "") << left;
    EXPECT_EQ(S().Cells(), before.Cells()) << left;
  }
}

}  // namespace
}  // namespace payroll::lib
