#include "platform/settings.hpp"

#include <fstream>
#include <sstream>

#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "platform/paths.hpp"

namespace payroll::platform {

namespace {

struct Default {
  const char* key;
  const char* value;
};

// Keep this table and docs/SETTINGS.md in step.
const Default kDefaults[] = {
    {"company_line_th", "บริษัท ตัวอย่าง จำกัด"},
    {"company_line_en", "SAMPLE COMPANY LIMITED"},
    {"vendor_phone_th", "0-2000-0000"},
    {"vendor_phone_en", "0-2000-0000"},
    {"program_folder", ""},       // where MAINMENU, EMPMAST, ... are found; "" = the running executable's folder
    {"printer", "LPT1.PRN"},      // the file that receives the printer's bytes, in the program folder
    {"printer_command", ""},      // a command that receives each printout on its input instead; "" = the file
    {"beep", "1"},                // 0 silences the speaker altogether
    {"thai_marks", "joined"},     // "joined" or "separate": how the terminal draws Thai marks
    {"blink", "blink"},           // "blink" or "bright": how blinking cells are drawn
    {"monochrome", "0"},
    {"banner", ""},               // a UTF-8 file of the please-wait banner's two 18-line pictures; "" = built in
    {"tax_web_site", "www.rd.go.th"},
    {"menu_english", "0"},        // the menu stand-in starts in English when 1
    {"salary_password_multiplier", "23"},  // the salary password's stored form: digit x this, rounded
    {"sync_writes", "journal"},   // "journal", "every" or "off": what is synced to the disk
};

std::string Key(std::string_view k) { return text::UCase(text::Trim(k)); }

Settings* g_current = nullptr;
unsigned long g_revisions = 0;

}  // namespace

std::string DefaultSetting(std::string_view key) {
  std::string k = Key(key);
  for (const auto& d : kDefaults)
    if (Key(d.key) == k) return d.value;
  return {};
}

void Settings::LoadText(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view l = text::Trim(line);
    if (l.empty() || l[0] == '#' || l[0] == ';' || l[0] == '[') continue;
    auto eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    Set(l.substr(0, eq), text::Trim(l.substr(eq + 1)));
  }
}

void Settings::LoadFile(const std::string& linuxPath) {
  std::ifstream f(linuxPath, std::ios::binary);
  if (!f) return;
  std::ostringstream ss;
  ss << f.rdbuf();
  LoadText(ss.str());
}

void Settings::Set(std::string_view key, std::string_view utf8Value) {
  values_[Key(key)] = std::string(utf8Value);
  revision_ = ++g_revisions;
}

bool Settings::Has(std::string_view key) const { return values_.count(Key(key)) != 0; }

std::string Settings::Raw(std::string_view key) const {
  auto it = values_.find(Key(key));
  return it != values_.end() ? it->second : DefaultSetting(key);
}

std::string Settings::Text(std::string_view key) const { return text::Utf8ToTisLossy(Raw(key)); }

bool Settings::Flag(std::string_view key) const {
  std::string v = text::UCase(Raw(key));
  return v == "1" || v == "YES" || v == "TRUE" || v == "ON";
}

long Settings::Number(std::string_view key) const {
  double v = text::Val(Raw(key));  // a number too large for a long is kept at the limit
  if (v >= 2147483647.0) return 2147483647L;
  if (v <= -2147483648.0) return -2147483648L;
  return static_cast<long>(v);
}

std::string Settings::DriveFolder(char letter) const {
  char up = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  return Raw(std::string("drive_") + up);
}

Settings& CurrentSettings() {
  if (!g_current) {
    g_current = new Settings();
    // The name is matched without regard to case, like every DOS name.
    g_current->LoadFile(MatchEntry(".", "PAYROLL.INI"));
  }
  return *g_current;
}

void ResetCurrentSettings(const Settings& s) {
  if (!g_current) g_current = new Settings();
  *g_current = s;
}

}  // namespace payroll::platform
