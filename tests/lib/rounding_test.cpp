/*
 * Pins down amount rounding for pay figures, where one call both rounds the caller's amount in
 * place and returns it as right-aligned text. Fixed tables cover the modes, fraction lists and
 * method numbers, and a randomised run compares two-decimal results with integer arithmetic. The
 * last test ties the value-only routines to the text routines by requiring the same amount from
 * both. Since the arguments are written back, the tests hand over fresh copies for each call.
 */
#include "lib/rounding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lib/satang.hpp"
#include "text/basic.hpp"

using namespace payroll::lib;
using payroll::text::PadLeft;
using payroll::text::Space;

namespace {

constexpr const char* kQuarters = "/.00/.25/.50/.75";

// One call and its two results: the returned text and the value left in the amount. They are
// checked separately because a narrow width cuts the text but not the amount: 123456.78 with code
// 52 prints as 23456.78 and stays 123456.78.
struct RoundCase {
  double amount;
  const char* mode;
  // The last digit is the number of decimals and the digits before it are the width: 102 means
  // width 10 and 2 decimals, so 13 characters with the point. With no decimals there is no point
  // either, and 100 gives 10 characters.
  std::int16_t code;
  const char* fractions;
  std::string text;
  double rounded;
};

}  // namespace

// Directed rounding works on the magnitude, so C2 takes -7.40 to -8.00, away from zero. Expected
// texts below one have no leading zero (.05), except that a zero result in the B modes prints
// 0.00.
TEST(RoundAmount, Table) {
  const RoundCase cases[] = {
      // Two decimals, right-aligned in width + decimals + 1 characters.
      {1234.567, "B2", 102, "", Space(6) + "1234.57", 1234.57},
      {0.05, "B2", 102, "", Space(10) + ".05", 0.05},
      {0, "B2", 102, "", Space(9) + "0.00", 0},
      {-2.345, "B2", 102, "", Space(8) + "-2.35", -2.35},
      {2.345, "b2", 102, "", Space(9) + "2.35", 2.35},
      {0.995, "B2", 102, "", Space(9) + "1.00", 1},
      {2.3449, "B2", 102, "", Space(9) + "2.34", 2.34},
      {123456.78, "B2", 52, "", "23456.78", 123456.78},  // cut from the left
      // No decimals: the digit after the point decides, 0.001 added.
      {7.4999, "B2", 100, "", Space(9) + "8", 8},
      {7.4998, "B2", 100, "", Space(9) + "7", 7},
      {1.9999, "B2", 100, "", Space(9) + "2", 2},
      {-1.9999, "B2", 100, "", Space(8) + "-2", -2},
      // One decimal: an exact half after the 0.001 goes upward.
      {0.0499, "B2", 101, "", Space(10) + ".1", 0.1},
      {0.1499, "B2", 101, "", Space(10) + ".2", 0.2},
      {0.0498, "B2", 101, "", Space(9) + "0.0", 0},
      // An amount that rounds to zero carries no sign.
      {-0.001, "B2", 102, "", Space(9) + "0.00", 0},
      // Allowed fractions.
      {10.37, "C1", 102, kQuarters, Space(8) + "10.25", 10.25},
      {10.37, "C2", 102, kQuarters, Space(8) + "10.50", 10.5},
      {10.37, "C3", 102, kQuarters, Space(8) + "10.25", 10.25},
      {10.38, "C3", 102, kQuarters, Space(8) + "10.50", 10.5},
      {10.375, "C3", 103, "/.000/.250/.500/.750", Space(8) + "10.500", 10.5},
      {10.80, "C3", 102, kQuarters, Space(8) + "10.75", 10.75},
      {10.90, "C3", 102, kQuarters, Space(8) + "11.00", 11},
      {10.25, "C1", 102, kQuarters, Space(8) + "10.25", 10.25},
      {10.00, "C2", 102, kQuarters, Space(8) + "10.00", 10},
      {7.40, "C2", 102, "/.00", Space(9) + "8.00", 8},
      {7.40, "C1", 102, "/.00", Space(9) + "7.00", 7},
      {7.40, "C3", 102, "/.00", Space(9) + "7.00", 7},
      {7.50, "C3", 102, "/.00", Space(9) + "8.00", 8},
      {-7.40, "C2", 102, "/.00", Space(8) + "-8.00", -8},
      {0.10, "C1", 102, "/.00", Space(10) + ".00", 0},
      {0.60, "C2", 102, "/.00", Space(9) + "1.00", 1},
      {0.10, "C3", 102, "/.00/.10/.20", Space(10) + ".10", 0.1},
      {0.15, "C3", 102, "/.00/.10/.20", Space(10) + ".20", 0.2},  // exactly the midpoint
      {10.37, "C", 102, kQuarters, Space(8) + "10.37", 10.37},       // other C modes keep the amount
      {10.90, "C4", 102, kQuarters, Space(8) + "11.00", 11},         // ... or the next whole past the list
      {10.37, "C1", 102, "", Space(8) + "10.37", 10.37},             // no fraction listed: two decimals
      // The decimal digits alone.
      {1234.57, "A", 22, "", "57.00", 57},
      {-1234.57, "A", 22, "", "57.00", -57},  // the sign is cut with the width
      {1234, "A", 22, "", "  .00", 0},
      // A mode of another letter rounds as B does.
      {1234.567, "X", 102, "", Space(6) + "1234.57", 1234.57},
      {1234.567, "", 102, "", Space(6) + "1234.57", 1234.57},
      // From 10^16 the whole part is written in plain digits.
      {1e16, "B2", 202, "", Space(3) + "10000000000000000.00", 1e16},
  };
  for (const RoundCase& k : cases) {
    // The rows are const, and RoundAmount changes its first three arguments, so it works on
    // copies.
    double amount = k.amount;
    std::string mode = k.mode;
    std::int16_t code = k.code;
    std::string text = RoundAmount(amount, mode, code, k.fractions);
    EXPECT_EQ(text, k.text) << k.amount << " " << k.mode << " " << k.code;
    EXPECT_EQ(amount, k.rounded) << k.amount << " " << k.mode << " " << k.code;
    // The mode comes back in upper case: "b2" returns as "B2".
    EXPECT_EQ(mode, payroll::text::UCase(k.mode));
    EXPECT_EQ(code, k.code);
  }
}

