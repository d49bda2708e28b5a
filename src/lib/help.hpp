// Help and pick windows, and the help files they show.
//
// A help file (base name + ".THp" Thai, ".EHp" English) holds, at byte
// positions counted from 1:
//   1..4   top row, left column, bottom row, right column of the text box
//   5..6   int16 topic-table bound: topic t exists when 4t + 3 <= bound
//   4t+3   a single per topic t = 1, 2, ...: the byte position where the
//          topic's text starts
// then the topic texts, TIS-620 with this markup:
//   [ ... ]          highlighted
//   CR               ignored
//   LF               next line, column 1
//   {text,topic}     a selectable item leading to another topic
//   /P or /p         end of page; the two bytes after it are skipped
//   /E or /e         end of the topic; the two bytes after it are skipped
//   / and any other  both bytes shown
// The help compiler (tools/helpc) writes these files; ShowHelp reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace payroll::lib {

inline constexpr std::size_t kHelpHeaderSize = 6;
// The topic table follows the header, one single of 4 bytes per topic: the
// entry of topic t at byte position 4t + 3, counted from 1. The bound of a
// table of n topics is the position of the last entry.
inline constexpr std::size_t kHelpTopicEntryBytes = 4;
constexpr long HelpTopicPosition(long topic) {
  return static_cast<long>(kHelpHeaderSize) + static_cast<long>(kHelpTopicEntryBytes) * (topic - 1) + 1;
}
inline constexpr int kHelpItemsPerPage = 20;
inline constexpr int kHelpPagesPerTopic = 20;

// A help file as read.
struct HelpFile {
  int top = 0, left = 0, bottom = 0, right = 0;  // the text box
  int bound = 0;                                 // the topic-table bound
  std::string bytes;                             // the whole file

  // Lines and columns of the text area inside the window.
  int Lines() const { return bottom - top - 2; }
  int Width() const { return right - left - 2; }
  // The 1-based byte position where the text of the topic starts, or 0 when
  // the topic is bad: below 1, beyond the table, or starting outside the file.
  long TopicStart(long topic) const;
};

// Takes the bytes of a help file apart; false when they are too short to
// hold the header.
bool ParseHelpFile(std::string bytes, HelpFile& out);
// Reads a help file by its DOS name. It is only read: a missing file is never
// created. False when it is missing, unreadable, empty or shorter than its
// header.
bool ReadHelpFile(std::string_view dosPath, HelpFile& out);

// One page of a topic laid out in the text area.
enum class HelpInk : std::uint8_t { Text, Highlight, Item };
struct HelpCell {
  int line = 0;    // 0-based within the text area
  int column = 0;  // 0-based within the text area
  unsigned char byte = ' ';
  HelpInk ink = HelpInk::Text;
};
struct HelpItem {
  std::size_t firstCell = 0;  // its cells in HelpPage::cells
  std::size_t cellCount = 0;
  long topic = 0;  // the topic it leads to (0 when its markup is broken)
};
struct HelpPage {
  std::vector<HelpCell> cells;
  std::vector<HelpItem> items;  // every item shown; the first 20 are selectable
  long nextStart = 0;           // 1-based start of the next page; 0: the topic ends here
  bool filled = false;          // the page ended because its lines were used up
  bool wrapped = false;         // a line passed the width and went on below
};

// Lays out the page that starts at the 1-based byte position start. A byte
// goes to the current line and column; past the width the next line starts.
// When the lines are used up the page ends and the next page starts with the
// byte that did not fit. The end of the file ends the topic.
HelpPage LayoutHelpPage(std::string_view bytes, long start, int width, int lines);

// The texts of the window's bottom row: the select hint for a page with the
// given number of items ("" for none), and the page hint, the same in both
// languages, for page number page (from 1) of a topic ("" for a topic of one
// page).
std::string HelpSelectText(bool english, std::size_t items);
// The window's title on its top row, from column left + 2.
std::string HelpTitleText(bool english);
std::string HelpPageText(int page, bool hasNextPage);

// Shows a topic of the help file name + ".EHp" (language flag 1) or ".THp"
// (any other flag) in a window over the screen; when the topic cannot be
// shown, the error box says why and the other language's file is tried.
// Nothing stays open or changed when it returns.
void ShowHelp(std::string_view name, int languageFlag, long topic);

}  // namespace payroll::lib
