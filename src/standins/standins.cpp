#include "standins/standins.hpp"

#include <algorithm>

#include "frame/program_frame.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "lib/user_context.hpp"
#include "lib/widgets.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/settings.hpp"
#include "records/bank_run_records.hpp"
#include "records/pay_group_record.hpp"
#include "records/person_record.hpp"
#include "records/system_record.hpp"
#include "records/user_rights.hpp"

namespace payroll::standins {

namespace {

using platform::CurrentFiles;
using platform::FileMode;
using platform::Key;
namespace keys = platform::keys;

const std::string kMaster = "..\\MASTER\\";

std::string Tis(const char* utf8) { return text::Utf8ToTisLossy(utf8); }

// "Y2547M05" -> "05-2547"; "" for a name that is not a period folder.
std::string PayMonthOfFolder(std::string_view name) {
  std::string up = text::UCase(name);
  if (up.size() != 8 || up[0] != 'Y' || up[5] != 'M') return {};
  std::string month = frame::PayMonthOfPeriodCode(up);
  return frame::IsPayMonthText(month) ? month : std::string();
}

// The context a program left, read (and consumed) once.
struct HandedContext {
  std::string userCode, rounding;
  std::int16_t user = 0, language = 0, display = 0, carried = 0;
  std::int32_t code = 0;
  std::string period;  // "Y2547M05"; "" when there was no context

