/*
 * Prints the PND 91 papers in one pass over the selection list. Paper, tax table and period are
 * checked before the print job is made, so a refusal there prints nothing. For each employee
 * taken, the records are gathered, a former employer's amounts are added where they count, the
 * year's figures are computed, and the document or register builder turns them into bytes for the
 * job. The person file stays open for the whole pass, while the pay files are closed after each
 * printed employee.
 */
#include "taxforms/pnd91_print.hpp"

#include <string>

#include "frame/program_frame.hpp"
#include "lib/dates.hpp"
#include "lib/satang.hpp"
#include "lib/widgets.hpp"
#include "pay/annual_tax.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/printer.hpp"
#include "records/month_year.hpp"
#include "taxforms/pnd91_printout.hpp"
#include "taxforms/tax_run.hpp"
#include "taxforms/tax_screens.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::taxforms {

namespace {

using platform::CurrentFiles;
using platform::Ok;
using platform::Outcome;

struct FormerEmployer {
  double income = 0, tax = 0, fund = 0, socialSecurity = 0;
};

// Slot 14 of the employee's year record, the file locked whole while it is
// read (and, for a record without the marker, written blank). Skipped when
// the lock or a read or write was given up.
Outcome ReadFormerEmployer(std::int32_t p, FormerEmployer& former) {
  auto& files = CurrentFiles();
  const std::string path = lib::CurrentFrame().MasterFolder + records::YearRecord::kFileName;
  if (!Ok(files.Open(kYearFile, path, platform::FileMode::Random, records::YearRecord::kLength))) return Outcome::Skipped;
  Outcome o = files.Lock(kYearFile);
  records::YearRecord year;
  // Each step runs only while the one before succeeded, so a failure falls through to the close
  // below and is returned after it.
  if (Ok(o)) o = ReadRecordOn(kYearFile, p, year);
  if (Ok(o) && !records::HasMarker(year)) {
    records::InitYearMonthRecord(year, 1, records::YearRecord::kSlots);
    o = files.Put(kYearFile, p, records::Encode(year));
  }
  files.Close(kYearFile);  // and the lock with it
  if (!Ok(o)) return o;
  // Slots count from 1 and the arrays from 0, so slot 14 is index 13.
  constexpr std::size_t s = records::YearRecord::kFormerEmployerSlot - 1;
  former = {year.WageTypeIncome[s] + year.YearlyTypeIncome[s] + year.OccasionalIncome[s], year.TaxDeduction[s],
            year.FundDeduction[s], year.SocSecDeduction[s]};
  return Outcome::Done;
}

void ShowPrintTitle(int mode) {
  platform::Locate(4, mode == kRegister ? 22 : 25);
  platform::Print(mode == kRegister ? "    ทะเบียนเอกสารประกอบ ภ.ง.ด. 91   "_tis.view() : "    เอกสารประกอบ ภ.ง.ด. 91   "_tis.view());
}

std::string NotPrintedText(int languageFlag) {
  return languageFlag == 1 ? std::string("NOT PRINTED") : "ไม่ได้พิมพ์"_tis.str();
}

}  // namespace

bool FormerEmployerSlotCounts(std::string_view startDate, std::string_view workDate) {
  // Only the years matter: a start in 2567 counts against a working date in 2567, one in 2566 does
  // not. A blank or short date is refused before the comparison, and with four digits on both
  // sides byte order is year order.
  const std::string start = text::Right(startDate, 4);
  if (start.size() != 4) return false;
  for (char c : start)
    if (c < '0' || c > '9') return false;
  return text::CompareBytes(start, text::Right(workDate, 4)) >= 0;
}

void PrintPnd91Forms(int mode) {
  const lib::FrameState& fs = lib::CurrentFrame();
  const bool reg = mode == kRegister;
  ShowPrintTitle(mode);
  if (!AskForPaper()) return;
  // The tax table is read once: one that is not set up prints nothing.
  pay::TaxTable table;
  frame::Require(ReadPeriodTaxTable(table));
  if (!table.InUse()) {
    ShowTaxNotDefined();
    return;
  }
  if (PeriodRefusesTheRun()) return;
  const Pnd91Texts texts = Pnd91TextsOf(table.parameters);
  auto& files = CurrentFiles();
  platform::PrintJob job;
  job.Print(reg ? kRegisterStart : kDocumentStart);
  Pnd91Register registerPages(fs.PageLines, fs.WorkDate, lib::TimeOfDayText);
  LeftOutList left;
  files.Close(kPersonFile);
  frame::Require(files.Open(kPersonFile, fs.MasterFolder + records::PersonRecord::kFileName, platform::FileMode::Random,
                            records::PersonRecord::kLength));
  const bool walked = WalkSelectionList(true, left, [&](long i, const records::SelectionEntry& entry) {
    // The break comes before SetGroup, since the totals print the name still set, which is the old
    // group's. Both come before the employee is taken, so a group is closed even when its first
    // employee is left out.
    if (entry.GroupBreakFlag[0] == '*' && reg) job.Print(registerPages.GroupBreak());
    registerPages.SetGroup(entry.GroupKey.view());
    EmployeeTaxRecords r;
    if (!TakeListedEmployee(entry, i, false, true, r, left)) return;
    FormerEmployer former;
    if (!Ok(ReadFormerEmployer(entry.PersonNumber, former))) {
      left.AddCode(r.person.EmployeeCode.view());
      return;
    }
    Pnd91Employee e;
    e.person = r.person;
    e.payroll = r.payroll;
    e.extra = r.extra;
    // This sum is only shown beside item (1) of the document; the figures below take their income
    // from Pnd91Income.
    e.companyTax = lib::RoundToSatang(r.period.CompanyPaidTax + r.payroll.ExtraIncome1 + r.payroll.ExtraIncome2);
    e.formerCounts = FormerEmployerSlotCounts(r.person.StartDate.view(), fs.WorkDate);
    // Clearing the whole struct here keeps the former income, tax, fund and social security out of
    // the computation below.
    if (!e.formerCounts) former = {};
    e.formerIncome = former.income;
    e.formerTax = former.tax;
    e.further = pay::FurtherAllowances(r.extra);
    e.figures = pay::ComputePnd91Figures(
        pay::Pnd91InputsOf(r.payroll, r.period, Pnd91Income(r) + former.income,
                           Pnd1Tax(TaxFileKind::Pnd1K, r) + former.tax, former.fund, former.socialSecurity,
                           e.further),
        table.parameters, table.brackets);
    ShowEmployeeAtWork(r.person, fs.LanguageFlag);
    job.Print(reg ? registerPages.Line(e) : Pnd91Document(e, texts));
    for (int f : {kPayFile, kRollFile, kExtraFile}) files.Close(f);
  });
  // Without the list nothing is printed.
  if (!walked) return;
  // The last page's and last group's totals are still held in the register and come out only here.
  if (reg) job.Print(registerPages.End());
  job.Print(kPrintoutEnd);
  for (int f : {kPayFile, kRollFile, kExtraFile, kPersonFile, kListFile}) files.Close(f);
  // A failed job is only announced; the left-out notice still follows.
  if (!Ok(job.End())) lib::FlashMessage(25, 2, NotPrintedText(fs.LanguageFlag));
  left.Show(true, fs.LanguageFlag);
}

}  // namespace payroll::taxforms
