/*
 * Joins one screen with a keyboard, a display and a speaker, and gives the programs a current
 * console to work on. Key reads pass through a one-key buffer that KeyWaiting fills and that
 * ReadKey and InKey empty first. Sounds and pauses both spend their time on the current clock, so
 * a replaced clock governs them too. The free functions at the end look the console up on every
 * call and therefore follow a replacement at once.
 */
#include "platform/console.hpp"

#include <memory>

#include "platform/clock.hpp"
#include "platform/errors.hpp"
#include "platform/headless.hpp"
#include "platform/process.hpp"
#include "platform/terminal.hpp"

namespace payroll::platform {

namespace {
Console* g_current = nullptr;
std::unique_ptr<Console> g_fromEnvironment;
}  // namespace

Key Console::ReadKey() {
  if (pending_) {
    Key k = *pending_;
    pending_.reset();
    return k;
  }
  // Asked before the screen is presented, so that the reason passed to the display can tell an
  // ordinary wait from the end of the keys.
  bool more = keyboard_->KeysLeft();
  Present(more ? "key wait" : "keys ran out");
  if (more) {
    if (auto k = keyboard_->Wait()) return *k;
  }
  // Reached when no keys were left, and also when Wait itself came back without one.
  throw EndProgramSignal{3};
}

std::optional<Key> Console::InKey() {
  Refresh();
  if (pending_) {
    auto k = pending_;
    pending_.reset();
    return k;
  }
  return keyboard_->Poll();
}

bool Console::KeyWaiting() {
  Refresh();
  // A polled key is held here for the next read. Polling only while the buffer is empty keeps a
  // second call from overwriting a key nobody has read yet.
  if (!pending_) pending_ = keyboard_->Poll();
  return pending_.has_value();
}

void Console::Pause(double seconds) {
  Present("pause");
  CurrentClock().Sleep(seconds);
}

void Console::Sound(const platform::Sound& s) {
  speaker_->Play(s);
  // Ticks become seconds here: 9.1 ticks at 18.2 a second let half a second pass.
  CurrentClock().Sleep(s.ticks / kTicksPerSecond);
}

void Console::Tone(double hz, double ticks) { Sound({Sound::Tone, hz, ticks}); }

void Console::Silence(double ticks) { Sound({Sound::Silence, 0, ticks}); }

void Console::Beep() { Sound({Sound::Beep, kBeepHz, kBeepTicks}); }

void Console::Play(std::string_view music) {
  for (const auto& s : TuneSounds(music)) Sound(s);
}

Console& CurrentConsole() {
  if (g_current) return *g_current;
  if (!g_fromEnvironment) {
    // A key script wins over a terminal; an unset or empty variable falls through to the terminal
    // test. The console made here is kept and used again whenever no other is installed.
    if (auto keys = GetEnv("PAYROLL_KEYS"); keys && !keys->empty()) {
      g_fromEnvironment = MakeScriptConsole(*keys);
    } else if (TerminalAvailable()) {
      g_fromEnvironment = MakeTerminalConsole();
    } else {
      g_fromEnvironment = MakeScriptConsole("");
    }
  }
  return *g_fromEnvironment;
}

Console* SetCurrentConsole(Console* console) {
  Console* previous = g_current;
  g_current = console;
  return previous;
}

Screen& CurrentScreen() { return CurrentConsole().screen(); }

// The screen counts from 0, so row 1, column 1 becomes 0, 0.
void Locate(int row, int col) { CurrentScreen().Locate(row - 1, col - 1); }

void Color(int foreground, int background) { CurrentScreen().SetColor(foreground, background); }

void Print(std::string_view bytes) { CurrentScreen().Print(bytes); }

void PrintLineDrawing(std::string_view bytes) { CurrentScreen().Print(bytes, true); }

void ClearScreen() { CurrentScreen().Clear(); }

void ShowCursor(bool on) { CurrentScreen().ShowCursor(on); }

}  // namespace payroll::platform
