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

#include "lib/frame_state.hpp"
#include "platform/errors.hpp"

namespace payroll::frame {

// The frame fills lib's frame state (lib::CurrentFrame()); the programs
// name it through the frame.
using lib::CurrentFrame;
using lib::FrameState;

enum class PayMonthCheck {
  None,                // BANKDISK, CALCSTEP: "P!System.SYS" is not read
  HandOverWhenNotSet,  // EMPMAST, CALCPICK: no month set starts PERSETUP
  StayWhenNotSet,      // TAXFORMS: no month set keeps the context's month
};

// The steps of a program's way out, run in the order the program lists
// them; an error given up in one step moves on to the next. The next
// program starts after the last.
enum class ExitStep {
  CloseFiles,           // every open file
  DeleteStepHandoff,    // this session's hand-over file (step_handoff.hpp), if present
  DeleteSelectionList,  // the selection list of the master folder, if present
  ShowBanner,           // the please-wait banner
  WriteContext,         // the user context back into QOR
};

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
  std::vector<ExitStep> Exit = {ExitStep::CloseFiles, ExitStep::WriteContext};
  std::string NextProgram;  // "MAINMENU.exe"
};

// Runs a program from start-up to the hand-over; never returns normally
// (the hand-over or the end of the program unwinds as a signal).
[[noreturn]] void RunProgramFrame(const ProgramDescription& program);

// Writes the user context back and starts the next program: a program's
// own hand-over, outside its exit steps (CALCPICK starting CALCSTEP).
[[noreturn]] void HandOver(const FrameState& state, std::string_view program);

// A step given up (Skipped) leaves nothing to work on: the program takes its
// exit path (throws ResumeAtExitSignal).
void Require(platform::Outcome o);

// A program that takes its exit path because of an error hands the error
// number on in this variable, so that the menu can say the program ended
// on it. Every program starts without it.
inline constexpr const char* kEndedOnErrorVariable = "PAYROLL_ENDED_ON_ERROR";
// The number the program before left there (0: none); the variable is
// taken off.
int TakeEndedOnError();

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
