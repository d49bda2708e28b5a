#include "text/basic.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace payroll::text {

double Val(std::string_view s) {
  std::string clean;  // the number's characters with blanks removed
  std::size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  };
  skip();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) { clean += s[i]; ++i; }
  bool digits = false, point = false;
  for (;;) {
    skip();
    if (i >= s.size()) break;
    char c = s[i];
    if (c >= '0' && c <= '9') { clean += c; digits = true; ++i; continue; }
    if (c == '.' && !point) { clean += c; point = true; ++i; continue; }
    break;
  }
  if (!digits) return 0.0;
  // Exponent: E or D, an optional sign, at least one digit.
  skip();
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t save = i;
    std::string ex = "e";
    ++i;
    skip();
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) { ex += s[i]; ++i; }
    bool exDigits = false;
    for (;;) {
      skip();
      if (i < s.size() && s[i] >= '0' && s[i] <= '9') { ex += s[i]; exDigits = true; ++i; continue; }
      break;
    }
    if (exDigits) clean += ex; else i = save;
  }
  // std::from_chars and strtod both round correctly, so they agree; the
  // text out of range (and a leading '+') goes to strtod.
  double v = 0;
  const char* first = clean.data() + (clean[0] == '+' ? 1 : 0);
  const char* last = clean.data() + clean.size();
  const auto [end, error] = std::from_chars(first, last, v);
  if (error != std::errc() || end != last) v = std::strtod(clean.c_str(), nullptr);
  if (!std::isfinite(v)) return 0.0;
  return v;
}

namespace {

// The significant digits of a number (no trailing zeros) and the power of
// ten of the first.
struct Digits {
  bool negative = false;
  char digits[32] = {};
  int count = 0;
  int exponent = 0;
};

// Splits printf's "[-]d.ddde[+-]xx".
Digits SplitExponentForm(const char* text) {
  Digits d;
  const char* c = text;
  if (*c == '-') {
    d.negative = true;
    ++c;
  }
  for (; *c != 'e' && *c != '\0'; ++c)
    if (*c >= '0' && *c <= '9' && d.count < static_cast<int>(sizeof d.digits)) d.digits[d.count++] = *c;
  if (*c == 'e') d.exponent = std::atoi(c + 1);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

// The digits of the shortest of printf's "%.*e" texts, with 1 to maxDigits
// significant digits, that reads back as v (the one of maxDigits when none
// does).
Digits ShortestDigits(double v, int maxDigits, bool isSingle) {
  // A double's shortest round-trip text (std::to_chars) has the fewest
  // digits any text reading back as v can have, so no printf text of fewer
  // reads back. With at most 15 digits it is also printf's text of that
  // many: a double's spacing is below 2.3e-16 of its size, so the text lies
  // within less than half a unit of its last digit from v, which makes it
  // the correctly rounded one. Otherwise (and for singles, whose texts are
  // read back through a double) the texts are tried one by one.
  char buf[64];
  int first = 1;
  // (Between 1e-99 and 1e99 every such text has a two-digit exponent, so
  // the fewest characters are the fewest digits.)
  const double mag = std::fabs(v);
  if (!isSingle && mag >= 1e-99 && mag < 1e99) {
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific);
    *r.ptr = '\0';
    const Digits d = SplitExponentForm(buf);
    if (d.count <= 15 && d.count <= maxDigits) return d;
    first = std::min(d.count, maxDigits);
  }
  int digits = maxDigits;
  for (int p = first; p <= maxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, v);
    double back = std::strtod(buf, nullptr);
    bool same = isSingle ? static_cast<float>(back) == static_cast<float>(v) : back == v;
    if (same) { digits = p; break; }
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
  return SplitExponentForm(buf);
}

}  // namespace

