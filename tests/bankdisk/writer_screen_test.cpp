// The bank writers' input screen, headless: labels and values where they
// stand, the defaults of the company record, today's date from the clock,
// the blank rule with its beep, Esc, and the moves between fields.
#include "bankdisk/writer_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "lib/windows.hpp"
#include "platform/files.hpp"
#include "records/bank_run_records.hpp"
#include "frame/program_frame.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::bankdisk;
using payroll::testing::Attr;
using payroll::testing::Beeps;
using payroll::testing::Cells;
using payroll::testing::ScriptConsole;

namespace {

class WriterScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib::InitWindowSystem(1);
    frame::CurrentFrame() = frame::FrameState{};
  }
  void Company(const char* code, const char* name, const char* inUse) {
    records::CompanyRecord c;
    c.CompanyCode = code;
    c.CompanyNameEnglish = name;
    c.InUse = inUse;
    dir.Write("MASTER/P!Comp.DAT", records::Encode(c));
  }
  // A code of 3 from the company code, a name of 25 from the English name,
  // a date of today and a branch that may hold blanks.
  static WriterScreen Screen() {
    WriterScreen s;
    s.fields = {{"CODE :", 3, 2, Initial::CompanyCode, {}, false},
                {"NAME :", 25, 0, Initial::CompanyName, {}, true},
                {"DATE :", 10, 12, Initial::Today, {}, false},
                {"BRANCH :", 4, 2, Initial::Fixed, "B", true}};
    return s;
  }
  WriterValues Run(const WriterScreen& s, const std::string& keys) {
    h.Keys(keys);
    try {
      return RunWriterScreen(s, "..\\MASTER\\", 211);
    } catch (const platform::EndProgramSignal&) {
      ADD_FAILURE() << "keys ran out:\n" << platform::ScreenText(h.screen());
      return {};
    }
  }

  payroll::testing::TempCompany dir;
  ScriptConsole h;
};

const char* const kLongName = "SIAM SAMPLE COMPANY OF BANGKOK AND THE PROVINCES LT";  // 51: cut to 50 when stored

TEST_F(WriterScreenTest, DefaultsComeFromACompanyRecordInUseAndTheDateFromTheClock) {
  Company("1234567890", kLongName, "*");
  h.Check([&] {
    const auto& s = h.screen();
    // Labels 30 columns left of the value column, values in brackets.
    EXPECT_EQ(Cells(s, 11, 10, 6), "CODE :");
    EXPECT_EQ(Cells(s, 11, 39, 5), "[123]");
    EXPECT_EQ(Cells(s, 12, 39, 27), "[SIAM SAMPLE COMPANY OF BA]");
    EXPECT_EQ(Cells(s, 13, 39, 12), "[05-05-2004]");  // 5 May 2004, not the working date
    EXPECT_EQ(Cells(s, 14, 10, 8), "BRANCH :");
    EXPECT_EQ(Cells(s, 14, 39, 6), "[B   ]");
    EXPECT_EQ(Attr(s, 11, 10), 0x0F);
  });
  const WriterValues v = Run(Screen(), "{Enter} {Enter} {Enter} {Enter}");
  EXPECT_EQ(v.values, (std::vector<std::string>{"123", "SIAM SAMPLE COMPANY OF BA", "05-05-2004", "B   "}));
  EXPECT_EQ(v.key, 13);
  EXPECT_FALSE(v.Escaped());
  EXPECT_EQ(Beeps(h), 0);
}

TEST_F(WriterScreenTest, NoDefaultsWithoutACompanyRecordInUse) {
  for (bool file : {false, true}) {
    SCOPED_TRACE(file ? "record not in use" : "no company file");
    ScriptConsole run;
    if (file) Company("1234567890", kLongName, " ");
    run.Keys("{Esc}");
    const WriterValues v = RunWriterScreen(Screen(), "..\\MASTER\\", 211);
    EXPECT_EQ(v[1], "   ");
    EXPECT_EQ(v[2], std::string(25, ' '));
    EXPECT_EQ(v.key, 27);
    // A missing file is not made.
    EXPECT_EQ(dir.Exists("MASTER/P!Comp.DAT"), file);
  }
}

