// The switch between English and Thai input of a resident Thai keyboard
// driver.
//
// On Linux there is no such driver: Thai comes through the user's own input
// method, AxPresent answers 0 and nothing is switched. The interface stays
// so that the callers keep their switch-and-restore sequence, and tests put
// a RecordingThaiKeyboard in the driver's place to check it.
#pragma once

#include <cstdint>
#include <vector>

namespace payroll::lib {

class ThaiKeyboardDriver {
 public:
  virtual ~ThaiKeyboardDriver() = default;
  // Non-zero when the driver is loaded.
  virtual std::int16_t Present() = 0;
  // Service 2: value 0 English, 1 Thai; returns the setting before the
  // call. Service 1 returns a state that service 2 takes back likewise.
  virtual std::int16_t KeyboardCall(std::int16_t service, std::int16_t value) = 0;
};

// Replaces the driver; nullptr puts back the absent one. Returns the one
// it replaces (nullptr for the absent one). The caller keeps ownership.
ThaiKeyboardDriver* SetThaiKeyboardDriver(ThaiKeyboardDriver* driver);

std::int16_t AxPresent();
std::int16_t AxKeyboardCall(std::int16_t service, std::int16_t value);

// The callers' sequence around one read: when the driver is present,
// switch with (service, value) and keep the state it returns; on leaving,
// when the driver is (still) present, restore it with service 2.
class KeyboardSwitch {
 public:
  KeyboardSwitch(std::int16_t service, std::int16_t value);
  ~KeyboardSwitch();
  KeyboardSwitch(const KeyboardSwitch&) = delete;
  KeyboardSwitch& operator=(const KeyboardSwitch&) = delete;

 private:
  bool switched_ = false;
  std::int16_t kept_ = 0;
};

// A driver for tests: present or not, keeps the input language, records
// every call.
class RecordingThaiKeyboard : public ThaiKeyboardDriver {
 public:
  struct Call {
    std::int16_t service;
    std::int16_t value;
    bool operator==(const Call&) const = default;
  };
  explicit RecordingThaiKeyboard(bool present = true, std::int16_t state = 1) : present(present), state(state) {}
  std::int16_t Present() override {
    ++presenceTests;
    return present ? 1 : 0;
  }
  std::int16_t KeyboardCall(std::int16_t service, std::int16_t value) override {
    calls.push_back({service, value});
    std::int16_t before = state;
    state = value;
    return before;
  }

  bool present;
  std::int16_t state;  // 0 English, 1 Thai
  int presenceTests = 0;
  std::vector<Call> calls;
};

}  // namespace payroll::lib
