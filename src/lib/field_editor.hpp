// The field editor: the one routine through which every entry screen edits
// a value (codes, names, dates, times, amounts, percentages).
//
// A screen describes its fields once in a Form (row, column, length, text,
// kind per field, numbered from 1) and calls EditField for the field the
// cursor is on. EditField edits the field's text in place, checks dates and
// times when the field is left, and returns the key that ended the edit, so
// that the screen decides where to go next:
//   13 Enter, 15 Shift-Tab, 10/14/25 Ctrl-J/N/Y (these four set changed),
//   27 Esc (insert mode off), 72 Up, 80 Down,
//   300 + scan for any other extended key (F1 359, F3 361, F5 363, F8 366,
//   F10 368, PgDn 381, ...).
// Tab is ignored. Numeric kinds (97-99) are edited by EditNumericField.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace payroll::lib {

// Field kinds.
namespace field_kind {
inline constexpr int kText = 0;           // any character (also 1, 2 and every kind not listed)
inline constexpr int kAutoAdvance = 5;    // text; the edit ends when the last position is typed
inline constexpr int kDigits = 10;        // digits; 10-19 are fixed-format (no insert, Backspace, Del)
inline constexpr int kDateChecked = 11;   // date "DD-MM-YYYY", CheckDateText status 1 on leaving
inline constexpr int kDateEnglish = 12;   // date, CheckDateText status 2 (Christian era)
inline constexpr int kTime = 13;          // "HH:MM", digits and "-", CheckTimeText on leaving
inline constexpr int kTimeUnchecked = 14; // "HH:MM", digits, no check
inline constexpr int kCode = 20;          // digits, not fixed-format
inline constexpr int kSignedDecimal = 21; // digits, ".", "-"
inline constexpr int kPercent = 22;       // digits, ".", "-", "%"
inline constexpr int kWholeNumber = 97;   // EditNumericField: L \ 10 digits
inline constexpr int kDecimalNumber = 98; // EditNumericField: L \ 10 digits, ".", L MOD 10 decimals
inline constexpr int kNumberColon = 99;   // as 98 with ":" or "." as the separator
}  // namespace field_kind

// One field of an entry screen.
struct FormField {
  int row = 0;     // 1-25
  int column = 0;  // 1-80, the first character
  // Text kinds: the number of characters. Numeric kinds: the length code
  // L = digits x 10 + decimals.
  int length = 0;
  std::string text;  // the value, TIS-620, as many characters as the field
  int kind = field_kind::kText;
};

// The fields of an entry screen, numbered from 1; element 0 is unused.
// Screens may keep labels and other texts in further elements. Asking for
// an element past the end adds blank elements up to it (a const form gives
// a blank element instead); elements never move, so a reference to one
// stays good.
class Form {
 public:
  FormField& operator[](int i);
  const FormField& operator[](int i) const;
  // The highest element number in use.
  int Count() const { return static_cast<int>(fields_.size()) - 1; }

 private:
  std::deque<FormField> fields_{FormField{}};
};

// What the editor keeps between calls.
struct EditorState {
  // The visible width of a field is its whole length, up to 79 - the
  // column of field 1; otherwise min(length, 79 - its column).
  bool wholeWidth = false;
  // Insert (true) or overwrite; the same for every field of the program
  // until Ins or Esc changes it.
  bool insertMode = false;
  // The current field's scroll: the columns by which a field that would pass
  // column 78 is drawn further left, and the text positions hidden at the
  // left of the shown part.
  int shift = 0;
  int hiddenLeft = 0;
  // The cursor position within the text when the last edit ended.
  int cursor = 0;
};

EditorState& CurrentEditorState();

// Edits field i of the form. key receives the ending key (see above);
// changed is set when the text was changed or the edit ended with Enter,
// Shift-Tab, Ctrl-J, Ctrl-N or Ctrl-Y, and is never cleared here. sound
// below 99 lets the editor click and beep; 99 or more silences it and is
// reduced by 100.
void EditField(int i, Form& form, int& key, bool& changed, int& sound);
// The editor of the numeric kinds 97-99; EditField hands them to it.
void EditNumericField(int i, Form& form, int& key, bool& changed, int& sound);

// Draws field i with the cursor at text position p; s (in/out) is the
// number of text positions hidden at the left, w the visible width.
void ShowFieldValue(int i, int p, int& s, int w, const Form& form);

// Flips the insert mode and shows " Insert ON " or " Insert OFF " on row 24
// for a moment; the row is left as it was.
void ToggleInsertMode();

// Text helpers; each keeps the text's length. Positions count from 1.
// The text without the character at p and with a blank appended.
std::string StrDeleteAt(std::string_view text, int p);
// Inserts c before position p and drops the last character.
void StrInsertAt(char c, std::string& text, int p);
// Moves p one to the left and deletes the character there.
void DeleteCharBefore(std::string& text, int& p);

// The text of a number in the layout of a numeric kind (W = L \ 10,
// D = L MOD 10). 97: the whole value right-aligned in W (its first W
// characters when longer), W blanks for 0. 98 and 99: the whole part
// right-aligned in W ("0" when there is none, "-0" above -1, W - 1 blanks
// and "0" for 0), "." (98) or ":" (99), and the digits after the point
// filled with "0" or cut to D. Other kinds: the number left-aligned and cut
// to W.
std::string FormatNumberText(int lengthCode, int kind, double value);

}  // namespace payroll::lib
