// The console: the screen, the keyboard, the speaker and pauses, as the
// library uses them.
//
// One Console is current per process. On first use it is made from the
// environment: with PAYROLL_KEYS naming a key script the program runs
// headless (headless.hpp), otherwise on the terminal through ncursesw.
// Tests install their own (HeadlessConsole in headless.hpp).
//
// The screen is presented (sent to the terminal, or recorded as a frame)
// before every key wait and every pause, so transient messages are seen.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keys.hpp"
#include "platform/screen.hpp"
#include "platform/speaker.hpp"

namespace payroll::platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // False when no key will ever come (a script has run out); called at
  // every key wait before the screen is presented.
  virtual bool KeysLeft() { return true; }
  // Waits for the next key; nullopt when none will come.
  virtual std::optional<Key> Wait() = 0;
  // The next key when one is waiting, without waiting.
  virtual std::optional<Key> Poll() = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  // Shows the screen; reason names the moment ("key wait", "pause", "end").
  virtual void Present(const Screen& screen, std::string_view reason) = 0;
  // Shows the screen now and then while the program works without waiting
  // (a terminal; no frame is recorded).
  virtual void Refresh(const Screen&) {}
};

class Console {
 public:
  Console(Keyboard& keyboard, Display& display, Speaker& speaker)
      : keyboard_(&keyboard), display_(&display), speaker_(&speaker) {}
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Presents the screen and waits for a key. When no key will come, ends
  // the program with status 3 (EndProgramSignal).
  Key ReadKey();
  // INKEY$: a waiting key, or nothing. Both refresh the display.
  std::optional<Key> InKey();
  // True when a key is waiting; the key stays for the next read.
  bool KeyWaiting();

  // Presents the screen and lets the seconds pass on the clock.
  void Pause(double seconds);
  void Present(std::string_view reason) { display_->Present(screen_, reason); }
  // Lets the display show the screen while the program works (progress).
  void Refresh() { display_->Refresh(screen_); }

  // Sounds; the clock runs on while they sound.
  void Tone(double hz, double ticks);
  void Silence(double ticks);
  void Beep();
  void Play(std::string_view music);

 private:
  void Sound(const platform::Sound& s);

  Screen screen_;
  Keyboard* keyboard_;
  Display* display_;
  Speaker* speaker_;
  std::optional<Key> pending_;
};

// The console of this process (made from the environment on first use).
Console& CurrentConsole();
// Replaces the console in use and returns the one it replaces (nullptr for
// the one made from the environment); nullptr goes back to that one. The
// caller keeps ownership.
Console* SetCurrentConsole(Console* console);

// The programs' ordinary screen output, 1-based like BASIC's LOCATE, COLOR,
// PRINT and CLS, on the current console.
void Locate(int row, int col);
void Color(int foreground, int background);
void Print(std::string_view bytes);
// Prints bytes that frames and boxes draw as line characters.
void PrintLineDrawing(std::string_view bytes);
void ClearScreen();
void ShowCursor(bool on);
Screen& CurrentScreen();

}  // namespace payroll::platform
