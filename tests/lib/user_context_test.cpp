/*
 * Pins down how the QOR environment variable hands a user context from one program to the next. A
 * record of 25 logical characters is stored as 25 pairs of a position byte and a data byte, the
 * data scattered by a slot permutation. Reading unscrambles the record and overwrites QOR with a
 * consumed form that keeps only characters 12 to 21. Writing takes the carried characters from
 * QOR, so a context has to be there already. Fixed slot orders are injected where exact bytes
 * matter.
 */
#include "lib/user_context.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>

#include "platform/process.hpp"

using namespace payroll::lib;
using payroll::platform::GetEnv;
using payroll::platform::SetEnv;
using payroll::platform::UnsetEnv;

namespace {

// Logical record: menu 1040000, user code "ABC", user 7, rounding "0",
// English with display mode 0, carried code 0, characters 13-15 "xyz", pay
// month 05-2547, character 18 "q", page length 60. Stored with logical
// character i at position 52 - 2i (slot 26 - i), written out byte by byte.
const std::string kReversed = std::string("2 0 . , *0(6& $q\"\x05 /\x1Ez\x1Cy\x1Ax\x18\xFF\x16\x15\x14 \x12") + "0" +
                              "\x10\x07\x0E" + "C" + "\x0C" + "B" + "\x0A" + "A" + "\x08 \x06 \x04$\x02!";
// What a read leaves behind: logical characters 12 to 21 in plain order at their own positions,
// the other 40 blank. The pay month bytes '/' (47) and 5 stand at positions 16 and 17 and the page
// length at 19 to 21, where PayMonthDirName and UserContextNumber still find them.
const std::string kReversedConsumed = std::string(11, ' ') + "\xFFxyz/\x05q 60" + std::string(29, ' ');

// Element i holds the slot of logical character i + 1, and slot n puts its data byte at position
// 2n. Element 0 is 25, so character 1 goes to position 50, and kReversed therefore begins with
// '2', whose code is 50.
ContextSlots ReversedSlots() {
  ContextSlots s;
  for (int i = 0; i < 25; ++i) s[static_cast<std::size_t>(i)] = 25 - i;
  return s;
}

ContextSlots IdentitySlots() {
  ContextSlots s;
  std::iota(s.begin(), s.end(), 1);
  return s;
}

// Keeps QOR and the slot source as they were around each test.
class UserContextTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = GetEnv("QOR"); }
  void TearDown() override {
    if (saved_) SetEnv("QOR", *saved_); else UnsetEnv("QOR");
    // An injected source left in place would carry over to later tests, and the one on successive
    // writes counts on a source that varies.
    SetContextSlotSource(nullptr);
  }
  std::string Qor() { return GetEnv("QOR").value_or("<unset>"); }

  struct Outputs {
    // None of these starting values is what kReversed delivers, so a result equal to Outputs{}
    // proves that a read without a context left the arguments untouched.
    std::string userCode = "old", rounding = "r";
    std::int16_t userNumber = -1, languageFlag = -1, displayMode = -1, carriedCode = -1;
    std::int32_t menuCode = -1;
    bool operator==(const Outputs&) const = default;
  };
  Outputs Read() {
    Outputs o;
    GetUserContext(o.userCode, o.userNumber, o.menuCode, o.languageFlag, o.displayMode, o.carriedCode, o.rounding);
    return o;
  }

 private:
  std::optional<std::string> saved_;
};

UserContext Sample() {
  return {.MenuCode = 1040000, .UserCode = "ABC", .UserNumber = 7, .RoundingSetting = "0", .LanguageFlag = 1,
          .DisplayMode = 0, .CarriedCode = 0, .Carried = "xyz/\x05q 60"};
}

}  // namespace

