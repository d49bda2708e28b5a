/*
 * Draws colours, banners, pop-up boxes and a progress bar on a text console, turns 16-bit masks
 * into flag text and back, and copies files record by record. The drawing code reads the display
 * mode and language from the current frame on each call, so a change there shows at the next draw.
 * Pop-up opens and closes share one list of results that outlives the calls and has to nest. The
 * file copy reports its progress through the same bar routine that other callers use.
 */
#include "lib/module_screen.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lib/dates.hpp"
#include "lib/frame_state.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "lib/widgets.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/settings.hpp"

namespace payroll::lib {

namespace {

// The built-in banner: the first picture, then the second drawn over it.
const std::array<std::array<const char*, 18>, 2> kBuiltInBanner = {{
    {{
        " +----------------------------------------------------------------------------+",
        " |                                                                            |",
        " |                                                                            |",
        " |              ####    ###   #   #  ####    ###   #      #                   |",
        " |              #   #  #   #   # #   #   #  #   #  #      #                   |",
        " |              ####   #####    #    ####   #   #  #      #                   |",
        " |              #      #   #    #    #  #   #   #  #      #                   |",
        " |              #      #   #    #    #   #   ###   #####  #####               |",
        " |                                                                            |",
        " |                                                                            |",
        " |                   ####  #   #   ####  #####  #####  #   #                  |",
        " |                  #       # #   #        #    #      ## ##                  |",
        " |                   ###     #     ###     #    ####   # # #                  |",
        " |                      #    #        #    #    #      #   #                  |",
        " |                  ####     #    ####     #    #####  #   #                  |",
        " |                                                                            |",
        " |                                                                            |",
        " +----------------------------------------------------------------------------+",
    }},
    {{
        " +============================================================================+",
        " |                                                                            |",
        " |                                                                            |",
        " |              ****    ***   *   *  ****    ***   *      *                   |",
        " |              *   *  *   *   * *   *   *  *   *  *      *                   |",
        " |              ****   *****    *    ****   *   *  *      *                   |",
        " |              *      *   *    *    *  *   *   *  *      *                   |",
        " |              *      *   *    *    *   *   ***   *****  *****               |",
        " |                                                                            |",
        " |                                                                            |",
        " |                   ****  *   *   ****  *****  *****  *   *                  |",
        " |                  *       * *   *        *    *      ** **                  |",
        " |                   ***     *     ***     *    ****   * * *                  |",
        " |                      *    *        *    *    *      *   *                  |",
        " |                  ****     *    ****     *    *****  *   *                  |",
        " |                                                                            |",
        " |                                                                            |",
        " +============================================================================+",
    }},
}};

// Whether each pop-up of SaveRestoreScreenBox opened, newest last.
std::vector<bool>& OpenedBoxes() {
  static std::vector<bool> opened;
  return opened;
}

}  // namespace

void SetScreenColor(int f, int b) {
  // This comes before the mode test, so the dark-pair lookup sees the moved foreground: in mode 0,
  // 0 on 0 first becomes 1 on 0, which is dark on dark, and ends as 0 on 7.
  if (f % 8 == b % 8) f = f + 1;
  int mode = CurrentFrame().DisplayMode;
  if (mode == 0) {
    static const int kDarkBackgrounds[] = {0, 1, 4, 5};
    static const int kDarkForegrounds[] = {0, 1, 4, 5, 8, 10, 16, 17, 20, 21, 24, 26};
    bool darkB = std::find(std::begin(kDarkBackgrounds), std::end(kDarkBackgrounds), b) != std::end(kDarkBackgrounds);
    bool darkF = std::find(std::begin(kDarkForegrounds), std::end(kDarkForegrounds), f) != std::end(kDarkForegrounds);
    // Both colours must be in their lists: 4 on 1 becomes 0 on 7, while 7 on 1 stays as asked.
    if (darkB && darkF) f = 0, b = 7;
  } else if (mode == 2) {
    f = 7, b = 0;
  }
  platform::Color(f, b);
}

void PrintInColor(int row, int col, int foreground, int background, std::string_view text) {
  SetScreenColor(foreground, background);
  platform::Locate(row, col);
  platform::Print(text);
  // The reset bypasses SetScreenColor, so no display mode can alter it.
  platform::Color(7, 0);
}

std::string NumberToFlags(std::int16_t number, int width) {
  // Must come before the cast to size_t below, which would turn a negative width into a huge
  // length.
  if (width <= 0) return {};
  // The number's 32-bit two's-complement bits, the lowest first; nothing
  // above bit 31.
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(number));
  std::string flags(static_cast<std::size_t>(width), '0');
  // The bound of 32 keeps the shift defined; wider results keep their "0" fill from there on. Sign
  // extension fills bits 16 to 31, so -1 at width 20 gives twenty "1"s.
  for (int i = 0; i < width && i < 32; ++i)
    if ((bits >> i) & 1U) flags[static_cast<std::size_t>(i)] = '1';
  return flags;
}

