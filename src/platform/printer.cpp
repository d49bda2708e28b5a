#include "platform/printer.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/paths.hpp"
#include "platform/settings.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

extern char** environ;

namespace payroll::platform {

namespace {

constexpr int kOutOfPaperStatus = 27;

// Writes all bytes; false when a write failed.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  return true;
}

std::vector<std::string> SplitOnBlanks(std::string_view command) {
  std::vector<std::string> args;
  std::string cur;
  for (char c : command) {
    if (c == ' ' || c == '\t') {
      if (!cur.empty()) args.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) args.push_back(cur);
  return args;
}

// A broken pipe is a failed write, not the end of the program.
class IgnoreBrokenPipe {
 public:
  IgnoreBrokenPipe() {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~IgnoreBrokenPipe() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  IgnoreBrokenPipe(const IgnoreBrokenPipe&) = delete;
  IgnoreBrokenPipe& operator=(const IgnoreBrokenPipe&) = delete;

 private:
  struct sigaction previous_{};
};

int DeliverToCommand(const std::vector<std::string>& args, std::string_view bytes) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return err::kDeviceFault;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (spawned != 0) {
    ::close(fds[1]);
    return err::kDeviceFault;
  }
  bool written;
  {
    IgnoreBrokenPipe guard;
    written = WriteAll(fds[1], bytes);
    ::close(fds[1]);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return err::kDeviceIoError;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfPaperStatus) return err::kOutOfPaper;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return err::kDeviceIoError;
  return written ? 0 : err::kDeviceIoError;
}

// Takes the whole printer file for one job, so that a job of another
// workstation is neither mixed into this one nor cut off when this one is
// taken back. A file held longer than a few seconds answers as a printer
// that is not ready (the handler's Retry tries again). A device that takes
// no locks is written as it is.
bool HoldPrinterFile(FileSystem& fs, int fd) {
  struct flock whole{};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  for (int tries = 0; tries < 40; ++tries) {
    if (fs.Lock(fd, F_OFD_SETLK, &whole) == 0) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return true;
    ::usleep(50'000);
  }
  return false;
}

int DeliverToFile(std::string_view dosName, std::string_view bytes) {
  MappedPath mp = MapPath(dosName);
  if (mp.error) return err::kDeviceFault;
  FileSystem& fs = CurrentFileSystem();
  const int fd = fs.Open(mp.path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0664);
  if (fd < 0) return err::kDeviceFault;
  if (!HoldPrinterFile(fs, fd)) {
    (void)fs.Close(fd);
    return err::kDeviceFault;
  }
  // A file gets the job at its end; a device (a FIFO, a port) in order.
  struct stat st{};
  const bool file = fs.Stat(nullptr, fd, &st) == 0 && S_ISREG(st.st_mode);
  std::size_t done = 0;
  bool written = true;
  while (done < bytes.size()) {
    const off_t at = file ? static_cast<off_t>(st.st_size + static_cast<off_t>(done)) : -1;
    const ssize_t w = fs.Write(fd, bytes.data() + done, bytes.size() - done, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      written = false;
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  // Take the part written back, so that a retried job prints once.
  if (!written && file) (void)fs.Truncate(fd, st.st_size);
  const bool closed = fs.Close(fd) == 0;
  return written && closed ? 0 : err::kDeviceIoError;
}

std::string PrinterCommand() { return std::string(text::Trim(CurrentSettings().Raw("printer_command"))); }

}  // namespace

void PrintJob::Print(std::string_view bytes) {
  for (char c : bytes) {
    if (c == '\r' || c == '\n') {
      column_ = 0;
    } else {
      if (column_ == kPrinterLineWidth) {
        bytes_ += "\r\n";
        column_ = 0;
      }
      ++column_;
    }
    bytes_ += c;
  }
}

void PrintJob::PrintLine(std::string_view bytes) {
  Print(bytes);
  Print("\r\n");
}

Outcome PrintJob::End() {
  if (bytes_.empty()) return Outcome::Done;
  Outcome o = Guarded("print", PrinterName(), [&] { return TryDeliverToPrinter(bytes_); });
  if (Ok(o)) {
    bytes_.clear();
    column_ = 0;
  }
  return o;
}

int TryDeliverToPrinter(std::string_view bytes) {
  std::string command = PrinterCommand();
  if (!command.empty()) return DeliverToCommand(SplitOnBlanks(command), bytes);
  return DeliverToFile(CurrentSettings().Raw("printer"), bytes);
}

std::string PrinterName() {
  std::string command = PrinterCommand();
  return command.empty() ? CurrentSettings().Raw("printer") : command;
}

std::string NotPrintedText(int languageFlag) {
  if (languageFlag == 1) return "NOT PRINTED";
  return "ไม่ได้พิมพ์"_tis;
}

}  // namespace payroll::platform
