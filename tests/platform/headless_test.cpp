/*
 * Drives the headless console with scripted keys and compares the screens, sounds and slept time
 * it recorded. Constructing a HeadlessConsole installs it as the current console, which is how the
 * free functions Locate and Print reach its screen. Each ReadKey runs the checks queued ahead of
 * the next key, and key waits and pauses leave a frame behind. Locate counts rows and columns from
 * 1, CellsText from 0. The key script and tune tests call their parsers directly and need no
 * console.
 */
#include "platform/headless.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/errors.hpp"
#include "platform/glyphs.hpp"

using namespace payroll::platform;

namespace {
Key Ch(unsigned char c) { return Key::Char(c); }
// Extended keys are told apart by scan code: Ext(59) is F1, while Ch(59) would be a semicolon.
Key Ext(unsigned char s) { return Key::Extended(s); }
}  // namespace

// Blanks between tokens add no key, but a blank inside quotes does, so "a b" gives three. Quoted
// text becomes one TIS-620 byte per key, and a # drops only the rest of its own line: {F1} is
// ignored, {enter} below it counts.
TEST(KeyScript, TokensTextAndComments) {
  struct Case {
    const char* script;
    std::vector<Key> keys;
  } cases[] = {
      {"{Enter} {Esc}\n{Tab}{ShiftTab}", {Ch(13), Ch(27), Ch(9), Ext(15)}},
      {"{Ctrl-J} {Ctrl-N} {Ctrl-Y} {Backspace}", {Ch(10), Ch(14), Ch(25), Ch(8)}},
      {"{F1} {F10} {ShiftF1} {CtrlF10} {AltF10}", {Ext(59), Ext(68), Ext(84), Ext(103), Ext(113)}},
      {"{Home}{Up}{PgUp}{Left}{Right}{End}{Down}{PgDn}{Ins}{Del}",
       {Ext(71), Ext(72), Ext(73), Ext(75), Ext(77), Ext(79), Ext(80), Ext(81), Ext(82), Ext(83)}},
      {"{CtrlHome} {CtrlEnd}", {Ext(119), Ext(117)}},
      {"\"a b\"", {Ch('a'), Ch(' '), Ch('b')}},
      {"\"กข\" # comment {F1}\n{enter}", {Ch(0xA1), Ch(0xA2), Ch(13)}},
      {"\"say \\\"hi\\\"\"", {Ch('s'), Ch('a'), Ch('y'), Ch(' '), Ch('"'), Ch('h'), Ch('i'), Ch('"')}},
      {"  # only a comment\n", {}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto keys = ParseKeyScript(c.script, &error);
    ASSERT_TRUE(keys.has_value()) << c.script << ": " << error;
    EXPECT_EQ(*keys, c.keys) << c.script;
  }
}

TEST(KeyScript, FaultsNameTheLine) {
  using namespace std::string_literals;
  struct Case {
    // A std::string, since a const char* would end at the zero byte: the first script would then
    // look like a text without its closing quote.
    std::string script;
    const char* error;
  } cases[] = {
      // A zero byte would be a key of code 0, the mark of an extended key.
      {"{Enter}\n\"a\0b\""s, "line 2: a zero byte in a text (code 0 is no key)"},
      {"{Enter}\n\n{Esc} \0"s, "line 3: a zero byte"},
      {"{Enter}\n{Foo}", "line 2: no key is called {Foo}"},
      {"{Enter", "line 1: a { without its }"},
      {"\"abc", "line 1: a text without its closing \""},
      {"\n\nhello", "line 3: \"hello\" is neither a {key} nor a \"text\""},
      {"\"€\"", "line 1: \"€\" holds a character that TIS-620 does not have"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, &error).has_value()) << c.script;
    EXPECT_EQ(error, c.error);
  }
}

TEST(HeadlessConsole, ChecksSeeTheScreenWhileTheKeyIsRead) {
  HeadlessConsole h;
  std::string seen;
  h.keys.AddText("x");
  // Queued between the two keys, so it runs inside the second ReadKey, after "again" is printed.
  // Run as soon as "x" was taken, it would see "first".
  h.keys.AddCheck([&] { seen = CellsText(h.screen(), 0, 0, 5); });
  h.keys.AddKey(Ch(13));
  Locate(1, 1);
  Print("first");
  EXPECT_EQ(h.ReadKey(), Ch('x'));
  Locate(1, 1);
  Print("again");
  EXPECT_EQ(h.ReadKey(), Ch(13));
  EXPECT_EQ(seen, "again");
  ASSERT_EQ(h.frames.Frames().size(), 2u);
  EXPECT_EQ(h.frames.Frames()[0].reason, "key wait");
  // The frame holds its own copy of the screen, unchanged by the later Print.
  EXPECT_EQ(CellsText(h.frames.Frames()[0].screen, 0, 0, 5), "first");
}

