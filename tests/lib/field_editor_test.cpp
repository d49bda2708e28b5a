/*
 * Runs the field editor on a headless console with scripted keys and checks the text, the key
 * returned, the changed flag, the screen and the sounds. A test fills a form field, queues keys
 * and screen checks in the order they should happen, and then starts the editor, which consumes
 * them until a key ends the edit. A queued script therefore has to finish with such a key. Insert
 * mode and the cursor position live in editor state outside the form, so they carry over between
 * edits within a test and are reset around it. Two tables cover the text and number kinds, and the
 * last tests call the formatting and string helpers directly.
 */
#include "lib/field_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/tis620.hpp"
#include "lib/windows.hpp"
#include "platform/headless.hpp"
#include "support/screen_checks.hpp"

namespace payroll::lib {
namespace {

using platform::Key;
namespace keys = platform::keys;
namespace fk = field_kind;

using testing::Cells;

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitWindowSystem(1);
    // Insert mode left on by an earlier test would turn the overwriting that most scripts expect
    // into inserting.
    CurrentEditorState() = EditorState{};
  }
  void TearDown() override { CurrentEditorState() = EditorState{}; }

  // Sets up field i and returns it.
  FormField& Field(int i, int kind, int length, const std::string& utf8Text, int row = 5, int col = 10) {
    FormField& f = form[i];
    f.row = row;
    f.column = col;
    f.length = length;
    f.kind = kind;
    // TIS-620 stores a Thai letter in one byte, so field lengths and cursor positions count
    // letters. The text is not padded here; the editor does that itself.
    f.text = text::Utf8ToTisLossy(utf8Text);
    return f;
  }
  // Runs the editor on field i with the keys of a script.
  int Edit(int i, const std::string& script, int sound = 0) {
    // This only queues the keys; they are read once EditField runs. Tests that need a screen check
    // between two keys queue both themselves and call EditKeys.
    h.Keys(script);
    return EditKeys(i, sound);
  }
  int EditKeys(int i, int sound = 0) {
    // Starts at a value that no test expects, so a passing comparison shows that the editor set
    // the key.
    int key = -1;
    changed = false;
    EditField(i, form, key, changed, sound);
    // EditField changes its sound argument, and this copy lets a test see the value it left.
    soundAfter = sound;
    return key;
  }
  std::string Text(int i) { return text::TisToUtf8(form[i].text); }
  // Looks for a tone of exactly this frequency among the recorded sounds; beeps are not counted.
  bool Sounded(double hz) const {
    for (const auto& s : h.speaker.sounds)
      if (s.kind == platform::Sound::Tone && s.hz == hz) return true;
    return false;
  }

  testing::ScriptConsole h;
  Form form;
  bool changed = false;
  int soundAfter = 0;
};

struct KeyCase {
  const char* name;
  int kind;
  int length;
  // This text, the script and the expected text are UTF-8, converted on the way in and out of the
  // form.
  std::string text;
  std::string script;
  std::string expected;
  // Enter, Esc and control keys return their character code. Up and Down return their bare scan
  // codes 72 and 80, and function and other editing keys return 300 plus the scan code: F1 is 59,
  // hence 359, and PgDn is 81, hence 381.
  int key;
  // The flag is not a comparison of the old and new text: Shift-Tab and Ctrl-N leave "ABC" as it
  // was and still set it, while Up without typing leaves it false.
  bool changed;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in failure
// messages instead of its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EditFieldKeys : public EditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditFieldKeys, EditTheTextAndReturnTheKey) {
  const KeyCase& c = GetParam();
  Field(1, c.kind, c.length, c.text);
  EXPECT_EQ(Edit(1, c.script), c.key);
  EXPECT_EQ(Text(1), c.expected);
  EXPECT_EQ(changed, c.changed);
}

