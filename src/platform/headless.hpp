// Headless runs: a scripted keyboard, a fake clock, a recording speaker and
// frames of the screen, for tests and whole-program checks.
//
// In a test:
//   HeadlessConsole h;                       // current console and clock
//   h.keys.AddText("ก1");                    // typed as TIS-620 bytes
//   h.keys.AddKey(Key::Extended(keys::kF10));
//   h.keys.AddCheck([&] { EXPECT_EQ(CellsText(h.screen(), 24, 0, 5), "Saved"); });
//   RunTheScreen();
//   h.frames.Frames()   // one per key wait and pause
// A check runs when the program waits for the key after it, so it sees the
// screen as it stands while that key is read. When the script has no key
// left at a key wait, the console ends the program (EndProgramSignal{3}).
//
// A whole program runs headless when PAYROLL_KEYS names a key script
// (ParseKeyScript); PAYROLL_SCREEN names a file that receives every frame
// (FormatFrame). docs/TESTING.md describes both formats.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/clock.hpp"
#include "platform/console.hpp"

namespace payroll::platform {

// The keys of UTF-8 text typed character by character: each TIS-620 byte is
// one key. nullopt when a character has no TIS-620 byte or is a zero byte.
std::optional<std::vector<Key>> TypedKeys(std::string_view utf8);

// Parses a key script: tokens separated by blanks or new lines; {Name} for a
// named key (KeyFromName), text in double quotes typed character by
// character (\" and \\ inside stand for " and \), # to the end of the line a
// comment. On a fault returns nullopt and, when error is given, says where.
std::optional<std::vector<Key>> ParseKeyScript(std::string_view script, std::string* error = nullptr);

class ScriptedKeyboard : public Keyboard {
 public:
  void AddKey(Key k) { steps_.emplace_back(k); }
  void AddKeys(const std::vector<Key>& ks);
  // Throws std::invalid_argument for text without a TIS-620 form.
  void AddText(std::string_view utf8);
  void AddCheck(std::function<void()> check) { steps_.emplace_back(std::move(check)); }

  // Runs the checks that stand before the next key.
  bool KeysLeft() override;
  std::optional<Key> Wait() override;
  // Keys are taken only by waits: a script never has a key waiting. A test
  // may type a key ahead, which the program's next look without waiting
  // (INKEY$) finds.
  std::optional<Key> Poll() override;
  void TypeAhead(Key k) { typedAhead_.push_back(k); }
  int KeysRead() const { return read_; }

 private:
  std::deque<std::variant<Key, std::function<void()>>> steps_;
  std::deque<Key> typedAhead_;
  int read_ = 0;
};

struct Frame {
  int number = 0;
  std::string reason;
  Screen screen;
};

// The PAYROLL_SCREEN form of a frame: "--- frame N: REASON", 25 lines of 80
// characters in UTF-8 (a Thai mark drawn on a blank of its own), 25 lines of
// 80 attributes as hex pairs; every line ends in "\n".
std::string FormatFrame(const Screen& screen, int number, std::string_view reason);

class FrameRecorder : public Display {
 public:
  void Present(const Screen& screen, std::string_view reason) override;
  // Also appends every frame to this file (a Linux path).
  void AppendTo(std::string linuxPath) { file_ = std::move(linuxPath); }
  // Whether frames are kept in memory (on by default).
  void KeepFrames(bool keep) { keep_ = keep; }
  const std::vector<Frame>& Frames() const { return frames_; }
  int Count() const { return count_; }
  // The frames whose screen holds the text (UTF-8) anywhere.
  std::vector<const Frame*> FramesShowing(std::string_view utf8) const;

 private:
  std::vector<Frame> frames_;
  std::string file_;
  bool keep_ = true;
  int count_ = 0;
};

// The screen's text, all 25 rows joined by "\n", each cell as GlyphOf
// shows it; for checks in tests.
std::string ScreenText(const Screen& screen);

struct HeadlessParts {
  ScriptedKeyboard keys;
  FrameRecorder frames;
  RecordingSpeaker speaker;
  FakeClock clock;
};

// A console on HeadlessParts. It installs its fake clock as the current
// clock, and itself as the current console unless told not to; the
// destructor puts back what was there.
class HeadlessConsole : public HeadlessParts, public Console {
 public:
  explicit HeadlessConsole(bool makeCurrent = true);
  ~HeadlessConsole() override;

 private:
  bool madeCurrent_;
  Console* previousConsole_ = nullptr;
  Clock* previousClock_ = nullptr;
};

// The console of a headless program run: keys from the script file (none
// when the path is empty), frames to PAYROLL_SCREEN when it is set, the
// clock fake but on today's date (PAYROLL_TODAY honoured). A script that
// cannot be read or parsed ends the program with status 2.
std::unique_ptr<Console> MakeScriptConsole(const std::string& keyFile);

}  // namespace payroll::platform
