#include "lib/field_editor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lib/dates.hpp"
#include "text/basic.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"

namespace payroll::lib {

namespace {

namespace keys = platform::keys;
using platform::Key;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// ASCII 32-126 and the TIS-620 letters, marks and signs.
bool IsPrintable(unsigned char c) { return (c >= 32 && c <= 126) || (c >= 0xA1 && c <= 0xFB); }
// Kinds 10-19 keep their layout: no insert, Backspace or Del.
bool IsFixedFormat(int kind) { return kind >= 10 && kind <= 19; }
bool IsDateKind(int kind) { return kind == field_kind::kDateChecked || kind == field_kind::kDateEnglish; }
bool IsTimeKind(int kind) { return kind == field_kind::kTime || kind == field_kind::kTimeUnchecked; }
bool IsSeparator(int kind, int p) {
  if (kind == field_kind::kTime) return p == 3;
  if (IsDateKind(kind) || kind == field_kind::kTimeUnchecked) return p == 3 || p == 6;
  return false;
}

// Whether the kind takes the character typed. The text kinds take any
// character (a control character is then stored as a blank); the others
// take only the printable characters named for them.
bool Accepts(int kind, unsigned char c) {
  switch (kind) {
    case field_kind::kTime:
      return IsDigit(c) || c == '-';
    case field_kind::kSignedDecimal:
      return IsDigit(c) || c == '.' || c == '-';
    case field_kind::kPercent:
      return IsDigit(c) || c == '.' || c == '-' || c == '%';
    default:
      if (kind >= 10 && kind <= 20) return IsDigit(c);
      return true;
  }
}

void ShortTone(bool quiet) {
  if (!quiet) platform::CurrentConsole().Tone(3000, 0.1);
}

// Prints the visible part of a field in 7 on 0 where it stands, as it is
// left on the screen after the edit.
void ShowLeftField(const FormField& f, int s, int w) {
  platform::Color(7, 0);
  platform::Locate(f.row, f.column);
  platform::Print(text::Mid(f.text, s + 1, w));
}

bool AllBlank(std::string_view s) { return text::Trim(s).empty(); }

// The keys that end an edit alike in both editors: Enter, Ctrl-J, Ctrl-N,
// Ctrl-Y and Shift-Tab, which mark the field changed; Esc, which turns
// insert mode off; Up and Down. Returns the code to hand back, or 0 for
// any other key.
int CommonEndingKey(Key k, bool& changed) {
  if (!k.IsExtended()) {
    switch (k.ch) {
      case keys::kEnter:
      case keys::kCtrlJ:
      case keys::kCtrlN:
      case keys::kCtrlY:
        changed = true;
        return k.ch;
      case keys::kEsc:
        CurrentEditorState().insertMode = false;
        return k.ch;
      default:
        return 0;
    }
  }
  switch (k.scan) {
    case keys::kShiftTab:
      changed = true;
      return keys::kShiftTab;
    case keys::kUp:
    case keys::kDown:
      return k.scan;
    default:
      return 0;
  }
}

// The digits after the point of a number, and its whole part, as plain
// decimal text without an exponent.
void SplitNumber(double value, std::string& whole, std::string& fraction) {
  std::string t = text::NumberText(value);
  if (t.find_first_of("DE") != std::string::npos) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.12f", value);
    t = buf;
  }
  std::size_t dot = t.find('.');
  whole = t.substr(0, dot);
  fraction = dot == std::string::npos ? "" : t.substr(dot + 1);
}

}  // namespace

FormField& Form::operator[](int i) {
  if (i < 0) i = 0;
  while (static_cast<int>(fields_.size()) <= i) fields_.emplace_back();
  return fields_[static_cast<std::size_t>(i)];
}

const FormField& Form::operator[](int i) const {
  static const FormField kBlank{};
  if (i < 0 || i >= static_cast<int>(fields_.size())) return kBlank;
  return fields_[static_cast<std::size_t>(i)];
}

EditorState& CurrentEditorState() {
  static EditorState state;
  return state;
}

std::string StrDeleteAt(std::string_view text, int p) {
  std::string s(text);
  if (p < 1 || p > static_cast<int>(s.size())) return s;
  s.erase(static_cast<std::size_t>(p - 1), 1);
  s += ' ';
  return s;
}

