#include "lib/dates.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "lib/bad_entry_report.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "platform/clock.hpp"

namespace payroll::lib {

using text::CompareBytes;
using text::Mid;
using text::Val;

namespace {

constexpr std::string_view kMonthLengths = "312831303130313130313031";

// The names of the bad parts, and the weekday and month names.
constexpr auto kHour = "ชั่วโมง"_tis;
constexpr auto kMinute = "นาที"_tis;
constexpr auto kSecond = "วินาที"_tis;
constexpr auto kMonthTh = "เดือน"_tis;
constexpr auto kDayTh = "วัน"_tis;
constexpr auto kYearTh = "ปี"_tis;
constexpr auto kWeekdaysTh = "อา.จ. อ. พ. พฤ.ศ. ส. "_tis;
constexpr auto kMonthsTh = "ม.ค. ก.พ. มี.ค.เม.ย.พ.ค. มิ.ย.ก.ค. ส.ค. ก.ย. ต.ค. พ.ย. ธ.ค. "_tis;
constexpr std::string_view kWeekdaysEn = "SunMonTueWedThuFriSat";
constexpr std::string_view kMonthsEn = "Jan. Feb. Mar. Apr. May. Jun. Jul. Aug. Sep. Oct. Nov. Dec. ";

struct DateParts {
  double day = 0, month = 0, year = 0;
};

DateParts PartsOf(std::string_view date) {
  return {Val(Mid(date, 1, 2)), Val(Mid(date, 4, 2)), Val(Mid(date, 7, 4))};
}

// The days before the date's month and year in the Julian day count, with the
// year starting in March: INT(365.25 y') + INT(30.6001 m') where January and
// February count as months 13 and 14 of the year before.
double YearMonthDays(double month, double year) {
  double y = year, m = month + 1;
  if (month == 1 || month == 2) {
    y = year - 1;
    m = month + 13;
  }
  return std::floor(365.25 * y) + std::floor(static_cast<double>(30.6001f) * m);
}

// A Buddhist-era year y is a leap year when y + 1 is divisible by 4.
bool IsLeapBE(double year) { return text::CLng(year + 1) % 4 == 0; }

}  // namespace

std::string TodayBE() {
  platform::CivilDate d = platform::CurrentClock().Today();
  return text::ZeroPad(d.day, 2) + "-" + text::ZeroPad(d.month, 2) + "-" + text::ZeroPad(d.year + 543, 4);
}

std::string TimeOfDayText() {
  const long seconds = static_cast<long>(std::floor(platform::CurrentClock().SecondsSinceMidnight())) % 86400;
  return text::ZeroPad(seconds / 3600, 2) + ":" + text::ZeroPad(seconds / 60 % 60, 2) + ":" +
         text::ZeroPad(seconds % 60, 2);
}

float DayNumber(std::string_view date, float era) {
  DateParts p = PartsOf(date);
  if (era == 1) p.year -= 543;
  double n = YearMonthDays(p.month, p.year) + p.day + 1720982;
  // A year typed as "9E99" is far outside a single.
  return static_cast<float>(std::clamp(n, -double{FLT_MAX}, double{FLT_MAX}));
}

float DaysBetween(std::string_view first, std::string_view second, float era) {
  return DayNumber(second, era) - DayNumber(first, era);
}

void CheckTimeText(std::string_view time, int row, int col, float& status) {
  std::string hours = text::Left(time, 2), seconds = text::Right(time, 2);
  if (hours == "24" && seconds == "00") return;
  std::string_view part;
  if (CompareBytes(hours, "23") > 0) {
    part = kHour;
  } else if (CompareBytes(Mid(time, 4, 2), "59") > 0) {
    part = kMinute;
  } else if (CompareBytes(seconds, "59") > 0) {
    part = kSecond;
  } else {
    status = 0;
    return;
  }
  ReportBadEntry(row, col, part, status);
}

void CheckDateText(std::string_view date, int row, int col, float& status) {
  const bool english = status == 2;
  std::string yearText = Mid(date, 7, 4);
  double yearBE = Val(yearText) + (english ? 543 : 0);
  std::string lengths(kMonthLengths);
  if (IsLeapBE(yearBE)) lengths.replace(2, 2, "29");

  std::string monthText = Mid(date, 4, 2);
  int month = text::CInt(Val(monthText));
  // Month texts such as "0A" pass the text comparison below but name no
  // month of the table: they count as a bad month.
  const bool monthInTable = month >= 1 && month <= 12;
  if (status == 999) {
    status = monthInTable ? static_cast<float>(Val(lengths.substr(2 * (month - 1), 2))) : 0;
    return;
  }

  std::string dayText = text::Left(date, 2);
  std::string_view part;
  if (CompareBytes(monthText, "01") < 0 || CompareBytes(monthText, "12") > 0 || !monthInTable) {
    part = english ? std::string_view(" MONTH") : kMonthTh.view();
  } else if (CompareBytes(lengths.substr(2 * (month - 1), 2), dayText) < 0 || text::InStr(dayText, "D") > 0) {
    part = english ? std::string_view(" DAY") : kDayTh.view();
  } else if (text::InStr(yearText, " ") > 0 || Val(yearText) < 1) {
    // The year typed must be 1 or later in the era it is typed in.
    part = english ? std::string_view(" YEAR") : kYearTh.view();
  } else {
    return;
  }
  ReportBadEntry(row, col, part, status);
}

std::string FormatDateLong(std::string_view date, std::int16_t& mode, std::string& weekday) {
  const bool english = mode == 2;
  DateParts p = PartsOf(date);
  if (!english) p.year -= 543;
  double w7 = std::fmod(YearMonthDays(p.month, p.year) + p.day + 5, 7.0);
  int w = std::isfinite(w7) ? static_cast<int>(w7 < 0 ? w7 + 7 : w7) % 7 : 0;

  std::string_view days = english ? kWeekdaysEn : kWeekdaysTh.view();
  std::string_view months = english ? kMonthsEn : kMonthsTh.view();
  int m = text::CInt(p.month);
  // A month outside 1-12 has no name: five blanks keep the layout.
  std::string monthName = m >= 1 && m <= 12 ? Mid(months, 5 * (m - 1) + 1, 5) : text::Space(5);

  mode = static_cast<std::int16_t>(w);
  weekday = Mid(days, 3 * w + 1, 3);
  return weekday + text::ZeroPad(static_cast<long>(p.day), 2) + " " + monthName + Mid(date, 7, 4);
}

void BitsToNumber(std::string& text) {
  double total = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i)
    if (text[i] == '1') total += std::ldexp(1.0, static_cast<int>(n - 1 - i));
  text = text::Str(total);
}

void NumberToBits(std::string& text) {
  // The number is taken as a 32-bit integer (a period mask is one), negative
  // numbers by their two's-complement bits.
  auto n = static_cast<std::uint32_t>(text::CLng(Val(text)));
  std::string bits;
  do {
    bits.insert(bits.begin(), static_cast<char>('0' + (n & 1)));
    n >>= 1;
  } while (n != 0);
  text = text::PadLeft(bits, bits.size() < 24 ? 24 : bits.size(), '0');
}

int DaysInMonthOf(std::string_view date) {
  float days = 999;
  CheckDateText(date, 0, 0, days);
  return static_cast<int>(days);
}

}  // namespace payroll::lib
