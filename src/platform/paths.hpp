// The one path map between the DOS-style names of the programs and Linux.
//
//   "..\MASTER\P!Pay.DAT"  -> "../MASTER/P!Pay.DAT" (relative to the current
//                             folder, which is the program folder)
//   "A:\pnd1.txt"          -> "<drive_A setting>/pnd1.txt"
//
// Each component is matched without regard to ASCII case against what
// exists, so "J!Status.inx" finds "J!STATUS.INX"; a component that does not
// exist keeps the spelling given (a new file is created with it).
#pragma once

#include <string>
#include <string_view>

namespace payroll::platform {

struct MappedPath {
  int error = 0;      // 0, or 68 (drive not mapped), 71 (drive folder absent), 64 (bad name)
  std::string path;   // the Linux path when error is 0
};

MappedPath MapPath(std::string_view dosPath);

// True when the letter is A-Z (either case) and a drive_X setting maps it:
// the drives a user may name.
bool DriveMapped(char letter);

// True when a name typed by a user may be joined to a folder: not empty, no
// "\" or "/", no ":", no "..", no control bytes.
bool IsSafeTypedName(std::string_view name);

// Joins a DOS folder ("A:\", "..\MASTER\") and a name typed by a user;
// error 64 (bad file name) when the name is not safe.
MappedPath JoinTypedName(std::string_view dosFolder, std::string_view typedName);

// Finds an existing entry of a Linux folder by a name matched without regard
// to ASCII case; returns the name as given when none exists.
std::string MatchEntry(const std::string& linuxFolder, std::string_view name);

}  // namespace payroll::platform
