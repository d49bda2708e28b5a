// The entry-form engine: the one table-driven engine of the suite's entry
// screens (the employee pages, and the pay-group, bank-writer and tax-form
// screens that follow).
//
// A screen describes its fields once, in a table on lib::Form: per field its
// row, column, length code, kind, value, label, letter and options. The
// engine gives every field its initial value, draws the labels, frames and
// values, and runs the one key loop: the keyboard language of the field, the
// editor or the choice list, help on F1, Up to the previous field, and on
// Esc the save question. What a screen adds of its own (its checks, its own
// keys, its extra texts, where the cursor goes before a field) it gives
// through an EntryFormPage; loading and storing the record stay with the
// screen, which writes when Edit says so.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/field_editor.hpp"

namespace payroll::screens {

// How the engine treats a field. By the letter of the table: "k" and "i"
// typed entry, "C" a choice list, "F" period flags (a stop: the flags are
// shown, a key is taken, a screen's own key changes them), any other letter
// a hidden value shown as asterisks and passed over.
enum class FieldMode { Typed, Choice, Stop, Hidden };
FieldMode ModeOfLetter(char letter);

// The keyboard language a typed field asks of the Thai keyboard driver.
enum class InputLanguage { AsItIs, English, Thai };

// The value of a choice field and the number of its option.
struct ChoiceCoding {
  // The option shown for a value that gives no option number (0, or a
  // number past the options). 0: none; the field shows blanks and keeps
  // its value until an option is chosen (a choice never reached).
  int zeroOption = 1;
  // The last option stands for the value 0 and is stored as "0".
  bool lastIsZero = false;
  // The digits of a stored number ("01" for 2).
  int digits = 1;
  // The value is the option's own text (a list of codes); a value that is
  // no option is shown as it is.
  bool valueIsText = false;

  int NumberOf(std::string_view value, int optionCount) const;
  std::string ValueOf(int number, int optionCount) const;
  // The text-valued forms, given the options.
  int NumberOf(std::string_view value, const std::vector<std::string>& options) const;
  std::string ValueOf(int number, const std::vector<std::string>& options) const;
};

struct ColorPair {
  int foreground = 7;
  int background = 0;
};

// What Esc does.
enum class EscapeRule {
  AskToSave,  // when something was changed: save, do not save, go on editing
  EndAtOnce,  // the screen ends with key 27; the values stay as they are
};

// One row of the table. The value lives in the form (EntryForm::Value).
struct EntryField {
  int row = 0;
  int column = 0;
  int length = 0;  // characters, or digits x 10 + decimals for kinds 97-99
  int kind = lib::field_kind::kText;
  std::string label;
  char letter = 'k';
  std::vector<std::string> options;  // choice fields
  ChoiceCoding coding;
  // Where the label stands; 0 takes the form's label column.
  int labelColumn = 0;
  InputLanguage keyboard = InputLanguage::AsItIs;
  // The F1 topic of the field; 0 takes the form's topic.
  long helpTopic = 0;
  // The frame around the value; empty takes the frame of the letter.
  std::string frameOpen, frameClose;
  // Overrides the mode the letter gives.
  std::optional<FieldMode> mode;
  // The colour of the label, and of the frame (unset: the label's); unset
  // takes the form's.
  std::optional<ColorPair> labelColors, frameColors;
  // What Esc does on this field; unset takes the form's rule.
  std::optional<EscapeRule> escape;
};

struct FormBox {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// What F1 does.
enum class HelpKeyRule {
  ShowsHelp,  // the help of the field's topic; the field stays current
  LikeOthers, // no help: F1 leaves the field as Enter does
};

struct EntryFormLayout {
  int labelColumn = 7;
  // A box drawn around the form (blanked and boxed, blanked again at Close),
  // with the title at its top row.
  std::optional<FormBox> box;
  std::string title;
  // F1: ShowHelp(helpFile, language, topic); topic 0 shows nothing.
  std::string helpFile;
  long helpTopic = 0;
  ColorPair labels{12, 0};
  ColorPair values{7, 0};
  EscapeRule escape = EscapeRule::AskToSave;
  HelpKeyRule help = HelpKeyRule::ShowsHelp;
};

class EntryForm;

// Where the cursor goes after a field.
struct FieldMove {
  enum class Kind { Next, Stay, Finish, GoTo };
  Kind kind = Kind::Next;
  int field = 0;  // GoTo
  static FieldMove Next() { return {}; }
  static FieldMove Stay() { return {Kind::Stay, 0}; }
  static FieldMove Finish() { return {Kind::Finish, 0}; }
  static FieldMove GoTo(int i) { return {Kind::GoTo, i}; }
};

// What a screen adds to the engine. Every hook may change values and
// redraw fields.
class EntryFormPage {
 public:
  virtual ~EntryFormPage() = default;
  // After the engine has drawn the form: the screen's extra texts.
  virtual void DrawExtras(EntryForm&) {}
  // Before field i is edited; arrivedWith is the key that left the field
  // before (0 at the start). Next edits field i; GoTo passes it.
  virtual FieldMove BeforeField(EntryForm&, int /*i*/, int /*arrivedWith*/) { return FieldMove::Next(); }
  // The check of field i's value, when the field is left with any key but
  // Esc and F1 and again when a value that was not checked is saved. False
  // keeps the cursor on the field (the hook has said why).
  virtual bool CheckField(EntryForm&, int /*i*/) { return true; }
  // Where the cursor goes after the check of field i refused its value
  // (left with key): by default the field is edited again.
  virtual FieldMove OnRefused(EntryForm&, int /*i*/, int /*key*/) { return FieldMove::Stay(); }
  // The screen's own keys, after the check passed.
  virtual FieldMove OnKey(EntryForm&, int /*i*/, int /*key*/) { return FieldMove::Next(); }
};

struct EntryFormResult {
  bool save = false;  // the screen writes its record
  int key = 0;        // the key that ended the editing (27 for Esc)
};

class EntryForm {
 public:
  explicit EntryForm(EntryFormLayout layout = {});

