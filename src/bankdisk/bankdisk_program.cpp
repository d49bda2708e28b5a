#include "bankdisk/bankdisk_program.hpp"

namespace payroll::bankdisk {

frame::ProgramDescription BankTransferProgram() {
  frame::ProgramDescription p;
  p.Name = "BANKDISK";
  p.ModuleErrorHandler = true;
  p.TitleCount = 5;
  // Menu code 3050200 (the transfer file) joins this table with the run.
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::DeleteSelectionList, frame::ExitStep::WriteContext,
            frame::ExitStep::ShowBanner};
  p.NextProgram = "IDXBUILD.exe";
  return p;
}

void RunBankTransferProgram() { frame::RunProgramFrame(BankTransferProgram()); }

}  // namespace payroll::bankdisk
