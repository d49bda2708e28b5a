#include "bankdisk/transfer_run.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "bankdisk/bank_table.hpp"
#include "bankdisk/transfer_amount.hpp"
#include "frame/program_frame.hpp"
#include "lib/module_screen.hpp"
#include "lib/satang.hpp"
#include "lib/widgets.hpp"
#include "lib/windows.hpp"
#include "paycalu/employee_pay.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "records/bank_run_records.hpp"
#include "screens/drive_prompt.hpp"
#include "text/basic.hpp"
#include "text/picture.hpp"
#include "text/tis620.hpp"

namespace payroll::bankdisk {

namespace {

using platform::CurrentFiles;
using platform::FileMode;
using platform::Ok;

// File numbers of the run.
constexpr int kPersonFile = 11;     // "J!Person.DAT", for the whole run
constexpr int kListFile = 12;       // "P!InxSQL.INX", locked for the loop
constexpr int kRollFile = 22;       // "P!Roll.DAT", for the account
constexpr int kTransferFile = 21;   // EmployeeTransferAmount: 21-23
constexpr int kWriterFile = 211;    // the writer: 211 and up to 238
constexpr int kCopyFile = 240;      // the diskette copy: 240 and 241

std::string Said(int languageFlag, std::string_view english, std::string_view thai) {
  return std::string(languageFlag != 0 ? english : thai);
}

void DrawRunScreen(int bankNumber) {
  lib::ClearWindow(6, 3, 24, 78);
  lib::SetScreenColor(15, 0);
  platform::Locate(3, 17);
  platform::Print("           ข้อมูลลง DISKETTE ส่งธนาคาร        "_tis);
  platform::Locate(4, 25);
  platform::Print(records::BankScreenName(bankNumber));
  // 0-based: rows 21-23 around the employee line (row 22).
  lib::DrawFrame(20, 3, 22, 76, 1, 138);
}

void ShowCounter(std::int32_t count, double amount, double total) {
  lib::SetScreenColor(15, 0);
  platform::Locate(20, 6);
  platform::Print("คนที่        : "_tis);
  platform::Print(text::FormatPicture(count, "####") + "   " + text::FormatPicture(amount, "###,###,###.##"));
  platform::Print("  =======>  ");
  platform::Print(text::FormatPicture(total, "###,###,###.##"));
}

std::string NameOf(const records::PersonRecord& person, int languageFlag) {
  return languageFlag != 0 ? person.EnglishName.str() : person.ThaiName.str();
}

void ShowEmployee(const records::PersonRecord& person, int languageFlag) {
  lib::SetScreenColor(15, 0);
  platform::Locate(22, 6);
  platform::Print(languageFlag != 0 ? std::string("Select       : ") : "รหัสพนักงาน  : "_tis.str());
  platform::Print(person.EmployeeCode.str() + " " + NameOf(person, languageFlag));
}

void Progress(long current, long total) { lib::DrawProgressBar(current, total, 24, lib::kMediaProgressMarks); }

// The bank number of the menu's choice; "PAY_MEM.DAT" is deleted once read.
int TakeBankChoice(const std::string& masterFolder) {
  auto& files = CurrentFiles();
  const std::string path = masterFolder + records::MenuChoiceRecord::kFileName;
  const int f = files.FreeFile();
  std::string bytes;
  frame::Require(files.Open(f, path, FileMode::Random, records::MenuChoiceRecord::kLength));
  frame::Require(files.Get(f, 1, bytes));
  files.Close(f);
  frame::Require(platform::DeleteFile(path));
  return records::Decode<records::MenuChoiceRecord>(bytes).BankNumber;
}

// The account of the payroll record, read on its own number (kept open
// for the loop).
std::string AccountOf(const std::string& masterFolder, std::int32_t person, bool& read, platform::KeptFiles& kept) {
  auto& files = CurrentFiles();
  std::string bytes;
  read = Ok(kept.Open(kRollFile, masterFolder + records::PayrollRecord::kFileName, FileMode::Random,
                      records::PayrollRecord::kLength)) &&
         Ok(files.Get(kRollFile, person, bytes));
  return records::Decode<records::PayrollRecord>(bytes).AccountNumber.str();
}

// The copies on the diskette of one transfer: removed again unless the
// whole set was copied (also when an error ends the program midway).
class DisketteSet {
 public:
  ~DisketteSet() {
    if (!whole_)
      for (const std::string& f : made_) (void)platform::TryDeleteFile(f);
  }
  void Made(std::string file) { made_.push_back(std::move(file)); }
  void Whole() { whole_ = true; }

