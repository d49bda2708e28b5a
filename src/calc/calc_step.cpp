/*
 * Turns the hand-over record into one employee's calculation. StartStep opens the personnel file,
 * checks the hand-over and moves the frame to its period; ExplainEmployeePay then opens the record
 * set, prepares the period record and runs the screen. The two share the checked work through
 * Work(), so StartStep has to run first. A failure at start-up leaves by an exception to the exit
 * path, while one in the body is told to the user and returns.
 */
#include "calc/calc_step.hpp"

#include <cmath>

#include "calc/calc_common.hpp"
#include "calc/calculation_screen.hpp"
#include "calc/launcher.hpp"
#include "frame/step_handoff.hpp"
#include "pay/calc_record_set.hpp"
#include "pay/period_amounts.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "records/codec.hpp"
#include "records/person_record.hpp"
#include "screens/employee_selection.hpp"
#include "screens/entry_form.hpp"
#include "text/basic.hpp"

namespace payroll::calc {

namespace {

using platform::CurrentFiles;
using platform::Ok;

// The hand-over that passed the checks at start-up.
std::optional<StepWork>& Work() {
  // Empty until StartStep has accepted a hand-over; ExplainEmployeePay does nothing while it is
  // empty.
  static std::optional<StepWork> work;
  return work;
}

bool Digits(std::string_view t) {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return !t.empty();
}

// "..\Y####M##\" with a month 01-12.
bool IsPeriodFolder(std::string_view f) {
  // The length is tested first, so the fixed positions below exist. In "..\Y2547M05\" the year is
  // at 4 to 7, M at 8, the month at 9 and 10, and the closing backslash at 11.
  if (f.size() != 12 || f.substr(0, 4) != "..\\Y" || f[8] != 'M' || f[11] != '\\') return false;
  if (!Digits(f.substr(4, 4)) || !Digits(f.substr(9, 2))) return false;
  const int month = (f[9] - '0') * 10 + (f[10] - '0');
  return month >= 1 && month <= 12;
}

[[noreturn]] void BackToLauncher(const std::string& message) {
  // The message comes before the throw, since nothing after it runs. Callers rely on this never
  // returning and use their values unchecked afterwards.
  TellNotDone(message);
  throw platform::ResumeAtExitSignal{};
}

}  // namespace

std::optional<StepWork> CheckStepHandoff(const records::StepHandoffRecord& h, std::string& message) {
  auto& files = CurrentFiles();
  // Set in advance for the early returns below; the folder check replaces it, and success clears
  // it.
  message = HandoffMismatchText();
  // The number is tested for NaN and infinity before CLng, as neither has a whole-number value.
  if (h.FileBase != kStepFileBase || !std::isfinite(h.PersonNumber)) return std::nullopt;
  const std::int32_t n = text::CLng(h.PersonNumber);
  if (n < 1 || n > files.RecordCount(kPersonFile)) return std::nullopt;
  std::string bytes;
  if (!Ok(files.Get(kPersonFile, n, bytes))) return std::nullopt;
  const auto person = records::Decode<records::PersonRecord>(bytes);
  // A valid record number is not enough: the code must match too, so that a number now pointing at
  // another employee is turned down.
  if (person.EmployeeCode.view() != BlankForZeroBytes(h.EmployeeCode.view())) return std::nullopt;
  const std::string folder = h.PeriodFolder.str();
  if (!IsPeriodFolder(folder)) {
    message = HandoffFolderText();
    return std::nullopt;
  }
  message.clear();
  return StepWork{n, h.EmploymentCheckStatus, h.StepMode, folder, person};
}

void StartStep(frame::FrameState& s) {
  // Cleared first, so a start-up that fails further down leaves no earlier work behind.
  Work().reset();
  const std::string path = frame::RequireStepHandoffPath(s, "CALCSTEP");
  auto& files = CurrentFiles();
  files.Close(1);
  files.Close(kPersonFile);
  const std::string personnel = s.MasterFolder + records::PersonRecord::kFileName;
  // Tested before the open, because opening in Random mode would make an empty personnel file.
  if (!platform::FileExists(personnel)) BackToLauncher(NoHandoffText());
  frame::Require(files.Open(kPersonFile, personnel, platform::FileMode::Random, records::PersonRecord::kLength));
  HandoffRead read;
  frame::Require(ReadStepHandoff(path, false, read));
  if (!read.found) BackToLauncher(NoHandoffText());
  std::string message;
  auto work = CheckStepHandoff(read.record, message);
  if (!work) BackToLauncher(message);
  // The month CALCPICK worked in: its folder, and its working date. A
  // folder other than the context's is the month that the pay-month check
  // took, whose working date is its last day.
  if (work->periodFolder != s.PeriodFolder) {
    s.PeriodFolder = work->periodFolder;
    // Mid counts from 1, so "..\Y2547M05\" gives "Y2547M05". PayMonth must be set before the next
    // line, which derives the working date from it.
    s.PayMonth = frame::PayMonthOfPeriodCode(text::Mid(work->periodFolder, 4, 8));
    s.WorkDate = frame::LastDayOfPayMonth(s.PayMonth);
  }
  s.FileBase = static_cast<std::int16_t>(kStepFileBase + 1);
  Work() = work;
}

void ExplainEmployeePay(frame::FrameState& s) {
  if (!Work()) return;
  const StepWork work = *Work();
  // The screen CALCPICK left: its form with the employee, under the panel.
  frame::SetHeaderTexts(s, 5);
  screens::EmployeeSelectionOptions look;
  look.heading = LauncherTitle(s.LanguageFlag, work.stepMode);
  look.look = screens::SelectionLook::Launcher;

  pay::CalcContext context;
  context.periodFolder = s.PeriodFolder;
  context.masterFolder = s.MasterFolder;
  context.workDate = s.WorkDate;
  context.roundingSetting = s.RoundingSetting;
  context.languageFlag = s.LanguageFlag;
  pay::CalcRecordSet set(context);
  pay::CalcOpen request;
  request.fileBase = kStepFileBase;
  request.personFile = kPersonFile;
  request.personNumber = work.personNumber;
  request.locks = pay::CalcLocks::CalcStep();
  screens::DrawChosenEmployee(look, work.person);
  pay::OpenResult opened;
  {
    // The prompt covers only the locks taken by Open; the block ends it, so the earlier handler is
    // active again for everything below.
    FileInUsePrompt prompt;
    opened = set.Open(request);
  }
  // A refusal brings its own message; any other failure to open is told as records in use.
  if (opened.status == pay::OpenStatus::Refused) {
    TellNotDone(opened.message);
    return;
  }
  if (!opened.Opened()) {
    TellNotDone(PayRecordsInUseText());
    return;
  }
  if (!set.payGroupCheck().PaysSalary()) {
    // Nothing is written: the preparation comes after the check.
    platform::Locate(12, 25);
    platform::Color(15, 0);
    platform::Print(set.payGroupCheck().text);
    platform::Color(7, 0);
    auto& console = platform::CurrentConsole();
    console.Pause(1);
    console.Beep();
    console.Beep();
    set.Close();
    return;
  }
  if (!Ok(pay::PreparePeriodRecord(set))) {
    TellNotDone(screens::NotSavedMessage(s.LanguageFlag));
    set.Close();
    return;
  }
  CalculationTerms terms;
  terms.stepMode = work.stepMode;
  terms.employmentStatus = work.employmentStatus;
  terms.menuCode = s.MenuCode;
  terms.languageFlag = s.LanguageFlag;
  // The result can be dropped because the screen itself tells the user when it gives up; the set
  // is closed either way.
  static_cast<void>(RunCalculationScreen(set, terms));
  set.Close();
}

}  // namespace payroll::calc
