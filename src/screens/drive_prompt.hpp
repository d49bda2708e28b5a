// The drive prompt: where BANKDISK copies the bank file and TAXFORMS writes
// the tax file. One routine, with each program's look and rules as data.
//
//   char drive = 'A';
//   if (AskForDrive(BankDiskDrivePrompt(), drive) == DriveAnswer::Go) copy to drive
//   // TAXFORMS with its existence test, which may still say no:
//   AskForDrive(TaxFormsDrivePrompt(), drive, [&](char d) { return MayReplace(d); });
//
// Keys: A names drive A; X, then a letter, names that drive; Y goes on with
// the drive shown. Only a letter A-Z (either case) that a drive_X setting
// maps is taken as a drive: any other key after X (a digit, "/", a function
// key, Esc), or A or a letter whose drive is not mapped, beeps and shows the
// prompt again with the drive unchanged. Keys are taken in ASCII upper case.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace payroll::screens {

struct DrivePrompt {
  // The prompt at (row, column), 1-based: text, the drive letter, ready,
  // each in its colours (as SetScreenColor takes them). Before it,
  // blankWidth blanks from blankColumn of the same row (0: none); after it
  // `beeps` beeps.
  int row = 22, column = 5;
  int blankColumn = 0, blankWidth = 0;
  std::string text;
  int textForeground = 15, textBackground = 0;
  int letterForeground = 0, letterBackground = 7;
  std::string ready;
  int readyForeground = 15, readyBackground = 0;
  int beeps = 0;
  // The Thai keyboard around the first key: switched with (service, 0),
  // put back with service 2 (lib/thai_keyboard.hpp). The key after X is
  // read without switching.
  std::int16_t keyboardService = 1;
  // After X: secondBlankWidth blanks from secondBlankColumn of secondRow,
  // then secondText at secondColumn, and the key that names the drive.
  int secondRow = 22, secondBlankColumn = 6, secondBlankWidth = 70, secondColumn = 25;
  std::string secondText;
  // First keys (upper case, Esc as "\x1b") that end the prompt without
  // going on.
  std::string cancelKeys;
  // Drive letters that, named after X, also end the prompt without going
  // on ("" shows the prompt again).
  std::string lettersThatEnd;
};

enum class DriveAnswer { Go, Cancel };

// Shows the prompt until it is answered. drive holds the drive shown ("A"
// at a run's start) and receives every drive named. Y answers Go, unless
// confirm is given and answers false for the drive: then Cancel.
DriveAnswer AskForDrive(const DrivePrompt& prompt, char& drive, const std::function<bool(char)>& confirm = {});

// BANKDISK's prompt on row 22: two beeps, keyboard service 1, N cancels,
// Esc shows it again, X then Y or N names the drive and ends without a copy.
DrivePrompt BankDiskDrivePrompt();
// TAXFORMS's prompt on row 20, centred with its texts: keyboard service 2,
// N or Esc cancels, a letter after X (Y and N too) only names the drive.
DrivePrompt TaxFormsDrivePrompt();

}  // namespace payroll::screens
