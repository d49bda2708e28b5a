// TAXFORMS's screens headless, as a clerk uses them: the instructions, the
// withholder's form, the question before a file is replaced, the paper
// prompt and the notice of employees left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lib/frame_state.hpp"
#include "lib/windows.hpp"
#include "platform/settings.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"
#include "taxforms/tax_screens.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using payroll::testing::Attr;
using payroll::testing::Cells;
using taxforms::TaxFileKind;

namespace {

// The cells a UTF-8 text takes from (row, col), read back.
std::string CellsOf(const platform::Screen& s, int row, int col, const std::string& utf8) {
  // A Thai letter takes three bytes in UTF-8 but one byte, and so one cell, in TIS-620; the width
  // is therefore counted after the conversion.
  return Cells(s, row, col, static_cast<int>(text::Utf8ToTisLossy(utf8).size()));
}

// The tests with one script use h. The tests that loop over cases make a ScriptConsole for each
// case instead, and share only the company folder and the settings made here.
class TaxScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This folder plays the diskette: with drive_A set below, the program's A:\pnd1.txt is the
    // test's A/pnd1.txt.
    dir.MakeFolder("A");
    platform::Settings s;
    s.Set("drive_A", "../A");
    // The third step of the PND 91 instructions shows this text, so the test of that screen also
    // proves that it comes from the settings.
    s.Set("tax_web_site", "www.rd.go.th");
    platform::ResetCurrentSettings(s);
    lib::InitWindowSystem(1);
    // The frame state outlives a test, so it is replaced whole before the one field that matters
    // here is set.
    lib::CurrentFrame() = lib::FrameState{};
    lib::CurrentFrame().DisplayMode = 1;  // colour
  }
  void ExpectCells(int row, int col, const std::string& utf8) {
    // The check is only queued here and runs later, while the program shows its screen. By then
    // this call has returned, so row, col and the text are captured by value.
    h.Check([this, row, col, utf8] {
      EXPECT_EQ(Cells(h.screen(), row, col, static_cast<int>(text::Utf8ToTisLossy(utf8).size())), utf8)
          << "row " << row << ", column " << col;
    });
  }
  payroll::testing::TempCompany dir;
  payroll::testing::ScriptConsole h;
};

}  // namespace

TEST_F(TaxScreensTest, TheInstructionsOfEachFile) {
  ExpectCells(9, 4, "        **ต้องได้ชื่อ file ดังนี้ pnd1.txt");
  ExpectCells(12, 4, "        Version 2.0X ที่ได้รับของกรมสรรพากร");
  ExpectCells(17, 9, "**บริษัทฯ ใดที่ต้องการส่ง ภ.ง.ด.1,1ก ด้วยสื่อ กรุณาติดต่อกับทาง");
  ExpectCells(20, 30, "กดคีย์ใดๆ เพื่อทำงานต่อ");
  h.Check([this] { EXPECT_EQ(Attr(h.screen(), 17, 9), 0x0F); });
  // The key must be queued before the call, because ShowExportInstructions reads it before it
  // returns.
  h.Keys("{Enter}");
  taxforms::ShowExportInstructions(TaxFileKind::Pnd1);

  ExpectCells(9, 4, "        **ต้องได้ชื่อ file ดังนี้ pnd91.txt");
  ExpectCells(11, 4, "      3.เข้า Website ของสรรพากร www.rd.go.th ");
  ExpectCells(13, 4, "      4.เข้าขั้นตอนการยื่นแบบ ภ.ง.ด. 91 กรณีนายจ้างยื่นแบบแทน");
  // A letter does as well as Enter, since the screen asks for any key.
  h.Keys("\"q\"");
  taxforms::ShowExportTitle(TaxFileKind::Pnd91);
  taxforms::ShowExportInstructions(TaxFileKind::Pnd91);
  // Read after the instructions have returned: they leave the title above them standing.
  EXPECT_EQ(Cells(h.screen(), 4, 22, 35), "    นำข้อมูล ภ.ง.ด. 91 ลงแผ่น Disk ");
}

