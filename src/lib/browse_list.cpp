#include "lib/browse_list.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "lib/field_editor.hpp"
#include "lib/help.hpp"
#include "lib/index.hpp"
#include "lib/index_store.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "lib/widgets.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keys.hpp"

namespace payroll::lib {

namespace {

namespace keys = platform::keys;
using platform::Files;

constexpr int kBarAttr = 112;  // 0 on 7
constexpr int kLineAttr = 7;

// A column shown on the screen.
struct ShownColumn {
  std::size_t offset = 0;  // in the display record
  std::size_t width = 0;
  int screenColumn = 0;    // 1-based
};

// Everything the index gives the list, read once under the lock.
struct IndexContents {
  IndexHeader header;
  std::vector<std::int32_t> records;  // the entries' record numbers, in key order
  long lastLeafSize = 0;              // entries of the last leaf that holds any
};

bool ReadIndexContents(Files& files, int n, IndexContents& out) {
  using namespace index_detail;
  IndexStore& store = SharedStore();
  return RunIndexAttempts(files, n, [&] {
    out.records.clear();
    out.lastLeafSize = 0;
    store.Begin(files, n);
    store.ReadHeader();
    out.header = store.header();
    if (out.header.keyCount < 1 || out.header.rootNode <= 0) return;
    long top = out.header.rootNode, steps = 0;
    while (top != 0) {
      if (++steps > store.ChainBound()) IndexStore::Corrupt("the top chain runs in a cycle");
      NodeView t = store.Tree(top);
      for (int e = 0; e < t.Count(); ++e) {
        NodeView leaf = store.Tree(t.Rec(e));
        for (int x = 0; x < leaf.Count(); ++x) out.records.push_back(leaf.Rec(x));
        if (leaf.Count() > 0) out.lastLeafSize = leaf.Count();
      }
      top = t.Next();
    }
  });
}

int Digits(long v) {
  int d = 1;
  while (v >= 10) {
    v /= 10;
    ++d;
  }
  return d;
}

class List {
 public:
  List(int n, int top, int left, int lines, bool english, std::string_view heading, std::span<const int> widths,
       int keyLength, int mode, const IndexContents& index)
      : n_(n), t_(top), l_(std::clamp(left, 1, 76)), r_(std::clamp(lines, 1, std::max(21 - top, 1))), english_(english), heading_(heading), keyLength_(keyLength),
        mode_(mode), records_(index.records), lastLeafSize_(index.lastLeafSize) {
    count_ = static_cast<long>(records_.size());
    digits_ = Digits(std::max<long>(index.header.keyCount, count_));
    w_ = digits_ + 6;
    std::size_t offset = 0;
    int at = l_ + digits_ + 7;
    for (std::size_t k = 0; k < widths.size(); ++k) {
      std::size_t width = static_cast<std::size_t>(widths[k] < 0 ? -widths[k] : widths[k]);
      if (k == 0) firstWidth_ = width;
      if (widths[k] > 0) {
        shown_.push_back({offset, width, at});
        at += static_cast<int>(width) + 3;
        w_ += static_cast<int>(width) + 3;
      }
      offset += width;
    }
    // A window that would pass column 80 is cut there: the saved area ends at
    // column 80, the frame two columns before it. (The lines are likewise cut
    // so that the frame ends on row 25.)
    // A left column past 76 is taken as 76, which leaves a line of one
    // column.
    w_ = std::min(w_, 77 - l_);
  }

  std::string Run() {
    const int saveLeft = std::max(l_ - 2, 1), saveRight = std::min(l_ + w_ + 3, 80);
    PushScreenRect(t_ - 1, saveLeft - 1, t_ + r_ + 3, saveRight - 1);
    BiosClearRect(t_ - 1, saveLeft - 1, t_ + r_ + 3, saveRight - 1);
    DrawFrame(t_ - 1, l_ - 1, t_ + r_ + 3, l_ + w_, 0, kBarAttr);
    Put(t_ + 2, l_ + 2, kLineAttr, "NO.");
    Put(t_ + 2, FirstColumn(), kLineAttr, heading_);
    const std::string f7 = " F7 = FIND ";
    // Ends inside the frame; a window narrower than the label shows its start.
    Put(t_ + r_ + 4, std::max(l_ + w_ + 1 - static_cast<int>(f7.size()), l_), kBarAttr,
        std::string_view(f7).substr(0, static_cast<std::size_t>(std::min<int>(w_ + 1, static_cast<int>(f7.size())))));

    std::string result;
    bool done = false;
    if (!FillPage()) done = true;
    while (!done) {
      SetRowAttr(BarRow() - 1, l_, l_ + w_ - 1, kBarAttr);
      platform::Key k = platform::CurrentConsole().ReadKey();
      SetRowAttr(BarRow() - 1, l_, l_ + w_ - 1, kLineAttr);
      done = Act(k, result);
    }
    PopScreenRect(t_ - 1, saveLeft - 1, t_ + r_ + 3, saveRight - 1);
    return result;
  }

