// Settings: PAYROLL.INI in the program folder (the current folder of a
// program), "key = value" lines, '#' or ';' starting a comment line. Keys
// are matched without regard to case. A missing file means all defaults.
// Values are written in UTF-8; Text() gives them in TIS-620 for the screens.
// The keys and their defaults are listed in docs/SETTINGS.md.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace payroll::platform {

class Settings {
 public:
  // Reads the file; a missing or unreadable file leaves every default.
  void LoadFile(const std::string& linuxPath);
  void LoadText(std::string_view text);
  void Set(std::string_view key, std::string_view utf8Value);

  // The value as written (UTF-8), or the key's default.
  std::string Raw(std::string_view key) const;
  // The value converted to TIS-620 (characters without a TIS-620 byte
  // become '?').
  std::string Text(std::string_view key) const;
  bool Flag(std::string_view key) const;  // 1/yes/true/on
  long Number(std::string_view key) const;
  bool Has(std::string_view key) const;

  // The folder a DOS drive letter stands for ("" when not mapped).
  std::string DriveFolder(char letter) const;

  // Changes with every Set (of any Settings object); a copy keeps it. Two
  // objects of one revision hold the same values.
  unsigned long Revision() const { return revision_; }

 private:
  std::map<std::string, std::string> values_;  // key upper-cased
  unsigned long revision_ = 0;
};

// The settings of this process, read once from PAYROLL.INI of the current
// folder on first use.
Settings& CurrentSettings();
// Replaces the process settings (tests).
void ResetCurrentSettings(const Settings& s);

// The documented default of a key ("" when it has none).
std::string DefaultSetting(std::string_view key);

}  // namespace payroll::platform
