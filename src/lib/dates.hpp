// Dates as the programs keep them: "DD-MM-YYYY" with the year in the
// Buddhist era (Christian year + 543), the checks the field editor runs on
// date and time entries, and the conversions between a number and a text of
// binary digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace payroll::lib {

// Today from the platform clock as "DD-MM-YYYY", Buddhist era.
std::string TodayBE();
// The time of day from the platform clock as "HH:MM:SS" (BASIC's TIME$).
std::string TimeOfDayText();

// The Julian day number of a date text (exact in a single for every date of
// interest). era 1: the text's year is Buddhist-era; any other value:
// Christian.
float DayNumber(std::string_view date, float era);
// DayNumber(second) - DayNumber(first).
float DaysBetween(std::string_view first, std::string_view second, float era);

// Checks a time text "HH:MM" or "HH:MM:SS" typed at (row, col). 24:00 is
// accepted with the status unchanged; a good time sets the status to 0; a bad
// hour, minute or second is reported (ReportBadEntry), which sets it to 99.
void CheckTimeText(std::string_view time, int row, int col, float& status);

// Checks a date text typed at (row, col). status 2 means an English screen
// with a Christian-era year; status 999 asks only for the length of the
// month in characters 4-5 (returned in status, 0 for a month outside
// 01-12). A bad month, day or year is reported (ReportBadEntry); a good date
// leaves the status as it was.
void CheckDateText(std::string_view date, int row, int col, float& status);
// The days of the month of a date text (characters 4-10, Buddhist era), as
// CheckDateText with status 999 gives them; 0 for a month outside 1-12.
int DaysInMonthOf(std::string_view date);

// The long date: weekday, day, month name and the year text as it stands.
// mode 2: a Christian-era date with English names; any other value: a
// Buddhist-era date with Thai names. mode receives the weekday number
// (0 Sunday) and weekday its three-character name.
std::string FormatDateLong(std::string_view date, std::int16_t& mode, std::string& weekday);

// A text of binary digits (least significant at the right) becomes its
// value written as STR$ writes it (" 5").
void BitsToNumber(std::string& text);
// The number in the text becomes binary digits: at least 24 characters,
// more when the number needs them.
void NumberToBits(std::string& text);

}  // namespace payroll::lib
