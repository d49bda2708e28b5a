// TIS-620 text inside the system, UTF-8 only at the edges.
//
// Every text the programs keep is a std::string of TIS-620 bytes. Source
// literals are written in UTF-8 and turned into TIS-620 at compile time with
// the _tis suffix:  "ชื่อ"_tis  is a TisLiteral that converts to std::string
// and std::string_view. A literal holding a character that TIS-620 cannot
// encode does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace payroll::text {

// Byte value of a Unicode code point in TIS-620, or -1 when it has none.
// ASCII maps to itself, U+00A0 to A0h, U+0E01..U+0E3A and U+0E3F..U+0E5B to
// A1h..DAh and DFh..FBh.
constexpr int TisByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp == 0xA0) return 0xA0;
  if (cp >= 0x0E01 && cp <= 0x0E3A) return static_cast<int>(cp - 0x0E01 + 0xA1);
  if (cp >= 0x0E3F && cp <= 0x0E5B) return static_cast<int>(cp - 0x0E3F + 0xDF);
  return -1;
}

// Unicode code point of a TIS-620 byte, or 0 for the bytes TIS-620 leaves
// unassigned (80h..9Fh, DBh..DEh, FCh..FFh).
constexpr char32_t CodePointOfTis(unsigned char b) {
  if (b < 0x80) return b;
  if (b == 0xA0) return 0xA0;
  if (b >= 0xA1 && b <= 0xDA) return 0x0E01 + (b - 0xA1);
  if (b >= 0xDF && b <= 0xFB) return 0x0E3F + (b - 0xDF);
  return 0;
}

// True for the Thai marks that sit above or below the letter before them
// (TIS-620 D1h, D4h..DAh, E7h..EEh).
constexpr bool IsThaiCombining(unsigned char b) {
  return b == 0xD1 || (b >= 0xD4 && b <= 0xDA) || (b >= 0xE7 && b <= 0xEE);
}

namespace detail {
// Decodes one UTF-8 sequence at s[i]; advances i; returns -1 on a bad sequence.
constexpr long DecodeUtf8(const char* s, std::size_t n, std::size_t& i) {
  auto u = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = u(i);
  if (c < 0x80) { ++i; return c; }
  int extra = (c >= 0xF8) ? -1 : (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= n) return -1;
  long cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = u(i + static_cast<std::size_t>(k));
    if ((cc & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms (a "/" written in two bytes), surrogates and values past
  // U+10FFFF are no characters.
  constexpr long kShortest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kShortest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

template <std::size_t N>
struct Utf8Literal {
  char chars[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
};

// Thrown only during constant evaluation: makes a bad literal ill-formed.
inline void CharacterNotInTis620() {}
}  // namespace detail

// A TIS-620 text converted from a UTF-8 literal at compile time.
template <std::size_t Cap>
struct TisLiteral {
  std::array<char, Cap> bytes{};
  std::size_t size = 0;
  constexpr operator std::string_view() const { return {bytes.data(), size}; }
  operator std::string() const { return std::string(bytes.data(), size); }
  constexpr std::string_view view() const { return {bytes.data(), size}; }
  std::string str() const { return std::string(bytes.data(), size); }
};

template <detail::Utf8Literal L>
consteval auto operator""_tis() {
  constexpr std::size_t n = sizeof(L.chars) - 1;  // without the terminating NUL
  TisLiteral<n + 1> out{};
  std::size_t i = 0;
  while (i < n) {
    long cp = detail::DecodeUtf8(L.chars, n, i);
    int b = cp < 0 ? -1 : TisByteOf(static_cast<char32_t>(cp));
    if (b < 0) detail::CharacterNotInTis620();  // not a constant expression: compile error
    out.bytes[out.size++] = static_cast<char>(b);
  }
  return out;
}

// Run-time conversions.
std::string TisToUtf8(std::string_view tis);
// Converts UTF-8 to TIS-620; nullopt when a character has no TIS-620 byte or
// the UTF-8 is malformed.
std::optional<std::string> Utf8ToTis(std::string_view utf8);
// As Utf8ToTis, but a character without a TIS-620 byte becomes '?'.
std::string Utf8ToTisLossy(std::string_view utf8);
// UTF-8 encoding of one code point.
std::string EncodeUtf8(char32_t cp);

}  // namespace payroll::text

using payroll::text::operator""_tis;
