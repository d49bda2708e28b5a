/*
 * Turns recorded item quantities into amounts and display texts, one group (a side and a class) at
 * a time. CalculateIncomeDeductions builds its list through ComputeItemTexts, which leaves the
 * filling to RecomputeItemTexts, and that asks CalculateIncomeDeductionItem for each amount unless
 * the amounts stand. Results go into the slots of set.period, the state shared by these functions;
 * while AmountsStand holds, this code only reads them. A group's total comes from the finished
 * texts, not from the slots, so the texts have to be filled first.
 */
#include "pay/pay_items.hpp"

#include <optional>

#include "lib/satang.hpp"
#include "pay/period_terms.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

using records::ItemClass;

constexpr auto kBaht = " บาท"_tis;
constexpr auto kPeriodNumber = "  -งวดที่"_tis;
constexpr int kGroupProgressRow = 9;

std::string SideWord(ItemSide side) { return side == ItemSide::Income ? "รับ"_tis.str() : "จ่าย"_tis.str(); }

int CountOf(const CalcRecordSet& set, ItemSide side, ItemClass c) {
  return side == ItemSide::Income ? set.counts().Incomes(c) : set.counts().Deductions(c);
}

// k counts from 1 within one group, while the result is a slot number from 1 within the class; the
// class is needed only to place a deduction.
int SlotOf(ItemSide side, ItemClass c, int k) {
  return side == ItemSide::Income ? records::IncomeSlot(k) : records::DeductionSlot(c, k);
}

std::string GroupHead(ItemSide side, ItemClass c) {
  return (side == ItemSide::Income ? "<***รับ:-"_tis.str() : "<***จ่าย:-"_tis.str()) +
         (c == ItemClass::Regular ? "ประจำ***>"_tis.str() : " ไม่ประจำ***>"_tis.str());
}

std::string ItemText(double amount, int formatCode) {
  return lib::FormatAmount(amount, 1, static_cast<std::int16_t>(formatCode));
}

// Every slot amount of the class.
std::vector<double> SlotAmounts(const records::PeriodPayRecord& p, ItemClass c) {
  // Copies the amounts, so a snapshot taken before a calculation is unaffected by it. Incomes and
  // deductions of the class share the array, so both sides are included.
  if (c == ItemClass::Regular) return {p.RegularItemAmounts.begin(), p.RegularItemAmounts.end()};
  return {p.IrregularItemAmounts.begin(), p.IrregularItemAmounts.end()};
}

}  // namespace

std::string NoItemsText(ItemSide side, ItemClass itemClass) { return GroupHead(side, itemClass) + "ไมได้กำหนด"_tis.str(); }

std::string ItemListTitle(ItemSide side, ItemClass itemClass) { return GroupHead(side, itemClass) + "   "; }

