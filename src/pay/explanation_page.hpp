// The explanation page and the text helpers that the pay rules build it
// with.
//
// Every rule that explains writes the steps of its computation, one per
// line, into one page of 26 text lines (TIS-620), numbered 0 to 25:
//   0       the title, shown on the window's top edge;
//   1-24    the text, line i on screen row i (rules write lines 2-24);
//   25      printed with the others, never shown.
// The page is data: showing and printing it is the business of the
// explanation sink (explanation_sink.hpp) and the calculation screens. A
// write to a line outside 0-25 is dropped and counted, so no rule can write
// past the page whatever its figures; lines are kept as written (the window
// cuts what does not fit when it shows them).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace payroll::pay {

class ExplanationPage {
 public:
  static constexpr int kLastLine = 25;
  static constexpr int kLastShownLine = 24;

  // The text of a line; "" outside 0-25.
  const std::string& Line(int i) const;
  // Sets a line; outside 0-25 nothing is written and the write is counted.
  void SetLine(int i, std::string_view text);
  // Empties lines 1 to 25; the title stays. (A line 25 left behind by one
  // rule would otherwise be printed with the next rule's page.)
  void Clear();
  // The writes dropped because their line lay outside the page.
  int DroppedWrites() const { return dropped_; }
  // True when lines 1-25 are all empty.
  bool Empty() const;

 private:
  std::array<std::string, kLastLine + 1> lines_;
  int dropped_ = 0;
};

// Puts text into the line so that it starts at column (from 1): when the
// text reaches past the line's end, the line becomes its first column - 1
// characters (padded with blanks) and the text; otherwise the text overwrites
// the line from the column on and the line keeps its length.
void PlaceTextInLine(ExplanationPage& page, int line, int column, std::string_view text);

// Cuts the first line of a long formula of at most width bytes and leaves
// the rest in text: at the last separator or "-" within the first width
// bytes (the rest starts with it), else at width. A separator at the very
// start does not count, so every line carries something. A text of width
// bytes or less is the whole result and text becomes empty.
std::string WrapFormulaLine(std::string& text, int width, std::string_view separator);

// The part of text before (part other than 2) or after (part 2) the first
// separator, without blanks at either end; part 2 also skips the one
// character that follows the separator (the blank of "label = value"). A
// text without the separator comes back whole. limit changes nothing.
std::string TextBeforeOrAfter(std::string_view text, std::string_view separator, int part, int limit = 0);

// The amount rounded to satang in its shortest text: no thousands
// separators, no trailing zeros, no leading zero (".5"), a point only with
// decimals, a leading "-" when negative.
std::string AmountText(double amount);

// File numbers by file name, for rules that need a file another part of
// the calculation holds open: up to 10 pairs, a blank name a free pair.
class FileNumberRegistry {
 public:
  static constexpr int kPairs = 10;
  // A number other than 0 is registered for the name (in the name's pair,
  // else the first free one; with all ten pairs taken by other names it is
  // not kept). A number of 0 is replaced by the name's number, and stays 0
  // for a name not registered.
  void Register(std::string_view name, std::int16_t& number);

 private:
  std::array<std::pair<std::string, std::int16_t>, kPairs> pairs_{};
};

void RegisterFileNumber(FileNumberRegistry& registry, std::string_view name, std::int16_t& number);

}  // namespace payroll::pay
