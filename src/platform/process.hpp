// The process: environment, the hand-over to the next program, and the
// way every program's main ends.
//
// A program never calls another; it ends by starting the next one. Deep in
// the program StartProgram() throws HandoverSignal, so that everything on
// the way unwinds (screens restored, files closed); RunProgramMain() at the
// top then performs the hand-over:
//   - PAYROLL_HANDOVER names a file: the program name and the QOR value
//     (hex) are written to it and the program exits 0 (test mode);
//   - otherwise the named program is started with execv (never a shell),
//     found without regard to case, with or without ".exe", in the folder
//     of the program_folder setting (default: the running executable's).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace payroll::platform {

std::optional<std::string> GetEnv(const char* name);
// Sets a variable the next program inherits. The value may hold any byte
// 1-255; a NUL byte is refused (false).
bool SetEnv(const char* name, std::string_view value);
void UnsetEnv(const char* name);

struct HandoverSignal {
  std::string program;  // as the Parts name it, e.g. "MAINMENU.exe"
};

// Ends the program and starts the next one (throws HandoverSignal).
[[noreturn]] void StartProgram(std::string_view name);

// Runs before the process leaves: at the hand-over, at the end, on a fatal
// signal. The console registers the terminal restore here.
void AddExitHook(std::function<void()> hook);
void RunExitHooks();

// A line for standard error that must outlive the program's screen: while
// a terminal screen is up (DeferTellingUntilExit), it is written once the
// exit hooks have given the terminal back; otherwise at once.
void TellOnExit(const std::string& line);
void DeferTellingUntilExit(bool defer);

// Where the named program would be found ("" when not there).
std::string FindProgram(std::string_view name);
// The folder of the running executable.
std::string ExecutableFolder();

// The machine's host name ("" when it has none) and this process's id.
std::string HostName();
long ProcessId();

// The body of every main: runs body, catches the program-ending signals,
// runs the exit hooks and performs a hand-over. Returns the exit status
// (0 after a test-mode hand-over, 1 for a program that is not there, the
// status of EndProgramSignal, 2 for an unexpected exception).
int RunProgramMain(const std::function<int()>& body);

// Hex of the bytes of a value (the PAYROLL_HANDOVER form of QOR) and back.
std::string HexEncode(std::string_view bytes);
std::optional<std::string> HexDecode(std::string_view hex);

}  // namespace payroll::platform
