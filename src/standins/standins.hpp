// Stand-ins for the suite's own outside programs, the least that lets the
// five payroll programs run end to end:
//   MAINMENU  the menu: user, pay month, language, the menu item; it starts
//             the item's program (making the selection list and the bank
//             choice the batch programs expect) and Esc leaves the suite.
//             It checks the user against "PASS-PAY.PAW" and the month
//             against its period folder (a missing one may be made by the
//             period set-up), says when a program ended on an error, and
//             refuses to start outside a company's program folder;
//   PERSETUP  sets the context's pay month into the period folder, then
//             starts the program named in "P!.DAT"; asked by the menu for a
//             month without a folder, it makes the folder from the newest
//             period first;
//   IDXBUILD  hands back to the menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace payroll::standins {

struct MenuItem {
  std::int32_t code;
  const char* program;
  const char* english;
  const char* thai;  // UTF-8; shown in TIS-620
};

const std::vector<MenuItem>& MenuItems();

// The month set in the newest period folder beside the program folder,
// "MM-YYYY" (Buddhist era); "" when there is none.
std::string NewestPayMonth();

// "P!InxSQL.INX" in the master folder: every employee of "J!Person.DAT" in
// code order, one group. Returns 0, or the error number when it could not
// be written.
int WriteSelectionList();
// "PAY_MEM.DAT" in the master folder with the bank number; 0 or the error.
int WriteBankChoice(int bankNumber);

// The main lines; they end by starting the next program, or (the menu's
// Esc, or no company here: status 1) by returning.
int RunMainMenu();
[[noreturn]] void RunPeriodSetup();
[[noreturn]] void RunIndexBuilder();

}  // namespace payroll::standins
