#include "empmast/empmast_program.hpp"

#include "empmast/employee_pages.hpp"

namespace payroll::empmast {

frame::ProgramDescription EmployeeMasterProgram() {
  frame::ProgramDescription p;
  p.Name = "EMPMAST";
  p.ModuleErrorHandler = true;
  p.PayMonth = frame::PayMonthCheck::HandOverWhenNotSet;
  p.ReadsRights = true;
  p.TitleCount = 6;
  // Menu codes 4010700 (pay groups) and 4010800 (bank table) join this
  // table as their screens are built.
  p.Dispatch = {
      {1040000,
       [](frame::FrameState& s) {
         // The salary password is asked at most once a run: the state
         // starts as the user number and lives as long as the pages.
         std::int16_t salaryPasswordState = s.UserNumber;
         RunEmployeePageLoop(salaryPasswordState);
       }},
  };
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::ShowBanner, frame::ExitStep::WriteContext};
  p.NextProgram = "MAINMENU.exe";
  return p;
}

void RunEmployeeMasterProgram() { frame::RunProgramFrame(EmployeeMasterProgram()); }

}  // namespace payroll::empmast
