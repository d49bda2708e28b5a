/*
 * Parses a PLAY string in one left-to-right pass and returns the sounds in playing order. Octave,
 * length, tempo and style are running state: a command changes them for the notes after it, while
 * a length written on a note or rest holds for that one alone. The two lambdas read tempo and
 * style when called, so each note gets the values in force at its place in the string.
 */
#include "platform/speaker.hpp"

#include <cctype>
#include <cmath>

#include "platform/clock.hpp"

namespace payroll::platform {

namespace {

// A number at s[i], or fallback when there is none.
int ReadNumber(std::string_view s, std::size_t& i, int fallback) {
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return fallback;
  int n = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    // Digits beyond the sixth are consumed but not added, so n stays at 999999 or less and cannot
    // overflow.
    if (n < 100000) n = n * 10 + (s[i] - '0');
    ++i;
  }
  return n;
}

}  // namespace

std::vector<Sound> TuneSounds(std::string_view music) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  std::vector<Sound> out;
  int octave = 4, length = 4, tempo = 120;
  double style = 7.0 / 8.0;  // MN
  auto ticksOf = [&](int len, int dots) {
    if (len < 1) len = 1;
    // At tempo 120 a length of 4 gives 60 / 120 * 4 / 4 = 0.5 s; one dot adds 0.25 s, a second
    // 0.125 s.
    double seconds = 60.0 / tempo * 4.0 / len;
    double extra = seconds;
    for (int d = 0; d < dots; ++d) {
      extra /= 2;
      seconds += extra;
    }
    return seconds * kTicksPerSecond;
  };
  auto note = [&](int number, double ticks) {  // number 1..84, 0 = rest
    if (number <= 0) {
      out.push_back({Sound::Silence, 0, ticks});
      return;
    }
    // Octave 3 starts at middle C; A of octave 3 is 440 Hz (note 46).
    double hz = 440.0 * std::pow(2.0, (number - 46) / 12.0);
    // The style splits the ticks between tone and gap, so the note's total time stays the same.
    out.push_back({Sound::Tone, hz, ticks * style});
    if (style < 1.0) out.push_back({Sound::Silence, 0, ticks * (1.0 - style)});
  };
  std::size_t i = 0;
  while (i < music.size()) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(music[i++])));
    if (c >= 'A' && c <= 'G') {
      int semi = kSemitone[c - 'A'];
      if (i < music.size() && (music[i] == '#' || music[i] == '+')) ++semi, ++i;
      else if (i < music.size() && music[i] == '-') --semi, ++i;
      int len = ReadNumber(music, i, length);
      int dots = 0;
      while (i < music.size() && music[i] == '.') ++dots, ++i;
      // A in octave 3 gives 3 * 12 + 9 + 1 = 46, the 440 Hz reference.
      note(octave * 12 + semi + 1, ticksOf(len, dots));
    } else if (c == 'O') {
      octave = ReadNumber(music, i, octave);
      if (octave > 6) octave = 6;
    } else if (c == '<') {
      if (octave > 0) --octave;
    } else if (c == '>') {
      if (octave < 6) ++octave;
    } else if (c == 'L') {
      length = ReadNumber(music, i, length);
      if (length < 1) length = 1;
    } else if (c == 'T') {
      tempo = ReadNumber(music, i, tempo);
      if (tempo < 32) tempo = 32;
    } else if (c == 'P' || c == 'R') {
      int len = ReadNumber(music, i, length);
      int dots = 0;
      while (i < music.size() && music[i] == '.') ++dots, ++i;
      out.push_back({Sound::Silence, 0, ticksOf(len, dots)});
    } else if (c == 'N') {
      note(ReadNumber(music, i, 0), ticksOf(length, 0));
    } else if (c == 'M' && i < music.size()) {
      char m = static_cast<char>(std::toupper(static_cast<unsigned char>(music[i++])));
      if (m == 'N') style = 7.0 / 8.0;
      else if (m == 'L') style = 1.0;
      else if (m == 'S') style = 3.0 / 4.0;
    }
  }
  return out;
}

}  // namespace payroll::platform