  // Adds a field with its initial value; returns its number (from 1).
  int Add(EntryField field);
  int Count() const { return static_cast<int>(fields_.size()); }
  EntryField& Field(int i) { return fields_[static_cast<std::size_t>(i - 1)]; }
  const EntryField& Field(int i) const { return fields_[static_cast<std::size_t>(i - 1)]; }
  std::string& Value(int i) { return form_[i].text; }
  const std::string& Value(int i) const { return form_[i].text; }
  EntryFormLayout& Layout() { return layout_; }
  lib::Form& Cells() { return form_; }

  // The value a field has before anything is loaded: "DD-MM-YYYY" for
  // kind 10, 0 in the number layout for kinds 97 and 98, blanks otherwise.
  std::string InitialValue(int i) const;
  // Gives field i another length and its initial value.
  void Resize(int i, int length);
  // The text a field shows: the value, the option of a choice, asterisks
  // for a hidden value.
  std::string ShownText(int i) const;
  int ChoiceNumber(int i) const;

  // The box with its title, every field, then the page's extras.
  void Draw(EntryFormPage& page);
  void DrawField(int i);
  // Edits from field first until the editing ends. unsaved: the values
  // hold changes not yet saved (a save that was given up), so that Esc asks.
  EntryFormResult Edit(EntryFormPage& page, int first = 1, bool unsaved = false);
  // Blanks the box.
  void Close();
  // Flashes a message at the field's row, from its column or as far left
  // as the message needs to stay inside the form's box (on the row when the
  // form has no box).
  void FlashAtField(int i, std::string_view message) const;

 private:
  int RunField(int i, int arrivedWith, bool& changed);
  bool ValuesCheckedForSave(EntryFormPage& page, int& failed);

  EntryFormLayout layout_;
  std::vector<EntryField> fields_;
  lib::Form form_;
  std::vector<std::string> checked_;  // each value as last checked (or loaded)
};

// What a screen flashes when a write was given up and nothing more is
// written: "ไม่ได้บันทึก" or "NOT SAVED".
std::string NotSavedMessage(int languageFlag);

}  // namespace payroll::screens
