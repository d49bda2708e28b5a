/*
 * Shows a small prompt, reads four keys and turns each into one byte, either to compare them with
 * a stored form or to write them into record 1 of the system file. Both routes read the keys
 * through ReadKeys while a PromptArea exists, which puts the screen back when it goes out of
 * scope. An empty string stands for Esc throughout, so callers test for it before using the keys.
 */
#include "empmast/salary_password.hpp"

#include <array>
#include <cmath>
#include <set>

#include "frame/program_frame.hpp"
#include "lib/module_screen.hpp"
#include "lib/widgets.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keys.hpp"
#include "platform/settings.hpp"
#include "records/system_record.hpp"
#include "screens/entry_form.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::empmast {

namespace {

constexpr int kPasswordLength = 4;
constexpr std::size_t kPasswordOffset = 16;  // SalaryPassword in the system record
constexpr int kTop = 18, kLeft = 20, kBottom = 22, kRight = 60;

bool English() { return frame::CurrentFrame().LanguageFlag != 0; }

// Any key but a digit counts as 0. With 23, '7' gives 161, while '0' and 'x' both give 0.
int CodeOf(char key, float multiplier) {
  const int digit = key >= '0' && key <= '9' ? key - '0' : 0;
  return text::CInt(static_cast<float>(digit) * multiplier);
}

void PrintAt(int row, int col, std::string_view bytes) {
  platform::Locate(row, col);
  platform::Print(bytes);
}

void BeepTwice() {
  auto& console = platform::CurrentConsole();
  console.Beep();
  console.Beep();
}

// The prompt's area, saved while it is shown.
class PromptArea {
 public:
  PromptArea() {
    // The save stack counts from 0, the clearing from 1.
    lib::PushScreenRect(kTop - 1, kLeft - 1, kBottom - 1, kRight - 1);
    // Clearing must follow the push, or the save stack would hold the blanked area.
    lib::ClearWindow(kTop, kLeft, kBottom, kRight);
  }
  ~PromptArea() { lib::PopScreenRect(kTop - 1, kLeft - 1, kBottom - 1, kRight - 1); }
  PromptArea(const PromptArea&) = delete;
  PromptArea& operator=(const PromptArea&) = delete;
};

// What the prompt reads; "" after Esc.
std::string ReadKeys() {
  platform::Color(7, 0);
  PrintAt(19, 30, "KEY WORD = * * * * ");
  PrintAt(21, 30, English() ? std::string("<==PRESS PASSWORD==>") : "<====กดรหัสผ่าน====>"_tis.str());
  PrintAt(20, 30, "PASSWORD = ");
  auto& console = platform::CurrentConsole();
  std::string typed;
  for (int k = 0; k < kPasswordLength; ++k) {
    const platform::Key key = console.ReadKey();
    if (!key.IsExtended() && key.ch == platform::keys::kEsc) return "";
    typed += static_cast<char>(key.ch);  // an extended key counts as a non-digit
    console.Beep();
    // The label's 11 characters end at column 40, so the stars land on 41, 43, 45 and 47.
    PrintAt(20, 41 + 2 * k, "* ");
  }
  return typed;
}

}  // namespace

bool MultiplierMapsDigits(float multiplier) {
  if (!std::isfinite(multiplier)) return false;
  std::set<int> codes;
  for (char d = '0'; d <= '9'; ++d) {
    const int code = CodeOf(d, multiplier);
    // With 23 the codes run from 0 to 207 and pass. 16 fails because '2' gives 32, the blank, and
    // 29 because '9' gives 261.
    if (code < 0 || code > 255 || code == ' ' || !codes.insert(code).second) return false;
  }
  return true;
}

float SalaryPasswordMultiplier() {
  const auto m = static_cast<float>(text::Val(platform::CurrentSettings().Raw("salary_password_multiplier")));
  // A setting of 0 would give each digit the code 0, so the built-in value takes over. A stored
  // form matches only while the multiplier in force yields the same codes.
  return MultiplierMapsDigits(m) ? m : kDefaultSalaryPasswordMultiplier;
}

std::string SalaryPasswordForm(std::string_view typed, float multiplier) {
  std::string form;
  for (char c : typed) form += static_cast<char>(CodeOf(c, multiplier));
  return form;
}

std::string ReadSalaryPassword() {
  PromptArea area;
  return ReadKeys();
}

bool AskSalaryPassword(std::string_view stored, std::int16_t& state) {
  PromptArea area;
  const std::string typed = ReadKeys();
  if (typed.empty()) {
    BeepTwice();
    return false;
  }
  // The comparison includes the length, so a stored form of other than four bytes matches nothing.
  const bool right = SalaryPasswordForm(typed, SalaryPasswordMultiplier()) == stored;
  std::string message;
  if (English()) {
    message = right ? "  PASSWORD CORRECT  " : "  PASSWORD WRONG  ";
  } else {
    message = right ? "  กดรหัสผ่านถูกต้อง  "_tis.str() : "  กดรหัสผ่านไม่ถูกต้อง  "_tis.str();
  }
  PrintAt(21, 30, message);
  state = right ? -1 : 0;
  platform::CurrentConsole().Present("pause");
  BeepTwice();
  return right;
}

platform::Outcome SetSalaryPassword(int systemFile) {
  // The prompt is gone before the lock is taken, so the record is not held while the user types.
  std::string typed = ReadSalaryPassword();
  if (typed.empty()) {
    BeepTwice();
    return platform::Outcome::Done;
  }
  auto& files = platform::CurrentFiles();
  platform::Outcome o = files.Lock(systemFile, 1, 1);
  if (platform::Ok(o)) {
    std::string record;
    o = files.Get(systemFile, 1, record);
    if (platform::Ok(o)) {
      // Four bytes replace four, so the record keeps its length and its other fields stay as just
      // read.
      record.replace(kPasswordOffset, kPasswordLength, SalaryPasswordForm(typed, SalaryPasswordMultiplier()));
      o = files.Put(systemFile, 1, record);
    }
    // Reached after a failed Get or Put as well, but only when the lock was obtained.
    files.Unlock(systemFile, 1, 1);
  }
  BeepTwice();
  if (!platform::Ok(o)) lib::FlashMessage(21, 30, screens::NotSavedMessage(frame::CurrentFrame().LanguageFlag));
  return o;
}

}  // namespace payroll::empmast
