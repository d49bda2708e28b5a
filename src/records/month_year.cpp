#include "records/month_year.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

#include "lib/satang.hpp"
#include "text/basic.hpp"
#include "platform/files.hpp"
#include "records/person_record.hpp"

namespace payroll::records {

namespace {

using platform::Outcome;

double Add(double total, double amount) { return lib::RoundToSatang(total + amount); }
float Add(float total, float amount) {
  return static_cast<float>(lib::RoundToSatang(static_cast<double>(total) + static_cast<double>(amount)));
}

int WorkingMonth(std::string_view workDate) { return static_cast<int>(text::Val(text::Mid(workDate, 4, 2))); }

// Sets slots [begin, end) of every per-slot field of a record to 0; texts
// are left alone.
struct SlotClearer {
  int begin, end;
  template <class T, std::size_t N>
  void operator()(const char* name, std::array<T, N>& field) {
    if constexpr (std::is_arithmetic_v<T>) {
      for (int s = begin; s < end; ++s) field[static_cast<std::size_t>(s)] = 0;
    } else {
      for (auto& item : field) (*this)(name, item);
    }
  }
  template <class T>
  void operator()(const char*, T&) {}
};

template <std::size_t K, bool F>
void InitSlots(SlotRecord<K, F>& r, int firstSlot, int lastSlot) {
  if (firstSlot <= 0) return;
  SlotClearer clearer{firstSlot - 1, std::min(lastSlot, static_cast<int>(K))};
  r.Visit(clearer);
  r.RecordMarker = kRecordMarker;
  r.SlotMarks = "";
  r.InUse = "*";
}

// start plus slots [begin, end) of a field, rounded after each addition.
template <class T, std::size_t K>
T SumSlots(T start, const std::array<T, K>& field, int begin, int end) {
  for (int s = begin; s < end; ++s) start = Add(start, field[static_cast<std::size_t>(s)]);
  return start;
}

// The slots first..last that exist, as 0-based indexes [begin, end).
template <class R>
std::pair<int, int> SlotRange(int firstSlot, int lastSlot) {
  return {std::max(firstSlot, 1) - 1, std::min(lastSlot, R::kSlots)};
}

template <class R>
Outcome ReadSlotRecord(int fileNumber, const std::string& dosPath, std::int32_t personNumber, R& record) {
  auto& files = platform::CurrentFiles();
  if (!platform::Ok(files.Open(fileNumber, dosPath, platform::FileMode::Random, R::kLength))) return Outcome::Skipped;
  std::string bytes;
  if (!platform::Ok(files.Get(fileNumber, personNumber, bytes))) return Outcome::Skipped;
  record = Decode<R>(bytes);
  return Outcome::Done;
}

template <class R>
Outcome WriteSlotRecord(int fileNumber, const std::string& dosPath, std::int32_t personNumber, const R& record) {
  auto& files = platform::CurrentFiles();
  if (!files.IsOpen(fileNumber) &&
      !platform::Ok(files.Open(fileNumber, dosPath, platform::FileMode::Random, R::kLength)))
    return Outcome::Skipped;
  return files.Put(fileNumber, personNumber, Encode(record));
}

}  // namespace

std::string MonthFileName(std::string_view workDate) { return "P!Month." + text::Mid(workDate, 4, 2); }

void InitYearMonthRecord(YearRecord& record, int firstSlot, int lastSlot) { InitSlots(record, firstSlot, lastSlot); }
void InitYearMonthRecord(MonthRecord& record, int firstSlot, int lastSlot) { InitSlots(record, firstSlot, lastSlot); }

bool LoanCountsForMonth(std::string_view loanDate, std::string_view workDate, int month) {
  const std::string loanYear = text::Mid(loanDate, 7, 4);
  const std::string workYear = text::Mid(workDate, 7, 4);
  const int byYear = text::CompareBytes(loanYear, workYear);
  if (byYear < 0) return true;
  return byYear == 0 && text::CompareBytes(text::Mid(loanDate, 4, 2), text::ZeroPad(month, 2)) <= 0;
}

void AccumulateEarlierTotals(PeriodPayRecord& pay, const MonthRecord& month, std::string_view loanDate,
                             std::string_view workDate, int firstSlot, int lastSlot) {
  auto [b, e] = SlotRange<MonthRecord>(firstSlot, lastSlot);
  const bool loanCounts = LoanCountsForMonth(loanDate, workDate, WorkingMonth(workDate));
  pay.LoanRepaidMonth = loanCounts ? SumSlots(0.0, month.LoanRepayment, b, e) : 0.0;
  pay.FundDeductionMonth = SumSlots(0.0, month.FundDeduction, b, e);
  pay.FundCompanyShareMonth = SumSlots(0.0, month.FundCompanyShare, b, e);
  pay.SocSecDeductionMonth = SumSlots(0.0, month.SocSecDeduction, b, e);
  pay.SocSecDaysMonth = SumSlots(0.0f, month.SocSecDays, b, e);
  pay.SocSecBaseMonth = SumSlots(0.0, month.SocSecBase, b, e);
  pay.TaxDeductionMonth = SumSlots(0.0, month.TaxDeduction, b, e);
  pay.WageTypeIncomeMonth = SumSlots(0.0, month.WageTypeIncome, b, e);
  pay.YearlyTypeIncomeMonth = SumSlots(0.0, month.YearlyTypeIncome, b, e);
  pay.OccasionalIncomeMonth = SumSlots(0.0, month.OccasionalIncome, b, e);
}

void AccumulateEarlierTotals(PeriodPayRecord& pay, const YearRecord& year, std::string_view loanDate,
                             std::string_view workDate, int firstSlot, int lastSlot) {
  // Each total starts from the former employer's slot.
  constexpr std::size_t f = YearRecord::kFormerEmployerSlot - 1;
  auto [b, e] = SlotRange<YearRecord>(firstSlot, lastSlot);
  pay.LoanRepaidYear = year.LoanRepayment[f];
  for (int s = b; s < e; ++s)
    if (LoanCountsForMonth(loanDate, workDate, s + 1))
      pay.LoanRepaidYear = Add(pay.LoanRepaidYear, year.LoanRepayment[static_cast<std::size_t>(s)]);
  pay.FundDeductionYear = SumSlots(year.FundDeduction[f], year.FundDeduction, b, e);
  pay.SocSecDeductionYear = SumSlots(year.SocSecDeduction[f], year.SocSecDeduction, b, e);
  pay.TaxDeductionYear = SumSlots(year.TaxDeduction[f], year.TaxDeduction, b, e);
  pay.WageTypeIncomeYear = SumSlots(year.WageTypeIncome[f], year.WageTypeIncome, b, e);
  pay.YearlyTypeIncomeYear = SumSlots(year.YearlyTypeIncome[f], year.YearlyTypeIncome, b, e);
  pay.OccasionalIncomeYear = SumSlots(year.OccasionalIncome[f], year.OccasionalIncome, b, e);
}

namespace {

// What the loan totals are computed from: the employee's records as read.
struct TotalsInputs {
  PeriodPayRecord pay;
  YearRecord year;
  MonthRecord month;
  bool newYear = false;   // the year record had no marker
  bool newMonth = false;  // nor had the month record
  std::string payrollLoanDate;
};

// What is written back: the period record always, the month record when it
// is new, the year record when it is new or changed.
struct TotalsOutputs {
  PeriodPayRecord pay;
  std::optional<MonthRecord> month;
  std::optional<YearRecord> year;
};

// The totals themselves, from the records as read; no file is touched.
TotalsOutputs ComputeLoanTotals(TotalsInputs in, std::string_view loanDate, LoanTotalsMode mode,
                                std::string_view workDate) {
  const int workMonth = WorkingMonth(workDate);
  PeriodPayRecord& pay = in.pay;
  YearRecord& year = in.year;
  MonthRecord& month = in.month;
  if (in.newYear) {
    InitYearMonthRecord(year, 1, YearRecord::kSlots);
    AccumulateEarlierTotals(pay, year, in.payrollLoanDate, workDate, 1, workMonth - 1);
  }
  if (in.newMonth) {
    InitYearMonthRecord(month, 1, MonthRecord::kSlots);
    AccumulateEarlierTotals(pay, month, in.payrollLoanDate, workDate, 1, MonthRecord::kSlots);
  }

  constexpr int loanSlot = YearRecord::kLoanSlot - 1;
  if (mode == LoanTotalsMode::LoanDateChanged) {
    // The months of this year before the working month that the loan covers.
    const int byYear = text::CompareBytes(text::Mid(loanDate, 7, 4), text::Mid(workDate, 7, 4));
    int from = workMonth;  // a loan of a later year adds nothing
    if (byYear == 0) from = static_cast<int>(text::Val(text::Mid(loanDate, 4, 2)));
    if (byYear < 0) from = 1;
    pay.LoanRepaidYear =
        SumSlots(year.LoanRepayment[loanSlot], year.LoanRepayment, std::max(from, 1) - 1, std::min(workMonth - 1, 12));
    pay.LoanRepaidMonth = LoanCountsForMonth(loanDate, workDate, workMonth)
                              ? SumSlots(0.0, month.LoanRepayment, 0, MonthRecord::kSlots)
                              : 0.0;
  } else {
    // The loan ends: slot 14 takes the loan total of slot 13, which is cleared.
    year.LoanRepayment[YearRecord::kFormerEmployerSlot - 1] = year.LoanRepayment[loanSlot];
    year.LoanRepayment[loanSlot] = 0;
    pay.LoanRepaidYear = 0;
    pay.LoanRepaidMonth = 0;
  }

  TotalsOutputs out{pay, std::nullopt, std::nullopt};
  if (in.newMonth) out.month = month;
  if (in.newYear || mode == LoanTotalsMode::EndLoan) out.year = year;
  return out;
}

// The files UpdateEmployeeTotals works with.
struct TotalsFiles {
  int personFile, payrollFile, payFile, slotFile;
  std::string payPath, yearPath, monthPath;
};

// Reads every record the totals need; payRecordsMade false (and Done) for
// an employee whose pay records are not made yet, and when the person
// record could not be read (Skipped). The month file stays open on the
// slot file number.
Outcome ReadTotalsInputs(const TotalsFiles& f, std::int32_t personNumber, TotalsInputs& in, bool& payRecordsMade) {
  auto& files = platform::CurrentFiles();
  std::string bytes;
  if (!platform::Ok(files.Get(f.personFile, personNumber, bytes))) return Outcome::Skipped;
  const PersonRecord person = Decode<PersonRecord>(bytes);
  payRecordsMade = person.PayRecordsMade[0] == ' ' && person.PersonFlag[0] == ' ';
  if (!payRecordsMade) return Outcome::Done;

  if (!platform::Ok(files.Get(f.payrollFile, personNumber, bytes))) return Outcome::Skipped;
  in.payrollLoanDate = Decode<PayrollRecord>(bytes).LoanDate.str();
  if (!platform::Ok(files.Open(f.payFile, f.payPath, platform::FileMode::Random, PeriodPayRecord::kLength)) ||
      !platform::Ok(ReadPayRecord(f.payFile, personNumber, in.pay, BlankOptions::EmployeeMaster())))
    return Outcome::Skipped;
  if (!platform::Ok(ReadSlotRecord(f.slotFile, f.yearPath, personNumber, in.year))) return Outcome::Skipped;
  files.Close(f.slotFile);
  in.newYear = !HasMarker(in.year);
  if (!platform::Ok(ReadSlotRecord(f.slotFile, f.monthPath, personNumber, in.month))) return Outcome::Skipped;
  in.newMonth = !HasMarker(in.month);
  return Outcome::Done;
}

// Writes the period record first, then the new month record and the year
// record. A write given up thus leaves the slot records as they were (or
// still without the marker), and doing it again gives the same result; the
// other way round, a second "end loan" would copy the cleared slot 13 over
// slot 14.
Outcome WriteTotals(const TotalsFiles& f, std::int32_t personNumber, const TotalsOutputs& out) {
  auto& files = platform::CurrentFiles();
  if (!platform::Ok(files.Put(f.payFile, personNumber, Encode(out.pay)))) return Outcome::Skipped;
  if (out.month && !platform::Ok(WriteSlotRecord(f.slotFile, f.monthPath, personNumber, *out.month)))
    return Outcome::Skipped;
  files.Close(f.slotFile);
  if (out.year && !platform::Ok(WriteSlotRecord(f.slotFile, f.yearPath, personNumber, *out.year)))
    return Outcome::Skipped;
  return Outcome::Done;
}

}  // namespace

Outcome UpdateEmployeeTotals(int personFile, int fileBase, std::int32_t personNumber, std::string_view loanDate,
                             LoanTotalsMode mode, const TotalsContext& context) {
  const TotalsFiles f{personFile,
                      fileBase,
                      fileBase + 1,
                      fileBase + 2,
                      context.masterFolder + PeriodPayRecord::kFileName,
                      context.masterFolder + YearRecord::kFileName,
                      context.periodFolder + MonthFileName(context.workDate)};
  TotalsInputs in;
  bool payRecordsMade = false;
  Outcome o = ReadTotalsInputs(f, personNumber, in, payRecordsMade);
  if (!payRecordsMade) return o;  // nothing was opened
  // Every record is read before any total is written.
  if (platform::Ok(o)) o = WriteTotals(f, personNumber, ComputeLoanTotals(std::move(in), loanDate, mode, context.workDate));
  auto& files = platform::CurrentFiles();
  files.Close(f.slotFile);
  files.Close(f.payFile);
  return o;
}

}  // namespace payroll::records
