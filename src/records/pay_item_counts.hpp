// The pay-item counts of the system record and the slots they give.
//
// "P!System.SYS" holds four two-character counts: the regular incomes and
// deductions (a class of 10 slots) and the irregular incomes and deductions
// (a class of 15 slots). Incomes fill a class from its first slot upward,
// deductions from its last slot downward: income k is slot k, deduction k
// slot n - k + 1. The definition of slot s is record s of "P!InOut.DAT" for
// the regular class and record 10 + s for the irregular class.
//
// Counts are read as VAL reads them, rounded to whole numbers. A class whose
// counts do not fit its slots (a count below 0 or above n, incomes and
// deductions together above n) would index slots that do not exist or give
// one slot to an income and a deduction: every screen and rule that indexes
// slots refuses such counts with PayItemsNotSetUpText and does nothing.
#pragma once

#include <string>

#include "records/system_record.hpp"

namespace payroll::records {

enum class ItemClass { Regular, Irregular };

constexpr int SlotsOf(ItemClass c) { return c == ItemClass::Regular ? 10 : 15; }

// The record of "P!InOut.DAT" that defines a slot (1-based) of the class.
constexpr int PayItemRecordNumber(ItemClass c, int slot) { return c == ItemClass::Regular ? slot : 10 + slot; }

// The slot of income item k and of deduction item k (both from 1).
constexpr int IncomeSlot(int k) { return k; }
constexpr int DeductionSlot(ItemClass c, int k) { return SlotsOf(c) - k + 1; }

// Item i of a class numbered incomes first, then deductions (1 to incomes
// + deductions): its slot.
constexpr int ItemSlot(ItemClass c, int i, int incomes) {
  return i <= incomes ? IncomeSlot(i) : DeductionSlot(c, i - incomes);
}

struct PayItemCounts {
  int regularIncome = 0;
  int regularDeduction = 0;
  int irregularIncome = 0;
  int irregularDeduction = 0;

  int Incomes(ItemClass c) const { return c == ItemClass::Regular ? regularIncome : irregularIncome; }
  int Deductions(ItemClass c) const { return c == ItemClass::Regular ? regularDeduction : irregularDeduction; }
  // Each count 0 to the slots of its class, and the incomes and deductions
  // of a class together no more than its slots.
  bool Fit(ItemClass c) const;
  bool Fit() const { return Fit(ItemClass::Regular) && Fit(ItemClass::Irregular); }
  bool operator==(const PayItemCounts&) const = default;
};

PayItemCounts ReadPayItemCounts(const SystemRecord& system);

// "จัดตั้งรับจ่ายไม่ถูกต้อง", or "PAY ITEMS NOT SET UP PROPERLY" for the
// language flag 1 (TIS-620).
std::string PayItemsNotSetUpText(int languageFlag);

}  // namespace payroll::records
