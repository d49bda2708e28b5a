// TAXFORMS: the withholding-tax diskette files and the PND 91 printouts.
#pragma once

#include "frame/program_frame.hpp"

namespace payroll::taxforms {

frame::ProgramDescription TaxFormsProgram();
[[noreturn]] void RunTaxFormsProgram();

}  // namespace payroll::taxforms
