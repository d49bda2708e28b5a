/*
 * Runs a form of numbered fields: each field is drawn with its label and frame, edited according
 * to its mode, and checked through the page object the caller supplies. Fields are numbered from
 * 1, and their values live in the text of the form cells, which the editing, drawing and checking
 * code share. Edit is the main loop: it asks the page before a field, runs the field, redraws it,
 * and lets the key and the page's answer decide where to go next. Draw and Close pass the same box
 * corners to the screen routine and belong together around Edit.
 */
#include "screens/entry_form.hpp"

#include <algorithm>
#include <utility>

#include "frame/program_frame.hpp"
#include "lib/help.hpp"
#include "lib/module_screen.hpp"
#include "lib/rounding.hpp"
#include "lib/thai_keyboard.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::screens {

namespace {

namespace keys = platform::keys;
constexpr int kEsc = keys::kEsc;
constexpr int kUp = keys::kUp;
constexpr int kF1 = keys::kExtendedBase + keys::kF1;

void PrintAt(int row, int col, ColorPair colour, std::string_view text) {
  lib::PrintInColor(row, col, colour.foreground, colour.background, text);
}

}  // namespace

std::string NotSavedMessage(int languageFlag) {
  return languageFlag != 0 ? std::string("NOT SAVED") : "ไม่ได้บันทึก"_tis.str();
}

// Letters are case-sensitive, and an unlisted one gives a Hidden field, which shows asterisks and
// is passed over. A mode set on the field itself overrides the letter.
FieldMode ModeOfLetter(char letter) {
  switch (letter) {
    case 'k':
    case 'i':
      return FieldMode::Typed;
    case 'C':
      return FieldMode::Choice;
    case 'F':
      return FieldMode::Stop;
    default:
      return FieldMode::Hidden;
  }
}

// With four options and lastIsZero, a value of 0 gives option 4, while 7 is out of range and gives
// zeroOption.
int ChoiceCoding::NumberOf(std::string_view value, int optionCount) const {
  const int n = text::CInt(text::Val(value));
  if (lastIsZero && n == 0) return optionCount;
  if (n < 1 || n > optionCount) return zeroOption;
  return n;
}

// The last option is written as a single "0" under lastIsZero, whatever digits says; other numbers
// are padded with zeros.
std::string ChoiceCoding::ValueOf(int number, int optionCount) const {
  if (lastIsZero && number == optionCount) return "0";
  return text::ZeroPad(number, digits);
}

int ChoiceCoding::NumberOf(std::string_view value, const std::vector<std::string>& options) const {
  const int count = static_cast<int>(options.size());
  if (!valueIsText) return NumberOf(value, count);
  // Trailing blanks are ignored on both sides, and the first of two equal options wins.
  for (int k = 1; k <= count; ++k)
    if (text::RTrim(options[static_cast<std::size_t>(k - 1)]) == text::RTrim(value)) return k;
  // The cap keeps a positive zeroOption from pointing past a short or empty list.
  return std::min(zeroOption, count);
}

std::string ChoiceCoding::ValueOf(int number, const std::vector<std::string>& options) const {
  const int count = static_cast<int>(options.size());
  if (!valueIsText) return ValueOf(number, count);
  return number >= 1 && number <= count ? options[static_cast<std::size_t>(number - 1)] : std::string();
}

EntryForm::EntryForm(EntryFormLayout layout) : layout_(std::move(layout)) {}

int EntryForm::Add(EntryField field) {
  // The field must be stored first, because InitialValue reads it back by number. The cell starts
  // with that initial value, so real values have to be loaded after Add.
  fields_.push_back(std::move(field));
  const int i = Count();
  const EntryField& f = Field(i);
  lib::FormField& cell = form_[i];
  cell.row = f.row;
  cell.column = f.column;
  cell.length = f.length;
  cell.kind = f.kind;
  cell.text = InitialValue(i);
  return i;
}

std::string EntryForm::InitialValue(int i) const {
  const EntryField& f = Field(i);
  if (f.kind == lib::field_kind::kDigits) return "DD-MM-YYYY";
  if (f.kind == lib::field_kind::kWholeNumber || f.kind == lib::field_kind::kDecimalNumber) {
    double zero = 0;
    std::string mode = "B2";
    std::int16_t code = static_cast<std::int16_t>(f.length);
    return lib::RoundAmount(zero, mode, code, "");
  }
  return std::string(static_cast<std::size_t>(std::max(f.length, 0)), ' ');
}

// The length is kept in both the field and its cell, so both change together. Whatever the field
// held is replaced by its initial value.
void EntryForm::Resize(int i, int length) {
  Field(i).length = length;
  form_[i].length = length;
  form_[i].text = InitialValue(i);
}

