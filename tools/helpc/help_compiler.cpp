/*
 * Turns a UTF-8 help source into the bytes of a help file, or into a list of errors and no bytes.
 * Run takes the source through its steps in a fixed order: ReadLines fills the topic map and the
 * window numbers, CheckTopicText walks the markup and gathers the item references, and these are
 * then looked up in the finished map. If nothing has been reported, Assemble builds the file, and
 * CheckLayout parses those same bytes back with the help library and lays out their pages. The
 * steps share errors_, whose emptiness decides whether the next stage runs.
 */
#include "help_compiler.hpp"

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>

#include "lib/help.hpp"
#include "text/basic.hpp"
#include "text/le_bytes.hpp"
#include "text/tis620.hpp"

namespace payroll::tools {

namespace {

// The largest topic number whose table entry the int16 bound can reach.
constexpr long kMaxTopic = (32767 - 3) / 4;
// Topic starts are stored as singles, exact up to 2^24.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 24;

struct SourceLine {
  // Counts from 1 over the whole source, comments and directives included, so a message points at
  // the right line in an editor.
  int number = 0;
  std::string tis;  // the line in TIS-620
};

struct Topic {
  long number = 0;
  int line = 0;  // the @topic line
  std::vector<SourceLine> lines;
};

// Kept until every topic has been read, because an item may lead to a topic further down the
// source.
struct ItemRef {
  long topic = 0;
  int line = 0;
};

class Compiler {
 public:
  explicit Compiler(bool english) : english_(english) {}

  HelpCompileResult Run(std::string_view source) {
    ReadLines(source);
    if (!haveWindow_) Error(0, "no @window line");
    // Must run before the loop below, since this call is what fills items_.
    for (auto& [number, topic] : topics_) CheckTopicText(topic);
    for (const ItemRef& ref : items_) {
      if (!topics_.count(ref.topic)) Error(ref.line, "the item leads to topic " + std::to_string(ref.topic) + ", which does not exist");
    }
    HelpCompileResult result;
    if (errors_.empty()) {
      std::string bytes = Assemble();
      // Assemble can report an error of its own, the file size, so the list is tested again before
      // the layout and before the bytes are handed out.
      if (errors_.empty()) CheckLayout(bytes);
      if (errors_.empty()) result.bytes = std::move(bytes);
    }
    result.errors = std::move(errors_);
    return result;
  }

 private:
  // A line of 0 marks an error that belongs to no single source line; the message then stands
  // without a prefix.
  void Error(int line, const std::string& message) {
    errors_.push_back(line > 0 ? "line " + std::to_string(line) + ": " + message : message);
  }

  static std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  }

  static std::optional<long> Whole(const std::string& w) {
    // Six digits at most keep std::stol within range. Signs and blanks are refused, while leading
    // zeros pass: "0012" gives 12.
    if (w.empty() || w.size() > 6) return std::nullopt;
    for (char c : w)
      if (c < '0' || c > '9') return std::nullopt;
    return std::stol(w);
  }

  void ReadLines(std::string_view source) {
    Topic* current = nullptr;
    int number = 0;
    std::size_t pos = 0;
    // The last line sets pos to size + 1, which ends the loop. For "ab\n" the second pass starts
    // at pos 3, the size, finds an empty last line and leaves by the break, so no extra line is
    // counted.
    while (pos <= source.size()) {
      std::size_t end = source.find('\n', pos);
      bool last = end == std::string_view::npos;
      std::string_view raw = source.substr(pos, last ? std::string_view::npos : end - pos);
      pos = last ? source.size() + 1 : end + 1;
      ++number;
      if (last && raw.empty()) break;  // the file ends with its line end
      // Assemble adds its own CR LF, and a CR left here would be reported as a control character.
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

      // Tested before the plain "@", which would call a comment an unknown directive.
      if (raw.starts_with("@#")) continue;
      if (raw.starts_with("@")) {
        std::vector<std::string> w = Words(raw.substr(1));
        if (!w.empty() && w[0] == "window") {
          Window(w, number);
        } else if (!w.empty() && w[0] == "topic") {
          std::optional<long> t = w.size() == 2 ? Whole(w[1]) : std::nullopt;
          if (!t || *t < 1 || *t > kMaxTopic) {
            Error(number, "@topic needs one number from 1 to " + std::to_string(kMaxTopic));
            // With no current topic, the lines after a refused @topic are not added to the topic
            // before it.
            current = nullptr;
          } else if (topics_.count(*t)) {
            Error(number, "topic " + std::to_string(*t) + " is given twice");
            current = nullptr;
          } else {
            if (!haveWindow_) Error(number, "@window must come before the first topic");
            // A std::map does not move its elements on insertion, so the pointer stays good while
            // further topics are added.
            current = &topics_[*t];
            current->number = *t;
            current->line = number;
          }
        } else {
          Error(number, "unknown directive: " + std::string(raw));
        }
        continue;
      }
      std::optional<std::string> tis = text::Utf8ToTis(raw);
      if (!tis) {
        Error(number, "a character that TIS-620 cannot hold");
        continue;
      }
      if (!current) {
        if (!text::Trim(*tis).empty()) Error(number, "text outside a topic");
        continue;
      }
      current->lines.push_back(SourceLine{number, *tis});
    }
  }

