#include "lib/rounding.hpp"

#include <cmath>
#include <vector>

#include "text/basic.hpp"

namespace payroll::lib {

using text::CompareBytes;

namespace {

constexpr std::int64_t kUnit = 10000;  // the fixed point: ten-thousandths
// From here on the whole part no longer fits the fixed point with room to
// spare; such amounts (never a payroll's) are not rounded.
constexpr double kLargest = 1e18;

// A non-negative amount in exact decimal: whole units and ten-thousandths.
struct Decimal {
  std::int64_t whole = 0;
  std::int64_t frac = 0;  // 0 .. kUnit - 1
  bool operator==(const Decimal&) const = default;
};

// The nearest multiple of 0.0001 (x >= 0 and below kLargest).
Decimal ToDecimal(double x) {
  double w = std::floor(x);
  Decimal d{static_cast<std::int64_t>(w), std::llround((x - w) * static_cast<double>(kUnit))};
  if (d.frac == kUnit) d = {d.whole + 1, 0};
  return d;
}

double ToDouble(Decimal d) {
  // One division of exact values gives the double nearest the decimal.
  if (d.whole < (std::int64_t{1} << 53) / kUnit) return static_cast<double>(d.whole * kUnit + d.frac) / kUnit;
  return static_cast<double>(d.whole) + static_cast<double>(d.frac) / kUnit;
}

Decimal Add(Decimal a, Decimal b) {
  Decimal s{a.whole + b.whole, a.frac + b.frac};
  if (s.frac >= kUnit) s = {s.whole + 1, s.frac - kUnit};
  return s;
}

std::int64_t Pow10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Rounds to the given decimals, halves upward; a fraction that rounds up to
// a whole unit carries into the whole part. Each decision adds 0.001 at the
// scale of the digit it looks at, as the amounts were always rounded, and in
// exact decimal that addition decides: 7.4999 to no decimals is 8.
Decimal RoundTo(Decimal a, int decimals) {
  if (decimals >= 4) return a;  // the fixed point holds no further digits
  const std::int64_t scale = Pow10(decimals);
  const std::int64_t nudged = a.frac * scale + 10;  // f x 10^D + 0.001, in ten-thousandths
  std::int64_t r = ((nudged + kUnit / 2) / kUnit) % scale;
  if (r == 0) {
    // The digits up to the one after the last decimal kept. Reaching a whole
    // unit there (.9999 to no decimals) carries as a 5 or more does.
    const std::int64_t next = (a.frac * scale * 10 + 10) / kUnit;
    if (next >= scale * 10 || next % 10 >= 5) {
      a.whole += 1;
    } else {
      r = (nudged / kUnit) % scale;
    }
  }
  a.frac = r * (kUnit / scale);
  return a;
}

// The number text: no leading zero before the point, no trailing zeros, no
// point for a whole number.
std::string NumberText(Decimal d) {
  if (d.frac == 0) return std::to_string(d.whole);
  std::string f = text::ZeroPad(static_cast<long>(d.frac), 4);
  while (f.back() == '0') f.pop_back();
  return (d.whole != 0 ? std::to_string(d.whole) : std::string()) + "." + f;
}

// The value of one allowed fraction (".25").
Decimal FractionValue(std::string_view f) {
  double v = text::Val(f);
  return v > 0 && v < kLargest ? ToDecimal(v) : Decimal{};
}

// What the routine settles on: the text (before alignment) and its value.
struct Choice {
  std::string text;
  Decimal value;
};

// Moves the amount to an allowed fraction. s is the number text with the
// decimals' zeros appended and p the position of its point. Returns nothing
// when the list names no fraction.
bool ChooseFraction(const std::string& mode, std::string s, long p, int decimals, Decimal a,
                    std::string_view fractions, Choice& out) {
  std::vector<std::string> f;  // f[1] .. f[n], and f[n + 1] empty
  f.emplace_back();
  for (long at = text::InStr(fractions, "/"); at > 0;) {
    long next = text::InStr(fractions, "/", at + 1);
    f.push_back(text::Mid(fractions, at + 1, next > 0 ? next - at - 1 : -1));
    at = next;
  }
  const std::size_t n = f.size() - 1;
  if (n == 0) return false;
  f.emplace_back();

  const std::string g = text::Mid(s, p, decimals + 1);  // ".37"
  const std::string whole = text::Left(s, p - 1);
  const Decimal wholeValue{a.whole, 0};
  Choice low, high, sameAsS{s, a};
  std::int64_t twiceMid = 0;  // the midpoint's fraction x 2, in ten-thousandths
  for (std::size_t i = 1; i <= n; ++i) {
    Decimal fi = FractionValue(f[i]);
    if (f[i] == g) {
      low = high = {whole + f[i], Add(wholeValue, fi)};
      twiceMid = 2 * (fi.whole * kUnit + fi.frac);
    } else if (CompareBytes(f[i], g) < 0 && CompareBytes(f[i + 1], g) > 0) {
      Decimal fn = FractionValue(f[i + 1]);
      low = {whole + f[i], Add(wholeValue, fi)};
      high = {whole + f[i + 1], Add(wholeValue, fn)};
      twiceMid = fi.whole * kUnit + fi.frac + fn.whole * kUnit + fn.frac;
    } else if (i == n) {
      low = {whole + f[n], Add(wholeValue, fi)};
      high = {std::to_string(a.whole + 1) + "." + std::string(static_cast<std::size_t>(decimals), '0'),
              Decimal{a.whole + 1, 0}};
      twiceMid = fi.whole * kUnit + fi.frac + kUnit;
      sameAsS = high;
    } else {
      continue;
    }
    break;
  }
  if (mode == "C1") {
    out = low;
  } else if (mode == "C2") {
    out = high;
  } else if (mode == "C3") {
    out = 2 * a.frac >= twiceMid ? high : low;
  } else {
    out = sameAsS;
  }
  return true;
}

// The amount of a rounded value; one that rounds to zero carries no sign
// ("0.00", never "-0.00").
double SignedAmount(bool negative, Decimal value) {
  return negative && value != Decimal{} ? -ToDouble(value) : ToDouble(value);
}

}  // namespace

double RoundedAmount(double amount, std::string_view mode, std::int16_t code, std::string_view fractions) {
  // A mode that moves to a fraction or takes the decimal digits decides on
  // the texts; it is left to RoundAmount.
  const char kind = mode.empty() ? ' ' : mode[0];
  const bool textual = kind == 'A' || kind == 'a' || kind == 'C' || kind == 'c' ||
                       mode.find_first_of("Aa") != std::string_view::npos;
  if (textual) {
    std::string m(mode);
    (void)RoundAmount(amount, m, code, fractions);
    return amount;
  }
  // Any other mode rounds the amount to the decimals, as RoundAmount's own
  // last steps do.
  if (code <= 0) code = 102;
  const int decimals = code % 10;
  if (!std::isfinite(amount) || std::fabs(amount) >= kLargest) return amount;
  const Decimal a = RoundTo(ToDecimal(std::fabs(amount)), decimals);
  return SignedAmount(amount < 0, RoundTo(a, decimals));
}

std::string RoundAmount(double& amount, std::string& mode, std::int16_t& code, std::string_view fractions) {
  mode = text::UCase(mode);
  if (code <= 0) code = 102;
  const int decimals = code % 10;
  const long width = code / 10;

  if (!std::isfinite(amount) || std::fabs(amount) >= kLargest) {
    // Not a number this routine can round: the field shows stars, and the
    // amount is left as it was.
    return std::string(static_cast<std::size_t>(width + (decimals > 0 ? decimals + 1 : 0)), '*');
  }

  const bool negative = amount < 0;
  const Decimal a = RoundTo(ToDecimal(std::fabs(amount)), decimals);
  std::string s = NumberText(a);
  const long p = text::InStr(s, ".");

  Choice chosen{s, a};
  if (p > 0) {
    s += std::string(static_cast<std::size_t>(decimals), '0');
    const char kind = mode.empty() ? ' ' : mode[0];
    if (kind == 'A') {
      std::string digits = text::Mid(s, p + 1, decimals);
      chosen = {digits, Decimal{digits.empty() ? 0 : std::stoll(digits), 0}};
    } else if (kind == 'C' && ChooseFraction(mode, s, p, decimals, a, fractions, chosen)) {
      // chosen holds the allowed fraction.
    } else {
      // "B", and also a C mode with an empty fraction list and any other
      // mode: the amount rounded to the decimals.
      chosen = {text::Left(s, p + decimals), a};
    }
  } else if (text::InStr(mode, "A") > 0) {
    chosen = {"", Decimal{}};
  }

  const Decimal value = RoundTo(chosen.value, decimals);
  std::string t = chosen.text;
  amount = SignedAmount(negative, value);
  if (negative && value != Decimal{}) t = "-" + std::string(text::LTrim(t));

  t = text::Space(width) + t;
  if (decimals == 0) return text::Right(t, width);
  if (text::InStr(t, ".") > 0) {
    t += std::string(static_cast<std::size_t>(decimals), '0');
  } else {
    t += "." + std::string(static_cast<std::size_t>(decimals), '0');
  }
  t = text::Left(t, text::InStr(t, ".") + decimals);
  return text::Right(t, width + decimals + 1);
}

}  // namespace payroll::lib