double CalculateIncomeDeductionItem(CalcRecordSet& set, ItemSide side, ItemClass itemClass, int k, int formatCode,
                                    ExplanationSink* sink) {
  (void)formatCode;
  auto& p = set.period;
  const auto& r = set.payroll;
  const auto& g = set.group;
  const auto& terms = set.terms();
  const bool stand = set.AmountsStand();
  const bool regular = itemClass == ItemClass::Regular;
  const int slot = SlotOf(side, itemClass, k);
  const auto s = static_cast<std::size_t>(slot - 1);
  const auto& item = set.PayItem(records::PayItemRecordNumber(itemClass, slot));

  const double quantity = regular ? p.RegularItemUnits[s] : p.IrregularItemUnits[s];
  const double standing = regular ? r.RegularItems[s] : r.IrregularItems[s];
  // A reference into the period buffer: assigning it below changes the record itself, which is why
  // the old amount is copied out first.
  double& computed = regular ? p.RegularItemAmounts[s] : p.IrregularItemAmounts[s];
  const double storedAmount = computed;

  // Regular units are already money. An irregular quantity is multiplied only when a positive
  // standing amount exists: 3 units at 200 give 600, while 600 recorded with no standing amount is
  // taken as 600 itself.
  const double recorded = regular ? quantity : (standing > 0 ? quantity * standing : quantity);
  double value = recorded;
  const bool byCondition = item.ItemCalcMethod[0] == '2';
  // A rate of 0 counts as 1, so an item without a rate keeps its recorded value instead of
  // dropping to nothing.
  const double rate = item.ItemRate == 0 ? 1.0 : item.ItemRate;
  // Stays empty for an item kind outside '2' to '6'; the value is then multiplied by the rate
  // alone.
  std::optional<double> factor;
  std::string kindText;
  if (byCondition) {
    const double days = terms.DaysPerMonth;
    const double hours = terms.HoursPerDay;
    // Brings the salary to a monthly figure first, so the cases below need one formula for every
    // pay type. With 30 days of 8 hours, a daily 500 becomes 15000 and an hourly 60 becomes 14400;
    // other pay types use the salary unchanged.
    const double monthly = terms.PayType == 'D'   ? days * r.Salary
                           : terms.PayType == 'H' ? days * hours * r.Salary
                                                  : r.Salary;
    switch (item.ItemKind[0]) {
      case '2':
        factor = static_cast<double>(p.WorkDays);
        kindText = "x วันทำงาน  "_tis;
        break;
      case '3':
        factor = monthly;
        kindText = "x อัตราต่อเดือน "_tis;
        break;
      case '4':
        factor = monthly / days;
        kindText = "x อัตราต่อวัน  "_tis;
        break;
      case '5':
        factor = monthly / (days * hours);
        kindText = "x อัตราต่อชั่วโมง  "_tis;
        break;
      case '6':
        factor = monthly / (days * hours * 60);
        kindText = "x อัตราต่อนาที "_tis;
        break;
      default:
        break;
    }
    // With a monthly 15000, 30 days and 8 hours, kind '5' gives the factor 62.5; 2 recorded units
    // at rate 1.5 then make 2 x 1.5 x 62.5 = 187.50.
    value = factor ? value * rate * *factor : value * rate;
  }
  // Rounded once, after all the multiplications, so that no rounding error of a factor is
  // multiplied by the quantity.
  const double amount = lib::RoundToSatang(value);
  // Stored before the page is considered, so the amount reaches the record with or without a sink.
  // Amounts that stand are not overwritten, even when their page is built again.
  if (!stand) computed = amount;

  PageBuilder page(sink, stand);
  if (!page) return stand ? storedAmount : amount;
  const std::string word = SideWord(side);
  const std::string shortName(text::RTrim(item.ItemShortNameThai.view()));
  if (regular) {
    const int payments = g.PaymentsPerMonth;
    const std::string flags = PeriodFlags(g.RegularItemPeriods[s], g);
    // The heading moves up with the number of periods so that the last period line lands on row
    // 13: with 4 payments the heading is on row 9 and the periods on rows 10 to 13.
    page.Line(13 - payments, std::string(text::RTrim(item.ItemName.view())) + " มีรายละเอียดงวดการ"_tis.str() + word +
                                 " ดังนี้ :-"_tis.str());
    for (int n = 1; n <= payments; ++n) {
      const std::string head = kPeriodNumber.str() + text::Str(n);
      if (flags[static_cast<std::size_t>(n - 1)] == '1') {
        page.Line(13 - payments + n, head + " " + word + "   = " + AmountText(standing) + kBaht.str());
      } else {
        page.Line(13 - payments + n, head + " ไมได้"_tis.str() + word);
      }
    }
    page.Line(15, "งวดปัจจุบัน(งวดที่"_tis.str() + text::Str(g.CurrentPeriodIndex + 1) + ") " + word + "เงิน  "_tis.str() +
                      AmountText(standing) + kBaht.str());
  } else {
    page.Line(15, "บันทึก"_tis.str() + word + "เงิน:-"_tis.str() + "       = " + AmountText(quantity) + " หน่วย"_tis.str());
    // Shown under the same condition that made the multiplication above; otherwise the recorded
    // quantity is the whole amount.
    if (standing > 0)
      page.Line(16, "  คูณในประวัติ = "_tis.str() + AmountText(quantity) + " x " + AmountText(standing) + " = " +
                        AmountText(recorded) + kBaht.str());
  }
  if (byCondition) {
    page.Line(17, "การคำนวณเป็นแบบ  เงื่อนไข ดังนี้ :-"_tis);
    page.Line(18, kindText + "  ยอดคำนวณ = บันทึก x อัตรา "_tis.str());
    std::string steps = "           = " + AmountText(recorded) + " x " + AmountText(rate);
    if (factor) steps += " x " + AmountText(*factor);
    page.Line(19, steps);
    page.Line(20, "           = " + AmountText(value) + kBaht.str());
  } else {
    page.Line(17, "  ยอดเงินสุทธิ   = "_tis.str() + AmountText(value) + kBaht.str());
  }
  page.Print();
  page.Show("<***"_tis.str() + word + (regular ? "ประจำ"_tis.str() : "ไม่ประจำ"_tis.str()) + text::Str(k) + " (" +
                shortName + ")***>  ",
            9);
  return stand ? storedAmount : amount;
}

