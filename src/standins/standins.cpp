#include "standins/standins.hpp"

#include <algorithm>
#include <cstdio>

#include "frame/program_frame.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "lib/frame_state.hpp"
#include "lib/user_context.hpp"
#include "lib/widgets.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/errors.hpp"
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
// What the menu leaves in "P!.DAT" when it starts the period set-up itself.
constexpr const char* kMenuName = "MAINMENU";

std::string Tis(const char* utf8) { return text::Utf8ToTisLossy(utf8); }

// "Y2547M05" -> "05-2547"; "" for a name that is not a period folder.
std::string PayMonthOfFolder(std::string_view name) {
  std::string up = text::UCase(name);
  if (up.size() != 8 || up[0] != 'Y' || up[5] != 'M') return {};
  std::string month = frame::PayMonthOfPeriodCode(up);
  return frame::IsPayMonthText(month) ? month : std::string();
}

// "05-2547" -> "Y2547M05".
std::string PeriodCodeOfMonth(const std::string& payMonth) {
  return "Y" + payMonth.substr(3, 4) + "M" + payMonth.substr(0, 2);
}

// The newest period folder beside the program folder ("Y2547M05"), "" when
// there is none; with tables, only one that holds its pay-group table.
std::string NewestPeriodFolder(bool withTables = false) {
  std::string best, bestKey;
  for (const auto& name : platform::ListFolder("..\\")) {
    std::string pm = PayMonthOfFolder(name);
    if (pm.empty()) continue;
    if (withTables && !platform::FileExists("..\\" + name + "\\" + records::PayGroupRecord::kFileName)) continue;
    std::string key = pm.substr(3) + pm.substr(0, 2);
    if (best.empty() || key > bestKey) {
      best = name;
      bestKey = key;
    }
  }
  return best;
}

