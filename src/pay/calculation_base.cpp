/*
 * Adds up the wage, overtime and pay item components whose marks in one calculation base record
 * match the digit sought, subtracting deductions. The kind picks both the record and the digit,
 * then a single adding step takes each matching component in turn, so the total and the optional
 * formula texts stay in the same order. The record set is only read, so it must already hold the
 * employee's records and tables.
 */
#include "pay/calculation_base.hpp"

#include <array>

#include "lib/satang.hpp"
#include "pay/period_terms.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

using records::ItemClass;

// Whether a mark character is the digit d (anything else counts as 0 and
// never matches).
bool Includes(char mark, int digit) { return mark >= '0' && mark <= '9' && mark - '0' == digit; }

}  // namespace

double BuildCalculationBase(const CalcRecordSet& set, int kind, int part, BaseTexts* texts) {
  const bool overtimeBase = kind == 1;
  // Kind 43 reads record 4 and looks for digit 3, while kind 3 reads record 3 and looks for digit
  // 2.
  const bool taxKind = kind >= 40 && kind <= 49;
  const int recordNumber = taxKind ? 4 : kind;
  const int digit = taxKind ? kind % 10 : 2;
  const auto& marks = set.CalcBase(recordNumber);
  const auto& p = set.period;
  const auto& r = set.payroll;
  const auto& g = set.group;
  const auto& terms = set.terms();

  std::string names, amounts;
  double total = 0;
  // The formula's texts are written only for a caller that takes them.
  auto add = [&](char sign, std::string_view name, double value) {
    // Rounding follows every component, so the order of adding can affect the last satang.
    total = lib::RoundToSatang(sign == '+' ? total + value : total - value);
    if (!texts) return;
    names += sign;
    names += name;
    amounts += sign;
    amounts += AmountText(value);
  };

  const double wage = overtimeBase ? (part == kOldPart ? r.OldSalary : r.Salary) : p.WageAmount;
  if (Includes(marks.BaseWageMark[0], digit)) add('+', "ค่าจ้าง"_tis, wage);
  const std::array<double, 4> overtime{p.OtAmount1, p.OtAmount15, p.OtAmount2, p.OtAmount3};
  const std::array<std::string_view, 4> overtimeNames{"OT1", "OT1.5", "OT2", "OT3"};
  // In the overtime base a marked overtime component adds 0 but still appears in the formula
  // texts.
  for (std::size_t i = 0; i < 4; ++i)
    if (Includes(marks.BaseOtMarks[i], digit)) add('+', overtimeNames[i], overtimeBase ? 0.0 : overtime[i]);

  for (ItemClass c : {ItemClass::Regular, ItemClass::Irregular}) {
    const int incomes = set.counts().Incomes(c);
    const int items = incomes + set.counts().Deductions(c);
    for (int i = 1; i <= items; ++i) {
      // The counter runs through the incomes first and then the deductions, which is why comparing
      // it with the income count gives the sign below.
      const int slot = records::ItemSlot(c, i, incomes);
      const auto s = static_cast<std::size_t>(slot - 1);
      const char mark = c == ItemClass::Regular ? marks.BaseRegularMarks[s] : marks.BaseIrregularMarks[s];
      if (!Includes(mark, digit)) continue;
      const std::string_view name =
          texts ? text::Trim(set.PayItem(records::PayItemRecordNumber(c, slot)).ItemName.view()) : std::string_view{};
      double value = 0;
      if (c == ItemClass::Regular) {
        double amount = p.RegularItemAmounts[s];
        int periods = 1;
        if (overtimeBase) {
          // A zero in the period record falls back to the payroll record's amount. An amount of
          // 500 with two marked periods gives 1000; no marked period counts as one.
          if (amount == 0) amount = r.RegularItems[s];
          periods = PeriodsMarked(g.RegularItemPeriods[s], g);
          if (periods == 0) periods = 1;
        }
        value = periods * amount;
      } else {
        value = overtimeBase ? 0.0 : p.IrregularItemAmounts[s];
      }
      // With 30 days per month, 1000 becomes 33.333..., and the total takes it up rounded to the
      // satang. Zero days leaves the amount undivided.
      if (overtimeBase && terms.PayType == 'D' && value != 0 && terms.DaysPerMonth != 0)
        value = value / static_cast<double>(terms.DaysPerMonth);
      add(i <= incomes ? '+' : '-', name, value);
    }
  }

  if (texts) {
    // Both strings start with a sign, which is dropped; with no component, substr(1) would throw
    // on the empty string.
    if (!names.empty()) {
      texts->names = names.substr(1);
      texts->amounts = amounts.substr(1);
    } else {
      texts->names.clear();
      texts->amounts.clear();
    }
  }
  return total;
}

}  // namespace payroll::pay
