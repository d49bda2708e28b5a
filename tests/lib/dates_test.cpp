/*
 * Checks the date, time and bit-text functions of lib/dates.hpp against tables of inputs and
 * expected results. The two clock tests install a fixed clock for each row, so their results don't
 * depend on when they run. The date and time checks share a fixture that replaces the bad-entry
 * reporter with a recorder, so a rejected part can be compared without drawing a message. Several
 * of these functions use one variable both for the request and for the answer, such as the status
 * or the mode, so the table loops start each row with a fresh copy.
 */
#include "lib/dates.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "lib/bad_entry_report.hpp"
#include "text/tis620.hpp"
#include "platform/clock.hpp"
#include "support/fake_clock.hpp"

using namespace payroll::lib;
using payroll::platform::CivilDate;
using payroll::testing::InstalledClock;

namespace {

// Records every report, and sets the status as the screen message does.
class RecordingReporter : public ::testing::Test {
 protected:
  struct Report {
    int row, col;
    std::string part;
    float statusIn;
  };
  void SetUp() override {
    // The reporter is shared state outside the fixture and this one captures `this`. The replaced
    // reporter is kept so that TearDown can put it back before the fixture is destroyed.
    previous_ = SetBadEntryReporter([this](int row, int col, std::string_view part, float& status) {
      // The incoming status is stored before it is overwritten, so a test can tell what the check
      // passed from what the reporter set.
      reports.push_back({row, col, std::string(part), status});
      status = 99;
    });
  }
  void TearDown() override { SetBadEntryReporter(previous_); }
  std::vector<Report> reports;

 private:
  BadEntryReporter previous_;
};

using DateChecks = RecordingReporter;
using TimeChecks = RecordingReporter;

}  // namespace

// The Buddhist year is the clock's year plus 543: 2004 + 543 = 2547. The 1999 row also checks that
// a one-digit day and month get a leading zero.
TEST(TodayBE, IsTheClockDateInTheBuddhistEra) {
  struct Case {
    CivilDate today;
    const char* expected;
  };
  const Case cases[] = {{{2004, 5, 5}, "05-05-2547"}, {{2004, 12, 31}, "31-12-2547"}, {{1999, 1, 9}, "09-01-2542"}};
  for (const Case& k : cases) {
    InstalledClock clock(k.today);
    EXPECT_EQ(TodayBE(), k.expected);
  }
}

// Fractions are cut off, not rounded: 32707.9 is 9 hours (32400), 5 minutes (300) and 7.9 seconds,
// shown as 09:05:07. Half a second before midnight therefore still reads 23:59:59.
TEST(TimeOfDayText, IsTheClockTimeInWholeSeconds) {
  struct Case {
    double seconds;
    const char* expected;
  };
  const Case cases[] = {{0, "00:00:00"}, {32707.9, "09:05:07"}, {86399.5, "23:59:59"}};
  for (const Case& k : cases) {
    InstalledClock clock({2004, 5, 5}, k.seconds);
    EXPECT_EQ(TimeOfDayText(), k.expected);
  }
}

// The second argument tells how to read the year: 1 for Buddhist, 0 for Gregorian. The first two
// lines name the same day, so they must give the same number. A float holds whole numbers of this
// size exactly, which makes the exact comparison valid.
TEST(DayNumber, IsTheJulianDayNumber) {
  EXPECT_EQ(DayNumber("05-05-2547", 1), 2453131.0f);
  EXPECT_EQ(DayNumber("05-05-2004", 0), 2453131.0f);
  EXPECT_EQ(DayNumber("01-01-2543", 1), 2451545.0f);
}

// The year 9E99 is read as a number with an exponent, far above what a float can hold, and the
// result stops at the largest float instead of becoming infinite. The long form keeps the year as
// typed; its first three characters, the weekday, are left out of the comparison.
TEST(DayNumber, AYearWithAnExponentStaysWithinASingle) {
  EXPECT_EQ(DayNumber("01-01-9E99", 1), std::numeric_limits<float>::max());
  std::int16_t mode = 0;
  std::string weekday;
  EXPECT_EQ(FormatDateLong("01-01-9E99", mode, weekday).substr(3), "01 " + std::string("ม.ค. "_tis) + "9E99");
}