TEST_F(UserContextTest, HandBuiltStoredFormIsReadAndConsumed) {
  ASSERT_EQ(kReversed.size(), 50u);
  SetEnv("QOR", kReversed);
  Outputs o = Read();
  EXPECT_EQ(o.menuCode, 1040000);
  EXPECT_EQ(o.userCode, "ABC");
  EXPECT_EQ(o.userNumber, 7);
  EXPECT_EQ(o.rounding, "0");
  EXPECT_EQ(o.languageFlag, 1);
  EXPECT_EQ(o.displayMode, 0);
  EXPECT_EQ(o.carriedCode, 0);  // stored as 255
  EXPECT_EQ(Qor(), kReversedConsumed);
  EXPECT_EQ(PayMonthDirName(), "Y2547M05");
  EXPECT_EQ(UserContextNumber(), 60);
  // Reading the consumed form again finds no context and changes nothing.
  Outputs again = Read();
  EXPECT_EQ(again, Outputs{});
  EXPECT_EQ(Qor(), kReversedConsumed);
}

TEST_F(UserContextTest, EncodeWritesTheHandBuiltBytes) {
  EXPECT_EQ(EncodeUserContext(Sample(), ReversedSlots()), kReversed);
  // Decoding is given no slots: the position bytes inside the value tell where each data byte
  // went.
  auto back = DecodeUserContext(kReversed);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Carried, Sample().Carried);
  EXPECT_EQ(back->UserCode, "ABC");
}

TEST_F(UserContextTest, SetUserContextRoundTripsThroughInjectedSlots) {
  SetContextSlotSource(ReversedSlots);
  SetEnv("QOR", kReversed);
  Read();
  // The carried characters are no argument here. The call has to pick them up from the consumed
  // form that Read() left in QOR.
  SetUserContext("XY", 9, 2020000, 0, 2, 200, "1");
  const UserContext expected{.MenuCode = 2020000, .UserCode = "XY", .UserNumber = 9, .RoundingSetting = "1",
                             .LanguageFlag = 0, .DisplayMode = 2, .CarriedCode = 200, .Carried = Sample().Carried};
  EXPECT_EQ(Qor(), EncodeUserContext(expected, ReversedSlots()));

  // The next program reads it back, the carried characters unchanged.
  Outputs o = Read();
  EXPECT_EQ(o.menuCode, 2020000);
  // The user code fills three characters, so a shorter one comes back padded with a blank.
  EXPECT_EQ(o.userCode, "XY ");
  EXPECT_EQ(o.userNumber, 9);
  EXPECT_EQ(o.rounding, "1");
  EXPECT_EQ(o.languageFlag, 0);
  EXPECT_EQ(o.displayMode, 2);
  EXPECT_EQ(o.carriedCode, 200);
  EXPECT_EQ(PayMonthDirName(), "Y2547M05");
  EXPECT_EQ(UserContextNumber(), 60);
}

TEST_F(UserContextTest, SixArgumentVariantsLeaveTheRoundingCharacterBlank) {
  SetContextSlotSource(IdentitySlots);
  SetEnv("QOR", kReversed);
  std::string code;
  std::int16_t user = 0, lang = 0, display = 0, carried = 0;
  std::int32_t menu = 0;
  GetUserContext(code, user, menu, lang, display, carried);
  EXPECT_EQ(menu, 1040000);
  // The record just read had rounding "0"; this variant blanks the character instead of carrying
  // the old value over.
  SetUserContext(code, user, menu, lang, display, carried);
  std::string stored = Qor();
  ASSERT_EQ(stored.size(), 50u);
  EXPECT_EQ(stored[17], ' ');  // logical character 9 at position 18
  EXPECT_EQ(DecodeUserContext(stored)->RoundingSetting, " ");
}

