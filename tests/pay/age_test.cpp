// The span between two dates and the age in whole years, on a fixed clock.
#include <gtest/gtest.h>

#include "pay/age.hpp"
#include "support/fake_clock.hpp"

using namespace payroll;

TEST(DateDifference, YearsMonthsAndDaysWithTheDayBorrowedFromTheMonthBefore) {
  struct Case {
    const char* from;
    const char* to;
    const char* span;
  } cases[] = {
      {"15-06-2500", "10-03-2547", "46-8-23"},  // February lends 28 days
      {"01-01-2540", "01-01-2547", "7-0-0"},
      {"20-03-2502", "02-07-2547", "45-3-12"},  // June lends 30
      {"31-01-2546", "01-01-2547", "0-11-1"},   // December (0) lends 31
      {"10-12-2546", "20-02-2547", "0-2-10"},   // a month of the year before
      {"05-05-2547", "05-05-2547", "0-0-0"},
  };
  for (const auto& k : cases) EXPECT_EQ(pay::DateDifference(k.from, k.to), k.span) << k.from << " " << k.to;
}

TEST(AgeInYears, TheFirstTwoCharactersOfTheSpanWithItsQuirks) {
  payroll::testing::InstalledClock clock({2004, 5, 31});  // 31-05-2547
  struct Case {
    const char* date;
    const char* ref;
    int mode;
    int age;
  } cases[] = {
      {"01-02-2540", "01-05-2547", 0, 7},    // 7-3-0 reads as 7
      {"01-06-2500", "", 1, 46},             // today: 46 years, 11 months
      {"31-05-2533", "", 1, 14},
      {"01-06-2532", "", 1, 14},             // 15 tomorrow
      {"31-05-2532", "", 1, 15},
      {"31-12-2482", "31-12-2547", 0, 65},
      {"01-01-2483", "31-12-2547", 0, 64},
      {"DD-MM-YYYY", "", 1, 0},              // never filled in
      {"          ", "", 1, 25},             // blank: its span from year 0
      {"01-01-2440", "", 1, 10},             // 107 years read as 10
      {"01-01-2550", "", 1, -3},             // a future date
  };
  for (const auto& k : cases) EXPECT_EQ(pay::AgeInYears(k.date, k.ref, k.mode), k.age) << k.date;
}
