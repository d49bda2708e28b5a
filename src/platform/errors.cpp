/*
 * Turns a failed operation into an error number, a name for the user and a decision on how to go
 * on. Errno values are mapped to the programs' numbers, and RaiseError puts an error to the
 * innermost handler and converts the answer into a return value or an exception. The handlers form
 * a chain: each ScopedErrorHandler remembers the one it displaced, so these objects must be
 * destroyed in the reverse order of their creation.
 */
#include "platform/errors.hpp"

#include <cerrno>
#include <cstdio>

#include "text/tis620.hpp"

namespace payroll::platform {

namespace {

// One row serves each number. Permission denied and file in use share number 70 and therefore one
// name.
struct ErrorNames {
  int number;
  const char* english;
  const char* thai;  // UTF-8; given in TIS-620
};
constexpr ErrorNames kErrorNames[] = {
    {err::kIllegalFunctionCall, "illegal function call", "คำสั่งผิด"},
    {err::kOverflow, "overflow", "ตัวเลขเกินขนาด"},
    {err::kOutOfMemory, "out of memory", "หน่วยความจำเต็ม"},
    {err::kOutOfStringSpace, "out of string space", "ข้อความเต็ม"},
    {err::kDeviceTimeout, "device timeout", "อุปกรณ์ไม่ตอบ"},
    {err::kDeviceFault, "device fault", "อุปกรณ์ขัดข้อง"},
    {err::kOutOfPaper, "out of paper", "กระดาษหมด"},
    {err::kBadFileNumber, "bad file number", "หมายเลขแฟ้มผิด"},
    {err::kFileNotFound, "file not found", "ไม่พบแฟ้ม"},
    {err::kBadFileMode, "bad file mode", "วิธีเปิดแฟ้มผิด"},
    {err::kFileAlreadyOpen, "file already open", "แฟ้มเปิดแล้ว"},
    {err::kDeviceIoError, "device I/O error", "อ่านเขียนไม่ได้"},
    {err::kFileAlreadyExists, "file already exists", "มีแฟ้มนี้แล้ว"},
    {err::kBadRecordLength, "bad record length", "ขนาดระเบียนผิด"},
    {err::kDiskFull, "disk full", "ดิสก์เต็ม"},
    {err::kInputPastEnd, "input past end", "เกินท้ายแฟ้ม"},
    {err::kBadRecordNumber, "bad record number", "เลขระเบียนผิด"},
    {err::kBadFileName, "bad file name", "ชื่อแฟ้มผิด"},
    {err::kTooManyFiles, "too many files", "เปิดแฟ้มมากไป"},
    {err::kDeviceUnavailable, "device unavailable", "ไม่มีอุปกรณ์นี้"},
    {err::kFileInUse, "file in use", "แฟ้มถูกใช้อยู่"},
    {err::kDiskNotReady, "drive not ready", "ไดรฟ์ไม่พร้อม"},
    {err::kDiskMediaError, "disk media error", "แผ่นดิสก์เสีย"},
    {err::kPathFileAccessError, "path/file access error", "ใช้แฟ้มไม่ได้"},
    {err::kPathNotFound, "path not found", "ไม่พบโฟลเดอร์"},
};

// Used when nothing is installed: names the error on stderr and ends.
class DefaultHandler : public ErrorHandler {
 public:
  ErrorAction OnError(const PlatformError& e) override {
    std::string name = ErrorName(e.number, true);
    // The parenthesised name is left out when the table has none. The temporary string behind
    // c_str() lives until the whole fprintf call ends, so the pointer stays valid while it is
    // printed.
    std::fprintf(stderr, "error %d%s in %s %s\n", e.number, name.empty() ? "" : (" (" + name + ")").c_str(),
                 e.operation.c_str(), e.path.c_str());
    // RaiseError turns this answer into EndProgramSignal with status 1.
    return ErrorAction::EndProgram;
  }
};
DefaultHandler g_default;
// Null means that no handler is installed and g_default answers.
ErrorHandler* g_active = nullptr;
}  // namespace

std::string ErrorName(int number, bool english) {
  for (const auto& n : kErrorNames)
    if (n.number == number) return english ? std::string(n.english) : text::Utf8ToTisLossy(n.thai);
  return {};
}

int ErrorFromErrno(int e, bool pathLookup) {
  switch (e) {
    // Zero stays zero, which Guarded takes as success; an errno without a case of its own ends in
    // the default and so still counts as a failure.
    case 0: return 0;
    // ENOENT alone does not tell a missing file from a missing folder, so the caller says which it
    // was looking for: 76 with pathLookup, otherwise 53.
    case ENOENT: return pathLookup ? err::kPathNotFound : err::kFileNotFound;
    case ENOTDIR: return err::kPathNotFound;
    case ENOSPC:
    case EDQUOT: return err::kDiskFull;
    case EIO: return err::kDeviceIoError;
    case EMFILE:
    case ENFILE: return err::kTooManyFiles;
    case EACCES:
    case EROFS:
    case EPERM:
    case EISDIR: return err::kPathFileAccessError;
    // Linux reports a lock held by another as EAGAIN when the request does not wait; it becomes
    // 70, file in use.
    case EAGAIN:
    case EBUSY: return err::kFileInUse;
    case ENOMEM: return err::kOutOfMemory;
    case ENAMETOOLONG: return err::kBadFileName;
    case EEXIST: return err::kFileAlreadyExists;
    case ENXIO:
    case ENODEV: return err::kDeviceUnavailable;
    case EFBIG: return err::kDiskFull;
    default: return err::kDeviceIoError;
  }
}

// The previous handler is saved in the initialiser, before the body replaces it.
ScopedErrorHandler::ScopedErrorHandler(ErrorHandler& h) : previous_(g_active) { g_active = &h; }
ScopedErrorHandler::~ScopedErrorHandler() { g_active = previous_; }

ErrorHandler& ActiveErrorHandler() { return g_active ? *g_active : static_cast<ErrorHandler&>(g_default); }

bool RaiseError(const PlatformError& e) {
  // Retry and Skip return to the caller's loop, while the other two answers leave through an
  // exception and unwind the stack, destroying the scoped handlers on the way.
  switch (ActiveErrorHandler().OnError(e)) {
    case ErrorAction::Retry: return true;
    case ErrorAction::Skip: return false;
    case ErrorAction::ResumeAtExit: throw ResumeAtExitSignal{e};
    case ErrorAction::EndProgram: throw EndProgramSignal{1};
  }
  // Reached only if a handler returns a value outside the enumeration; it then counts as Skip.
  return false;
}

}  // namespace payroll::platform
