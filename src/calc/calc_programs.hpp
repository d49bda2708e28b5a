// CALCPICK, the launcher that picks one employee, and CALCSTEP, which
// computes and explains that employee's pay and starts CALCPICK again.
#pragma once

#include "frame/program_frame.hpp"

namespace payroll::calc {

frame::ProgramDescription PayExplanationLauncher();
frame::ProgramDescription PayExplanationProgram();

[[noreturn]] void RunPayExplanationLauncher();
[[noreturn]] void RunPayExplanationProgram();

}  // namespace payroll::calc
