// A fake clock installed as the process's clock while it lives: time moves
// only when the test says so, and the clock that was in use comes back at
// the end. (A HeadlessConsole installs one of its own.)
#pragma once

#include "platform/clock.hpp"

namespace payroll::testing {

class InstalledClock : public platform::FakeClock {
 public:
  explicit InstalledClock(platform::CivilDate today = {2004, 5, 5}, double secondsSinceMidnight = 36000.0)
      : FakeClock(today, secondsSinceMidnight), previous_(&platform::CurrentClock()) {
    platform::SetCurrentClock(this);
  }
  ~InstalledClock() override { platform::SetCurrentClock(previous_); }
  InstalledClock(const InstalledClock&) = delete;
  InstalledClock& operator=(const InstalledClock&) = delete;

 private:
  platform::Clock* previous_;
};

}  // namespace payroll::testing