std::int16_t FlagsToNumber(std::string_view flags) {
  // Turned around so that period 1, the first flag, becomes the last and lowest digit: "1010"
  // becomes "0101".
  std::string bits(flags.rbegin(), flags.rend());
  BitsToNumber(bits);
  // The flags are a 16-bit mask: the sixteenth is its top (sign) bit.
  double value = std::fmod(text::Val(bits), 65536.0);
  // Going through the unsigned type lets the sixteenth flag become the sign: 65535 ends as -1 and
  // 32768 as -32768.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

long CheckFreeMemory(long need) {
  constexpr long kStringSpace = 65535;
  // A need of exactly 65535 already counts as too much, since nothing would be left over.
  if (kStringSpace <= need) {
    auto& console = platform::CurrentConsole();
    platform::Locate(4, 5);
    platform::Print("No Memory");
    for (int i = 0; i < 4; ++i) console.Beep();
    console.ReadKey();
  }
  // Reached after the notice too, so a caller recognises the shortage by a result of zero or
  // below.
  return kStringSpace - need;
}

std::array<std::array<std::string, 18>, 2> BannerPictures() {
  std::array<std::array<std::string, 18>, 2> pictures;
  std::string file = platform::CurrentSettings().Raw("banner");
  std::string bytes;
  // With no file named, or one that cannot be read, control falls through to the built-in
  // pictures. A file that reads as empty does not: it gives two blank pictures.
  if (!file.empty() && platform::TryReadWholeFile(file, bytes) == 0) {
    std::size_t at = 0;
    // A file with fewer than 36 lines leaves the remaining picture lines empty, and lines past the
    // 36th are ignored.
    for (int k = 0; k < 36 && at <= bytes.size(); ++k) {
      std::size_t nl = bytes.find('\n', at);
      std::string line = bytes.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pictures[static_cast<std::size_t>(k / 18)][static_cast<std::size_t>(k % 18)] = text::Utf8ToTisLossy(line);
      if (nl == std::string::npos) break;
      at = nl + 1;
    }
    return pictures;
  }
  for (std::size_t p = 0; p < 2; ++p)
    for (std::size_t k = 0; k < 18; ++k) pictures[p][k] = kBuiltInBanner[p][k];
  return pictures;
}

void ShowPleaseWaitBanner() {
  auto pictures = BannerPictures();
  auto draw = [](const std::array<std::string, 18>& picture) {
    for (int k = 0; k < 18; ++k) {
      platform::Locate(k + 1, 1);
      // Cut to the screen width, because lines from a file can have any length.
      platform::Print(text::Left(picture[static_cast<std::size_t>(k)], platform::kScreenCols));
    }
  };
  platform::Color(12, 0);
  platform::ClearScreen();
  draw(pictures[0]);
  BeepPause(1);
  platform::Locate(1, 1);
  platform::Color(13, 0);
  draw(pictures[1]);
  bool mode1 = CurrentFrame().DisplayMode == 1;
  int barAttr = mode1 ? 0x0B : 0x68;
  int textAttr = mode1 ? 0x58 : 0x78;
  for (int r = 19; r <= 23; ++r) SetRowAttr(r, 28, 52, barAttr);
  std::string message = CurrentFrame().LanguageFlag == 1 ? std::string("  Please Wait .......  ")
                                                         : std::string("  โปรดรอสักครู่  ....  "_tis);
  // As long as the message in the chosen language, so the lines above and below it match its
  // length.
  std::string blank(message.size(), ' ');
  PutTextAt(20, 29, textAttr, blank);
  PutTextAt(21, 29, textAttr, message);
  PutTextAt(22, 29, textAttr, blank);
}

// An empty mode counts as a close. Only the opening modes add to the list, so a "B" mode must not
// be paired with a close: that would take the entry of an earlier pop-up.
void SaveRestoreScreenBox(int top, int left, int bottom, int right, std::string_view mode) {
  std::string first = text::UCase(text::Left(mode, 1));
  std::string last = text::UCase(text::Right(mode, 1));
  auto open = [&](int frameAttr) {
    SetFrameAttr(frameAttr);
    SetFrameStyle(2);
    // The result is kept even when the open is refused, so each later close finds its own entry.
    OpenedBoxes().push_back(OpenWindow(top, left, bottom, right, ""));
  };
  if (first == "I") {
    if (mode.size() == 1) {
      open(0xEF);
    } else if (last == "B") {
      ClearWindow(top, left, bottom, right);
      platform::Color(24, 7);
      // DrawBox takes the column before the row, unlike ClearWindow above.
      DrawBox(left, top, right, bottom);
      platform::Color(7, 0);
    } else {
      open(0);
    }
    return;
  }
  if (last == "B") {
    ClearWindow(top, left, bottom, right);
    return;
  }
  auto& opened = OpenedBoxes();
  if (opened.empty()) {
    // With no remembered pop-up the close is still passed on to the window routines.
    CloseWindow();
    return;
  }
  bool wasOpened = opened.back();
  opened.pop_back();
  if (wasOpened) CloseWindow();
}

void DrawProgressBar(long current, long total, int row, ProgressMarks marks) {
  if (total <= 0) return;
  int w = total < 100 ? 20 : total < 500 ? 30 : 40;
  int start = (80 - w) / 2;
  // The clamp keeps both string lengths below from going negative when current lies outside 0 to
  // total. For 100 of 250 the bar is 30 wide, starts at column 25 and shows 12 done and 18 to go.
  long done = std::clamp(current * w / total, 0L, static_cast<long>(w));
  platform::Locate(row, start);
  platform::Color(7, 6);
  platform::Print(std::string(static_cast<std::size_t>(done), marks.done));
  platform::Color(0, 7);
  platform::Print(std::string(static_cast<std::size_t>(w - done), marks.rest));
  platform::Color(7, 0);
  // Only an exact match blanks the bar; a current beyond total leaves it drawn full.
  if (current == total) ClearWindow(row, start - 2, row, start + w + 1);
  platform::CurrentConsole().Refresh();
}

platform::Outcome CopyFileByRecords(std::string_view source, std::string_view destination, int n, int recordLength,
                                    CopyOptions options) {
  using platform::FileMode;
  using platform::Ok;
  using platform::Outcome;
  auto& files = platform::CurrentFiles();
  // Both numbers are used here, so whatever the caller had open on n or n + 1 is closed, even if
  // the copy is then skipped.
  files.Close(n);
  files.Close(n + 1);
  // A destination that is the source itself would be deleted with it.
  if (platform::SameFile(source, destination)) return Outcome::Skipped;
  // Start from an empty destination.
  if (!Ok(files.Open(n, destination, FileMode::Random, recordLength))) return Outcome::Skipped;
  files.Close(n);
  if (!Ok(platform::DeleteFile(destination))) return Outcome::Skipped;
  // The copy takes the destination's name only once it is whole.
  platform::OutputFile copy(files);
  // Every failure from here on must leave through this, so that the source is closed and the
  // unfinished copy dropped.
  auto giveUp = [&] {
    files.Close(n);
    copy.Abandon();
    return Outcome::Skipped;
  };
  if (!Ok(files.Open(n, source, FileMode::Random, recordLength))) return giveUp();
  if (!Ok(copy.Open(n + 1, destination, FileMode::Random, recordLength))) return giveUp();
  // Leaving out more than the source holds gives an empty copy, and a negative leaveOutLast counts
  // as 0.
  long bytes = std::max(0L, files.Length(n) - std::max(0L, options.leaveOutLast));
  long whole = bytes / recordLength;
  long tail = bytes % recordLength;
  // recordLength must not be zero. With 1050 bytes and a length of 100 there are 10 whole records
  // and a tail of 50, so 11 steps; after the eleventh the copy is cut back to 1050 bytes.
  long count = whole + (tail ? 1 : 0);
  // The message does not end the copy: an empty source still yields an empty destination and Done.
  if (count == 0 && options.reportEmptySource)
    FlashMessage(25, 1, std::string("ไม่มีรูปแบบมาตรฐาน("_tis) + std::string(source) + std::string(")ในที่เก็บโปรแกรม"_tis));
  DrawProgressBar(0, count, 24, kMediaProgressMarks);
  for (long k = 1; k <= count; ++k) {
    if (options.lockSource && !Ok(files.Lock(n))) return giveUp();
    std::string record;
    bool done = Ok(files.Get(n, k, record)) && Ok(files.Put(n + 1, k, record));
    // The trailing part is copied as it is, not padded to a record.
    if (done && k > whole) done = Ok(files.Truncate(n + 1, bytes));
    // Unlocked before the result is looked at, so giving up does not leave the record step's lock
    // behind.
    if (options.lockSource) files.Unlock(n);
    if (!done) return giveUp();
    DrawProgressBar(k, count, 24, kMediaProgressMarks);
  }
  // The destination counts as made only when this succeeds; a failure here is given up like one in
  // the loop.
  if (!Ok(copy.Finish())) return giveUp();
  files.Close(n);
  return Outcome::Done;
}

}  // namespace payroll::lib