// The replacement is written back to the caller's variable as well as used for the text, which is
// therefore 13 characters wide.
TEST(RoundAmount, CodeOfZeroOrBelowBecomes102) {
  for (std::int16_t start : {std::int16_t{0}, std::int16_t{-5}}) {
    double amount = 3.14159;
    std::string mode = "B2";
    std::int16_t code = start;
    EXPECT_EQ(RoundAmount(amount, mode, code, ""), Space(9) + "3.14");
    EXPECT_EQ(code, 102);
  }
}

// The stars fill the whole field: 10 + 2 + 1 = 13 for code 102, and 8 for code 80, which has no
// decimals. The amount stays as it was; for NaN only the text is compared, as NaN never equals
// itself.
TEST(RoundAmount, AmountsItCannotRoundShowStars) {
  for (double v : {1e18, -2e19, std::numeric_limits<double>::infinity()}) {
    double amount = v;
    std::string mode = "B2";
    std::int16_t code = 102;
    EXPECT_EQ(RoundAmount(amount, mode, code, ""), std::string(13, '*')) << v;
    EXPECT_EQ(amount, v);
  }
  double nan = std::numeric_limits<double>::quiet_NaN();
  std::string mode = "B2";
  std::int16_t code = 80;
  EXPECT_EQ(RoundAmount(nan, mode, code, ""), std::string(8, '*'));
}

// Two-decimal rounding against integer arithmetic: amounts with four
// decimals, rounded half up on the magnitude.
TEST(RoundAmount, TwoDecimalsAgreeWithAnIntegerReference) {
  // A fixed seed repeats the same amounts on each run with the same standard library, so a failing
  // k can be reproduced.
  std::mt19937_64 random(20040505);
  std::uniform_int_distribution<std::int64_t> tenThousandths(-100'000'000'000, 100'000'000'000);  // +-10^7 baht
  for (int n = 0; n < 20000; ++n) {
    // The first 200 values step by 0.005 from -0.5 to 0.495, so every second one is an exact half
    // in decimal, such as k = 50 for 0.005.
    const std::int64_t k = n < 200 ? n * 50 - 5000 : tenThousandths(random);  // the halves near zero first
    // Adding 50 before the integer division rounds halves up on the magnitude: k = -23450 gives
    // 23500 / 100 = 235, hence -2.35. No binary fraction is involved, unlike in the code under
    // test.
    const std::int64_t cents = (std::llabs(k) + 50) / 100;
    const double expected = (k < 0 ? -1.0 : 1.0) * static_cast<double>(cents) / 100;
    // Builds the expected layout by hand: 5 cents is ".05" without a leading zero, 123 cents is
    // "1.23", and only zero itself gets "0.00".
    std::string text = cents == 0 ? "0.00" : std::string(cents >= 100 ? std::to_string(cents / 100) : "") + "." +
                                                 payroll::text::ZeroPad(static_cast<long>(cents % 100), 2);
    // A small negative amount that rounds to zero must lose its sign: k = -49 gives 0 cents and
    // "0.00".
    if (k < 0 && cents != 0) text = "-" + text;

    const double value = static_cast<double>(k) / 10000;
    double amount = value;
    std::string mode = "B2";
    std::int16_t code = 152;
    // Code 152 makes the field 15 + 2 + 1 = 18 characters. ASSERT stops at the first mismatch
    // instead of reporting thousands.
    ASSERT_EQ(RoundAmount(amount, mode, code, ""), PadLeft(text, 18)) << k;
    ASSERT_EQ(amount, expected == 0 ? 0.0 : expected) << k;
    // Takes the untouched value, because amount has already been rounded by the call above.
    ASSERT_EQ(RoundToSatang(value), expected) << k;
  }
}

