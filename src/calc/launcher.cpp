#include "calc/launcher.hpp"

#include <memory>
#include <optional>

#include "calc/calc_common.hpp"
#include "frame/step_handoff.hpp"
#include "lib/widgets.hpp"
#include "pay/pay_decision.hpp"
#include "platform/files.hpp"
#include "records/codec.hpp"
#include "records/employment_checks.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_records.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::calc {

namespace {

using platform::CurrentFiles;
using platform::FileMode;
using platform::Ok;
using platform::Outcome;

// The files the decision reads, on numbers the picker leaves alone.
constexpr int kRollFile = 20;
constexpr int kGroupFile = 21;

constexpr auto kAdjustTitle = "      ปรับปรุงยอดจำนวนเงินตามต้องการ  "_tis;
constexpr auto kShowTitle = "      แสดงขั้นตอนวิธีการคำนวณ  "_tis;

// What the decision of one employee reads besides the person record: the
// employee's payroll record and pay group, each read afresh for every
// employee, so that no decision ever runs on another employee's record.
struct PayState {
  records::PayrollRecord payroll;
  records::PayGroupRecord group;
  records::PayGroupCheck check;
};

class PayStateReader {
 public:
  explicit PayStateReader(const frame::FrameState& s) : state_(s) {}
  ~PayStateReader() { Close(); }
  PayStateReader(const PayStateReader&) = delete;
  PayStateReader& operator=(const PayStateReader&) = delete;

  // Skipped when a read was given up.
  Outcome Read(std::int32_t personNumber, PayState& out) {
    auto& files = CurrentFiles();
    out = {};
    out.check.text = records::PayGroupNotFoundText();
    if (!open_) {
      if (!Ok(files.Open(kRollFile, state_.MasterFolder + records::PayrollRecord::kFileName, FileMode::Random,
                         records::PayrollRecord::kLength)))
        return Outcome::Skipped;
      const std::string groups = state_.PeriodFolder + records::PayGroupRecord::kFileName;
      groupFile_ = platform::FileExists(groups) &&
                   Ok(files.Open(kGroupFile, groups, FileMode::ReadOnly, records::PayGroupRecord::kLength));
      open_ = true;
    }
    std::string bytes;
    if (!Ok(files.Get(kRollFile, personNumber, bytes))) return Outcome::Skipped;
    out.payroll = records::Decode<records::PayrollRecord>(bytes);
    if (!groupFile_) return Outcome::Done;
    out.check = records::PayGroupPeriodStatus(kGroupFile, out.payroll.PayGroupCode.view(), out.group,
                                              records::PayGroupCheckOptions::CalcStep());
    return out.check.outcome;
  }

  void Close() {
    if (!open_) return;
    CurrentFiles().Close(kRollFile);
    CurrentFiles().Close(kGroupFile);
    open_ = groupFile_ = false;
  }