void RecomputeItemTexts(CalcRecordSet& set, PayItemList& list, ExplanationSink* sink) {
  // When the amounts stand, the texts are taken straight from the stored slots and the item
  // calculation is not called, so no item page is built.
  const bool stand = set.AmountsStand();
  const auto count = static_cast<long>(list.items.size());
  // The items are computed without their pages shown; a print request
  // still prints each of them.
  const int view = sink ? sink->view : 0;
  if (sink) sink->view = 0;
  for (auto& entry : list.items) {
    // The scale is one longer than the list, so the last item does not yet show as complete; the
    // call after the loop does, also for an empty list.
    if (sink && sink->outlet) sink->outlet->Progress(entry.k, count + 1, kGroupProgressRow);
    const auto s = static_cast<std::size_t>(entry.slot - 1);
    const double amount = stand ? (list.itemClass == ItemClass::Regular ? set.period.RegularItemAmounts[s]
                                                                        : set.period.IrregularItemAmounts[s])
                                : CalculateIncomeDeductionItem(set, list.side, list.itemClass, entry.k,
                                                               list.formatCode, sink);
    entry.text = ItemText(amount, list.formatCode);
  }
  if (sink) {
    // The flag has to be back before returning, because CalculateIncomeDeductions tests it next to
    // decide whether to run the item list.
    sink->view = view;
    if (sink->outlet) sink->outlet->Progress(count + 1, count + 1, kGroupProgressRow);
  }
}

PayItemList ComputeItemTexts(CalcRecordSet& set, ItemSide side, ItemClass itemClass, int formatCode,
                             ExplanationSink* sink) {
  PayItemList list;
  list.side = side;
  list.itemClass = itemClass;
  list.formatCode = formatCode;
  const int count = CountOf(set, side, itemClass);
  // The sink's language takes precedence over that of the record set when a sink is given.
  const bool english = (sink ? sink->languageFlag : set.context().languageFlag) == 1;
  for (int k = 1; k <= count; ++k) {
    const int slot = SlotOf(side, itemClass, k);
    const auto& item = set.PayItem(records::PayItemRecordNumber(itemClass, slot));
    const std::string name = english ? item.ItemShortNameEnglish.str() : item.ItemShortNameThai.str();
    // The text is left empty here; RecomputeItemTexts fills it and leaves the number, slot and
    // label alone.
    list.items.push_back({k, slot, text::Str(k) + ") " + name + "    :", {}});
  }
  RecomputeItemTexts(set, list, sink);
  return list;
}

double ItemTextsTotal(const PayItemList& list) {
  double total = 0;
  // Adding the texts keeps the total equal to the sum of the figures displayed: whatever the
  // format code drops from an item is missing from the total too.
  for (const auto& entry : list.items) total += text::Val(entry.text);
  return lib::RoundToSatang(total);
}

PayItemGroup CalculateIncomeDeductions(CalcRecordSet& set, ItemSide side, ItemClass itemClass, int formatCode,
                                       ExplanationSink* sink) {
  // The snapshot must precede the computation, which overwrites the slots in place. The total and
  // the comparison come after the item list has run, so they see the texts and slots as it left
  // them.
  const std::vector<double> before = SlotAmounts(set.period, itemClass);
  PayItemGroup group;
  group.list = ComputeItemTexts(set, side, itemClass, formatCode, sink);
  if (sink && sink->view == 1 && sink->outlet) sink->outlet->RunItemList(set, *sink, group.list);
  group.total = ItemTextsTotal(group.list);
  group.changed = SlotAmounts(set.period, itemClass) != before;
  return group;
}

}  // namespace payroll::pay
