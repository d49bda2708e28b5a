// The salary password of EMPMAST: four keys, kept in "P!System.SYS" in a
// stored form of one byte per key. Each key counts as its digit (0 for
// anything but a digit), multiplied by the multiplier and rounded to a
// whole number. The form is no secret (ten digits, each always the same
// byte): it keeps figures from a glance, not from a determined reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.hpp"

namespace payroll::empmast {

// The built-in multiplier.
inline constexpr float kDefaultSalaryPasswordMultiplier = 23.0F;

// True when the multiplier maps the ten digits to ten different bytes
// below 256, none of them a blank (so that a blank stored field matches no
// entry).
bool MultiplierMapsDigits(float multiplier);

// The salary_password_multiplier setting when it maps the digits so,
// otherwise the built-in one.
float SalaryPasswordMultiplier();

// The stored form of the keys typed.
std::string SalaryPasswordForm(std::string_view typed, float multiplier);

// Asks for the password at rows 19-21 and reads four keys without echo,
// a beep and "* " after each. "" when Esc was pressed.
std::string ReadSalaryPassword();

// Asks the password and compares it with the stored form: right sets the
// state to -1, wrong to 0 (each says so); Esc leaves it as it was and says
// nothing. True when it was right.
bool AskSalaryPassword(std::string_view stored, std::int16_t& state);

// User 1 sets the password: asks for four keys and, unless Esc was
// pressed, writes their form into bytes 16-19 of record 1 of
// "P!System.SYS", open on systemFile, as the record stands right before
// the write (under its lock). Skipped when the lock or a read or the write
// was given up (nothing written); "not saved" is then said.
platform::Outcome SetSalaryPassword(int systemFile);

}  // namespace payroll::empmast
