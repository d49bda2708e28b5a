// CALCPICK's picking loop: the clerk picks one employee after the other;
// one who is paid in this period is handed over to CALCSTEP, one who is not
// has the period's amounts cleared.
#pragma once

#include <cstdint>
#include <string>

#include "frame/program_frame.hpp"
#include "screens/employee_selection.hpp"

namespace payroll::calc {

// The picker's title by language and mode.
std::string LauncherTitle(int languageFlag, std::int16_t mode);

// The launcher's form: its title and help, code and name only, no records
// made, and the proposal of the next employee to calculate (only when some
// pay group pays salary in this period).
screens::EmployeeSelectionOptions LauncherSelectionOptions(const frame::FrameState& state, std::int16_t mode);

// Runs the picking loop until the clerk leaves the picker (Esc, or no
// employee at all); a pick of a paid employee writes the session's
// hand-over and starts CALCSTEP instead of returning.
void PickEmployeeForExplanation(frame::FrameState& state, std::int16_t mode);

}  // namespace payroll::calc
