#include "lib/thai_keyboard.hpp"

#include <gtest/gtest.h>

using namespace payroll::lib;

namespace {
using Call = RecordingThaiKeyboard::Call;

// Puts a driver in place for one test.
struct DriverInPlace {
  explicit DriverInPlace(ThaiKeyboardDriver* d) : previous(SetThaiKeyboardDriver(d)) {}
  ~DriverInPlace() { SetThaiKeyboardDriver(previous); }
  ThaiKeyboardDriver* previous;
};
}  // namespace

TEST(ThaiKeyboard, WithoutADriverNothingIsSwitched) {
  EXPECT_EQ(AxPresent(), 0);
  EXPECT_EQ(AxKeyboardCall(2, 1), 0);
  KeyboardSwitch s(2, 0);  // does nothing and restores nothing
}

TEST(ThaiKeyboard, SwitchKeepsTheStateAndRestoresItWithServiceTwo) {
  struct Case {
    bool present;
    std::int16_t service, value, stateBefore;
    std::vector<Call> calls;
  } cases[] = {
      {true, 2, 0, 1, {{2, 0}, {2, 1}}},  // English for the field, back to Thai
      {true, 2, 1, 0, {{2, 1}, {2, 0}}},
      {true, 1, 0, 1, {{1, 0}, {2, 1}}},  // the bank drive prompt switches with service 1
      {false, 2, 0, 1, {}},
  };
  for (const auto& c : cases) {
    RecordingThaiKeyboard driver(c.present, c.stateBefore);
    DriverInPlace in(&driver);
    {
      KeyboardSwitch s(c.service, c.value);
      EXPECT_EQ(driver.state, c.present ? c.value : c.stateBefore);
    }
    EXPECT_EQ(driver.calls, c.calls);
    EXPECT_EQ(driver.state, c.stateBefore);
    EXPECT_EQ(driver.presenceTests, c.present ? 2 : 1);  // asked again before the restore
  }
}

TEST(ThaiKeyboard, ADriverGoneBeforeTheRestoreIsNotCalled) {
  RecordingThaiKeyboard driver(true, 1);
  DriverInPlace in(&driver);
  {
    KeyboardSwitch s(2, 0);
    driver.present = false;
  }
  EXPECT_EQ(driver.calls, (std::vector<Call>{{2, 0}}));
}
