// The state of the running program: who works, in which language, on which
// pay month and folders, with which titles. The program frame fills it at
// start-up (src/frame/) and it stays fixed after that, but for the rights
// string; every layer from lib up reads it here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace payroll::lib {

struct FrameState {
  std::string MasterFolder = "..\\MASTER\\";
  std::string PeriodFolder;  // "..\Y2547M05\"
  std::string WorkDate;      // "DD-MM-YYYY", Buddhist era
  std::string PayMonth;      // "MM-YYYY" of the user context
  std::string UserCode;
  std::int16_t UserNumber = 0;
  std::int32_t MenuCode = 0;
  std::int16_t LanguageFlag = 0;  // 1 English, 0 Thai
  std::int16_t DisplayMode = 0;   // the user context's second display flag
  std::int16_t CarriedCode = 0;
  std::string RoundingSetting;
  std::string CompanyLine;
  std::string Rights;
  // Title bar, vendor line, F1, Esc and F3 labels (EMPMAST: the F8 label
  // sixth); as many as the program asks for.
  std::vector<std::string> TitleTexts;
  std::int16_t PageLines = 0;
  // Set by a program's own start-up step (CALCSTEP: the hand-over record).
  std::int16_t FileBase = 1;
};

// The state of this process's frame.
FrameState& CurrentFrame();

}  // namespace payroll::lib
