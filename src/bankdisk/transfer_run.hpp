// The bank transfer run of BANKDISK (menu code 3050200): the bank the menu
// chose, every employee of the selection list recalculated and stored, the
// payable ones handed to the bank's writer, the count and total on the
// screen, the employees left out listed, the drive asked for and the
// finished file copied there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace payroll::bankdisk {

// The run, on the frame's values (lib::CurrentFrame()).
void CreateBankTransferFile();

// An employee of the list who is not in the bank's file although the list
// names them: their records were in use at another workstation (the
// recalculation or the transfer amount was given up), or the list's record
// number names no employee.
struct LeftOut {
  enum class Why { InUse, NotFound };
  Why why = Why::InUse;
  std::int32_t personNumber = 0;
  std::string code;  // blank for NotFound
  std::string name;  // in the user's language
};

// The window that lists them, a page at a time, with the row-25 line that
// says how many are not in the file; a key turns each page.
void ShowLeftOut(const std::vector<LeftOut>& leftOut, int languageFlag);

// Texts of the run (TIS-620).
std::string NoTransferFormatText(int languageFlag);
std::string SelectionListInUseText(int languageFlag);
std::string NotCopiedText(const std::string& file, char drive, int languageFlag);

}  // namespace payroll::bankdisk
