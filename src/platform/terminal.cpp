/*
 * Shows a Screen through ncurses, turns terminal input into BIOS keys and sounds into bells.
 * Present stores the screen and Draw repaints the rows that differ from the last drawn one;
 * Refresh does the same at a limited rate. Wait, Poll and WaitFor share one read loop, which also
 * handles resizing, so the picture is repaired while the program waits for a key. The terminal is
 * given back through Close on a normal end, or by a signal handler working from bytes and modes
 * that MakeTerminalConsole saved beforehand.
 */
#include "platform/terminal.hpp"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "platform/clock.hpp"
#include "platform/errors.hpp"
#include "platform/glyphs.hpp"
#include "platform/headless.hpp"
#include "platform/process.hpp"
#include "platform/settings.hpp"

// ncursesw; its function-like macros would clash with member names.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace payroll::platform {

namespace {

// PC colour number (0-7) to the terminal's (ANSI order).
constexpr int kAnsiOf[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                            COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

double RealSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ncursesw reads and writes UTF-8 by the character type of the locale; only
// that category is set, so that numbers are never written the locale's way.
void EnsureUtf8Locale() {
  // The user's own locale is tried first; C.UTF-8 replaces it when its character set is not UTF-8.
  // This has to come before newterm, because ncurses relies on the locale in force when it starts.
  std::setlocale(LC_CTYPE, "");
  const char* cs = nl_langinfo(CODESET);
  if (!cs || std::strcmp(cs, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// A terminal capability, or "" when the terminal has none.
std::string Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is not a string
  // capability; both become "".
  if (!s || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

}  // namespace

struct Terminal::Impl {
  SCREEN* screen = nullptr;
  FILE* in = nullptr;
  FILE* out = nullptr;
  bool open = false;

  MarkStyle marks = MarkStyle::Joined;
  bool blinkAsBright = false;
  bool colors = false;
  bool brightColors = false;  // 16 colours of its own
  bool bell = true;
  // Indexed by pair number. With 16 colours the highest is 1 + 15 * 16 + 15 = 256, so 258 entries
  // cover every pair.
  std::array<bool, 258> pairReady{};
  int ctrlHome = -1;
  int ctrlEnd = -1;

  Screen shown;          // the screen last given to Present
  Screen drawn;          // the screen as last drawn
  bool haveShown = false;
  bool redrawAll = true;
  bool tooSmall = false;
  // For each screen cell, the terminal column where it was drawn; joined Thai marks make the two
  // differ. Draw needs it to place the cursor.
  std::array<std::array<int, kScreenCols>, kScreenRows> columnOf{};
  // The far past as a start value lets the first loud sound ring and the first Refresh draw at
  // once.
  double loudUntil = -1e9;  // end of the last bell-worthy sound
  double lastDraw = -1e9;
  int failedReads = 0;

  // Numbers start at 1 because pair 0 is the terminal's default and is also the answer when the
  // number does not fit. A pair is set up on first use. With 8 colours, foreground 7 on background
  // 4 is 1 + 7 * 8 + 4 = 61.
  short PairFor(int fg, int bg) {
    int n = brightColors ? 1 + fg * 16 + bg : 1 + fg * 8 + bg;
    if (n >= COLOR_PAIRS || n >= static_cast<int>(pairReady.size())) return 0;
    if (!pairReady[static_cast<std::size_t>(n)]) {
      init_pair(static_cast<short>(n), static_cast<short>(fg), static_cast<short>(bg));
      pairReady[static_cast<std::size_t>(n)] = true;
    }
    return static_cast<short>(n);
  }

  // Splits a PC attribute: bits 0-3 foreground, 4-6 background, 7 blink. For 0x1E the foreground
  // 14 becomes 3 + 8 = 11 (bright yellow) and the background 1 becomes 4 (blue). With 16 colours
  // that is pair 1 + 11 * 16 + 4 = 181; with 8 it is bold plus pair 1 + 3 * 8 + 4 = 29.
  void Style(std::uint8_t attr, attr_t& a, short& pair) {
    int fg = attr & 15, bg = (attr >> 4) & 7;
    bool blink = (attr & 0x80) != 0;
    a = A_NORMAL;
    pair = 0;
    if (!colors) {
      // Without colour, a background other than black shows as reverse video and a bright
      // foreground as bold.
      if (bg != 0) a |= A_REVERSE;
      if (fg & 8) a |= A_BOLD;
      if (blink) a |= blinkAsBright ? A_BOLD : A_BLINK;
      return;
    }
    int tf = kAnsiOf[fg & 7] + (fg & 8);
    int tb = kAnsiOf[bg];
    if (blink) {
      if (blinkAsBright) tb += 8;
      else a |= A_BLINK;
    }
    // Eight colours have no bright half: a bright foreground turns into bold, while a bright
    // background falls back to its plain colour.
    if (!brightColors) {
      if (tf >= 8) a |= A_BOLD, tf -= 8;
      if (tb >= 8) tb -= 8;
    }
    pair = PairFor(tf, tb);
  }

  std::string TooSmallMessage(int h, int w) const {
    return "The terminal is " + std::to_string(w) + " x " + std::to_string(h) +
           "; the program needs 80 x 25. Please make it larger, or press Esc or q to leave.";
  }

  // The message wrapped at blanks to the terminal's width (a word longer
  // than the width is cut into pieces).
  void DrawTooSmall(int h, int w) {
    werase(stdscr);
    // At width 0 the cutting loop below would take nothing off the word and run forever.
    if (w > 0) {
      std::string msg = TooSmallMessage(h, w);
      std::string line;
      int row = 0;
      auto flush = [&] {
        // Lines below the last row are counted but not written.
        if (row < h) mvwaddnstr(stdscr, row, 0, line.c_str(), w);
        ++row;
        line.clear();
      };
      std::size_t at = 0;
      while (at < msg.size()) {
        std::size_t end = msg.find(' ', at);
        std::string word = msg.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? msg.size() : end + 1;
        while (static_cast<int>(word.size()) > w) {
          if (!line.empty()) flush();
          line = word.substr(0, static_cast<std::size_t>(w));
          word.erase(0, static_cast<std::size_t>(w));
          flush();
        }
        if (word.empty()) continue;
        // The 1 is the blank that would join the word to the line.
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > w) flush();
        line += (line.empty() ? "" : " ") + word;
      }
      if (!line.empty()) flush();
    }
    wrefresh(stdscr);
  }

  void Draw() {
    if (!haveShown || !open) return;
    int h = 0, w = 0;
    getmaxyx(stdscr, h, w);
    if (h < kScreenRows || w < kScreenCols) {
      tooSmall = true;
      // The message overwrites the picture, so the next draw that fits must repaint every row,
      // even if the screen has not changed.
      redrawAll = true;
      DrawTooSmall(h, w);
      return;
    }
    tooSmall = false;
    if (redrawAll) werase(stdscr);
    // Where a row's lost mark columns are made up depends on the windows.
    const bool windowsMoved = shown.WindowAreas() != drawn.WindowAreas();
    for (int r = 0; r < kScreenRows; ++r) {
      bool same = !redrawAll && !windowsMoved;
      // Stops at the first cell that differs; one changed cell redraws its whole row.
      for (int c = 0; same && c < kScreenCols; ++c) same = shown.At(r, c) == drawn.At(r, c);
      if (same) continue;
      RenderedRow row = RenderRow(shown, r, marks);
      // Updated together with the row's glyphs. A skipped row keeps its earlier mapping, which
      // still matches what is on the terminal.
      columnOf[static_cast<std::size_t>(r)] = row.columnOf;
      for (std::size_t i = 0; i < row.glyphs.size() && i < static_cast<std::size_t>(w); ++i) {
        const Glyph& g = row.glyphs[i];
        // One longer than the most characters a cell may hold and filled with zeros, so the string
        // stays terminated as setcchar requires.
        wchar_t wc[CCHARW_MAX + 1] = {};
        for (std::size_t k = 0; k < g.chars.size() && k < CCHARW_MAX; ++k) wc[k] = static_cast<wchar_t>(g.chars[k]);
        attr_t a;
        short pair;
        Style(g.attr, a, pair);
        cchar_t cc;
        setcchar(&cc, wc, a, pair, nullptr);
        mvwadd_wch(stdscr, r, static_cast<int>(i), &cc);
      }
    }
    drawn = shown;
    redrawAll = false;
    lastDraw = RealSeconds();
    int cr = shown.CursorRow();
    // The cursor is placed after all cells, since each mvwadd_wch moves it, and at the drawn
    // column rather than the screen's own.
    wmove(stdscr, cr, columnOf[static_cast<std::size_t>(cr)][static_cast<std::size_t>(shown.CursorCol())]);
    curs_set(shown.CursorVisible() ? 1 : 0);
    wrefresh(stdscr);
  }

  // Turns what ncurses read into a BIOS key; refused is set for a
  // character TIS-620 cannot hold.
  std::optional<Key> Decode(int status, wint_t ch, bool& refused) const {
    refused = false;
    if (status == KEY_CODE_YES) {
      int k = static_cast<int>(ch);
      // ncurses numbers modified function keys in blocks of twelve: Shift-F1 is F13, Ctrl-F1 F25
      // and Alt-F1 F49. Subtracting the block's base leaves 1 to 10; F13, for instance, gives 13 -
      // 12 = 1.
      if (k >= KEY_F(1) && k <= KEY_F(10)) return Key::Extended(keys::F(k - KEY_F(0)));
      if (k >= KEY_F(13) && k <= KEY_F(22)) return Key::Extended(keys::ShiftF(k - KEY_F(12)));
      if (k >= KEY_F(25) && k <= KEY_F(34)) return Key::Extended(keys::CtrlF(k - KEY_F(24)));
      if (k >= KEY_F(49) && k <= KEY_F(58)) return Key::Extended(keys::AltF(k - KEY_F(48)));
      if (k == ctrlHome) return Key::Extended(keys::kCtrlHome);
      if (k == ctrlEnd) return Key::Extended(keys::kCtrlEnd);
      switch (k) {
        case KEY_UP: return Key::Extended(keys::kUp);
        case KEY_DOWN: return Key::Extended(keys::kDown);
        case KEY_LEFT: return Key::Extended(keys::kLeft);
        case KEY_RIGHT: return Key::Extended(keys::kRight);
        case KEY_HOME:
        case KEY_A1:
        case KEY_FIND: return Key::Extended(keys::kHome);
        case KEY_END:
        case KEY_C1:
        case KEY_SELECT: return Key::Extended(keys::kEnd);
        case KEY_PPAGE:
        case KEY_A3: return Key::Extended(keys::kPgUp);
        case KEY_NPAGE:
        case KEY_C3: return Key::Extended(keys::kPgDn);
        case KEY_IC: return Key::Extended(keys::kIns);
        case KEY_DC: return Key::Extended(keys::kDel);
        case KEY_BTAB: return Key::Extended(keys::kShiftTab);
        case KEY_BACKSPACE: return Key::Char(keys::kBackspace);
        case KEY_ENTER: return Key::Char(keys::kEnter);
        // A function key with no BIOS counterpart is dropped without the bell, unlike a character
        // that cannot be converted.
        default: return std::nullopt;
      }
    }
    if (ch == 0) return std::nullopt;
    if (ch == 127 || ch == 8) return Key::Char(keys::kBackspace);
    int b = text::TisByteOf(static_cast<char32_t>(ch));
    if (b <= 0) {
      refused = true;
      return std::nullopt;
    }
    return Key::Char(static_cast<std::uint8_t>(b));
  }

  void Bell() {
    if (bell) beep();
  }

  // Gives the terminal back as it was.
  void Close() {
    if (!open) return;
    // Cleared first, so a second call does nothing; the destructor and the exit hooks may all get
    // here.
    open = false;
    set_term(screen);
    // endwin still writes to the terminal, so it must come before the streams are closed.
    endwin();
    delscreen(screen);
    std::fclose(in);
    std::fclose(out);
  }

  // One key, waiting at most ms (-1: without end); nullopt on time-out.
  std::optional<Key> Read(int ms) {
    if (!open) throw EndProgramSignal{1};
    // One deadline covers the whole call. Each pass waits for what is left, so resizes and dropped
    // keys do not lengthen the wait.
    double deadline = ms < 0 ? 0 : RealSeconds() + ms / 1000.0;
    for (;;) {
      int left = ms < 0 ? -1 : static_cast<int>((deadline - RealSeconds()) * 1000);
      if (ms >= 0 && left < 0) left = 0;
      wtimeout(stdscr, left);
      wint_t ch = 0;
      int status = wget_wch(stdscr, &ch);
      if (status == ERR) {
        if (ms >= 0) return std::nullopt;
        // An endless wait has no time-out, so ERR here means a failed read. More than 100 in a row
        // end the program instead of looping forever; any successful read resets the count.
        if (++failedReads > 100) throw EndProgramSignal{1};  // the terminal has gone
        continue;
      }
      failedReads = 0;
      if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
        // ncurses has already changed the size of its windows, so the whole screen is drawn again,
        // or the message if it is now too small.
        redrawAll = true;
        Draw();
        continue;
      }
      bool refused = false;
      auto key = Decode(status, ch, refused);
      if (refused) Bell();
      if (key && tooSmall && (key->ch == keys::kEsc || key->ch == 'q' || key->ch == 'Q')) {
        // The user gives up on the small terminal: the program ends, and
        // says why where the shell's screen comes back.
        int h = 0, w = 0;
        getmaxyx(stdscr, h, w);
        std::string msg = TooSmallMessage(h, w);
        TellOnExit(msg.substr(0, msg.find(" Please")));
        throw EndProgramSignal{1};
      }
      // While the terminal is too small, other keys are swallowed, so the user cannot type into a
      // screen that is not visible.
      if (key && !tooSmall) return key;
      if (ms >= 0 && RealSeconds() >= deadline) return std::nullopt;
    }
  }
};

Terminal::Terminal(int inFd, int outFd, const char* term) : impl_(std::make_unique<Impl>()) {
  EnsureUtf8Locale();
  Impl& t = *impl_;
  // The streams own duplicates, so closing them leaves the caller's descriptors open.
  t.in = fdopen(dup(inFd), "r");
  t.out = fdopen(dup(outFd), "w");
  if (!t.in || !t.out) throw std::runtime_error("cannot open the terminal");
  t.screen = newterm(term, t.out, t.in);
  if (!t.screen) {
    std::fclose(t.in);
    std::fclose(t.out);
    throw std::runtime_error("cannot open the terminal");
  }
  set_term(t.screen);
  t.open = true;
  cbreak();
  noecho();
  // Turns off the translation of carriage return to newline on input, which would make Enter look
  // like Ctrl-J.
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Milliseconds to wait after an Esc for the rest of a key sequence; a longer value would make a
  // lone Esc feel slow.
  set_escdelay(100);
  // Home and End as other terminals and multiplexers send them (VT220,
  // rxvt, xterm outside its keypad mode), so that none of them arrives as a
  // lone Esc followed by stray characters.
  for (const char* home : {"\x1b[1~", "\x1b[7~", "\x1b[H", "\x1bOH"}) define_key(home, KEY_HOME);
  for (const char* end : {"\x1b[4~", "\x1b[8~", "\x1b[F", "\x1bOF"}) define_key(end, KEY_END);

  // The settings are read once here, so a later change does not reach a terminal that is already
  // open.
  const Settings& s = CurrentSettings();
  t.marks = text::UCase(s.Raw("thai_marks")) == "SEPARATE" ? MarkStyle::Separate : MarkStyle::Joined;
  t.blinkAsBright = text::UCase(s.Raw("blink")) == "BRIGHT";
  t.bell = s.Flag("beep");
  if (!s.Flag("monochrome") && has_colors()) {
    start_color();
    t.colors = true;
    // start_color must have run, as it sets COLORS and COLOR_PAIRS. More than 256 pairs are needed
    // because numbering from 1 makes 256 the highest.
    t.brightColors = COLORS >= 16 && COLOR_PAIRS > 256;
  }
  std::string home = Capability("kHOM5"), end = Capability("kEND5");
  // Ctrl-Home and Ctrl-End have no fixed ncurses code, so the one bound to the terminal's own
  // sequence is looked up. Zero or a negative answer becomes -1, which matches no key.
  if (!home.empty()) t.ctrlHome = key_defined(home.c_str());
  if (!end.empty()) t.ctrlEnd = key_defined(end.c_str());
  if (t.ctrlHome <= 0) t.ctrlHome = -1;
  if (t.ctrlEnd <= 0) t.ctrlEnd = -1;
}

Terminal::~Terminal() { Restore(); }

void Terminal::Restore() { impl_->Close(); }

std::optional<Key> Terminal::Wait() { return impl_->Read(-1); }

std::optional<Key> Terminal::Poll() { return impl_->Read(0); }

std::optional<Key> Terminal::WaitFor(double seconds) { return impl_->Read(static_cast<int>(seconds * 1000)); }

void Terminal::Present(const Screen& screen, std::string_view) {
  impl_->shown = screen;
  impl_->haveShown = true;
  impl_->Draw();
}

void Terminal::Refresh(const Screen& screen) {
  double now = RealSeconds();
  // A call within 0.05 s of the last draw is dropped and its screen is not kept, so the newest
  // content appears with a later Refresh or Present.
  if (now - impl_->lastDraw < 0.05) return;
  Present(screen, "refresh");
}

// Joins nearby sounds into one burst with a single bell. A 5-tick tone at 10.0 s rings and ends at
// about 10.27; another at 11.0 is within the second of quiet and only moves the end on. Tones
// under 2 ticks neither ring nor extend the burst.
void Terminal::Play(const Sound& s) {
  Impl& t = *impl_;
  double now = CurrentClock().Monotonic();
  double length = s.ticks / kTicksPerSecond;
  constexpr double kQuiet = 1.0;  // a second of quiet ends a burst
  if (s.kind == Sound::Silence) {
    // A rest inside a burst carries it on, so a tune with long rests does not ring again after
    // each.
    if (now <= t.loudUntil + kQuiet) t.loudUntil = now + length;
    return;
  }
  bool loud = s.kind == Sound::Beep || s.ticks >= 2;
  if (!loud) return;
  if (now > t.loudUntil + kQuiet) t.Bell();
  t.loudUntil = now + length;
}

bool TerminalAvailable() { return isatty(0) && isatty(1); }

namespace {

// What the signal handler writes and sets to give the terminal back; filled
// before the handlers are installed.
struct termios g_savedModes;
bool g_haveSavedModes = false;
char g_resetBytes[256];
std::size_t g_resetLength = 0;
std::atomic<bool> g_restored{false};

// Uses write and tcsetattr because endwin is not allowed in a signal handler. The exchange skips
// the restore when the normal path has already begun it.
extern "C" void RestoreOnSignal(int sig) {
  if (!g_restored.exchange(true)) {
    if (g_resetLength) {
      ssize_t ignored = write(1, g_resetBytes, g_resetLength);
      (void)ignored;
    }
    if (g_haveSavedModes) tcsetattr(0, TCSANOW, &g_savedModes);
  }
  // Raising the signal again with its default action ends the process by that signal, so the
  // parent sees the true cause.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

struct TeeDisplay : Display {
  Display* first = nullptr;
  FrameRecorder* second = nullptr;
  void Present(const Screen& screen, std::string_view reason) override {
    first->Present(screen, reason);
    if (second) second->Present(screen, reason);
  }
  // Refresh goes to the terminal alone; the recorder gets just the frames given to Present.
  void Refresh(const Screen& screen) override { first->Refresh(screen); }
};

// A base class of its own, listed before Console, so that these members exist when Console's
// constructor receives references to them.
struct TerminalParts {
  Terminal terminal{0, 1};
  FrameRecorder frames;
  TeeDisplay tee;
};

class TerminalConsole : public TerminalParts, public Console {
 public:
  TerminalConsole() : Console(terminal, tee, terminal) {
    tee.first = &terminal;
    // An empty value counts as not set; tee.second then stays null and nothing is recorded.
    if (auto file = GetEnv("PAYROLL_SCREEN"); file && !file->empty()) {
      frames.KeepFrames(false);
      frames.AppendTo(*file);
      tee.second = &frames;
    }
  }
};

Terminal* g_terminal = nullptr;

}  // namespace

std::unique_ptr<Console> MakeTerminalConsole() {
  // Must run before the console is built, because ncurses changes the modes when it opens the
  // terminal.
  g_haveSavedModes = tcgetattr(0, &g_savedModes) == 0;
  auto console = std::make_unique<TerminalConsole>();
  // Terminal capabilities can be looked up only after newterm has run, which happens while the
  // console is built.
  std::string reset = Capability("sgr0") + Capability("cnorm") + Capability("rmkx") + Capability("rmcup");
  // A reset string that does not fit is left out entirely, since a sequence cut in the middle
  // could garble the terminal.
  g_resetLength = reset.size() < sizeof g_resetBytes ? reset.size() : 0;
  std::memcpy(g_resetBytes, reset.data(), g_resetLength);
  g_terminal = &console->terminal;
  DeferTellingUntilExit(true);
  auto restore = [] {
    // Set before Restore, so a signal arriving during it does not write the reset bytes a second
    // time.
    g_restored = true;
    if (g_terminal) g_terminal->Restore();
  };
  AddExitHook(restore);
  // Registered twice to cover both ways out; the second run finds the terminal closed and does
  // nothing.
  std::atexit(restore);
  struct sigaction sa{};
  sa.sa_handler = RestoreOnSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  return console;
}

}  // namespace payroll::platform
