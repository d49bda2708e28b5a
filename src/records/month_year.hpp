// The year record ("P!MperY.DAT" of the master folder, 14 slots: the months
// January to December, slot 13 for the loan totals, slot 14 a former
// employer) and the month record ("P!Month." + two-digit month, in the period
// folder, 5 slots: the pay periods of the month), with the routines that make
// them and add them up into the to-date totals of the period record.
//
// Both records are laid out field by field: for each field the values of all
// slots follow one another, and a field of several items holds, item by item,
// the values of all slots (item i, slot s at ((i-1) x K + (s-1)) x width).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.hpp"
#include "records/codec.hpp"
#include "records/marker.hpp"
#include "records/pay_records.hpp"

namespace payroll::records {

template <std::size_t K, bool kHasFurtherFigures>
struct SlotRecord {
  static constexpr int kSlots = static_cast<int>(K);
  template <class T>
  using PerSlot = std::array<T, K>;
  template <class T, std::size_t Items>
  using PerItemSlot = std::array<std::array<T, K>, Items>;

  FixedText<9> RecordMarker;
  PerSlot<float> WorkDays{};
  PerSlot<float> OtHours1{};
  PerSlot<float> OtHours15{};
  PerSlot<float> OtHours2{};
  PerSlot<float> OtHours3{};
  PerItemSlot<double, 10> RegularItemUnits{};
  PerItemSlot<double, 15> IrregularItemUnits{};
  PerSlot<double> WageAmount{};
  PerSlot<double> OtAmount1{};
  PerSlot<double> OtAmount15{};
  PerSlot<double> OtAmount2{};
  PerSlot<double> OtAmount3{};
  PerItemSlot<double, 10> RegularItemAmounts{};
  PerItemSlot<double, 15> IrregularItemAmounts{};
  PerSlot<double> LoanRepayment{};
  PerSlot<double> FundDeduction{};
  PerSlot<double> SocSecDeduction{};
  PerSlot<double> TaxDeduction{};
  PerSlot<double> FundCompanyShare{};
  PerSlot<float> SocSecDays{};
  PerSlot<double> SocSecBase{};
  PerSlot<double> WageTypeIncome{};
  PerSlot<double> YearlyTypeIncome{};
  PerSlot<double> OccasionalIncome{};
  // Month record only: ten further figures a slot, filled outside the system
  // and laid out like the month-to-date totals of the period record (four
  // doubles, a single, five doubles). Not part of the year record's bytes.
  PerItemSlot<double, 4> FurtherAmounts1{};
  PerSlot<float> FurtherSingles{};
  PerItemSlot<double, 5> FurtherAmounts2{};
  FixedText<K> SlotMarks;
  FixedText<1> InUse;

  template <class V>
  constexpr void Visit(V& v) {
    v("RecordMarker", RecordMarker);
    VisitPeriodFigures(*this, v);
    if constexpr (kHasFurtherFigures) {
      v("FurtherAmounts1", FurtherAmounts1);
      v("FurtherSingles", FurtherSingles);
      v("FurtherAmounts2", FurtherAmounts2);
    }
    v("SlotMarks", SlotMarks);
    v("InUse", InUse);
  }
};

struct YearRecord : SlotRecord<14, false> {
  static constexpr int kLength = 7528;
  static constexpr int kKind = 14;
  static constexpr int kLoanSlot = 13;
  static constexpr int kFormerEmployerSlot = 14;
  static constexpr const char* kFileName = "P!MperY.DAT";
};
static_assert(RecordSize<YearRecord>() == YearRecord::kLength);

struct MonthRecord : SlotRecord<5, true> {
  static constexpr int kLength = 3075;
  static constexpr int kKind = 5;
};
static_assert(RecordSize<MonthRecord>() == MonthRecord::kLength);

// "P!Month." + the two-digit month of a "DD-MM-YYYY" working date.
std::string MonthFileName(std::string_view workDate);

// Makes the record a new one: the marker, 0 in every field of the slots
// first to last (clamped to the record's slots), SlotMarks all blank, InUse
// "*". A first slot of 0 or below does nothing.
void InitYearMonthRecord(YearRecord& record, int firstSlot, int lastSlot);
void InitYearMonthRecord(MonthRecord& record, int firstSlot, int lastSlot);

// True when a loan dated loanDate counts for month m of the working date's
// year: its year is earlier, or the same and its month is m or earlier
// (compared as text).
bool LoanCountsForMonth(std::string_view loanDate, std::string_view workDate, int month);

// Fills the to-date totals of the period record from the slots first to
// last. The month form sets the ten month-to-date totals; its loan repayment
// counts when the loan counts for the working month. The year form starts
// the seven year-to-date totals from slot 14 and adds the slots whose loan
// counts for their month. Every total is rounded to satang after each
// addition.
void AccumulateEarlierTotals(PeriodPayRecord& pay, const MonthRecord& month, std::string_view loanDate,
                             std::string_view workDate, int firstSlot, int lastSlot);
void AccumulateEarlierTotals(PeriodPayRecord& pay, const YearRecord& year, std::string_view loanDate,
                             std::string_view workDate, int firstSlot, int lastSlot);

// Where UpdateEmployeeTotals finds the files and what day it works on.
struct TotalsContext {
  std::string masterFolder;  // "..\MASTER\"
  std::string periodFolder;  // "..\Y2547M05\"
  std::string workDate;      // "DD-MM-YYYY", Buddhist era
};

enum class LoanTotalsMode { EndLoan = 0, LoanDateChanged = 1 };

// Recomputes an employee's loan totals in the period record. The caller has
// "J!Person.DAT" open on personFile and "P!Roll.DAT" on fileBase; the routine
// opens "P!Pay.DAT" on fileBase + 1 and the year and month files on
// fileBase + 2, and closes them before it returns. An employee whose pay
// records are not yet made is left untouched. Every record is read before
// any total is written, so a read given up changes no total; the period
// record is written before the month and year records, so that a write given
// up, or a program killed between the writes, can be done again with the
// same result. Skipped tells the caller that the totals were not updated.
platform::Outcome UpdateEmployeeTotals(int personFile, int fileBase, std::int32_t personNumber,
                                       std::string_view loanDate, LoanTotalsMode mode, const TotalsContext& context);

}  // namespace payroll::records
