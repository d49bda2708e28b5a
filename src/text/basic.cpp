#include "text/basic.hpp"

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
  double v = std::strtod(clean.c_str(), nullptr);
  if (!std::isfinite(v)) return 0.0;
  return v;
}

// Shortest decimal text of at most maxDigits significant digits that reads
// back as v (or the closest such text when none does).
static std::string BasicNumber(double v, int maxDigits, bool isSingle, char expLetter) {
  if (v == 0) return "0";
  // No BASIC number is infinite or NaN; such a value (a division by zero)
  // is written as a word rather than read past the digits.
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[64];
  double mag = std::fabs(v);
  int digits = maxDigits;
  for (int p = 1; p <= maxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, v);
    double back = std::strtod(buf, nullptr);
    bool same = isSingle ? static_cast<float>(back) == static_cast<float>(v) : back == v;
    if (same) { digits = p; break; }
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
  // buf is [-]d.ddde[+-]xx; split into mantissa digits and exponent.
  std::string m(buf);
  std::size_t e = m.find('e');
  int exp10 = std::atoi(m.c_str() + e + 1);
  std::string mant = m.substr(0, e);
  bool neg = mant[0] == '-';
  std::string ds;
  for (char c : mant) if (c >= '0' && c <= '9') ds += c;
  while (ds.size() > 1 && ds.back() == '0') ds.pop_back();
  std::string out = neg ? "-" : "";
  double limit = isSingle ? 1e7 : 1e16;
  // Fixed form unless the whole part reaches the precision's limit or the
  // fraction would need more places than the precision has digits.
  bool tiny = exp10 < 0 && (-exp10 - 1) + static_cast<int>(ds.size()) > maxDigits;
  if (mag >= limit || tiny) {
    // Exponent form: d.ddd E+xx
    out += ds.substr(0, 1);
    if (ds.size() > 1) out += "." + ds.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "%c%c%02d", expLetter, exp10 < 0 ? '-' : '+', std::abs(exp10));
    return out + eb;
  }
  int n = static_cast<int>(ds.size());
  if (exp10 >= 0) {
    if (exp10 + 1 >= n) {
      out += ds + std::string(static_cast<std::size_t>(exp10 + 1 - n), '0');
    } else {
      out += ds.substr(0, static_cast<std::size_t>(exp10 + 1)) + "." + ds.substr(static_cast<std::size_t>(exp10 + 1));
    }
  } else {
    out += "." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + ds;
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
