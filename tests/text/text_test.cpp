/*
 * Checks the conversion between UTF-8 and one-byte TIS-620, and the BASIC-style functions that
 * read, write, round, compare, pad and cut text. Many of the tests walk a table of inputs and
 * expected results and name the failing input. The number texts are also checked against the C
 * library: printf supplies the expected digits, strtod the expected value, and two helpers bring
 * both notations to a form that can be compared. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "text/basic.hpp"
#include "text/tis620.hpp"

using namespace payroll::text;

TEST(Tis620, LiteralsConvertAtCompileTime) {
  constexpr auto t = "กข A"_tis;
  // The literal is eight bytes in UTF-8 (3 + 3 + 1 + 1) and four in TIS-620; a wrong size stops
  // the build, not just the test.
  static_assert(t.view().size() == 4);
  EXPECT_EQ(std::string(t), std::string("\xA1\xA2 A"));
  EXPECT_EQ(TisToUtf8(t), "กข A");
}

TEST(Tis620, EveryThaiByteRoundTripsThroughUtf8) {
  for (int b = 0xA0; b <= 0xFB; ++b) {
    if (b >= 0xDB && b <= 0xDE) continue;  // unassigned in TIS-620
    std::string one(1, static_cast<char>(b));
    auto back = Utf8ToTis(TisToUtf8(one));
    // ASSERT leaves the test here, before an empty optional is read on the next line.
    ASSERT_TRUE(back) << b;
    EXPECT_EQ(*back, one) << b;
  }
  EXPECT_EQ(TisToUtf8("\xA1\xD1\xE8"), "กั่");
  // The Thai bytes map to U+0E00 plus their distance from A0h, so A1h is U+0E01. A0h itself is the
  // exception: it is the no-break space.
  EXPECT_EQ(TisToUtf8("\xA0"), "\u00A0");
}

TEST(Tis620, RunTimeConversionRefusesWhatTis620CannotHold) {
  struct Case {
    const char* what;
    std::string utf8;
  };
  // The euro sign is valid UTF-8 without a TIS-620 byte; the others are malformed. Decoded without
  // a check for overlong forms, C0 AF would pass as "/" and C1 81 as "A". ED A0 80 is U+D800, and
  // F4 90 80 80 is U+110000, one past the end.
  const Case cases[] = {
      {"euro sign", "ราคา €"},
      {"lone continuation byte", "a\x80"},
      {"cut sequence", "\xE0\xB8"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong letter", "\xC1\x81"},
      {"overlong NUL", "\xE0\x80\x80"},
      {"surrogate", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
  };
  for (const Case& k : cases) {
    EXPECT_FALSE(Utf8ToTis(k.utf8)) << k.what;
    // No input holds a question mark, so one found here was put in by the conversion.
    EXPECT_NE(Utf8ToTisLossy(k.utf8).find('?'), std::string::npos) << k.what;
  }
  // The three bytes of the euro sign give one question mark, and its neighbours are kept.
  EXPECT_EQ(Utf8ToTisLossy("ก€x"), "\xA1?x");
}

TEST(Tis620, CombiningMarksAreTheMarksAboveAndBelow) {
  // The blanks give each mark something to stand on in the source; the loop skips them.
  std::string marks = "ั ิ ี ึ ื ุ ู ฺ ็ ่ ้ ๊ ๋ ์ ํ ๎"_tis;
  for (char c : marks) {
    if (c != ' ') {
      // Thai bytes lie above 7Fh and are negative where char is signed, hence the cast before the
      // call.
      EXPECT_TRUE(IsThaiCombining(static_cast<unsigned char>(c))) << int(static_cast<unsigned char>(c));
    }
  }
  // These vowels stand in a cell of their own, as do the repeat sign and the digit, so none may
  // count as a mark.
  const std::string others = "กาเะำๆ๐ A"_tis;
  for (char c : others) EXPECT_FALSE(IsThaiCombining(static_cast<unsigned char>(c))) << c;
  // Lengths count bytes, marks included.
  const std::string word = "ที่"_tis;
  EXPECT_EQ(word.size(), 3u);
}

// Blanks are skipped even inside a number, so "1 2 3" is 123, and reading stops at the first
// character that does not fit: "1,000" is 1. D serves as an exponent letter like E, an exponent
// without digits is dropped, and a number too large for a double gives 0.
TEST(Basic, Val) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"", 0},        {"abc", 0},      {"  12", 12},   {"1 2 3", 123}, {"-5", -5},     {"+5", 5},
      {" - 5", -5},   {"1.5.3", 1.5},  {".5", 0.5},    {"5.", 5},      {"1E3", 1000},  {"1d2", 100},
      {"2.5E-1", 0.25}, {"1E", 1},     {"1E+", 1},     {"12abc", 12},  {"--5", 0},     {"1,000", 1},
      {"\t7", 7},     {"1 E 2", 100},  {"3-2", 3},     {" .", 0},      {"05", 5},      {"1e400", 0},
  };
  for (const Case& k : cases) EXPECT_EQ(Val(k.text), k.value) << '"' << k.text << '"';
}

TEST(Basic, StrAndNumberText) {
  struct Case {
    double value;
    // Str keeps a place for the sign, blank when there is no minus, and NumberText does not. Both
    // leave out the zero before the point. Sixteen digits are still written out in full; 1e16
    // would need seventeen and takes the D form.
    const char *str, *number;
  };
  const Case cases[] = {
      {0, " 0", "0"},
      {5, " 5", "5"},
      {-5, "-5", "-5"},
      {0.05, " .05", ".05"},
      {-0.5, "-.5", "-.5"},
      {1234.57, " 1234.57", "1234.57"},
      {0.1 + 0.2, " .3", ".3"},  // at most 16 significant digits
      {100, " 100", "100"},
      {1234567890123456, " 1234567890123456", "1234567890123456"},
      {1e16, " 1D+16", "1D+16"},
      {-2.5e17, "-2.5D+17", "-2.5D+17"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Str(k.value), k.str) << k.value;
    EXPECT_EQ(NumberText(k.value), k.number) << k.value;
  }
  // A division by zero gives no digits to write.
  EXPECT_EQ(Str(std::numeric_limits<double>::infinity()), " INF");
  EXPECT_EQ(NumberText(-std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(NumberText(std::nan("")), "NAN");
  // A single has at most 7 digits and E for its exponent: 1234567 is written out, 1e7 is not.
  EXPECT_EQ(StrSingle(0.1f), " .1");
  EXPECT_EQ(StrSingle(1234567.0f), " 1234567");
  EXPECT_EQ(StrSingle(1e7f), " 1E+07");
  EXPECT_EQ(StrSingle(-1.5f), "-1.5");
}

namespace {

// The significant digits of a number text ("-12.50D+03" -> "125"): no sign,
// point, exponent, leading or trailing zeros.
std::string SignificantDigits(std::string_view text) {
  // Zeros at both ends say only where the point is, which the two notations show differently:
  // "100" and "1e+02" both give "1", and ".05" and "5e-02" both give "5".
  std::string digits;
  for (char c : text) {
    if (c == 'D' || c == 'E' || c == 'e') break;
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

// What a number's text must be: the digits of the first of printf's "%.*e"
// texts with 1, 2, ... significant digits that reads back as the number (as
// a single when single), the one of maxDigits when none does.
std::string PrintfText(double v, int maxDigits, bool single) {
  char buf[64];
  for (int p = 1; p <= maxDigits; ++p) {
    // "%.*e" writes one digit before the point, so p - 1 decimals make p significant digits.
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, v);
    const double back = std::strtod(buf, nullptr);
    // A single is compared after rounding to single: 0.1f is not exactly 0.1, yet "1e-01" reads
    // back as the same float and is accepted at one digit.
    if (single ? static_cast<float>(back) == static_cast<float>(v) : back == v) return buf;
  }
  // Reached when even maxDigits digits do not read back: 0.1 + 0.2 needs 17, so with 16 it becomes
  // 3.000000000000000e-01.
  std::snprintf(buf, sizeof buf, "%.*e", maxDigits - 1, v);
  return buf;
}

}  // namespace

// The texts are checked against printf's over numbers whose shortest texts
// take every count of digits: amounts, powers of two and of ten and their
// neighbours (where the spacing of doubles changes), thirds, and doubles of
// arbitrary bits.
TEST(Basic, NumberTextHasTheDigitsOfTheShortestPrintfTextThatReadsBack) {
  std::vector<double> values;
  for (long k = -20000; k <= 20000; k += 7) values.push_back(static_cast<double>(k) / 100);
  for (int e = -80; e <= 80; ++e) {
    // The divisions are between integers: the powers of ten run from -40 to 40, those of the
    // thirds from -20 to 20.
    for (double base : {std::ldexp(1.0, e), std::pow(10.0, e / 2), 1.0 / 3 * std::pow(10.0, e / 4)}) {
      values.push_back(base);
      values.push_back(std::nextafter(base, 0.0));
      values.push_back(std::nextafter(base, 1e300));
      values.push_back(-base);
    }
  }
  // A fixed start makes the shift-and-xor sequence the same on each run, so a failure can be
  // repeated. It must not be 0, which would stay 0.
  std::uint64_t bits = 88172645463325252ULL;
  for (int k = 0; k < 20000; ++k) {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    // Arbitrary bits can also form a NaN or an infinity, which have no digits to compare.
    if (std::isfinite(v) && v != 0) values.push_back(v);
    // Amounts with three decimals, below 100,000,000.
    values.push_back(static_cast<double>(bits % 100000000000ULL) / 1000);
  }
  values.push_back(0.1 + 0.2);
  values.push_back(9007199254740993.0);
  values.push_back(9.999999999999999e15);
  for (double v : values) {
    SCOPED_TRACE(v);
    const std::string want = PrintfText(v, 16, false);
    const std::string got = NumberText(v);
    EXPECT_EQ(SignificantDigits(got), SignificantDigits(want));
    // Equal digits would hide a misplaced point, so the value is compared too. It is compared with
    // the expected text, not with v, because 16 digits may not read back exactly as v.
    EXPECT_EQ(Val(got), std::strtod(want.c_str(), nullptr));
    const float f = static_cast<float>(v);
    // 1e40 has no finite single and very small doubles become 0; these are checked as doubles
    // only.
    if (std::isfinite(f) && f != 0) {
      const std::string wantSingle = PrintfText(f, 7, true);
      const std::string gotSingle = NumberTextSingle(f);
      EXPECT_EQ(SignificantDigits(gotSingle), SignificantDigits(wantSingle));
      EXPECT_EQ(Val(gotSingle), std::strtod(wantSingle.c_str(), nullptr));
    }
  }
}

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Values out of range stop at the
// nearest limit, and a NaN gives 0.
TEST(Basic, CIntRoundsHalfToEvenAndSaturates) {
  struct Case {
    double value;
    std::int16_t expected;
  };
  const Case cases[] = {
      {2.5, 2},        {3.5, 4},          {-2.5, -2},         {-3.5, -4},         {1.4999, 1},
      {32767.4, 32767}, {40000, 32767},   {-40000, -32768},   {std::nan(""), 0},  {0.5, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(CInt(k.value), k.expected) << k.value;
  EXPECT_EQ(CLng(2147483647.6), 2147483647);
  // The lowest 32-bit value is written as a subtraction because 2147483648 itself does not fit an
  // int.
  EXPECT_EQ(CLng(-1e12), -2147483647 - 1);
  EXPECT_EQ(CLng(70000.5), 70000);
}

// As a signed char A1h would be negative and sort before "z"; compared unsigned it comes after.
// The string holding a NUL is built with its length, since otherwise it would end at the NUL.
TEST(Basic, CompareBytesIsUnsignedWithPrefixFirst) {
  struct Case {
    std::string a, b;
    int sign;
  };
  const Case cases[] = {
      {"a", "b", -1},      {"ab", "a", 1},   {"", "", 0},       {"", "a", -1},
      {"\xA1", "z", 1},    {"abc", "abd", -1}, {"ABC", "ABC", 0}, {"ab ", "ab", 1},
      {std::string("a\0", 2), "a", 1},
  };
  for (const Case& k : cases) {
    int r = CompareBytes(k.a, k.b);
    // Only the sign of the result is checked, not its size.
    EXPECT_EQ((r > 0) - (r < 0), k.sign) << k.a << " / " << k.b;
  }
}

TEST(Basic, FixedWidthFields) {
  struct Case {
    std::string text;
    std::size_t width;
    char fill;
    // The names follow the function, not the side that is kept: for "abcdef" in 3 places PadRight
    // keeps "abc" and PadLeft keeps "def".
    std::string right, left;
  };
  const Case cases[] = {
      {"ab", 4, ' ', "ab  ", "  ab"},
      {"abcdef", 3, ' ', "abc", "def"},
      {"", 2, ' ', "  ", "  "},
      {"7", 3, '0', "700", "007"},
      {"ที่"_tis, 4, ' ', "ที่ "_tis, " ที่"_tis},  // a width counts bytes
  };
  for (const Case& k : cases) {
    EXPECT_EQ(PadRight(k.text, k.width, k.fill), k.right) << k.text;
    EXPECT_EQ(PadLeft(k.text, k.width, k.fill), k.left) << k.text;
  }
}

TEST(Basic, UpperCaseAndTrimLeaveThaiBytesAlone) {
  // Treated as Latin-1, E0h would become C0h, another Thai letter; only a to z may change.
  EXPECT_EQ(UCase("abc\xE0\xA1z\xF9"), "ABC\xE0\xA1Z\xF9");
  EXPECT_EQ(RTrim("ab  "), "ab");
  EXPECT_EQ(RTrim("   "), "");
  EXPECT_EQ(RTrim("ab\xA0"), "ab\xA0");  // the no-break byte is not a blank
  EXPECT_EQ(LTrim("  ab "), "ab ");
  EXPECT_EQ(Trim("  ab "), "ab");
}

// Positions count from 1, and InStr gives 0 for not found. A start past the end gives an empty
// text, and a start of 0 reads as 1. With a start of 3, InStr still counts from the beginning of
// the text: 4.
TEST(Basic, BasicSubstrings) {
  EXPECT_EQ(Left("abc", 5), "abc");
  EXPECT_EQ(Left("abc", 0), "");
  EXPECT_EQ(Right("abc", 2), "bc");
  EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(Mid("abc", 3), "c");
  EXPECT_EQ(Mid("abc", 4, 2), "");
  EXPECT_EQ(Mid("abc", 0, 2), "ab");
  EXPECT_EQ(InStr("a/b/c", "/"), 2);
  EXPECT_EQ(InStr("a/b/c", "/", 3), 4);
  EXPECT_EQ(InStr("abc", "x"), 0);
  EXPECT_EQ(ZeroPad(5, 2), "05");
  // The width is a minimum: a longer number is not cut.
  EXPECT_EQ(ZeroPad(2547, 2), "2547");
}
