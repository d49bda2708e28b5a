#include "empmast/empmast_program.hpp"

#include "empmast/employee_pages.hpp"
#include "empmast/setup_tables.hpp"

namespace payroll::empmast {

frame::ProgramDescription EmployeeMasterProgram() {
  frame::ProgramDescription p;
  p.Name = "EMPMAST";
  p.ModuleErrorHandler = true;
  p.PayMonth = frame::PayMonthCheck::HandOverWhenNotSet;
  p.ReadsRights = true;
  p.TitleCount = 6;
  p.Dispatch = {
      {1040000,
       [](frame::FrameState& s) {
         // The salary password is asked at most once a run: the state
         // starts as the user number and lives as long as the pages.
         std::int16_t salaryPasswordState = s.UserNumber;
         RunEmployeePageLoop(salaryPasswordState);
       }},
      {4010700, [](frame::FrameState&) { RunPayTableSetup(1); }},
      {4010800, [](frame::FrameState&) { RunPayTableSetup(2); }},
  };
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::ShowBanner, frame::ExitStep::WriteContext};
  p.NextProgram = "MAINMENU.exe";
  return p;
}

void RunEmployeeMasterProgram() { frame::RunProgramFrame(EmployeeMasterProgram()); }

}  // namespace payroll::empmast