// Each case types into the five fields in order: tax number, branch, payment date, period, rate.
// Typed characters overwrite the default from the left and the rest stays, so "9" in the tax
// number gives 9000000000. A field refused for a blank starts again at its first place: in the
// branch "1 " gives "1 00", Up beeps and stays, and "11" then makes it 1100. In the period three
// blanks overwrite "05-" and are accepted, which leaves "   2547".
TEST_F(TaxScreensTest, TheWithholdersForm) {
  struct Case {
    const char* name;
    const char* keys;
    bool done;
    taxforms::WithholderHeader want;
    int beeps;
  } cases[] = {
      {"the defaults", "{Enter} {Enter} {Enter} {Enter} {Enter}", true,
       {"0000000000", "0000", "20-05-2547", "05-2547", "   "}, 0},
      {"a blank in the tax number beeps and keeps the field",
       "\" \" {Enter} \"1234567890\" {Enter} \"0012\" {Enter} {Enter} \"06-2547\" {Enter} \"5\" {Enter}", true,
       {"1234567890", "0012", "20-05-2547", "06-2547", "5  "}, 1},
      {"a blank in the branch beeps after Up too",
       "{Enter} \"1 \" {Up} \"11\" {Up} {Up} {Enter} {Enter} {Enter} {Enter} {Enter}", true,
       {"0000000000", "1100", "20-05-2547", "05-2547", "   "}, 1},
      {"Up on the first field stays there", "{Up} {Up} \"9\" {Enter} {Enter} {Enter} {Enter} {Enter}", true,
       {"9000000000", "0000", "20-05-2547", "05-2547", "   "}, 0},
      {"the period and the rate may hold blanks", "{Enter} {Enter} {Enter} \"   \" {Enter} {Enter}", true,
       {"0000000000", "0000", "20-05-2547", "   2547", "   "}, 0},
      {"Esc ends the run", "{Enter} \"77\" {Esc}", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A console for each case keeps its keys and sounds apart, so the beeps counted below are this
    // case's alone.
    payroll::testing::ScriptConsole console;
    lib::InitWindowSystem(1);
    console.Keys(c.keys);
    taxforms::WithholderHeader got;
    bool done = false;
    // Running out of keys ends the program by an exception. Caught here, it fails this case by
    // name and the later cases still run.
    try {
      done = taxforms::EditWithholderHeader(got, "20-05-2547");
    } catch (const platform::EndProgramSignal&) {
      ADD_FAILURE() << "the keys ran out";
    }
    EXPECT_EQ(done, c.done);
    int beeps = 0;
    for (const auto& s : console.speaker.sounds) beeps += s.kind == platform::Sound::Beep;
    EXPECT_EQ(beeps, c.beeps);
    // After Esc only the result and the beeps count; the header's contents are not compared.
    if (!c.done) continue;
    EXPECT_EQ(got.taxNumber, c.want.taxNumber);
    EXPECT_EQ(got.branch, c.want.branch);
    EXPECT_EQ(got.paymentDate, c.want.paymentDate);
    EXPECT_EQ(got.period, c.want.period);
    EXPECT_EQ(got.taxRate, c.want.taxRate);
  }
}

TEST_F(TaxScreensTest, TheFormAsItIsDrawn) {
  // This runs while the form waits for its first key, so the fields still hold their defaults. The
  // brackets add two cells to each field: 10, 4, 10, 7 and 3 places are read as 12, 6, 12, 9 and
  // 5.
  h.Check([this] {
    const platform::Screen& s = h.screen();
    EXPECT_EQ(Cells(s, 8, 5, 13), "เลขภาษีผู้หัก");
    EXPECT_EQ(Cells(s, 8, 39, 12), "[0000000000]");
    EXPECT_EQ(Cells(s, 9, 39, 6), "[0000]");
    EXPECT_EQ(Cells(s, 10, 5, 23), "วันที่จ่าย (dd-mm-yyyy)");
    EXPECT_EQ(Cells(s, 10, 39, 12), "[20-05-2547]");
    EXPECT_EQ(Cells(s, 11, 39, 9), "[05-2547]");
    EXPECT_EQ(Cells(s, 12, 39, 5), "[   ]");
    // The frame over the full width, rows 6 to 14, in 70h.
    EXPECT_EQ(Cells(s, 6, 1, 1), "┌");
    EXPECT_EQ(Cells(s, 14, 80, 1), "┘");
    EXPECT_EQ(Attr(s, 6, 1), 0x70);
  });
  h.Keys("{Esc}");
  taxforms::WithholderHeader got;
  EXPECT_FALSE(taxforms::EditWithholderHeader(got, "20-05-2547"));
}

TEST_F(TaxScreensTest, TheQuestionBeforeAFileIsReplaced) {
  // The cases keep pointers into this string, so it must outlive them.
  const std::string held = "an old return\r\n";
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    const char* keys;
    bool write;
    bool asked;
  } cases[] = {
      {"no file: nothing asked, nothing made", nullptr, "", true, false},
      {"an empty file goes silently", "", "", true, false},
      {"N keeps the file", held.c_str(), "\"N\"", false, true},
      {"n keeps the file", held.c_str(), "\"n\"", false, true},
      {"Esc keeps the file", held.c_str(), "{Esc}", false, true},
      {"other keys are not answers", held.c_str(), "\"q\" {Enter} \"N\"", false, true},
      {"Y replaces it, with the tune", held.c_str(), "\"Y\"", true, true},
      {"y likewise", held.c_str(), "\"y\"", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    payroll::testing::ScriptConsole console;
    lib::InitWindowSystem(1);
    // The file of the case before is still in the folder, so each case writes its own or removes
    // it. Removing a file that is not there is no error.
    if (c.file) dir.Write("A/pnd1.txt", c.file);
    else std::filesystem::remove(dir.path() + "/A/pnd1.txt");
    bool asked = false;
    // The cases without a question queue neither a check nor a key, so a question asked there
    // would run out of keys and fail the test.
    if (c.asked)
      console.Check([&] {
        asked = true;
        EXPECT_EQ(Cells(console.screen(), 10, 20, 48), " พบข้อผิดพลาด มี pnd1.txt อยู่ต้องการบันทึกกด Y ");
        EXPECT_EQ(Attr(console.screen(), 10, 20), 0x0A);
        EXPECT_EQ(Cells(console.screen(), 8, 11, 1), "┌");
      });
    console.Keys(c.keys);
    // The path goes through the drive setting to reach the file, while the bare name is what the
    // question shows.
    EXPECT_EQ(taxforms::MayReplaceTaxFile("A:\\pnd1.txt", "pnd1.txt"), c.write);
    EXPECT_EQ(asked, c.asked);
    // The question writes nothing: the file is as it was, or not there.
    EXPECT_EQ(dir.Exists("A/pnd1.txt"), c.file != nullptr);
    if (c.file) {
      EXPECT_EQ(dir.Read("A/pnd1.txt"), c.file);
    }
    // The tune belongs to the answer Y. The first two cases may write as well, but without a
    // question they stay silent.
    int tones = 0;
    for (const auto& s : console.speaker.sounds) tones += s.kind == platform::Sound::Tone;
    EXPECT_EQ(tones, c.write && c.asked ? 8 : 0);  // "cdefgab>c": eight notes
  }
}

TEST_F(TaxScreensTest, ThePaperPrompt) {
  // shown is how often the question appears: a key that is no answer brings it back. In the last
  // case q, F1 and Enter are passed over and Y is the fourth key, so it is shown 4 times.
  struct Case {
    const char* keys;
    bool print;
    int shown;
  } cases[] = {{"\"Y\"", true, 1}, {"\"y\"", true, 1}, {"\"N\"", false, 1}, {"\"n\"", false, 1},
               {"{Esc}", false, 1}, {"\"q\" {F1} {Enter} \"Y\"", true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    payroll::testing::ScriptConsole console;
    int shown = 0;
    // One check is queued for each showing expected, and shown counts those that really ran.
    for (int k = 0; k < c.shown; ++k)
      console.Check([&] {
        ++shown;
        EXPECT_EQ(Cells(console.screen(), 22, 20, 42), "        นำกระดาษใส่เครื่องพิมพ์ (กด Y/N)  ");
        EXPECT_EQ(Attr(console.screen(), 22, 20), 0x0F);
      });
    console.Keys(c.keys);
    EXPECT_EQ(taxforms::AskForPaper(), c.print);
    EXPECT_EQ(shown, c.shown);
    // A beep before each question and after each key; the row is blank.
    int beeps = 0;
    for (const auto& s : console.speaker.sounds) beeps += s.kind == platform::Sound::Beep;
    // A single Y gives 2 beeps, the four keys of the last case 8.
    EXPECT_EQ(beeps, 2 * c.shown);
    // The prompt covers columns 20 to 61; the blank stretch read here is wider, columns 6 to 75.
    EXPECT_EQ(Cells(console.screen(), 22, 6, 70), std::string(70, ' '));
  }
}

TEST_F(TaxScreensTest, TheNoticeOfEmployeesLeftOut) {
  taxforms::LeftOutList none;
  // No key is queued, so a notice that waited for one would end the test; the empty frame list
  // shows that nothing was drawn either.
  none.Show(false, 0);  // nobody left out: no notice, no key
  EXPECT_TRUE(h.frames.Frames().empty());

  taxforms::LeftOutList few;
  // The code comes padded with blanks, as a fixed-width field holds it. An employee added by entry
  // number alone is listed as # and that number. Entries stand 11 columns apart: "002", eight
  // blanks, then "#7".
  few.AddCode("002      ");
  few.AddEntry(7);
  h.Check([this] {
    const platform::Screen& s = h.screen();
    EXPECT_EQ(CellsOf(s, 9, 8, " ไม่ครบ: รายชื่อที่ไม่ได้นำลงแฟ้ม "), " ไม่ครบ: รายชื่อที่ไม่ได้นำลงแฟ้ม ");
    EXPECT_EQ(Cells(s, 11, 8, 13), "002        #7");
    EXPECT_EQ(CellsOf(s, 17, 50, "กดคีย์ใดๆ เพื่อทำงานต่อ"), "กดคีย์ใดๆ เพื่อทำงานต่อ");
  });
  h.Keys("{Enter}");
  // Show(false, 0) gives the Thai notice about the file, Show(true, 1) below the English one about
  // the printout.
  few.Show(false, 0);
  EXPECT_EQ(Cells(h.screen(), 9, 8, 5), "     ");  // the box is gone again

  // More than the notice holds: the codes that fit and how many more.
  taxforms::LeftOutList many;
  // Six codes go in a row and rows 11 to 16 hold them, so 1035 is the fifth of the last row: 5 x 6
  // + 5 = 35. The other 50 - 35 = 15 are only counted.
  for (int k = 1; k <= 50; ++k) many.AddCode(std::to_string(1000 + k));
  EXPECT_EQ(many.Count(), 50);
  h.Check([this] {
    const platform::Screen& s = h.screen();
    EXPECT_EQ(Cells(s, 9, 8, 25), " INCOMPLETE: NOT PRINTED ");
    EXPECT_EQ(Cells(s, 11, 8, 4), "1001");
    EXPECT_EQ(Cells(s, 16, 8 + 4 * 11, 4), "1035");
    // The sixth place of the last row stays empty although more codes are waiting.
    EXPECT_EQ(Cells(s, 16, 8 + 5 * 11, 4), "    ");
    EXPECT_EQ(Cells(s, 17, 8, 11), "AND 15 MORE");
    EXPECT_EQ(Cells(s, 17, 50, 13), "PRESS ANY KEY");
  });
  h.Keys("\"x\"");
  many.Show(true, 1);
}
