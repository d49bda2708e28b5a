/*
 * Describes the two pay-explanation programs as data and gives each description to the frame to
 * run. CALCPICK reaches the employee picking through its two menu codes, which differ only in the
 * mode passed on; CALCSTEP checks the hand-over at start-up, works in its body and names CALCPICK
 * as the next program.
 */
#include "calc/calc_programs.hpp"

#include "calc/calc_common.hpp"
#include "calc/calc_step.hpp"
#include "calc/launcher.hpp"
#include "frame/step_handoff.hpp"

namespace payroll::calc {

frame::ProgramDescription PayExplanationLauncher() {
  frame::ProgramDescription p;
  p.Name = "CALCPICK";
  // A session key that cannot name a file is refused before anything is
  // written.
  p.StartUp = [](frame::FrameState& s) { static_cast<void>(frame::RequireStepHandoffPath(s, "CALCPICK")); };
  p.PayMonth = frame::PayMonthCheck::HandOverWhenNotSet;
  p.ReadsRights = true;
  p.TitleCount = 5;
  p.Dispatch = {
      {kAdjustMenuCode, [](frame::FrameState& s) { PickEmployeeForExplanation(s, kAdjustMode); }},
      {kShowMenuCode, [](frame::FrameState& s) { PickEmployeeForExplanation(s, kShowMode); }},
  };
  // The hand-over is deleted on this exit only; CALCSTEP's exit list has no such step and leaves
  // the file in place.
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::DeleteStepHandoff, frame::ExitStep::WriteContext};
  p.NextProgram = "MAINMENU.exe";
  return p;
}

frame::ProgramDescription PayExplanationProgram() {
  frame::ProgramDescription p;
  p.Name = "CALCSTEP";
  p.StartUp = StartStep;
  p.ReadsRights = true;
  p.Body = ExplainEmployeePay;
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::WriteContext};
  p.NextProgram = "CALCPICK.exe";
  return p;
}

void RunPayExplanationLauncher() { frame::RunProgramFrame(PayExplanationLauncher()); }
void RunPayExplanationProgram() { frame::RunProgramFrame(PayExplanationProgram()); }

}  // namespace payroll::calc
