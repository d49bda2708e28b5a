// inxtool: a developer tool for ".INX" index files, for making fixtures and
// for looking into a customer's file.
//
//   inxtool create INDEX KEYLENGTH [--force]
//                                      a new empty index (INDEX.INX; INDEX.DAT deleted);
//                                      an index that exists is emptied only with --force
//   inxtool add INDEX KEY [RECORD]     op 1 (a new record number) or op 5 (RECORD)
//   inxtool add INDEX -                keys from standard input, one a line:
//                                      KEY or KEY<TAB>RECORD
//   inxtool delete INDEX KEY [--keep-record]
//                                      op 3 (its record number is released for reuse
//                                      by add), with --keep-record op 4 (not released)
//   inxtool find INDEX KEY
//   inxtool dump INDEX                 every key and its record number, in key order
//   inxtool check INDEX                every rule of the format; exit status 1 and
//                                      the list of problems when one fails
// dump and check read the index as an operation does: under its read lock,
// after rolling back a change that a killed program left half made.
//
// INDEX is the path of the index without ".INX". Keys are given in UTF-8,
// stored in TIS-620 and passed at the full key width, as the programs pass
// their fixed-width fields (so that adding a key twice is refused with
// status 8); a key longer than the key length is cut by the index, and the
// tool says so. Messages name files by their whole path. Exit status: 0 done,
// 1 not done (key present or missing, a problem found, an error given up),
// 2 usage.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/index.hpp"
#include "lib/index_check.hpp"
#include "text/basic.hpp"
#include "text/le_bytes.hpp"
#include "text/tis620.hpp"
#include "platform/errors.hpp"
#include "platform/files.hpp"

namespace {

namespace lib = payroll::lib;
namespace platform = payroll::platform;
namespace text = payroll::text;

constexpr const char* kUsage =
    "usage: inxtool create INDEX KEYLENGTH [--force]\n"
    "       inxtool add INDEX KEY [RECORD]\n"
    "       inxtool add INDEX -            (KEY or KEY<TAB>RECORD lines on standard input)\n"
    "       inxtool delete INDEX KEY [--keep-record]\n"
    "       inxtool find INDEX KEY\n"
    "       inxtool dump INDEX\n"
    "       inxtool check INDEX\n";

constexpr int kIndexFile = 1;

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "inxtool: %s\n", text::TisToUtf8(message).c_str());
  return 1;
}

std::string g_folder;  // the index's folder, the current folder once entered

// The whole path of a file of the index's folder.
std::string WholePath(const std::string& name) {
  return name.empty() || name[0] == '/' ? name : g_folder + (g_folder == "/" ? "" : "/") + name;
}

// Names every file error and gives the step up: a tool does not prompt.
class ReportingHandler : public platform::ErrorHandler {
 public:
  platform::ErrorAction OnError(const platform::PlatformError& e) override {
    std::fprintf(stderr, "inxtool: error %d in %s %s\n", e.number, e.operation.c_str(), WholePath(e.path).c_str());
    return platform::ErrorAction::Skip;
  }
};

int g_keyLength = 0;  // of the open index

// A key typed in UTF-8, in TIS-620 at the index's full key width. where
// names the key in the warning for one longer than the key length.
bool ToKey(std::string_view utf8, std::string& out, const std::string& where = "") {
  auto t = text::Utf8ToTis(utf8);
  if (!t) return false;
  if (g_keyLength > 0 && t->size() > static_cast<std::size_t>(g_keyLength)) {
    std::fprintf(stderr, "inxtool: %sthe key \"%s\" is longer than the key length %d; the index keeps \"%s\"\n",
                 where.c_str(), std::string(utf8).c_str(), g_keyLength,
                 text::TisToUtf8(t->substr(0, static_cast<std::size_t>(g_keyLength))).c_str());
  }
  out = g_keyLength > 0 ? text::PadRight(*t, static_cast<std::size_t>(g_keyLength)) : *t;
  return true;
}

bool ToNumber(std::string_view s, long& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && v >= INT32_MIN && v <= INT32_MAX;
}

std::string Shown(std::string_view tis) { return text::TisToUtf8(text::RTrim(tis)); }

// Moves into the folder of INDEX and gives its base name (without ".INX"):
// the name the library works with.
bool EnterFolder(std::string path, std::string& name) {
  if (path.size() > 4 && text::UCase(path.substr(path.size() - 4)) == ".INX") path.resize(path.size() - 4);
  std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) {
    std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    if (::chdir(dir.c_str()) != 0) return false;
    path = path.substr(slash + 1);
  }
  char cwd[4096];
  g_folder = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
  name = path;
  return !name.empty();
}

// Opens NAME.INX on kIndexFile with the record length of its key length.
bool OpenIndex(const std::string& name) {
  const std::string inx = name + ".INX";
  platform::Files& files = platform::CurrentFiles();
  std::string head;
  if (!Ok(files.Open(kIndexFile, inx, platform::FileMode::Random, 54)) || !Ok(files.Get(kIndexFile, 1, head)))
    return false;
  int k = text::GetLe16(head.data() + 40);
  // A key length that fits no record length stays open on 54: the check names it.
  int length = k >= 1 && k <= lib::kIndexMaxKeyLength ? lib::IndexRecordLength(k) : 54;
  g_keyLength = k;
  return Ok(files.Open(kIndexFile, inx, platform::FileMode::Random, length));
}

const char* StatusText(int status) {
  switch (status) {
    case lib::kIndexDone: return "done";
    case lib::kIndexKeyPresent: return "key already present";
    case lib::kIndexKeyNotFound: return "key not found";
    case lib::kIndexEmpty: return "index empty";
    case lib::kIndexGaveUp: return "given up";
    default: return "unknown";
  }
}

