/*
 * Gives the programs their date, time of day, monotonic count and pauses. Callers go through
 * CurrentClock, which follows one process-wide pointer and falls back to a static system clock
 * while that pointer is null. The system clock lets a valid date from the environment take the
 * place of the real one, but its time of day and its pauses stay real.
 */
#include "platform/clock.hpp"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace payroll::platform {

namespace {
SystemClock g_system;
Clock* g_current = nullptr;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12, because it indexes len directly; ParseIsoDate tests the month before it calls
// this. February 2000 gives 29 and February 1900 gives 28.
int DaysIn(int y, int m) {
  static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : len[m - 1];
}
}  // namespace

bool ParseIsoDate(const char* text, CivilDate& out) {
  // The null test comes first because getenv returns null for an unset variable; the length test
  // makes the fixed positions below valid.
  if (!text || std::strlen(text) != 10 || text[4] != '-' || text[7] != '-') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  // atoi stops at the first character that is not a digit, so "2004-05-06" yields 2004, 5 and 6
  // from the three offsets.
  CivilDate d{std::atoi(text), std::atoi(text + 5), std::atoi(text + 8)};
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month)) return false;
  out = d;
  return true;
}

CivilDate SystemClock::Today() {
  CivilDate fixed;
  if (ParseIsoDate(std::getenv("PAYROLL_TODAY"), fixed)) return fixed;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

double SystemClock::SecondsSinceMidnight() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto frac = std::chrono::duration<double>(now.time_since_epoch()).count();
  // The tm fields hold whole seconds only, so the part below one second is taken from the epoch
  // count.
  frac -= static_cast<double>(static_cast<long long>(frac));
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + frac;
}

double SystemClock::Monotonic() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SystemClock::Sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void FakeClock::Sleep(double seconds) {
  if (seconds < 0) seconds = 0;
  mono_ += seconds;
  tod_ += seconds;
  if (tod_ >= 86400.0) tod_ -= 86400.0;
  slept += seconds;
  // Called last, so that the callback sees the clock and the total already moved on.
  if (onSleep) onSleep(seconds);
}

Clock& CurrentClock() { return g_current ? *g_current : static_cast<Clock&>(g_system); }

void SetCurrentClock(Clock* clock) { g_current = clock; }

}  // namespace payroll::platform
