#include "lib/file_error_handlers.hpp"

#include <algorithm>

#include "lib/frame_state.hpp"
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

// The handlers speak the user's language, that of the frame state.
bool English() { return CurrentFrame().LanguageFlag != 0; }
int g_givenUp = 0;

// The file-in-use text in the user's language.
std::string InUseText(bool english) { return english ? std::string(" File In Use ") : std::string(kInUse); }

// The choices after a message, in the user's language.
std::string RetryChoice() {
  return English() ? std::string(": [R]etry / Esc = give up ") : ": กด [R]etry / Esc = เลิก "_tis.str();
}
std::string EscChoice() { return English() ? std::string(": Esc = give up ") : ": กด Esc = เลิก "_tis.str(); }

// The error's name for a message, "(path not found) "; "" for a number
// without one.
std::string NameSuffix(int number, bool english) {
  std::string name = platform::ErrorName(number, english);
  return name.empty() ? std::string() : "(" + name + ") ";
}

// 3000 Hz, 2000 Hz, a pause, 3000 Hz: the attention call before a prompt.
void SoundAlarm() {
  platform::Console& c = platform::CurrentConsole();
  c.Tone(3000, 2);
  c.Tone(2000, 1);
  c.Silence(5);
  c.Tone(3000, 2);
}

// A notice at row 25, column 5 in 9 on 2 for the two-tone pause, on the
// row cleared for it.
void FlashOnRow25(std::string_view notice) { FlashOnClearedRow(25, 5, notice, 9, 2); }

void FlashPleaseWait() { FlashOnRow25(kPleaseWait); }

// Shows a prompt of segments (text, foreground) on background 12 at row 25
// from col (earlier when it would pass column 80), on the row cleared for
// it, waits for one of keys or Esc and puts the row back. Returns true for
// the first key, false for Esc (with anyKey: waits for any key and returns
// false).
struct Segment {
  std::string text;
  int foreground;
};
bool Prompt(int col, const std::vector<Segment>& segments, std::string_view keys, bool anyKey = false) {
  std::size_t width = 0;
  for (const auto& s : segments) width += s.text.size();
  col = std::max(1, std::min(col, 81 - static_cast<int>(width)));
  ClearedRow cleared(25);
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
  return !anyKey && !keys.empty() && position == 1;
}

// The prompt's segments after a message: "R" picked out in 15 on 12.
std::vector<Segment> WithChoices(std::string message, bool retryable, int foreground) {
  if (!retryable) return {{message + EscChoice(), foreground}};
  std::string choice = RetryChoice();
  std::size_t r = choice.find("[R]") + 1;
  return {{message + choice.substr(0, r), foreground}, {"R", 15}, {choice.substr(r + 1), foreground}};
}

// The index routines' own notices on the screen.
class ScreenIndexNotices : public IndexNotices {
 public:
  void DataFileInUse() override { FlashOnRow25(InUseText(English())); }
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
    // R: the count stays, so a new refusal prompts at once.
    if (Prompt(5, WithChoices(InUseText(English()), true, 10), "r")) return ErrorAction::Retry;
    count = 99;
    g_givenUp = e.number;
    return ErrorAction::Skip;
  }
  SoundAlarm();
  std::string text = (English() ? std::string("  Error number ") : "  มีสิ่งผิดปกติ หมายเลข "_tis.str()) +
                     text::Str(e.number) + " " + NameSuffix(e.number, English()) +
                     (English() ? std::string(": [R]etry / Esc = stop the program ")
                                : ": กด [R]etry / Esc = หยุดการทำงาน "_tis.str());
  if (Prompt(15, {{text, 8}}, "r")) return ErrorAction::Retry;
  return ErrorAction::EndProgram;
}

void InstallIndexFileErrorHandler() {
  SetIndexFileErrorHandler(&g_indexHandler);
  SetIndexNotices(&g_indexNotices);
}

std::int16_t& LockRetryCount() { return g_lockRetryCount; }

std::string ModuleErrorMessage(int number, bool english, bool& retryable) {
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
  // The texts of the table are English: in English they name the error
  // themselves, in Thai the Thai name follows.
  std::string name = NameSuffix(number, english);
  if (number == platform::err::kFileInUse) {
    retryable = true;
    return InUseText(english);
  }
  for (const auto& t : table) {
    if (t.number == number) {
      retryable = t.retry;
      return english ? std::string(t.text) : t.text + name;
    }
  }
  retryable = true;
  return " Some Error Happen !!!  " + text::Str(number) + " " + name;
}

int GivenUpError() { return g_givenUp; }

ErrorAction ModuleErrorHandler::OnError(const platform::PlatformError& e) {
  bool retryable = true;
  std::string message = ModuleErrorMessage(e.number, English(), retryable);
  bool inUse = e.number == platform::err::kFileInUse;
  if (inUse) {
    FlashPleaseWait();
    g_lockRetryCount = static_cast<std::int16_t>(g_lockRetryCount + 1);
    if (g_lockRetryCount <= 4) return ErrorAction::Retry;
  }
  SoundAlarm();
  g_lockRetryCount = 0;
  if (Prompt(1, WithChoices(message, retryable, 10), retryable ? "R" : "")) return ErrorAction::Retry;
  g_lockRetryCount = 99;
  g_givenUp = e.number;
  return inUse ? ErrorAction::Skip : ErrorAction::ResumeAtExit;
}

ErrorAction ReportingErrorHandler::OnError(const platform::PlatformError& e) {
  bool retryable = true;
  std::string message = ModuleErrorMessage(e.number, English(), retryable) +
                        (English() ? std::string(": press any key ") : ": กดแป้นใด ๆ "_tis.str());
  SoundAlarm();
  Prompt(1, {{message, 10}}, "", true);
  g_givenUp = e.number;
  return ErrorAction::ResumeAtExit;
}

}  // namespace payroll::lib