  static HandedContext Read() {
    HandedContext c;
    lib::GetUserContext(c.userCode, c.user, c.code, c.language, c.display, c.carried, c.rounding);
    c.period = lib::PayMonthDirName();
    return c;
  }
  [[noreturn]] void HandOver(const std::string& next) const {
    lib::SetUserContext(userCode, user, code, language, display, carried, rounding);
    platform::StartProgram(next);
  }
};

std::string UserCodeOf(int userNumber) {
  auto& files = CurrentFiles();
  int n = files.FreeFile();
  if (!platform::FileExists(records::UserAccountRecord::kFileName)) return "   ";
  if (files.TryOpen(n, records::UserAccountRecord::kFileName, FileMode::ReadOnly, records::UserAccountRecord::kLength)) return "   ";
  std::string raw;
  int e = files.TryGet(n, userNumber, raw);
  files.Close(n);
  if (e) return "   ";
  return records::Decode<records::UserAccountRecord>(raw).UserCode.str();
}

// The menu's own small line input: digits (and "-") up to width, Enter
// takes, Esc keeps the old value.
std::string EditDigits(int row, int col, std::string value, std::size_t width) {
  std::string typed;
  for (;;) {
    platform::Locate(row, col);
    platform::Color(15, 1);
    platform::Print(text::PadRight(typed, width));
    platform::Color(7, 0);
    platform::Locate(row, col + static_cast<int>(typed.size()));
    Key k = platform::CurrentConsole().ReadKey();
    if (k.ch == keys::kEnter) return typed.empty() ? value : typed;
    if (k.ch == keys::kEsc) return value;
    if (k.ch == keys::kBackspace) {
      if (!typed.empty()) typed.pop_back();
    } else if (((k.ch >= '0' && k.ch <= '9') || k.ch == '-') && typed.size() < width) {
      typed += static_cast<char>(k.ch);
    }
  }
}

struct MenuState {
  int userNumber = 1;
  std::string payMonth;
  int language = 0;  // 1 English
  std::size_t current = 0;
  std::int32_t lastRun = 0;  // the menu item of the program that handed back
};

void DrawMenu(const MenuState& m) {
  bool en = m.language != 0;
  const auto& settings = platform::CurrentSettings();
  platform::ClearScreen();
  platform::Locate(1, 1);
  platform::Color(15, 1);
  std::string title = en ? " [ PAYROLL  SYSTEM ]   MAIN MENU" : Tis("     โปรแกรมบัญชีเงินเดือน   เมนูหลัก");
  std::string company = settings.Text(en ? "company_line_en" : "company_line_th");
  platform::Print(text::PadRight(title + text::PadLeft(company + " ", 80 - title.size()), 80));
  platform::Color(7, 0);
  platform::Locate(3, 3);
  platform::Print(en ? "User number : " : Tis("ผู้ใช้หมายเลข : "));
  platform::Print(text::PadRight(std::to_string(m.userNumber), 4));
  platform::Print(en ? "   Pay month : " : Tis("   เดือนที่จ่าย : "));
  platform::Print(text::PadRight(m.payMonth.empty() ? "--" : m.payMonth, 8));
  platform::Print(en ? "   Language : English" : Tis("   ภาษา : ไทย"));
  const auto& items = MenuItems();
  int top = 5, bottom = top + static_cast<int>(items.size()) + 1;
  lib::DrawBox(3, top, 78, bottom);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& it = items[i];
    std::string line = " " + std::to_string(it.code) + "  " + text::PadRight(it.program, 10) +
                       (en ? std::string(it.english) : Tis(it.thai));
    platform::Locate(top + 1 + static_cast<int>(i), 4);
    if (i == m.current) platform::Color(0, 7);
    platform::Print(text::PadRight(line, 74));
    platform::Color(7, 0);
  }
  if (m.lastRun) {
    platform::Locate(23, 3);
    platform::Print((en ? "Back from menu item " : Tis("กลับจากรายการ ")) + std::to_string(m.lastRun));
  }
  platform::Locate(25, 1);
  platform::Color(0, 7);
  std::string help = en ? " Up/Down choose  Enter start  U user  M month  L language  Esc leave"
                        : Tis(" ขึ้น/ลง เลือก  Enter เริ่ม  U ผู้ใช้  M เดือน  L ภาษา  Esc ออก");
  platform::Print(text::PadRight(help, 79));
  platform::Color(7, 0);
}

// The bank list before BANKDISK: returns 1-15, or 0 for Esc.
int AskBank(int language) {
  static const char* names[] = {"Bangkok Bank", "Kasikorn Bank", "Siam Commercial Bank", "Krung Thai Bank",
                                "Thai Danu Bank", "Siam City Bank", "Bank of Asia", "Bank of Ayudhya",
                                "Thai Military Bank", "Thanachart Bank", "Nakornthon Bank",
                                "Government Savings Bank", "Union Bank of Bangkok", "Laem Thong Bank",
                                "Mahanakorn Bank"};
  int current = 0;
  for (;;) {
    lib::DrawBox(40, 4, 77, 22);
    platform::Locate(5, 42);
    platform::Print(language ? "Bank:" : Tis("ธนาคาร:"));
    for (int i = 0; i < 15; ++i) {
      platform::Locate(6 + i, 42);
      if (i == current) platform::Color(0, 7);
      platform::Print(text::PadRight(text::PadLeft(std::to_string(i + 1), 2) + " " + names[i], 34));
      platform::Color(7, 0);
    }
    Key k = platform::CurrentConsole().ReadKey();
    if (k.ch == keys::kEsc) return 0;
    if (k.ch == keys::kEnter) return current + 1;
    if (k.IsExtended() && k.scan == keys::kUp) current = (current + 14) % 15;
    if (k.IsExtended() && k.scan == keys::kDown) current = (current + 1) % 15;
  }
}

void Flash(const std::string& message) {
  lib::FlashMessage(25, 2, message);
}

// Writes the context of the menu's choice into QOR; false when a value
// cannot be stored.
bool SetContextFor(const MenuState& m, std::int32_t code) {
  lib::UserContext c;
  c.MenuCode = code;
  c.UserCode = UserCodeOf(m.userNumber);
  c.UserNumber = static_cast<std::int16_t>(m.userNumber);
  c.RoundingSetting = "0";
  c.LanguageFlag = static_cast<std::int16_t>(m.language);
  c.DisplayMode = 1;
  c.CarriedCode = 0;
  if (!lib::SetPayMonth(c, std::stoi(m.payMonth.substr(0, 2)), std::stoi(m.payMonth.substr(3, 4)))) return false;
  lib::SetPageLines(c, 60);
  auto stored = lib::EncodeUserContext(c);
  return stored && platform::SetEnv("QOR", *stored);
}

}  // namespace

const std::vector<MenuItem>& MenuItems() {
  static const std::vector<MenuItem> items = {
      {1040000, "EMPMAST", "Employee pay records", "ข้อมูลเงินเดือนพนักงาน"},
      {4010700, "EMPMAST", "Pay groups", "กลุ่มการจ่าย"},
      {4010800, "EMPMAST", "Bank table", "ตารางสาขาธนาคาร"},
      {2020000, "CALCPICK", "Adjust pay amounts", "ปรับปรุงยอดจำนวนเงิน"},
      {3020000, "CALCPICK", "Show the calculation steps", "แสดงขั้นตอนวิธีการคำนวณ"},
      {3050200, "BANKDISK", "Bank transfer diskette", "แผ่นโอนเงินเดือนเข้าธนาคาร"},
      {3060102, "TAXFORMS", "PND 1 file of the month", "แฟ้ม ภ.ง.ด.1 ประจำเดือน"},
      {3060202, "TAXFORMS", "PND 1K file of the year", "แฟ้ม ภ.ง.ด.1ก ประจำปี"},
      {3060403, "TAXFORMS", "PND 91 file", "แฟ้ม ภ.ง.ด.91"},
      {3060401, "TAXFORMS", "PND 91 documents", "เอกสารประกอบ ภ.ง.ด.91"},
      {3060402, "TAXFORMS", "PND 91 register", "ทะเบียน ภ.ง.ด.91"},
  };
  return items;
}

