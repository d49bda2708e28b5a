/*
 * Routes calls to one process-wide driver pointer; with none installed the calls answer 0, so
 * KeyboardSwitch neither switches nor restores.
 */
#include "lib/thai_keyboard.hpp"

#include <utility>

namespace payroll::lib {

namespace {
ThaiKeyboardDriver* g_driver = nullptr;  // none: no driver is loaded
}  // namespace

ThaiKeyboardDriver* SetThaiKeyboardDriver(ThaiKeyboardDriver* driver) { return std::exchange(g_driver, driver); }

std::int16_t AxPresent() { return g_driver ? g_driver->Present() : 0; }

std::int16_t AxKeyboardCall(std::int16_t service, std::int16_t value) {
  return g_driver ? g_driver->KeyboardCall(service, value) : 0;
}

KeyboardSwitch::KeyboardSwitch(std::int16_t service, std::int16_t value) {
  if (AxPresent()) {
    kept_ = AxKeyboardCall(service, value);
    switched_ = true;
  }
}

KeyboardSwitch::~KeyboardSwitch() {
  // A driver installed after the constructor ran gets no restore call, since switched_ is still
  // false.
  if (switched_ && AxPresent()) AxKeyboardCall(2, kept_);
}

}  // namespace payroll::lib
