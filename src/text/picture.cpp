/*
 * Turns amounts into fixed-width printed text and places such texts at byte columns of a line.
 * Rounding is done on decimal digits held as text, not on the binary value, so the digits, the
 * carry and the sign are settled before the width is checked. The line builder keeps finished
 * lines apart from the one being filled and joins them when the bytes are asked for.
 */
#include "text/picture.hpp"

#include <charconv>
#include <cmath>

namespace payroll::text {

namespace {

// Adds one unit to the last digit of a decimal digit string, carrying
// leftward; a carry out of the first digit prepends a "1".
void Increment(std::string& digits) {
  // Trailing nines turn to 0 until a digit can take the unit: 1299 becomes 1300, and 999 becomes
  // 000 and then 1000.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

std::string Grouped(const std::string& whole) {
  std::string out;
  const std::size_t n = whole.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out;
}

}  // namespace

std::string FormatPicture(double value, std::string_view picture) {
  const std::size_t point = picture.find('.');
  const std::string_view before = picture.substr(0, point);
  std::size_t decimals = 0;
  if (point != std::string_view::npos)
    for (char c : picture.substr(point + 1))
      if (c == '#') ++decimals;
  const bool separators = before.find(',') != std::string_view::npos;
  const bool wholePlace = !before.empty();

  if (!std::isfinite(value)) return "%" + std::string(std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF");

  // The shortest decimal text that reads back as the value: the amount as
  // it was written.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  const std::string shortest(buf, r.ptr);
  const std::size_t dot = shortest.find('.');
  std::string whole = shortest.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : shortest.substr(dot + 1);

  // Half away from zero to the picture's decimals, in decimal digits.
  const bool up = frac.size() > decimals && frac[decimals] >= '5';
  // Cuts or pads to the picture's places, so the digit that decides the rounding has to be read
  // first: for two places 2.675 gives 67 with a unit to add, and 2.5 gives 50.
  frac.resize(decimals, '0');
  std::string digits = whole + frac;
  if (up) Increment(digits);
  // Split from the right, since a carry may have lengthened the digits: 9.999 to two places is
  // 999, then 1000, hence 10 and 00.
  whole = digits.substr(0, digits.size() - decimals);
  frac = digits.substr(digits.size() - decimals);

  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  const std::size_t first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? std::string() : whole.substr(first);
  if (whole.empty() && wholePlace) whole = "0";

  std::string number = (value < 0 && !zero) ? "-" : "";
  number += separators ? Grouped(whole) : whole;
  if (point != std::string_view::npos) number += "." + frac;

  if (number.size() > picture.size()) return "%" + number;
  return std::string(picture.size() - number.size(), ' ') + number;
}

PrintLine& PrintLine::At(int column, std::string_view text) {
  const std::size_t place = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  if (line_.size() > place) {
    done_ += line_ + "\r\n";
    line_.clear();
  }
  line_.append(place - line_.size(), ' ');
  line_ += text;
  return *this;
}

PrintLine& PrintLine::Add(std::string_view text) {
  line_ += text;
  return *this;
}

std::string PrintLine::Bytes() const { return done_ + line_ + "\r\n"; }

}  // namespace payroll::text
