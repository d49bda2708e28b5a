/*
 * Runs the pay explanation launcher inside the platform's program wrapper.
 */
#include "calc/calc_programs.hpp"
#include "platform/process.hpp"

int main() {
  return payroll::platform::RunProgramMain([]() -> int { payroll::calc::RunPayExplanationLauncher(); });
}
