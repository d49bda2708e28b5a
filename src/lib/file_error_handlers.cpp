#include "lib/file_error_handlers.hpp"

#include <algorithm>

#include "lib/index.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"

namespace payroll::lib {

namespace {

using platform::ErrorAction;

constexpr auto kInUse = " ระบบแฟ้มงานถูกใช้อยู่ "_tis;
constexpr auto kPleaseWait = " Please Wait ! "_tis;

// 3000 Hz, 2000 Hz, a pause, 3000 Hz: the attention call before a prompt.
void SoundAlarm() {
  platform::Console& c = platform::CurrentConsole();
  c.Tone(3000, 2);
  c.Tone(2000, 1);
  c.Silence(5);
  c.Tone(3000, 2);
}

// A notice at row 25, column 5 in 9 on 2 for the two-tone pause, then the
// n + 1 saved cells come back.
void FlashOnRow25(std::string_view notice, int n) {
  SavedCells saved;
  SaveRestoreScreenRow(25, 5, n, 0, saved);
  platform::Locate(25, 5);
  platform::Color(9, 2);
  platform::Print(notice);
  platform::Color(7, 0);
  BeepPause(1);
  SaveRestoreScreenRow(25, 5, n, 1, saved);
}

void FlashPleaseWait() { FlashOnRow25(kPleaseWait, static_cast<int>(kPleaseWait.size) - 1); }

// Shows a prompt of segments (text, foreground) on background 12 at row 25
// from col, waits for one of keys or Esc and puts the cells back. Returns
// true for the first key, false for Esc (with anyKey: waits for any key and
// returns false).
// The whole width of the prompt is saved, however long it is.
struct Segment {
  std::string text;
  int foreground;
};
bool Prompt(int col, const std::vector<Segment>& segments, std::string_view keys, bool anyKey = false) {
  std::size_t width = 0;
  for (const auto& s : segments) width += s.text.size();
  int count = static_cast<int>(std::min<std::size_t>(width, 81 - col));
  SavedCells saved;
  SaveRestoreScreenRow(25, col, std::max(count - 1, 0), 0, saved);
  platform::Locate(25, col);
  for (const auto& s : segments) {
    platform::Color(s.foreground, 12);
    platform::Print(s.text);
  }
  platform::Color(7, 0);
  int position = 0;
  if (anyKey) {
    (void)platform::CurrentConsole().ReadKey();
  } else {
    std::string key;
    WaitForKeyIn(keys, position, key);
  }
  SaveRestoreScreenRow(25, col, std::max(count - 1, 0), 1, saved);
  return !anyKey && !keys.empty() && position == 1;
}

// The index routines' own notices on the screen.
class ScreenIndexNotices : public IndexNotices {
 public:
  void DataFileInUse() override { FlashOnRow25(kInUse, 50); }
  void CreatingIndex(std::string_view name, int keyLength) override {
    SaveRestoreScreenRow(17, 25, 53, 0, row17_);
    SaveRestoreScreenRow(18, 25, 53, 0, row18_);
    platform::Locate(17, 25);
    platform::Print("Name ID           :   " + std::string(name) + ".INX");
    platform::Locate(18, 25);
    platform::Print("Length ID         :   " + text::Str(keyLength));
  }
  void CreatedIndex() override {
    SaveRestoreScreenRow(17, 25, 53, 1, row17_);
    SaveRestoreScreenRow(18, 25, 53, 1, row18_);
  }

 private:
  SavedCells row17_, row18_;
};

IndexFileErrorHandler g_indexHandler;
ScreenIndexNotices g_indexNotices;
std::int16_t g_lockRetryCount = 0;

}  // namespace

ErrorAction IndexFileErrorHandler::OnError(const platform::PlatformError& e) {
  float& count = IndexRetryCount();
  if (e.number == platform::err::kFileInUse) {
    FlashPleaseWait();
    count += 1;
    if (count < 6) return ErrorAction::Retry;
    SoundAlarm();
    bool retry = Prompt(5, {{std::string(kInUse) + ": กด ["_tis.str(), 10}, {"R", 15}, {"]etry ", 10}}, "r");
    if (retry) return ErrorAction::Retry;  // the count stays: a new refusal prompts at once
    count = 99;
    return ErrorAction::Skip;
  }
  SoundAlarm();
  std::string text = "  มีสิ่งผิดปกติ หมายเลข "_tis.str() + text::Str(e.number) + " " +
                     ": กด [R]etry / Esc = หยุดการทำงาน "_tis.str();
  if (Prompt(15, {{text, 8}}, "r")) return ErrorAction::Retry;
  return ErrorAction::EndProgram;
}

void InstallIndexFileErrorHandler() {
  SetIndexFileErrorHandler(&g_indexHandler);
  SetIndexNotices(&g_indexNotices);
}

std::int16_t& LockRetryCount() { return g_lockRetryCount; }

std::string ModuleErrorMessage(int number, bool& retryable) {
  struct Entry {
    int number;
    const char* text;
    bool retry;
  };
  static const Entry table[] = {
      {5, " Illegal Function Call ", false}, {7, " Out Of Memory ", false},
      {14, " Out Of String Space ", false},  {24, " Device Timeout ", true},
      {25, " Divice Fault ", true},          {27, " Out Of Paper ", true},
      {53, " File Not Found ", true},        {57, " Device I/O Error ", true},
      {61, " Disk Full ", true},             {63, " Bad Record Number ", false},
      {67, " Too Many Files ", false},       {68, " Device Unavailable ", true},
      {71, " Disk Not Ready ", true},        {72, " Disk-Media Error ", true},
      {75, " Path/File access error ", true},
  };
  if (number == platform::err::kFileInUse) {
    retryable = true;
    return std::string(kInUse);
  }
  for (const auto& t : table) {
    if (t.number == number) {
      retryable = t.retry;
      return t.text;
    }
  }
  retryable = true;
  return " Some Error Happen !!!  " + text::Str(number) + " ";
}

ErrorAction ModuleErrorHandler::OnError(const platform::PlatformError& e) {
  bool retryable = true;
  std::string message = ModuleErrorMessage(e.number, retryable);
  bool inUse = e.number == platform::err::kFileInUse;
  if (inUse) {
    FlashPleaseWait();
    g_lockRetryCount = static_cast<std::int16_t>(g_lockRetryCount + 1);
    if (g_lockRetryCount <= 4) return ErrorAction::Retry;
  }
  SoundAlarm();
  g_lockRetryCount = 0;
  std::vector<Segment> segments{{message, 10}};
  if (retryable) {
    segments.push_back({": กด ["_tis.str(), 10});
    segments.push_back({"R", 15});
    segments.push_back({"]etry", 10});
  }
  if (Prompt(1, segments, retryable ? "R" : "")) return ErrorAction::Retry;
  g_lockRetryCount = 99;
  return inUse ? ErrorAction::Skip : ErrorAction::ResumeAtExit;
}

ErrorAction ReportingErrorHandler::OnError(const platform::PlatformError& e) {
  bool retryable = true;
  std::string message = ModuleErrorMessage(e.number, retryable);
  SoundAlarm();
  Prompt(1, {{message, 10}}, "", true);
  return ErrorAction::ResumeAtExit;
}

}  // namespace payroll::lib
