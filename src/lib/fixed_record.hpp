// Fixed-width text records: the bank transfer files and the tax media files
// are all built on this one builder and on the field conventions below it.
//
// A layout lists its fields in file order: offset, width, alignment, pad and
// kind. MakeLayout checks at compile time that the fields tile the record
// up to its ending (CR LF unless the layout names another): a gap, an
// overlap, a field past the end, a field of width 0, a name given twice or
// a decimal field too narrow for its places does not compile.
//
//   constexpr auto kDetail = lib::MakeLayout("detail", 43, {
//       lib::TextField("company code", 0, 4),
//       lib::Const(4, "08"),
//       lib::TextField("account", 6, 10),
//       lib::Fill(16, 11, '0'),
//       lib::AmountField("amount", 27, 12, 10),
//       lib::Const(39, "01"),
//   });
//   lib::FixedRecord r(kDetail);
//   r.Text("company code", code).Text("account", account).Amount("amount", amount);
//   if (const auto& over = r.Overflow()) { ... over->field, over->largest ... }
//   else Put(file, count, r.Bytes());
//
// Texts are bytes (TIS-620): widths count bytes, never screen cells. Numbers
// are never cut: a value that does not fit its field is refused, and the
// caller learns the field's name and the largest value it holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace payroll::lib {

// ---------------------------------------------------------------------------
// The field conventions

// The amount as a digit string without the decimal point: rounded to satang
// in exact decimal (FormatAmount, method 1, with `places` integer places),
// leading zeros to `width` digits. nullopt when it does not fit: more than
// `places` whole digits, more than `width` digits in all, a negative amount
// or no number. 1234.50 with (10, 10) is "0000123450".
std::optional<std::string> AmountDigits(double amount, int places, int width);
// The whole number as decimal digits with leading zeros to `width`; nullopt
// for a negative number or one with more digits. 7 with 4 is "0007".
std::optional<std::string> CountDigits(std::int64_t n, int width);
// The amount as FormatAmount writes it with method 1 and `places` integer
// places (a ".", two decimals, a leading "-" that takes a place), leading
// blanks removed: 1234.56 with 12 is "1234.56". nullopt when the format
// would cut it.
std::optional<std::string> AmountText(double amount, int places);

// The amount in whole satang, decided in exact decimal (FormatAmount,
// method 1); nullopt for no number or one beyond the rounding's range.
std::optional<std::int64_t> ExactSatang(double amount);
// The last `width` decimal digits of a check value (a hash total), with
// leading zeros: check values keep their low digits and are never refused.
std::string LastDigits(std::uint64_t value, int width);

// The largest amount that AmountDigits takes with (places, width), as a
// decimal text ("999999.99"); the largest count of `width` digits ("9999").
std::string LargestAmountDigits(int places, int width);
std::string LargestAmountText(int places);
std::string LargestCount(int width);

// Date texts of the records, from a "DD-MM-YYYY" text (characters picked as
// they stand, whatever the text holds): 05-06-2003 gives 050603, 030605,
// 05062003 and 20030605.
std::string DateDDMMYY(std::string_view date);
std::string DateYYMMDD(std::string_view date);
std::string DateDDMMYYYY(std::string_view date);
std::string DateYYYYMMDD(std::string_view date);

// ---------------------------------------------------------------------------
// Layouts

enum class FieldKind : std::uint8_t {
  Const,     // constant content (a literal, blanks, a fill character)
  Text,      // a text: cut to the width or padded
  Amount,    // AmountDigits(amount, places, width)
  Decimal,   // AmountText(amount, places), aligned in the width
  Count,     // CountDigits(n, width), or the count padded with the pad
  Check,     // LastDigits(value, width)
};
enum class Align : std::uint8_t { Left, Right };

struct RecordField {
  std::string_view name;  // names the field in a refusal ("" for constants)
  std::size_t offset = 0;
  std::size_t width = 0;
  FieldKind kind = FieldKind::Text;
  Align align = Align::Left;
  char pad = ' ';
  int places = 0;           // Amount, Decimal: the integer places of the amount's format
  std::string_view text;    // Const: the content, then padded with pad
  bool upper = false;       // Text: ASCII letters upper-cased (Thai unchanged)

  // A right-aligned field; a text longer than the width keeps its last
  // bytes (where the units of a code are).
  constexpr RecordField Right(char fill = ' ') const {
    RecordField f = *this;
    f.align = Align::Right;
    f.pad = fill;
    return f;
  }
  constexpr RecordField Pad(char fill) const {
    RecordField f = *this;
    f.pad = fill;
    return f;
  }
  constexpr RecordField Upper() const {
    RecordField f = *this;
    f.upper = true;
    return f;
  }
};

// A text left-aligned and blank-padded, cut to the width.
constexpr RecordField TextField(std::string_view name, std::size_t offset, std::size_t width) {
  return {name, offset, width, FieldKind::Text, Align::Left, ' ', 0, {}, false};
}
// AmountDigits with the field's width as w.
constexpr RecordField AmountField(std::string_view name, std::size_t offset, std::size_t width, int places) {
  return {name, offset, width, FieldKind::Amount, Align::Right, '0', places, {}, false};
}
// AmountText right-aligned in the width, blank-padded (Pad('0') for zeros).
constexpr RecordField DecimalField(std::string_view name, std::size_t offset, std::size_t width, int places) {
  return {name, offset, width, FieldKind::Decimal, Align::Right, ' ', places, {}, false};
}
// CountDigits with the field's width; Pad(' ') right-aligns with blanks.
constexpr RecordField CountField(std::string_view name, std::size_t offset, std::size_t width) {
  return {name, offset, width, FieldKind::Count, Align::Right, '0', 0, {}, false};
}
// LastDigits with the field's width.
constexpr RecordField CheckField(std::string_view name, std::size_t offset, std::size_t width) {
  return {name, offset, width, FieldKind::Check, Align::Right, '0', 0, {}, false};
}
// Constant content: the text as it stands, or padded with blanks to the
// width, or the width filled with one character.
constexpr RecordField Const(std::size_t offset, std::string_view text) {
  return {"", offset, text.size(), FieldKind::Const, Align::Left, ' ', 0, text, false};
}
constexpr RecordField Const(std::size_t offset, std::size_t width, std::string_view text) {
  return {"", offset, width, FieldKind::Const, Align::Left, ' ', 0, text, false};
}
constexpr RecordField Fill(std::size_t offset, std::size_t width, char fill = ' ') {
  return {"", offset, width, FieldKind::Const, Align::Left, fill, 0, {}, false};
}

