/*
 * Starts the employee master program, which never returns, under the platform's wrapper.
 */
#include "empmast/empmast_program.hpp"
#include "platform/process.hpp"

int main() {
  return payroll::platform::RunProgramMain([]() -> int { payroll::empmast::RunEmployeeMasterProgram(); });
}
