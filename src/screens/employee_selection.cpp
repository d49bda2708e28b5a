#include "screens/employee_selection.hpp"

#include <functional>
#include <numeric>
#include <optional>
#include <vector>

#include "frame/program_frame.hpp"
#include "lib/browse_list.hpp"
#include "lib/field_editor.hpp"
#include "lib/file_error_handlers.hpp"
#include "lib/help.hpp"
#include "lib/index.hpp"
#include "lib/widgets.hpp"
#include "lib/windows.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keys.hpp"
#include "records/codec.hpp"
#include "records/marker.hpp"
#include "records/user_rights.hpp"
#include "screens/entry_form.hpp"
#include "screens/program_screen.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::screens {

namespace {

namespace keys = platform::keys;
using platform::CurrentFiles;
using platform::FileMode;
using platform::Outcome;
using records::PersonRecord;
using records::RecordNumberEntry;

constexpr int kRecordIndex = 1, kRecordData = 2, kPersonFile = 3, kSortedIndex = 4, kSortedData = 5;
constexpr int kStatusTable = 7;
constexpr int kPersonalFile = 11, kPayrollFile = 12;
constexpr int kAccessFile = 100;
constexpr int kCodeLength = 9, kSortedKeyLength = 19;
constexpr int kF1 = keys::kExtendedBase + keys::kF1;
constexpr int kF3 = keys::kExtendedBase + keys::F(3);

// The form: the code (edited) and the employee's details (shown).
enum SelectionField { kCode = 1, kName = 2, kNamePlace = 3, kWorkStatus = 4, kStartDate = 5, kDepartment = 6 };

struct Texts {
  std::string heading, codeLabel, nameLabel, statusLabel, startLabel, departmentLabel;
  std::string notRegistered, noAccess, statusNotFound, notSaved;
  std::string noEmployee, anyKey;
  std::string listHeading;
};

Texts TextsOf(int languageFlag) {
  if (languageFlag != 0) {
    return {"    DETAIL EMPLOYEES NAME  ",
            "Personal Id. ",
            "Name",
            "Status of Work",
            "Date Start Work",
            "Attach",
            "THIS CODE IS NOT REGISTERED",
            "YOU MAY NOT OPEN THIS EMPLOYEE",
            "WORK STATUS CODE NOT FOUND",
            NotSavedMessage(1),
            "     NO EMPLOYEE REGISTERED YET: MENU TOPIC 1.1",
            "     ( PRESS ANY KEY )",
            "ID. CODE    PERSONAL NAME"};
  }
  return {"   บันทึกรายละเอียดพนักงาน  "_tis,
          "รหัสพนักงาน  "_tis,
          "ชื่อ"_tis,
          "สภาพการจ้างงาน"_tis,
          "เริ่มเข้าทำงาน "_tis,
          "สังกัด"_tis,
          "รหัสนี้ยังไม่ได้ลงทะเบียน"_tis,
          "ผู้ใช้ไม่สามารถเข้าถึงข้อมูลนี้"_tis,
          "ไม่พบรหัสสภาพการจ้างงาน"_tis,
          NotSavedMessage(0),
          "     ยังไม่ได้ลงทะเบียนพนักงาน เข้าหัวข้อ 1.1"_tis,
          "     ( กดคีย์ใดๆ เพื่อเข้าสู่ระบบ )"_tis,
          "รหัส       ชื่อพนักงาน  "_tis};
}

void PrintAt(int row, int col, int fg, int bg, std::string_view text) {
  platform::Locate(row, col);
  platform::Color(fg, bg);
  platform::Print(text);
}

void OpenRandom(int n, const std::string& path, int recordLength) {
  frame::Require(CurrentFiles().Open(n, path, FileMode::Random, recordLength));
}

// Files 1-5: the code index pair, the personnel file and the name index pair.
void OpenPersonnelFiles(const std::string& master) {
  OpenRandom(kRecordIndex, master + "J!Record.INX", lib::IndexRecordLength(kCodeLength));
  OpenRandom(kRecordData, master + "J!Record.DAT", RecordNumberEntry::kLength);
  OpenRandom(kPersonFile, master + PersonRecord::kFileName, PersonRecord::kLength);
  OpenRandom(kSortedIndex, master + "J!Sorted.INX", lib::IndexRecordLength(kSortedKeyLength));
  OpenRandom(kSortedData, master + "J!Sorted.DAT", RecordNumberEntry::kLength);
}

void CloseFiles(std::initializer_list<int> numbers) {
  for (int n : numbers) CurrentFiles().Close(n);
}

bool ReadRecord(int file, long number, std::string& bytes) {
  return number >= 1 && platform::Ok(CurrentFiles().Get(file, number, bytes));
}

// What a walk over the code index does with one employee.
enum class Visit { Pass, Take, Stop };

// Walks "J!Record.INX" from the given code up and hands each employee to
// visit; returns the code of the one it takes, nothing when the walk ends
// (or is stopped) without one. With lockEach each person record is locked
// only while it is read, and one whose lock was given up is passed over;
// one that passOver accepts as first read (without a lock: reads never wait
// for one) is passed over without its lock, so that an employee just given
// up is not asked about again. A data file in use elsewhere ends the walk
// (its notice has been shown).
std::optional<std::string> WalkCodes(const std::string& given, bool lockEach,
                                     const std::function<Visit(std::int32_t, const PersonRecord&)>& visit,
                                     const std::function<bool(const PersonRecord&)>& passOver = {}) {
  auto& files = CurrentFiles();
  const std::string high(kCodeLength, '\xFF');
  std::int32_t top = 0;
  std::int16_t position = 1, count = 0;
  lib::IndexResultList results{};
  for (;;) {
    lib::IndexStep(kRecordIndex, given, high, top, position, results, count);
    if (count == 0 && top != 0) return std::nullopt;
    for (int k = 1; k <= count; ++k) {
      std::string bytes;
      if (!ReadRecord(kRecordData, results[static_cast<std::size_t>(k)], bytes)) continue;
      const std::int32_t person = records::Decode<RecordNumberEntry>(bytes).PersonNumber;
      if (person < 1 || person > files.RecordCount(kPersonFile)) continue;
      if (lockEach && passOver && ReadRecord(kPersonFile, person, bytes) &&
          passOver(records::Decode<PersonRecord>(bytes)))
        continue;
      if (lockEach && !platform::Ok(files.Lock(kPersonFile, person, person))) {
        lib::LockRetryCount() = 0;
        continue;
      }
      const bool read = ReadRecord(kPersonFile, person, bytes);
      if (lockEach) files.Unlock(kPersonFile, person, person);
      if (!read) continue;
      const PersonRecord record = records::Decode<PersonRecord>(bytes);
      switch (visit(person, record)) {
        case Visit::Pass:
          break;
        case Visit::Take:
          return record.EmployeeCode.str();
        case Visit::Stop:
          return std::nullopt;
      }
    }
    if (top == 0) return std::nullopt;
  }
}

// The code of the next employee after the given one in code order: the
// first employee whose code differs; the given code when there is none.
std::string NextEmployeeCode(const std::string& given) {
  const std::string_view givenCode = text::RTrim(given);
  auto sameCode = [&](const PersonRecord& p) { return text::RTrim(p.EmployeeCode.view()) == givenCode; };
  auto next = WalkCodes(
      given, true,
      [&](std::int32_t, const PersonRecord& p) { return sameCode(p) ? Visit::Pass : Visit::Take; }, sameCode);
  return next.value_or(given);
}

// The launcher's proposal: the first employee after the given code, with
// another code, whom proposable accepts. Each code read is shown in the
// code field, and Esc pressed meanwhile stops the walk; nine blanks when
// it ends without one.
std::string NextProposableCode(const std::string& given, const ProposableEmployee& proposable) {
  const std::string_view givenCode = text::RTrim(given);
  auto& console = platform::CurrentConsole();
  auto next = WalkCodes(given, false, [&](std::int32_t n, const PersonRecord& p) {
    PrintAt(6, 20, 7, 0, text::PadRight(p.EmployeeCode.view(), kCodeLength));
    if (auto key = console.InKey(); key && key->Code() == keys::kEsc) return Visit::Stop;
    if (text::RTrim(p.EmployeeCode.view()) == givenCode) return Visit::Pass;
    return proposable && proposable(n, p) ? Visit::Take : Visit::Pass;
  });
  platform::Color(7, 0);
  return next.value_or(std::string(kCodeLength, ' '));
}

void LayOutForm(lib::Form& form) {
  struct Place {
    int row, column, length;
  };
  static const Place kPlaces[] = {{6, 20, 9}, {6, 31, 10}, {6, 43, 40}, {7, 20, 2}, {8, 20, 10}, {8, 60, 10}};
  for (int i = 1; i <= 6; ++i) {
    const Place& p = kPlaces[i - 1];
    form[i].row = p.row;
    form[i].column = p.column;
    form[i].length = p.length;
    form[i].kind = lib::field_kind::kText;
    form[i].text = std::string(static_cast<std::size_t>(p.length), ' ');
  }
}

// The time of day "HH:MM:SS".
std::string TimeOfDay() {
  const long second = static_cast<long>(platform::CurrentClock().SecondsSinceMidnight()) % 86400;
  return text::ZeroPad(second / 3600, 2) + ":" + text::ZeroPad(second / 60 % 60, 2) + ":" +
         text::ZeroPad(second % 60, 2);
}

void DrawScreen(const Texts& t, const frame::FrameState& fs, const EmployeeSelectionOptions& options) {
  const bool launcher = options.look == SelectionLook::Launcher;
  DrawProgramScreen(options.heading.empty() ? std::string_view(t.heading) : std::string_view(options.heading));
  PrintAt(6, 4, 11, 0, t.codeLabel);
  PrintAt(6, 19, 11, 0, "[" + std::string(kCodeLength, ' ') + "] " + t.nameLabel);
  if (!launcher) {
    PrintAt(7, 4, 11, 0, t.statusLabel);
    PrintAt(8, 4, 11, 0, t.startLabel);
    PrintAt(8, 45, 11, 0, t.departmentLabel);
  }
  if (launcher) {
    PrintAt(3, 3, 14, 0, fs.WorkDate);
    PrintAt(3, 71, 14, 0, TimeOfDay());
  }
  platform::Color(7, 0);
}

// The employee's title and name as the form shows them.
std::string NameLine(const PersonRecord& p, int languageFlag, const EmployeeSelectionOptions& options) {
  const std::string title = PersonTitle(p.TitleCode, languageFlag);
  if (languageFlag == 0) return title + p.ThaiName.str();
  const std::string name = title + p.EnglishName.str();
  return options.look == SelectionLook::Launcher ? "{" + name + "}" : name;
}

// No employee at all: the notice until a key is pressed.
void ShowNoEmployeeNotice(const Texts& t) {
  auto& console = platform::CurrentConsole();
  console.Beep();
  lib::PushScreenRect(10, 14, 15, 72);
  console.Beep();
  PrintAt(13, 22, 0, 7, std::string(45, ' '));
  PrintAt(14, 22, 0, 7, std::string(45, ' '));
  PrintAt(13, 22, 0, 7, t.noEmployee);
  PrintAt(14, 27, 0, 7, t.anyKey);
  platform::Color(7, 0);
  (void)console.ReadKey();
  lib::PopScreenRect(10, 14, 15, 72);
}

void FlashAt(const lib::Form& form, int field, std::string_view message) {
  platform::Color(3, 0);
  lib::FlashMessage(form[field].row, form[field].column, message);
}

void ShowAt(const lib::Form& form, int field, std::string_view text) {
  PrintAt(form[field].row, form[field].column, 15, 0, text);
}

// F3: the list of every employee in code order; the chosen code, or "".
std::string PickFromList(const Texts& t, int languageFlag, const std::string& master) {
  CloseFiles({kRecordIndex, kRecordData, kPersonFile});
  OpenRandom(1, master + "J!Record.INX", lib::IndexRecordLength(kCodeLength));
  OpenRandom(2, master + PersonRecord::kFileName, PersonRecord::kLength);
  OpenRandom(3, master + "J!Record.DAT", RecordNumberEntry::kLength);
  // The columns follow the person record: code, Thai name, English name;
  // the name of the other language keeps its place but is not shown.
  const int thai = languageFlag != 0 ? -40 : 40;
  const int widths[] = {kCodeLength, thai, -thai};
  std::string chosen = lib::BrowseList(1, 9, 10, 10, languageFlag, t.listHeading, widths, kCodeLength, 1);
  CloseFiles({1, 2, 3});
  return chosen;
}

// The employee's personal and payroll records: made blank the first time
// the employee is opened, and each one that lacks the marker made again.
// Skipped when a read or a write was given up.
Outcome MakeOrCheckPayRecords(EmployeeSelection& s, const std::string& master) {
  auto& files = CurrentFiles();
  auto& recs = s.payRecords;
  const long n = s.personNumber;
  const auto options = records::BlankOptions::EmployeeMaster();
  auto readBoth = [&] {
    std::string bytes;
    if (!ReadRecord(kPersonalFile, n, bytes)) return false;
    recs.personal = records::Decode<records::PersonalPayRecord>(bytes);
    if (!ReadRecord(kPayrollFile, n, bytes)) return false;
    recs.payroll = records::Decode<records::PayrollRecord>(bytes);
    return true;
  };
  auto make = [&](std::string_view name, int file) {
    return platform::Ok(records::CreateBlankEmployeeRecord(name, file, n, recs, options));
  };
  auto run = [&] {
    if (!readBoth()) return false;
    const char flag = s.person.PersonFlag[0];
    if (flag != ' ' && flag != 'D') return true;
    if (s.person.PayRecordsMade[0] == '\0') {
      // The records first, the person record's mark last: stopped before
      // the mark, the next opening makes them again rather than taking
      // what an earlier employee of the record number left there.
      if (!make(records::PersonalPayRecord::kFileName, kPersonalFile)) return false;
      if (!make(records::PayrollRecord::kFileName, kPayrollFile)) return false;
      records::PersonRecord marked = s.person;
      marked.PayRecordsMade = " ";
      if (!platform::Ok(files.Put(kPersonFile, n, records::Encode(marked)))) return false;
      s.person = marked;
      return readBoth();
    }
    const bool personal = records::HasMarker(recs.personal), payroll = records::HasMarker(recs.payroll);
    if (!personal && !make(records::PersonalPayRecord::kFileName, kPersonalFile)) return false;
    if (!payroll && !make(records::PayrollRecord::kFileName, kPayrollFile)) return false;
    return (personal && payroll) || readBoth();
  };
  OpenRandom(kPersonalFile, master + records::PersonalPayRecord::kFileName, records::PersonalPayRecord::kLength);
  OpenRandom(kPayrollFile, master + records::PayrollRecord::kFileName, records::PayrollRecord::kLength);
  const bool done = run();
  CloseFiles({kPersonalFile, kPayrollFile});
  return done ? Outcome::Done : Outcome::Skipped;
}

// Enter on a code: look it up, check the access, make the records, show the
// employee and the work status. False when the code is not registered (the
// code is edited again).
bool TakeCode(EmployeeSelection& s, lib::Form& form, const Texts& t, const frame::FrameState& fs,
              const EmployeeSelectionOptions& options) {
  std::int32_t entry = 0;
  std::int16_t found = 0;
  lib::IndexOp(kRecordIndex, lib::kIndexFind, form[kCode].text, entry, found);
  if (found == lib::kIndexGaveUp) return false;
  if (found != lib::kIndexDone) {
    FlashAt(form, kName, t.notRegistered);
    return false;
  }
  std::string bytes;
  s.status = kSelectionRefused;
  if (!ReadRecord(kRecordData, entry, bytes)) return true;
  s.personNumber = records::Decode<RecordNumberEntry>(bytes).PersonNumber;
  if (!ReadRecord(kPersonFile, s.personNumber, bytes)) return true;
  s.person = records::Decode<PersonRecord>(bytes);
  // The access is checked before anything is made or shown.
  if (records::EmployeeAccessAllowed(fs.Rights, kAccessFile, s.personNumber, fs.MasterFolder) == 0) {
    FlashAt(form, kName, t.noAccess);
    return true;
  }
  if (options.makesPayRecords && !platform::Ok(MakeOrCheckPayRecords(s, fs.MasterFolder))) {
    FlashAt(form, kName, t.notSaved);
    return true;
  }
  const bool english = fs.LanguageFlag != 0;
  ShowAt(form, kName, NameLine(s.person, fs.LanguageFlag, options));
  if (options.look == SelectionLook::Launcher) {
    s.status = kSelectionChosen;
    platform::Color(7, 0);
    return true;
  }
  ShowAt(form, kWorkStatus, s.person.WorkStatusCode.view());
  ShowAt(form, kStartDate, s.person.StartDate.view());
  ShowAt(form, kDepartment, s.person.DepartmentCode.view());

  std::string status = s.person.WorkStatusCode.str();
  static constexpr int kStatusWidths[] = {2, 15, 15, 1, 2, 5};
  LookupCodeTable(status, "J!Status", kStatusTable, english ? 3 : 2, kStatusWidths, s.status);
  CloseFiles({kStatusTable, kStatusTable + 1});
  if (s.status == lib::kIndexDone) {
    PrintAt(7, 25, 15, 0, std::string(54, ' '));
    PrintAt(7, 25, 15, 0, "(" + std::string(text::RTrim(status)) + ")");
  } else {
    platform::CurrentConsole().Beep();
    FlashAt(form, kWorkStatus, t.statusNotFound);
    PrintAt(form[kWorkStatus].row, form[kWorkStatus].column, 15, 0, std::string(15, ' '));
  }
  platform::Color(7, 0);
  return true;
}

// Row 25 once the selection is left: the F1 and Esc labels.
void DrawLeavingRow(const frame::FrameState& fs) {
  auto title = [&](std::size_t i) { return i < fs.TitleTexts.size() ? fs.TitleTexts[i] : std::string(); };
  PrintAt(25, 1, 15, 6, std::string(80, ' '));
  PrintAt(25, 3, 0, 7, title(2));
  PrintAt(25, 68, 0, 7, title(3));
  platform::Color(7, 0);
}

void LeaveSelection(const frame::FrameState& fs) {
  DrawLeavingRow(fs);
  CloseFiles({kRecordIndex, kRecordData, kSortedIndex, kSortedData});
}

}  // namespace

