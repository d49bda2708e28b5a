// Keys as the PC BIOS delivers them, named once for the whole system.
//
// A key is either a character (its code, 1-255; TIS-620 for Thai letters)
// or an extended key: character code 0 and a scan code. BASIC's INKEY$ gives
// the first as one character and the second as NUL + CHR$(scan); the input
// routines return the character code, or 300 + scan for an extended key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace payroll::platform {

struct Key {
  std::uint8_t ch = 0;    // character code; 0 for an extended key
  std::uint8_t scan = 0;  // scan code of an extended key

  static constexpr Key Char(std::uint8_t c) { return Key{c, 0}; }
  static constexpr Key Extended(std::uint8_t s) { return Key{0, s}; }
  constexpr bool IsExtended() const { return ch == 0; }
  // The code of the last character of the INKEY$ text: ch, or scan for an
  // extended key.
  constexpr int LastCode() const { return IsExtended() ? scan : ch; }
  // The input routines' code: ch, or 300 + scan.
  constexpr int Code() const { return IsExtended() ? 300 + scan : ch; }
  // The INKEY$ text: one byte, or NUL + scan.
  std::string Text() const { return IsExtended() ? std::string{'\0', static_cast<char>(scan)} : std::string(1, static_cast<char>(ch)); }
  constexpr bool operator==(const Key&) const = default;
};

namespace keys {
// Character keys.
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kCtrlJ = 10;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kCtrlN = 14;
inline constexpr std::uint8_t kCtrlY = 25;
inline constexpr std::uint8_t kEsc = 27;

// Scan codes of extended keys.
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10: 59..68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift-F1..F10: 84..93
inline constexpr std::uint8_t kCtrlF1 = 94;   // Ctrl-F1..F10: 94..103
inline constexpr std::uint8_t kAltF1 = 104;   // Alt-F1..F10: 104..113
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlHome = 119;

// Function key n (1-10), plain or with a modifier.
constexpr std::uint8_t F(int n) { return static_cast<std::uint8_t>(kF1 + n - 1); }
constexpr std::uint8_t ShiftF(int n) { return static_cast<std::uint8_t>(kShiftF1 + n - 1); }
constexpr std::uint8_t CtrlF(int n) { return static_cast<std::uint8_t>(kCtrlF1 + n - 1); }
constexpr std::uint8_t AltF(int n) { return static_cast<std::uint8_t>(kAltF1 + n - 1); }

// The input routines' code of an extended key: 300 + scan (F1 = 359).
inline constexpr int kExtendedBase = 300;

inline constexpr Key Enter = Key::Char(kEnter);
inline constexpr Key Esc = Key::Char(kEsc);
}  // namespace keys

// The key of a script name without braces ("Enter", "F10", "ShiftF1",
// "CtrlHome", "Ctrl-J", ...); nullopt for a name that is not a key.
std::optional<Key> KeyFromName(std::string_view name);
// The script name of a key ("Enter", "F10"), or "" for a key without one.
std::string KeyName(Key k);

}  // namespace payroll::platform