// The result is the second date minus the first, so dates in reverse order give a negative count.
// 2547 is 2004, a leap year, hence 2 days from 28 February to 1 March; 2548 gives 1.
TEST(DaysBetween, CountsAcrossYearsAndFebruaries) {
  struct Case {
    const char *first, *second;
    float era, expected;
  };
  const Case cases[] = {
      {"31-12-2546", "01-01-2547", 1, 1},   {"28-02-2547", "01-03-2547", 1, 2},
      {"28-02-2548", "01-03-2548", 1, 1},   {"28-02-2004", "01-03-2004", 0, 2},
      {"01-01-2547", "01-01-2548", 1, 366}, {"01-03-2548", "28-02-2548", 1, -1},
      {"28-02-2443", "01-03-2443", 1, 2},  // 1900: every fourth year is a leap year here
  };
  for (const Case& k : cases) EXPECT_EQ(DaysBetween(k.first, k.second, k.era), k.expected) << k.first << " " << k.second;
}

// A status of 999 on entry turns the check into a question: the month's length comes back in the
// status, or 0 when the month is out of range or blank. Nothing is reported in this use, even for
// month 13.
TEST_F(DateChecks, Status999GivesTheMonthLength) {
  struct Case {
    const char* date;
    float expected;
  };
  const Case cases[] = {
      {"01-02-2547", 29}, {"01-02-2546", 28}, {"15-04-2547", 30}, {"01-12-2547", 31},
      {"01-13-2547", 0},  {"01-00-2547", 0},  {"01-  -2547", 0},
  };
  for (const Case& k : cases) {
    float status = 999;
    CheckDateText(k.date, 3, 4, status);
    EXPECT_EQ(status, k.expected) << k.date;
  }
  EXPECT_TRUE(reports.empty());
}

// Status 0 reads Buddhist years and names the part in Thai; status 2 reads Gregorian years and
// names it in English with a leading blank. The month comes first: "32-13-25 7" is bad in all
// three parts, yet one report names the month.
TEST_F(DateChecks, ReportsTheFirstBadPart) {
  struct Case {
    const char* date;
    float status;
    std::optional<std::string> part;  // none: accepted
  };
  const std::string day = "วัน"_tis, month = "เดือน"_tis, year = "ปี"_tis;
  const Case cases[] = {
      {"31-04-2547", 0, day},
      {"00-05-2547", 0, std::nullopt},  // a day of 00 is not above the month's length
      {"29-02-2547", 0, std::nullopt},
      {"29-02-2546", 0, day},
      {"DD-05-2547", 0, day},
      {"1D-05-2547", 0, day},
      {"01-13-2547", 0, month},
      {"01-00-2547", 0, month},
      {"01-0A-2547", 0, month},  // passes as text, names no month
      {"01-MM-2547", 0, month},
      {"32-13-25 7", 0, month},
      {"01-05-25 7", 0, year},
      {"01-05-0000", 0, year},
      {"29-02-2004", 2, std::nullopt},
      {"29-02-2003", 2, " DAY"},
      {"01-13-2004", 2, " MONTH"},
      {"01-01-0000", 2, " YEAR"},
  };
  for (const Case& k : cases) {
    // The fixture lives for the whole table, so reports of the row before would otherwise be
    // counted again.
    reports.clear();
    float status = k.status;
    CheckDateText(k.date, 7, 31, status);
    if (!k.part) {
      EXPECT_TRUE(reports.empty()) << k.date;
      EXPECT_EQ(status, k.status) << k.date;
      continue;
    }
    // An assertion that stops the test, since the lines below read the first report.
    ASSERT_EQ(reports.size(), 1u) << k.date;
    EXPECT_EQ(reports[0].row, 7);
    EXPECT_EQ(reports[0].col, 31);
    EXPECT_EQ(reports[0].part, *k.part) << k.date;
    EXPECT_EQ(reports[0].statusIn, k.status) << k.date;
    EXPECT_EQ(status, 99) << k.date;
  }
}

// Uses no fixture, because the recorder would stand in for the default reporter; passing null
// selects that default.
TEST(BadEntryReport, DefaultReporterSetsStatus99) {
  SetBadEntryReporter(nullptr);
  float status = 0;
  CheckDateText("31-04-2547", 1, 1, status);
  EXPECT_EQ(status, 99);
}