void StrInsertAt(char c, std::string& text, int p) {
  if (p < 1 || p > static_cast<int>(text.size())) return;
  text.insert(static_cast<std::size_t>(p - 1), 1, c);
  text.pop_back();
}

void DeleteCharBefore(std::string& text, int& p) {
  if (p < 2) return;
  --p;
  text = StrDeleteAt(text, p);
}

void ToggleInsertMode() {
  EditorState& st = CurrentEditorState();
  // " Insert OFF " takes 12 cells: all of them are saved and put back.
  SavedCells saved;
  SaveRestoreScreenRow(24, 1, 11, 0, saved);
  platform::Locate(24, 1);
  platform::Color(31, 13);
  platform::Print(st.insertMode ? " Insert OFF " : " Insert ON ");
  st.insertMode = !st.insertMode;
  platform::Color(7, 0);
  BeepPause(0.5);
  SaveRestoreScreenRow(24, 1, 11, 1, saved);
}

void ShowFieldValue(int i, int p, int& s, int w, const Form& form) {
  EditorState& st = CurrentEditorState();
  // Scroll so that the cursor lies inside the shown part. A cursor left of
  // it brings the part back to start at the cursor (never past the text's
  // start).
  if (p - s <= 0) {
    s = std::max(0, p - 1);
  } else {
    while (p - s > w) ++s;
  }
  st.hiddenLeft = s;
  const FormField& f = form[i];
  int shownAt = f.column - st.shift;
  platform::Color(8, 7);
  platform::Locate(f.row, shownAt);
  platform::Print(text::Mid(f.text, s + 1, w));
  platform::Locate(f.row, shownAt + p - s - 1);
  platform::ShowCursor(true);
}

namespace {

// The text editor of one field: a key loop over one small handler per key.
// Each handler changes the text, the position p or the ending code and
// says how the position is to be settled afterwards.
class TextFieldEditor {
 public:
  TextFieldEditor(int i, Form& form, bool& changed, bool quiet)
      : i_(i), form_(form), f_(form[i]), changed_(changed), quiet_(quiet), st_(CurrentEditorState()) {
    len_ = std::max(f_.length, 1);
    if (static_cast<int>(f_.text.size()) < len_) f_.text = text::PadRight(f_.text, static_cast<std::size_t>(len_));
    w_ = st_.wholeWidth ? std::min(len_, 79 - form_[1].column) : std::min(len_, 79 - f_.column);
    w_ = std::max(w_, 1);
    // A field (but the first) that would pass column 78 is drawn further left.
    st_.shift = (i_ != 1 && f_.column + len_ > 79) ? f_.column + len_ - 79 : 0;
    fixed_ = IsFixedFormat(f_.kind);
  }

  // Edits until a key ends the edit with a value that passes its check;
  // returns that key's code.
  int Run() {
    for (;;) {
      EditOnce();
      if (LeftWithGoodValue()) break;
    }
    ShowLeftField(f_, s_, w_);
    st_.cursor = p_;
    return code_;
  }

 private:
  // How a handler leaves the position: the way it moved (a separator is
  // skipped in that direction), and whether moving past the last position
  // ends the edit of an auto-advance field.
  struct Move {
    int direction = 1;
    bool pastEndEnds = false;
  };

  void EditOnce() {
    if (!quiet_) platform::CurrentConsole().Tone(200, 1);
    if (AllBlank(f_.text)) {
      if (IsDateKind(f_.kind)) f_.text = text::PadRight("DD-MM-YYYY", f_.text.size());
      if (IsTimeKind(f_.kind)) f_.text = text::PadRight("HH:MM", f_.text.size());
    }
    p_ = 1;
    s_ = 0;
    code_ = 0;
    for (ends_ = false; !ends_;) {
      ShowFieldValue(i_, p_, s_, w_, form_);
      Key k = platform::CurrentConsole().ReadKey();
      if (!k.IsExtended() && k.ch == keys::kTab) continue;
      Settle(OnKey(k));
    }
  }

