/*
 * Runs a keyboard dialogue that settles on a drive letter, with its look and keys taken from a
 * DrivePrompt. AskForDrive loops: Show draws the prompt, a key is read, and that key names a
 * drive, ends the dialogue or leads to another round. An accepted letter goes into the caller's
 * variable at once, so it stays changed even if the answer is later Cancel.
 */
#include "screens/drive_prompt.hpp"

#include "text/tis620.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"
#include "platform/paths.hpp"
#include "lib/module_screen.hpp"
#include "lib/thai_keyboard.hpp"
#include "lib/widgets.hpp"

namespace payroll::screens {

namespace {

constexpr auto kBankDiskText = "           นำแผ่นดิสก์เข้าเครื่อง ระบุ DRIVE (A/X) "_tis;
constexpr auto kBankDiskReady = ":\u00A0พร้อมแล้วกด (Y/N)"_tis;
constexpr auto kTaxFormsText = " นำแผ่น Diskette ใส่ในช่องอ่าน (A/X) "_tis;
constexpr auto kTaxFormsReady = " พร้อมแล้วกด <Y> "_tis;
constexpr auto kDriveIs = "Drive ที่กำหนดคือ:"_tis;

// The key's character in ASCII upper case; 0 for an extended key.
char UpperKey(platform::Key k) {
  if (k.IsExtended()) return 0;
  const char c = static_cast<char>(k.ch);
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// UpperKey gives 0 for an extended key, which must match no set.
bool OneOf(char c, const std::string& set) { return c != 0 && set.find(c) != std::string::npos; }

void Blank(int row, int column, int width) {
  // The right edge is inclusive: width 70 from column 5 clears columns 5 to 74.
  if (width > 0) lib::ClearWindow(row, column, row, column + width - 1);
}

void PrintIn(int foreground, int background, std::string_view bytes) {
  lib::SetScreenColor(foreground, background);
  platform::Print(bytes);
}

void Show(const DrivePrompt& p, char drive) {
  Blank(p.row, p.blankColumn, p.blankWidth);
  platform::Locate(p.row, p.column);
  PrintIn(p.textForeground, p.textBackground, p.text);
  PrintIn(p.letterForeground, p.letterBackground, std::string(1, drive));
  PrintIn(p.readyForeground, p.readyBackground, p.ready);
  // AskForDrive prints secondText without setting a colour, so it depends on this reset.
  lib::SetScreenColor(7, 0);
  for (int i = 0; i < p.beeps; ++i) platform::CurrentConsole().Beep();
}

}  // namespace

DriveAnswer AskForDrive(const DrivePrompt& p, char& drive, const std::function<bool(char)>& confirm) {
  auto& console = platform::CurrentConsole();
  for (;;) {
    Show(p, drive);
    platform::Key key;
    {
      // Lives only to the end of this block, so the keyboard is put back before a key after X is
      // read.
      lib::KeyboardSwitch english(p.keyboardService, 0);
      key = console.ReadKey();
    }
    const char first = UpperKey(key);
    // Tested ahead of cancelKeys, so an A, X or Y listed there would have no effect.
    if (first == 'A' || first == 'X') {
      char letter = first;
      if (first == 'X') {
        Blank(p.secondRow, p.secondBlankColumn, p.secondBlankWidth);
        platform::Locate(p.secondRow, p.secondColumn);
        platform::Print(p.secondText);
        letter = UpperKey(console.ReadKey());
      }
      if (!platform::DriveMapped(letter)) {
        console.Beep();
        continue;
      }
      drive = letter;
      // Reached only with a mapped letter: in the bank prompt, X then N ends it if drive N is
      // mapped, else it beeps and asks again.
      if (first == 'X' && OneOf(letter, p.lettersThatEnd)) return DriveAnswer::Cancel;
    } else if (first == 'Y') {
      // An empty confirm counts as consent and is not called, since calling an empty std::function
      // throws.
      return !confirm || confirm(drive) ? DriveAnswer::Go : DriveAnswer::Cancel;
    } else if (OneOf(first, p.cancelKeys)) {
      return DriveAnswer::Cancel;
    }
  }
}

DrivePrompt BankDiskDrivePrompt() {
  return {.row = 22,
          .column = 5,
          .blankColumn = 5,
          .blankWidth = 70,
          .text = std::string(kBankDiskText),
          .ready = std::string(kBankDiskReady),
          .beeps = 2,
          .keyboardService = 1,
          .secondText = std::string(kDriveIs),
          .cancelKeys = "N",
          .lettersThatEnd = "YN"};
}

DrivePrompt TaxFormsDrivePrompt() {
  // Built first because the column comes from their lengths: 50 bytes together give (80 - 50) / 2
  // = 15.
  const std::string text(kTaxFormsText), ready(kTaxFormsReady);
  return {.row = 20,
          .column = static_cast<int>(80 - ready.size() - text.size()) / 2,
          .text = text,
          .textForeground = 12,
          .textBackground = 3,
          .ready = ready,
          .readyForeground = 7,
          .readyBackground = 0,
          .keyboardService = 2,
          .secondText = std::string(kDriveIs),
          .cancelKeys = "N\x1b",
          .lettersThatEnd = ""};
}

}  // namespace payroll::screens
