/*
 * Turns the text of a company description into checked values in two passes. ParseSampleText first
 * cuts the whole text into blocks of raw UTF-8 entries with their line numbers, without judging
 * whether a kind or key is known. A BlockValues then wraps one block and converts its entries on
 * request, throwing SampleError with the line at the first fault. The read marks live in the
 * block's own entries, so the block must outlive its BlockValues, and Finish() belongs after the
 * last reader has run.
 */
#include "sample_file.hpp"

#include <cmath>
#include <cstdlib>

#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "records/employment_checks.hpp"

namespace payroll::tools {

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

// A carriage return is dropped at the end only, so lines ending in CR LF read like those ending in
// LF.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlankChar(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole text must be one finite number: "12x" fails because strtod stops early, "1e999"
// because it overflows to infinity. strtod itself would skip leading blanks, hence the test of the
// first character.
bool ParseNumber(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(v) && !IsBlankChar(s.front());
}

// The blank-separated words of a value.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  // Trimming in the condition means a word always starts at the front, so each pass removes at
  // least one character and the loop ends.
  while (!(s = TrimBlanks(s)).empty()) {
    const std::size_t gap = s.find_first_of(" \t");
    words.emplace_back(s.substr(0, gap));
    s.remove_prefix(gap == std::string_view::npos ? s.size() : gap);
  }
  return words;
}

}  // namespace

std::vector<SampleBlock> ParseSampleText(std::string_view utf8) {
  std::vector<SampleBlock> blocks;
  int line = 0;
  while (!utf8.empty()) {
    const std::size_t nl = utf8.find('\n');
    std::string_view raw = utf8.substr(0, nl);
    utf8.remove_prefix(nl == std::string_view::npos ? utf8.size() : nl + 1);
    ++line;
    std::string_view content = TrimBlanks(raw);
    if (content.empty() || content.front() == '#') continue;
    const std::string where = "line " + std::to_string(line) + ": ";
    // The untrimmed line decides here, because the indentation tells a value from a block line.
    if (!IsBlankChar(raw.front())) {
      SampleBlock b;
      b.line = line;
      const std::size_t gap = content.find_first_of(" \t");
      b.kind = std::string(content.substr(0, gap));
      if (gap != std::string_view::npos) b.id = std::string(TrimBlanks(content.substr(gap)));
      // This also catches a value that lost its indentation: "rate = 5" at column 1 would give the
      // kind "rate" and the id "= 5".
      if (b.id.find_first_of(" \t=") != std::string::npos)
        throw SampleError(where + "a block line is a kind and one code");
      blocks.push_back(std::move(b));
      continue;
    }
    if (blocks.empty()) throw SampleError(where + "a value before the first block");
    // Only the first "=" separates, so a value may hold more of them; it may also be empty.
    const std::size_t eq = content.find('=');
    if (eq == std::string_view::npos) throw SampleError(where + "expected \"key = value\"");
    SampleEntry e;
    e.key = std::string(TrimBlanks(content.substr(0, eq)));
    e.value = std::string(TrimBlanks(content.substr(eq + 1)));
    e.line = line;
    if (e.key.empty()) throw SampleError(where + "a value without a key");
    for (const SampleEntry& other : blocks.back().entries)
      if (other.key == e.key)
        throw SampleError(where + "\"" + e.key + "\" is given twice (also on line " + std::to_string(other.line) + ")");
    blocks.back().entries.push_back(std::move(e));
  }
  return blocks;
}

// The non-const readers get this overload, which marks the key for Finish().
SampleEntry* BlockValues::Find(std::string_view key) {
  for (SampleEntry& e : block_->entries)
    if (e.key == key) {
      e.read = true;
      return &e;
    }
  return nullptr;
}

// Const methods such as Has() and Fail() get this one, so asking whether a key exists doesn't
// count as reading it.
const SampleEntry* BlockValues::Find(std::string_view key) const {
  for (const SampleEntry& e : block_->entries)
    if (e.key == key) return &e;
  return nullptr;
}

bool BlockValues::Has(std::string_view key) const { return Find(key) != nullptr; }

// Lines count from 1, which leaves 0 free to mean the line of the block itself.
std::string BlockValues::Where(int line) const {
  std::string w = "line " + std::to_string(line ? line : block_->line) + " (" + block_->kind;
  if (!block_->id.empty()) w += " " + block_->id;
  return w + ")";
}

// Points at the key's own line, or at the block's line when the key is absent.
void BlockValues::Fail(std::string_view key, const std::string& what) const {
  const SampleEntry* e = Find(key);
  throw SampleError(Where(e ? e->line : 0) + ": " + std::string(key) + ": " + what);
}

// The width is measured after conversion: a Thai letter takes three bytes in UTF-8 but one in
// TIS-620.
std::string BlockValues::Text(std::string_view key, std::size_t width) {
  const SampleEntry* e = Find(key);
  if (!e) return {};
  auto tis = text::Utf8ToTis(e->value);
  if (!tis) Fail(key, "a character without a TIS-620 form");
  if (tis->size() > width)
    Fail(key, "\"" + e->value + "\" is " + std::to_string(tis->size()) + " bytes, the field " + std::to_string(width));
  return *tis;
}