 private:
  int FirstColumn() const { return l_ + digits_ + 7; }
  int Right() const { return l_ + w_; }  // the last column inside the frame
  int BarRow() const { return t_ + 4 + bar_; }
  long Selected() const { return top_ + bar_; }

  // Writes a text at a 1-based position, cut at the inside of the frame.
  void Put(int row, int col, int attr, std::string_view text) {
    if (col > Right() || col < 1) return;
    std::size_t room = static_cast<std::size_t>(Right() - col + 1);
    PutTextAt(row - 1, col - 1, attr, text.substr(0, std::min(room, text.size())));
  }
  void BlankInnerRow(int row) { Put(row, l_ + 1, kLineAttr, std::string(static_cast<std::size_t>(w_), ' ')); }

  // Reads the display record of list entry i; false when a read was given
  // up. A record number below 1 reads as an empty record.
  bool ReadDisplay(long i, std::string& rec) {
    Files& files = platform::CurrentFiles();
    rec.clear();
    long number = records_[static_cast<std::size_t>(i)];
    if (mode_ == 1) {
      std::string entry;
      if (number < 1) return true;
      if (!Ok(files.Get(n_ + 2, number, entry))) return false;
      number = entry.size() >= 4 ? index_detail::GetLe32(entry.data()) : 0;
    }
    if (number < 1) return true;
    return Ok(files.Get(n_ + 1, number, rec));
  }
  static std::string Column(const std::string& rec, std::size_t offset, std::size_t width) {
    std::string s = offset < rec.size() ? rec.substr(offset, width) : std::string();
    return text::PadRight(s, width);
  }

  // Draws the page from top_; false when a read was given up.
  bool FillPage() {
    std::string rec;
    for (int line = 0; line < r_; ++line) {
      int row = t_ + 4 + line;
      BlankInnerRow(row);
      long i = top_ + line;
      if (i >= count_) continue;
      if (!ReadDisplay(i, rec)) return false;
      Put(row, l_ + 1, kLineAttr, text::PadLeft(std::to_string(i + 1), static_cast<std::size_t>(digits_)) + ".");
      for (const ShownColumn& c : shown_) Put(row, c.screenColumn, kLineAttr, Column(rec, c.offset, c.width));
    }
    return true;
  }

  bool ShowPage(long top, int bar) {
    top_ = std::clamp<long>(top, 0, std::max<long>(count_ - 1, 0));
    bar_ = std::clamp(bar, 0, static_cast<int>(std::max<long>(std::min<long>(r_, count_ - top_) - 1, 0)));
    return FillPage();
  }

  // Handles one key; true when the list closes (result set).
  bool Act(platform::Key k, std::string& result) {
    if (!k.IsExtended()) {
      if (k.ch == keys::kEnter) {
        if (count_ == 0) return false;
        std::string rec;
        if (!ReadDisplay(Selected(), rec)) return true;
        result = text::Left(Column(rec, 0, firstWidth_), keyLength_);
        return true;
      }
      if (k.ch == keys::kEsc) {
        if (!text::Trim(search_).empty()) {
          search_.clear();
          return false;
        }
        return true;
      }
      return false;
    }
    bool ok = true;
    switch (k.scan) {
      case keys::kUp:
        if (bar_ > 0) --bar_;
        else if (top_ > 0) ok = ShowPage(top_ - r_, static_cast<int>(top_ - 1 - std::max<long>(top_ - r_, 0)));
        break;
      case keys::kDown:
        if (Selected() + 1 >= count_) break;  // the end of the list: the bar stays
        if (bar_ + 1 < r_) ++bar_;
        else ok = ShowPage(top_ + r_, 0);
        break;
      case keys::kPgUp:
        if (top_ > 0) ok = ShowPage(top_ - r_, bar_);
        break;
      case keys::kPgDn:
        if (top_ + r_ < count_) ok = ShowPage(top_ + r_, bar_);
        break;
      case keys::kCtrlHome:
        ok = ShowPage(0, 0);
        break;
      case keys::kCtrlEnd: {
        // The last R keys of the last leaf, or all of them when it holds fewer.
        long shown = std::min<long>(r_, lastLeafSize_ > 0 ? lastLeafSize_ : r_);
        ok = ShowPage(std::max<long>(count_ - shown, 0), r_);
        break;
      }
      case keys::kF1:
        ShowHelp("ListData", english_ ? 1 : 0, 1);
        break;
      case keys::F(7):
        ok = Search();
        break;
      default:
        if (k.scan >= keys::AltF(1) && k.scan <= keys::AltF(10)) {
          std::size_t column = static_cast<std::size_t>(k.scan - keys::AltF(1));
          if (column < shown_.size()) ChooseSearchColumn(column);
        }
        break;
    }
    return !ok;
  }