  void Window(const std::vector<std::string>& w, int line) {
    if (haveWindow_) Error(line, "a second @window line");
    // Set even when the numbers turn out bad, so that one wrong line does not also bring "no
    // @window line" and a complaint at each topic.
    haveWindow_ = true;
    long v[4] = {0, 0, 0, 0};
    bool ok = w.size() == 5;
    for (std::size_t k = 0; ok && k < 4; ++k) {
      std::optional<long> n = Whole(w[k + 1]);
      ok = n.has_value();
      if (ok) v[k] = *n;
    }
    if (!ok) {
      Error(line, "@window needs four numbers: top row, left column, bottom row, right column");
      return;
    }
    // The checks below form one chain, so only the first that fails is reported. Two rows go to
    // the frame: rows 5 to 7 give 7 - 5 - 2 = 0 text lines and are refused, rows 5 to 8 give one.
    top_ = static_cast<int>(v[0]);
    left_ = static_cast<int>(v[1]);
    bottom_ = static_cast<int>(v[2]);
    right_ = static_cast<int>(v[3]);
    // The window spans rows top..bottom and columns left - 2..right + 2.
    if (top_ < 1 || bottom_ > 25 || left_ - 2 < 1 || right_ + 2 > 80)
      Error(line, "the window (rows top to bottom, columns left - 2 to right + 2) must lie on the 25 x 80 screen");
    else if (bottom_ - top_ - 2 < 1 || right_ - left_ - 2 < 1)
      Error(line, "the text box leaves no room for text");
    // The title stands on the top row from column left + 2 and must end
    // by column right - 1.
    else if (std::size_t title = lib::HelpTitleText(english_).size(); static_cast<long>(left_ + 2 + title) > right_)
      Error(line, "the window is too narrow for its title: the right column must be at least the left column + " +
                      std::to_string(2 + title));
  }

  // Checks the markup of a topic line by line, as the window reads it.
  void CheckTopicText(const Topic& topic) {
    if (topic.lines.empty()) {
      Error(topic.line, "topic " + std::to_string(topic.number) + " has no text");
      return;
    }
    // These three live across the lines of the topic, so a highlight may run over several lines
    // but not past its page.
    bool highlighted = false;
    bool ended = false;
    int highlightLine = 0;
    for (const SourceLine& l : topic.lines) {
      const std::string& s = l.tis;
      if (ended) {
        if (!text::Trim(s).empty()) Error(l.number, "text after the topic's end mark /E");
        continue;
      }
      for (std::size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 32 || b == 127) {
          Error(l.number, "a control character");
          ++i;
        } else if (b == '/') {
          // A slash always takes the byte after it; at the end of a line that byte would be the CR
          // that Assemble appends.
          if (i + 1 >= s.size()) {
            Error(l.number, "a '/' at the end of a line would show the line end");
            ++i;
            continue;
          }
          char c = s[i + 1];
          bool page = c == 'P' || c == 'p';
          bool end = c == 'E' || c == 'e';
          if ((page || end) && i + 2 != s.size()) Error(l.number, "a /P or /E mark must end its line");
          if (page || end) {
            // Reported at the line of the open '[', not at the page mark where it is noticed.
            if (highlighted) Error(highlightLine, "a '[' is not closed before the end of its page");
            highlighted = false;
          }
          if (end) ended = true;
          // The pair is passed over whole, so a bracket or brace right after a slash is not read
          // as markup.
          i += 2;
        } else if (b == '[') {
          if (highlighted) Error(l.number, "a '[' inside a highlight");
          highlighted = true;
          highlightLine = l.number;
          ++i;
        } else if (b == ']') {
          if (!highlighted) Error(l.number, "a ']' without its '['");
          highlighted = false;
          ++i;
        } else if (b == '{') {
          // In "{Pay,12}" the comma is at 4 and the brace at 7, which gives the label "Pay" and
          // the number "12". The first comma divides, so a second one lands in the number and is
          // refused by Whole.
          std::size_t close = s.find('}', i);
          std::size_t comma = s.find(',', i);
          if (close == std::string::npos || comma == std::string::npos || comma > close) {
            Error(l.number, "an item must read {text,topic} on one line");
            // Only the brace is skipped, so the rest of the line is still checked.
            ++i;
            continue;
          }
          std::string label = s.substr(i + 1, comma - i - 1);
          std::optional<long> t = Whole(s.substr(comma + 1, close - comma - 1));
          if (label.empty() || label.find('{') != std::string::npos) {
            Error(l.number, "an item needs a text");
          } else if (!t || *t < 1) {
            Error(l.number, "an item's topic must be a number from 1");
          } else {
            items_.push_back(ItemRef{*t, l.number});
          }
          i = close + 1;
        } else {
          ++i;
        }
      }
    }
    if (!ended) Error(topic.lines.back().number, "topic " + std::to_string(topic.number) + " must end with /E");
  }

