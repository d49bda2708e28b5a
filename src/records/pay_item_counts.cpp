/*
 * Turns the four count texts of the system record into whole numbers, which Fit then checks
 * against the slots of each class.
 */
#include "records/pay_item_counts.hpp"

#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::records {

namespace {

template <std::size_t N>
int CountOf(const FixedText<N>& field) {
  return text::CInt(text::Val(field.view()));
}

}  // namespace

bool PayItemCounts::Fit(ItemClass c) const {
  const int n = SlotsOf(c);
  const int in = Incomes(c);
  const int out = Deductions(c);
  // The sum is tested last, with both counts already within 0 to n: 6 incomes and 5 deductions
  // pass singly but fail together for 10 slots.
  return in >= 0 && in <= n && out >= 0 && out <= n && in + out <= n;
}

PayItemCounts ReadPayItemCounts(const SystemRecord& system) {
  return {CountOf(system.RegularIncomeCount), CountOf(system.RegularDeductionCount),
          CountOf(system.IrregularIncomeCount), CountOf(system.IrregularDeductionCount)};
}

std::string PayItemsNotSetUpText(int languageFlag) {
  if (languageFlag == 1) return "PAY ITEMS NOT SET UP PROPERLY";
  return "จัดตั้งรับจ่ายไม่ถูกต้อง"_tis;
}

}  // namespace payroll::records
