/*
 * Builds fixed-width records from typed values and refuses a value that does not fit instead of
 * cutting digits off it. Amounts pass through one text form, rounded to two decimals, and the
 * digit, decimal and satang forms are all read from that text, so they agree on the rounding. The
 * setters look a field up by name, turn the value into text and store it padded in set_, which
 * runs parallel to fields_. The first amount or count that does not fit is kept in overflow_, and
 * Bytes then throws, so callers must look at the overflow before asking for the bytes.
 */
#include "lib/fixed_record.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "lib/satang.hpp"
#include "text/basic.hpp"

namespace payroll::lib {

namespace {

// Wide enough for any amount the rounding takes (below 1E18): the text is
// never cut here, so a cut can be seen by its length.
constexpr std::int16_t kUncutCode = 192;

// The amount through FormatAmount method 1 with two decimals, in full,
// leading blanks removed ("1234.50", "-5.00", ".50"); nullopt when the
// rounding has no number for it (the text is all stars).
std::optional<std::string> FullAmountText(double amount) {
  if (!std::isfinite(amount)) return std::nullopt;
  std::string t(text::LTrim(FormatAmount(amount, 1, kUncutCode)));
  if (t.empty() || t[0] == '*') return std::nullopt;
  return t;
}

// A negative n gives an empty string; cast unchecked to size_t it would ask for a huge one.
std::string Nines(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), '9'); }

}  // namespace

// Gives the amount in satang without a point, zero-filled: 1234.50 with places 7 and width 9
// becomes "000123450". Negative amounts are refused, as there is no position for a sign.
std::optional<std::string> AmountDigits(double amount, int places, int width) {
  const auto t = FullAmountText(amount);
  if (!t || (*t)[0] == '-') return std::nullopt;
  const std::size_t point = t->find('.');
  const std::string whole = t->substr(0, point);
  if (whole.size() > static_cast<std::size_t>(places)) return std::nullopt;
  std::string digits = whole + t->substr(point + 1);
  // Leading zeros go before the width test, so that only significant digits count: 0.05 fits a
  // width of 1 as "5".
  const std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? std::string() : digits.substr(first);
  if (digits.size() > static_cast<std::size_t>(width)) return std::nullopt;
  return text::PadLeft(digits, static_cast<std::size_t>(width), '0');
}

std::optional<std::string> CountDigits(std::int64_t n, int width) {
  if (n < 0) return std::nullopt;
  const std::string digits = std::to_string(n);
  if (digits.size() > static_cast<std::size_t>(width)) return std::nullopt;
  return text::PadLeft(digits, static_cast<std::size_t>(width), '0');
}

std::optional<std::string> AmountText(double amount, int places) {
  auto t = FullAmountText(amount);
  // The 3 is the point and two decimals. A minus sign uses up one of the places, so "-5.00" needs
  // places of at least 2.
  if (!t || t->size() > static_cast<std::size_t>(places) + 3) return std::nullopt;
  return t;
}

std::optional<std::int64_t> ExactSatang(double amount) {
  const auto t = FullAmountText(amount);
  if (!t) return std::nullopt;
  const bool negative = (*t)[0] == '-';
  std::int64_t satang = 0;
  // Skipping the point and the sign turns "1234.50" into 123450, with no binary fraction to be
  // rounded a second time.
  for (char c : *t)
    if (c >= '0' && c <= '9') satang = satang * 10 + (c - '0');
  return negative ? -satang : satang;
}

std::string LastDigits(std::uint64_t value, int width) {
  // PadLeft keeps the last bytes of a longer text.
  return text::PadLeft(std::to_string(value), static_cast<std::size_t>(width), '0');
}

std::string LargestAmountDigits(int places, int width) {
  // The narrower limit wins: places 7 and width 5 give "999.99", while width 1 gives "0.09".
  const int digits = std::min(places + 2, width);
  if (digits <= 2) return "0." + text::PadLeft(Nines(digits), 2, '0');
  return Nines(digits - 2) + ".99";
}

std::string LargestAmountText(int places) { return (places > 0 ? Nines(places) : "0") + ".99"; }

