#include "bankdisk/bankdisk_program.hpp"

namespace payroll::bankdisk {

frame::ProgramDescription BankTransferProgram() {
  frame::ProgramDescription p;
  p.Name = "BANKDISK";
  p.ModuleErrorHandler = true;
  p.TitleCount = 5;
  // Menu code 3050200 (the transfer file) joins this table with the run.
  p.Banner = frame::ExitBanner::AfterContext;
  p.DeletesSelectionList = true;
  p.NextProgram = "IDXBUILD.exe";
  return p;
}

void RunBankTransferProgram() { frame::RunProgramFrame(BankTransferProgram()); }

}  // namespace payroll::bankdisk
