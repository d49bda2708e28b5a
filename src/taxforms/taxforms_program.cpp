/*
 * Describes the program to the shared frame as data, a table that ties five dispatch numbers to an
 * export kind or a printout mode, the exit steps in order and the program that follows, and then
 * hands that description to the frame, from which control does not come back.
 */
#include "taxforms/taxforms_program.hpp"

#include "taxforms/pnd91_print.hpp"
#include "taxforms/tax_export.hpp"

namespace payroll::taxforms {

frame::ProgramDescription TaxFormsProgram() {
  frame::ProgramDescription p;
  p.Name = "TAXFORMS";
  p.ModuleErrorHandler = true;
  p.PayMonth = frame::PayMonthCheck::StayWhenNotSet;
  p.TitleCount = 5;
  p.TakesPageLines = true;
  p.Dispatch = {
      {3060102, [](frame::FrameState&) { ExportTaxFile(TaxFileKind::Pnd1); }},
      {3060202, [](frame::FrameState&) { ExportTaxFile(TaxFileKind::Pnd1K); }},
      {3060403, [](frame::FrameState&) { ExportTaxFile(TaxFileKind::Pnd91); }},
      {3060401, [](frame::FrameState&) { PrintPnd91Forms(kDocuments); }},
      {3060402, [](frame::FrameState&) { PrintPnd91Forms(kRegister); }},
  };
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::DeleteSelectionList, frame::ExitStep::WriteContext,
            frame::ExitStep::ShowBanner};
  p.NextProgram = "IDXBUILD.exe";
  return p;
}

void RunTaxFormsProgram() { frame::RunProgramFrame(TaxFormsProgram()); }

}  // namespace payroll::taxforms
