// Reading help files and laying out their pages (help.hpp). Kept apart from
// the window code so that the help compiler checks its output with the very
// layout the programs use.
#include <bit>
#include <cmath>
#include <cstring>

#include "lib/help.hpp"
#include "text/basic.hpp"
#include "text/le_bytes.hpp"
#include "text/tis620.hpp"
#include "platform/files.hpp"

namespace payroll::lib {

namespace {

unsigned char ByteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// An item's topic: the number its digits read, when it is a whole topic
// number a long holds; anything else (too large, below 1, not a number)
// is a bad topic, 0. Checked before the cast, which would be undefined.
long ItemTopic(std::string_view digits) {
  double v = text::Val(digits);
  if (!(v >= 1 && v < 2147483648.0)) return 0;
  return static_cast<long>(v);
}

}  // namespace

long HelpFile::TopicStart(long topic) const {
  if (topic < 1 || topic > (bound - HelpTopicPosition(0)) / static_cast<long>(kHelpTopicEntryBytes)) return 0;
  std::size_t at = static_cast<std::size_t>(HelpTopicPosition(topic) - 1);
  if (at + 4 > bytes.size()) return 0;
  float v = std::bit_cast<float>(text::LoadLE<std::uint32_t>(bytes.data() + at));
  if (!std::isfinite(v)) return 0;
  double start = std::nearbyint(static_cast<double>(v));
  if (start < 1 || start > static_cast<double>(bytes.size())) return 0;
  return static_cast<long>(start);
}

bool ParseHelpFile(std::string bytes, HelpFile& out) {
  if (bytes.size() < kHelpHeaderSize) return false;
  out.top = ByteAt(bytes, 0);
  out.left = ByteAt(bytes, 1);
  out.bottom = ByteAt(bytes, 2);
  out.right = ByteAt(bytes, 3);
  out.bound = text::GetLe16(bytes.data() + 4);
  out.bytes = std::move(bytes);
  return true;
}

bool ReadHelpFile(std::string_view dosPath, HelpFile& out) {
  std::string bytes;
  if (platform::TryReadWholeFile(dosPath, bytes) != 0) return false;
  return ParseHelpFile(std::move(bytes), out);
}

HelpPage LayoutHelpPage(std::string_view bytes, long start, int width, int lines) {
  HelpPage page;
  if (start < 1 || width < 1 || lines < 1) return page;
  const std::size_t n = bytes.size();
  std::size_t pos = static_cast<std::size_t>(start - 1);
  int line = 0, column = 0;
  HelpInk ink = HelpInk::Text;

  // Places one byte; false when the lines are used up.
  auto put = [&](unsigned char b, HelpInk k) {
    if (column >= width) {
      ++line;
      column = 0;
      page.wrapped = true;
    }
    if (line >= lines) return false;
    page.cells.push_back(HelpCell{line, column, b, k});
    ++column;
    return true;
  };
  // The page is full when the next byte to show would fall below the last line.
  auto full = [&] { return line >= lines || (line == lines - 1 && column >= width); };

  while (pos < n) {
    unsigned char b = ByteAt(bytes, pos);
    if (b == '[') {
      ink = HelpInk::Highlight;
      ++pos;
    } else if (b == ']') {
      ink = HelpInk::Text;
      ++pos;
    } else if (b == 13) {
      ++pos;
    } else if (b == 10) {
      ++line;
      column = 0;
      ++pos;
    } else if (b == '/' && pos + 1 < n && (bytes[pos + 1] == 'P' || bytes[pos + 1] == 'p')) {
      // The next page starts after the mark and the line end it closes.
      page.nextStart = pos + 4 < n ? static_cast<long>(pos + 4) + 1 : 0;
      return page;
    } else if (b == '/' && pos + 1 < n && (bytes[pos + 1] == 'E' || bytes[pos + 1] == 'e')) {
      return page;
    } else if (b == '{') {
      if (full()) break;
      // {text,topic}: the text runs to the comma, the topic digits to the
      // closing brace; a line end or the end of the file cuts it short.
      std::size_t p = pos + 1;
      std::string label, digits;
      while (p < n && bytes[p] != ',' && bytes[p] != '}' && bytes[p] != 10 && bytes[p] != 13) label += bytes[p++];
      bool wellFormed = p < n && bytes[p] == ',';
      if (wellFormed) {
        ++p;
        while (p < n && bytes[p] != '}' && bytes[p] != 10 && bytes[p] != 13) digits += bytes[p++];
        wellFormed = p < n && bytes[p] == '}';
      }
      if (p < n && bytes[p] == '}') ++p;
      // Shown with half the topic digits' length of blanks before it, in as
      // many cells as the text and the digits together: {Salary,12} gives
      // " Salary ".
      std::size_t d = digits.size();
      std::string shown = std::string(d / 2, ' ') + label + std::string(d, ' ');
      shown.resize(label.size() + d);
      HelpItem item;
      item.firstCell = page.cells.size();
      item.topic = wellFormed ? ItemTopic(digits) : 0;
      for (unsigned char c : shown) {
        if (!put(c, HelpInk::Item)) break;
      }
      item.cellCount = page.cells.size() - item.firstCell;
      page.items.push_back(item);
      pos = p;
    } else {
      if (full()) break;
      if (b == '/' && pos + 1 < n) {
        // A slash before any other byte: both are shown.
        put(b, ink);
        if (!put(ByteAt(bytes, pos + 1), ink)) {
          // The second byte did not fit: the next page starts with it.
          page.filled = true;
          page.nextStart = static_cast<long>(pos + 2);
          return page;
        }
        pos += 2;
      } else {
        put(b, ink);
        ++pos;
      }
    }
  }
  if (pos < n) {
    page.filled = true;
    page.nextStart = static_cast<long>(pos) + 1;
  }
  return page;
}

std::string HelpSelectText(bool english, std::size_t items) {
  if (items == 0) return "";
  if (items == 1) return english ? std::string(" Select press ENTER  ") : " เลือก กด Enter  "_tis.str();
  return english ? std::string("Press Tab / Shift Tab, Select press ENTER  ") : " กด Tab / Shift Tab, เลือก กด Enter  "_tis.str();
}

std::string HelpTitleText(bool english) { return english ? std::string(" HELP ") : " คำอธิบาย  "_tis.str(); }

std::string HelpPageText(int page, bool hasNextPage) {
  if (page <= 1) return hasNextPage ? " Page Down " : "";
  return hasNextPage ? " Page Up / Page Down " : " Page Up ";
}

}  // namespace payroll::lib