std::string LargestCount(int width) { return width > 0 ? Nines(width) : "0"; }

// The date helpers cut by position from "DD-MM-YYYY" and check nothing; "25-12-2567" gives
// "251267" here.
std::string DateDDMMYY(std::string_view d) { return text::Mid(d, 1, 2) + text::Mid(d, 4, 2) + text::Mid(d, 9, 2); }
std::string DateYYMMDD(std::string_view d) { return text::Mid(d, 9, 2) + text::Mid(d, 4, 2) + text::Mid(d, 1, 2); }
std::string DateDDMMYYYY(std::string_view d) { return text::Mid(d, 1, 2) + text::Mid(d, 4, 2) + text::Mid(d, 7, 4); }
std::string DateYYYYMMDD(std::string_view d) { return text::Mid(d, 7, 4) + text::Mid(d, 4, 2) + text::Mid(d, 1, 2); }

std::size_t FixedRecord::Find(std::string_view field, FieldKind kind, FieldKind orKind) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // Const fields cannot be set, so their names count as unknown. Among equal names the first one
    // is taken.
    if (fields_[i].kind == FieldKind::Const || fields_[i].name != field) continue;
    if (fields_[i].kind != kind && fields_[i].kind != orKind)
      throw std::logic_error("record " + std::string(name_) + ": field " + std::string(field) +
                             " takes another kind of value");
    return i;
  }
  throw std::logic_error("record " + std::string(name_) + " has no field " + std::string(field));
}

void FixedRecord::Put(std::size_t i, std::string value) {
  const RecordField& f = fields_[i];
  // PadLeft would silently drop the leading digits of a longer value, which is why Amount and
  // Count test the fit first.
  set_[i] = f.align == Align::Left ? text::PadRight(value, f.width, f.pad) : text::PadLeft(value, f.width, f.pad);
}

FixedRecord& FixedRecord::Text(std::string_view field, std::string_view value) {
  const std::size_t i = Find(field, FieldKind::Text);
  Put(i, fields_[i].upper ? text::UCase(value) : std::string(value));
  return *this;
}

FixedRecord& FixedRecord::Amount(std::string_view field, double amount) {
  const std::size_t i = Find(field, FieldKind::Amount, FieldKind::Decimal);
  const RecordField& f = fields_[i];
  const int width = static_cast<int>(f.width);
  const bool digits = f.kind == FieldKind::Amount;
  if (auto t = digits ? AmountDigits(amount, f.places, width) : AmountText(amount, f.places)) {
    Put(i, *t);
  } else if (!overflow_) {
    overflow_ = FieldOverflow{std::string(f.name),
                              digits ? LargestAmountDigits(f.places, width) : LargestAmountText(f.places)};
  }
  return *this;
}

FixedRecord& FixedRecord::Count(std::string_view field, std::int64_t n) {
  const std::size_t i = Find(field, FieldKind::Count);
  const int width = static_cast<int>(fields_[i].width);
  if (CountDigits(n, width)) {
    Put(i, std::to_string(n));  // padded by the field: zeros, or blanks
  } else if (!overflow_) {
    overflow_ = FieldOverflow{std::string(fields_[i].name), LargestCount(width)};
  }
  return *this;
}

FixedRecord& FixedRecord::Check(std::string_view field, std::uint64_t value) {
  const std::size_t i = Find(field, FieldKind::Check);
  Put(i, LastDigits(value, static_cast<int>(fields_[i].width)));
  return *this;
}

std::string FixedRecord::Bytes() const {
  // Tested before the fields, so that a refused value is reported as such and not as a field that
  // was never given.
  if (overflow_)
    throw std::logic_error("record " + std::string(name_) + ": field " + overflow_->field + " holds no value");
  std::string out;
  out.reserve(length_);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const RecordField& f = fields_[i];
    if (f.kind == FieldKind::Const) {
      out += text::PadRight(f.text, f.width, f.pad);
    } else if (set_[i]) {
      out += *set_[i];
    } else {
      throw std::logic_error("record " + std::string(name_) + ": field " + std::string(f.name) + " was not given");
    }
  }
  return out + std::string(ending_);
}

}  // namespace payroll::lib