// The status starts at 5, which neither outcome writes, so three results can be told apart: left
// alone for exactly 24:00, set to 0 for an ordinary good time, and 99 from the reporter. 24:30 is
// refused at the hour, as 24 passes only with zero minutes.
TEST_F(TimeChecks, ReportsTheBadPartOrClearsTheStatus) {
  struct Case {
    const char* time;
    float statusOut;
    std::optional<std::string> part;
  };
  const std::string hour = "ชั่วโมง"_tis, minute = "นาที"_tis, second = "วินาที"_tis;
  const Case cases[] = {
      {"24:00", 5, std::nullopt},    // accepted, status unchanged
      {"24:00:00", 5, std::nullopt},
      {"23:59", 0, std::nullopt},    {"00:00:59", 0, std::nullopt},
      {"24:30", 99, hour}, {"25:00", 99, hour},
      {"12:60", 99, minute},     {"12:30:61", 99, second},
  };
  for (const Case& k : cases) {
    reports.clear();
    float status = 5;
    CheckTimeText(k.time, 2, 9, status);
    EXPECT_EQ(status, k.statusOut) << k.time;
    if (k.part) {
      ASSERT_EQ(reports.size(), 1u) << k.time;
      EXPECT_EQ(reports[0].part, *k.part) << k.time;
      EXPECT_EQ(reports[0].row, 2);
      EXPECT_EQ(reports[0].col, 9);
    } else {
      EXPECT_TRUE(reports.empty()) << k.time;
    }
  }
}

// The mode goes in as the style (2 is English with Gregorian years, 0 and 1 Thai with Buddhist
// years) and comes back as the weekday number: 3 for Wednesday, 5 for Friday, 6 for Saturday. The
// weekday text is the first three characters of the result.
TEST(FormatDateLong, WeekdayDayMonthAndYear) {
  struct Case {
    const char* date;
    std::int16_t mode;
    int weekday;
    std::string expected;
  };
  const Case cases[] = {
      {"05-05-2547", 0, 3, "พ. 05 พ.ค. 2547"_tis},
      {"01-01-2543", 1, 6, "ส. 01 ม.ค. 2543"_tis},
      {"05-05-2004", 2, 3, "Wed05 May. 2004"},
      {"31-12-1999", 2, 5, "Fri31 Dec. 1999"},
      {"01-13-2004", 2, 6, "Sat01      2004"},  // no such month: its name is left blank
  };
  for (const Case& k : cases) {
    std::int16_t mode = k.mode;
    std::string weekday;
    EXPECT_EQ(FormatDateLong(k.date, mode, weekday), k.expected) << k.date;
    EXPECT_EQ(mode, k.weekday) << k.date;
    EXPECT_EQ(weekday, k.expected.substr(0, 3)) << k.date;
  }
}

// The text is replaced by its value in decimal, with a blank where a minus sign would stand; an
// empty text counts as 0. The row of 25 ones, 33554431, needs one bit more than a float can hold
// exactly.
TEST(BitStrings, BitsToNumber) {
  struct Case {
    const char *bits, *expected;
  };
  const Case cases[] = {
      {"101", " 5"}, {"", " 0"}, {"000000000000000000000001", " 1"},
      {"1000000000000000000000000", " 16777216"}, {"1111111111111111111111111", " 33554431"},
  };
  for (const Case& k : cases) {
    std::string t = k.bits;
    BitsToNumber(t);
    EXPECT_EQ(t, k.expected) << k.bits;
  }
}

// Shorter results are filled with zeros on the left to 24 digits, and larger values grow beyond
// that instead of being cut. A fraction is rounded first: 4.6 becomes 5, or 101. The leading blank
// that BitsToNumber writes is accepted.
TEST(BitStrings, NumberToBitsGivesAtLeast24Digits) {
  struct Case {
    const char* number;
    std::string expected;
  };
  const Case cases[] = {
      {"5", std::string(21, '0') + "101"},
      {"0", std::string(24, '0')},
      {" 32768", "000000001000000000000000"},
      {"16777215", std::string(24, '1')},
      {"16777216", "1" + std::string(24, '0')},
      {"33554431", std::string(25, '1')},
      {"-1", std::string(32, '1')},  // a 32-bit mask with its top bit set
      {"4.6", std::string(21, '0') + "101"},
  };
  for (const Case& k : cases) {
    std::string t = k.number;
    NumberToBits(t);
    EXPECT_EQ(t, k.expected) << k.number;
  }
  // A round trip through both functions, 25 ones to " 33554431" and back, must lose no flag.
  std::string flags = std::string(25, '1');
  BitsToNumber(flags);
  NumberToBits(flags);
  EXPECT_EQ(flags, std::string(25, '1'));
}