// Shortest decimal text of at most maxDigits significant digits that reads
// back as v (or the closest such text when none does).
static std::string BasicNumber(double v, int maxDigits, bool isSingle, char expLetter) {
  if (v == 0) return "0";
  // No BASIC number is infinite or NaN; such a value (a division by zero)
  // is written as a word rather than read past the digits.
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  double mag = std::fabs(v);
  const Digits d = ShortestDigits(v, maxDigits, isSingle);
  const std::string_view ds(d.digits, static_cast<std::size_t>(d.count));
  const int exp10 = d.exponent;
  const int n = d.count;
  std::string out;
  out.reserve(static_cast<std::size_t>(n + std::abs(exp10) + 8));
  if (d.negative) out += '-';
  double limit = isSingle ? 1e7 : 1e16;
  // Fixed form unless the whole part reaches the precision's limit or the
  // fraction would need more places than the precision has digits.
  bool tiny = exp10 < 0 && (-exp10 - 1) + n > maxDigits;
  if (mag >= limit || tiny) {
    // Exponent form: d.ddd E+xx
    out += ds[0];
    if (n > 1) {
      out += '.';
      out += ds.substr(1);
    }
    out += expLetter;
    out += exp10 < 0 ? '-' : '+';
    const std::string power = std::to_string(std::abs(exp10));
    if (power.size() < 2) out += '0';
    return out + power;
  }
  if (exp10 >= 0) {
    if (exp10 + 1 >= n) {
      out += ds;
      out.append(static_cast<std::size_t>(exp10 + 1 - n), '0');
    } else {
      out += ds.substr(0, static_cast<std::size_t>(exp10 + 1));
      out += '.';
      out += ds.substr(static_cast<std::size_t>(exp10 + 1));
    }
  } else {
    out += '.';
    out.append(static_cast<std::size_t>(-exp10 - 1), '0');
    out += ds;
  }
  return out;
}

std::string NumberText(double v) { return BasicNumber(v, 16, false, 'D'); }
std::string NumberTextSingle(float v) { return BasicNumber(v, 7, true, 'E'); }

std::string Str(double v) {
  std::string t = NumberText(v);
  return t[0] == '-' ? t : " " + t;
}

std::string StrSingle(float v) {
  std::string t = NumberTextSingle(v);
  return t[0] == '-' ? t : " " + t;
}

std::int16_t CInt(double v) {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);  // default rounding mode: half to even
  if (r > 32767) return 32767;
  if (r < -32768) return -32768;
  return static_cast<std::int16_t>(r);
}

std::int32_t CLng(double v) {
  if (std::isnan(v)) return 0;
  double r = std::nearbyint(v);
  if (r > 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r < -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

std::string UCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string_view RTrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view LTrim(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

std::string_view Trim(std::string_view s) { return LTrim(RTrim(s)); }

int CompareBytes(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string PadRight(std::string_view s, std::size_t n, char fill) {
  std::string out(s.substr(0, n < s.size() ? n : s.size()));
  out.resize(n, fill);
  return out;
}

std::string PadLeft(std::string_view s, std::size_t n, char fill) {
  if (s.size() >= n) return std::string(s.substr(s.size() - n));
  return std::string(n - s.size(), fill) + std::string(s);
}

std::string Left(std::string_view s, long n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string Right(std::string_view s, long n) {
  if (n <= 0) return {};
  if (static_cast<std::size_t>(n) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<std::size_t>(n)));
}

std::string Mid(std::string_view s, long start, long n) {
  if (start < 1) start = 1;
  if (static_cast<std::size_t>(start) > s.size()) return {};
  std::string_view rest = s.substr(static_cast<std::size_t>(start - 1));
  if (n < 0 || static_cast<std::size_t>(n) >= rest.size()) return std::string(rest);
  return std::string(rest.substr(0, static_cast<std::size_t>(n)));
}

long InStr(std::string_view s, std::string_view needle, long start) {
  if (start < 1) start = 1;
  if (static_cast<std::size_t>(start) > s.size() + 1) return 0;
  std::size_t p = s.find(needle, static_cast<std::size_t>(start - 1));
  return p == std::string_view::npos ? 0 : static_cast<long>(p) + 1;
}

std::string ZeroPad(long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld", width, v);
  return buf;
}

}  // namespace payroll::text
