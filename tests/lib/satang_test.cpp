/*
 * Checks rounding to two decimals and the setting that switches to whole baht, including the cases
 * where binary fractions mislead.
 */
#include "lib/satang.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace payroll::lib;

TEST(RoundToSatang, HalfUpOnTheThirdDecimal) {
  struct Case {
    double amount, expected;
  };
  // 1.005 is stored slightly below the half and must still give 1.01, yet 2.34496 must stay 2.34,
  // so rounding to four decimals first would be wrong.
  const Case cases[] = {
      {2.345, 2.35},   {-2.345, -2.35},       {2.3449, 2.34},   {0.995, 1.00},   {0, 0},
      {1.005, 1.01},   {1234.5 * 0.03, 37.04}, {2.34496, 2.34},  {-0.004, 0},     {99999.995, 100000},
      {15000.0 / 30 * 7, 3500}, {1e7 + 0.125, 1e7 + 0.13},
  };
  for (const Case& k : cases) EXPECT_EQ(RoundToSatang(k.amount), k.expected) << k.amount;
}

TEST(RoundByMode, SatangOrWholeBahtBySetting) {
  struct Case {
    const char* setting;
    double amount, expected;
  };
  // Whole-baht mode rounds to satang first and goes up only above .51: 10.515 becomes 10.52, then
  // 11.
  const Case cases[] = {
      {"1", 10.51, 10},  {"1", 10.515, 11}, {"1", 10.52, 11},   {"1", -10.60, -11}, {"1", 10.995, 11},
      {"1", 0.51, 0},    {"", 10.52, 11},   {" ", 10.51, 10},   {"0", 10.515, 10.52}, {"0", -2.345, -2.35},
  };
  for (const Case& k : cases) EXPECT_EQ(RoundByMode(k.amount, k.setting), k.expected) << '"' << k.setting << "\" " << k.amount;
}

TEST(RoundToSatang, NoNumberStaysAsItIs) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RoundToSatang(inf), inf);
  EXPECT_EQ(RoundByMode(-inf, "1"), -inf);
  EXPECT_TRUE(std::isnan(RoundToSatang(std::nan(""))));
  EXPECT_TRUE(std::isnan(RoundByMode(std::nan(""), "1")));
}
