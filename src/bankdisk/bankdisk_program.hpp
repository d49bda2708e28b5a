// BANKDISK: the salary-transfer file of the selected employees for a bank.
#pragma once

#include "frame/program_frame.hpp"

namespace payroll::bankdisk {

frame::ProgramDescription BankTransferProgram();
[[noreturn]] void RunBankTransferProgram();

}  // namespace payroll::bankdisk
