/*
 * Runs a console without a terminal: keys come from a queue, screens go to memory or a text file,
 * and the time comes from a fake clock. Script text passes through ParseKeyScript and TypedKeys
 * into a list of keys, which MakeScriptConsole loads into the keyboard's queue. Checks can stand
 * between keys in that same queue, and run when the keyboard is next asked for the key behind
 * them. FrameRecorder numbers the screens it is given, and FormatFrame turns one into text.
 */
#include "platform/headless.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "text/tis620.hpp"
#include "platform/errors.hpp"
#include "platform/glyphs.hpp"
#include "platform/process.hpp"

namespace payroll::platform {

std::optional<std::vector<Key>> TypedKeys(std::string_view utf8) {
  auto tis = text::Utf8ToTis(utf8);
  if (!tis) return std::nullopt;
  std::vector<Key> out;
  for (char b : *tis) {
    if (b == '\0') return std::nullopt;  // code 0 is the mark of an extended key, no character
    out.push_back(Key::Char(static_cast<std::uint8_t>(b)));
  }
  return out;
}

// Works through the script with one index, i, and keeps line in step for the messages of fail. The
// result is all or nothing: a fault on the last line discards the keys already gathered. An empty
// script, or one of comments only, gives an empty list and not nullopt.
std::optional<std::vector<Key>> ParseKeyScript(std::string_view s, std::string* error) {
  std::vector<Key> out;
  int line = 1;
  auto fail = [&](const std::string& what) -> std::optional<std::vector<Key>> {
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return std::nullopt;
  };
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\0') return fail("a zero byte");
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '{') {
      std::size_t close = s.find('}', i);
      std::size_t nl = s.find('\n', i);
      // The braces must close on the same line. On a last line without "\n", nl is npos, the
      // largest value, so the comparison still lets a found } through.
      if (close == std::string_view::npos || close > nl) return fail("a { without its }");
      std::string_view name = s.substr(i + 1, close - i - 1);
      auto k = KeyFromName(name);
      if (!k) return fail("no key is called {" + std::string(name) + "}");
      out.push_back(*k);
      i = close + 1;
    } else if (c == '"') {
      std::string typed;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        char t = s[i++];
        if (t == '"') {
          closed = true;
          break;
        }
        // A backslash is dropped only before a quote or another backslash; before anything else it
        // is typed itself. So "a\"b" gives a, ", b, while "a\b" gives a, \, b.
        if (t == '\\' && i < s.size() && (s[i] == '"' || s[i] == '\\')) t = s[i++];
        if (t == '\0') return fail("a zero byte in a text (code 0 is no key)");
        // Quoted text may run over several lines, so they are counted here too.
        if (t == '\n') ++line;
        typed += t;
      }
      if (!closed) return fail("a text without its closing \"");
      auto ks = TypedKeys(typed);
      if (!ks) return fail("\"" + typed + "\" holds a character that TIS-620 does not have");
      out.insert(out.end(), ks->begin(), ks->end());
    } else {
      std::size_t end = s.find_first_of(" \t\r\n", i);
      return fail("\"" + std::string(s.substr(i, end - i)) + "\" is neither a {key} nor a \"text\"");
    }
  }
  return out;
}

void ScriptedKeyboard::AddKeys(const std::vector<Key>& ks) {
  for (Key k : ks) AddKey(k);
}

// The whole text is converted before anything is queued, so a throw leaves the script as it was.
void ScriptedKeyboard::AddText(std::string_view utf8) {
  auto ks = TypedKeys(utf8);
  if (!ks) throw std::invalid_argument("text without a TIS-620 form: " + std::string(utf8));
  AddKeys(*ks);
}

bool ScriptedKeyboard::KeysLeft() {
  while (!steps_.empty() && std::holds_alternative<std::function<void()>>(steps_.front())) {
    // The check leaves the queue before it runs: it may then add steps itself, and one that throws
    // is not run again.
    auto check = std::move(std::get<std::function<void()>>(steps_.front()));
    steps_.pop_front();
    check();
  }
  return !steps_.empty();
}

std::optional<Key> ScriptedKeyboard::Wait() {
  // After KeysLeft returns true the front step is a key, which the std::get below relies on.
  if (!KeysLeft()) return std::nullopt;
  Key k = std::get<Key>(steps_.front());
  steps_.pop_front();
  ++read_;
  return k;
}

