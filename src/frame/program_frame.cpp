/*
 * Carries a program from the user context it inherits to the start of the next one.
 * RunProgramFrame resets the shared FrameState, fills it from the context and the period folder
 * name, then lets StartUp, the working-date rule, the pay month check and the menu function work
 * on it in that order. A step given up throws ResumeAtExitSignal, which skips the remaining work
 * but still leads to RunExit. HandOver and the PERSETUP branch of CheckPayMonth start another
 * program directly, outside the exit steps.
 */
#include "frame/program_frame.hpp"

#include <optional>

#include "frame/step_handoff.hpp"
#include "lib/dates.hpp"
#include "lib/file_error_handlers.hpp"
#include "lib/module_screen.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "lib/user_context.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/settings.hpp"
#include "records/bank_run_records.hpp"
#include "records/system_record.hpp"
#include "records/user_rights.hpp"

namespace payroll::frame {

namespace {

using platform::CurrentFiles;
using platform::FileMode;
using platform::Outcome;

// The program cannot know whose work it is doing: it says so, on the screen
// and on standard error (the screen goes when the program ends), and ends
// without touching a file.
[[noreturn]] void EndWithoutContext(const std::string& program) {
  const std::string thai = " ไม่มีข้อมูลผู้ใช้: เริ่มโปรแกรมจากเมนู"_tis;
  const std::string english = " no user context: start the program from the menu";
  platform::TellOnExit(program + ":" + english + " (MAINMENU in the company's PROG folder)");
  platform::Locate(24, 1);
  platform::Color(15, 4);
  platform::Print(text::PadRight(thai, 80));
  platform::Locate(25, 1);
  platform::Print(text::PadRight(english, 80));
  platform::Color(7, 0);
  platform::ShowCursor(false);
  // Without this pause the two rows would vanish before anyone could read them.
  platform::CurrentConsole().Pause(3);
  throw platform::EndProgramSignal{1};
}

// Looks first, because an absent file is a normal case on the way out and not an error to report;
// the outcome of the deletion itself is ignored.
void DeleteIfPresent(const std::string& dosPath) {
  if (platform::FileExists(dosPath)) (void)platform::DeleteFile(dosPath);
}

void WriteContext(const FrameState& s) {
  lib::SetUserContext(s.UserCode, s.UserNumber, s.MenuCode, s.LanguageFlag, s.DisplayMode, s.CarriedCode,
                      s.RoundingSetting);
}

void RunExitStep(ExitStep step, const FrameState& s) {
  switch (step) {
    case ExitStep::CloseFiles:
      CurrentFiles().CloseAll();
      return;
    case ExitStep::DeleteStepHandoff:
      // With a refused session key there is no path, so nothing is deleted.
      if (auto path = StepHandoffPath(s)) DeleteIfPresent(*path);
      return;
    case ExitStep::DeleteSelectionList:
      DeleteIfPresent(s.MasterFolder + records::SelectionEntry::kFileName);
      return;
    case ExitStep::ShowBanner:
      lib::ShowPleaseWaitBanner();
      return;
    case ExitStep::WriteContext:
      WriteContext(s);
      return;
  }
}

// Runs the program's exit steps in order (an error given up in one moves on
// to the next) and starts the next program.
[[noreturn]] void RunExit(const ProgramDescription& p, const FrameState& s) {
  // The try stands inside the loop so that, for example, a CloseFiles given up still lets
  // WriteContext run; around the loop it would drop the remaining steps.
  for (ExitStep step : p.Exit) {
    try {
      RunExitStep(step, s);
    } catch (const platform::ResumeAtExitSignal&) {
    }
  }
  platform::StartProgram(p.NextProgram);
}

}  // namespace

void HandOver(const FrameState& s, std::string_view program) {
  WriteContext(s);
  platform::StartProgram(program);
}

int TakeEndedOnError() {
  // The value must be read before the variable is removed in the next statement.
  auto v = platform::GetEnv(kEndedOnErrorVariable);
  platform::UnsetEnv(kEndedOnErrorVariable);
  return v ? static_cast<int>(text::Val(*v)) : 0;
}

void Require(Outcome o) {
  if (o != Outcome::Done) throw platform::ResumeAtExitSignal{};
}

std::string PayMonthOfPeriodCode(std::string_view code) {
  // Positions count from 1: in "Y2547M05" the month is at 7 and the year at 2, which gives
  // "05-2547".
  return text::Mid(code, 7, 2) + "-" + text::Mid(code, 2, 4);
}

bool IsPayMonthText(std::string_view t) {
  // The length test comes first, so the fixed indexes below stay inside the text. "5-2547" fails
  // here, "13-2547" only at the month range.
  if (t.size() != 7 || t[2] != '-') return false;
  for (int i : {0, 1, 3, 4, 5, 6})
    if (t[i] < '0' || t[i] > '9') return false;
  int month = (t[0] - '0') * 10 + (t[1] - '0');
  return month >= 1 && month <= 12;
}

std::string LastDayOfPayMonth(std::string_view payMonth) {
  // For "05-2547" the lookup gets "01-05-2547", answers 31, and the result is "31-05-2547".
  return text::ZeroPad(lib::DaysInMonthOf("01-" + std::string(payMonth)), 2) + "-" + std::string(payMonth);
}

void ApplyWorkingDateRule(FrameState& s) {
  if (text::Right(s.WorkDate, 7) != s.PayMonth) s.WorkDate = LastDayOfPayMonth(s.PayMonth);
}

void CheckPayMonth(FrameState& s, PayMonthCheck policy, std::string_view programName) {
  if (policy == PayMonthCheck::None) return;
  auto& files = CurrentFiles();
  std::string sysPath = s.PeriodFolder + records::SystemRecord::kFileName;
  std::string current;
  // A missing file means no month is set; it is not created. A missing
  // period folder is an error for the handler (the open fails).
  if (!platform::FolderExists(s.PeriodFolder) || platform::FileExists(sysPath)) {
    constexpr int kSys = 1;
    Require(files.Open(kSys, sysPath, FileMode::Random, records::SystemRecord::kLength));
    // A file without records leaves current empty, which is then handled like a month that is not
    // set.
    if (files.RecordCount(kSys) >= 1) {
      std::string raw;
      Require(files.Get(kSys, 1, raw));
      current = records::Decode<records::SystemRecord>(raw).CurrentPeriod.str();
    }
    files.Close(kSys);
  }
  if (current == s.PayMonth) return;
  if (IsPayMonthText(current)) {
    // "06-2547" becomes "..\Y2547M06\", the same form RunProgramFrame builds from the period
    // folder name.
    s.PeriodFolder = "..\\Y" + text::Right(current, 4) + "M" + text::Left(current, 2) + "\\";
    s.WorkDate = LastDayOfPayMonth(current);
    return;
  }
  if (policy == PayMonthCheck::StayWhenNotSet) return;
  constexpr int kReturn = 1;
  std::string retPath = s.MasterFolder + records::ReturnProgramRecord::kFileName;
  Require(files.Open(kReturn, retPath, FileMode::Random, records::ReturnProgramRecord::kLength));
  std::string raw;
  // The record is read before it is written back, so that only ProgramName changes and its other
  // fields are kept.
  Require(files.Get(kReturn, 1, raw));
  auto rec = records::Decode<records::ReturnProgramRecord>(raw);
  rec.ProgramName = programName;
  Require(files.Put(kReturn, 1, records::Encode(rec)));
  files.Close(kReturn);
  // The context has to be written before the start, since the program started gets the user's data
  // from it.
  WriteContext(s);
  platform::StartProgram("PERSETUP.EXE");
}

void SetHeaderTexts(FrameState& s, int count) {
  const auto& settings = platform::CurrentSettings();
  bool english = s.LanguageFlag != 0;
  std::string vendor = "QOR " + settings.Text(english ? "vendor_phone_en" : "vendor_phone_th");
  if (english) {
    s.TitleTexts = {"[ PAYROLL  SYSTEM ]", vendor, "F1 = HELP    ", "Esc = EXIT  ", "F3 = LIST  ", "F8 = DELETE  "};
  } else {
    s.TitleTexts = {"     โปรแกรมบัญชีเงินเดือน  "_tis, vendor, " F1 = อธิบาย "_tis, " Esc = ออก "_tis,
                    " F3 = รายละเอียด "_tis, " F8 = ลบออก  "_tis};
  }
  // Both lists hold six texts in the same order; a count of 5 drops the last, the F8 label.
  s.TitleTexts.resize(static_cast<std::size_t>(count));
}

void RunProgramFrame(const ProgramDescription& p) {
  FrameState& s = CurrentFrame();
  // The frame state is shared, so it is set back to its defaults before anything is filled in.
  s = FrameState{};
  lib::ModuleErrorHandler moduleHandler;
  lib::ReportingErrorHandler reportingHandler;
  platform::ErrorHandler& handler =
      p.ModuleErrorHandler ? static_cast<platform::ErrorHandler&>(moduleHandler) : reportingHandler;
  // From here on the chosen handler is in force until the scope ends; both handlers are declared
  // before it and so outlive it.
  platform::ScopedErrorHandler scope(handler);
  lib::InstallIndexFileErrorHandler();
  lib::InitWindowSystem(1);
  s.WorkDate = lib::TodayBE();

  (void)TakeEndedOnError();
  lib::GetUserContext(s.UserCode, s.UserNumber, s.MenuCode, s.LanguageFlag, s.DisplayMode, s.CarriedCode,
                      s.RoundingSetting);
  std::string period = lib::PayMonthDirName();
  // An empty name means no period is known. This is checked outside the try below, so the program
  // ends without the exit steps.
  if (period.empty()) EndWithoutContext(p.Name);
  s.PeriodFolder = "..\\" + period + "\\";
  s.PayMonth = PayMonthOfPeriodCode(period);
  s.CompanyLine = platform::CurrentSettings().Text(s.LanguageFlag ? "company_line_en" : "company_line_th");
  if (p.TakesPageLines) s.PageLines = lib::UserContextNumber();

  try {
    if (p.StartUp) p.StartUp(s);
    ApplyWorkingDateRule(s);
    CheckPayMonth(s, p.PayMonth, p.Name);
    // Checked after StartUp, which may set the value itself: 14 becomes 40, 15 stays.
    if (p.TakesPageLines && s.PageLines < 15) s.PageLines = 40;
    if (p.ReadsRights) {
      std::string account;
      int base = s.FileBase;
      s.Rights = records::GetUserRights(s.UserNumber, account, base, s.MasterFolder);
    }
    if (p.TitleCount > 0) SetHeaderTexts(s, p.TitleCount);
    if (p.Body) {
      p.Body(s);
    } else {
      // The first entry with the menu code wins and ends the search.
      for (const auto& [code, function] : p.Dispatch) {
        if (code == s.MenuCode) {
          function(s);
          break;
        }
      }
    }
  } catch (const platform::ResumeAtExitSignal& r) {
    // A fatal error the user did not retry: the exit steps still run, and
    // the next program learns which error it was.
    int number = r.error.number != 0 ? r.error.number : lib::GivenUpError();
    if (number != 0) platform::SetEnv(kEndedOnErrorVariable, std::to_string(number));
  }
  // Stands after the catch so that the normal end and the error path both pass through it.
  RunExit(p, s);
}

}  // namespace payroll::frame
