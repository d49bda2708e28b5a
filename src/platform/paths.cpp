#include "platform/paths.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "text/basic.hpp"
#include "platform/errors.hpp"
#include "platform/file_system.hpp"
#include "platform/settings.hpp"

namespace payroll::platform {

std::string MatchEntry(const std::string& linuxFolder, std::string_view name) {
  if (name == "." || name == "..") return std::string(name);
  std::string want = text::UCase(name);
  DIR* d = opendir(linuxFolder.empty() ? "." : linuxFolder.c_str());
  if (!d) return std::string(name);
  std::vector<std::string> hits;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == std::string(name)) {  // exact spelling wins
      closedir(d);
      return n;
    }
    if (text::UCase(n) == want) hits.push_back(n);
  }
  closedir(d);
  if (hits.empty()) return std::string(name);
  std::sort(hits.begin(), hits.end());
  return hits.front();
}

bool DriveMapped(char letter) {
  const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  return isLetter && !CurrentSettings().DriveFolder(letter).empty();
}

namespace {

// Paths found before, by their folder and DOS name: a look-up of every
// component reads whole folders, so a path that maps to an existing entry
// is kept, and given again while that entry is still there (one stat). A
// path whose entry went away is looked up afresh; a name that exists
// nowhere is never kept, so that a new file takes the spelling given.
class FoundPaths {
 public:
  const std::string* Find(const std::string& key) {
    auto it = found_.find(key);
    if (it == found_.end()) return nullptr;
    struct stat st{};
    if (::lstat(it->second.c_str(), &st) != 0) {
      found_.erase(it);
      return nullptr;
    }
    return &it->second;
  }
  void Keep(const std::string& key, const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (found_.size() >= kMostKept) found_.clear();
    found_[key] = path;
  }

 private:
  static constexpr std::size_t kMostKept = 4096;
  std::unordered_map<std::string, std::string> found_;
};

FoundPaths& Found() {
  static FoundPaths found;
  return found;
}

}  // namespace

MappedPath MapPath(std::string_view dos) {
  MappedPath out;
  std::string root;  // Linux folder the rest is relative to
  std::string_view rest = dos;
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = rest[0];
    bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!isLetter) return {err::kBadFileName, {}};
    std::string folder = CurrentSettings().DriveFolder(letter);
    if (folder.empty()) return {err::kDeviceUnavailable, {}};
    struct stat st{};
    if (CurrentFileSystem().Stat(folder.c_str(), -1, &st) != 0 || !S_ISDIR(st.st_mode)) return {err::kDiskNotReady, {}};
    root = folder;
    rest.remove_prefix(2);
  }
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  if (root.empty() && absolute) root = "/";
  // Split into components on either separator.
  std::vector<std::string> parts;
  std::string cur;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      if (static_cast<unsigned char>(c) < 32) return {err::kBadFileName, {}};
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  const std::string key = root + '\0' + std::string(rest);
  if (const std::string* found = Found().Find(key)) {
    out.path = *found;
    return out;
  }
  std::string path = root;
  for (const auto& p : parts) {
    std::string folder = path.empty() ? "." : path;
    std::string name = MatchEntry(folder, p);
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
  }
  if (path.empty()) path = ".";
  Found().Keep(key, path);
  out.path = path;
  return out;
}

bool IsSafeTypedName(std::string_view name) {
  std::string_view t = text::Trim(name);
  if (t.empty() || t == "." || t == "..") return false;
  for (char c : t)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return t.find("..") == std::string_view::npos;
}

MappedPath JoinTypedName(std::string_view dosFolder, std::string_view typedName) {
  if (!IsSafeTypedName(typedName)) return {err::kBadFileName, {}};
  std::string dos(dosFolder);
  if (!dos.empty() && dos.back() != '\\' && dos.back() != ':') dos += '\\';
  dos += std::string(text::Trim(typedName));
  return MapPath(dos);
}

}  // namespace payroll::platform