std::string PersonTitle(std::uint8_t titleCode, int languageFlag) {
  static const char* const kEnglish[] = {"MR.", "MRS.", "MISS"};
  static const std::string kThai[] = {"นาย"_tis, "นาง"_tis, "นางสาว"_tis};
  const int k = titleCode % 10;
  if (k < 1 || k > 3) return "...";
  return languageFlag != 0 ? kEnglish[k - 1] : kThai[k - 1];
}

void SelectEmployee(EmployeeSelection& s, const EmployeeSelectionOptions& options) {
  const frame::FrameState& fs = frame::CurrentFrame();
  const std::string& master = fs.MasterFolder;
  const Texts t = TextsOf(fs.LanguageFlag);
  auto& files = CurrentFiles();

  // The files, and the code to propose.
  OpenRandom(kPersonFile, master + PersonRecord::kFileName, PersonRecord::kLength);
  if (files.RecordCount(kPersonFile) == 0) {
    // No employee at all: the code indexes start empty. A creation given up
    // changes nothing here: the notice below follows either way.
    static_cast<void>(lib::CreateIndexFile(master + "J!Record", kCodeLength));
    static_cast<void>(lib::CreateIndexFile(master + "J!Sorted", kSortedKeyLength));
    lib::ClearWindow(15, 12, 23, 69);
  }
  const bool noEmployee = files.RecordCount(kPersonFile) == 0;
  OpenRandom(kRecordIndex, master + "J!Record.INX", lib::IndexRecordLength(kCodeLength));
  OpenRandom(kRecordData, master + "J!Record.DAT", RecordNumberEntry::kLength);
  OpenRandom(kPersonFile, master + PersonRecord::kFileName, PersonRecord::kLength);
  s.code = text::PadRight(s.code, kCodeLength);
  if (options.startScan == StartScan::NextEmployee) s.code = NextEmployeeCode(s.code);
  OpenPersonnelFiles(master);
  s.personFile = kPersonFile;

  lib::Form form;
  LayOutForm(form);
  s.personNumber = 0;
  s.status = kSelectionChosen;
  DrawScreen(t, fs, options);
  // The launcher's scan shows the codes it reads in the code field, so it
  // runs on the drawn form.
  const bool proposing = options.startScan == StartScan::NextProposable;
  const std::string given = s.code;
  if (proposing) s.code = NextProposableCode(given, options.proposable);
  const bool noticeWhenBlank = options.look == SelectionLook::EmployeePages;
  if (noEmployee || (noticeWhenBlank && text::Trim(s.code).empty())) {
    ShowNoEmployeeNotice(t);
    s.code.clear();
    return;
  }

  form[kCode].text = text::PadRight(s.code, kCodeLength);
  for (;;) {
    platform::Color(7, 0);
    int key = 0, sound = 0;
    bool changed = false;
    lib::EditField(kCode, form, key, changed, sound);
    if (key == keys::kEsc) {
      s.status = kSelectionEscape;
      break;
    }
    if (key == kF1) {
      lib::ShowHelp(options.helpFile, fs.LanguageFlag, options.helpTopic);
      continue;
    }
    if (key == kF3) {
      const std::string chosen = PickFromList(t, fs.LanguageFlag, master);
      if (!chosen.empty()) form[kCode].text = text::PadRight(chosen, kCodeLength);
      OpenPersonnelFiles(master);
      if (proposing) static_cast<void>(NextProposableCode(given, options.proposable));
      continue;
    }
    if (text::Trim(form[kCode].text).empty()) continue;
    if (TakeCode(s, form, t, fs, options)) break;
  }
  LeaveSelection(fs);
  s.code = form[kCode].text;
}

