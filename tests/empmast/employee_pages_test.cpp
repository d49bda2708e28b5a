// EMPMAST's employee pages on the sample company, run from menu code
// 1040000 as a clerk runs them: keys in, the screen and the record bytes
// checked. Offsets are those of the record layouts (docs/DATA.md).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "empmast_fixture.hpp"
#include "lib/thai_keyboard.hpp"
#include "platform/files.hpp"
#include "records/month_year.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_records.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;
using records::PayrollRecord;
using records::PersonalPayRecord;
using records::PersonRecord;

namespace {

// The two fund dates never filled in, as the page stores them: the mask
// they are shown as.
void FundDatesMasked(std::string& roll) {
  Patch(roll, 274, "DD-MM-YYYY");
  Patch(roll, 339, "DD-MM-YYYY");
}

// The result starts and ends with a space, so it can be joined between two pieces of a key script
// without a separator; a count of 0 gives a single space.
std::string Enters(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += " {Enter}";
  return s + " ";
}

// Helpers for tests that work on one employee's pages: one prepares the files before the run, the
// other queues a look at the cursor during it.
class PagesTest : public EmpmastTest {
 protected:
  // The employee's person flag and the page's record as never built: the
  // selection leaves such a record alone for a person flag other than " "
  // and "D", and the page starts from its initial values.
  void NeverBuilt(const std::string& code, const std::string& file, std::size_t length) {
    const long n = PersonNumberOf(code);
    std::string person = RecordBytes(kPersonFile, n, PersonRecord::kLength);
    person[126] = 'X';
    PutRecordBytes(kPersonFile, n, person);
    // The filler appears in none of the expected records, so a byte the page failed to replace
    // shows up in the comparison of the whole record.
    PutRecordBytes(file, n, std::string(length, '#'));
  }
  void ExpectCursorOnRow(int row, const char* what) {
    // Rows are counted from 1 in the tests and from 0 by CursorRow. The check runs later, at a key
    // wait, so it keeps copies of its arguments; the text is kept as a pointer and must outlive
    // it, as a string literal does.
    h.Check([this, row, what] { EXPECT_EQ(h.screen().CursorRow(), row - 1) << what; });
  }
};

// ---------------------------------------------------------------------------
// The page loop

TEST_F(PagesTest, EscOnTheSpinnerGoesBackToTheSelectionWithTheNextEmployee) {
  const auto before = Tree();
  // Keys and screen checks are queued in order and played once Run starts the program, so a check
  // sees the screen as the keys queued before it have left it.
  h.Keys("\"003\" {Enter}");
  ExpectCells(10, 31, "<PERSONAL>", "the spinner");
  h.Keys("{Esc}");
  ExpectCells(6, 20, "004", "the next employee proposed");
  EXPECT_EQ(Run("{Esc}"), "MAINMENU.exe");
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(PagesTest, TheSalaryTabOpensTheSalaryPageAndF1ShowsThePagesHelp) {
  const auto before = Tree();
  h.Keys("{Enter} {Right} {Enter}");
  ExpectCells(11, 5, "┌บันทึกประวัติ<SALARY>   ***", "the salary page");
  h.Keys("{Esc}");
  ExpectCells(10, 32, "<SALARY>", "back on the spinner");
  // The spinner still stands on the salary tab after the page is closed, so one Right reaches the
  // insurance and tax tab. F1 there shows that page's help without the page being opened.
  h.Keys("{Right} {F1}");
  ExpectCells(5, 8, "INSURANCE AND TAX PAGE", "help topic 21");
  EXPECT_EQ(Run("{Esc}" + kLeave), "MAINMENU.exe");
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(PagesTest, ARefusedEmployeeBringsTheSelectionBack) {
  const auto before = Tree();
  h.Keys("{Enter}");  // 001, a manager: user 3 may not open it
  ExpectCells(6, 20, "002", "the selection again, on the next employee");
  EXPECT_EQ(Run("{Esc}", 3), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("YOU MAY NOT OPEN THIS EMPLOYEE"), 1);
  EXPECT_EQ(FramesShowing("<PERSONAL>"), 0);
  EXPECT_TRUE(ChangedSince(before).empty());
}

// ---------------------------------------------------------------------------
// The engine on page 1

TEST_F(PagesTest, KeyScriptsOnThePersonalPage) {
  // The record as the page writes it from its initial values, by hand.
  auto written = [](const std::string& address1) {
    // The offsets add up from the front: nine bytes, the address at 9, the birthday at 9 + 40 +
    // 120 = 169, the star at 194, then 100 blanks, 295 bytes in all.
    return "+TAMBRIX+" + text::PadRight(address1, 40) + std::string(120, ' ') + "DD-MM-YYYY" + std::string(15, ' ') +
           "*" + std::string(13 + 30 + 57, ' ');
  };
  // Esc leaves at once while nothing has changed. After a change it asks first: Enter takes the
  // proposed answer, save, and Right then Enter refuses. Passing the eighth and last field with
  // Enter saves without asking. In the F1 case the first Esc closes the help and the second the
  // page.
  struct Case {
    const char* name;
    const char* keys;
    bool writes;
    const char* address;
  } cases[] = {
      {"Esc first", "{Esc}", false, ""},
      {"a key, Esc, do not save", "\"x\" {Esc} {Right} {Enter}", false, ""},
      {"a key, Esc, save", "\"x\" {Esc} {Enter}", true, "x"},
      {"Enter through", "{Enter} {Enter} {Enter} {Enter} {Enter} {Enter} {Enter} {Enter}", true, ""},
      {"Up on field 1 counts as a change", "{Up} {Esc} {Enter}", true, ""},
      {"F1 shows topic 2 and changes nothing", "{F1} {Esc} {Esc}", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Done again for each case, since a case that saves leaves a built record behind. It has to
    // come before the snapshot, or its own writes would count as changes made by the program.
    NeverBuilt("006", kPerPayFile, PersonalPayRecord::kLength);
    const auto before = Tree();
    const long n = PersonNumberOf("006");
    EXPECT_EQ(Run(OpenPage("006", 1) + c.keys + kLeave), "MAINMENU.exe");
    if (c.writes) {
      EXPECT_EQ(ChangedSince(before), std::vector<std::string>{kPerPayFile});
      EXPECT_EQ(RecordBytes(kPerPayFile, n, PersonalPayRecord::kLength), written(c.address));
    } else {
      EXPECT_TRUE(ChangedSince(before).empty());
    }
  }
  // The recorded frames add up over all the runs above, so the help opened in the last case can be
  // looked for after the loop.
  EXPECT_GE(FramesShowing("PERSONAL PAGE"), 1);
}

TEST_F(PagesTest, ThePersonalPageStoresATypedThaiAddressAndAnEnglishBirthdayInTheBuddhistEra) {
  const long n = PersonNumberOf("013");
  std::string expected = RecordBytes(kPerPayFile, n, PersonalPayRecord::kLength);
  const std::string address = "ถนนพระรามสี่"_tis;
  // The record holds the address in TIS-620, one byte for a Thai letter or mark, so padding to 40
  // fills the field exactly. The same text in the key script is UTF-8, at three bytes each.
  Patch(expected, 9, text::PadRight(address, 40));
  Patch(expected, 169, "15-08-2518");
  h.Keys(OpenPage("013", 1) + "\"ถนนพระรามสี่\"" + Enters(4));
  ExpectCells(17, 31, "09-09-1962", "the birthday in the Christian era");
  // Four Enters lead to the birthday, the fifth field, and four more pass it and the last three,
  // which saves. The year typed is 543 below the stored one: 1975 becomes 2518, just as the 1962
  // shown stands for 2505.
  EXPECT_EQ(Run("\"15\" {Right} \"08\" {Right} \"1975\"" + Enters(4) + kLeave), "MAINMENU.exe");
  EXPECT_EQ(RecordBytes(kPerPayFile, n, PersonalPayRecord::kLength), expected);
}

TEST_F(PagesTest, ABadDateComesBackWithItsBadPartAndIsEditedAgain) {
  const long n = PersonNumberOf("013");
  std::string expected = RecordBytes(kPerPayFile, n, PersonalPayRecord::kLength);
  Patch(expected, 169, "30-04-2545");
  // April has 30 days, so 31 is the bad part. The month and year typed survive, and only the day
  // has to be typed again after Home.
  h.Keys(OpenPage("013", 1) + Enters(4) + "\"31\" {Right} \"04\" {Right} \"2545\" {Enter}");
  ExpectCells(17, 31, "DD-04-2545", "the bad day marked");
  ExpectCursorOnRow(17, "the birthday edited again");
  // The last argument is the language flag. With 0 the page works in Thai and in the Buddhist era,
  // so the year 2545 is stored as typed.
  EXPECT_EQ(Run("{Home} \"30\" {Enter} {Esc} {Enter}" + kLeave, 1, 0), "MAINMENU.exe");
  EXPECT_EQ(RecordBytes(kPerPayFile, n, PersonalPayRecord::kLength), expected);
}

TEST_F(PagesTest, ADayHalfTypedOverTheMaskIsMarkedAndNeverStored) {
  NeverBuilt("006", kPerPayFile, PersonalPayRecord::kLength);
  const long n = PersonNumberOf("006");
  // The 1 replaces the first D and the first Right steps over the second, leaving 1D as the day.
  // It is refused as a whole and shown as DD again, not taken as day 1.
  h.Keys(OpenPage("006", 1) + Enters(4) + "\"1\" {Right} {Right} \"05\" {Right} \"2518\" {Enter}");
  ExpectCells(17, 31, "DD-05-2518", "the day with a letter left marked");
  ExpectCursorOnRow(17, "the birthday edited again");
  EXPECT_EQ(Run("{Home} \"15\" {Enter} {Esc} {Enter}" + kLeave, 1, 0), "MAINMENU.exe");
  EXPECT_EQ(RecordBytes(kPerPayFile, n, PersonalPayRecord::kLength).substr(169, 10), "15-05-2518");
}

TEST_F(PagesTest, EachFieldGetsItsKeyboardLanguageWhenTheDriverIsThere) {
  using Call = lib::RecordingThaiKeyboard::Call;
  lib::RecordingThaiKeyboard driver(true, 0);
  lib::SetThaiKeyboardDriver(&driver);
  Run(OpenPage("013", 1) + Enters(8) + kLeave);
  // Thai for the Thai address, the nationality and the issuing district;
  // English for the rest; the previous state back after each field.
  std::vector<Call> expected;
  // Each of the eight fields makes two calls, one setting its language and one restoring 0, the
  // state the driver started with. An English field sets 0 as well, so sixteen calls are expected.
  for (int thai : {1, 1, 0, 0, 0, 1, 0, 1}) {
    expected.push_back({2, static_cast<std::int16_t>(thai)});
    expected.push_back({2, 0});
  }
  EXPECT_EQ(driver.calls, expected);

  lib::RecordingThaiKeyboard absent(false, 0);
  lib::SetThaiKeyboardDriver(&absent);
  Run(OpenPage("013", 3) + Enters(17) + kLeave);
  EXPECT_TRUE(absent.calls.empty());
  EXPECT_GT(absent.presenceTests, 0);
  // The program keeps a pointer to a driver that is local to this test. It has to be taken back
  // before the test returns, or a later test would call into a destroyed object.
  lib::SetThaiKeyboardDriver(nullptr);
}

// ---------------------------------------------------------------------------
// The insurance and tax page

TEST_F(PagesTest, TheInsuranceAndTaxPageCoversRow25AndGivesItBack) {
  std::string roll = RollOf("006");
  // The three numbers lie side by side from 362: two of four bytes, then one of two. Read as plain
  // integers, blanks would give 538976288 and 8224, yet the page has to show 0.00 for them.
  Patch(roll, 362, std::string(10, ' '));  // the whole-baht fields all blanks
  PutRollOf("006", roll);
  const auto before = Tree();
  h.Keys(OpenPage("006", 3));
  ExpectCells(11, 5, "┌บันทึกประวัติ<INS./TAX>   ***", "the box and its title");
  ExpectCells(13, 7, "INS                    <HAVE>", "a choice");
  ExpectCells(14, 30, "[1100200567]", "a typed field");
  ExpectCells(18, 44, "COND.TAX       <หัก ณ ที่จ่าย >", "a label at column 44");
  ExpectCells(21, 44, "SPOUSE INS.    [      0.00]", "a whole-baht field of blanks shows 0");
  ExpectCells(22, 60, "      0.00", "");
  ExpectCells(23, 60, "      0.00", "");
  ExpectCells(25, 5, "└", "the box over row 25");
  // The F1 label starts at column 3 and the box at column 5, so without blanking the row first,
  // the start of the label would stick out on the left. Columns 76 to 80 are checked for the same
  // reason on the right.
  ExpectCells(25, 1, "    ", "no end of the F1 label beside the box");
  ExpectCells(25, 76, "     ", "no end of the Esc label beside the box");
  h.Keys("{Esc}");
  ExpectCells(25, 3, "F1 = HELP", "row 25 back after the page");
  ExpectCells(13, 7, std::string(40, ' '), "the box blanked");
  EXPECT_EQ(Run(kLeave), "MAINMENU.exe");
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(PagesTest, TheInsuranceStateLivesInTheBlanksOfTheSocialSecurityNumber) {
  struct Case {
    const char* stored;
    const char* shown;
    const char* keys;  // on field 1
    const char* kept;
  } cases[] = {
      {"          ", " NEW", "{Enter}", "          "},
      {"1234567890", "HAVE", "{Enter}", "1234567890"},
      {"5551234567", "HAVE", "{Enter}", "5551234567"},
      {"123       ", "WAIT", "{Left} {Enter}", "1234567890"},  // has a number: the stand-in
      {"5551234567", "HAVE", "{Right} {Enter}", "123       "},
      {"123       ", "WAIT", "{Right} {Enter}", "          "},
      {" 123456789", " NEW", "{Right} {Enter}", "1234567890"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string roll = RollOf("006");
    Patch(roll, 242, c.stored);
    PutRollOf("006", roll);
    h.Keys(OpenPage("006", 3));
    ExpectCells(13, 31, c.shown, "the state shown");
    // Passing the field with Enter counts as a change even when the choice stays the same. Esc
    // therefore asks in each case, and the Enter after it saves.
    Run(std::string(c.keys) + " {Esc} {Enter}" + kLeave);
    Patch(roll, 242, c.kept);
    FundDatesMasked(roll);  // saved without passing them
    EXPECT_EQ(RollOf("006"), roll);
  }
}

TEST_F(PagesTest, ABlankTaxConditionTableCodesAndChildren) {
  std::string roll = RollOf("006");
  Patch(roll, 264, "3");       // children in education
  Patch(roll, 338, " ");       // tax condition
  Patch(roll, 349, "  ");      // social-security table
  Patch(roll, 351, std::string(2, '\0'));  // fund table
  PutRollOf("006", roll);
  h.Keys(OpenPage("006", 3));
  ExpectCells(18, 60, "ออกครั้งเดียว ", "a blank tax condition shows the third option");
  ExpectCells(19, 65, "01", "a blank table code");
  ExpectCells(20, 65, "01", "a table code of zero bytes");
  ExpectCells(17, 31, "3", "the children");
  // Children: 3, 2, 1, then the tenth option "0". The blank fund dates
  // show as the mask and one Enter takes each.
  ExpectCells(20, 31, "DD-MM-YYYY", "a blank fund date shown as the mask");
  // Four Enters reach the children, the fifth field. Thirteen more pass it and the twelve after
  // it, and leaving the seventeenth saves the page.
  Run(Enters(4) + "{Left} {Left} {Left}" + Enters(13) + kLeave, 1, 0);
  Patch(roll, 264, "0");
  Patch(roll, 338, "3");
  // The two table codes are neighbours of two bytes each, at 349 and 351. The blank one and the
  // one of zero bytes both come out as 01.
  Patch(roll, 349, "0101");
  FundDatesMasked(roll);
  EXPECT_EQ(RollOf("006"), roll);
}

TEST_F(PagesTest, WholeBahtFieldsAreRoundedHalfToEvenAndKeptInBounds) {
  // A half goes to the even neighbour before the bounds are checked: 32766.5 becomes 32766 and is
  // taken, 32767.5 becomes 32768 and is refused, 4.5 becomes 4. The spouse premium is stored in 16
  // bits, which explains its upper bound of 32767; the other two have 32 bits and name only a
  // lower bound when refusing -1.
  struct Case {
    int field;  // 15 spouse premium, 16 education, 17 sport
    const char* typed;
    bool taken;
    std::size_t offset;
    std::string stored;
    const char* message;
  } cases[] = {
      {15, "32767", true, 370, BytesOf<std::int16_t>(32767), ""},
      {15, "32766.5", true, 370, BytesOf<std::int16_t>(32766), ""},
      {15, "32767.5", false, 0, "", "MUST BE 0 TO 32767"},
      {15, "32768", false, 0, "", "MUST BE 0 TO 32767"},
      {15, "-1", false, 0, "", "MUST BE 0 TO 32767"},
      {16, "-1", false, 0, "", "MUST NOT BE BELOW 0"},
      {17, "4.5", true, 366, BytesOf<std::int32_t>(4), ""},
      {17, "9999999", true, 366, BytesOf<std::int32_t>(9999999), ""},
  };
  // To field 15.
  const std::string toSpouse = Enters(14);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    const auto before = Tree();
    std::string roll = RollOf("006");
    const int rows[] = {21, 22, 23};
    const std::string to = OpenPage("006", 3) + toSpouse + Enters(c.field - 15) + "\"" + c.typed + "\"";
    // Several cases share a message and the frames of earlier cases are still counted, so the
    // number seen before this case is subtracted afterwards.
    const int shown = FramesShowing(c.message);
    if (c.taken) {
      Run(to + " {Esc} {Enter}" + kLeave);
      FundDatesMasked(roll);
      Patch(roll, c.offset, c.stored);
      EXPECT_EQ(RollOf("006"), roll);
    } else {
      // Refused as the field is left, and again at a save: the field again,
      // nothing written.
      h.Keys(to + " {Enter}");
      ExpectCursorOnRow(rows[c.field - 15], "the same field again");
      // Esc and Enter try to save, which refuses the amount a second time and returns to the
      // field. The second Esc with Right and Enter then gives the changes up, making two flashes
      // in all.
      Run("{Esc} {Enter} {Esc} {Right} {Enter}" + kLeave);
      EXPECT_EQ(FramesShowing(c.message) - shown, 2);
      EXPECT_TRUE(ChangedSince(before).empty());
    }
    // Puts the payroll file back, so that the next case starts from the sample amounts and not
    // from those just saved.
    dir.Write(kRollFile, before.at(kRollFile));
  }
}

TEST_F(PagesTest, TheBoundsOfAWholeBahtFieldFlashInsideThePageBox) {
  // The English message is 20 characters long with its blanks and the Thai one 29, counting vowel
  // and tone marks. From columns 55 and 46 both end at 74, the last column inside the box.
  struct Case {
    int languageFlag;
    const char* message;
    int col;  // the flash, a blank on either side, ends before the box's edge at 75
  } cases[] = {
      {1, " MUST BE 0 TO 32767 ", 55},
      {0, " ต้องอยู่ระหว่าง 0 ถึง 32767 ", 46},
  };
  const std::string edge = "│" + std::string(5, ' ');  // the box's edge, and what lies beyond it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.languageFlag);
    const std::size_t seen = h.frames.Frames().size();
    h.Keys(OpenPage("006", 3) + Enters(14) + "\"32768\" {Enter}");  // on field 15
    ExpectCells(21, 75, edge, "the edge before the flash");
    // The page is left without saving, because a save would test the amount again and flash a
    // second time, and the count below expects one.
    Run("{Esc} {Right} {Enter}" + kLeave, 1, c.languageFlag);
    int flashes = 0;
    const auto& frames = h.frames.Frames();
    // Frames recorded before this case are skipped, as are those not taken during a pause. A
    // message drawn at another column does not match either, so a shifted flash fails as a count
    // of 0.
    for (std::size_t k = seen; k < frames.size(); ++k) {
      if (frames[k].reason != "pause" || Cells(frames[k].screen, 21, c.col, CountCells(c.message)) != c.message)
        continue;
      ++flashes;
      EXPECT_EQ(Cells(frames[k].screen, 21, 75, 6), edge) << "the box's edge while the flash shows";
    }
    EXPECT_EQ(flashes, 1);
  }
}

TEST_F(PagesTest, ThePageSavedOnARecordNeverBuiltKeepsEveryOtherByteOfTheBlankRecord) {
  NeverBuilt("006", kRollFile, PayrollRecord::kLength);
  Run(OpenPage("006", 3) + Enters(17) + kLeave);
  std::string expected = records::Encode(records::BlankPayrollRecord(records::BlankForm::EmployeeMaster));
  // The page's fields from their initial values: no insurance number yet,
  // the first option of each choice, the third of the tax condition, the
  // tenth ("0") of the children, table "01", the date masks.
  Patch(expected, 262, "1100");
  // The page replaces its own fields and nothing else, so the comparison also proves that bytes it
  // does not show keep the values of a blank employee record, with none of the filler left.
  Patch(expected, 338, "3");
  Patch(expected, 349, "0101");
  FundDatesMasked(expected);
  EXPECT_EQ(RollOf("006"), expected);
}

// ---------------------------------------------------------------------------
// The loan page

// The loan totals of one employee: the year record's loan slots and the
// period record's two loan totals.
struct LoanTotals {
  std::size_t yearAt = 0, payAt = 0;
  static constexpr std::size_t kLoanRepayment = 6449;  // slot s at + 8 (s - 1)
  static constexpr std::size_t kLoanRepaidMonth = 545, kLoanRepaidYear = 621;
};

TEST_F(PagesTest, F8EndsTheLoanAndClosesItsTotals) {
  const long n = PersonNumberOf("003");
  // Records are numbered from 1, so the employee's year record starts at (n - 1) times its length.
  // Slot s lies 8 (s - 1) bytes into the loan slots, which puts slot 13 at +96 and slot 14 at
  // +104.
  const std::size_t year = static_cast<std::size_t>(n - 1) * records::YearRecord::kLength + LoanTotals::kLoanRepayment;
  std::string years = dir.Read(kYearFile);
  Patch(years, year + 8 * 12, BytesOf(7500.0));  // slot 13: the loan so far
  Patch(years, year + 8 * 13, BytesOf(1.0));     // slot 14
  dir.Write(kYearFile, years);
  const auto before = Tree();
  std::string roll = RollOf("003");
  std::string pay = RecordBytes(kPayFile, n, records::PeriodPayRecord::kLength);

  // Enter confirms the question F8 asks, and that alone stores the ended loan and returns to the
  // spinner; no separate save follows.
  EXPECT_EQ(Run(OpenPage("003", 4) + "{F8} {Enter}" + kLeave), "MAINMENU.exe");
  Patch(roll, 300, "DD-MM-YYYY");
  Patch(roll, 310, BytesOf<std::int16_t>(0));
  Patch(roll, 312, BytesOf(0.0) + BytesOf(0.0) + BytesOf(0.0));
  EXPECT_EQ(RollOf("003"), roll);
  // Slot 14 takes over the 7500 from slot 13 and loses its old 1.0; adding the two would have
  // given 7501. Slot 13 then starts again from zero.
  Patch(years, year + 8 * 13, BytesOf(7500.0));
  Patch(years, year + 8 * 12, BytesOf(0.0));
  EXPECT_EQ(dir.Read(kYearFile), years);
  Patch(pay, LoanTotals::kLoanRepaidMonth, BytesOf(0.0));
  Patch(pay, LoanTotals::kLoanRepaidYear, BytesOf(0.0));
  EXPECT_EQ(RecordBytes(kPayFile, n, records::PeriodPayRecord::kLength), pay);
  EXPECT_EQ(ChangedSince(before), (std::vector<std::string>{kYearFile, kPayFile, kRollFile}));
}

TEST_F(PagesTest, F8AnsweredOtherwiseStaysOnTheField) {
  const auto before = Tree();
  // The first Enter moves to the second field, so the cursor check can tell staying on the capital
  // from a jump back to the top of the page.
  h.Keys(OpenPage("003", 4) + "{Enter} {F8} {Right} {Enter}");
  ExpectCursorOnRow(14, "still on the capital");
  EXPECT_EQ(Run("{Esc} {Right} {Enter}" + kLeave), "MAINMENU.exe");
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(PagesTest, ALoanDateMovedWithinItsMonthLeavesTheTotals) {
  // A year's loan total that no recomputation would give.
  const long n = PersonNumberOf("003");
  std::string pay = RecordBytes(kPayFile, n, records::PeriodPayRecord::kLength);
  Patch(pay, LoanTotals::kLoanRepaidYear, BytesOf(1.0));
  PutRecordBytes(kPayFile, n, pay);
  const auto before = Tree();
  std::string roll = RollOf("003");
  h.Keys(OpenPage("003", 4));
  ExpectCells(13, 31, "01-02-2004", "the loan date in the Christian era");
  Run("\"15\" {Enter} {Esc} {Enter}" + kLeave);
  Patch(roll, 300, "15-02-2547");
  EXPECT_EQ(RollOf("003"), roll);
  // Only the payroll file may differ, so the planted total of 1 in the period record is still
  // there. A recomputation would have replaced it.
  EXPECT_EQ(ChangedSince(before), std::vector<std::string>{kRollFile});
}

TEST_F(PagesTest, ALoanDateMovedToAnotherMonthRecomputesTheYearsLoanTotal) {
  const long n = PersonNumberOf("003");
  const auto before = Tree();
  const std::string years = before.at(kYearFile);
  const std::size_t year = static_cast<std::size_t>(n - 1) * records::YearRecord::kLength + LoanTotals::kLoanRepayment;
  // Reads from the snapshot, with slots counted from 1: slots 1 to 12 are the months and 13 is the
  // loan so far.
  auto slot = [&](int s) { return ValueAt<double>(years, year + 8 * static_cast<std::size_t>(s - 1)); };
  std::string pay = RecordBytes(kPayFile, n, records::PeriodPayRecord::kLength);

  Run(OpenPage("003", 4) + "\"01\" {Right} \"03\" {Enter} {Esc} {Enter}" + kLeave);
  std::string roll = before.at(kRollFile).substr(static_cast<std::size_t>(n - 1) * PayrollRecord::kLength,
                                                 PayrollRecord::kLength);
  Patch(roll, 300, "01-03-2547");
  EXPECT_EQ(RollOf("003"), roll);
  // From March to April, the months before May, on top of slot 13.
  Patch(pay, LoanTotals::kLoanRepaidYear, BytesOf(slot(13) + slot(3) + slot(4)));
  Patch(pay, LoanTotals::kLoanRepaidMonth, BytesOf(0.0));  // nothing repaid in May yet
  EXPECT_EQ(RecordBytes(kPayFile, n, records::PeriodPayRecord::kLength), pay);
  EXPECT_EQ(dir.Read(kYearFile), years);
  EXPECT_EQ(dir.Read(kMonthFile), before.at(kMonthFile));
  // Guards the test itself: with nothing repaid in March and April the expected total would equal
  // slot 13 alone, and leaving the months out would go unnoticed.
  EXPECT_GT(slot(3) + slot(4), 0.0);  // the sample repaid in those months
}

TEST_F(PagesTest, F5ChoosesThePeriodsOfTheInstalment) {
  std::string roll = RollOf("013");  // group 02: two periods, the second
  h.Keys(OpenPage("013", 4));
  ExpectCells(17, 30, "{01}", "the flags of two periods");
  h.Keys(Enters(4) + "{F5} {Right} {Right} {Enter} {Enter} {Enter}");
  ExpectCells(17, 30, "{11}", "every period");
  Run("{Enter}" + kLeave);
  // The two flags are kept as one number: 11 read in binary is 3.
  Patch(roll, 310, BytesOf<std::int16_t>(3));
  EXPECT_EQ(RollOf("013"), roll);
}

TEST_F(PagesTest, TheFlagFieldIsAsWideAsThePaymentsOfTheGroup) {
  struct Case {
    const char* name;
    const char* code;
    std::optional<std::string> groupCode;  // put into the employee's payroll record
    // A record added to the pay groups: blank but for this code and, when
    // given, this count of payments (blanks read as 8224).
    std::optional<std::string> addedGroup;
    std::optional<std::int16_t> addedPayments;
    bool groupPaysNoPeriod;  // group 03 (the third record) with 0 payments
    // The blank after the closing brace belongs to the check, since it shows that the field ends
    // there. Without a usable group one flag of 0 is shown, while a group with no payments gets no
    // flag at all. In the blank code case the added group has two payments, so matching it would
    // show two flags.
    const char* shown;
  } cases[] = {
      {"group 01, one payment", "003", std::nullopt, std::nullopt, std::nullopt, false, "{1} "},
      {"group 02, two payments", "013", std::nullopt, std::nullopt, std::nullopt, false, "{01} "},
      {"no such group", "006", "99", std::nullopt, std::nullopt, false, "{0} "},
      {"a blank code matches no group", "006", "  ", "  ", 2, false, "{0} "},
      {"a count of payments outside 0-5 is no group", "006", "09", "09", std::nullopt, false, "{0} "},
      {"a group of no payments", "020", std::nullopt, std::nullopt, std::nullopt, true, "{} "},
  };
  const auto sample = Tree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.groupCode) {
      std::string roll = RollOf(c.code);
      Patch(roll, 9, *c.groupCode);
      PutRollOf(c.code, roll);
    }
    std::string groups = sample.at(kPayGroupFile);
    if (c.addedGroup) {
      std::string added(records::PayGroupRecord::kLength, ' ');
      Patch(added, 0, *c.addedGroup);
      if (c.addedPayments) Patch(added, 30, BytesOf(*c.addedPayments));
      groups += added;
    }
    // Changes the count of payments, at offset 30, in the third record. The record's position is
    // used and not its code.
    if (c.groupPaysNoPeriod) Patch(groups, 2 * records::PayGroupRecord::kLength + 30, BytesOf<std::int16_t>(0));
    dir.Write(kPayGroupFile, groups);
    h.Keys(OpenPage(c.code, 4));
    ExpectCells(17, 30, c.shown, c.name);
    Run("{Esc}" + kLeave);
    // Writes back the whole sample, because a case may have changed both the pay groups and the
    // employee's payroll record.
    for (const auto& [name, bytes] : sample) dir.Write(name, bytes);
  }
}

// ---------------------------------------------------------------------------
// Another workstation

class LockedTest : public PagesTest {
 protected:
  int Flashes() const { return FramesShowing("Please Wait"); }
};

TEST_F(LockedTest, APersonRecordHeldElsewhereKeepsTheSpinnerClosed) {
  HeldElsewhere("..\\MASTER\\J!Person.DAT", PersonRecord::kLength, PersonNumberOf("003"));
  const auto before = Tree();
  h.Keys("\"003\" {Enter}");
  // Four retries by themselves, the fifth error asks.
  h.Check([this] {
    EXPECT_EQ(Flashes(), 5);
    EXPECT_EQ(FramesShowing("<PERSONAL>"), 0);
  });
  // Given up: back to the selection, whose search meets the lock once more.
  EXPECT_EQ(Run("{Esc} {Esc} {Esc}"), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("<PERSONAL>"), 0);
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(LockedTest, APageRecordHeldElsewhereKeepsThePageClosed) {
  HeldElsewhere("..\\MASTER\\P!Roll.DAT", PayrollRecord::kLength, PersonNumberOf("003"));
  const auto before = Tree();
  // The person record is free, so the employee is accepted and the spinner opens. The lock is met
  // when the page reads its payroll record.
  h.Keys(OpenPage("003", 3));
  h.Check([this] { EXPECT_EQ(Flashes(), 5); });
  h.Keys("{Esc}");
  ExpectCells(10, 31, "<INS./TAX>", "back on the spinner");
  EXPECT_EQ(Run(kLeave), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("TAX NO."), 0);
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(LockedTest, LoanTotalsGivenUpLeaveThePageUnsaved) {
  HeldElsewhere("..\\MASTER\\P!Pay.DAT", records::PeriodPayRecord::kLength, PersonNumberOf("003"));
  const auto before = Tree();
  // The page opens because its own payroll record is free. The held period record is needed when
  // F8 closes the totals, and the last Esc gives that up at the in-use prompt.
  h.Keys(OpenPage("003", 4) + "{F8} {Enter} {Esc}");
  ExpectCells(13, 31, "DD-MM-YYYY", "the page still open, the loan ended on it");
  EXPECT_EQ(Run("{Esc} {Right} {Enter}" + kLeave), "MAINMENU.exe");  // Esc asks: do not save
  EXPECT_EQ(FramesShowing("NOT SAVED"), 1);
  // The year and payroll files are unchanged too: a loan whose period totals cannot be reset is
  // not ended in the other records either.
  EXPECT_TRUE(ChangedSince(before).empty());
}

}  // namespace
