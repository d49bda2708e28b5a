/*
 * Names the hand-over file after the terminal session. SessionKey takes the key from the
 * environment or makes one and stores it there, StepHandoffPath builds the file name from it, and
 * RequireStepHandoffPath turns a refused key into a message and the exit path.
 */
#include "frame/step_handoff.hpp"

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"
#include "records/step_handoff_record.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::frame {

namespace {

// Dots, backslashes and Thai bytes all fail here, so a key cannot change the folder or the
// extension of the file name.
bool KeyCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// A key no other session has: the host name (what of it may stand in a
// key), the process id, the date and the second of the day.
std::string NewSessionKey() {
  std::string host;
  for (char c : platform::HostName())
    if (KeyCharacter(c) && host.size() < 32) host += c;
  // A host name with no usable character, such as one all in Thai, would otherwise start the key
  // with "-".
  if (host.empty()) host = "host";
  auto& clock = platform::CurrentClock();
  const platform::CivilDate d = clock.Today();
  const long second = static_cast<long>(clock.SecondsSinceMidnight());
  // Host PC1, process 420, 5 March 2024 at 09:00:00 gives "PC1-420-20240305-32400".
  return host + "-" + std::to_string(platform::ProcessId()) + "-" + text::ZeroPad(d.year, 4) +
         text::ZeroPad(d.month, 2) + text::ZeroPad(d.day, 2) + "-" + text::ZeroPad(second, 5);
}

}  // namespace

bool IsSessionKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!KeyCharacter(c)) return false;
  return true;
}

std::optional<std::string> SessionKey() {
  if (auto set = platform::GetEnv(kSessionVariable); set && !set->empty()) {
    if (!IsSessionKey(*set)) return std::nullopt;
    return *set;
  }
  std::string key = NewSessionKey();
  // Storing the key keeps later calls on the same file; a key made again a second later would name
  // another one.
  platform::SetEnv(kSessionVariable, key);
  return key;
}

std::optional<std::string> StepHandoffPath(const lib::FrameState& s) {
  auto key = SessionKey();
  if (!key) return std::nullopt;
  const std::string name = records::StepHandoffRecord::kFileName;  // "TrStep.DAT"
  const auto dot = name.rfind('.');
  // The key goes in before the last dot: key "A1" gives "TrStep-A1.DAT".
  return s.MasterFolder + name.substr(0, dot) + "-" + *key + name.substr(dot);
}

std::string SessionKeyRefusedText(int languageFlag) {
  if (languageFlag != 0) return "PAYROLL_SESSION may hold only letters, digits and \"-\": nothing done";
  static constexpr auto kThai = "PAYROLL_SESSION ใช้ได้เฉพาะตัวอักษร ตัวเลข และ \"-\": ไม่ได้ทำรายการ"_tis;
  return std::string(std::string_view(kThai));
}

std::string RequireStepHandoffPath(const lib::FrameState& s, std::string_view program) {
  if (auto path = StepHandoffPath(s)) return *path;
  platform::TellOnExit(std::string(program) + ": " + SessionKeyRefusedText(1));
  platform::Locate(25, 1);
  platform::Color(15, 4);
  platform::Print(text::PadRight(SessionKeyRefusedText(s.LanguageFlag), 80));
  platform::Color(7, 0);
  platform::CurrentConsole().Pause(3);
  throw platform::ResumeAtExitSignal{};
}

}  // namespace payroll::frame
