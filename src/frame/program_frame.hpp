// The frame every one of the five programs runs in: start from the user
// context the previous program left, settle the pay month and the folders,
// read the user's rights, set the title texts, run the function the menu
// code names, and end by writing the context back and starting the next
// program. One frame, driven by a small description per program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors.hpp"

namespace payroll::frame {

// The frame state, fixed after start-up (but for the rights string).
struct FrameState {
  std::string MasterFolder = "..\\MASTER\\";
  std::string PeriodFolder;  // "..\Y2547M05\"
  std::string WorkDate;      // "DD-MM-YYYY", Buddhist era
  std::string PayMonth;      // "MM-YYYY" of the user context
  std::string UserCode;
  std::int16_t UserNumber = 0;
  std::int32_t MenuCode = 0;
  std::int16_t LanguageFlag = 0;
  std::int16_t DisplayMode = 0;
  std::int16_t CarriedCode = 0;
  std::string RoundingSetting;
  std::string CompanyLine;
  std::string Rights;
  std::vector<std::string> TitleTexts;
  std::int16_t PageLines = 0;
  // Set by a program's own start-up step (CALCSTEP: the hand-over record).
  std::int16_t FileBase = 1;
};

enum class PayMonthCheck {
  None,                // BANKDISK, CALCSTEP: "P!System.SYS" is not read
  HandOverWhenNotSet,  // EMPMAST, CALCPICK: no month set starts PERSETUP
  StayWhenNotSet,      // TAXFORMS: no month set keeps the context's month
};

enum class ExitBanner { None, BeforeContext, AfterContext };

struct ProgramDescription {
  std::string Name;             // as stored in "P!.DAT": "EMPMAST", "CALCPICK"
  bool ModuleErrorHandler = false;  // else errors are named and the exit path taken
  PayMonthCheck PayMonth = PayMonthCheck::None;
  bool ReadsRights = false;     // with file base FrameState::FileBase
  int TitleCount = 0;           // 0, 5 or 6
  bool TakesPageLines = false;  // TAXFORMS
  // Runs after the context is read, before the working-date rule.
  std::function<void(FrameState&)> StartUp;
  // Menu code -> function. A code not listed runs nothing.
  std::vector<std::pair<std::int32_t, std::function<void(FrameState&)>>> Dispatch;
  // Runs in place of the dispatch when set (CALCSTEP).
  std::function<void(FrameState&)> Body;
  ExitBanner Banner = ExitBanner::None;
  bool DeletesStepHandoff = false;   // CALCPICK
  bool DeletesSelectionList = false; // BANKDISK, TAXFORMS
  std::string NextProgram;           // "MAINMENU.exe"
};

// Runs a program from start-up to the hand-over; never returns normally
// (the hand-over or the end of the program unwinds as a signal).
[[noreturn]] void RunProgramFrame(const ProgramDescription& program);

// A step given up (Skipped) leaves nothing to work on: the program takes its
// exit path (throws ResumeAtExitSignal).
void Require(platform::Outcome o);

// The state of the running frame.
FrameState& CurrentFrame();

// The pay month "MM-YYYY" of a period code "Y2547M05".
std::string PayMonthOfPeriodCode(std::string_view periodCode);
// "MM-YYYY" with a month 01-12 and four digits; anything else is no month.
bool IsPayMonthText(std::string_view text);
// The last day of a pay month "MM-YYYY" as "DD-MM-YYYY".
std::string LastDayOfPayMonth(std::string_view payMonth);
// The working-date rule: WorkDate becomes the last day of the pay month
// when its last 7 characters differ from it.
void ApplyWorkingDateRule(FrameState& state);

// Reads the pay month of "P!System.SYS" in the period folder and switches
// to it when it is set and differs; when it is not set, hands over to
// PERSETUP (HandOverWhenNotSet) or stays (StayWhenNotSet).
void CheckPayMonth(FrameState& state, PayMonthCheck policy, std::string_view programName);

// The title bar, vendor line and key labels by language (count 5 or 6).
void SetHeaderTexts(FrameState& state, int count);

}  // namespace payroll::frame
