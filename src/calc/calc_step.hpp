// CALCSTEP's main line: the session's hand-over read and checked, the
// employee's record set opened and locked, the pay-group check, the
// preparation of the period record and the calculation screen; then the
// locks are released and CALCPICK starts again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/program_frame.hpp"
#include "records/person_record.hpp"
#include "records/step_handoff_record.hpp"

namespace payroll::calc {

// What CALCSTEP works on, from a hand-over that passed its checks.
struct StepWork {
  std::int32_t personNumber = 0;
  std::int16_t employmentStatus = 0;
  std::int16_t stepMode = 0;
  std::string periodFolder;  // "..\Y2547M05\"
  records::PersonRecord person;
};

// Checks a hand-over record against the personnel file open on file 3: the
// file base 11, a person number from 1 to the file's record count, and the
// code at +26 that of that person record; the period folder of the form
// "..\Y####M##\" (a month 01-12). The message says what failed.
std::optional<StepWork> CheckStepHandoff(const records::StepHandoffRecord& handoff, std::string& message);

// Start-up: the hand-over read and checked; the period folder becomes the
// hand-over's, and the working date is CALCPICK's: the working-date rule
// in the context's month, the month's last day in another month's folder.
// A missing, empty or failed hand-over is said and the program takes its
// exit path (back to CALCPICK) with nothing written.
void StartStep(frame::FrameState& state);

// The employee of the hand-over: opened and locked, checked, prepared and
// calculated on the screen, released. Everything it cannot do it says, and
// writes nothing for it.
void ExplainEmployeePay(frame::FrameState& state);

}  // namespace payroll::calc
