// A clerk's session of the suite's programs, each one a real process run
// headless on a key script of its own in the current folder (a company's
// program folder), one after the other as the hand-overs chain them:
//
//   ProgramChain chain(PAYROLL_BINARY_DIR "/bin", scratch);
//   chain.Set("PAYROLL_TODAY", "2004-05-20");
//   chain.Start("MAINMENU", R"({Down} {Enter})");   // without a context
//   chain.Next(R"("011" {Enter})");                  // the program it handed over to
//   chain.NextProgram();                             // "CALCSTEP.exe"
//
// Each run records its hand-over (PAYROLL_HANDOVER) instead of starting the
// next program; Next starts the program the hand-over names (".exe" or not,
// any case) with the QOR it left. Every run's frames (PAYROLL_SCREEN) are
// kept. The environment is the test's without QOR and the test hooks, plus
// what Set gives.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.hpp"

extern char** environ;

namespace payroll::testing {

class ProgramChain {
 public:
  ProgramChain(std::string binFolder, std::string scratchFolder)
      : bin_(std::move(binFolder)), scratch_(std::move(scratchFolder)) {}

  // A variable every later run gets.
  void Set(const std::string& name, const std::string& value) { extra_[name] = value; }

  // Runs a program from the start of a session: without a context, or with
  // the stored context given. Returns its exit status.
  int Start(const std::string& program, const std::string& keys, const std::optional<std::string>& qor = {}) {
    return Run(program, keys, qor);
  }
  // Runs the program the last hand-over names, with the QOR it left.
  int Next(const std::string& keys) {
    const std::string next = NextProgram();
    if (next.empty()) return -1;
    std::string program = next;
    const auto dot = program.rfind('.');
    if (dot != std::string::npos) program.resize(dot);
    return Run(program, keys, HandedOverContext());
  }

  // The last run's hand-over: the program it names ("" when it handed over
  // to none) and the QOR it left.
  std::string NextProgram() const { return Line(1); }
  std::string HandedOverContext() const { return platform::HexDecode(Line(2)).value_or(""); }
  // The program of the last run, and all its frames.
  const std::string& LastProgram() const { return last_; }
  std::string Frames() const { return Read(FramesFile(runs_)); }
  int Runs() const { return runs_; }

 private:
  std::string FramesFile(int run) const { return scratch_ + "/frames." + std::to_string(run); }
  std::string HandoverFile() const { return scratch_ + "/handover"; }

  static std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::string Line(int n) const {
    std::ifstream f(HandoverFile());
    std::string line;
    for (int i = 0; i < n; ++i)
      if (!std::getline(f, line)) return "";
    return line;
  }

  int Run(const std::string& program, const std::string& keys, const std::optional<std::string>& qor) {
    ++runs_;
    last_ = program;
    const std::string keyFile = scratch_ + "/keys." + std::to_string(runs_);
    std::ofstream(keyFile, std::ios::binary) << keys << "\n";
    std::remove(HandoverFile().c_str());
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const auto eq = entry.find('=');
      const std::string name = entry.substr(0, eq);
      if (name == "QOR" || name.rfind("PAYROLL_", 0) == 0) continue;
      env[name] = eq == std::string::npos ? "" : entry.substr(eq + 1);
    }
    for (const auto& [name, value] : extra_) env[name] = value;
    env["PAYROLL_KEYS"] = keyFile;
    env["PAYROLL_HANDOVER"] = HandoverFile();
    env["PAYROLL_SCREEN"] = FramesFile(runs_);
    if (qor) env["QOR"] = *qor;
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& s : entries) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = bin_ + "/" + program;
    std::vector<char*> argv{path.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string bin_, scratch_;
  std::map<std::string, std::string> extra_;
  std::string last_;
  int runs_ = 0;
};

// The screens (25 rows of text each) of the frames of a PAYROLL_SCREEN file
// that were taken at a key wait, in order.
inline std::vector<std::string> KeyWaitScreens(const std::string& frames) {
  std::vector<std::string> screens;
  std::size_t at = 0;
  while ((at = frames.find("--- frame ", at)) != std::string::npos) {
    const std::size_t end = frames.find('\n', at);
    const bool keyWait = frames.compare(end - 8, 8, "key wait") == 0;
    std::size_t rowsEnd = end + 1;
    for (int r = 0; r < 25 && rowsEnd != std::string::npos; ++r) rowsEnd = frames.find('\n', rowsEnd) + 1;
    if (keyWait) screens.push_back(frames.substr(end + 1, rowsEnd - end - 1));
    at = end;
  }
  return screens;
}

}  // namespace payroll::testing
