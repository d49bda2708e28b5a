// The real terminal, through ncursesw: the screen drawn cell by cell, keys
// decoded into BIOS keys, the speaker as the terminal bell.
//
// Keys: Enter 13 and Ctrl-J 10 stay apart, Backspace (127 or 8) is 8, a lone
// Esc is 27 after a short delay, Shift-Tab is scan 15, Shift/Ctrl/Alt-F1..F10
// and Ctrl-Home/Ctrl-End where the terminal reports them. Thai typed through
// the user's input method arrives as UTF-8 and becomes TIS-620; any other
// character TIS-620 cannot hold is refused with a bell.
//
// Sound: at most one bell for a beep or an alarm (a burst of tones of two
// ticks or more), none for clicks and short tones; the "beep" setting 0
// silences it.
//
// Drawing follows the settings "thai_marks" (joined/separate), "blink"
// (blink/bright) and "monochrome". A terminal smaller than 80 x 25 shows a
// message, wrapped to its width, instead of the screen until it is made
// larger; Esc or q there ends the program with status 1 (EndProgramSignal)
// and says why on standard error.
#pragma once

#include <memory>
#include <optional>

#include "platform/console.hpp"

namespace payroll::platform {

class Terminal : public Keyboard, public Display, public Speaker {
 public:
  // Opens the terminal on the descriptors; term names the terminal type
  // (nullptr: $TERM).
  Terminal(int inFd, int outFd, const char* term = nullptr);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Gives the terminal back as it was (also done by the destructor).
  void Restore();

  std::optional<Key> Wait() override;
  std::optional<Key> Poll() override;
  // Waits at most the seconds for a key.
  std::optional<Key> WaitFor(double seconds);

  void Present(const Screen& screen, std::string_view reason) override;
  // Draws at most 20 times a second.
  void Refresh(const Screen& screen) override;
  void Play(const Sound& s) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when standard input and output are terminals.
bool TerminalAvailable();

// The console of a program on its terminal: registers the terminal restore
// as an exit hook and for SIGINT, SIGTERM and SIGHUP; with PAYROLL_SCREEN
// set, frames also go to that file.
std::unique_ptr<Console> MakeTerminalConsole();

}  // namespace payroll::platform
