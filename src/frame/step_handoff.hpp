// The hand-over between CALCPICK and CALCSTEP: the 35-byte record of
// records/step_handoff_record.hpp, in a file of the master folder that
// belongs to one terminal session, so that two clerks never see each
// other's employee, mode or default, and a session's exit deletes only its
// own file.
//
// A session is named by its key: PAYROLL_SESSION when it is set, otherwise
// a key made once from the host name, the process id and the time, which is
// put into the environment that every program started afterwards inherits
// (CALCPICK, CALCSTEP, the menu and CALCPICK again). A key becomes part of a
// file name only when it holds nothing but letters, digits and "-".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/frame_state.hpp"

namespace payroll::frame {

inline constexpr const char* kSessionVariable = "PAYROLL_SESSION";

// One or more ASCII letters, digits and "-".
bool IsSessionKey(std::string_view key);

// This session's key: the variable's value when it is set and not empty,
// otherwise a new key, which the variable then holds. nullopt when the
// variable holds anything but letters, digits and "-".
std::optional<std::string> SessionKey();

// This session's hand-over file in the master folder,
// "..\MASTER\TrStep-KEY.DAT"; nullopt when the key is refused.
std::optional<std::string> StepHandoffPath(const lib::FrameState& state);

// The same, or, for a refused key, the program says so on row 25 and on
// standard error and takes its exit path (nothing written).
std::string RequireStepHandoffPath(const lib::FrameState& state, std::string_view program);

// The refusal, in the user's language.
std::string SessionKeyRefusedText(int languageFlag);

}  // namespace payroll::frame
