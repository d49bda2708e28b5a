/*
 * Runs the bank transfer program through the platform's common program entry point.
 */
#include "bankdisk/bankdisk_program.hpp"
#include "platform/process.hpp"

int main() {
  return payroll::platform::RunProgramMain([]() -> int { payroll::bankdisk::RunBankTransferProgram(); });
}
