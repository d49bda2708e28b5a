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

void EditField(int i, Form& form, int& key, bool& changed, int& sound) {
  FormField& f = form[i];
  if (f.kind >= field_kind::kWholeNumber && f.kind <= field_kind::kNumberColon) {
    EditNumericField(i, form, key, changed, sound);
    return;
  }
  const bool quiet = sound >= 99;
  if (quiet) sound -= 100;
  EditorState& st = CurrentEditorState();
  auto& console = platform::CurrentConsole();

  const int len = std::max(f.length, 1);
  if (static_cast<int>(f.text.size()) < len) f.text = text::PadRight(f.text, static_cast<std::size_t>(len));
  int w = st.wholeWidth ? std::min(len, 79 - form[1].column) : std::min(len, 79 - f.column);
  w = std::max(w, 1);
  // A field (but the first) that would pass column 78 is drawn further left.
  st.shift = (i != 1 && f.column + len > 79) ? f.column + len - 79 : 0;

  const bool fixed = IsFixedFormat(f.kind);
  int p = 1, s = 0;
  for (;;) {
    if (!quiet) console.Tone(200, 1);
    if (AllBlank(f.text)) {
      if (IsDateKind(f.kind)) f.text = text::PadRight("DD-MM-YYYY", f.text.size());
      if (IsTimeKind(f.kind)) f.text = text::PadRight("HH:MM", f.text.size());
    }
    p = 1;
    s = 0;
    int code = 0;
    for (bool ends = false; !ends;) {
      ShowFieldValue(i, p, s, w, form);
      Key k = console.ReadKey();
      if (!k.IsExtended() && k.ch == keys::kTab) continue;
      int direction = 1;
      bool pastEndEnds = false;  // kind 5: moving past the last position ends the edit
      if (int ending = CommonEndingKey(k, changed)) {
        code = ending;
        ends = true;
        // The keys that mark the field changed also put the cursor before
        // the field, which the bounds below bring back to position 1.
        if (ending != keys::kEsc && ending != keys::kUp && ending != keys::kDown) p = 0;
      } else if (!k.IsExtended()) {
        unsigned char c = k.ch;
        switch (c) {
          case keys::kBackspace:
            direction = -1;
            if (!fixed && p > 1) {
              DeleteCharBefore(f.text, p);
              changed = true;
            }
            break;
          default:
            if (!Accepts(f.kind, c)) {
              ShortTone(quiet);
              break;
            }
            if (!IsPrintable(c)) c = ' ';  // text kinds store a control character as a blank
            if (st.insertMode && !fixed) StrInsertAt(static_cast<char>(c), f.text, p);
            else f.text[static_cast<std::size_t>(p - 1)] = static_cast<char>(c);
            changed = true;
            code = k.ch;
            ++p;
            pastEndEnds = true;
            break;
        }
      } else {
        switch (k.scan) {
          case keys::kHome:
            p = 1;
            break;
          case keys::kEnd:
            p = static_cast<int>(text::RTrim(f.text.substr(0, static_cast<std::size_t>(len))).size()) + 1;
            break;
          case keys::kLeft:
            --p;
            direction = -1;
            break;
          case keys::kRight:
            ++p;
            code = keys::kExtendedBase + k.scan;
            pastEndEnds = true;
            break;
          case keys::kIns:
            if (!fixed) ToggleInsertMode();
            break;
          case keys::kDel:
            if (!fixed) {
              f.text = StrDeleteAt(f.text, p);
              changed = true;
            }
            break;
          default:
            code = keys::kExtendedBase + k.scan;
            ends = true;
            break;
        }
      }
      // Date and time fields never rest on a separator.
      if (IsSeparator(f.kind, p)) p += direction;
      if (p < 1) {
        ShortTone(quiet);
        p = 1;
      } else if (p > len) {
        if (f.kind == field_kind::kAutoAdvance && pastEndEnds) {
          changed = true;
          ends = true;
        } else {
          ShortTone(quiet);
        }
        p = len;
      }
    }
    // Dates and times are checked on leaving, except for help (F1); a bad
    // one is edited again unless the user left with Esc.
    if (code != keys::kExtendedBase + keys::kF1) {
      float status = 0;
      bool checked = true;
      if (f.kind == field_kind::kDateChecked || f.kind == field_kind::kDateEnglish) {
        status = f.kind == field_kind::kDateChecked ? 1.0f : 2.0f;
        CheckDateText(f.text, f.row, f.column, status);
      } else if (f.kind == field_kind::kTime) {
        CheckTimeText(f.text, f.row, f.column, status);
      } else {
        checked = false;
      }
      if (checked && status == 99 && code != keys::kEsc) continue;
    }
    key = code;
    break;
  }
  ShowLeftField(f, s, w);
  st.cursor = p;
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

// The numeric editor. Its text is the whole part right-aligned in W
// positions, then (kinds 98, 99) the separator and D decimals. Details the
// layout leaves open, decided here:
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
void EditNumericField(int i, Form& form, int& key, bool& changed, int& sound) {
  if (sound >= 99) sound -= 100;  // this editor's click and beeps always sound
  FormField& f = form[i];
  EditorState& st = CurrentEditorState();
  auto& console = platform::CurrentConsole();
  st.shift = 0;

  const int W = std::max(f.length / 10, 1);
  const int D = f.kind == field_kind::kWholeNumber ? 0 : std::max(f.length % 10, 0);
  const bool hasDecimals = f.kind != field_kind::kWholeNumber;
  const std::size_t size = static_cast<std::size_t>(W + (hasDecimals ? 1 + D : 0));
  const std::size_t w = static_cast<std::size_t>(W);

  auto inLayout = [&](const std::string& t) {
    if (t.size() != size) return false;
    std::size_t k = 0;
    while (k < w && t[k] == ' ') ++k;
    if (k < w && t[k] == '-') ++k;
    for (; k < w; ++k)
      if (!IsDigit(static_cast<unsigned char>(t[k]))) return false;
    if (!hasDecimals) return true;
    char sep = t[w];
    if (!(sep == '.' || (f.kind == field_kind::kNumberColon && sep == ':'))) return false;
    for (k = w + 1; k < size; ++k)
      if (!IsDigit(static_cast<unsigned char>(t[k]))) return false;
    return true;
  };
  if (!inLayout(f.text)) {
    int formatKind = f.kind == field_kind::kNumberColon ? field_kind::kDecimalNumber : f.kind;
    f.text = FormatNumberText(W * 10 + D, formatKind, text::Val(f.text));
  }

  auto whole = [&] { return f.text.substr(0, w); };
  auto setWhole = [&](const std::string& s) { f.text.replace(0, w, s); };
  auto wholeIsEmpty = [&] {
    std::string part = whole();
    std::string_view t = text::Trim(part);
    return t.empty() || t == "0";
  };
  auto holdsDigit = [&](const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return IsDigit(static_cast<unsigned char>(c)); });
  };

  bool inDecimals = false;
  int entered = 0;  // decimals typed since the decimals were entered
  // The cursor stands at the right end of the whole part, or on the next
  // decimal place to fill (the last one when all are filled).
  auto cursor = [&] { return inDecimals ? W + 1 + std::min(entered + 1, D) : W; };
  auto enterDecimals = [&](bool on) {
    if (on && !inDecimals) entered = 0;
    inDecimals = on;
  };

  console.Tone(200, 1);
  int code = 0;
  for (bool ends = false; !ends;) {
    int s = 0;
    ShowFieldValue(i, cursor(), s, static_cast<int>(size), form);
    Key k = console.ReadKey();
    if (int ending = CommonEndingKey(k, changed)) {
      code = ending;
      ends = true;
    } else if (!k.IsExtended()) {
      unsigned char c = k.ch;
      if (c == keys::kTab) continue;
      if (c == keys::kBackspace) {
        if (inDecimals || wholeIsEmpty()) {
          console.Beep();
        } else {
          std::string t = " " + whole().substr(0, w - 1);
          if (!holdsDigit(t)) t = std::string(w - 1, ' ') + "0";
          setWhole(t);
          changed = true;
        }
      } else if (hasDecimals && (c == '.' || (c == ':' && f.kind == field_kind::kNumberColon))) {
        enterDecimals(!inDecimals);
      } else if (c == '-' && f.text.find('-') != std::string::npos) {
        // one sign is enough
      } else if (IsDigit(c) || c == '-') {
        if (inDecimals) {
          if (c == '-' || entered >= D) {
            console.Beep();
          } else {
            if (entered == 0) f.text.replace(w + 1, static_cast<std::size_t>(D), static_cast<std::size_t>(D), '0');
            f.text[w + 1 + static_cast<std::size_t>(entered)] = static_cast<char>(c);
            ++entered;
            changed = true;
          }
        } else {
          std::string t = wholeIsEmpty() ? std::string(w, ' ') : whole();
          if (t[0] != ' ') {
            console.Beep();
          } else {
            setWhole(t.substr(1) + static_cast<char>(c));
            changed = true;
          }
        }
      } else {
        console.Beep();
      }
    } else {
      switch (k.scan) {
        case keys::kRight:
          if (hasDecimals) enterDecimals(true);
          break;
        case keys::kLeft:
          enterDecimals(false);
          break;
        case keys::kHome:
        case keys::kEnd:
          break;
        case keys::kDel:
          if (inDecimals) {
            if (entered == 0) {
              console.Beep();
            } else {
              --entered;
              f.text[w + 1 + static_cast<std::size_t>(entered)] = '0';
              changed = true;
            }
            break;
          }
          code = keys::kExtendedBase + k.scan;
          ends = true;
          break;
        default:
          code = keys::kExtendedBase + k.scan;
          ends = true;
          break;
      }
    }
  }
  key = code;
  st.cursor = cursor();
  ShowLeftField(f, 0, static_cast<int>(size));
}

}  // namespace payroll::lib
