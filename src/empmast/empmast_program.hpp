// EMPMAST: the pay side of each employee's record and the pay-group and
// bank tables.
#pragma once

#include "frame/program_frame.hpp"

namespace payroll::empmast {

// The program's description for the frame: dispatch, pay-month policy,
// exit steps.
frame::ProgramDescription EmployeeMasterProgram();

[[noreturn]] void RunEmployeeMasterProgram();

}  // namespace payroll::empmast
