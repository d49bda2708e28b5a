/*
 * Runs the tax forms program inside the platform's main wrapper and returns its status.
 */
#include "platform/process.hpp"
#include "taxforms/taxforms_program.hpp"

int main() {
  return payroll::platform::RunProgramMain([]() -> int { payroll::taxforms::RunTaxFormsProgram(); });
}