TEST_F(WriterScreenTest, AValueWithABlankIsRefusedWithABeepAndEscEndsAtOnce) {
  // The company code "12" leaves a blank in a field of 4: refused, edited
  // again until it is typed whole.
  Company("12", "ACME", "*");
  WriterScreen s;
  s.fields = {{"CODE :", 4, 2, Initial::CompanyCode, {}, false}, {"BRANCH :", 3, 2, Initial::Blanks, {}, false}};
  h.Keys("{Enter}");
  h.Check([&] { EXPECT_EQ(Beeps(h), 1); });
  const WriterValues v = Run(s, "\"1234\" {Enter} \"001\" {Enter}");
  EXPECT_EQ(v.values, (std::vector<std::string>{"1234", "001"}));
  EXPECT_EQ(Beeps(h), 1);

  // Esc on field 1: the screen ends there with the values as they are.
  ScriptConsole esc;
  esc.Keys("{Esc}");
  const WriterValues e = RunWriterScreen(s, "..\\MASTER\\", 211);
  EXPECT_EQ(e.key, 27);
  EXPECT_TRUE(e.Escaped());
  EXPECT_EQ(e.values, (std::vector<std::string>{"12  ", "   "}));
  EXPECT_FALSE(esc.keys.KeysLeft());
}

TEST_F(WriterScreenTest, TheWritersOwnCheckRunsAfterTheBlankRuleAndMayShowTheValueAgain) {
  WriterScreen s;
  s.fields = {{"NAME :", 4, 0, Initial::Fixed, "abcd", false}, {"TERM :", 1, 2, Initial::Fixed, "X", false}};
  int checks = 0;
  s.check = [&](screens::EntryForm& form, int i) {
    ++checks;
    if (i == 1) {
      form.Value(1) = text::UCase(form.Value(1));
      form.DrawField(1);
      return true;
    }
    return form.Value(2) == "M";  // refused without a beep of the screen's own
  };
  h.Keys("{Enter}");
  h.Check([&] { EXPECT_EQ(Cells(h.screen(), 11, 39, 6), "[ABCD]"); });
  const WriterValues v = Run(s, "{Enter} \"M\" {Enter}");
  EXPECT_EQ(v.values, (std::vector<std::string>{"ABCD", "M"}));
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(Beeps(h), 0);
}

TEST(WriterScreenMoves, NextFieldOverRefusedAndUp) {
  struct Case {
    int field;
    bool refused, up;
    int next;
  };
  const Case cases[] = {
      {1, false, false, 2}, {3, false, false, 4},  // on
      {3, true, false, 3},                         // refused: the same again
      {3, false, true, 2}, {1, false, true, 1},    // Up, never before field 1
      {3, true, true, 1}, {4, true, true, 2},      // refused and Up: two back
      {2, true, true, 1}, {1, true, true, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextWriterField(c.field, c.refused, c.up), c.next) << c.field << c.refused << c.up;
}

TEST_F(WriterScreenTest, ARefusedValueLeftWithUpGoesBackTwoFields) {
  WriterScreen s;
  s.fields = {{"A :", 1, 2, Initial::Fixed, "A", false},
              {"B :", 1, 2, Initial::Fixed, "B", false},
              {"C :", 1, 2, Initial::Blanks, {}, false}};
  // Field 3 left blank with Up: back to field 1; then on to the end.
  h.Keys("{Enter} {Enter} {Up}");
  h.Check([&] { EXPECT_EQ(h.screen().CursorRow(), 10); });  // row 11: field 1 is edited
  const WriterValues v = Run(s, "{Enter} {Enter} \"C\" {Enter}");
  EXPECT_EQ(v.values, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Beeps(h), 1);
}

}  // namespace