  Move OnKey(Key k) {
    if (int ending = CommonEndingKey(k, changed_)) return OnEndingKey(ending);
    if (!k.IsExtended()) return k.ch == keys::kBackspace ? OnBackspace() : OnCharacter(k.ch);
    switch (k.scan) {
      case keys::kHome:
        p_ = 1;
        return {};
      case keys::kEnd:
        p_ = static_cast<int>(text::RTrim(f_.text.substr(0, static_cast<std::size_t>(len_))).size()) + 1;
        return {};
      case keys::kLeft:
        --p_;
        return {-1, false};
      case keys::kRight:
        ++p_;
        code_ = keys::kExtendedBase + k.scan;
        return {1, true};
      case keys::kIns:
        if (!fixed_) ToggleInsertMode();
        return {};
      case keys::kDel:
        OnDel();
        return {};
      default:
        code_ = keys::kExtendedBase + k.scan;
        ends_ = true;
        return {};
    }
  }

  Move OnEndingKey(int ending) {
    code_ = ending;
    ends_ = true;
    // The keys that mark the field changed also put the cursor before the
    // field, which Settle brings back to position 1.
    if (ending != keys::kEsc && ending != keys::kUp && ending != keys::kDown) p_ = 0;
    return {};
  }

  Move OnBackspace() {
    if (!fixed_ && p_ > 1) {
      DeleteCharBefore(f_.text, p_);
      changed_ = true;
    }
    return {-1, false};
  }

  Move OnCharacter(unsigned char c) {
    if (!Accepts(f_.kind, c)) {
      ShortTone(quiet_);
      return {};
    }
    const int typed = c;
    if (!IsPrintable(c)) c = ' ';  // text kinds store a control character as a blank
    if (st_.insertMode && !fixed_) StrInsertAt(static_cast<char>(c), f_.text, p_);
    else f_.text[static_cast<std::size_t>(p_ - 1)] = static_cast<char>(c);
    changed_ = true;
    code_ = typed;
    ++p_;
    return {1, true};
  }

  void OnDel() {
    if (fixed_) return;
    f_.text = StrDeleteAt(f_.text, p_);
    changed_ = true;
  }

  // Keeps the position on the field and off the separators of dates and
  // times; passing either end sounds, and passing the last position ends
  // the edit of an auto-advance field.
  void Settle(Move m) {
    if (IsSeparator(f_.kind, p_)) p_ += m.direction;
    if (p_ < 1) {
      ShortTone(quiet_);
      p_ = 1;
    } else if (p_ > len_) {
      if (f_.kind == field_kind::kAutoAdvance && m.pastEndEnds) {
        changed_ = true;
        ends_ = true;
      } else {
        ShortTone(quiet_);
      }
      p_ = len_;
    }
  }

  // Dates and times are checked on leaving, except for help (F1); a bad one
  // is edited again unless the user left with Esc.
  bool LeftWithGoodValue() {
    if (code_ == keys::kExtendedBase + keys::kF1) return true;
    float status = 0;
    if (IsDateKind(f_.kind)) {
      status = f_.kind == field_kind::kDateChecked ? 1.0f : 2.0f;
      CheckDateText(f_.text, f_.row, f_.column, status);
    } else if (f_.kind == field_kind::kTime) {
      CheckTimeText(f_.text, f_.row, f_.column, status);
    } else {
      return true;
    }
    return status != 99 || code_ == keys::kEsc;
  }

  int i_;
  Form& form_;
  FormField& f_;
  bool& changed_;
  const bool quiet_;
  EditorState& st_;
  int len_ = 1;
  int w_ = 1;
  bool fixed_ = false;
  int p_ = 1;      // the cursor's position in the text, from 1
  int s_ = 0;      // the positions hidden at the left
  int code_ = 0;   // the code handed back
  bool ends_ = false;
};

}  // namespace

void EditField(int i, Form& form, int& key, bool& changed, int& sound) {
  if (form[i].kind >= field_kind::kWholeNumber && form[i].kind <= field_kind::kNumberColon) {
    EditNumericField(i, form, key, changed, sound);
    return;
  }
  const bool quiet = sound >= 99;
  if (quiet) sound -= 100;
  key = TextFieldEditor(i, form, changed, quiet).Run();
}

