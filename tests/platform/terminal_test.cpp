// Key decoding through the real ncurses input path: the bytes a terminal
// sends are written into a pseudo-terminal that the Terminal reads.
#include "platform/terminal.hpp"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/settings.hpp"
#include "support/fake_clock.hpp"

using namespace payroll::platform;

namespace {

// Holds both ends of a pseudo-terminal: the Terminal reads and writes the slave end, while the
// test plays the terminal's part at the master end. A test checks ok() first, because terminal()
// and Next() dereference a pointer that stays empty when the pair could not be opened.
class PtyTerminal {
 public:
  PtyTerminal() {
    struct winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    // Drain reads until nothing is left; on a blocking descriptor its last read would hang.
    fcntl(master_, F_SETFL, O_NONBLOCK);
    terminal_ = std::make_unique<Terminal>(slave_, slave_, "xterm-256color");
  }
  ~PtyTerminal() {
    // The Terminal object outlives this body, and the descriptors are closed below, so the
    // restoring has to happen here while the slave can still be written.
    if (terminal_) terminal_->Restore();
    Drain();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return terminal_ != nullptr; }
  Terminal& terminal() { return *terminal_; }
  // The assertion leaves only this function when it fails; the calling test runs on.
  void Send(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Empty when no key came within the time. The output is drained after each wait, so it does not
  // pile up in the pseudo-terminal.
  std::optional<Key> Next(double seconds = 1.0) {
    auto k = terminal_->WaitFor(seconds);
    Drain();
    return k;
  }
  // What the terminal wrote so far.
  std::string Drain() {
    char buf[4096];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<std::size_t>(n));
    // Returns everything since the start, not just the new part. A test therefore notes the size
    // beforehand and looks only from there on.
    return output_;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::unique_ptr<Terminal> terminal_;
  std::string output_;
};

}  // namespace

TEST(TerminalKeys, BytesOfAnXtermBecomeBiosKeys) {
  PtyTerminal t;
  ASSERT_TRUE(t.ok());
  // Thai characters move from U+0E00 + n to 0xA0 + n, so U+0E01 becomes 0xA1 and U+0E5B becomes
  // 0xFB. Function keys run in tens: F1 to F10 from 59, with Shift from 84, with Ctrl from 94,
  // with Alt from 104.
  struct Case {
    const char* name;
    std::string bytes;
    Key key;
  } cases[] = {
      {"Enter", "\r", Key::Char(13)},
      {"Ctrl-J", "\n", Key::Char(10)},
      {"Backspace 127", "\x7f", Key::Char(8)},
      {"Backspace 8", "\b", Key::Char(8)},
      {"Tab", "\t", Key::Char(9)},
      {"Ctrl-N", "\x0e", Key::Char(14)},
      {"Ctrl-Y", "\x19", Key::Char(25)},
      {"letter", "y", Key::Char('y')},
      {"Thai letter", "\xE0\xB8\x81", Key::Char(0xA1)},       // ก
      {"Thai mark", "\xE0\xB8\xB1", Key::Char(0xD1)},         // U+0E31
      {"last Thai sign", "\xE0\xB9\x9B", Key::Char(0xFB)},    // U+0E5B
      {"Shift-Tab", "\x1b[Z", Key::Extended(15)},
      {"F1", "\x1bOP", Key::Extended(59)},
      {"F5", "\x1b[15~", Key::Extended(63)},
      {"F10", "\x1b[21~", Key::Extended(68)},
      {"Shift-F1", "\x1b[1;2P", Key::Extended(84)},
      {"Shift-F10", "\x1b[21;2~", Key::Extended(93)},
      {"Ctrl-F1", "\x1b[1;5P", Key::Extended(94)},
      {"Ctrl-F10", "\x1b[21;5~", Key::Extended(103)},
      {"Alt-F1", "\x1b[1;3P", Key::Extended(104)},
      {"Up", "\x1bOA", Key::Extended(72)},
      {"Down", "\x1bOB", Key::Extended(80)},
      {"Right", "\x1bOC", Key::Extended(77)},
      {"Left", "\x1bOD", Key::Extended(75)},
      {"Home", "\x1bOH", Key::Extended(71)},
      {"End", "\x1bOF", Key::Extended(79)},
      // As other terminals and tmux send them.
      {"Home (VT220)", "\x1b[1~", Key::Extended(71)},
      {"End (VT220)", "\x1b[4~", Key::Extended(79)},
      {"Home (rxvt)", "\x1b[7~", Key::Extended(71)},
      {"End (rxvt)", "\x1b[8~", Key::Extended(79)},
      {"Home (xterm, normal mode)", "\x1b[H", Key::Extended(71)},
      {"End (xterm, normal mode)", "\x1b[F", Key::Extended(79)},
      {"PgUp", "\x1b[5~", Key::Extended(73)},
      {"PgDn", "\x1b[6~", Key::Extended(81)},
      {"Ins", "\x1b[2~", Key::Extended(82)},
      {"Del", "\x1b[3~", Key::Extended(83)},
      {"Ctrl-Home", "\x1b[1;5H", Key::Extended(119)},
      {"Ctrl-End", "\x1b[1;5F", Key::Extended(117)},
      {"lone Esc", "\x1b", Key::Char(27)},
  };
  // All cases share one terminal, so each must be used up to its last byte or the rest would show
  // up as the next case's key. The lone Esc stands last, where no later bytes can join it to a
  // sequence.
  for (const auto& c : cases) {
    t.Send(c.bytes);
    auto k = t.Next();
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(*k, c.key) << c.name << ": got " << int(k->ch) << "/" << int(k->scan);
  }
}

TEST(TerminalKeys, CharactersWithoutTis620AreRefusedWithABell) {
  PtyTerminal t;
  ASSERT_TRUE(t.ok());
  std::size_t before = t.Drain().size();
  t.Send("\xE2\x82\xAC");  // €
  EXPECT_FALSE(t.Next(0.3).has_value());
  EXPECT_NE(t.Drain().find('\a', before), std::string::npos);
  // The refused character leaves nothing behind in the input: the next key read is this one.
  t.Send("z");
  EXPECT_EQ(t.Next(), Key::Char('z'));
}

TEST(TerminalSpeaker, OneBellForABeepOrAnAlarmNoneForClicks) {
  const Sound beep{Sound::Beep, kBeepHz, kBeepTicks};
  // One sound of a case and the pause that follows it.
  struct Step {
    Sound sound;
    double quietAfter;  // seconds of nothing after it
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // Sounds that follow closely share a bell: the four of the alarm ring once, and so do two
    // tones half a second apart. Two seconds of quiet let the second beep ring again.
    long bells;
  } cases[] = {
      {"click", {{{Sound::Tone, 200, 1}, 0}}, 0},
      {"short tone", {{{Sound::Tone, 3000, 0.1}, 0}}, 0},
      {"beep", {{beep, 0}}, 1},
      {"alarm", {{{Sound::Tone, 3000, 2}, 0}, {{Sound::Tone, 2000, 1}, 0}, {{Sound::Silence, 0, 5}, 0}, {{Sound::Tone, 3000, 2}, 0}}, 1},
      {"two beeps", {{beep, 0}, {beep, 0}}, 1},
      {"two-tone pause", {{{Sound::Tone, 200, 2}, 0.5}, {{Sound::Tone, 300, 2}, 0}}, 1},
      {"beeps apart", {{beep, 2.0}, {beep, 0}}, 2},
  };
  for (const auto& c : cases) {
    // A new clock and a new terminal for each case, so a bell rung in one case cannot hold back a
    // bell in the next. The time moves only by Advance, without real waiting.
    payroll::testing::InstalledClock clock;
    PtyTerminal t;
    ASSERT_TRUE(t.ok());
    std::size_t before = t.Drain().size();
    for (const auto& step : c.steps) {
      t.terminal().Play(step.sound);
      // Lets the time of the sound itself pass, turned from ticks into seconds, and then the
      // pause.
      clock.Advance(step.sound.ticks / kTicksPerSecond + step.quietAfter);
    }
    std::string out = t.Drain().substr(before);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), c.bells) << c.name;
  }
}

TEST(TerminalSpeaker, TheBeepSettingSilencesEverything) {
  Settings quiet;
  quiet.Set("beep", "0");
  // Set before the terminal is built, and put back only after the inner block has destroyed it, so
  // the whole life of the terminal is spent under the silent setting.
  ResetCurrentSettings(quiet);
  {
    PtyTerminal t;
    ASSERT_TRUE(t.ok());
    std::size_t before = t.Drain().size();
    t.terminal().Play(Sound{Sound::Beep, kBeepHz, kBeepTicks});
    t.Send("\xE2\x82\xAC");  // a refused character rings no bell either
    EXPECT_FALSE(t.Next(0.2).has_value());
    EXPECT_EQ(t.Drain().find('\a', before), std::string::npos);
  }
  ResetCurrentSettings(Settings{});
}