std::string NewestPayMonth() {
  std::string best, bestFolder;
  for (const auto& name : platform::ListFolder("..\\")) {
    std::string pm = PayMonthOfFolder(name);
    if (pm.empty()) continue;
    std::string key = pm.substr(3) + pm.substr(0, 2);
    if (best.empty() || key > best.substr(3) + best.substr(0, 2)) {
      best = pm;
      bestFolder = name;
    }
  }
  if (best.empty()) return {};
  // The month the folder's system record holds, when it holds one.
  auto& files = CurrentFiles();
  std::string sys = "..\\" + bestFolder + "\\P!System.SYS";
  if (platform::FileExists(sys)) {
    int n = files.FreeFile();
    if (files.TryOpen(n, sys, FileMode::ReadOnly, records::SystemRecord::kLength) == 0) {
      std::string raw;
      if (files.TryGet(n, 1, raw) == 0) {
        std::string set = records::Decode<records::SystemRecord>(raw).CurrentPeriod.str();
        if (frame::IsPayMonthText(set)) best = set;
      }
      files.Close(n);
    }
  }
  return best;
}

bool WriteSelectionList() {
  auto& files = CurrentFiles();
  int person = files.FreeFile();
  if (files.TryOpen(person, kMaster + records::PersonRecord::kFileName, FileMode::Random,
                    records::PersonRecord::kLength))
    return false;
  struct Entry {
    std::string code;
    std::int32_t number;
  };
  std::vector<Entry> entries;
  long count = files.RecordCount(person);
  for (long k = 1; k <= count; ++k) {
    std::string raw;
    if (files.TryGet(person, k, raw)) break;
    std::string code = records::Decode<records::PersonRecord>(raw).EmployeeCode.str();
    if (text::Trim(code).empty() || code[0] == '\0') continue;
    entries.push_back({code, static_cast<std::int32_t>(k)});
  }
  files.Close(person);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return text::CompareBytes(a.code, b.code) < 0; });
  std::string bytes;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    records::SelectionEntry e;
    e.PersonNumber = entries[i].number;
    e.GroupBreakFlag = i == 0 ? "*" : " ";
    bytes += records::Encode(e);
  }
  return platform::TryWriteWholeFile(kMaster + records::SelectionEntry::kFileName, bytes) == 0;
}

bool WriteBankChoice(int bankNumber) {
  records::MenuChoiceRecord r;
  r.BankNumber = static_cast<std::uint8_t>(bankNumber);
  return platform::TryWriteWholeFile(kMaster + records::MenuChoiceRecord::kFileName, records::Encode(r)) == 0;
}