// Methods 2, 3 and 4 give whole amounts: nearest, up and down. Method 6 goes up to a quarter and
// method 7 down to one, so 1000.49 becomes 1000.25 although .50 is nearer. Methods 0, 1 and 9 give
// plain two-decimal rounding.
TEST(FormatAmount, MethodsPickModeAndFractions) {
  struct Case {
    double amount;
    std::int16_t method;
    std::string text;
    double rounded;
  };
  const Case cases[] = {
      {1000.37, 5, Space(6) + "1000.25", 1000.25}, {1000.37, 3, Space(6) + "1001.00", 1001},
      {1000.37, 2, Space(6) + "1000.00", 1000},    {1000.50, 2, Space(6) + "1001.00", 1001},
      {1000.99, 4, Space(6) + "1000.00", 1000},    {1000.26, 6, Space(6) + "1000.50", 1000.5},
      {1000.49, 7, Space(6) + "1000.25", 1000.25}, {1000.375, 1, Space(6) + "1000.38", 1000.38},
      {1000.375, 0, Space(6) + "1000.38", 1000.38}, {1000.375, 9, Space(6) + "1000.38", 1000.38},
  };
  for (const Case& k : cases) {
    double amount = k.amount;
    EXPECT_EQ(FormatAmount(amount, k.method, 102), k.text) << k.amount << " method " << k.method;
    EXPECT_EQ(amount, k.rounded) << k.amount << " method " << k.method;
  }
}

// With SetToZero, 1e17 becomes 0 in both the text and the caller's amount, while an ordinary
// 1234.567 is rounded as usual. Keep prints the same 1e17 in full digits.
TEST(FormatAmount, ExponentAmountsCanBeSetToZeroFirst) {
  struct Case {
    double amount;
    ExponentAmounts flag;
    std::string text;
    double after;
  };
  const Case cases[] = {
      {1e17, ExponentAmounts::SetToZero, Space(19) + "0.00", 0},
      {1e17, ExponentAmounts::Keep, Space(2) + "100000000000000000.00", 1e17},
      {1234.567, ExponentAmounts::SetToZero, Space(16) + "1234.57", 1234.57},
      {-1e-20, ExponentAmounts::SetToZero, Space(19) + "0.00", 0},
  };
  for (const Case& k : cases) {
    double amount = k.amount;
    EXPECT_EQ(FormatAmount(amount, 1, 202, k.flag), k.text) << k.amount;
    EXPECT_EQ(amount, k.after) << k.amount;
  }
}

// The amount without the text is the amount RoundAmount and FormatAmount
// leave, for every mode and method, over halves, quarters, negative and
// huge amounts and amounts no method can round.
TEST(RoundedAmount, IsTheAmountTheTextRoutinesLeave) {
  std::mt19937_64 random(25470531);
  std::uniform_int_distribution<std::int64_t> tenThousandths(-100'000'000'000, 100'000'000'000);
  std::vector<double> amounts = {0.0, -0.0, 0.005, -0.005, 1000.375, 1000.125, 0.9999, -0.00001, 7.4999,
                                 1e17, -1e17, 1e18, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
  for (int n = 0; n < 3000; ++n) amounts.push_back(static_cast<double>(tenThousandths(random)) / 10000);
  const char* modes[] = {"B2", "b", "", "X", "A", "BA", "C1", "C2", "C3", "c3"};
  const char* fractionLists[] = {"", "/.00", "/.00/.25/.50/.75"};
  // Includes 0 and -3, which RoundAmount replaces by 102, so the value-only routines must treat
  // them alike. The narrow codes 10 and 24 cut the text without affecting the amount compared
  // here.
  const std::int16_t codes[] = {72, 102, 10, 0, -3, 153, 24};
  // Plain == would reject two NaNs and accept -0.0 for 0.0; this accepts the first and tells the
  // second apart by sign bit.
  auto same = [](double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
  };
  for (double v : amounts) {
    for (std::int16_t code : codes) {
      for (const char* m : modes) {
        for (const char* fractions : fractionLists) {
          double amount = v;
          // Mode and code are copied anew for each combination, since the call may rewrite both;
          // RoundedAmount below gets the original values.
          std::string mode = m;
          std::int16_t c = code;
          (void)RoundAmount(amount, mode, c, fractions);
          ASSERT_TRUE(same(RoundedAmount(v, m, code, fractions), amount))
              << v << " " << m << " " << code << " " << fractions;
        }
      }
      for (std::int16_t method = 0; method <= 8; ++method) {
        double amount = v;
        (void)FormatAmount(amount, method, code);
        ASSERT_TRUE(same(RoundedByMethod(v, method, code), amount)) << v << " method " << method << " " << code;
      }
    }
  }
}
