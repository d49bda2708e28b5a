// Helpers for screen tests on the headless console: cells read back with
// BASIC's 1-based rows and columns, and key scripts added to the keyboard.
// Key scripts are those of PAYROLL_KEYS: {Name} for a named key, "text"
// typed character by character.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/glyphs.hpp"
#include "platform/headless.hpp"

namespace payroll::testing {

// The text of n cells from (row, col), 1-based, in UTF-8.
inline std::string Cells(const platform::Screen& s, int row, int col, int n) {
  return platform::CellsText(s, row - 1, col - 1, n);
}
// The attribute of the cell at (row, col), 1-based.
inline int Attr(const platform::Screen& s, int row, int col) { return s.At(row - 1, col - 1).attr; }

// A key script of one key n times ("{Enter} {Enter} ").
inline std::string RepeatKey(int n, const std::string& key) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key + " ";
  return s;
}

// Adds the keys of a script ({Enter}, "text", ...) to the keyboard.
inline void AddScript(platform::ScriptedKeyboard& keys, const std::string& script) {
  std::string error;
  auto k = platform::ParseKeyScript(script, &error);
  ASSERT_TRUE(k.has_value()) << error;
  keys.AddKeys(*k);
}

// The beeps the console's speaker sounded.
inline int Beeps(const platform::HeadlessConsole& console) {
  int n = 0;
  for (const auto& s : console.speaker.sounds) n += s.kind == platform::Sound::Beep;
  return n;
}

// A headless console fed with key scripts. Keys adds the keys of a script;
// Check adds a check that runs when the program waits for the key after it,
// so it sees the screen as it stands while that key is read.
class ScriptConsole : public platform::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  void Keys(const std::string& script) { AddScript(keys, script); }
  void Check(std::function<void()> check) { keys.AddCheck(std::move(check)); }
};

}  // namespace payroll::testing
