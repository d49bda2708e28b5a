// The PC speaker: tones in Hz for a number of clock ticks (18.2 a second),
// silences, BASIC's BEEP, and PLAY tunes turned into tones.
//
// A Speaker only makes (or records) the sound; the console lets the time
// pass on the clock while it sounds.
#pragma once

#include <string_view>
#include <vector>

namespace payroll::platform {

struct Sound {
  enum Kind { Tone, Silence, Beep } kind = Tone;
  double hz = 0;
  double ticks = 0;
  bool operator==(const Sound&) const = default;
};

// BASIC's BEEP: 800 Hz for a quarter of a second.
inline constexpr double kBeepHz = 800;
inline constexpr double kBeepTicks = 18.2 / 4;

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Play(const Sound& s) = 0;
};

// Keeps every sound, for tests.
class RecordingSpeaker : public Speaker {
 public:
  void Play(const Sound& s) override { sounds.push_back(s); }
  std::vector<Sound> sounds;
};

// A speaker that makes no sound.
class SilentSpeaker : public Speaker {
 public:
  void Play(const Sound&) override {}
};

// The tones and silences of a BASIC PLAY string: notes A-G with #, + or -,
// lengths and dots, O, <, >, L, T, P, N and the M styles (MN 7/8, ML whole,
// MS 3/4). Characters it does not know are skipped.
std::vector<Sound> TuneSounds(std::string_view music);

}  // namespace payroll::platform