 private:
  std::vector<std::string> made_;
  bool whole_ = false;
};

// The finished files to the drive the clerk names. Each copy is whole under
// its name or not there, and so is the set: when one of several files is not
// copied, the copies made before it go too. Kasikorn's copy leaves out the
// closing record's tail, and its work file is deleted once the copy is whole.
void CopyToDiskette(const BankEntry& bank, const WriterAnswer& files, const std::string& masterFolder,
                    int languageFlag) {
  char drive = 'A';
  if (screens::AskForDrive(screens::BankDiskDrivePrompt(), drive) != screens::DriveAnswer::Go) return;
  const std::string root = std::string(1, drive) + ":\\";
  // The run holds the work file locked since its first call: the copy
  // reads it without a lock of its own.
  lib::CopyOptions options;
  options.lockSource = false;
  const bool tail = bank.copy == DisketteCopy::AllButClosingTail;
  if (tail) options.leaveOutLast = kKasikornTailBytes;
  DisketteSet set;
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (!Ok(lib::CopyFileByRecords(masterFolder + files[k], root + files[k], kCopyFile,
                                   bank.files[k].copyRecordLength, options))) {
      lib::KeyNotice(NotCopiedText(files[k], drive, languageFlag));
      return;
    }
    set.Made(root + files[k]);
  }
  set.Whole();
  if (tail)
    for (const std::string& f : files) (void)platform::DeleteFile(masterFolder + f);
}

}  // namespace

std::string NoTransferFormatText(int languageFlag) {
  return Said(languageFlag, "NO TRANSFER FORMAT FOR THIS BANK - PRESS A KEY",
              "ไม่มีรูปแบบแฟ้มโอนเงินของธนาคารนี้  กดปุ่มใดก็ได้"_tis);
}

std::string SelectionListInUseText(int languageFlag) {
  return Said(languageFlag, "THE LIST OF EMPLOYEES IS IN USE AT ANOTHER WORKSTATION - NOTHING DONE",
              "รายชื่อพนักงานมีผู้อื่นใช้อยู่ ไม่ได้ทำรายการ"_tis);
}

std::string NotCopiedText(const std::string& file, char drive, int languageFlag) {
  const std::string where = std::string(1, drive) + ":";
  return Said(languageFlag, file + " NOT COPIED TO " + where,
              "ไม่ได้คัดลอกแฟ้ม "_tis.str() + file + " ลง DRIVE " + where);
}

void ShowLeftOut(const std::vector<LeftOut>& leftOut, int languageFlag) {
  if (leftOut.empty()) return;
  constexpr int kTop = 6, kBottom = 19, kLeft = 4, kRight = 77;
  constexpr std::size_t kLines = kBottom - kTop - 1;
  const std::string title = Said(languageFlag, " NOT IN THE FILE ", " ไม่อยู่ในแฟ้ม "_tis);
  const std::string inUse = Said(languageFlag, "IN USE", "มีผู้อื่นใช้อยู่"_tis);
  const std::string notFound = Said(languageFlag, "NOT FOUND", "ไม่พบ"_tis);
  const std::string count = std::to_string(leftOut.size());
  const std::string line = Said(languageFlag, "NOT IN THE FILE: " + count + " EMPLOYEE(S) - PRESS A KEY",
                                "ไม่อยู่ในแฟ้ม "_tis.str() + count + " คน  กดปุ่มใดก็ได้"_tis.str());
  for (std::size_t first = 0; first < leftOut.size(); first += kLines) {
    lib::SaveRestoreScreenBox(kTop, kLeft, kBottom, kRight, "I");
    lib::PutTitleCentered(kTop - 1, kLeft - 1, kRight - 1, title);
    for (std::size_t k = first; k < std::min(leftOut.size(), first + kLines); ++k) {
      const LeftOut& e = leftOut[k];
      platform::Locate(kTop + 1 + static_cast<int>(k - first), kLeft + 2);
      platform::Color(15, 0);
      if (e.why == LeftOut::Why::NotFound)
        platform::Print(text::PadRight("#" + std::to_string(e.personNumber), 9) + " " +
                        text::PadRight("", 40) + " " + notFound);
      else
        platform::Print(text::PadRight(e.code, 9) + " " + text::PadRight(e.name, 40) + " " + inUse);
    }
    platform::Color(7, 0);
    lib::KeyNotice(line);
    lib::SaveRestoreScreenBox(kTop, kLeft, kBottom, kRight, "O");
  }
}

