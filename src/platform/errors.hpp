// Run-time errors and their handlers.
//
// Every failing platform operation yields an error number as DOS reported
// it (53 file not found, 70 file in use, ...). A guarded operation hands the
// error to the innermost installed ErrorHandler, which answers:
//   Retry        run the operation again;
//   Skip         give the operation up: it did not happen, and the caller is
//                told through the [[nodiscard]] Outcome it gets back;
//   ResumeAtExit leave the unit of work: ResumeAtExitSignal is thrown and
//                the program frame catches it and runs its exit steps;
//   EndProgram   EndProgramSignal is thrown and main ends the program
//                without a hand-over.
// With no handler installed the default one reports the error and ends the
// program.
#pragma once

#include <string>

namespace payroll::platform {

// The error numbers the handlers name.
namespace err {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kBadRecordLength = 59;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;  // also "file in use": a refused lock
inline constexpr int kFileInUse = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

// The name of an error number in the user's language, from one table of
// both languages: "path not found" / "ไม่พบโฟลเดอร์" (TIS-620). A number
// the table does not hold gives "".
std::string ErrorName(int number, bool english);

// Maps an errno value to the platform error number.
int ErrorFromErrno(int errnoValue, bool pathLookup = false);

struct PlatformError {
  int number = 0;
  std::string operation;  // e.g. "open", "get", "lock"
  std::string path;       // the DOS-style name the program used, if any
};

enum class ErrorAction { Retry, Skip, ResumeAtExit, EndProgram };

// What a guarded operation tells its caller. Skipped means the operation did
// not happen; the caller must abandon its unit of work (never write from
// stale data, never report a file complete).
enum class [[nodiscard]] Outcome { Done, Skipped };

inline bool Ok(Outcome o) { return o == Outcome::Done; }

class ErrorHandler {
 public:
  virtual ~ErrorHandler() = default;
  virtual ErrorAction OnError(const PlatformError& e) = 0;
};

// Thrown for ErrorAction::ResumeAtExit; the program frame catches it.
struct ResumeAtExitSignal {
  PlatformError error;
};
// Thrown for ErrorAction::EndProgram and wherever a program must end at
// once; main catches it and exits with the status.
struct EndProgramSignal {
  int status = 1;
};

// Installs a handler for the lifetime of the object; handlers nest.
class ScopedErrorHandler {
 public:
  explicit ScopedErrorHandler(ErrorHandler& h);
  ~ScopedErrorHandler();
  ScopedErrorHandler(const ScopedErrorHandler&) = delete;
  ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

 private:
  ErrorHandler* previous_;
};

// The innermost installed handler, or the default one.
ErrorHandler& ActiveErrorHandler();

// Reports an error to the active handler and acts on its answer: returns
// true for Retry, false for Skip, throws for ResumeAtExit and EndProgram.
bool RaiseError(const PlatformError& e);

// Runs op (returning 0 or an error number) until it succeeds or the handler
// gives it up.
template <class Op>
Outcome Guarded(const char* operation, const std::string& path, Op&& op) {
  for (;;) {
    int e = op();
    if (e == 0) return Outcome::Done;
    if (!RaiseError(PlatformError{e, operation, path})) return Outcome::Skipped;
  }
}

}  // namespace payroll::platform
