// ShowHelp: the help and pick windows (help.hpp).
#include "lib/help.hpp"

#include <algorithm>
#include <vector>

#include "text/tis620.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"

namespace payroll::lib {

namespace {

namespace keys = platform::keys;

constexpr int kTextAttr = 0x07;       // 7 on 0
constexpr int kHighlightAttr = 0x0E;  // 14 on 0
constexpr int kItemAttr = 0x0D;       // 13 on 0
constexpr int kBarAttr = 0x70;        // 0 on 7
constexpr int kFrameAttr = 112;

// Writes a text at a 1-based position, cut at column 80.
void PutAt(int row, int col, int attr, std::string_view text) {
  if (col < 1) {
    if (static_cast<int>(text.size()) <= 1 - col) return;
    text.remove_prefix(static_cast<std::size_t>(1 - col));
    col = 1;
  }
  if (col > 80) return;
  text = text.substr(0, static_cast<std::size_t>(81 - col));
  PutTextAt(row - 1, col - 1, attr, text);
}

// Opens a window in the help's frame style; false when the layer refused it.
bool OpenHelpWindow(int top, int left, int bottom, int right) {
  SetFrameStyle(0);
  SetFrameAttr(kFrameAttr);
  return OpenWindow(top, left, bottom, right, "");
}

void ShowErrorBox(bool english, std::string_view reason) {
  if (!OpenHelpWindow(12, 10, 18, 70)) return;  // no room left: nothing is shown
  constexpr int kColor = 0x0A;                  // 10 on 0
  PutAt(14, 19, kColor,
        english ? std::string("      Found error ! I cann't display HELP.     ")
                : "         พบข้อผิดพลาด ไม่อนุญาติ แสดงคำอธิบาย  "_tis.str());
  // The reason centred in the box, cut to its inside (columns 11-69).
  std::string_view r = reason.substr(0, std::min<std::size_t>(reason.size(), 59));
  PutAt(15, 10 + (61 - static_cast<int>(r.size())) / 2, kColor, r);
  PutAt(16, 23, kColor,
        english ? std::string("      Press any key to continue      ")
                : "       กดแป้นใด ๆ เพื่อดำเนินการต่อ  "_tis.str());
  auto& console = platform::CurrentConsole();
  console.Tone(600, 1);
  console.ReadKey();
  CloseWindow();
}

std::string FindDataError(bool english) {
  return english ? std::string(" Because find data error. ")
                 : "          เนื่องจากการค้นหาข้อมูล ไม่สามารถดำเนินการได้  "_tis.str();
}

std::string NotFoundError(bool english, std::string_view name) {
  return english ? "Because " + std::string(name) + ".EHp" + "  Not Found."
                 : "        เนื่องจาก ไม่พบแฟ้มข้อมูล "_tis.str() + std::string(name) + ".THp";
}

class HelpWindow {
 public:
  HelpWindow(const HelpFile& file, bool english) : file_(file), english_(english) {}

  // Shows the topic starting at start until Esc.
  void Run(long start) {
    starts_.assign(1, start);
    page_ = 0;
    auto& console = platform::CurrentConsole();
    for (;;) {
      HelpPage page = Draw();
      std::size_t selectable = std::min<std::size_t>(page.items.size(), kHelpItemsPerPage);
      for (bool redraw = false; !redraw;) {
        if (selectable > 0) DrawItem(page, current_, kBarAttr);
        platform::Key k = console.ReadKey();
        if (selectable > 0) DrawItem(page, current_, kItemAttr);
        if (!k.IsExtended()) {
          if (k.ch == keys::kEsc) return;
          if (k.ch == keys::kTab && selectable > 0) current_ = (current_ + 1) % selectable;
          if (k.ch == keys::kEnter && selectable > 0) {
            long topic = page.items[current_].topic;
            long next = file_.TopicStart(topic);
            if (next == 0) {
              ShowErrorBox(english_, FindDataError(english_));
            } else {
              starts_.assign(1, next);
              page_ = 0;
              redraw = true;
            }
          }
        } else if (k.scan == keys::kShiftTab && selectable > 0) {
          current_ = (current_ + selectable - 1) % selectable;
        } else if (k.scan == keys::kPgDn && HasNextPage(page)) {
          if (starts_.size() == static_cast<std::size_t>(page_) + 1) starts_.push_back(page.nextStart);
          ++page_;
          redraw = true;
        } else if (k.scan == keys::kPgUp && page_ > 0) {
          --page_;
          redraw = true;
        }
      }
    }
  }