int RunMainMenu() {
  lib::InitWindowSystem(1);
  MenuState m;
  // A program handing back leaves its context: the menu starts from it.
  const HandedContext back = HandedContext::Read();
  if (!back.period.empty()) {
    m.userNumber = back.user;
    m.language = back.language;
    m.payMonth = PayMonthOfFolder(back.period);
    m.lastRun = back.code;
    const auto& items = MenuItems();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].code == back.code) m.current = i;
  } else {
    m.language = platform::CurrentSettings().Flag("menu_english") ? 1 : 0;
  }
  if (m.payMonth.empty()) m.payMonth = NewestPayMonth();
  const auto& items = MenuItems();
  for (;;) {
    DrawMenu(m);
    Key k = platform::CurrentConsole().ReadKey();
    if (k.ch == keys::kEsc) {
      platform::ClearScreen();
      return 0;
    }
    if (k.IsExtended()) {
      if (k.scan == keys::kUp) m.current = (m.current + items.size() - 1) % items.size();
      if (k.scan == keys::kDown) m.current = (m.current + 1) % items.size();
      continue;
    }
    char c = static_cast<char>(text::UCase(std::string(1, static_cast<char>(k.ch)))[0]);
    if (c == 'L') m.language = 1 - m.language;
    if (c == 'U') {
      std::string v = EditDigits(3, m.language ? 17 : 19, std::to_string(m.userNumber), 3);
      int n = static_cast<int>(text::Val(v));
      if (n >= 1 && n <= 255) m.userNumber = n; else Flash(m.language ? "User number 1-255" : Tis("หมายเลขผู้ใช้ 1-255"));
    }
    if (c == 'M') {
      std::string v = EditDigits(3, m.language ? 36 : 40, m.payMonth, 7);
      if (frame::IsPayMonthText(v)) m.payMonth = v; else Flash(m.language ? "Pay month MM-YYYY" : Tis("เดือนที่จ่าย ดด-ปปปป"));
    }
    if (k.ch != keys::kEnter) continue;
    const MenuItem& item = items[m.current];
    if (m.payMonth.empty()) {
      Flash(m.language ? "No pay month: no period folder" : Tis("ไม่มีเดือนที่จ่าย"));
      continue;
    }
    std::string program = item.program;
    if (program == "BANKDISK") {
      int bank = AskBank(m.language);
      if (bank == 0) continue;
      if (!WriteBankChoice(bank)) {
        Flash(m.language ? "Cannot write the bank choice" : Tis("บันทึกธนาคารไม่ได้"));
        continue;
      }
    }
    if ((program == "BANKDISK" || program == "TAXFORMS") && !WriteSelectionList()) {
      Flash(m.language ? "Cannot make the selection list" : Tis("สร้างรายชื่อพนักงานไม่ได้"));
      continue;
    }
    if (!SetContextFor(m, item.code)) {
      Flash(m.language ? "Cannot build the user context" : Tis("สร้างข้อมูลผู้ใช้ไม่ได้"));
      continue;
    }
    platform::ClearScreen();
    platform::StartProgram(program + ".exe");
  }
}

void RunPeriodSetup() {
  lib::InitWindowSystem(1);
  const HandedContext c = HandedContext::Read();
  const std::string& period = c.period;
  const int language = c.language;
  // Says why the month cannot be set and goes back to the menu (the asking
  // program would only ask again).
  auto refuse = [&](const std::string& english, const std::string& thai) {
    platform::Locate(25, 1);
    platform::Color(15, 4);
    platform::Print(text::PadRight(language ? english : thai, 80));
    platform::Color(7, 0);
    platform::CurrentConsole().Pause(3);
    c.HandOver("MAINMENU.exe");
  };
  std::string folder = "..\\" + period + "\\";
  if (period.empty() || !platform::FolderExists(folder) ||
      !platform::FileExists(folder + records::PayGroupRecord::kFileName))
    refuse(" The period folder " + period + " and its tables do not exist", Tis(" ไม่มีแฟ้มข้อมูลงวด ") + period);
  auto& files = CurrentFiles();
  std::string sys = folder + records::SystemRecord::kFileName;
  // The month goes into the record as it is; a record that cannot be read
  // is not written over.
  bool set = files.TryOpen(1, sys, FileMode::Random, records::SystemRecord::kLength) == 0;
  if (set) {
    std::string raw;
    records::SystemRecord r;
    if (files.RecordCount(1) >= 1) {
      set = files.TryGet(1, 1, raw) == 0;
      if (set) r = records::Decode<records::SystemRecord>(raw);
    }
    r.CurrentPeriod = text::Mid(period, 7, 2) + "-" + text::Mid(period, 2, 4);
    set = set && files.TryPut(1, 1, records::Encode(r)) == 0;
    files.Close(1);
  }
  if (!set) refuse(" The pay month cannot be set in " + period, Tis(" บันทึกเดือนที่จ่ายไม่ได้ ") + period);
  // The program that asked for the set-up, when it is one of ours.
  std::string next = "MAINMENU.exe";
  if (files.TryOpen(1, kMaster + records::ReturnProgramRecord::kFileName, FileMode::Random, records::ReturnProgramRecord::kLength) == 0) {
    std::string raw;
    if (files.TryGet(1, 1, raw) == 0) {
      std::string name = records::Decode<records::ReturnProgramRecord>(raw).ProgramName.trimmed();
      if (name == "EMPMAST" || name == "CALCPICK") next = name + ".exe";
    }
    files.Close(1);
  }
  c.HandOver(next);
}

void RunIndexBuilder() { HandedContext::Read().HandOver("MAINMENU.exe"); }

}  // namespace payroll::standins
