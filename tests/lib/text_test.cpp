/*
 * Checks that Thai literals become one TIS-620 byte per character at compile time and convert
 * back.
 */
#include <gtest/gtest.h>

#include "lib/text/basic.hpp"
#include "lib/text/tis620.hpp"

using namespace payroll::text;

TEST(Tis620, LiteralsConvertAtCompileTime) {
  constexpr auto t = "กข A"_tis;
  static_assert(t.view().size() == 4);
  EXPECT_EQ(std::string(t), std::string("\xA1\xA2 A"));
  EXPECT_EQ(TisToUtf8(t), "กข A");
}
