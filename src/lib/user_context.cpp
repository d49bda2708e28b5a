/*
 * Packs the user context into a shuffled 50-byte string in QOR and unpacks it again. Writing
 * checks the field ranges, builds 25 logical characters and scatters them by slot; reading checks
 * the position characters, gathers the 25 and splits them into fields. GetUserContext then leaves
 * only ten characters in QOR, and KeptCharacters hands these to PayMonthDirName, UserContextNumber
 * and SetUserContext. GetUserContext has to run before SetUserContext, because afterwards QOR
 * holds the values meant for the next program.
 */
#include "lib/user_context.hpp"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <utility>

#include "text/basic.hpp"
#include "platform/process.hpp"

namespace payroll::lib {

namespace {

constexpr const char* kVariable = "QOR";
// Logical characters 12-21 are the ones the consumed form keeps.
constexpr std::size_t kKeptFrom = 12, kKeptCount = 10;

// Byte and Code go through unsigned char because plain char may be signed: 255 has to come back as
// 255, not as -1.
char Byte(int code) { return static_cast<char>(static_cast<unsigned char>(code)); }
int Code(char c) { return static_cast<unsigned char>(c); }

// The period code of the pay month characters (16 and 17).
std::string PeriodCode(char year, char month) {
  // The two characters are binary values, not digits: bytes 47 and 5 give "Y2547M05".
  return "Y25" + text::ZeroPad(Code(year), 2) + "M" + text::ZeroPad(Code(month), 2);
}

// The page length written in characters 19-21.
std::int16_t PageLines(std::string_view digits) { return text::CInt(text::Val(digits)); }

std::string CarriedOf(const UserContext& c) { return text::PadRight(c.Carried, 9); }

// The 25 logical characters of a stored form, or nothing when it is not one.
std::optional<std::string> LogicalOf(std::string_view stored) {
  if (stored.size() < kStoredContextLength) return std::nullopt;
  std::string logical(kUserContextLength, ' ');
  // Indexed by slot p / 2, so entry 0 stays unused. As 25 codes must all differ and lie among 25
  // possible values, passing the loop proves a full permutation. Example: stored[0] = 8 takes
  // logical[0] from stored[7].
  std::array<bool, kUserContextLength + 1> seen{};
  for (std::size_t i = 0; i < kUserContextLength; ++i) {
    int p = Code(stored[2 * i]);
    if (p < 2 || p > 50 || p % 2 != 0 || seen[static_cast<std::size_t>(p / 2)]) return std::nullopt;
    seen[static_cast<std::size_t>(p / 2)] = true;
    logical[i] = stored[static_cast<std::size_t>(p - 1)];
  }
  return logical;
}

// Reads 50 bytes without a length check, so the caller tests the size first. A stored form cannot
// pass for a consumed one: its position characters all differ, while here the first several are
// all blanks, which would name slot 16 repeatedly.
bool IsConsumedForm(std::string_view value) {
  for (std::size_t i = 0; i < kStoredContextLength; ++i) {
    bool kept = i + 1 >= kKeptFrom && i + 1 < kKeptFrom + kKeptCount;
    if (!kept && value[i] != ' ') return false;
  }
  return true;
}

// Logical characters 12-21 of the context in QOR: from the consumed form, or
// from a stored form not yet read. Nothing when QOR holds no context.
std::optional<std::string> KeptCharacters() {
  auto value = platform::GetEnv(kVariable);
  if (!value || value->size() < kStoredContextLength) return std::nullopt;
  if (IsConsumedForm(*value)) return value->substr(kKeptFrom - 1, kKeptCount);
  auto logical = LogicalOf(*value);
  if (!logical) return std::nullopt;
  return logical->substr(kKeptFrom - 1, kKeptCount);
}

ContextSlots RandomSlots() {
  // Seeded on the first call only; later calls continue the same sequence.
  static std::mt19937 generator(
      static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
  ContextSlots slots;
  std::iota(slots.begin(), slots.end(), 1);
  std::shuffle(slots.begin(), slots.end(), generator);
  return slots;
}

// Returns a reference so that SetContextSlotSource can replace the source held here; the static is
// initialised on first use.
std::function<ContextSlots()>& SlotSource() {
  static std::function<ContextSlots()> source = RandomSlots;
  return source;
}

}  // namespace

bool SetPayMonth(UserContext& context, int month, int yearBE) {
  if (month < 1 || month > 12 || yearBE < 2501 || yearBE > 2599) return false;
  // Padding first makes indexes 3 and 4 exist even when a caller left Carried shorter. They are
  // logical characters 16 and 17, as Carried starts at 13. Year 2547 is kept as the byte 47.
  context.Carried = CarriedOf(context);
  context.Carried[3] = Byte(yearBE - 2500);
  context.Carried[4] = Byte(month);
  return true;
}

std::string PeriodCodeOf(const UserContext& context) {
  std::string carried = CarriedOf(context);
  return PeriodCode(carried[3], carried[4]);
}

bool SetPageLines(UserContext& context, int lines) {
  if (lines < 0 || lines > 999) return false;
  context.Carried = CarriedOf(context);
  // Three characters at index 6 are logical characters 19-21. The limit of 999 keeps the number to
  // three digits, so Carried does not grow.
  context.Carried.replace(6, 3, text::PadLeft(std::to_string(lines), 3));
  return true;
}

std::int16_t PageLinesOf(const UserContext& context) { return PageLines(CarriedOf(context).substr(6, 3)); }

std::optional<std::string> EncodeUserContext(const UserContext& c, const ContextSlots& slots) {
  if (c.MenuCode < 0 || c.MenuCode > 99999999 || c.UserNumber < 1 || c.UserNumber > 255 || c.LanguageFlag < 0 ||
      c.LanguageFlag > 1 || c.DisplayMode < 0 || c.DisplayMode > 2 || c.CarriedCode < 0 || c.CarriedCode > 255)
    return std::nullopt;
  std::array<bool, kUserContextLength + 1> taken{};
  for (int r : slots) {
    // A repeated slot would overwrite one character and leave another position blank.
    if (r < 1 || r > static_cast<int>(kUserContextLength) || taken[static_cast<std::size_t>(r)]) return std::nullopt;
    taken[static_cast<std::size_t>(r)] = true;
  }

  std::string logical(kUserContextLength, ' ');
  // The menu code as four base-100 digits, each offset by 32.
  for (int k = 3, menu = c.MenuCode; k >= 0; --k, menu /= 100) logical[static_cast<std::size_t>(k)] = Byte(menu % 100 + 32);
  logical.replace(4, 3, text::PadRight(c.UserCode, 3));
  logical[7] = Byte(c.UserNumber);
  // Left blank when the setting is empty; index 9 is not assigned at all and stays blank.
  if (!c.RoundingSetting.empty()) logical[8] = c.RoundingSetting[0];
  // Language and display mode share one byte, as tens and units each raised by 1: language 1 with
  // mode 2 gives 23, which ContextOf splits back into 2 - 1 and 3 - 1. The smallest value is 11,
  // so this byte is never 0.
  logical[10] = Byte(c.LanguageFlag * 10 + c.DisplayMode + 11);
  // A code of 0 travels as 255 because the byte 0 cannot be stored; ContextOf turns 255 back into
  // 0.
  logical[11] = Byte(c.CarriedCode == 0 ? 255 : c.CarriedCode);
  logical.replace(12, 9, CarriedOf(c));
  // The environment cannot hold the byte 0.
  if (logical.find('\0') != std::string::npos) return std::nullopt;

  std::string stored(kStoredContextLength, ' ');
  for (std::size_t i = 0; i < kUserContextLength; ++i) {
    // Position characters go to even indexes and logical characters to odd ones, so the two never
    // collide. Slot 4 for i = 0 writes 8 into stored[0] and the character into stored[7].
    auto r = static_cast<std::size_t>(slots[i]);
    stored[2 * i] = Byte(static_cast<int>(2 * r));
    stored[2 * r - 1] = logical[i];
  }
  return stored;
}

std::optional<std::string> EncodeUserContext(const UserContext& context) {
  return EncodeUserContext(context, SlotSource()());
}

namespace {
UserContext ContextOf(const std::string& l) {
  UserContext c;
  // Undoes the base-100 packing: bytes 33, 55, 77 and 99 give 1, 23, 45 and 67, hence menu code
  // 1234567.
  for (std::size_t k = 0; k < 4; ++k) c.MenuCode = c.MenuCode * 100 + (Code(l[k]) - 32);
  c.UserCode = l.substr(4, 3);
  c.UserNumber = static_cast<std::int16_t>(Code(l[7]));
  c.RoundingSetting = l.substr(8, 1);
  c.LanguageFlag = static_cast<std::int16_t>(Code(l[10]) / 10 - 1);
  c.DisplayMode = static_cast<std::int16_t>(Code(l[10]) % 10 - 1);
  c.CarriedCode = static_cast<std::int16_t>(Code(l[11]) == 255 ? 0 : Code(l[11]));
  c.Carried = l.substr(12, 9);
  return c;
}
}  // namespace

std::optional<UserContext> DecodeUserContext(std::string_view stored) {
  auto logical = LogicalOf(stored);
  if (!logical) return std::nullopt;
  return ContextOf(*logical);
}

void SetContextSlotSource(std::function<ContextSlots()> source) {
  // Calling an empty std::function throws, so the default is put back instead of storing the empty
  // one.
  SlotSource() = source ? std::move(source) : std::function<ContextSlots()>(RandomSlots);
}

void GetUserContext(std::string& userCode, std::int16_t& userNumber, std::int32_t& menuCode,
                    std::int16_t& languageFlag, std::int16_t& displayMode, std::int16_t& carriedCode,
                    std::string& roundingSetting) {
  auto value = platform::GetEnv(kVariable);
  if (!value) return;
  // Fails on the consumed form too, whose position characters repeat; a second call therefore
  // leaves the caller's variables as they are.
  auto logical = LogicalOf(*value);
  if (!logical) return;
  const UserContext c = ContextOf(*logical);
  userCode = c.UserCode;
  userNumber = c.UserNumber;
  menuCode = c.MenuCode;
  languageFlag = c.LanguageFlag;
  displayMode = c.DisplayMode;
  carriedCode = c.CarriedCode;
  roundingSetting = c.RoundingSetting;

  std::string consumed(kStoredContextLength, ' ');
  consumed.replace(kKeptFrom - 1, kKeptCount, logical->substr(kKeptFrom - 1, kKeptCount));
  platform::SetEnv(kVariable, consumed);
}

void GetUserContext(std::string& userCode, std::int16_t& userNumber, std::int32_t& menuCode,
                    std::int16_t& languageFlag, std::int16_t& displayMode, std::int16_t& carriedCode) {
  std::string roundingSetting;
  GetUserContext(userCode, userNumber, menuCode, languageFlag, displayMode, carriedCode, roundingSetting);
}

std::string PayMonthDirName() {
  auto kept = KeptCharacters();
  // KeptCharacters starts at logical character 12, so characters 16 and 17 are at indexes 4 and 5.
  return kept ? PeriodCode((*kept)[16 - kKeptFrom], (*kept)[17 - kKeptFrom]) : std::string();
}

std::int16_t UserContextNumber() {
  auto kept = KeptCharacters();
  return kept ? PageLines(kept->substr(19 - kKeptFrom, 3)) : std::int16_t{0};
}

void SetUserContext(std::string_view userCode, std::int16_t userNumber, std::int32_t menuCode,
                    std::int16_t languageFlag, std::int16_t displayMode, std::int16_t carriedCode,
                    std::string_view roundingSetting) {
  auto kept = KeptCharacters();
  if (!kept) return;
  UserContext c;
  c.UserCode = std::string(userCode);
  c.UserNumber = userNumber;
  c.MenuCode = menuCode;
  c.LanguageFlag = languageFlag;
  c.DisplayMode = displayMode;
  c.CarriedCode = carriedCode;
  c.RoundingSetting = std::string(roundingSetting);
  // Skips the first kept character, number 12, because that one is written anew from carriedCode.
  c.Carried = kept->substr(13 - kKeptFrom, 9);
  if (auto stored = EncodeUserContext(c)) platform::SetEnv(kVariable, *stored);
}

void SetUserContext(std::string_view userCode, std::int16_t userNumber, std::int32_t menuCode,
                    std::int16_t languageFlag, std::int16_t displayMode, std::int16_t carriedCode) {
  SetUserContext(userCode, userNumber, menuCode, languageFlag, displayMode, carriedCode, "");
}

}  // namespace payroll::lib
