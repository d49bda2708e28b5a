// The clock: today's date, the time of day, a monotonic tick count and
// pauses. Tests and demonstrations replace it: PAYROLL_TODAY=YYYY-MM-DD fixes
// the date of the system clock, and FakeClock runs pauses instantly.
#pragma once

#include <cstdint>
#include <functional>

namespace payroll::platform {

struct CivilDate {
  int year = 0;   // Christian era
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

// The PC timer ticks 18.2 times a second; the speaker and the pauses of the
// Parts count in those ticks.
inline constexpr double kTicksPerSecond = 18.2;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual CivilDate Today() = 0;
  // Seconds since midnight (BASIC TIMER), with fractions.
  virtual double SecondsSinceMidnight() = 0;
  // Monotonic seconds since an arbitrary start.
  virtual double Monotonic() = 0;
  // Waits the given seconds (0 or less: returns at once).
  virtual void Sleep(double seconds) = 0;
};

// The real clock; Today() honours PAYROLL_TODAY when it holds a valid date.
class SystemClock : public Clock {
 public:
  CivilDate Today() override;
  double SecondsSinceMidnight() override;
  double Monotonic() override;
  void Sleep(double seconds) override;
};

// A clock for tests: time moves only when Sleep or Advance is called.
class FakeClock : public Clock {
 public:
  explicit FakeClock(CivilDate today = {2004, 5, 5}, double secondsSinceMidnight = 36000.0)
      : today_(today), tod_(secondsSinceMidnight) {}
  CivilDate Today() override { return today_; }
  double SecondsSinceMidnight() override { return tod_; }
  double Monotonic() override { return mono_; }
  void Sleep(double seconds) override;
  void Advance(double seconds) { Sleep(seconds); }
  void SetToday(CivilDate d) { today_ = d; }
  // Called on every Sleep with its length (the console records a frame).
  std::function<void(double)> onSleep;
  double slept = 0;  // total of all sleeps

 private:
  CivilDate today_;
  double tod_;
  double mono_ = 0;
};

// The clock in use by this process (the system clock unless replaced).
Clock& CurrentClock();
// Replaces the clock in use; nullptr restores the system clock. The caller
// keeps ownership.
void SetCurrentClock(Clock* clock);

// Parses "YYYY-MM-DD" into a valid date; false when it is not one.
bool ParseIsoDate(const char* text, CivilDate& out);

}  // namespace payroll::platform