int EntryForm::ChoiceNumber(int i) const {
  const EntryField& f = Field(i);
  return f.coding.NumberOf(Value(i), f.options);
}

std::string EntryForm::ShownText(int i) const {
  const EntryField& f = Field(i);
  switch (f.mode.value_or(ModeOfLetter(f.letter))) {
    case FieldMode::Choice: {
      if (f.options.empty()) return "";
      // Every choice is padded to the widest option, so a short one drawn over a long one leaves
      // no stray letters behind.
      std::size_t w = 0;
      for (const auto& o : f.options) w = std::max(w, o.size());
      const int number = ChoiceNumber(i);
      if (number < 1) return text::PadRight(f.coding.valueIsText ? Value(i) : std::string(), w);
      // An unmatched text value may have been given a positive zeroOption; the stored text is
      // shown then, not an option it does not equal.
      if (f.coding.valueIsText && text::RTrim(f.options[static_cast<std::size_t>(number - 1)]) != text::RTrim(Value(i)))
        return text::PadRight(Value(i), w);
      return text::PadRight(f.options[static_cast<std::size_t>(number - 1)], w);
    }
    case FieldMode::Hidden:
      return std::string(static_cast<std::size_t>(std::max(f.length, 0)), '*');
    case FieldMode::Typed:
    case FieldMode::Stop:
      break;
  }
  return Value(i);
}

void EntryForm::DrawField(int i) {
  const EntryField& f = Field(i);
  std::string open = f.frameOpen, close = f.frameClose;
  // The default frame applies only when neither side is set; a field with just one side keeps the
  // other empty.
  if (open.empty() && close.empty()) {
    switch (f.letter) {
      case 'k':
      case 'i':
        open = "[", close = "]";
        break;
      case 'F':
        open = "{", close = "}";
        break;
      default:
        open = "<", close = ">";
        break;
    }
  }
  const std::string shown = ShownText(i);
  const ColorPair labels = f.labelColors.value_or(layout_.labels);
  PrintAt(f.row, f.labelColumn > 0 ? f.labelColumn : layout_.labelColumn, labels, f.label);
  // The field's column is that of the value, so the frame starts to its left. The value is then
  // printed again in its own colours.
  PrintAt(f.row, f.column - static_cast<int>(open.size()), f.frameColors.value_or(labels), open + shown + close);
  PrintAt(f.row, f.column, layout_.values, shown);
  platform::Color(7, 0);
}

void EntryForm::Draw(EntryFormPage& page) {
  if (layout_.box) {
    const FormBox& b = *layout_.box;
    lib::SaveRestoreScreenBox(b.top, b.left, b.bottom, b.right, "iB");
    if (!layout_.title.empty()) PrintAt(b.top, b.left + 1, {10, 0}, layout_.title + "   ***");
  }
  for (int i = 1; i <= Count(); ++i) DrawField(i);
  page.DrawExtras(*this);
  platform::Color(7, 0);
}

void EntryForm::Close() {
  if (layout_.box) {
    const FormBox& b = *layout_.box;
    lib::SaveRestoreScreenBox(b.top, b.left, b.bottom, b.right, "oB");
  }
}

void EntryForm::FlashAtField(int i, std::string_view message) const {
  const EntryField& f = Field(i);
  // The flash takes the message and a blank on either side, and stays inside
  // the form's box when there is one (else on the row).
  const int first = layout_.box ? layout_.box->left + 1 : 1;
  const int last = layout_.box ? layout_.box->right - 1 : 80;
  // With the box's right edge at 70, last is 69 and an 11-character message starts at 57 at the
  // latest, filling 57 to 69 with its blanks. A message too wide for the box starts at first and
  // runs over on the right.
  const int col = std::max(first, std::min(f.column, last - 1 - static_cast<int>(message.size())));
  lib::FlashMessage(f.row, col, message);
}