int Report(std::string_view key, std::int16_t status, std::int32_t record) {
  if (status == lib::kIndexDone || status == lib::kIndexKeyPresent)
    std::printf("%s\t%d\tstatus %d (%s)\n", Shown(key).c_str(), record, status, StatusText(status));
  else
    std::printf("%s\tstatus %d (%s)\n", Shown(key).c_str(), status, StatusText(status));
  return status == lib::kIndexDone ? 0 : 1;
}

int AddFromInput() {
  long added = 0, present = 0, line = 0;
  std::string utf8;
  while (std::getline(std::cin, utf8)) {
    ++line;
    if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
    if (utf8.empty()) continue;
    int op = lib::kIndexAddNew;
    std::int32_t record = 0;
    std::size_t tab = utf8.find('\t');
    if (tab != std::string::npos) {
      long v = 0;
      if (!ToNumber(utf8.substr(tab + 1), v)) return Fail("line " + std::to_string(line) + ": bad record number");
      record = static_cast<std::int32_t>(v);
      op = lib::kIndexAddGiven;
      utf8.resize(tab);
    }
    std::string key;
    const std::string where = "line " + std::to_string(line) + ": ";
    if (!ToKey(utf8, key, where)) return Fail(where + "the key has no TIS-620 form");
    std::int16_t status = 0;
    lib::IndexOp(kIndexFile, op, key, record, status);
    if (status == lib::kIndexKeyPresent) ++present;
    else if (status == lib::kIndexDone) ++added;
    else return Fail("line " + std::to_string(line) + ": status " + std::to_string(status) + " (" + StatusText(status) + ")");
  }
  std::printf("added %ld keys, %ld already present\n", added, present);
  return 0;
}

int Check(bool dump) {
  lib::IndexCheckOptions options;
  options.asAnOperationReads = true;  // a killed writer's change is rolled back first
  lib::IndexCheckReport r = lib::CheckIndex(platform::CurrentFiles(), kIndexFile, options);
  if (dump) {
    for (const lib::IndexEntry& e : r.entries) std::printf("%s\t%d\n", Shown(e.key).c_str(), e.record);
    for (const std::string& p : r.problems) std::fprintf(stderr, "problem: %s\n", text::TisToUtf8(p).c_str());
    return r.ok() ? 0 : 1;
  }
  for (const std::string& p : r.problems) std::printf("problem: %s\n", text::TisToUtf8(p).c_str());
  for (const std::string& n : r.notes) std::printf("note: %s\n", text::TisToUtf8(n).c_str());
  std::printf("%zu keys, %ld top nodes, %ld leaves, %ld free nodes, %ld free-record nodes (%zu free record numbers): %s\n",
              r.entries.size(), r.topNodes, r.leaves, r.freeNodes, r.freeRecordNodes, r.freeRecords.size(),
              r.ok() ? "sound"
                     : (std::to_string(r.problems.size()) + (r.problems.size() == 1 ? " problem" : " problems")).c_str());
  return r.ok() ? 0 : 1;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  const std::string& command = args[0];
  std::string name;
  if (!EnterFolder(args[1], name))
    return Fail("cannot reach the folder of " + std::filesystem::absolute(args[1]).string() + ": " + std::strerror(errno));
  ReportingHandler handler;
  platform::ScopedErrorHandler scope(handler);

  if (command == "create") {
    long k = 0;
    const bool force = args.size() == 4 && args[3] == "--force";
    if ((args.size() != 3 && !force) || !ToNumber(args[2], k)) return Usage();
    if (k < 1 || k > lib::kIndexMaxKeyLength) return Fail("the key length must be 1 to 541");
    if (!force && platform::FileExists(name + ".INX"))
      return Fail(WholePath(name + ".INX") + " exists: --force empties it");
    return Ok(lib::CreateIndexFile(name, static_cast<int>(k))) ? 0 : Fail("the index was not made");
  }
  if (!platform::FileExists(name + ".INX")) return Fail("there is no index " + WholePath(name + ".INX"));
  if (!OpenIndex(name)) return Fail("cannot open " + WholePath(name + ".INX"));
  if (command == "dump" || command == "check") {
    if (args.size() != 2) return Usage();
    return Check(command == "dump");
  }
  if (args.size() < 3) return Usage();
  if (command == "add" && args[2] == "-" && args.size() == 3) return AddFromInput();
  std::string key;
  if (!ToKey(args[2], key)) return Fail("the key has no TIS-620 form");
  std::int32_t record = 0;
  std::int16_t status = 0;
  if (command == "add") {
    int op = lib::kIndexAddNew;
    if (args.size() == 4) {
      long v = 0;
      if (!ToNumber(args[3], v)) return Usage();
      record = static_cast<std::int32_t>(v);
      op = lib::kIndexAddGiven;
    } else if (args.size() != 3) {
      return Usage();
    }
    lib::IndexOp(kIndexFile, op, key, record, status);
  } else if (command == "delete") {
    int op = lib::kIndexDeleteRelease;
    if (args.size() == 4 && args[3] == "--keep-record") op = lib::kIndexDeleteOnly;
    else if (args.size() != 3) return Usage();
    lib::IndexOp(kIndexFile, op, key, record, status);
  } else if (command == "find") {
    if (args.size() != 3) return Usage();
    lib::IndexOp(kIndexFile, lib::kIndexFind, key, record, status);
  } else {
    return Usage();
  }
  return Report(key, status, record);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int rc = Run(args);
  platform::CurrentFiles().CloseAll();
  return rc;
}
