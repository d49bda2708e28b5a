// The period chooser on its own: keys in, the flags and the screen checked.
#include <gtest/gtest.h>

#include <string>

#include "empmast/select_periods.hpp"
#include "lib/windows.hpp"
#include "support/screen_checks.hpp"
#include "support/frame_as.hpp"
#include "support/screen_checks.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using payroll::testing::Cells;

namespace {

// Each test queues its keys and checks on h first; the chooser takes them in that order once it is
// called.
class SelectPeriodsTest : public ::testing::Test {
 protected:
  void SetUp() override { lib::InitWindowSystem(1); }
  payroll::testing::ScriptConsole h;
};

// The first row has three choices: each period by itself, then either option for all periods at
// once. From "00", two Rights and Enter set "11", and the other Enters pass the two period rows.
// Going back Up does not set the periods again: in the fifth case Left has made them "01", and
// Enter on the first row leaves that.
TEST_F(SelectPeriodsTest, ChoosesEveryPeriodOrEachOne) {
  const std::string options = "  ไม่หัก  /  หัก  "_tis;
  struct Case {
    const char* name;
    const char* flags;
    const char* keys;
    const char* result;
  } cases[] = {
      {"every period, the second option", "00", "{Right} {Right} {Enter} {Enter} {Enter}", "11"},
      {"every period, the first option", "11", "{Right} {Enter} {Enter} {Enter}", "00"},
      {"each period", "00", "{Enter} {Right} {Enter} {Enter}", "10"},
      {"Up goes back a row", "000", "{Enter} {Enter} {Up} {Right} {Enter} {Enter} {Enter}", "100"},
      {"back on the first choice, the periods stay", "01", "{Right} {Right} {Enter} {Left} {Up} {Enter} {Enter} {Enter}",
       "01"},
      {"Esc gives the flags back", "01", "{Enter} {Right} {Esc}", "01"},
      {"Esc on the first choice", "10", "{Right} {Esc}", "10"},
      {"no periods", "", "{Enter}", ""},
  };
  payroll::testing::FrameAs(1, 1);
  for (const Case& c : cases) {
    // Taken before the call, because the chooser has to put back what it covered, after Esc as
    // well as after Enter.
    const platform::Screen before = h.screen();
    h.Keys(c.keys);
    EXPECT_EQ(empmast::SelectPeriods(c.flags, options, 13, 50), c.result) << c.name;
    EXPECT_EQ(h.screen().Cells(), before.Cells()) << c.name << ": the screen comes back";
  }
}

TEST_F(SelectPeriodsTest, ShowsThePeriodsWithTheirOptions) {
  struct Case {
    int language;
    const char* options;
    const char* label;     // period 1, at column + 2
    const char* first;     // its option after the first choice, at column + 11
    const char* second;    // after Right on its row
  } cases[] = {
      {1, "  N0  /  Y1  ", "Term. 1", "<  N0  >", "<  Y1  >"},
      {0, "", "งวด. 1", "<N>", "<Y>"},  // no "/": N and Y
  };
  for (const Case& c : cases) {
    payroll::testing::FrameAs(1, c.language);
    h.Keys("{Enter}");
    h.Check([&] {
      // The width counts TIS-620 bytes, one to a cell: "งวด. 1" takes 6 cells but 12 bytes in
      // UTF-8. Period 1 stands one row below and two columns right of the (13, 10) passed in.
      EXPECT_EQ(Cells(h.screen(), 14, 12, static_cast<int>(text::Utf8ToTis(c.label)->size())), c.label);
      EXPECT_EQ(Cells(h.screen(), 14, 21, static_cast<int>(std::string(c.first).size())), c.first);
    });
    h.Keys("{Right}");
    h.Check([&] {
      EXPECT_EQ(Cells(h.screen(), 14, 21, static_cast<int>(std::string(c.second).size())), c.second);
    });
    h.Keys("{Enter}");
    EXPECT_EQ(empmast::SelectPeriods("0", c.options, 13, 10), "1") << c.options;
  }
}

}  // namespace
