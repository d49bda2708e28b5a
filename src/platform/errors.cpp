#include "platform/errors.hpp"

#include <cerrno>
#include <cstdio>

namespace payroll::platform {

namespace {
// Used when nothing is installed: names the error on stderr and ends.
class DefaultHandler : public ErrorHandler {
 public:
  ErrorAction OnError(const PlatformError& e) override {
    std::fprintf(stderr, "error %d in %s %s\n", e.number, e.operation.c_str(), e.path.c_str());
    return ErrorAction::EndProgram;
  }
};
DefaultHandler g_default;
ErrorHandler* g_active = nullptr;
}  // namespace

int ErrorFromErrno(int e, bool pathLookup) {
  switch (e) {
    case 0: return 0;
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

ScopedErrorHandler::ScopedErrorHandler(ErrorHandler& h) : previous_(g_active) { g_active = &h; }
ScopedErrorHandler::~ScopedErrorHandler() { g_active = previous_; }

ErrorHandler& ActiveErrorHandler() { return g_active ? *g_active : static_cast<ErrorHandler&>(g_default); }

bool RaiseError(const PlatformError& e) {
  switch (ActiveErrorHandler().OnError(e)) {
    case ErrorAction::Retry: return true;
    case ErrorAction::Skip: return false;
    case ErrorAction::ResumeAtExit: throw ResumeAtExitSignal{e};
    case ErrorAction::EndProgram: throw EndProgramSignal{1};
  }
  return false;
}

}  // namespace payroll::platform
