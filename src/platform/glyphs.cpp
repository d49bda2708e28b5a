#include "platform/glyphs.hpp"

#include "text/tis620.hpp"

namespace payroll::platform {

namespace {

// Code page 437, every byte.
constexpr char32_t kCp437[256] = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U' ',
};

// Bytes 80h-9Fh of the Thai display code page. Frame style 4 is
// 95 97 9B 9D 9E 9F (rounded corners), style 5 is 87 8B 8C 8D 8F 8E (heavy
// lines); 86h is the progress bar's rest mark.
constexpr char32_t kThaiGraphics[32] = {
    U'\u2591', U'\u2592', U'\u2593', U'\u2588', U'\u2580', U'\u2584', U'\u2592', U'\u250F',  // 80-87
    U'\u2533', U'\u2523', U'\u254B', U'\u2513', U'\u2517', U'\u251B', U'\u2503', U'\u2501',  // 88-8F
    U'\u253B', U'\u252B', U'\u258C', U'\u2590', U'\u25A0', U'\u256D', U'\u252C', U'\u256E',  // 90-97
    U'\u251C', U'\u253C', U'\u2524', U'\u2570', U'\u2534', U'\u256F', U'\u2500', U'\u2502',  // 98-9F
};

constexpr int kMaxMarksPerGlyph = 4;  // what a terminal cell holds besides its base

bool IsBlankGlyph(Cell c) { return !IsMarkCell(c) && GlyphOf(c) == U' '; }

}  // namespace

bool IsMarkCell(Cell c) { return !c.line && text::IsThaiCombining(c.ch); }

char32_t GlyphOf(Cell c) {
  const std::uint8_t b = c.ch;
  // 80h-9Fh are the Thai display code page's frame pieces, drawn as lines or not.
  if (b >= 0x80 && b < 0xA0) return kThaiGraphics[b - 0x80];
  if (c.line || b < 0x20 || b == 0x7F) return kCp437[b];
  if (b < 0x7F) return b;
  if (b == 0xA0) return U' ';
  char32_t thai = text::CodePointOfTis(b);
  return thai != 0 ? thai : kCp437[b];
}

RenderedRow RenderRow(const Screen& screen, int row, MarkStyle style) {
  constexpr std::size_t kNoGap = static_cast<std::size_t>(-1);
  RenderedRow out;
  out.glyphs.reserve(kScreenCols);
  int owed = 0;        // columns lost to joined marks, not yet made up
  int lastMarks = 0;   // marks already on the last glyph
  int blankRun = 0;    // blank cells just before this one
  std::size_t gap = kNoGap;  // the glyph just after the first blank since the last joined mark
  bool haveBase = false;
  Cell base;           // the last cell that is not a mark
  int baseWindow = 0;
  auto makeUp = [&](std::uint8_t attr) {
    for (; owed > 0; --owed) out.glyphs.push_back(Glyph{U" ", attr});
    gap = kNoGap;
  };
  // Before a cell of another colour that follows a letter (the picked-out
  // R of "[R]etry"), the lost columns go after the blank behind the last
  // Thai word instead, when there is one, so that no word is split; the
  // cells already placed from there on move to their own columns.
  auto makeUpBefore = [&](int col, bool splitsWord) {
    if (!splitsWord || gap == kNoGap) return makeUp(base.attr);
    const std::uint8_t attr = out.glyphs[gap - 1].attr;
    out.glyphs.insert(out.glyphs.begin() + static_cast<std::ptrdiff_t>(gap), static_cast<std::size_t>(owed),
                      Glyph{U" ", attr});
    for (int k = 0; k < col; ++k) {
      int& at = out.columnOf[static_cast<std::size_t>(k)];
      if (at >= static_cast<int>(gap)) at += owed;
    }
    owed = 0;
    gap = kNoGap;
  };
  for (int col = 0; col < kScreenCols; ++col) {
    Cell c = screen.At(row, col);
    int window = screen.WindowOf(row, col);
    // A line, another colour or another window must stand at its own
    // column: the lost columns come back before it.
    bool boundary = haveBase && (c.line || c.attr != base.attr || window != baseWindow);
    bool blank = IsBlankGlyph(c);
    bool splitsWord = boundary && !c.line && window == baseWindow && !blank && blankRun == 0;
    if (IsMarkCell(c)) {
      // A mark joins only a letter of its own colour and window.
      bool joins = style == MarkStyle::Joined && haveBase && !out.glyphs.empty() && lastMarks < kMaxMarksPerGlyph &&
                   !base.line && !boundary;
      if (joins) {
        out.glyphs.back().chars += GlyphOf(c);
        ++lastMarks;
        ++owed;
        gap = kNoGap;
        out.columnOf[static_cast<std::size_t>(col)] = static_cast<int>(out.glyphs.size()) - 1;
      } else {
        if (boundary) makeUpBefore(col, splitsWord);
        out.columnOf[static_cast<std::size_t>(col)] = static_cast<int>(out.glyphs.size());
        out.glyphs.push_back(Glyph{std::u32string{U' ', GlyphOf(c)}, c.attr});
        lastMarks = 1;
      }
      blankRun = 0;
      continue;
    }
    // So must the first cell after a run of blanks (a single blank between
    // words is no run).
    if (boundary) {
      makeUpBefore(col, splitsWord);
    } else if (!blank && blankRun >= 2) {
      makeUp(base.attr);
    }
    out.columnOf[static_cast<std::size_t>(col)] = static_cast<int>(out.glyphs.size());
    out.glyphs.push_back(Glyph{std::u32string(1, GlyphOf(c)), c.attr});
    if (blank && owed > 0 && gap == kNoGap) gap = out.glyphs.size();
    lastMarks = 0;
    blankRun = blank ? blankRun + 1 : 0;
    base = c;
    baseWindow = window;
    haveBase = true;
  }
  makeUp(screen.At(row, kScreenCols - 1).attr);
  return out;
}

std::string RowUtf8(const RenderedRow& row) {
  std::string s;
  for (const auto& g : row.glyphs)
    for (char32_t ch : g.chars) s += text::EncodeUtf8(ch);
  return s;
}

std::string CellsText(const Screen& screen, int row, int col, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += text::EncodeUtf8(GlyphOf(screen.Get(row * kScreenCols + col + i)));
  return s;
}

}  // namespace payroll::platform