 private:
  const frame::FrameState& state_;
  bool open_ = false;
  bool groupFile_ = false;
};

pay::PayDecision Decide(const frame::FrameState& s, const records::PersonRecord& person, const PayState& pay) {
  return pay::DecideEmployeePay(person, pay.payroll, s.WorkDate, pay::GroupThisPeriod::Of(pay.check, pay.group),
                                pay::PayDecisionMember::Launcher);
}

// Whether some pay group pays salary in this period: only then is the next
// employee to calculate looked for.
bool AnyGroupPaysSalary(const frame::FrameState& s) {
  const std::string path = s.PeriodFolder + records::PayGroupRecord::kFileName;
  if (!platform::FileExists(path)) return false;
  auto& files = CurrentFiles();
  if (!Ok(files.Open(kGroupFile, path, FileMode::ReadOnly, records::PayGroupRecord::kLength))) return false;
  bool pays = false;
  for (long k = 1; k <= files.RecordCount(kGroupFile) && !pays; ++k) {
    std::string bytes;
    if (!Ok(files.Get(kGroupFile, k, bytes))) break;
    pays = records::Decode<records::PayGroupRecord>(bytes).SalaryThisPeriod[0] == '*';
  }
  files.Close(kGroupFile);
  return pays;
}

// The hand-over to CALCSTEP: the session's record, then CALCSTEP started
// with the context. The person record's lock goes with the files.
void HandOverToCalculation(frame::FrameState& s, const std::string& path, const screens::EmployeeSelection& picked,
                           std::int16_t status, std::int16_t mode) {
  records::StepHandoffRecord r;
  r.PersonNumber = picked.personNumber;
  r.FileBase = kStepFileBase;
  r.EmploymentCheckStatus = status;
  r.StepMode = mode;
  r.PeriodFolder = s.PeriodFolder;
  r.EmployeeCode = picked.code;
  if (!Ok(WriteStepHandoff(path, r))) {
    TellNotDone(NotHandedOverText());
    return;
  }
  CurrentFiles().CloseAll();
  frame::HandOver(s, "CALCSTEP.exe");
}

// One employee picked: paid in this period, handed over; otherwise the
// dates text and the period cleared. The person record stays locked while
// this is decided.
void TakePick(frame::FrameState& s, const std::string& path, screens::EmployeeSelection& picked, std::int16_t mode) {
  auto& files = CurrentFiles();
  const long n = picked.personNumber;
  {
    FileInUsePrompt prompt;
    if (!Ok(files.Lock(kPersonFile, n, n))) {
      TellNotDone(EmployeeInUseText());
      return;
    }
  }
  auto unlock = [&] { files.Unlock(kPersonFile, n, n); };
  std::string bytes;
  PayState pay;
  PayStateReader reader(s);
  if (!Ok(files.Get(kPersonFile, n, bytes)) || !Ok(reader.Read(picked.personNumber, pay))) {
    unlock();
    TellNotDone(NotHandedOverText());
    return;
  }
  reader.Close();
  const auto person = records::Decode<records::PersonRecord>(bytes);
  const pay::PayDecision d = Decide(s, person, pay);
  if (d.paid) {
    HandOverToCalculation(s, path, picked, d.employmentStatus, mode);
    unlock();
    return;
  }
  lib::FlashMessage(8, 5, d.datesText);
  platform::Outcome cleared = Outcome::Skipped;
  {
    FileInUsePrompt prompt;
    cleared = pay::ClearPeriodPay(s.MasterFolder, picked.personNumber, d.clearLevel);
  }
  if (!Ok(cleared)) TellNotDone(NotClearedText());
  unlock();
}

}  // namespace

std::string LauncherTitle(int languageFlag, std::int16_t mode) {
  if (languageFlag == 1) return "   STEP OF CALU.   ";
  return mode == kAdjustMode ? std::string(std::string_view(kAdjustTitle)) : std::string(std::string_view(kShowTitle));
}

screens::EmployeeSelectionOptions LauncherSelectionOptions(const frame::FrameState& s, std::int16_t mode) {
  screens::EmployeeSelectionOptions o;
  o.helpFile = "CALCPICK";
  o.helpTopic = s.MenuCode == kAdjustMenuCode ? 1 : 15;
  o.heading = LauncherTitle(s.LanguageFlag, mode);
  o.look = screens::SelectionLook::Launcher;
  o.makesPayRecords = false;
  o.startScan = AnyGroupPaysSalary(s) ? screens::StartScan::NextProposable : screens::StartScan::None;
  // The next employee to calculate: employed on the working date, or
  // leaving this month and still paid, in a group that pays salary now.
  // Access is not asked here; the pick checks it.
  auto reader = std::make_shared<PayStateReader>(s);
  o.proposable = [&s, reader](std::int32_t n, const records::PersonRecord& person) {
    PayState pay;
    if (!Ok(reader->Read(n, pay))) return false;
    return Decide(s, person, pay).paid && pay.check.PaysSalary();
  };
  return o;
}

void PickEmployeeForExplanation(frame::FrameState& s, std::int16_t mode) {
  const std::string path = frame::RequireStepHandoffPath(s, "CALCPICK");
  HandoffRead last;
  if (!Ok(ReadStepHandoff(path, true, last))) return;
  screens::EmployeeSelection picked;
  picked.code = BlankForZeroBytes(last.record.EmployeeCode.view());
  auto& files = CurrentFiles();
  for (;;) {
    {
      const screens::EmployeeSelectionOptions options = LauncherSelectionOptions(s, mode);
      screens::SelectEmployee(picked, options);
    }
    if (text::Trim(picked.code).empty()) break;
    if (picked.status == screens::kSelectionEscape) break;
    if (picked.status == screens::kSelectionChosen) TakePick(s, path, picked, mode);
  }
  for (int k = 1; k <= 5; ++k) files.Close(k);
}

}  // namespace payroll::calc