// The default is returned without a check against allowed. A key that is present with an empty
// value is an error, not the default.
std::string BlockValues::Choice(std::string_view key, std::string_view allowed, char def) {
  if (!Has(key)) return std::string(1, def);
  std::string t = Text(key, 1);
  if (t.size() != 1 || allowed.find(t[0]) == std::string_view::npos)
    Fail(key, "one of \"" + std::string(allowed) + "\" expected");
  return t;
}

double BlockValues::Number(std::string_view key, double def) {
  const SampleEntry* e = Find(key);
  if (!e) return def;
  double v = 0;
  if (!ParseNumber(e->value, v)) Fail(key, "\"" + e->value + "\" is not a number");
  return v;
}

long BlockValues::Whole(std::string_view key, long def, long min, long max) {
  if (!Has(key)) return def;
  double v = Number(key);
  // The range is tested before the cast, since converting a double that long can't hold is
  // undefined. The default skips this test.
  if (v != std::floor(v) || v < static_cast<double>(min) || v > static_cast<double>(max))
    Fail(key, "a whole number " + std::to_string(min) + " to " + std::to_string(max) + " expected");
  return static_cast<long>(v);
}

// The first character is the lowest bit: "01" gives 2 and "101" gives 5. maxPeriods must not
// exceed 16, the width of the result.
std::int16_t BlockValues::Mask(std::string_view key, const std::string& f, int maxPeriods) const {
  if (f.empty() || f.size() > static_cast<std::size_t>(maxPeriods) || f.find_first_not_of("01") != std::string::npos)
    Fail(key, "\"" + f + "\" is no flag text of \"0\" and \"1\" at most " + std::to_string(maxPeriods) + " long");
  unsigned mask = 0;
  for (std::size_t k = 0; k < f.size(); ++k)
    if (f[k] == '1') mask |= 1u << k;
  return static_cast<std::int16_t>(mask);
}

std::int16_t BlockValues::Periods(std::string_view key, int maxPeriods) {
  const SampleEntry* e = Find(key);
  return e ? Mask(key, e->value, maxPeriods) : 0;
}

// With a count of 3, "11" gives 3, 3, 3 and "11 01 10" gives 3, 2, 1; two texts are refused. An
// absent key gives count zeros.
std::vector<std::int16_t> BlockValues::PeriodsEach(std::string_view key, int maxPeriods, std::size_t count) {
  std::vector<std::int16_t> masks;
  const SampleEntry* e = Find(key);
  if (!e) return std::vector<std::int16_t>(count, 0);
  for (const std::string& w : Words(e->value)) masks.push_back(Mask(key, w, maxPeriods));
  if (masks.size() == 1) masks.resize(count, masks.front());
  if (masks.size() != count) Fail(key, "one flag text, or " + std::to_string(count) + " of them, expected");
  return masks;
}

std::string BlockValues::Date(std::string_view key) {
  const SampleEntry* e = Find(key);
  if (!e) return {};
  // The entry must come back from the check unchanged, so a date it would rewrite is refused too.
  if (e->value.size() != 10 ||
      records::ValidateDateEntry(e->value, records::kBuddhistEra, records::kBuddhistEra) != e->value)
    Fail(key, "\"" + e->value + "\" is no date DD-MM-YYYY of the Buddhist era");
  return e->value;
}

bool BlockValues::YesNo(std::string_view key, bool def) {
  const SampleEntry* e = Find(key);
  if (!e) return def;
  if (e->value == "yes") return true;
  if (e->value == "no") return false;
  Fail(key, "yes or no expected");
}

// Pairs keep the order of the file: "3:50 1:100.5" gives slot 3 first. An absent key and an empty
// value both give an empty list.
std::vector<std::pair<int, double>> BlockValues::Slots(std::string_view key, int maxSlot) {
  std::vector<std::pair<int, double>> out;
  const SampleEntry* e = Find(key);
  if (!e) return out;
  for (const std::string& pair : Words(e->value)) {
    const std::size_t colon = pair.find(':');
    double slot = 0, amount = 0;
    if (colon == std::string::npos || !ParseNumber(pair.substr(0, colon), slot) ||
        !ParseNumber(pair.substr(colon + 1), amount) || slot != std::floor(slot) || slot < 1 || slot > maxSlot)
      Fail(key, "\"" + pair + "\" is no slot:amount with a slot 1 to " + std::to_string(maxSlot));
    for (const auto& [s, a] : out)
      if (s == static_cast<int>(slot)) Fail(key, "slot " + std::to_string(s) + " is given twice");
    out.emplace_back(static_cast<int>(slot), amount);
  }
  return out;
}

// Leading zeros are accepted, so the id "001" gives 1; a block without an id fails.
long BlockValues::IdNumber(long min, long max) const {
  double v = 0;
  if (!ParseNumber(block_->id, v) || v != std::floor(v) || v < static_cast<double>(min) || v > static_cast<double>(max))
    throw SampleError(Where() + ": a number " + std::to_string(min) + " to " + std::to_string(max) + " expected");
  return static_cast<long>(v);
}

// Stops at the first unread entry in file order. A key that was only tested with Has() is still
// reported as unknown.
void BlockValues::Finish() const {
  for (const SampleEntry& e : block_->entries)
    if (!e.read) throw SampleError(Where(e.line) + ": unknown key \"" + e.key + "\"");
}

}  // namespace payroll::tools