void CreateBankTransferFile() {
  const frame::FrameState& fs = frame::CurrentFrame();
  const int language = fs.LanguageFlag;
  auto& files = CurrentFiles();

  // 1. The bank.
  const int bankNumber = TakeBankChoice(fs.MasterFolder);
  if (bankNumber == 0) return;
  const BankEntry* bank = FindBank(bankNumber);

  // 2. The screen.
  DrawRunScreen(bankNumber);

  // The period must allow a calculation at all, else no employee is touched.
  std::string periodRefusal;
  frame::Require(paycalu::PeriodRefusal(fs.PeriodFolder, language, periodRefusal));
  if (!periodRefusal.empty()) {
    lib::KeyNotice(periodRefusal);
    return;
  }

  // 3. The employees and the list, locked for the whole loop.
  frame::Require(files.Open(kPersonFile, fs.MasterFolder + records::PersonRecord::kFileName, FileMode::Random,
                            records::PersonRecord::kLength));
  frame::Require(files.Open(kListFile, fs.MasterFolder + records::SelectionEntry::kFileName, FileMode::Random,
                            records::SelectionEntry::kLength));
  const long n = files.Length(kListFile) / records::SelectionEntry::kLength;
  Progress(0, n);
  if (!Ok(files.Lock(kListFile))) {
    lib::KeyNotice(SelectionListInUseText(language));
    return;
  }
  // Nobody changes the list while the run holds it locked: it is read
  // once.
  std::string list;
  frame::Require(files.GetAll(kListFile, list));

  pay::CalcContext context;
  context.periodFolder = fs.PeriodFolder;
  context.masterFolder = fs.MasterFolder;
  context.workDate = fs.WorkDate;
  context.roundingSetting = fs.RoundingSetting;
  context.languageFlag = language;
  WriterSetup setup;
  setup.fileNumber = kWriterFile;
  setup.masterFolder = fs.MasterFolder;
  setup.languageFlag = language;
  std::unique_ptr<BankWriter> writer = bank && bank->writer ? bank->writer(setup) : nullptr;

  std::int32_t transferCount = 0;
  double transferTotal = 0;
  std::vector<LeftOut> leftOut;
  std::string refusal;
  // The files of the loop stay open from one employee to the next.
  pay::CalcRun run;
  platform::KeptFiles kept;

  // 4. Every listed employee.
  for (long i = 1; i <= n; ++i) {
    const auto at = static_cast<std::size_t>(i - 1) * records::SelectionEntry::kLength;
    const std::string_view entry =
        at < list.size() ? std::string_view(list).substr(at, records::SelectionEntry::kLength) : std::string_view{};
    const std::int32_t p = records::Decode<records::SelectionEntry>(entry).PersonNumber;
    kept.LookAgain();  // no lock held here

    records::PersonRecord person;
    std::string account;
    bool inUse = !Ok(files.Lock(kPersonFile));
    paycalu::ListedPerson listed = paycalu::ReadListedPerson(kPersonFile, p, person);
    if (!inUse && listed == paycalu::ListedPerson::Found) {
      bool read = false;
      account = AccountOf(fs.MasterFolder, p, read, kept);
      inUse = !read;
    }
    if (!inUse) files.Unlock(kPersonFile);

    if (listed == paycalu::ListedPerson::NotFound) {
      leftOut.push_back({LeftOut::Why::NotFound, p, {}, {}});
      Progress(i, n);
      continue;
    }

    double amount = 0;
    if (!inUse && listed == paycalu::ListedPerson::Found) {
      const paycalu::EmployeePay pay = paycalu::CalculateEmployeePay(context, p, kPersonFile, &run);
      if (pay.status == paycalu::PayStatus::Refused) {
        refusal = pay.message;
        break;
      }
      inUse = pay.status == paycalu::PayStatus::GivenUp || pay.status == paycalu::PayStatus::NotFound;
      if (!inUse) {
        const TransferAmount t =
            EmployeeTransferAmount(p, kTransferFile, fs.PeriodFolder, fs.MasterFolder, language, &kept);
        if (t.status == TransferAmount::Status::Refused) {
          refusal = t.message;
          break;
        }
        inUse = t.status == TransferAmount::Status::GivenUp;
        amount = t.amount;
      }
    } else {
      inUse = true;
    }
    if (inUse) leftOut.push_back({LeftOut::Why::InUse, p, person.EmployeeCode.str(), NameOf(person, language)});

    if (!inUse && amount > 0) {
      ++transferCount;
      transferTotal = lib::RoundToSatang(transferTotal + amount);
      // A bank without a writer: the loop ends at the first payable employee.
      if (!writer) break;
      writer->Call(transferCount == 1 ? WriterCall::First : WriterCall::Employee,
                   {transferCount, account, amount, &person});
      ShowCounter(transferCount, amount, transferTotal);
    }
    ShowEmployee(person, language);
    Progress(i, n);
  }

  // 5. The list is let go.
  files.Unlock(kListFile);
  Progress(n, n);
  kept.Close();
  run.files.Close();
  files.Close(kRollFile);
  files.Close(kTransferFile + 2);

  ShowLeftOut(leftOut, language);
  if (!refusal.empty()) {
    if (writer) writer->Abandon();
    lib::KeyNotice(refusal);
    return;
  }
  if (!writer) {
    lib::KeyNotice(NoTransferFormatText(language));
    return;
  }
  // 6. Nobody to transfer to: no writer was called, there is no file.
  if (transferCount == 0) return;

  // 7. The end call: the finished work files, or nothing (Esc, a stop).
  TransferLine end;
  end.count = transferCount;
  const WriterAnswer finished = writer->Call(WriterCall::End, end);
  if (finished.empty()) {
    if (!writer->StopMessage().empty()) lib::KeyNotice(writer->StopMessage());
    return;
  }

  // 8. The diskette.
  CopyToDiskette(*bank, finished, fs.MasterFolder, language);
  writer->Release();
}

}  // namespace payroll::bankdisk