void DrawChosenEmployee(const EmployeeSelectionOptions& options, const records::PersonRecord& person) {
  const frame::FrameState& fs = frame::CurrentFrame();
  DrawScreen(TextsOf(fs.LanguageFlag), fs, options);
  PrintAt(6, 20, 7, 0, text::PadRight(person.EmployeeCode.view(), kCodeLength));
  PrintAt(6, 31, 15, 0, NameLine(person, fs.LanguageFlag, options));
  DrawLeavingRow(fs);
}

void LookupCodeTable(std::string& code, std::string_view tableName, int f, int returnedField,
                     std::span<const int> widths, std::int16_t& status) {
  auto& files = CurrentFiles();
  files.Close(f);
  files.Close(f + 1);
  const int dataLength = std::accumulate(widths.begin(), widths.end(), 0) + 1;
  const std::string base = frame::CurrentFrame().MasterFolder + std::string(tableName);
  const int keyLength = widths.empty() ? 1 : widths[0];
  if (!platform::Ok(files.Open(f, base + ".inx", FileMode::Random, lib::IndexRecordLength(keyLength))) ||
      !platform::Ok(files.Open(f + 1, base + ".dat", FileMode::Random, dataLength))) {
    status = lib::kIndexGaveUp;
    return;
  }
  if (files.Length(f + 1) == 0) {
    status = kCodeTableEmpty;
    return;
  }
  std::int32_t record = 0;
  lib::IndexOp(f, lib::kIndexFind, code, record, status);
  if (status != lib::kIndexDone) return;
  std::string bytes;
  if (!platform::Ok(files.Get(f + 1, record, bytes))) {
    status = lib::kIndexGaveUp;
    return;
  }
  std::size_t at = 0;
  for (int k = 1; k <= static_cast<int>(widths.size()); ++k) {
    const std::size_t w = static_cast<std::size_t>(std::max(widths[static_cast<std::size_t>(k - 1)], 0));
    if (k == returnedField) {
      code = bytes.substr(std::min(at, bytes.size()), w);
      return;
    }
    at += w;
  }
}

}  // namespace payroll::screens