std::optional<Key> ScriptedKeyboard::Poll() {
  if (typedAhead_.empty()) return std::nullopt;
  Key k = typedAhead_.front();
  typedAhead_.pop_front();
  return k;
}

std::string FormatFrame(const Screen& screen, int number, std::string_view reason) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out = "--- frame " + std::to_string(number) + ": " + std::string(reason) + "\n";
  for (int r = 0; r < kScreenRows; ++r) out += RowUtf8(RenderRow(screen, r, MarkStyle::Separate)) + "\n";
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      std::uint8_t a = screen.At(r, c).attr;
      // Two digits a cell, high half first: attribute 1Fh is written as "1F".
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += "\n";
  }
  return out;
}

void FrameRecorder::Present(const Screen& screen, std::string_view reason) {
  // Counts frames even when they are not kept, so numbers in the file go on rising.
  ++count_;
  if (keep_) frames_.push_back(Frame{count_, std::string(reason), screen});
  if (!file_.empty()) {
    // Opened and closed for each frame, so earlier frames are already in the file if the program
    // stops. Appending also keeps what the file held before the run.
    std::ofstream f(file_, std::ios::binary | std::ios::app);
    f << FormatFrame(screen, count_, reason);
  }
}

// The pointers lead into frames_, so they hold only until another frame is kept, which may move
// the vector.
std::vector<const Frame*> FrameRecorder::FramesShowing(std::string_view utf8) const {
  std::vector<const Frame*> out;
  for (const auto& f : frames_)
    if (ScreenText(f.screen).find(utf8) != std::string::npos) out.push_back(&f);
  return out;
}

std::string ScreenText(const Screen& screen) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    if (r) out += "\n";
    out += CellsText(screen, r, 0, kScreenCols);
  }
  return out;
}

HeadlessConsole::HeadlessConsole(bool makeCurrent)
    : Console(keys, frames, speaker), madeCurrent_(makeCurrent) {
  // HeadlessParts comes before Console among the bases, so the clock, keys, frames and speaker
  // already exist here.
  previousClock_ = &CurrentClock();
  SetCurrentClock(&clock);
  if (madeCurrent_) previousConsole_ = SetCurrentConsole(this);
}

// Nested consoles must end in the reverse order of their making, or an older clock or console is
// put back too early.
HeadlessConsole::~HeadlessConsole() {
  if (madeCurrent_) SetCurrentConsole(previousConsole_);
  SetCurrentClock(previousClock_);
}

std::unique_ptr<Console> MakeScriptConsole(const std::string& keyFile) {
  std::vector<Key> script;
  if (!keyFile.empty()) {
    std::ifstream f(keyFile, std::ios::binary);
    if (!f) {
      std::fprintf(stderr, "PAYROLL_KEYS: cannot read %s\n", keyFile.c_str());
      throw EndProgramSignal{2};
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    std::string error;
    auto parsed = ParseKeyScript(ss.str(), &error);
    if (!parsed) {
      std::fprintf(stderr, "PAYROLL_KEYS: %s: %s\n", keyFile.c_str(), error.c_str());
      throw EndProgramSignal{2};
    }
    script = std::move(*parsed);
  } else {
    std::fprintf(stderr, "No terminal and no PAYROLL_KEYS: the program runs without keys.\n");
  }
  auto console = std::make_unique<HeadlessConsole>(false);
  SystemClock system;
  // Assigned into the member whose address the constructor installed, so the current clock stays
  // the same object and takes the new date and time.
  console->clock = FakeClock(system.Today(), system.SecondsSinceMidnight());
  console->keys.AddKeys(script);
  // A whole program may show many frames, so they are not gathered in memory; counting and the
  // file still work.
  console->frames.KeepFrames(false);
  if (auto screenFile = GetEnv("PAYROLL_SCREEN"); screenFile && !screenFile->empty())
    console->frames.AppendTo(*screenFile);
  HeadlessConsole* c = console.get();
  // Presents the screen once more, with the reason "end", when the exit hooks run.
  AddExitHook([c] { c->Present("end"); });
  return console;
}

}  // namespace payroll::platform
