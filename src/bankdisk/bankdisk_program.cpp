/*
 * Fills in a ProgramDescription whose single dispatch entry calls CreateBankTransferFile, and
 * hands it to the program frame to run; the exit steps and the next program are part of the same
 * description.
 */
#include "bankdisk/bankdisk_program.hpp"

#include "bankdisk/transfer_run.hpp"

namespace payroll::bankdisk {

frame::ProgramDescription BankTransferProgram() {
  frame::ProgramDescription p;
  p.Name = "BANKDISK";
  p.ModuleErrorHandler = true;
  p.TitleCount = 5;
  p.Dispatch = {{3050200, [](frame::FrameState&) { CreateBankTransferFile(); }}};
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::DeleteSelectionList, frame::ExitStep::WriteContext,
            frame::ExitStep::ShowBanner};
  p.NextProgram = "IDXBUILD.exe";
  return p;
}

void RunBankTransferProgram() { frame::RunProgramFrame(BankTransferProgram()); }

}  // namespace payroll::bankdisk
