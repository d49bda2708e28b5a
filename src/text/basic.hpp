// Text and number helpers with the semantics the stored data was written
// with: BASIC's VAL, STR$, CINT, fixed-width blank-padded texts, ASCII-only
// upper-casing and byte-wise comparison. One implementation for the system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace payroll::text {

// Numeric value of a text as BASIC VAL reads it: blanks (and tabs) are
// skipped anywhere, an optional sign, digits with at most one point, an
// optional exponent (E or D, optional sign, digits); reading stops at the
// first character that cannot continue the number. "" and "abc" are 0.
double Val(std::string_view s);

// STR$ of a double: the shortest text of at most 16 significant digits that
// reads back as the value, with a leading blank for a non-negative number,
// no leading zero before the point (" .05"), no trailing zeros, no point for
// a whole number; values of 1E16 and more (or tiny ones) use the "D+nn"
// exponent form.
std::string Str(double v);
// STR$ of a single: at most 7 significant digits, "E+nn" exponent form.
std::string StrSingle(float v);
// As Str/StrSingle without the leading blank of a non-negative number.
std::string NumberText(double v);
std::string NumberTextSingle(float v);

// CINT: rounds half to even into a 16-bit integer. BASIC raises an overflow
// outside -32768..32767; here the value saturates at the limits.
std::int16_t CInt(double v);
// CLNG: as CInt for 32-bit integers.
std::int32_t CLng(double v);

// Upper-cases ASCII letters only; TIS-620 bytes pass unchanged.
std::string UCase(std::string_view s);
// BASIC RTRIM$ / LTRIM$: trailing or leading blanks (spaces) removed.
std::string_view RTrim(std::string_view s);
std::string_view LTrim(std::string_view s);
std::string_view Trim(std::string_view s);

// Byte-wise comparison as unsigned values; a prefix sorts first.
// Negative, zero or positive like memcmp.
int CompareBytes(std::string_view a, std::string_view b);

// A fixed-width field: cut to n bytes or padded with blanks on the right,
// as BASIC assigns to a fixed-length string (LSET).
std::string PadRight(std::string_view s, std::size_t n, char fill = ' ');
// Right-aligned in n bytes: padded on the left; a longer text keeps its
// last n bytes (the right end, where the units of a number are).
std::string PadLeft(std::string_view s, std::size_t n, char fill = ' ');
// n blanks (SPACE$).
inline std::string Space(long n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }
// LEFT$, RIGHT$ and MID$ with BASIC's 1-based, forgiving bounds.
std::string Left(std::string_view s, long n);
std::string Right(std::string_view s, long n);
std::string Mid(std::string_view s, long start, long n = -1);
// INSTR: 1-based position of needle in s from start, 0 when absent.
long InStr(std::string_view s, std::string_view needle, long start = 1);
// A whole number as decimal text with leading zeros to width (e.g. 05).
std::string ZeroPad(long v, int width);

}  // namespace payroll::text