std::string FormatNumberText(int lengthCode, int kind, double value) {
  const int w = std::max(lengthCode / 10, 0), d = std::max(lengthCode % 10, 0);
  const std::size_t W = static_cast<std::size_t>(w);
  if (kind == field_kind::kWholeNumber) {
    double whole = std::trunc(value);
    if (whole == 0) return std::string(W, ' ');
    std::string t, unused;
    SplitNumber(whole, t, unused);
    return t.size() > W ? t.substr(0, W) : text::PadLeft(t, W);
  }
  if (kind == field_kind::kDecimalNumber || kind == field_kind::kNumberColon) {
    std::string whole, fraction;
    SplitNumber(value, whole, fraction);
    if (whole.empty() || whole == "-") whole += "0";
    std::string wholeText = whole.size() > W ? whole.substr(0, W) : text::PadLeft(whole, W);
    fraction = text::PadRight(fraction, static_cast<std::size_t>(d), '0');
    return wholeText + (kind == field_kind::kDecimalNumber ? "." : ":") + fraction;
  }
  return text::PadRight(text::NumberText(value), W);
}

namespace {

// The numeric editor of one field, a key loop over one small handler per
// key. Its text is the whole part right-aligned in W positions, then (kinds
// 98, 99) the separator and D decimals. Details the layout leaves open,
// decided here:
// - A text that is not in this layout is first rewritten in it from its
//   value (FormatNumberText). Kind 99 keeps the separator its text holds,
//   ":" or "."; a text holding neither there counts as not in the layout and
//   is rewritten with ".".
// - Typing continues the digits already there; a whole part holding only
//   the placeholder "0" counts as empty, so the first digit replaces it.
// - A "-" is taken in the whole part only (in the decimals it beeps), and
//   not at all when the text already holds one.
// - The first decimal typed after entering the decimals (with ".", ":" or
//   Right) clears them and writes the first decimal place; the next ones
//   fill the places after it.
class NumericFieldEditor {
 public:
  NumericFieldEditor(int i, Form& form, bool& changed)
      : i_(i), form_(form), f_(form[i]), changed_(changed), console_(platform::CurrentConsole()) {
    CurrentEditorState().shift = 0;
    W_ = std::max(f_.length / 10, 1);
    D_ = f_.kind == field_kind::kWholeNumber ? 0 : std::max(f_.length % 10, 0);
    hasDecimals_ = f_.kind != field_kind::kWholeNumber;
    size_ = static_cast<std::size_t>(W_ + (hasDecimals_ ? 1 + D_ : 0));
    w_ = static_cast<std::size_t>(W_);
    if (!InLayout(f_.text)) {
      int formatKind = f_.kind == field_kind::kNumberColon ? field_kind::kDecimalNumber : f_.kind;
      f_.text = FormatNumberText(W_ * 10 + D_, formatKind, text::Val(f_.text));
    }
  }

  // Edits until a key ends the edit; returns that key's code.
  int Run() {
    console_.Tone(200, 1);
    while (!ends_) {
      int s = 0;
      ShowFieldValue(i_, Cursor(), s, static_cast<int>(size_), form_);
      OnKey(console_.ReadKey());
    }
    CurrentEditorState().cursor = Cursor();
    ShowLeftField(f_, 0, static_cast<int>(size_));
    return code_;
  }

 private:
  bool InLayout(const std::string& t) const {
    if (t.size() != size_) return false;
    std::size_t k = 0;
    while (k < w_ && t[k] == ' ') ++k;
    if (k < w_ && t[k] == '-') ++k;
    for (; k < w_; ++k)
      if (!IsDigit(static_cast<unsigned char>(t[k]))) return false;
    if (!hasDecimals_) return true;
    char sep = t[w_];
    if (!(sep == '.' || (f_.kind == field_kind::kNumberColon && sep == ':'))) return false;
    for (k = w_ + 1; k < size_; ++k)
      if (!IsDigit(static_cast<unsigned char>(t[k]))) return false;
    return true;
  }

