/*
 * Converts text between TIS-620 bytes and UTF-8 by way of Unicode code points, with one decoding
 * loop that serves both the strict and the lossy conversion to TIS-620.
 */
#include "text/tis620.hpp"

namespace payroll::text {

std::string EncodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string TisToUtf8(std::string_view tis) {
  std::string out;
  out.reserve(tis.size() * 3);
  for (char ch : tis) {
    auto b = static_cast<unsigned char>(ch);
    char32_t cp = CodePointOfTis(b);
    // NUL maps to code point 0 as well, so the byte itself tells it from an unassigned one.
    if (cp == 0 && b != 0) cp = 0xFFFD;  // unassigned byte
    out += EncodeUtf8(cp);
  }
  return out;
}

static std::optional<std::string> Convert(std::string_view utf8, bool lossy) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t before = i;
    long cp = detail::DecodeUtf8(utf8.data(), utf8.size(), i);
    int b = cp < 0 ? -1 : TisByteOf(static_cast<char32_t>(cp));
    if (b < 0) {
      if (!lossy) return std::nullopt;
      // The decoder leaves i in place on a bad sequence, so without this step the loop would not
      // end; a well-formed character was passed already.
      if (i == before) ++i;  // malformed: skip one byte
      out += '?';
      continue;
    }
    out += static_cast<char>(b);
  }
  return out;
}

std::optional<std::string> Utf8ToTis(std::string_view utf8) { return Convert(utf8, false); }

// A lossy run has no path to nullopt, so the dereference finds a value.
std::string Utf8ToTisLossy(std::string_view utf8) { return *Convert(utf8, true); }

}  // namespace payroll::text