TEST_F(UserContextTest, FieldEncodings) {
  struct Case {
    std::int32_t menu;
    std::int16_t lang, display, carried;
    std::string chars1to4;
    int char11, char12;
  };
  // The menu code is cut into four two-digit groups, each stored as 32 plus its value: 1040000 is
  // 01 04 00 00 and gives 33 '!', 36 '$' and two blanks, while 99 gives 0x83. Character 11 is 11 +
  // 10 * language + display mode, so 1 and 2 make 23. Character 12 is the carried code, with 0
  // written as 255 because an environment value cannot hold a zero byte.
  const Case cases[] = {
      {1040000, 1, 0, 0, "!$  ", 21, 255},
      {3020000, 0, 2, 5, "#\"  ", 13, 5},
      {0, 0, 0, 255, "    ", 11, 255},
      {99999999, 1, 2, 1, "\x83\x83\x83\x83", 23, 1},
  };
  for (const Case& k : cases) {
    UserContext c = Sample();
    c.MenuCode = k.menu;
    c.LanguageFlag = k.lang;
    c.DisplayMode = k.display;
    c.CarriedCode = k.carried;
    auto stored = EncodeUserContext(c, IdentitySlots());
    ASSERT_TRUE(stored) << k.menu;
    // With the identity slots logical character i sits at position 2i.
    std::string logical;
    for (int i = 1; i <= 25; ++i) logical += (*stored)[static_cast<std::size_t>(2 * i - 1)];
    EXPECT_EQ(logical.substr(0, 4), k.chars1to4) << k.menu;
    EXPECT_EQ(static_cast<unsigned char>(logical[10]), k.char11) << k.menu;
    EXPECT_EQ(static_cast<unsigned char>(logical[11]), k.char12) << k.menu;
    auto back = DecodeUserContext(*stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->MenuCode, k.menu);
    EXPECT_EQ(back->LanguageFlag, k.lang);
    EXPECT_EQ(back->DisplayMode, k.display);
    // 0 and 255 share the stored byte 255, which reads back as 0, so a carried code of 255 does
    // not survive the round trip.
    EXPECT_EQ(back->CarriedCode, k.carried == 255 ? 0 : k.carried);
  }
}

TEST_F(UserContextTest, PayMonthAndPageLinesOfTheCarriedCharacters) {
  UserContext c;
  // The year is kept as its distance from 2500 and the month as its number, one byte each: 2547
  // becomes 47 and May becomes 5.
  EXPECT_TRUE(SetPayMonth(c, 5, 2547));
  EXPECT_EQ(PeriodCodeOf(c), "Y2547M05");
  EXPECT_TRUE(SetPayMonth(c, 12, 2505));
  EXPECT_EQ(PeriodCodeOf(c), "Y2505M12");
  // 2500 would need the byte 0; other years do not fit "Y25".
  EXPECT_FALSE(SetPayMonth(c, 1, 2500));
  EXPECT_FALSE(SetPayMonth(c, 13, 2547));
  EXPECT_FALSE(SetPayMonth(c, 1, 2600));
  // The refused calls changed nothing; the last accepted month still stands.
  EXPECT_EQ(PeriodCodeOf(c), "Y2505M12");
  EXPECT_EQ(PageLinesOf(c), 0);
  EXPECT_TRUE(SetPageLines(c, 66));
  EXPECT_EQ(c.Carried.substr(6), " 66");
  EXPECT_EQ(PageLinesOf(c), 66);
  // The page length has three right-aligned characters, and 1000 would need a fourth.
  EXPECT_FALSE(SetPageLines(c, 1000));
}

TEST_F(UserContextTest, OutOfRangeValuesWriteNothing) {
  struct Case {
    const char* what;
    std::int16_t user;
    std::int32_t menu;
    std::int16_t lang, display, carried;
  };
  // The user number is a single byte that may not be zero, hence 1 to 255. Four two-digit groups
  // hold at most 99999999 as a menu code.
  const Case cases[] = {
      {"user 0", 0, 1, 0, 0, 0},          {"user 256", 256, 1, 0, 0, 0},      {"menu -1", 1, -1, 0, 0, 0},
      {"menu 10^8", 1, 100000000, 0, 0, 0}, {"language 2", 1, 1, 2, 0, 0},     {"language -1", 1, 1, -1, 0, 0},
      {"display 3", 1, 1, 0, 3, 0},       {"carried 256", 1, 1, 0, 0, 256}, {"carried -1", 1, 1, 0, 0, -1},
  };
  for (const Case& k : cases) {
    SetEnv("QOR", kReversedConsumed);
    SetUserContext("ABC", k.user, k.menu, k.lang, k.display, k.carried, "0");
    EXPECT_EQ(Qor(), kReversedConsumed) << k.what;
  }
  // Limits themselves are written.
  SetUserContext("ABC", 255, 99999999, 1, 2, 255, "0");
  EXPECT_NE(Qor(), kReversedConsumed);
  // A NUL in the user code cannot reach the environment.
  SetEnv("QOR", kReversedConsumed);
  SetUserContext(std::string_view("A\0C", 3), 1, 1, 0, 0, 0, "0");
  EXPECT_EQ(Qor(), kReversedConsumed);
}

