// A temporary folder for one test, made the current folder while it lives
// (the programs resolve their DOS paths from the current folder). The
// previous current folder comes back and the folder is removed at the end.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace payroll::testing {

class TempDir {
 public:
  explicit TempDir(bool enter = true) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "payroll-XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    path_ = p ? p : "";
    if (enter) {
      old_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~TempDir() {
    std::error_code ec;
    if (!old_.empty()) std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

  // Writes bytes to a file below the folder (folders made as needed).
  void Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream f(std::filesystem::path(path_) / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  void MakeFolder(const std::string& rel) const { std::filesystem::create_directories(std::filesystem::path(path_) / rel); }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(std::filesystem::path(path_) / rel); }
  // Every file below the folder by its path below it, with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_))
      if (e.is_regular_file()) {
        const std::string rel = std::filesystem::relative(e.path(), path_).string();
        files[rel] = Read(rel);
      }
    return files;
  }

 private:
  std::string path_;
  std::filesystem::path old_;
};

}  // namespace payroll::testing
