/*
 * Lets the clerk step through a group's pay items in a box and, in adjust mode, type an amount
 * into the period record. Item k is form field k and list element k - 1, on row top + k. After
 * each edit the typed value is dealt with first, then the key that ended the edit decides whether
 * to explain, print, move or close. An amount's text is held both in the list and in the form, so
 * a new amount has to be written to both.
 */
#include "calc/explanation_screen.hpp"
#include "lib/field_editor.hpp"
#include "lib/help.hpp"
#include "lib/module_screen.hpp"
#include "lib/satang.hpp"
#include "lib/widgets.hpp"
#include "pay/pay_items.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::calc {

namespace {

namespace keys = platform::keys;
using records::ItemClass;

constexpr int kLabelColumn = 27;
constexpr int kFieldColumn = 48;
constexpr int kAmountCode = 72;
constexpr int kF1 = keys::kExtendedBase + keys::kF1;
constexpr int kF5 = keys::kExtendedBase + keys::F(5);
constexpr int kF10 = keys::kExtendedBase + keys::kF10;
constexpr auto kPrintHint = " F10 = ออกกระดาษ "_tis;
constexpr auto kRefused = "ไม่สามารถแก้ยอด"_tis;

// The help topic of the group in "CALCPICK".
int HelpTopic(const pay::PayItemList& list) {
  const bool regular = list.itemClass == ItemClass::Regular;
  if (list.side == pay::ItemSide::Income) return regular ? 7 : 8;
  return regular ? 9 : 10;
}

// Slots count from 1 and the arrays from 0, so slot 0 must not come in. The returned reference
// lets the caller write straight into the period record.
double& SlotAmount(pay::CalcRecordSet& set, const pay::PayItemList& list, const pay::PayItemEntry& entry) {
  const auto s = static_cast<std::size_t>(entry.slot - 1);
  return list.itemClass == ItemClass::Regular ? set.period.RegularItemAmounts[s]
                                              : set.period.IrregularItemAmounts[s];
}

}  // namespace

void RunItemList(pay::CalcRecordSet& set, pay::ExplanationSink& sink, pay::PayItemList& list) {
  const int count = static_cast<int>(list.items.size());
  if (count == 0) {
    lib::FlashMessage(24, 10, pay::NoItemsText(list.side, list.itemClass));
    return;
  }
  // Five items give top 18: the title stands on row 18 and the items on rows 19 to 23.
  const int top = 23 - count;
  lib::SaveRestoreScreenBox(top, 25, 23, 76, "i");
  lib::SetScreenColor(10, 4);
  platform::Locate(top, 25);
  platform::Print(pay::ItemListTitle(list.side, list.itemClass));
  lib::Form form;
  lib::SetScreenColor(3, 0);
  for (int k = 1; k <= count; ++k) {
    const auto& entry = list.items[static_cast<std::size_t>(k - 1)];
    auto& field = form[k];
    field.row = top + k;
    field.column = kFieldColumn;
    field.length = kAmountCode;
    field.kind = lib::field_kind::kDecimalNumber;
    field.text = entry.text;
    platform::Locate(field.row, kLabelColumn);
    platform::Print(entry.label);
    platform::Locate(field.row, kFieldColumn - 1);
    platform::Print("[" + field.text + "}");
  }
  platform::Color(7, 0);

  auto showText = [&](int k) {
    platform::Locate(form[k].row, form[k].column);
    platform::Print(form[k].text);
  };
  // F5 or F10: the item's page built and shown, or printed; the result
  // becomes the item's text.
  auto explain = [&](int k, int view, int print) {
    auto& entry = list.items[static_cast<std::size_t>(k - 1)];
    // The sink is shared with the caller, so view and print are put back after this one
    // calculation; otherwise later ones would go on showing or printing pages.
    const int oldView = sink.view, oldPrint = sink.print;
    sink.view = view;
    sink.print = print;
    double amount = pay::CalculateIncomeDeductionItem(set, list.side, list.itemClass, entry.k, list.formatCode, &sink);
    sink.view = oldView;
    sink.print = oldPrint;
    entry.text = lib::FormatAmount(amount, 1, static_cast<std::int16_t>(list.formatCode));
    form[k].text = entry.text;
    showText(k);
  };

  int k = 1;
  for (;;) {
    const std::string before = form[k].text;
    lib::SetScreenColor(0, 7);
    platform::Locate(25, 20);
    platform::Print(kPrintHint);
    int key = 0;
    bool changed = false;
    int sound = 0;
    lib::EditField(k, form, key, changed, sound);
    // The hint's cells go back to the key bar's colour.
    lib::PrintInColor(25, 20, 15, 6, std::string(20, ' '));
    // The values are compared, not the texts, so 100 typed over 100.00 is no change. This comes
    // before the key is looked at: in adjust mode an amount ended with Esc is still stored, and in
    // show mode a refusal drops the key, so the clerk stays on the item.
    if (text::Val(form[k].text) != text::Val(before)) {
      if (sink.stepMode != 1) {
        form[k].text = before;
        showText(k);
        lib::FlashMessage(form[k].row, kFieldColumn, kRefused);
        continue;
      }
      auto& entry = list.items[static_cast<std::size_t>(k - 1)];
      // Rounded before it is stored, so that the record and the text are made from the same
      // amount.
      double amount = lib::RoundToSatang(text::Val(form[k].text));
      SlotAmount(set, list, entry) = amount;
      entry.text = lib::FormatAmount(amount, 1, static_cast<std::int16_t>(list.formatCode));
      form[k].text = entry.text;
      showText(k);
    }
    if (key == keys::kEsc) {
      pay::RecomputeItemTexts(set, list, &sink);
      break;
    }
    if (key == kF1) {
      lib::ShowHelp("CALCPICK", sink.languageFlag, HelpTopic(list));
    } else if (key == kF5) {
      explain(k, 1, 0);
    } else if (key == kF10) {
      explain(k, 0, 1);
    } else if (key == keys::kUp) {
      // Up on the first item stays there; only moving forward can leave the list at its end.
      k = std::max(k - 1, 1);
    } else if (++k > count) {
      break;
    }
  }
  lib::SaveRestoreScreenBox(top, 25, 23, 76, "o");
}

}  // namespace payroll::calc