TEST_F(UserContextTest, MissingShortOrMalformedValuesCountAsNoContext) {
  std::string duplicated = kReversed;
  duplicated[2] = duplicated[0];  // two position characters name position 50
  // Data bytes stand at the even positions 2 to 50, so 49 points at a position byte and 52 beyond
  // the record.
  std::string oddPosition = kReversed;
  oddPosition[0] = 49;
  std::string pastTheEnd = kReversed;
  pastTheEnd[0] = 52;
  struct Case {
    const char* what;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"unset", std::nullopt},
      {"empty", std::string()},
      {"49 characters", kReversed.substr(0, 49)},
      {"50 letters", std::string(50, 'A')},
      {"duplicated position", duplicated},
      {"odd position", oddPosition},
      {"position 52", pastTheEnd},
  };
  for (const Case& k : cases) {
    if (k.value) SetEnv("QOR", *k.value); else UnsetEnv("QOR");
    const std::string before = Qor();
    EXPECT_EQ(Read(), Outputs{}) << k.what;
    EXPECT_EQ(Qor(), before) << k.what;
    EXPECT_EQ(PayMonthDirName(), "") << k.what;
    EXPECT_EQ(UserContextNumber(), 0) << k.what;
    // These arguments are valid; the write is refused only because QOR offers no context to take
    // the carried characters from.
    SetUserContext("ABC", 7, 1040000, 1, 0, 0, "0");
    EXPECT_EQ(Qor(), before) << k.what;
    if (k.value) {
      EXPECT_FALSE(DecodeUserContext(*k.value)) << k.what;
    }
  }
}

TEST_F(UserContextTest, LongerValueIsReadFromItsFirst50Characters) {
  SetEnv("QOR", kReversed + "tail");
  EXPECT_EQ(Read().menuCode, 1040000);
  EXPECT_EQ(Qor(), kReversedConsumed);
}

// The slots must be 1 to 25, each once. Slot 1 twice would put two characters on position 2, and
// slot 26 would put one on position 52.
TEST_F(UserContextTest, EncodeRefusesSlotsThatAreNoPermutation) {
  ContextSlots repeated = IdentitySlots();
  repeated[3] = 1;
  ContextSlots outside = IdentitySlots();
  outside[24] = 26;
  EXPECT_FALSE(EncodeUserContext(Sample(), repeated));
  EXPECT_FALSE(EncodeUserContext(Sample(), outside));
}

TEST_F(UserContextTest, SuccessiveWritesScatterDifferentlyAndDecodeAlike) {
  SetEnv("QOR", kReversed);
  Outputs o = Read();
  SetUserContext(o.userCode, o.userNumber, o.menuCode, o.languageFlag, o.displayMode, o.carriedCode, o.rounding);
  const std::string first = Qor();
  // This write finds QOR in stored form, not consumed by a read, and must still keep the carried
  // characters.
  SetUserContext(o.userCode, o.userNumber, o.menuCode, o.languageFlag, o.displayMode, o.carriedCode, o.rounding);
  const std::string second = Qor();
  EXPECT_NE(first, second);
  auto a = DecodeUserContext(first), b = DecodeUserContext(second);
  ASSERT_TRUE(a && b);
  // Encoding both with the same slots cancels the scattering, so equal strings mean equal
  // contexts.
  EXPECT_EQ(EncodeUserContext(*a, IdentitySlots()), EncodeUserContext(*b, IdentitySlots()));
  EXPECT_EQ(EncodeUserContext(*a, ReversedSlots()), kReversed);
}
