#include "taxforms/tax_export.hpp"

#include <string>

#include "frame/program_frame.hpp"
#include "lib/widgets.hpp"
#include "pay/annual_tax.hpp"
#include "platform/files.hpp"
#include "records/person_record.hpp"
#include "screens/drive_prompt.hpp"
#include "taxforms/tax_run.hpp"
#include "taxforms/tax_screens.hpp"

namespace payroll::taxforms {

namespace {

using platform::CurrentFiles;
using platform::Ok;

pay::Pnd91Figures Pnd91FiguresOf(const EmployeeTaxRecords& r, const pay::TaxTable& table) {
  // No former employer's figures in this file.
  const pay::Pnd91Inputs in = pay::Pnd91InputsOf(r.payroll, r.period, Pnd91Income(r), Pnd1Tax(TaxFileKind::Pnd1K, r),
                                                 0, 0, pay::FurtherAllowances(r.extra));
  return pay::ComputePnd91Figures(in, table.parameters, table.brackets);
}

// The export itself, once the drive is named and the file may be replaced.
void WriteTaxFile(TaxFileKind kind, const WithholderHeader& header, const pay::TaxTable& table,
                  const std::string& path) {
  const lib::FrameState& fs = lib::CurrentFrame();
  auto& files = CurrentFiles();
  for (int n : {kPersonFile, kListFile, kPerPayFile, kOutputFile, kTaxFile, kExtraFile}) files.Close(n);
  frame::Require(files.Open(kPersonFile, fs.MasterFolder + records::PersonRecord::kFileName, platform::FileMode::Random,
                            records::PersonRecord::kLength));
  platform::OutputFile out(files);
  frame::Require(out.Open(kOutputFile, path, platform::FileMode::Random,
                          kind == TaxFileKind::Pnd91 ? kPnd91LineLength : kPnd1LineLength));
  LeftOutList left;
  long written = 0;
  const bool walked = WalkSelectionList(false, left, [&](long i, const records::SelectionEntry& entry) {
    // Who is taken is decided on the records as they stand before the
    // recalculation; the line is built from the records after it.
    EmployeeTaxRecords r;
    if (!TakeListedEmployee(entry, i, kind == TaxFileKind::Pnd1K, false, r, left)) return;
    const TaxLine line =
        kind == TaxFileKind::Pnd91 ? BuildPnd91Line(r, Pnd91FiguresOf(r, table)) : BuildPnd1Line(kind, header, r);
    if (line.overflow) {
      left.AddCode(r.person.EmployeeCode.view());
      return;
    }
    // A line that is not written leaves no file: the run ends there.
    frame::Require(files.Put(kOutputFile, ++written, line.bytes));
    ShowEmployeeAtWork(r.person, fs.LanguageFlag);
    for (int f : {kPayFile, kRollFile, kExtraFile}) files.Close(f);
  });
  // Without the list nothing is written: the old file stays.
  if (!walked) return;
  for (int f : {kPayFile, kRollFile, kExtraFile, kPersonFile, kListFile, kPerPayFile}) files.Close(f);
  frame::Require(out.Finish());
  left.Show(false, fs.LanguageFlag);
}

}  // namespace

const char* TaxFileName(TaxFileKind kind) { return kind == TaxFileKind::Pnd91 ? "pnd91.txt" : "pnd1.txt"; }

void ExportTaxFile(TaxFileKind kind) {
  const lib::FrameState& fs = lib::CurrentFrame();
  ShowExportTitle(kind);
  ShowExportInstructions(kind);
  WithholderHeader header;
  if (kind != TaxFileKind::Pnd91 && !EditWithholderHeader(header, fs.WorkDate)) return;
  // The PND 91 figures need the tax table: one that is not set up writes
  // nothing.
  pay::TaxTable table;
  if (kind == TaxFileKind::Pnd91) {
    frame::Require(ReadPeriodTaxTable(table));
    if (!table.InUse()) {
      ShowTaxNotDefined();
      return;
    }
  }
  // A period that refuses every calculation recomputes nobody: nothing is
  // asked and nothing written.
  if (PeriodRefusesTheRun()) return;
  const std::string name = TaxFileName(kind);
  const auto pathOn = [&](char drive) { return std::string(1, drive) + ":\\" + name; };
  char drive = 'A';
  if (screens::AskForDrive(screens::TaxFormsDrivePrompt(), drive,
                           [&](char d) { return MayReplaceTaxFile(pathOn(d), name); }) != screens::DriveAnswer::Go)
    return;
  WriteTaxFile(kind, header, table, pathOn(drive));
}

}  // namespace payroll::taxforms