TEST(HeadlessConsole, KeysRunningOutEndTheProgramWithStatusThree) {
  HeadlessConsole h;
  h.keys.AddKey(Ch('a'));
  bool checked = false;
  h.keys.AddCheck([&] { checked = true; });
  EXPECT_EQ(h.ReadKey(), Ch('a'));
  try {
    h.ReadKey();
    FAIL() << "no end";
  } catch (const EndProgramSignal& e) {
    EXPECT_EQ(e.status, 3);
  }
  EXPECT_TRUE(checked);  // a check after the last key still runs
  EXPECT_EQ(h.frames.Frames().back().reason, "keys ran out");
}

TEST(HeadlessConsole, PausesRecordFramesAndTakeNoRealTime) {
  HeadlessConsole h;
  Locate(25, 1);
  Print("wait");
  h.Pause(2.5);
  // Wiping the word first shows that FramesShowing looks at the recorded frame and not at the live
  // screen.
  Locate(25, 1);
  Print("    ");
  ASSERT_EQ(h.frames.Frames().size(), 1u);
  EXPECT_EQ(h.frames.Frames()[0].reason, "pause");
  EXPECT_EQ(h.frames.FramesShowing("wait").size(), 1u);
  EXPECT_DOUBLE_EQ(h.clock.slept, 2.5);
}

TEST(HeadlessConsole, SoundsAreRecordedAndTimePassesWhileTheySound) {
  HeadlessConsole h;
  h.Tone(200, 2);
  h.Silence(5);
  h.Beep();
  ASSERT_EQ(h.speaker.sounds.size(), 3u);
  EXPECT_EQ(h.speaker.sounds[0], (Sound{Sound::Tone, 200, 2}));
  EXPECT_EQ(h.speaker.sounds[1], (Sound{Sound::Silence, 0, 5}));
  EXPECT_EQ(h.speaker.sounds[2].kind, Sound::Beep);
  // Tone and Silence count in ticks of 1/18.2 second: 2 + 5 = 7 ticks, about 0.385 s, and the beep
  // adds 0.25 s.
  EXPECT_NEAR(h.clock.slept, 7 / 18.2 + 0.25, 1e-9);
}

TEST(HeadlessConsole, TheInstalledConsoleAndClockComeBack) {
  // Setting null is a way to learn which console was installed; the next line puts it back at
  // once.
  Console* before = SetCurrentConsole(nullptr);
  SetCurrentConsole(before);
  {
    HeadlessConsole h;
    EXPECT_EQ(&CurrentConsole(), &h);
    EXPECT_EQ(&CurrentClock(), &h.clock);
    {
      HeadlessConsole inner;
      EXPECT_EQ(&CurrentConsole(), &inner);
    }
    EXPECT_EQ(&CurrentConsole(), &h);
    EXPECT_EQ(&CurrentClock(), &h.clock);
  }
  EXPECT_EQ(SetCurrentConsole(before), before);
}

TEST(Tune, TheScaleAndItsOctaveStep) {
  auto sounds = TuneSounds("cdefgab>c");
  std::vector<double> tones;
  double ticks = 0;
  for (const auto& s : sounds) {
    // Silences are added too, so gaps between notes count towards the four seconds.
    ticks += s.ticks;
    if (s.kind == Sound::Tone) tones.push_back(s.hz);
  }
  ASSERT_EQ(tones.size(), 8u);
  const double expected[] = {523.25, 587.33, 659.26, 698.46, 783.99, 880.0, 987.77, 1046.50};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(tones[i], expected[i], 0.01) << i;
  // Eight quarter notes at tempo 120: four seconds.
  EXPECT_NEAR(ticks, 4 * 18.2, 1e-9);
  // Legato, a given length, a dotted note and a rest.
  auto more = TuneSounds("ML L8 o3 a a4. p2");
  // Exactly three, because legato leaves no silence between the notes.
  ASSERT_EQ(more.size(), 3u);
  EXPECT_NEAR(more[0].hz, 440.0, 1e-9);
  // At tempo 120 a quarter lasts 0.5 s, so L8 gives 0.25 s, the dotted quarter 0.5 * 1.5 = 0.75 s
  // and the half rest 1 s.
  EXPECT_NEAR(more[0].ticks, 0.25 * 18.2, 1e-9);
  EXPECT_NEAR(more[1].ticks, 0.75 * 18.2, 1e-9);
  EXPECT_EQ(more[2].kind, Sound::Silence);
  EXPECT_NEAR(more[2].ticks, 1.0 * 18.2, 1e-9);
}
