/*
 * Keeps the lines of an explanation page behind index checks and shapes the strings that go on
 * them: placed at a column, wrapped to a width, split at a separator or made from an amount.
 * PlaceTextInLine goes through Line and SetLine, so the index check and the drop count stay in one
 * place. The table of file numbers by name stands apart from the page.
 */
#include "pay/explanation_page.hpp"

#include <algorithm>

#include "lib/satang.hpp"
#include "text/basic.hpp"

namespace payroll::pay {

namespace {
// Line returns a reference, so its answer for an index outside the page must be an object that
// outlives the call.
const std::string kNoLine;
}

const std::string& ExplanationPage::Line(int i) const {
  return i >= 0 && i <= kLastLine ? lines_[static_cast<std::size_t>(i)] : kNoLine;
}

void ExplanationPage::SetLine(int i, std::string_view text) {
  if (i < 0 || i > kLastLine) {
    ++dropped_;
    return;
  }
  lines_[static_cast<std::size_t>(i)] = std::string(text);
}

void ExplanationPage::Clear() {
  for (int i = 1; i <= kLastLine; ++i) lines_[static_cast<std::size_t>(i)].clear();
}

bool ExplanationPage::Empty() const {
  return std::all_of(lines_.begin() + 1, lines_.end(), [](const std::string& l) { return l.empty(); });
}

void PlaceTextInLine(ExplanationPage& page, int line, int column, std::string_view text) {
  const long col = std::max(column, 1);
  std::string current = page.Line(line);
  const long length = static_cast<long>(current.size());
  // With "abc", column 6 and "xy", 6 + 2 is over 3, so "abc" is padded to five characters before
  // "xy" is added. In the other branch the text ends before the line does, so replace stays in
  // range.
  if (col + static_cast<long>(text.size()) > length) {
    current = text::PadRight(text::Left(current, col - 1), static_cast<std::size_t>(col - 1)) + std::string(text);
  } else {
    current.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  }
  page.SetLine(line, current);
}

std::string WrapFormulaLine(std::string& text, int width, std::string_view separator) {
  const long w = std::max(width, 1);
  if (static_cast<long>(text.size()) <= w) {
    std::string all = std::move(text);
    text.clear();
    return all;
  }
  const std::string head = text::Left(text, w);
  long last = 0;
  for (long from = 2;;) {  // from 2: a separator that starts the text cuts nothing off
    long a = separator.empty() ? 0 : text::InStr(head, separator, from);
    long b = text::InStr(head, "-", from);
    long found = a == 0 ? b : b == 0 ? a : std::min(a, b);
    if (found == 0) break;
    last = found;
    from = found + 1;
  }
  std::string first;
  // Width 5 on "10+20-5": the last break in "10+20" is at 3, so "10" is returned and "+20-5"
  // stays. As last is 0 or at least 2, a call on a text that is not empty takes at least one byte,
  // which lets a caller loop until text is empty.
  if (last > 0) {
    first = text::Left(text, last - 1);
    text = text::Mid(text, last);
  } else {
    first = head;
    text = text::Mid(text, w + 1);
  }
  return first;
}

std::string TextBeforeOrAfter(std::string_view text, std::string_view separator, int part, int /*limit*/) {
  const long p = text::InStr(text, separator);
  if (p == 0) return std::string(text);
  if (part != 2) return std::string(text::Trim(text::Left(text, p - 1)));
  return std::string(text::Trim(text::Mid(text, p + static_cast<long>(separator.size()) + 1)));
}

std::string AmountText(double amount) {
  return std::string(text::LTrim(text::NumberText(lib::RoundToSatang(amount))));
}

void FileNumberRegistry::Register(std::string_view name, std::int16_t& number) {
  const bool registering = number != 0;
  for (auto& [pairName, pairNumber] : pairs_) {
    const bool free = text::Trim(pairName).empty();
    if (!free && pairName == name) {
      if (registering) {
        pairNumber = number;
      } else {
        number = pairNumber;
      }
      return;
    }
    // Pairs fill from the front and are not emptied again, so a name cannot stand behind the first
    // free pair.
    if (free) {
      if (registering) {
        pairName = std::string(name);
        pairNumber = number;
      }
      return;  // a lookup stops at the first free pair
    }
  }
}

void RegisterFileNumber(FileNumberRegistry& registry, std::string_view name, std::int16_t& number) {
  registry.Register(name, number);
}

}  // namespace payroll::pay
