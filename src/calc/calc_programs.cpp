#include "calc/calc_programs.hpp"

#include "platform/files.hpp"
#include "records/person_record.hpp"
#include "records/step_handoff_record.hpp"

namespace payroll::calc {

namespace {

using platform::CurrentFiles;
using platform::FileMode;
using frame::Require;

// CALCSTEP's own start: the employee of the hand-over record. "J!Person.DAT"
// stays open as file 3 for the calculation.
void ReadStepHandoff(frame::FrameState& s) {
  auto& files = CurrentFiles();
  files.Close(1);
  files.Close(3);
  Require(files.Open(3, s.MasterFolder + records::PersonRecord::kFileName, FileMode::Random,
                     records::PersonRecord::kLength));
  std::string handoffPath = s.MasterFolder + records::StepHandoffRecord::kFileName;
  if (!platform::FileExists(handoffPath)) return;  // nothing was handed over
  Require(files.Open(1, handoffPath, FileMode::Random, records::StepHandoffRecord::kLength));
  std::string raw;
  Require(files.Get(1, 1, raw));
  files.Close(1);
  auto handoff = records::Decode<records::StepHandoffRecord>(raw);
  s.FileBase = static_cast<std::int16_t>(handoff.FileBase + 1);
}

}  // namespace

frame::ProgramDescription PayExplanationLauncher() {
  frame::ProgramDescription p;
  p.Name = "CALCPICK";
  p.PayMonth = frame::PayMonthCheck::HandOverWhenNotSet;
  p.ReadsRights = true;
  p.TitleCount = 5;
  // Menu codes 2020000 (adjust) and 3020000 (show the steps) join this
  // table with the employee picker.
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::DeleteStepHandoff, frame::ExitStep::WriteContext};
  p.NextProgram = "MAINMENU.exe";
  return p;
}

frame::ProgramDescription PayExplanationProgram() {
  frame::ProgramDescription p;
  p.Name = "CALCSTEP";
  p.StartUp = ReadStepHandoff;
  p.ReadsRights = true;
  // The calculation of the handed-over employee becomes the body with the
  // calculation screen; until then the program goes straight to its exit.
  p.Body = [](frame::FrameState&) {};
  p.Exit = {frame::ExitStep::CloseFiles, frame::ExitStep::WriteContext};
  p.NextProgram = "CALCPICK.exe";
  return p;
}

void RunPayExplanationLauncher() { frame::RunProgramFrame(PayExplanationLauncher()); }
void RunPayExplanationProgram() { frame::RunProgramFrame(PayExplanationProgram()); }

}  // namespace payroll::calc