inline constexpr std::string_view kCrLf = "\r\n";

// Why fields fail to tile a record: where, and what.
struct TilingFault {
  enum Kind : std::uint8_t { Gap, Overlap, PastTheEnd, EmptyField, NameTwice, DecimalTooNarrow, EndingTooLong };
  Kind kind;
  std::size_t offset;  // the record offset where it shows
  constexpr bool operator==(const TilingFault&) const = default;
};

// The first fault of fields listed in file order for a record of `length`
// bytes that ends with `ending`; nothing when they tile it exactly.
constexpr std::optional<TilingFault> FindTilingFault(std::span<const RecordField> fields, std::size_t length,
                                                     std::string_view ending) {
  if (ending.size() > length) return TilingFault{TilingFault::EndingTooLong, 0};
  const std::size_t body = length - ending.size();
  std::size_t next = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const RecordField& f = fields[i];
    if (f.width == 0) return TilingFault{TilingFault::EmptyField, f.offset};
    if (f.offset > next) return TilingFault{TilingFault::Gap, next};
    if (f.offset < next) return TilingFault{TilingFault::Overlap, f.offset};
    if (f.offset + f.width > body) return TilingFault{TilingFault::PastTheEnd, f.offset};
    if (f.kind == FieldKind::Decimal && f.width < static_cast<std::size_t>(f.places) + 3)
      return TilingFault{TilingFault::DecimalTooNarrow, f.offset};
    if (f.kind != FieldKind::Const)
      for (std::size_t j = 0; j < i; ++j)
        if (fields[j].kind != FieldKind::Const && fields[j].name == f.name)
          return TilingFault{TilingFault::NameTwice, f.offset};
    next = f.offset + f.width;
  }
  if (next < body) return TilingFault{TilingFault::Gap, next};
  return std::nullopt;
}

namespace detail {
// Called only during constant evaluation: makes a layout whose fields do
// not tile its record ill-formed, and names the reason in the error.
inline void FieldsDoNotTileTheRecord() {}
}  // namespace detail

template <std::size_t N>
struct RecordLayout {
  std::string_view name;
  std::size_t length = 0;  // in bytes, the ending included
  std::string_view ending;
  std::array<RecordField, N> fields;
};

// A layout checked at compile time (see the top of this file).
template <std::size_t N>
consteval RecordLayout<N> MakeLayout(std::string_view name, std::size_t length, const RecordField (&fields)[N],
                                     std::string_view ending = kCrLf) {
  RecordLayout<N> layout{name, length, ending, {}};
  for (std::size_t i = 0; i < N; ++i) layout.fields[i] = fields[i];
  if (FindTilingFault(layout.fields, length, ending)) detail::FieldsDoNotTileTheRecord();
  return layout;
}

// ---------------------------------------------------------------------------
// Records

// The first field a value did not fit: its name and the largest value it
// holds ("999999.99", "9999").
struct FieldOverflow {
  std::string field;
  std::string largest;
  bool operator==(const FieldOverflow&) const = default;
};

// One record of a layout, field by field. Naming a field the layout does
// not have, or giving it a value of another kind, is a programming error
// (std::logic_error), and so is asking for the bytes before every field
// has its value or after an overflow.
class FixedRecord {
 public:
  // The layout must outlive the record (layouts are constexpr constants).
  template <std::size_t N>
  explicit FixedRecord(const RecordLayout<N>& layout)
      : name_(layout.name), length_(layout.length), ending_(layout.ending), fields_(layout.fields), set_(N) {}
  template <std::size_t N>
  explicit FixedRecord(const RecordLayout<N>&&) = delete;

  FixedRecord& Text(std::string_view field, std::string_view value);
  // An Amount field (AmountDigits) or a Decimal field (AmountText).
  FixedRecord& Amount(std::string_view field, double amount);
  FixedRecord& Count(std::string_view field, std::int64_t n);
  FixedRecord& Check(std::string_view field, std::uint64_t value);

  // The first refusal, when a value did not fit.
  const std::optional<FieldOverflow>& Overflow() const { return overflow_; }
  // The layout's fields in file order (a filler that goes by their names).
  std::span<const RecordField> Fields() const { return fields_; }
  // The record's bytes: every field, then the ending.
  std::string Bytes() const;

 private:
  std::size_t Find(std::string_view field, FieldKind kind) const { return Find(field, kind, kind); }
  std::size_t Find(std::string_view field, FieldKind kind, FieldKind orKind) const;
  void Put(std::size_t i, std::string value);

  std::string_view name_;
  std::size_t length_;
  std::string_view ending_;
  std::span<const RecordField> fields_;
  std::vector<std::optional<std::string>> set_;
  std::optional<FieldOverflow> overflow_;
};

}  // namespace payroll::lib