int EntryForm::RunField(int i, int arrivedWith, bool& edited) {
  EntryField& f = Field(i);
  int key = 0;
  switch (f.mode.value_or(ModeOfLetter(f.letter))) {
    case FieldMode::Typed: {
      // Declared outside the condition so that the switch lasts until EditField has returned.
      std::optional<lib::KeyboardSwitch> language;
      if (f.keyboard != InputLanguage::AsItIs) language.emplace(2, f.keyboard == InputLanguage::Thai ? 1 : 0);
      int sound = 0;
      lib::EditField(i, form_, key, edited, sound);
      break;
    }
    case FieldMode::Choice: {
      const int count = static_cast<int>(f.options.size());
      int moved = 0;
      const int current = ChoiceNumber(i);
      const int chosen = lib::ChooseOption(f.options, count, current, f.row, f.column, key, moved);
      // A choice never reached stays so when it is left with Esc unmoved.
      const bool unchosen = current < 1 && key == kEsc && moved == 0;
      if (chosen > 0 && !unchosen) {
        const std::string value = f.coding.ValueOf(chosen, f.options);
        // The comparison is on the coded value, so confirming the same option is no edit unless
        // its coding differs from what was stored.
        edited = value != Value(i);
        Value(i) = value;
      }
      break;
    }
    // A list of one option only waits for a key; the value cannot change.
    case FieldMode::Stop: {
      const std::vector<std::string> shown{Value(i)};
      int moved = 0;
      lib::ChooseOption(shown, 1, 1, f.row, f.column, key, moved);
      break;
    }
    // Edit holds Up at field 1, so returning Up from a hidden first field could keep the loop
    // there forever.
    case FieldMode::Hidden:
      // Nothing to edit: passed over in the direction of travel (forward
      // from the first field).
      key = arrivedWith == kUp && i > 1 ? kUp : 0;
      break;
  }
  return key;
}

// Checks only values that differ from the last accepted ones and stops at the first refusal, whose
// number goes into failed. The value is recorded after CheckField, so a change the page makes to
// it counts as checked.
bool EntryForm::ValuesCheckedForSave(EntryFormPage& page, int& failed) {
  for (int j = 1; j <= Count(); ++j) {
    if (Value(j) == checked_[static_cast<std::size_t>(j)]) continue;
    if (!page.CheckField(*this, j)) {
      failed = j;
      return false;
    }
    checked_[static_cast<std::size_t>(j)] = Value(j);
  }
  return true;
}

EntryFormResult EntryForm::Edit(EntryFormPage& page, int first, bool unsaved) {
  // What is loaded counts as checked: only what the clerk types is judged.
  checked_.assign(static_cast<std::size_t>(Count() + 1), std::string());
  for (int j = 1; j <= Count(); ++j) checked_[static_cast<std::size_t>(j)] = Value(j);
  bool changed = unsaved;
  int arrivedWith = 0;
  // The inner max keeps the clamp bounds valid for a form without fields; the loop is then
  // skipped.
  int i = std::clamp(first, 1, std::max(Count(), 1));
  while (i >= 1 && i <= Count()) {
    FieldMove before = page.BeforeField(*this, i, arrivedWith);
    // The target field is put to BeforeField again with the same arrival key, so a page's
    // redirections must come to rest on some field.
    if (before.kind == FieldMove::Kind::GoTo) {
      i = before.field;
      continue;
    }
    bool edited = false;
    const int key = RunField(i, arrivedWith, edited);
    DrawField(i);
    arrivedWith = key;
    // A value typed or chosen counts as a change whatever key follows.
    if (edited) changed = true;
    if (key == kEsc) {
      if (Field(i).escape.value_or(layout_.escape) == EscapeRule::EndAtOnce || !changed) return {false, kEsc};
      // Answer 2 leaves without saving, and 1 saves once all changed values pass, or else moves to
      // the refused field. Any other answer returns to the current field.
      const int answer = lib::AskSaveChoice();
      if (answer == 2) return {false, kEsc};
      if (answer == 1) {
        int failed = 0;
        if (ValuesCheckedForSave(page, failed)) return {true, kEsc};
        i = failed;
      }
      continue;
    }
    // A field's own topic goes before the form's, and topic 0 shows nothing. Under another help
    // rule F1 goes on to the page like an ordinary key.
    if (key == kF1 && layout_.help == HelpKeyRule::ShowsHelp) {
      const long topic = Field(i).helpTopic != 0 ? Field(i).helpTopic : layout_.helpTopic;
      if (topic != 0) lib::ShowHelp(layout_.helpFile, frame::CurrentFrame().LanguageFlag, topic);
      continue;
    }
    // Any key that gets this far counts as a change, even when the value is the same, so a later
    // Esc may ask about saving.
    changed = true;
    const bool accepted = page.CheckField(*this, i);
    if (accepted) checked_[static_cast<std::size_t>(i)] = Value(i);
    // A refused value does not by itself hold the clerk in the field; OnRefused chooses the move.
    const FieldMove move = accepted ? page.OnKey(*this, i, key) : page.OnRefused(*this, i, key);
    switch (move.kind) {
      case FieldMove::Kind::Stay:
        continue;
      case FieldMove::Kind::Finish:
        return {true, key};
      case FieldMove::Kind::GoTo:
        i = move.field;
        continue;
      case FieldMove::Kind::Next:
        i = key == kUp ? std::max(1, i - 1) : i + 1;
        break;
    }
  }
  // Reached by stepping past the last field, by a GoTo outside the form, or at once when there are
  // no fields; in that last case the result is the caller's unsaved flag and key 0.
  return {changed, arrivedWith};
}

}  // namespace payroll::screens