  static void PutInt16(std::string& out, std::size_t at, int v) {
    text::PutLe16(out.data() + at, static_cast<std::int16_t>(v));
  }
  static void PutSingle(std::string& out, std::size_t at, float v) {
    text::StoreLE<std::uint32_t>(out.data() + at, std::bit_cast<std::uint32_t>(v));
  }

  std::string Assemble() {
    // The map is ordered, so its last key is the largest topic number. The table is sized by that
    // number: topics 1 and 5 alone give five entries, with 2 to 4 left zero.
    long count = topics_.empty() ? 0 : topics_.rbegin()->first;
    std::string out(lib::kHelpHeaderSize + lib::kHelpTopicEntryBytes * static_cast<std::size_t>(count), '\0');
    // Window has kept these four between 1 and 78, so each fits one byte.
    out[0] = static_cast<char>(top_);
    out[1] = static_cast<char>(left_);
    out[2] = static_cast<char>(bottom_);
    out[3] = static_cast<char>(right_);
    PutInt16(out, 4, static_cast<int>(lib::HelpTopicPosition(count)));
    for (const auto& [number, topic] : topics_) {
      // Positions in the file count from 1 and the buffer from 0, hence the - 1 and + 1. The size
      // must be taken before the topic's own text is appended.
      PutSingle(out, static_cast<std::size_t>(lib::HelpTopicPosition(number) - 1), static_cast<float>(out.size() + 1));
      for (const SourceLine& l : topic.lines) out += l.tis + "\r\n";
    }
    if (out.size() >= kMaxFileSize) Error(0, "the help file would pass 16 MB");
    return out;
  }

  // Lays every page out as the window will and checks that it is all seen.
  void CheckLayout(const std::string& bytes) {
    lib::HelpFile file;
    if (!lib::ParseHelpFile(bytes, file)) return;
    for (const auto& [number, topic] : topics_) {
      long start = file.TopicStart(number);
      std::string where = "topic " + std::to_string(number) + ", page ";
      for (int page = 1; start > 0; ++page) {
        // Also bounds the loop, which otherwise runs until a page names no next start.
        if (page > lib::kHelpPagesPerTopic) {
          Error(0, "topic " + std::to_string(number) + " has more than 20 pages");
          break;
        }
        lib::HelpPage p = lib::LayoutHelpPage(file.bytes, start, file.Width(), file.Lines());
        std::string at = where + std::to_string(page) + ": ";
        if (p.filled)
          Error(0, at + "the text does not fit the box of " + std::to_string(file.Lines()) + " lines of " +
                       std::to_string(file.Width()) + " columns");
        if (p.wrapped) Error(0, at + "a line is wider than the box's " + std::to_string(file.Width()) + " columns");
        if (p.items.size() > static_cast<std::size_t>(lib::kHelpItemsPerPage)) Error(0, at + "more than 20 items");
        // Bottom row: the select hint from column left + 2, the page hint
        // ending at column right - 1.
        bool hasNext = p.nextStart > 0;
        // Both hints are measured for this very page, as their texts depend on its number, its
        // items and whether a page follows.
        std::size_t select = lib::HelpSelectText(english_, p.items.size()).size();
        std::size_t pageText = lib::HelpPageText(page, hasNext).size();
        if (static_cast<long>(left_ + 2 + select + pageText) > right_)
          Error(0, at + "the window is too narrow for the hints of its bottom row");
        start = p.nextStart;
      }
    }
  }

  bool english_;
  bool haveWindow_ = false;
  int top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;
  // Ordered by number, so topics are written in that order however the source arranges them.
  std::map<long, Topic> topics_;
  std::vector<ItemRef> items_;
  std::vector<std::string> errors_;
};

}  // namespace

HelpCompileResult CompileHelpSource(std::string_view source, bool english) { return Compiler(english).Run(source); }

}  // namespace payroll::tools