// In backspace_mid two Rights put the cursor on position 3, so Backspace removes B, pulls the rest
// left and adds a blank: "ACDEF ". End goes just behind the last letter, or onto the last position
// when the field is full, as del_at_last_position relies on. An auto-advance field returns the
// typed character itself as the key. The name field becomes part of the test's name, so a new row
// needs a unique one made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, EditFieldKeys,
    ::testing::Values(
        // Overwrite and insert; a short text is padded to its field first.
        KeyCase{"overwrite_keeps_length", fk::kText, 6, "ABC", R"("xy" {Enter})", "xyC   ", 13, true},
        KeyCase{"insert_shifts_right", fk::kText, 6, "ABC", R"({Ins} "xy" {Enter})", "xyABC ", 13, true},
        KeyCase{"insert_drops_last", fk::kText, 6, "ABCDEF", R"({Ins} "x" {Enter})", "xABCDE", 13, true},
        KeyCase{"thai_letters", fk::kText, 4, "", R"("กข" {Enter})", "กข  ", 13, true},
        // Deleting.
        KeyCase{"backspace_at_first_position", fk::kText, 4, "ABCD", "{Backspace} {Up}", "ABCD", 72, false},
        KeyCase{"backspace_mid", fk::kText, 6, "ABCDEF", "{Right} {Right} {Backspace} {Up}", "ACDEF ", 72, true},
        KeyCase{"del_at_last_position", fk::kText, 6, "ABCDEF", "{End} {Del} {Up}", "ABCDE ", 72, true},
        KeyCase{"home_and_end", fk::kText, 6, "AB", R"({End} "x" {Home} "y" {Enter})", "yBx   ", 13, true},
        KeyCase{"tab_is_ignored", fk::kText, 3, "ABC", R"({Tab} "x" {Enter})", "xBC", 13, true},
        // The key codes that end an edit.
        KeyCase{"shift_tab", fk::kText, 3, "ABC", "{ShiftTab}", "ABC", 15, true},
        KeyCase{"up", fk::kText, 3, "ABC", "{Up}", "ABC", 72, false},
        KeyCase{"down", fk::kText, 3, "ABC", "{Down}", "ABC", 80, false},
        KeyCase{"page_down", fk::kText, 3, "ABC", "{PgDn}", "ABC", 381, false},
        KeyCase{"f10", fk::kText, 3, "ABC", "{F10}", "ABC", 368, false},
        KeyCase{"f1", fk::kText, 3, "ABC", "{F1}", "ABC", 359, false},
        KeyCase{"esc", fk::kText, 3, "ABC", R"("z" {Esc})", "zBC", 27, true},
        KeyCase{"ctrl_n", fk::kText, 3, "ABC", "{Ctrl-N}", "ABC", 14, true},
        KeyCase{"ctrl_y", fk::kText, 3, "ABC", "{Ctrl-Y}", "ABC", 25, true},
        // Kind 5 ends by itself on its last position.
        KeyCase{"auto_advance_typed", fk::kAutoAdvance, 3, "", R"("abc")", "abc", 'c', true},
        KeyCase{"auto_advance_right", fk::kAutoAdvance, 2, "ab", "{Right} {Right}", "ab", 377, true},
        // Characters by kind.
        KeyCase{"code_digits_only", fk::kCode, 4, "", R"("a1b2" {Enter})", "12  ", 13, true},
        KeyCase{"code_takes_insert", fk::kCode, 4, "12", R"({Ins} "9" {Enter})", "912 ", 13, true},
        KeyCase{"fixed_format_ignores_ins_del_backspace", fk::kDigits, 4, "1234",
                R"({Ins} {Del} {Right} {Backspace} "9" {Up})", "1934", 72, true},
        KeyCase{"signed_decimal", fk::kSignedDecimal, 5, "", R"("-1.5%" {Enter})", "-1.5 ", 13, true},
        KeyCase{"percent", fk::kPercent, 5, "", R"("-1.5%" {Enter})", "-1.5%", 13, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(EditorTest, AControlCharacterIsStoredAsABlankInTextAndRefusedElsewhere) {
  Field(1, fk::kText, 3, "ABC");
  // The raw character 1 is queued directly, ahead of the Enter, because it is not a printable
  // character to put in a script's quotes.
  h.keys.AddKey(Key::Char(1));
  h.Keys("{Enter}");
  EditKeys(1);
  EXPECT_EQ(Text(1), " BC");
  Field(2, fk::kCode, 3, "123");
  h.keys.AddKey(Key::Char(1));
  h.Keys("{Enter}");
  EditKeys(2);
  EXPECT_EQ(Text(2), "123");
}

TEST_F(EditorTest, RefusedCharactersAndMovesPastTheEndsSoundTheShortTone) {
  Field(1, fk::kCode, 2, "1");
  Edit(1, R"({Left} "x" {End} {Right} {Up})");
  int shortTones = 0;
  // Counted by frequency, since the start click at 200 Hz is recorded too.
  for (const auto& s : h.speaker.sounds) shortTones += s.hz == 3000;
  EXPECT_EQ(shortTones, 3);  // Left at 1, "x", Right past the end (End itself stays inside)
  EXPECT_TRUE(Sounded(200));  // the click at the start
}

// The script holds two keys that sound a tone in the test above, so the empty list proves the
// silence. The value passed back is 100 - 100 = 0, ready for use as an ordinary sound setting.
TEST_F(EditorTest, SoundOf99OrMoreSilencesTheEditorAndIsReducedBy100) {
  Field(1, fk::kCode, 2, "12");
  Edit(1, R"({Left} "x" {Up})", 100);
  EXPECT_TRUE(h.speaker.sounds.empty());
  EXPECT_EQ(soundAfter, 0);
}

TEST_F(EditorTest, ShowsTheFieldInReverseWhileEditingAndPlainAfterwards) {
  Field(1, fk::kText, 5, "AB", 7, 20);
  h.Check([&] {
    EXPECT_EQ(Cells(h.screen(), 7, 20, 5), "AB   ");
    // At and the cursor functions count rows and columns from 0, while the field and Cells count
    // from 1, so row 7, column 20 is cell 6, 19 here.
    EXPECT_EQ(h.screen().At(6, 19).attr, platform::ColorAttribute(8, 7));
    EXPECT_EQ(h.screen().CursorRow(), 6);
    EXPECT_EQ(h.screen().CursorCol(), 19);
  });
  h.Keys("{Right}");
  h.Check([&] { EXPECT_EQ(h.screen().CursorCol(), 20); });
  h.Keys("{Enter}");
  EditKeys(1);
  EXPECT_EQ(Cells(h.screen(), 7, 20, 5), "AB   ");
  EXPECT_EQ(h.screen().At(6, 19).attr, 0x07);
  EXPECT_EQ(CurrentEditorState().cursor, 1);  // Enter sets the position to 0, which becomes 1
}

TEST_F(EditorTest, ALongFieldScrollsWithTheCursor) {
  // Column 70, length 20: 9 columns are visible (79 - 70).
  Field(1, fk::kText, 20, "ABCDEFGHIJKLMNOPQRST", 3, 70);
  h.Keys("{End}");
  h.Check([&] {
    EXPECT_EQ(Cells(h.screen(), 3, 70, 9), "LMNOPQRST");
    // With the cursor on position 20 and 9 columns visible, 20 - 9 = 11 characters are hidden, and
    // the first one shown is the twelfth letter, L.
    EXPECT_EQ(CurrentEditorState().hiddenLeft, 11);
  });
  h.Keys("{Home}");
  h.Check([&] { EXPECT_EQ(Cells(h.screen(), 3, 70, 9), "ABCDEFGHI"); });
  h.Keys("{Enter}");
  EditKeys(1);
}

// Dates and times.
TEST_F(EditorTest, ABlankDateShowsItsPatternAndTypingSkipsTheSeparators) {
  // Eight digits fill ten positions: the cursor steps over positions 3 and 6, where the pattern's
  // hyphens stay.
  Field(1, fk::kDateChecked, 10, "");
  h.Check([&] { EXPECT_EQ(Cells(h.screen(), 5, 10, 10), "DD-MM-YYYY"); });
  EXPECT_EQ(Edit(1, R"("01022547" {Enter})"), 13);
  EXPECT_EQ(Text(1), "01-02-2547");
}

TEST_F(EditorTest, TheDateCursorJumpsOverSeparatorsBothWays) {
  Field(1, fk::kDateChecked, 10, "01-02-2547", 5, 10);
  // The check runs later, inside EditKeys, when this call has long returned, so the column is
  // captured by value. Position p of the field stands at column 10 + p - 1, which puts position 4
  // at column 13.
  auto cursorAt = [&](int col) { h.Check([&, col] { EXPECT_EQ(h.screen().CursorCol() + 1, col); }); };
  h.Keys("{Right}");
  cursorAt(11);  // position 2
  h.Keys("{Right}");
  cursorAt(13);  // position 4
  h.Keys("{Left}");
  cursorAt(11);  // back to position 2
  h.Keys("{Up}");
  EditKeys(1);
}

// After the report the script goes on in the same call: two Rights move from position 1 to 2 and
// over the hyphen to 4, where "12" replaces the month. The caller sees just the second Enter.
TEST_F(EditorTest, ABadMonthLeftWithEnterIsEditedAgain) {
  Field(1, fk::kDateChecked, 10, "");
  // The first Enter reports month 13; the edit starts again at position 1.
  EXPECT_EQ(Edit(1, R"("01132547" {Enter} {Right} {Right} "12" {Enter})"), 13);
  EXPECT_EQ(Text(1), "01-12-2547");
  // Searches the frames recorded during the edit, not the final screen alone.
  EXPECT_FALSE(h.frames.FramesShowing("กรุณา KEY").empty());
}

// Esc runs the same check as Enter, but the edit ends all the same. A caller that gets 27 must
// expect an invalid date in the field.
TEST_F(EditorTest, ABadMonthLeftWithEscShowsTheReportAndKeepsTheText) {
  Field(1, fk::kDateChecked, 10, "");
  EXPECT_EQ(Edit(1, R"("01132547" {Esc})"), 27);
  EXPECT_EQ(Text(1), "01-13-2547");
  EXPECT_FALSE(h.frames.FramesShowing("กรุณา KEY").empty());
}

// No report may appear in any frame here; the unchecked text goes back to the caller together with
// the key for help.
TEST_F(EditorTest, F1LeavesADateWithoutTheCheck) {
  Field(1, fk::kDateChecked, 10, "");
  EXPECT_EQ(Edit(1, R"("01132547" {F1})"), 359);
  EXPECT_EQ(Text(1), "01-13-2547");
  EXPECT_TRUE(h.frames.FramesShowing("กรุณา KEY").empty());
}

// The year is typed as a Gregorian one, and month 13 is reported with the English part name.
TEST_F(EditorTest, TheSecondDateModeReportsInEnglish) {
  Field(1, fk::kDateEnglish, 10, "");
  EXPECT_EQ(Edit(1, R"("01132004" {Esc})"), 27);
  EXPECT_FALSE(h.frames.FramesShowing(" MONTH ERROR ").empty());
}

// The second entry needs no Home key: the edit restarts at position 1, so "0930" overwrites the
// refused "25:30" from its start.
TEST_F(EditorTest, TimesShowTheirPatternAndABadHourIsEditedAgain) {
  Field(1, fk::kTime, 5, "");
  h.Check([&] { EXPECT_EQ(Cells(h.screen(), 5, 10, 5), "HH:MM"); });
  EXPECT_EQ(Edit(1, R"("2530" {Enter} "0930" {Enter})"), 13);
  EXPECT_EQ(Text(1), "09:30");
}

// This kind shares the colon layout with the checked one but applies no range to hours or minutes.
TEST_F(EditorTest, AnUncheckedTimeTakesAnyDigits) {
  Field(1, fk::kTimeUnchecked, 5, "");
  EXPECT_EQ(Edit(1, R"("2599" {Enter})"), 13);
  EXPECT_EQ(Text(1), "25:99");
}

// Insert mode.
TEST_F(EditorTest, InsertModeLastsIntoTheNextFieldAndEscTurnsItOff) {
  Field(1, fk::kText, 4, "AB");
  Field(2, fk::kText, 4, "CD", 6);
  Field(3, fk::kText, 4, "EF", 7);
  Edit(1, R"({Ins} {Enter})");
  EXPECT_TRUE(CurrentEditorState().insertMode);
  Edit(2, R"("x" {Esc})");
  EXPECT_EQ(Text(2), "xCD ");
  EXPECT_FALSE(CurrentEditorState().insertMode);
  Edit(3, R"("y" {Enter})");
  EXPECT_EQ(Text(3), "yF  ");
}

TEST_F(EditorTest, TheInsertNoticeLeavesRow24AsItWas) {
  auto& s = h.screen();
  s.Write(23, 0, "0123456789ABCDEF", 0x1E);
  // A full copy taken after row 24 is filled. The notices for switching on and off have to put
  // back what they covered, which the loop compares cell by cell.
  platform::Screen before = s;
  Field(1, fk::kText, 4, "AB");
  Edit(1, R"({Ins} {Ins} {Enter})");
  EXPECT_FALSE(h.frames.FramesShowing(" Insert ON ").empty());
  EXPECT_FALSE(h.frames.FramesShowing(" Insert OFF ").empty());
  for (int c = 0; c < 80; ++c) EXPECT_EQ(s.At(23, c), before.At(23, c)) << "column " << c + 1;
}

// Numbers.
struct NumberCase {
  const char* name;
  int kind;
  // Ten times the places of the whole part plus the decimals. 102 gives 10 places, a point and 2
  // decimals, 13 characters in all; 50 gives 5 places and no point.
  int lengthCode;
  std::string text;
  std::string script;
  std::string expected;
  int key;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class EditNumberKeys : public EditorTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(EditNumberKeys, EditTheNumberAndReturnTheKey) {
  const NumberCase& c = GetParam();
  Field(1, c.kind, c.lengthCode, c.text);
  EXPECT_EQ(Edit(1, c.script), c.key);
  EXPECT_EQ(Text(1), c.expected);
}

// Typed digits enter at the right of the whole part: 3 after "12.75" gives 123.75 and leaves the
// decimals. The point moves to the decimals, where the first digit clears the old ones, so "." and
// 5 give 12.50. A minus counts only before any digit, so "12-3" gives 123 and a standing 75
// refuses it. Ins, and Del in the whole part, end the edit, while Del in the decimals takes back
// the last digit typed there.
INSTANTIATE_TEST_SUITE_P(
    Table, EditNumberKeys,
    ::testing::Values(
        NumberCase{"digits_enter_from_the_right", fk::kDecimalNumber, 102, "", R"("1234" {Enter})", "      1234.00", 13},
        NumberCase{"point_then_decimals", fk::kDecimalNumber, 72, "", R"("." "5" {Enter})", "      0.50", 13},
        NumberCase{"typing_continues_the_digits", fk::kDecimalNumber, 52, "   12.75", R"("3" {Enter})", "  123.75", 13},
        NumberCase{"first_decimal_clears_the_old_ones", fk::kDecimalNumber, 52, "   12.75", R"("." "5" {Enter})",
                   "   12.50", 13},
        NumberCase{"right_enters_the_decimals", fk::kDecimalNumber, 52, "   12.75", R"({Right} "25" {Enter})",
                   "   12.25", 13},
        NumberCase{"left_goes_back_to_the_whole_part", fk::kDecimalNumber, 52, "", R"({Right} "5" {Left} "7" {Enter})",
                   "    7.50", 13},
        NumberCase{"whole_part_full", fk::kDecimalNumber, 32, "123.00", R"("4" {Enter})", "123.00", 13},
        NumberCase{"decimals_full", fk::kDecimalNumber, 32, "", R"("." "123" {Enter})", "  0.12", 13},
        NumberCase{"backspace_removes_the_last_digit", fk::kDecimalNumber, 52, "  123.00", R"({Backspace} {Enter})",
                   "   12.00", 13},
        NumberCase{"backspace_to_the_placeholder", fk::kDecimalNumber, 52, "    7.00", R"({Backspace} {Backspace} {Enter})",
                   "    0.00", 13},
        NumberCase{"backspace_in_the_decimals_beeps", fk::kDecimalNumber, 52, "    7.25", R"("." {Backspace} {Enter})",
                   "    7.25", 13},
        NumberCase{"del_in_the_decimals_undoes_the_last", fk::kDecimalNumber, 52, "", R"("." "57" {Del} {Enter})",
                   "    0.50", 13},
        NumberCase{"del_in_the_whole_part_ends", fk::kDecimalNumber, 52, "    7.25", "{Del}", "    7.25", 383},
        NumberCase{"ins_ends", fk::kDecimalNumber, 52, "    7.25", "{Ins}", "    7.25", 382},
        NumberCase{"one_minus_only", fk::kDecimalNumber, 52, "", R"("-5-" {Enter})", "   -5.00", 13},
        NumberCase{"minus_not_in_the_decimals", fk::kDecimalNumber, 52, "", R"("." "-" {Enter})", "    0.00", 13},
        NumberCase{"minus_only_before_the_digits", fk::kDecimalNumber, 52, "", R"("12-3" {Enter})", "  123.00", 13},
        NumberCase{"minus_not_after_a_standing_amount", fk::kWholeNumber, 50, "   75", R"("-" {Enter})", "   75", 13},
        NumberCase{"other_characters_refused", fk::kDecimalNumber, 52, "", R"("a1%" {Enter})", "    1.00", 13},
        NumberCase{"whole_number", fk::kWholeNumber, 50, "", R"("12." {Enter})", "   12", 13},
        NumberCase{"whole_number_backspace_shows_0", fk::kWholeNumber, 50, "    7", R"({Backspace} {Enter})", "    0", 13},
        NumberCase{"text_out_of_layout_is_rewritten", fk::kDecimalNumber, 72, "12.5", "{Enter}", "     12.50", 13},
        NumberCase{"colon_kept_and_switches", fk::kNumberColon, 52, "   12:30", R"(":" "45" {Enter})", "   12:45", 13},
        NumberCase{"colon_kind_without_separator", fk::kNumberColon, 52, "12", "{Enter}", "   12.00", 13},
        NumberCase{"shift_tab", fk::kDecimalNumber, 52, "", "{ShiftTab}", "    0.00", 15},
        NumberCase{"up", fk::kDecimalNumber, 52, "", "{Up}", "    0.00", 72},
        NumberCase{"page_down", fk::kDecimalNumber, 52, "", "{PgDn}", "    0.00", 381},
        NumberCase{"f10", fk::kDecimalNumber, 52, "", "{F10}", "    0.00", 368},
        NumberCase{"esc", fk::kDecimalNumber, 52, "", R"("4" {Esc})", "    4.00", 27},
        NumberCase{"tab_is_ignored", fk::kDecimalNumber, 52, "", R"({Tab} "4" {Enter})", "    4.00", 13}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ANumberShowsAsTypedWhileEditing) {
  Field(1, fk::kDecimalNumber, 102, "", 9, 30);
  h.Keys(R"("1234")");
  h.Check([&] {
    EXPECT_EQ(Cells(h.screen(), 9, 30, 13), "      1234.00");
    EXPECT_EQ(h.screen().At(8, 29).attr, platform::ColorAttribute(8, 7));
    // The field starts at column 30 and its whole part has 10 places, so the cursor rests at 30 +
    // 10 - 1 = 39 while digits move left past it. The point stands at column 40 and the first
    // decimal at 41.
    EXPECT_EQ(h.screen().CursorCol() + 1, 39);  // the right end of the whole part
  });
  h.Keys(R"(".")");
  h.Check([&] { EXPECT_EQ(h.screen().CursorCol() + 1, 41); });  // the first decimal place
  h.Keys("{Enter}");
  EXPECT_EQ(EditKeys(1), 13);
  EXPECT_TRUE(changed);
  EXPECT_EQ(h.screen().At(8, 29).attr, 0x07);
}

TEST_F(EditorTest, NumbersBeepOnRefusedKeys) {
  // A whole part of three places is already full with 123, so the next digit is the one refused
  // key.
  Field(1, fk::kDecimalNumber, 32, "123.00");
  Edit(1, R"("4" {Enter})");
  int beeps = 0;
  // Counted by the kind of sound, not by frequency as for the short tones of the text kinds.
  for (const auto& s : h.speaker.sounds) beeps += s.kind == platform::Sound::Beep;
  EXPECT_EQ(beeps, 1);
  EXPECT_TRUE(changed);  // Enter marks the field changed
}

struct FormatCase {
  int lengthCode;
  int kind;
  double value;
  std::string expected;
};

// Decimals beyond the layout are cut, not rounded: 1.239 gives 1.23 and -12.7 gives -12. A tiny
// value such as 1e-9 must come out as 0.00, not with an exponent. The colon kind writes the
// fraction as hundredths, so 3.5 is 3:50. A whole number of 0 is blank, one too long keeps its
// first digits, and the code kind is set to the left.
TEST(FormatNumberText, WritesEachKindsLayout) {
  const FormatCase cases[] = {
      {102, fk::kDecimalNumber, 1234, "      1234.00"},
      {72, fk::kDecimalNumber, 0, "      0.00"},
      {72, fk::kDecimalNumber, -0.5, "     -0.50"},
      {72, fk::kDecimalNumber, 0.05, "      0.05"},
      {72, fk::kDecimalNumber, 1.239, "      1.23"},
      {72, fk::kDecimalNumber, 1e-9, "      0.00"},
      {52, fk::kNumberColon, 3.5, "    3:50"},
      {50, fk::kWholeNumber, 0, "     "},
      {50, fk::kWholeNumber, -12.7, "  -12"},
      {30, fk::kWholeNumber, 12345, "123"},
      {50, fk::kCode, 12, "12   "},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(FormatNumberText(c.lengthCode, c.kind, c.value), c.expected) << c.lengthCode << " " << c.value;
}

// Positions count from 1. Deleting closes the gap and adds a blank at the end, and a position past
// the end changes nothing. Inserting pushes the last character out: y at position 4 of "xABC"
// replaces the C.
TEST(FieldTextHelpers, KeepTheTextsLength) {
  EXPECT_EQ(StrDeleteAt("ABCD", 2), "ACD ");
  EXPECT_EQ(StrDeleteAt("ABCD", 4), "ABC ");
  EXPECT_EQ(StrDeleteAt("ABCD", 5), "ABCD");
  std::string t = "ABCD";
  StrInsertAt('x', t, 1);
  EXPECT_EQ(t, "xABC");
  StrInsertAt('y', t, 4);
  EXPECT_EQ(t, "xABy");
  // The position is passed by reference and follows the deletion: from 3 the B at position 2 goes
  // and the position becomes 2. At position 1 there is nothing before it, so both stay as they
  // are.
  int p = 3;
  t = "ABCD";
  DeleteCharBefore(t, p);
  EXPECT_EQ(t, "ACD ");
  EXPECT_EQ(p, 2);
  p = 1;
  DeleteCharBefore(t, p);
  EXPECT_EQ(t, "ACD ");
  EXPECT_EQ(p, 1);
}

}  // namespace
}  // namespace payroll::lib
