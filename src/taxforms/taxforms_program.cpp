#include "taxforms/taxforms_program.hpp"

namespace payroll::taxforms {

frame::ProgramDescription TaxFormsProgram() {
  frame::ProgramDescription p;
  p.Name = "TAXFORMS";
  p.ModuleErrorHandler = true;
  p.PayMonth = frame::PayMonthCheck::StayWhenNotSet;
  p.TitleCount = 5;
  p.TakesPageLines = true;
  // Menu codes 3060102, 3060202, 3060403 (diskette files) and 3060401,
  // 3060402 (PND 91 printouts) join this table as they are built.
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::DeleteSelectionList, frame::ExitStep::WriteContext,
            frame::ExitStep::ShowBanner};
  p.NextProgram = "IDXBUILD.exe";
  return p;
}

void RunTaxFormsProgram() { frame::RunProgramFrame(TaxFormsProgram()); }

}  // namespace payroll::taxforms
