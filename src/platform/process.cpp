/*
 * Runs a program's body and leads each handled way of ending it through the same last steps. Code
 * deep in the body throws a signal, the stack unwinds to RunProgramMain, and there the exit hooks
 * run before the kept lines are printed, so that those lines reach a terminal already given back.
 * A hand-over then either records its target and QOR in a file or replaces the process by execv,
 * which passes the environment on to the next program. The hooks, the defer flag and the kept
 * lines are state of the whole process.
 */
#include "platform/process.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <vector>

#include "text/basic.hpp"
#include "platform/errors.hpp"
#include "platform/settings.hpp"

namespace payroll::platform {

namespace {
// Built on first use, so a hook may be added even while other static objects are still being set
// up.
std::vector<std::function<void()>>& Hooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
// Clearing this flag prints nothing by itself: lines already kept wait in g_toTell until
// RunExitHooksAndTell.
bool g_deferTelling = false;
std::vector<std::string> g_toTell;

// The exit hooks, then the lines kept for after them.
void RunExitHooksAndTell() {
  RunExitHooks();
  for (const std::string& line : g_toTell) std::fprintf(stderr, "%s\n", line.c_str());
  g_toTell.clear();
}
}  // namespace

void TellOnExit(const std::string& line) {
  if (g_deferTelling) g_toTell.push_back(line);
  else std::fprintf(stderr, "%s\n", line.c_str());
}

void DeferTellingUntilExit(bool defer) { g_deferTelling = defer; }

std::optional<std::string> GetEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// setenv reads its value only up to the first NUL, so a value holding one would be cut short and
// still report success.
bool SetEnv(const char* name, std::string_view value) {
  if (value.find('\0') != std::string_view::npos) return false;
  return ::setenv(name, std::string(value).c_str(), 1) == 0;
}

void UnsetEnv(const char* name) { ::unsetenv(name); }

void StartProgram(std::string_view name) { throw HandoverSignal{std::string(name)}; }

void AddExitHook(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

void RunExitHooks() {
  // Each hook runs once, latest first.
  auto hooks = std::move(Hooks());
  // A moved-from vector has no promised content, hence the clear. The list is empty before the
  // first hook runs, so a nested call repeats nothing, and a hook added by a hook waits for the
  // next call.
  Hooks().clear();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

long ProcessId() { return static_cast<long>(::getpid()); }

std::string ExecutableFolder() {
  char buf[4096];
  // readlink writes no NUL, so the string is built from the length it returns.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<std::size_t>(n));
  auto slash = p.find_last_of('/');
  // "/opt/pay/MENU" gives "/opt/pay"; "/MENU" keeps its slash and gives "/".
  return slash == std::string::npos ? "." : p.substr(0, slash == 0 ? 1 : slash);
}

std::string FindProgram(std::string_view name) {
  std::string folder = CurrentSettings().Raw("program_folder");
  if (folder.empty()) folder = ExecutableFolder();
  std::string want = text::UCase(name);
  std::string bare = want;
  if (bare.size() > 4 && bare.substr(bare.size() - 4) == ".EXE") bare.resize(bare.size() - 4);
  if (bare.empty() || bare.find('/') != std::string::npos) return {};
  DIR* d = ::opendir(folder.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    std::string up = text::UCase(e->d_name);
    if (up != bare && up != bare + ".EXE") continue;
    std::string full = folder + "/" + e->d_name;
    struct stat st{};
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0) {
      // readdir has no fixed order: the first match is kept, but a name without ".EXE" replaces it
      // whenever it turns up.
      if (found.empty() || up == bare) found = full;
    }
  }
  ::closedir(d);
  return found;
}

std::string HexEncode(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// An odd length or a character that is no hex digit gives nullopt, while empty input gives an
// empty string. "4a" becomes 4 * 16 + 10 = 74, the byte "J".
std::optional<std::string> HexDecode(std::string_view hex) {
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (hex.size() % 2) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int a = val(hex[i]), b = val(hex[i + 1]);
    if (a < 0 || b < 0) return std::nullopt;
    out += static_cast<char>(a * 16 + b);
  }
  return out;
}

namespace {
int PerformHandover(const std::string& program) {
  auto recordTo = GetEnv("PAYROLL_HANDOVER");
  std::string qor = GetEnv("QOR").value_or("");
  if (recordTo && !recordTo->empty()) {
    RunExitHooksAndTell();
    std::ofstream f(*recordTo, std::ios::binary | std::ios::trunc);
    f << program << "\n" << HexEncode(qor) << "\n";
    return f ? 0 : 1;
  }
  std::string path = FindProgram(program);
  RunExitHooksAndTell();
  if (path.empty()) {
    std::fprintf(stderr, "The program %s is not there: cannot go on.\n", program.c_str());
    return 1;
  }
  std::string argv0 = program;
  char* argv[] = {argv0.data(), nullptr};
  // execv discards the buffers of stdio, so output not flushed here would be lost.
  std::fflush(nullptr);
  ::execv(path.c_str(), argv);
  std::fprintf(stderr, "Cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return 1;
}
}  // namespace

int RunProgramMain(const std::function<int()>& body) {
  try {
    int status = body();
    RunExitHooksAndTell();
    return status;
  } catch (const HandoverSignal& h) {
    return PerformHandover(h.program);
  } catch (const EndProgramSignal& e) {
    RunExitHooksAndTell();
    return e.status;
  } catch (const ResumeAtExitSignal& r) {
    RunExitHooksAndTell();
    std::fprintf(stderr, "error %d (%s %s) with no exit steps to resume at\n", r.error.number,
                 r.error.operation.c_str(), r.error.path.c_str());
    return 1;
  } catch (const std::exception& ex) {
    RunExitHooksAndTell();
    std::fprintf(stderr, "unexpected error: %s\n", ex.what());
    return 2;
  }
}

}  // namespace payroll::platform