// The message of an error number with its name: "error 76 (path not found)".
std::string ErrorText(int number, bool english) {
  std::string name = platform::ErrorName(number, english);
  return (english ? std::string("error ") : Tis("ข้อผิดพลาด ")) + std::to_string(number) +
         (name.empty() ? std::string() : " (" + name + ")");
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

// The user's account in "PASS-PAY.PAW"; what is wrong with it in the
// user's language ("" when the user may work). User 1 always may.
std::string UserProblem(int userNumber, bool english, std::string& userCode) {
  userCode = "   ";
  auto& files = CurrentFiles();
  std::string raw;
  int n = files.FreeFile();
  bool read = platform::FileExists(records::UserAccountRecord::kFileName) &&
              files.TryOpen(n, records::UserAccountRecord::kFileName, FileMode::ReadOnly,
                            records::UserAccountRecord::kLength) == 0;
  if (read) {
    read = userNumber <= files.RecordCount(n) && files.TryGet(n, userNumber, raw) == 0;
    files.Close(n);
  }
  const std::string number = std::to_string(userNumber);
  if (read) {
    auto account = records::Decode<records::UserAccountRecord>(raw);
    std::string code = account.UserCode.str();
    if (code.find('\0') != std::string::npos) {
      read = false;
    } else if (account.DeletedMark[0] == 'D' && userNumber != 1) {
      return english ? "User " + number + " is deleted in PASS-PAY.PAW"
                     : Tis("ผู้ใช้ ") + number + Tis(" ถูกลบใน PASS-PAY.PAW");
    } else if (!text::Trim(code).empty()) {
      userCode = code;
      return {};
    } else {
      read = false;
    }
  }
  if (userNumber == 1) return {};
  return english ? "User " + number + " is not in PASS-PAY.PAW" : Tis("ไม่มีผู้ใช้ ") + number + Tis(" ใน PASS-PAY.PAW");
}

// Row 3 of the menu: the user number and the pay month after their
// labels. The fields are edited where they are shown.
constexpr int kChoicesRow = 3, kUserLabelColumn = 3, kUserWidth = 4;
std::string UserLabel(bool en) { return en ? std::string("User number : ") : Tis("ผู้ใช้หมายเลข : "); }
std::string MonthLabel(bool en) { return en ? std::string("   Pay month : ") : Tis("   เดือนที่จ่าย : "); }
int UserColumn(bool en) { return kUserLabelColumn + static_cast<int>(UserLabel(en).size()); }
int MonthColumn(bool en) { return UserColumn(en) + kUserWidth + static_cast<int>(MonthLabel(en).size()); }

// The cursor shows only while the menu's small line input is edited.
// Digits (and "-") up to width, Enter takes, Esc keeps the old value.
std::string EditDigits(int row, int col, std::string value, std::size_t width) {
  std::string typed;
  platform::ShowCursor(true);
  for (;;) {
    platform::Locate(row, col);
    platform::Color(15, 1);
    platform::Print(text::PadRight(typed, width));
    platform::Color(7, 0);
    platform::Locate(row, col + static_cast<int>(typed.size()));
    Key k = platform::CurrentConsole().ReadKey();
    if (k.ch == keys::kEnter || k.ch == keys::kEsc) {
      platform::ShowCursor(false);
      if (k.ch == keys::kEsc || typed.empty()) return value;
      return typed;
    }
    if (k.ch == keys::kBackspace) {
      if (!typed.empty()) typed.pop_back();
    } else if (((k.ch >= '0' && k.ch <= '9') || k.ch == '-') && typed.size() < width) {
      typed += static_cast<char>(k.ch);
    }
  }
}

// Home and PgUp go to the first of count places, End and PgDn to the
// last, Up and Down one place round; false for any other key.
bool MoveBar(Key k, std::size_t count, std::size_t& current) {
  if (!k.IsExtended()) return false;
  switch (k.scan) {
    case keys::kUp: current = (current + count - 1) % count; return true;
    case keys::kDown: current = (current + 1) % count; return true;
    case keys::kHome:
    case keys::kPgUp: current = 0; return true;
    case keys::kEnd:
    case keys::kPgDn: current = count - 1; return true;
    default: return false;
  }
}

struct MenuState {
  int userNumber = 1;
  std::string payMonth;
  int language = 0;  // 1 English
  std::size_t current = 0;
  std::int32_t lastRun = 0;  // the menu item of the program that handed back
  int lastError = 0;         // the error that program ended on
  bool English() const { return language != 0; }
};

void DrawMenu(const MenuState& m) {
  bool en = m.English();
  const auto& settings = platform::CurrentSettings();
  platform::ClearScreen();
  platform::Locate(1, 1);
  platform::Color(15, 1);
  std::string title = en ? " [ PAYROLL  SYSTEM ]   MAIN MENU" : Tis("     โปรแกรมบัญชีเงินเดือน   เมนูหลัก");
  std::string company = settings.Text(en ? "company_line_en" : "company_line_th");
  platform::Print(text::PadRight(title + text::PadLeft(company + " ", 80 - title.size()), 80));
  platform::Color(7, 0);
  platform::Locate(kChoicesRow, kUserLabelColumn);
  platform::Print(UserLabel(en));
  platform::Print(text::PadRight(std::to_string(m.userNumber), kUserWidth));
  platform::Print(MonthLabel(en));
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
  if (m.lastRun && m.lastError) {
    platform::Locate(23, 3);
    platform::Color(15, 4);
    std::string item = std::to_string(m.lastRun);
    platform::Print(" " + (en ? "Menu item " + item + " ended on " : Tis("รายการ ") + item + Tis(" จบเพราะ")) +
                    ErrorText(m.lastError, en) + " ");
    platform::Color(7, 0);
  } else if (m.lastRun) {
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

// A message on row 25, cleared for it, for two seconds.
void Say(const MenuState& m, const std::string& english, const std::string& thai) {
  lib::FlashOnClearedRow(25, 1, " " + (m.English() ? english : thai) + " ", 15, 4, 4);
}

// A question on row 25, cleared for it: true for Y, false for N or Esc.
bool AskYesNo(const MenuState& m, const std::string& english, const std::string& thai) {
  lib::ClearedRow cleared(25);
  platform::Locate(25, 1);
  platform::Color(15, 1);
  platform::Print(" " + (m.English() ? english + " (Y/N) " : thai + Tis(" (Y/N) ")));
  platform::Color(7, 0);
  int position = 0;
  std::string key;
  lib::WaitForKeyIn("YN", position, key);
  return position == 1;
}

// The bank list before BANKDISK, a pop-up over the menu: returns 1-15, or
// 0 for Esc.
int AskBank(int language) {
  static const char* english[] = {"Bangkok Bank", "Kasikorn Bank", "Siam Commercial Bank", "Krung Thai Bank",
                                  "Thai Danu Bank", "Siam City Bank", "Bank of Asia", "Bank of Ayudhya",
                                  "Thai Military Bank", "Thanachart Bank", "Nakornthon Bank",
                                  "Government Savings Bank", "Union Bank of Bangkok", "Laem Thong Bank",
                                  "Mahanakorn Bank"};
  constexpr std::size_t kBanks = std::size(english);
  lib::SetFrameStyle(1);
  lib::SetFrameAttr(0x07);
  if (!lib::OpenWindow(4, 40, 22, 77, "")) return 0;
  platform::Locate(5, 42);
  platform::Print(language ? "Bank:" : Tis("ธนาคาร:"));
  std::size_t current = 0;
  int chosen = 0;
  for (;;) {
    for (std::size_t i = 0; i < kBanks; ++i) {
      int number = static_cast<int>(i) + 1;
      const std::string screenName = records::BankScreenName(number);
      std::string name = language ? std::string(english[i]) : std::string(text::Trim(screenName));
      platform::Locate(6 + static_cast<int>(i), 42);
      if (i == current) platform::Color(0, 7);
      platform::Print(text::PadRight(text::PadLeft(std::to_string(number), 2) + " " + name, 34));
      platform::Color(7, 0);
    }
    Key k = platform::CurrentConsole().ReadKey();
    if (k.ch == keys::kEsc) break;
    if (k.ch == keys::kEnter) {
      chosen = static_cast<int>(current) + 1;
      break;
    }
    MoveBar(k, kBanks, current);
  }
  lib::CloseWindow();
  return chosen;
}

// Writes the context of the menu's choice into QOR; what went wrong, in
// the user's language, when a value cannot be stored.
std::string SetContextFor(const MenuState& m, std::int32_t code) {
  lib::UserContext c;
  c.MenuCode = code;
  std::string problem = UserProblem(m.userNumber, m.English(), c.UserCode);
  if (!problem.empty()) return problem;
  c.UserNumber = static_cast<std::int16_t>(m.userNumber);
  c.RoundingSetting = "0";
  c.LanguageFlag = static_cast<std::int16_t>(m.language);
  c.DisplayMode = 1;
  c.CarriedCode = 0;
  if (!lib::SetPayMonth(c, std::stoi(m.payMonth.substr(0, 2)), std::stoi(m.payMonth.substr(3, 4))))
    return m.English() ? "The year of the pay month " + m.payMonth + " must lie in 2501-2599"
                       : Tis("ปีของเดือนที่จ่าย ") + m.payMonth + Tis(" ต้องอยู่ในช่วง 2501-2599");
  lib::SetPageLines(c, 60);
  auto stored = lib::EncodeUserContext(c);
  if (!stored || !platform::SetEnv("QOR", *stored))
    return m.English() ? "The user context cannot be handed on" : Tis("ส่งข้อมูลผู้ใช้ต่อไม่ได้");
  return {};
}

// A month whose period folder is missing: the period set-up may make it
// (then this ends the menu), or the month is refused.
void OfferPeriodSetUp(const MenuState& m, const std::string& payMonth) {
  const std::string folder = "..\\" + PeriodCodeOfMonth(payMonth) + "\\";
  if (AskYesNo(m, "There is no folder " + folder + " for " + payMonth + ". Start the period set-up?",
               Tis("ไม่มีโฟลเดอร์ ") + folder + Tis(" ของเดือน ") + payMonth + Tis(" เริ่มตั้งงวดใหม่?"))) {
    records::ReturnProgramRecord asking;
    asking.ProgramName = kMenuName;
    MenuState next = m;
    next.payMonth = payMonth;
    std::string problem = SetContextFor(next, 0);
    const std::string askingFile = kMaster + records::ReturnProgramRecord::kFileName;
    int e = problem.empty() ? platform::TryWriteWholeFile(askingFile, records::Encode(asking)) : 0;
    if (problem.empty() && e == 0) {
      platform::ClearScreen();
      platform::StartProgram("PERSETUP.exe");
    }
    if (problem.empty())
      problem = (m.English() ? "Cannot write " + askingFile + ": " : Tis("บันทึก ") + askingFile + Tis(" ไม่ได้: ")) +
                ErrorText(e, m.English());
    Say(m, problem, problem);
    return;
  }
  Say(m, payMonth + " is not taken: the folder " + folder + " does not exist",
      Tis("ไม่รับเดือน ") + payMonth + Tis(": ไม่มีโฟลเดอร์ ") + folder);
}

// What keeps the current folder from being a company's program folder, in
// words ("" when nothing does).
std::string MissingForCompany() {
  if (!platform::FileExists(records::UserAccountRecord::kFileName)) return "the user file PASS-PAY.PAW in this folder";
  if (!platform::FolderExists(kMaster)) return "the folder MASTER beside this folder";
  if (NewestPeriodFolder().empty()) return "a period folder (such as Y2547M05) beside this folder";
  return {};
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
  std::string folder = NewestPeriodFolder();
  if (folder.empty()) return {};
  std::string best = PayMonthOfFolder(folder);
  // The month the folder's system record holds, when it holds one.
  auto& files = CurrentFiles();
  std::string sys = "..\\" + folder + "\\" + std::string(records::SystemRecord::kFileName);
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

int WriteSelectionList() {
  auto& files = CurrentFiles();
  int person = files.FreeFile();
  if (int e = files.TryOpen(person, kMaster + records::PersonRecord::kFileName, FileMode::Random,
                            records::PersonRecord::kLength))
    return e;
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
  return platform::TryWriteWholeFile(kMaster + records::SelectionEntry::kFileName, bytes);
}

int WriteBankChoice(int bankNumber) {
  records::MenuChoiceRecord r;
  r.BankNumber = static_cast<std::uint8_t>(bankNumber);
  return platform::TryWriteWholeFile(kMaster + records::MenuChoiceRecord::kFileName, records::Encode(r));
}

int RunMainMenu() {
  // Started elsewhere than in a company's program folder, the menu would
  // show a company and a month that are not there: it says what is missing
  // before it takes the terminal.
  if (std::string missing = MissingForCompany(); !missing.empty()) {
    std::fprintf(stderr,
                 "MAINMENU: no company here: %s is missing.\n"
                 "Start the menu in the PROG folder of a company (./scripts/demo.sh makes the sample company).\n",
                 missing.c_str());
    return 1;
  }
  lib::InitWindowSystem(1);
  platform::ShowCursor(false);
  MenuState m;
  // A program handing back leaves its context: the menu starts from it.
  const HandedContext back = HandedContext::Read();
  const int endedOn = frame::TakeEndedOnError();
  if (!back.period.empty()) {
    m.userNumber = back.user;
    m.language = back.language;
    m.payMonth = PayMonthOfFolder(back.period);
    m.lastRun = back.code;
    m.lastError = endedOn;
    const auto& items = MenuItems();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].code == back.code) m.current = i;
  } else {
    m.language = platform::CurrentSettings().Flag("menu_english") ? 1 : 0;
  }
  lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(m.language);
  // A month handed back whose folder is not there (a period set-up that was
  // refused) gives way to the newest month there is.
  if (!m.payMonth.empty() && !platform::FolderExists("..\\" + PeriodCodeOfMonth(m.payMonth) + "\\")) m.payMonth.clear();
  if (m.payMonth.empty()) m.payMonth = NewestPayMonth();
  const auto& items = MenuItems();
  for (;;) {
    DrawMenu(m);
    Key k = platform::CurrentConsole().ReadKey();
    if (k.ch == keys::kEsc) {
      platform::ClearScreen();
      platform::ShowCursor(true);
      return 0;
    }
    if (MoveBar(k, items.size(), m.current) || k.IsExtended()) continue;
    char c = static_cast<char>(text::UCase(std::string(1, static_cast<char>(k.ch)))[0]);
    if (c == 'L') {
      m.language = 1 - m.language;
      lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(m.language);
    }
    if (c == 'U') {
      std::string v = EditDigits(kChoicesRow, UserColumn(m.English()), std::to_string(m.userNumber), 3);
      int n = static_cast<int>(text::Val(v));
      std::string code;
      std::string problem = n >= 1 && n <= 255 ? UserProblem(n, m.English(), code) : std::string();
      if (n < 1 || n > 255) Say(m, "The user number is 1-255, not " + v, Tis("หมายเลขผู้ใช้ 1-255 ไม่ใช่ ") + v);
      else if (!problem.empty()) Say(m, problem, problem);
      else m.userNumber = n;
    }
    if (c == 'M') {
      std::string v = EditDigits(kChoicesRow, MonthColumn(m.English()), m.payMonth, 7);
      if (!frame::IsPayMonthText(v)) {
        Say(m, "The pay month is MM-YYYY (for example 06-2547), not " + v,
            Tis("เดือนที่จ่ายคือ ดด-ปปปป (เช่น 06-2547) ไม่ใช่ ") + v);
      } else if (platform::FolderExists("..\\" + PeriodCodeOfMonth(v) + "\\")) {
        m.payMonth = v;
      } else {
        OfferPeriodSetUp(m, v);
      }
    }
    if (k.ch != keys::kEnter) continue;
    const MenuItem& item = items[m.current];
    if (m.payMonth.empty()) {
      Say(m, "No pay month: there is no period folder", Tis("ไม่มีเดือนที่จ่าย: ไม่มีโฟลเดอร์งวด"));
      continue;
    }
    if (!platform::FolderExists("..\\" + PeriodCodeOfMonth(m.payMonth) + "\\")) {
      OfferPeriodSetUp(m, m.payMonth);
      continue;
    }
    if (std::string problem = SetContextFor(m, item.code); !problem.empty()) {
      Say(m, problem, problem);
      continue;
    }
    std::string program = item.program;
    if (program == "BANKDISK") {
      int bank = AskBank(m.language);
      if (bank == 0) continue;
      if (int e = WriteBankChoice(bank)) {
        Say(m, "Cannot write ..\\MASTER\\PAY_MEM.DAT: " + ErrorText(e, true),
            Tis("บันทึก ..\\MASTER\\PAY_MEM.DAT ไม่ได้: ") + ErrorText(e, false));
        continue;
      }
    }
    if (program == "BANKDISK" || program == "TAXFORMS") {
      if (int e = WriteSelectionList()) {
        Say(m, "Cannot make the selection list ..\\MASTER\\P!InxSQL.INX: " + ErrorText(e, true),
            Tis("สร้างรายชื่อพนักงาน ..\\MASTER\\P!InxSQL.INX ไม่ได้: ") + ErrorText(e, false));
        continue;
      }
    }
    platform::ClearScreen();
    platform::StartProgram(program + ".exe");
  }
}

namespace {

// Makes the period folder of a pay month from the newest one that has its
// tables: every file but the month files, with the month set in its system
// record. It is built under another name and renamed when whole, so that a
// set-up cut short leaves no half-made period. Returns an error number.
int MakePeriodFolder(const std::string& period) {
  std::string source = NewestPeriodFolder(true);
  if (source.empty()) return platform::err::kPathNotFound;
  const std::string from = "..\\" + source + "\\", building = "..\\~" + period + "\\";
  if (int e = platform::TryMakeFolder(building)) return e;
  for (const auto& name : platform::ListFolder(from)) {
    if (platform::FolderExists(from + name) || text::UCase(name).starts_with("P!MONTH.")) continue;
    std::string bytes;
    if (int e = platform::TryReadWholeFile(from + name, bytes)) return e;
    if (text::UCase(name) == text::UCase(records::SystemRecord::kFileName)) {
      bytes.resize(std::max<std::size_t>(bytes.size(), records::SystemRecord::kLength), ' ');
      auto r = records::Decode<records::SystemRecord>(bytes.substr(0, records::SystemRecord::kLength));
      r.CurrentPeriod = frame::PayMonthOfPeriodCode(period);
      bytes.replace(0, records::SystemRecord::kLength, records::Encode(r));
    }
    if (int e = platform::TryWriteWholeFile(building + name, bytes)) return e;
  }
  return platform::TryRename(building, "..\\" + period + "\\");
}

}  // namespace

void RunPeriodSetup() {
  lib::InitWindowSystem(1);
  platform::ShowCursor(false);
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
  auto& files = CurrentFiles();
  // The program that asked for the set-up: one of ours, or the menu itself.
  std::string asking;
  const std::string askingFile = kMaster + records::ReturnProgramRecord::kFileName;
  if (platform::FileExists(askingFile) &&
      files.TryOpen(1, askingFile, FileMode::Random, records::ReturnProgramRecord::kLength) == 0) {
    std::string raw;
    if (files.TryGet(1, 1, raw) == 0) asking = records::Decode<records::ReturnProgramRecord>(raw).ProgramName.trimmed();
    files.Close(1);
  }
  std::string folder = "..\\" + period + "\\";
  // Only the menu asks for a month that has no folder yet: it is made.
  if (!period.empty() && asking == kMenuName && !platform::FolderExists(folder)) {
    if (int e = MakePeriodFolder(period))
      refuse(" The period folder " + period + " cannot be made: " + ErrorText(e, true),
             Tis(" สร้างโฟลเดอร์งวด ") + period + Tis(" ไม่ได้: ") + ErrorText(e, false));
  }
  if (period.empty() || !platform::FolderExists(folder) ||
      !platform::FileExists(folder + records::PayGroupRecord::kFileName))
    refuse(" The period folder " + period + " and its tables do not exist", Tis(" ไม่มีแฟ้มข้อมูลงวด ") + period);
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
  c.HandOver(asking == "EMPMAST" || asking == "CALCPICK" ? asking + ".exe" : "MAINMENU.exe");
}

void RunIndexBuilder() { HandedContext::Read().HandOver("MAINMENU.exe"); }

}  // namespace payroll::standins