  void ChooseSearchColumn(std::size_t column) {
    searchColumn_ = column;
    int row = t_ + 3;
    Put(row, l_ + 1, kLineAttr, std::string(static_cast<std::size_t>(w_), '-'));
    int at = shown_[column].screenColumn;
    Put(row, at - 1, kLineAttr, std::string{'\x10', '\x18', '\x11'});
  }

  // F7: asks for the text and moves the bar to the next line whose search
  // column holds it. The search runs from the line after the bar to the end
  // of the list and on from its start, so that every line is looked at once;
  // the bar stays where it is when no line holds the text. A line found on
  // another page becomes the first line of the page drawn.
  bool Search() {
    const int row = t_ + 1;
    Put(row, l_ + 2, kLineAttr, "FIND / ค้นหา  : "_tis.str());
    Form form;
    FormField& f = form[1];
    f.row = row;
    f.column = l_ + 18;
    f.length = std::max(w_ - 18, 1);
    f.kind = field_kind::kText;
    f.text = text::PadRight(search_, static_cast<std::size_t>(f.length));
    int key = 0, sound = 0;
    bool changed = false;
    EditField(1, form, key, changed, sound);
    search_ = std::string(text::RTrim(f.text));
    bool ok = true;
    if (key == keys::kEnter && !search_.empty()) ok = RunSearch();
    BlankInnerRow(row);
    return ok;
  }

  bool RunSearch() {
    const int row = t_ + 1;
    // Column 1 of the record (shown or not) until Alt+Fk chose a shown one.
    const ShownColumn c = searchColumn_ ? shown_[*searchColumn_] : ShownColumn{0, firstWidth_, 0};
    std::string rec;
    for (long step = 1; step <= count_; ++step) {
      long i = (Selected() + step) % count_;
      long percent = step * 100 / count_;
      Put(row, l_ + 18, kLineAttr, "Finding ! " + text::PadLeft(std::to_string(percent), 3) + "%");
      if (!ReadDisplay(i, rec)) return false;
      if (text::InStr(Column(rec, c.offset, c.width), search_) > 0) {
        if (i >= top_ && i < top_ + r_) {
          bar_ = static_cast<int>(i - top_);
          return true;
        }
        return ShowPage(i, 0);
      }
    }
    return true;
  }

  int n_, t_, l_, r_;
  bool english_;
  std::string heading_;
  int keyLength_, mode_;
  const std::vector<std::int32_t>& records_;
  long lastLeafSize_;
  long count_ = 0;
  int digits_ = 1;
  int w_ = 0;
  std::size_t firstWidth_ = 0;
  std::vector<ShownColumn> shown_;
  long top_ = 0;  // the entry on the first line
  int bar_ = 0;   // the bar's line, from 0
  std::string search_;
  std::optional<std::size_t> searchColumn_;  // a shown column chosen with Alt+Fk
};

}  // namespace

std::string BrowseList(int fileNumber, int topRow, int leftColumn, int lineCount, int languageFlag,
                       std::string_view heading, std::span<const int> widths, int keyLength, int mode) {
  Files& files = platform::CurrentFiles();
  const bool english = languageFlag == 1;

  // The display file must not be in use elsewhere: it is only tested here.
  if (files.TryLock(fileNumber + 1) == platform::err::kFileInUse) {
    SavedCells saved;
    SaveRestoreScreenRow(25, 5, 49, 0, saved);
    platform::Locate(25, 5);
    platform::Color(10, 12);
    platform::Print(" ระบบแฟ้มงานถูกใช้อยู่ "_tis.str());
    platform::Color(7, 0);
    BeepPause(1);
    SaveRestoreScreenRow(25, 5, 49, 1, saved);
    return "";
  }
  files.Unlock(fileNumber + 1);

  // The index stays locked for as long as the list is shown, so reading its
  // entries once here is enough.
  IndexHandlerScope scope;
  std::optional<index_detail::IndexLock> lock;
  if (!index_detail::RunIndexAttempts(files, fileNumber,
                                      [&] { lock.emplace(files, fileNumber, index_detail::IndexAccess::Write); }) ||
      !lock->held())
    return "";
  IndexContents index;
  if (!ReadIndexContents(files, fileNumber, index)) return "";
  if (index.header.keyCount < 1 || index.header.rootNode <= 0) {
    FlashMessage(topRow + lineCount / 2, 22,
                 english ? std::string("*********      No DATA      *********")
                         : "*********      ไม่มีข้อมูล  *********"_tis.str());
    return std::string(static_cast<std::size_t>(std::max(keyLength, 0)), ' ');
  }
  return List(fileNumber, topRow, leftColumn, lineCount, english, heading, widths, keyLength, mode, index).Run();
}

}  // namespace payroll::lib
