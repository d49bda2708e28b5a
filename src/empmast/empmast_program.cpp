#include "empmast/empmast_program.hpp"

namespace payroll::empmast {

frame::ProgramDescription EmployeeMasterProgram() {
  frame::ProgramDescription p;
  p.Name = "EMPMAST";
  p.ModuleErrorHandler = true;
  p.PayMonth = frame::PayMonthCheck::HandOverWhenNotSet;
  p.ReadsRights = true;
  p.TitleCount = 6;
  // Menu codes 1040000 (employee pages), 4010700 (pay groups) and 4010800
  // (bank table) join this table as their screens are built.
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::ShowBanner, frame::ExitStep::WriteContext};
  p.NextProgram = "MAINMENU.exe";
  return p;
}

void RunEmployeeMasterProgram() { frame::RunProgramFrame(EmployeeMasterProgram()); }

}  // namespace payroll::empmast