 private:
  bool HasNextPage(const HelpPage& page) const { return page.nextStart > 0 && page_ + 1 < kHelpPagesPerTopic; }

  HelpPage Draw() {
    const int lines = file_.Lines(), width = file_.Width();
    const int row0 = file_.top + 1, col0 = file_.left + 1;
    if (lines > 0 && width > 0) BiosClearRect(row0 - 1, col0 - 1, row0 + lines - 2, col0 + width - 2);
    HelpPage page = LayoutHelpPage(file_.bytes, starts_[static_cast<std::size_t>(page_)], width, lines);
    for (const HelpCell& c : page.cells) {
      int attr = c.ink == HelpInk::Highlight ? kHighlightAttr : c.ink == HelpInk::Item ? kItemAttr : kTextAttr;
      PutCharAt(row0 + c.line - 1, col0 + c.column - 1, attr, static_cast<char>(c.byte));
    }
    current_ = 0;

    // The frame's own texts, on the white frame rows, each cut to the bar
    // from column left + 1 to right - 1 so that none passes the window.
    const int bottom = file_.bottom, left = file_.left, right = file_.right;
    auto onBar = [&](int row, int col, std::string_view text) {
      int first = std::max(col, left + 1);
      int last = std::min(col + static_cast<int>(text.size()) - 1, right - 1);
      if (last < first) return;
      PutAt(row, first, kBarAttr,
            text.substr(static_cast<std::size_t>(first - col), static_cast<std::size_t>(last - first + 1)));
    };
    if (right - 1 >= left + 1) onBar(bottom, left + 1, std::string(static_cast<std::size_t>(right - left - 1), ' '));
    onBar(file_.top, left + 2, HelpTitleText(english_));
    std::size_t selectable = std::min<std::size_t>(page.items.size(), kHelpItemsPerPage);
    onBar(bottom, left + 2, HelpSelectText(english_, selectable));
    std::string pageText = HelpPageText(page_ + 1, HasNextPage(page));
    onBar(bottom, right - static_cast<int>(pageText.size()), pageText);
    return page;
  }

  void DrawItem(const HelpPage& page, std::size_t index, int attr) {
    const HelpItem& item = page.items[index];
    for (std::size_t k = item.firstCell; k < item.firstCell + item.cellCount; ++k) {
      const HelpCell& c = page.cells[k];
      PutCharAt(file_.top + c.line, file_.left + c.column, attr, static_cast<char>(c.byte));
    }
  }

  const HelpFile& file_;
  bool english_;
  std::vector<long> starts_;  // the start of each page reached so far
  int page_ = 0;              // 0-based
  std::size_t current_ = 0;   // the current item
};

// One language's attempt; false when the topic could not be shown.
bool ShowHelpPass(std::string_view name, bool english, long topic) {
  if (topic < 1) {
    ShowErrorBox(english, FindDataError(english));
    return false;
  }
  HelpFile file;
  if (!ReadHelpFile(std::string(name) + (english ? ".EHp" : ".THp"), file)) {
    ShowErrorBox(english, NotFoundError(english, name));
    return false;
  }
  auto& screen = platform::CurrentScreen();
  bool cursorWasVisible = screen.CursorVisible();
  if (!OpenHelpWindow(file.top, file.left - 2, file.bottom, file.right + 2)) return false;
  screen.ShowCursor(false);
  long start = file.TopicStart(topic);
  bool shown = start > 0;
  if (shown) HelpWindow(file, english).Run(start);
  else ShowErrorBox(english, FindDataError(english));
  int row = 0, col = 0;
  CloseWindow(row, col);
  platform::Locate(row, col);
  screen.ShowCursor(cursorWasVisible);
  return shown;
}

}  // namespace

void ShowHelp(std::string_view name, int languageFlag, long topic) {
  const bool english = languageFlag == 1;
  if (!ShowHelpPass(name, english, topic)) ShowHelpPass(name, !english, topic);
}

}  // namespace payroll::lib
