// The user context handed from program to program in the environment
// variable QOR: user, menu item, language, pay month.
//
// The variable holds the 25 characters of the record scattered over 50: the
// character at position 2i - 1 is a position character whose code p (an even
// number 2-50) says that logical character i stands at position p. Reading
// the context consumes it: the variable becomes 50 blanks but for logical
// characters 12-21 in plain at their own positions (the consumed form), from
// which the pay month and the page length are taken for the rest of the run.
// A value whose position characters do not name the 25 even positions once
// each counts as no context at all.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace payroll::lib {

inline constexpr std::size_t kUserContextLength = 25;
inline constexpr std::size_t kStoredContextLength = 50;

// The record, field by field.
struct UserContext {
  std::int32_t MenuCode = 0;    // 0 .. 99,999,999
  std::string UserCode;         // three characters (shorter: blanks follow)
  std::int16_t UserNumber = 0;  // 1 .. 255
  std::string RoundingSetting;  // one character; "" is a blank
  std::int16_t LanguageFlag = 0;  // 1 English, 0 Thai
  std::int16_t DisplayMode = 0;   // 0, 1 or 2
  std::int16_t CarriedCode = 0;   // 0 .. 255
  // Logical characters 13-21, carried from program to program: 16 and 17 the
  // pay month, 19-21 the page length.
  std::string Carried = std::string(9, ' ');
};

// The pay month into the carried characters: month 1-12 of a Buddhist-era
// year 2501-2599 (its last two digits are kept). False, nothing changed,
// outside those.
bool SetPayMonth(UserContext& context, int month, int yearBE);
// The period code "Y25yyMmm" of the carried pay month.
std::string PeriodCodeOf(const UserContext& context);
// The page length (0-999) into characters 19-21; false outside.
bool SetPageLines(UserContext& context, int lines);
// The page length written in characters 19-21, 0 when none.
std::int16_t PageLinesOf(const UserContext& context);

// The slot (1-25) of each logical character: logical character i is stored
// at position 2 x slots[i - 1]. A permutation of 1..25.
using ContextSlots = std::array<int, kUserContextLength>;

// The stored form of a context with the given slots; nothing when a value is
// out of range (see SetUserContext), the slots are no permutation, or a
// character would be the byte 0.
std::optional<std::string> EncodeUserContext(const UserContext& context, const ContextSlots& slots);
// As above with slots drawn from the slot source.
std::optional<std::string> EncodeUserContext(const UserContext& context);
// The record of a stored form (its first 50 characters); nothing when it is
// shorter or its position characters are not valid.
std::optional<UserContext> DecodeUserContext(std::string_view stored);

// Where SetUserContext takes its slots: by default a random order from a
// generator seeded once per process from the time of day. Tests install a
// fixed one; an empty function restores the default.
void SetContextSlotSource(std::function<ContextSlots()> source);

// Reads and consumes QOR. Nothing changes (outputs nor variable) when it is
// missing, shorter than 50 characters or not valid. Call it once, first.
void GetUserContext(std::string& userCode, std::int16_t& userNumber, std::int32_t& menuCode,
                    std::int16_t& languageFlag, std::int16_t& displayMode, std::int16_t& carriedCode,
                    std::string& roundingSetting);
// The same without the rounding setting.
void GetUserContext(std::string& userCode, std::int16_t& userNumber, std::int32_t& menuCode,
                    std::int16_t& languageFlag, std::int16_t& displayMode, std::int16_t& carriedCode);

// The pay month's period code ("Y2547M05") from the context; "" when there
// is none.
std::string PayMonthDirName();
// The page length of the context's characters 19-21; 0 when none.
std::int16_t UserContextNumber();

// Writes a new stored form into QOR for the next program, carrying
// characters 13-21 from the context read at start-up. Writes nothing when
// there is no context, or when a value is out of range: user number 1-255,
// menu code 0-99,999,999, language 0 or 1, display mode 0-2, carried code
// 0-255.
void SetUserContext(std::string_view userCode, std::int16_t userNumber, std::int32_t menuCode,
                    std::int16_t languageFlag, std::int16_t displayMode, std::int16_t carriedCode,
                    std::string_view roundingSetting);
// The same with character 9 (the rounding setting) written as a blank.
void SetUserContext(std::string_view userCode, std::int16_t userNumber, std::int32_t menuCode,
                    std::int16_t languageFlag, std::int16_t displayMode, std::int16_t carriedCode);

}  // namespace payroll::lib