  std::string Whole() const { return f_.text.substr(0, w_); }
  void SetWhole(const std::string& s) { f_.text.replace(0, w_, s); }
  // A whole part holding only the placeholder "0" counts as empty.
  bool WholeIsEmpty() const {
    std::string part = Whole();
    std::string_view t = text::Trim(part);
    return t.empty() || t == "0";
  }
  static bool HoldsDigit(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return IsDigit(static_cast<unsigned char>(c)); });
  }
  bool IsSeparatorKey(unsigned char c) const {
    return hasDecimals_ && (c == '.' || (c == ':' && f_.kind == field_kind::kNumberColon));
  }

  // The cursor stands at the right end of the whole part, or on the next
  // decimal place to fill (the last one when all are filled).
  int Cursor() const { return inDecimals_ ? W_ + 1 + std::min(entered_ + 1, D_) : W_; }
  void EnterDecimals(bool on) {
    if (on && !inDecimals_) entered_ = 0;
    inDecimals_ = on;
  }

  void OnKey(Key k) {
    if (int ending = CommonEndingKey(k, changed_)) return End(ending);
    if (!k.IsExtended()) return OnCharacter(k.ch);
    switch (k.scan) {
      case keys::kRight:
        if (hasDecimals_) EnterDecimals(true);
        return;
      case keys::kLeft:
        EnterDecimals(false);
        return;
      case keys::kHome:
      case keys::kEnd:
        return;
      case keys::kDel:
        if (inDecimals_) return OnDelInDecimals();
        return End(keys::kExtendedBase + k.scan);
      default:
        return End(keys::kExtendedBase + k.scan);
    }
  }

  void OnCharacter(unsigned char c) {
    if (c == keys::kTab) return;
    if (c == keys::kBackspace) return OnBackspace();
    if (IsSeparatorKey(c)) return EnterDecimals(!inDecimals_);
    if (c == '-' && f_.text.find('-') != std::string::npos) return;  // one sign is enough
    if (!IsDigit(c) && c != '-') return console_.Beep();
    if (inDecimals_) return TypeDecimal(c);
    // The sign goes before the digits: "12-3" would show one amount and be
    // read as another (12).
    if (c == '-' && !WholeIsEmpty()) return console_.Beep();
    TypeWhole(c);
  }

  void OnBackspace() {
    if (inDecimals_ || WholeIsEmpty()) return console_.Beep();
    std::string t = " " + Whole().substr(0, w_ - 1);
    if (!HoldsDigit(t)) t = std::string(w_ - 1, ' ') + "0";
    SetWhole(t);
    changed_ = true;
  }

  // The first decimal typed after entering the decimals clears them.
  void TypeDecimal(unsigned char c) {
    if (c == '-' || entered_ >= D_) return console_.Beep();
    if (entered_ == 0) f_.text.replace(w_ + 1, static_cast<std::size_t>(D_), static_cast<std::size_t>(D_), '0');
    f_.text[w_ + 1 + static_cast<std::size_t>(entered_)] = static_cast<char>(c);
    ++entered_;
    changed_ = true;
  }

  // Typing continues the digits already there, shifting them left.
  void TypeWhole(unsigned char c) {
    std::string t = WholeIsEmpty() ? std::string(w_, ' ') : Whole();
    if (t[0] != ' ') return console_.Beep();
    SetWhole(t.substr(1) + static_cast<char>(c));
    changed_ = true;
  }

  void OnDelInDecimals() {
    if (entered_ == 0) return console_.Beep();
    --entered_;
    f_.text[w_ + 1 + static_cast<std::size_t>(entered_)] = '0';
    changed_ = true;
  }

  void End(int code) {
    code_ = code;
    ends_ = true;
  }

  int i_;
  Form& form_;
  FormField& f_;
  bool& changed_;
  platform::Console& console_;
  int W_ = 1, D_ = 0;
  bool hasDecimals_ = false;
  std::size_t size_ = 0, w_ = 0;
  bool inDecimals_ = false;
  int entered_ = 0;  // decimals typed since the decimals were entered
  int code_ = 0;
  bool ends_ = false;
};

}  // namespace

void EditNumericField(int i, Form& form, int& key, bool& changed, int& sound) {
  if (sound >= 99) sound -= 100;  // this editor's click and beeps always sound
  key = NumericFieldEditor(i, form, changed).Run();
}

}  // namespace payroll::lib
