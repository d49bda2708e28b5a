#include <gtest/gtest.h>

#include <string>

#include "pay/calc_stamp.hpp"
#include "pay/explanation_page.hpp"
#include "pay/period_terms.hpp"
#include "text/tis620.hpp"

using namespace payroll::pay;

namespace {

TEST(ExplanationPage, WritesOutsideTheLinesAreDroppedAndCounted) {
  ExplanationPage page;
  page.SetLine(-1, "before");
  page.SetLine(26, "after");
  EXPECT_EQ(page.DroppedWrites(), 2);
  EXPECT_TRUE(page.Empty());
  EXPECT_EQ(page.Line(-1), "");
  EXPECT_EQ(page.Line(26), "");
  // Lines are kept as written, however long.
  const std::string wide(120, 'w');
  page.SetLine(0, "<***title***>");
  page.SetLine(25, wide);
  EXPECT_EQ(page.Line(25), wide);
  EXPECT_FALSE(page.Empty());
  // Clearing keeps the title and empties 1-25, line 25 included.
  page.SetLine(3, "three");
  page.Clear();
  EXPECT_TRUE(page.Empty());
  EXPECT_EQ(page.Line(0), "<***title***>");
  PlaceTextInLine(page, 30, 1, "x");
  EXPECT_EQ(page.DroppedWrites(), 3);
}

TEST(ExplanationPage, PlaceTextInLine) {
  struct Case {
    std::string line;
    int column;
    std::string text;
    std::string want;
  } cases[] = {
      {"", 5, "ab", "    ab"},                    // an empty line is padded to the column
      {"0123456789", 3, "ab", "01ab456789"},       // overwrites, the line keeps its length
      {"0123456789", 9, "ab", "01234567ab"},       // ends exactly at the line's end
      {"0123456789", 9, "abc", "01234567abc"},     // reaches past: what follows is dropped
      {"0123456789", 4, "abcdefghij", "012abcdefghij"},
      {"0123", 8, "x", "0123   x"},
      {"0123", 0, "x", "x123"},                    // a column below 1 counts as 1
  };
  for (const auto& c : cases) {
    ExplanationPage page;
    page.SetLine(7, c.line);
    PlaceTextInLine(page, 7, c.column, c.text);
    EXPECT_EQ(page.Line(7), c.want) << c.line << " @" << c.column;
  }
}

TEST(ExplanationPage, WrapFormulaLine) {
  // A 100-character formula with a "+" at position 60, width 65: the first
  // line is 59 characters and the rest begins with the "+".
  std::string formula = std::string(59, 'a') + "+" + std::string(40, 'b');
  std::string first = WrapFormulaLine(formula, 65, "+");
  EXPECT_EQ(first, std::string(59, 'a'));
  EXPECT_EQ(formula, "+" + std::string(40, 'b'));
  // The rest fits: the whole of it, and the text becomes empty.
  EXPECT_EQ(WrapFormulaLine(formula, 65, "+"), "+" + std::string(40, 'b'));
  EXPECT_EQ(formula, "");

  struct Case {
    std::string text;
    int width;
    std::string first, rest;
  } cases[] = {
      {std::string(70, 'x'), 65, std::string(65, 'x'), std::string(5, 'x')},  // no separator: cut at the width
      {"aa+bb-cc+dd", 8, "aa+bb", "-cc+dd"},  // the last of "+" and "-" within the width
      {"aa+bb+cc", 5, "aa", "+bb+cc"},        // a "+" just past the width does not count
      {"+aaaaaaa+b", 6, "+aaaaa", "aa+b"},    // a leading "+" cuts nothing off
      {"short", 65, "short", ""},
  };
  for (auto c : cases) {
    std::string text = c.text;
    EXPECT_EQ(WrapFormulaLine(text, c.width, "+"), c.first) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
  // A name with a "-" in it is cut there too.
  const std::string name = "+" + std::string(20, 'n') + "-" + std::string(50, 'm');
  std::string text = name;
  EXPECT_EQ(WrapFormulaLine(text, 65, "+"), name.substr(0, 21));
}

TEST(ExplanationPage, TextBeforeOrAfterAndAmountText) {
  EXPECT_EQ(TextBeforeOrAfter("Income = 12000", "=", 1), "Income");
  EXPECT_EQ(TextBeforeOrAfter("Income = 12000", "=", 2), "12000");
  EXPECT_EQ(TextBeforeOrAfter("Income =12000", "=", 2), "2000");  // one character after the separator is skipped
  EXPECT_EQ(TextBeforeOrAfter("  no separator  ", "=", 2), "  no separator  ");
  EXPECT_EQ(TextBeforeOrAfter("a := b", ":=", 0, 99), "a");

  struct Case {
    double amount;
    const char* want;
  } cases[] = {
      {1234.505, "1234.51"}, {100, "100"}, {-2.5, "-2.5"}, {0.5, ".5"}, {-0.05, "-.05"},
      {0, "0"},              {2.3449, "2.34"}, {15000, "15000"}, {0.004, "0"}, {12345678.9, "12345678.9"},
  };
  for (const auto& c : cases) EXPECT_EQ(AmountText(c.amount), c.want) << c.amount;
}

TEST(ExplanationPage, FileNumberRegistry) {
  FileNumberRegistry registry;
  for (int i = 1; i <= 10; ++i) {
    std::int16_t n = static_cast<std::int16_t>(10 + i);
    RegisterFileNumber(registry, "F" + std::to_string(i), n);
  }
  std::int16_t eleventh = 99;
  RegisterFileNumber(registry, "F11", eleventh);  // no free pair: not kept
  std::int16_t found = 0;
  RegisterFileNumber(registry, "F11", found);
  EXPECT_EQ(found, 0);
  RegisterFileNumber(registry, "F3", found);
  EXPECT_EQ(found, 13);
  // Registering a name again replaces its number.
  std::int16_t again = 40;
  RegisterFileNumber(registry, "F3", again);
  found = 0;
  RegisterFileNumber(registry, "F3", found);
  EXPECT_EQ(found, 40);
  // A lookup in an empty registry stops at once.
  FileNumberRegistry empty;
  found = 0;
  RegisterFileNumber(empty, "P!Pay.DAT", found);
  EXPECT_EQ(found, 0);
}

TEST(CalcStamp, MarksAndStamps) {
  EXPECT_FALSE(CalcFlagSet(' '));
  EXPECT_FALSE(CalcFlagSet('\0'));
  EXPECT_TRUE(CalcFlagSet('A'));
  EXPECT_EQ(RecomputeStamp('A'), '@');
  EXPECT_EQ(RecomputeStamp('\0'), '\x01');
  EXPECT_EQ(RecomputeStamp('\xA1'), '\xA0');
  EXPECT_EQ(StoredStamp('A'), 'A');
  EXPECT_TRUE(AmountsStand('A', 'A'));
  EXPECT_FALSE(AmountsStand(kPreparedStamp, 'A'));
  EXPECT_FALSE(AmountsStand(RecomputeStamp('A'), 'A'));
}

TEST(PeriodTerms, MasksOfTheGroup) {
  payroll::records::PayGroupRecord g;
  g.PaymentsPerMonth = 4;
  g.CurrentPeriodIndex = 1;
  struct Case {
    std::int16_t mask;
    const char* flags;
    bool applies;
    int marked;
  } cases[] = {
      {0b0010, "0100", true, 1},
      {0b1101, "1011", false, 3},
      {0, "0000", false, 0},
      {static_cast<std::int16_t>(0xFFFF), "1111", true, 4},  // bits past the periods do not count
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PeriodFlags(c.mask, g), c.flags);
    EXPECT_EQ(MaskApplies(c.mask, g), c.applies) << c.flags;
    EXPECT_EQ(PeriodsMarked(c.mask, g), c.marked) << c.flags;
  }
  // An index outside the periods never applies.
  for (int index : {-1, 4, 7}) {
    g.CurrentPeriodIndex = static_cast<std::int16_t>(index);
    EXPECT_FALSE(MaskApplies(static_cast<std::int16_t>(0xFFFF), g)) << index;
  }
  g.SalaryPeriodMask = 0;
  EXPECT_EQ(SalaryPeriods(g), 1);  // no salary period counts one
  g.SalaryPeriodMask = 0b0101;
  EXPECT_EQ(SalaryPeriods(g), 2);
  EXPECT_EQ(StandardDays(30, 4), 7);
  EXPECT_EQ(StandardDays(30, 2), 15);
  EXPECT_EQ(StandardDays(26.5f, 2), 13);  // 26.5 rounds to 26 (half to even)
  EXPECT_EQ(StandardDays(27.5f, 1), 28);
  // Kept units: 25 flags in 32 bits.
  EXPECT_TRUE(UnitKept(5, 1));
  EXPECT_FALSE(UnitKept(5, 2));
  EXPECT_TRUE(UnitKept(5, 3));
  EXPECT_TRUE(UnitKept(1 << 24, 25));
  EXPECT_TRUE(UnitKept(1 << 16, 17));  // beyond what a 16-bit flag text could read
}

}  // namespace
