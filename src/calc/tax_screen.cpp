/*
 * Shows how a withholding tax came about: the formulas of the tax method with their figures, and
 * the amounts the clerk can open for a page of their own. One table of places serves both the
 * drawing and the edit fields, so the two stay aligned. The figures come from the finished
 * explanation, which is not changed here; opening an amount runs the income or tax rule again with
 * a copy of the sink, and then the screen is drawn anew. The notices for the gross-up cycle and an
 * invalid tax id use the same drawing helper.
 */
#include <algorithm>

#include "calc/explanation_screen.hpp"
#include "lib/field_editor.hpp"
#include "lib/module_screen.hpp"
#include "lib/windows.hpp"
#include "pay/annual_income.hpp"
#include "pay/annual_tax.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::calc {

namespace {

namespace keys = platform::keys;
using pay::TaxMethodKind;

constexpr int kF5 = keys::kExtendedBase + keys::F(5);
constexpr int kF1 = keys::kExtendedBase + keys::kF1;
constexpr int kTextColumn = 3;

void At(int row, int column, std::string_view text) {
  platform::Locate(row, column);
  platform::Print(text);
}

// A bar across the screen (column 2, 78 wide) in the colour, with its text.
void Bar(int row, int foreground, int background, std::string_view text) {
  // The row is blanked first so that the colour fills its whole width. The colour stays set
  // afterwards, so plain text after a bar needs 7 on 0 set again.
  lib::SetScreenColor(foreground, background);
  At(row, 2, text::Space(78));
  At(row, kTextColumn, text);
}

// Must agree with TaxSelectableEntries: an entry named here gets braces and is drawn one column to
// the left.
bool Selectable(int entry) { return entry == 2 || entry == 4 || entry == 12 || entry == 14; }

// An entry as the screen shows it: a selectable amount between braces one
// column to the left, every amount followed by " บาท".
std::string Shown(const pay::TaxExplanation& ex, int entry) {
  std::string t = ex.summary[entry];
  // Even entries are amounts; odd ones are shown as they are. Entry 4 with 1,200.00 becomes
  // {1,200.00} followed by the unit, and entry 8 also gets the rounding note when wholeBaht is
  // set.
  if (entry % 2 == 0) {
    if (Selectable(entry)) t = "{" + t + "}";
    t += " บาท"_tis.str();
    if (entry == 8 && ex.wholeBaht) t += " (ปัดเศษภาษีให้เต็มบาท)"_tis.str();
  }
  return t;
}

void Draw(const pay::TaxExplanation& ex) {
  lib::SaveRestoreScreenBox(1, 1, 25, 80, "iB");
  lib::SetScreenColor(7, 0);
  const std::string amountsOf = "         =";
  const std::string taxesOf = "       =";
  if (ex.method == TaxMethodKind::Flat) {
    At(3, kTextColumn, pay::FlatIncomeFormula(ex.monthEnd));
    At(4, kTextColumn, amountsOf);
    At(5, kTextColumn, amountsOf);
    At(6, kTextColumn, pay::FlatTaxFormula(ex.monthEnd));
    At(7, kTextColumn, taxesOf);
    At(8, kTextColumn, taxesOf);
  } else {
    const bool twelve = ex.method == TaxMethodKind::TimesTwelve;
    Bar(2, 10, 2, "                             -:ภาษีประจำ:-"_tis);
    lib::SetScreenColor(7, 0);
    At(3, kTextColumn, twelve ? "เงินได้ทั้งปี = ((ป.ค่าจ้าง+ป.ทั้งปี)xจำนวนงวดทั้งปี"_tis.str()
                              : "เงินได้ทั้งปี = ((ป.ค่าจ้าง+ป.ทั้งปี)xจำนวนงวดที่เหลือ)+รวมรับสะสม"_tis.str());
    At(4, kTextColumn, amountsOf);
    At(5, kTextColumn, amountsOf);
    At(6, kTextColumn, "ภาษีทั้งปี = (เงินได้ทั้งปี-ค่าลดหย่อนภาษีต่างๆ)==>ตารางอัตราภาษี"_tis);
    At(7, kTextColumn, taxesOf);
    At(8, kTextColumn, taxesOf);
    At(9, kTextColumn, twelve ? "ภาษีประจำ = ภาษีทั้งปี/จำนวนงวดทั้งปี"_tis.str()
                              : "ภาษีประจำ = (ภาษีทั้งปี-ภาษีสะสม)/จำนวนงวดที่เหลือ"_tis.str());
    At(10, kTextColumn, amountsOf);
    At(11, kTextColumn, amountsOf);
    Bar(12, 10, 3, "                           -:ภาษีไม่ประจำ:-"_tis);
    lib::SetScreenColor(7, 0);
    At(13, kTextColumn, "รวมเงินได้ทั้งสิ้น = เงินได้ทั้งปี+ป.ครั้งคราว"_tis);
    At(14, kTextColumn, "             =");
    At(15, kTextColumn, "             =");
    At(16, kTextColumn, "รวมภาษีทั้งสิ้น = (รวมเงินได้ทั้งสิ้น-ค่าลดหย่อนภาษีต่างๆ)==>ตารางอัตราภาษี"_tis);
    At(17, kTextColumn, "           =");
    At(18, kTextColumn, "           =");
    At(19, kTextColumn, "ภาษีไม่ประจำ = รวมภาษีทั้งสิ้น-ภาษีทั้งปี"_tis);
    At(20, kTextColumn, "           =");
    At(21, kTextColumn, "           =");
    Bar(22, 10, 6, "           ::ภาษีหัก ณ.ที่จ่าย = ภาษีประจำ + ภาษีไม่ประจำ"_tis);
    Bar(23, 10, 6, "                          =");
    Bar(24, 10, 6, "                          =");
  }
  for (const auto& place : TaxEntryPlaces()) {
    if (ex.summary[place.entry].empty()) continue;
    // Entries 7 and 8 stand on the bars of rows 23 and 24, so they take the bars' colours; 7 on 0
    // would break the bar.
    if (place.entry == 7 || place.entry == 8) {
      lib::SetScreenColor(10, 6);
    } else {
      lib::SetScreenColor(7, 0);
    }
    // The brace takes the column before the place, so the amount itself starts where the edit
    // field stands: entry 2 has its brace in column 14 and its amount from column 15.
    At(place.row, Selectable(place.entry) ? place.column - 1 : place.column, Shown(ex, place.entry));
  }
  lib::SetScreenColor(7, 0);
}

// The page behind a selectable amount.
void Explain(pay::CalcRecordSet& set, const pay::ExplanationSink& sink, const pay::TaxExplanation& ex, int entry) {
  // The copy keeps the changed view and print out of the caller's sink, and scratch is a run of
  // its own that is dropped afterwards.
  pay::ExplanationSink view = sink;
  view.view = 1;
  view.print = 0;
  pay::TaxRun scratch;
  // Entries 2 and 4 belong to pass 1, 12 and 14 to pass 2; passes is indexed by that number
  // directly.
  const int pass = entry > 10 ? 2 : 1;
  if (entry == 2 || entry == 12) {
    (void)pay::ProjectAnnualIncome(set, pass, ex.employmentStatus, &view, &scratch);
  } else {
    (void)pay::CalculateAnnualTax(set, ex.passes[static_cast<std::size_t>(pass)], &view, &scratch);
  }
}

}  // namespace

const std::vector<TaxEntryPlace>& TaxEntryPlaces() {
  // Entries 2, 4, 12 and 14 must stay in this table, because RunTaxExplanation looks them up and
  // relies on finding them.
  static const std::vector<TaxEntryPlace> places = {
      {1, 4, 14},  {2, 5, 15},   {3, 7, 11},   {4, 8, 13},   {5, 10, 14},  {6, 11, 14},  {7, 23, 31},
      {8, 24, 31}, {11, 14, 18}, {12, 15, 19}, {13, 17, 15}, {14, 18, 17}, {15, 20, 16}, {16, 21, 16}};
  return places;
}

std::vector<int> TaxSelectableEntries(const pay::TaxExplanation& explanation) {
  if (explanation.method == TaxMethodKind::Flat || !explanation.secondPass) return {2, 4};
  return {2, 4, 12, 14};
}

void ShowTaxCycle(int cycle) {
  if (cycle > 0) {
    lib::SetScreenColor(10, 4);
    At(8, 40, "บริษัทออกภาษีให้ (คำนวณรอบที่ "_tis.str() + std::to_string(cycle) + ")");
  } else {
    lib::SetScreenColor(7, 0);
    At(8, 40, text::Space(40));
  }
  lib::SetScreenColor(7, 0);
}

void ShowInvalidTaxId() {
  // This rectangle counts rows and columns from 0, the texts below from 1. The pop at the end
  // names the same rectangle.
  lib::PushScreenRect(0, 0, 24, 79);
  platform::CurrentConsole().Beep();
  lib::SetScreenColor(10, 2);
  const std::string stars(50, '*');
  At(10, 15, stars);
  At(11, 15, "**            เลขประจำตัวผู้เสียภาษีไม่ถูกต้อง  **"_tis);
  At(12, 15, stars);
  lib::SetScreenColor(7, 0);
  platform::CurrentConsole().ReadKey();
  lib::PopScreenRect(0, 0, 24, 79);
}

void RunTaxExplanation(pay::CalcRecordSet& set, pay::ExplanationSink& sink, const pay::TaxExplanation& explanation) {
  const std::vector<int> entries = TaxSelectableEntries(explanation);
  const int count = static_cast<int>(entries.size());
  lib::SaveRestoreScreenBox(1, 1, 25, 80, "i");
  Draw(explanation);
  lib::Form form;
  for (int i = 1; i <= count; ++i) {
    const int entry = entries[static_cast<std::size_t>(i - 1)];
    const auto place = std::find_if(TaxEntryPlaces().begin(), TaxEntryPlaces().end(),
                                    [&](const TaxEntryPlace& p) { return p.entry == entry; });
    form[i].row = place->row;
    form[i].column = place->column;
    form[i].text = explanation.summary[entry];
    // At least 1, so that an empty amount still gives a field of one cell.
    form[i].length = std::max(static_cast<int>(form[i].text.size()), 1);
    form[i].kind = lib::field_kind::kText;
  }
  int f = 1;
  for (;;) {
    int key = 0;
    bool changed = false;
    int sound = 0;
    lib::EditField(f, form, key, changed, sound);
    // The figures are not typed over: the field shows its amount again.
    form[f].text = explanation.summary[entries[static_cast<std::size_t>(f - 1)]];
    lib::SetScreenColor(7, 0);
    At(form[f].row, form[f].column, form[f].text);
    if (key == keys::kEsc) break;
    if (key == kF1) continue;
    if (key == kF5) {
      Explain(set, sink, explanation, entries[static_cast<std::size_t>(f - 1)]);
      Draw(explanation);
      continue;
    }
    if (key == keys::kUp) {
      // With four amounts, Up on the first goes to the fourth; with two, to the second.
      f = f == 1 ? count : f - 1;
    } else {
      f = f == count ? 1 : f + 1;
    }
  }
  lib::SaveRestoreScreenBox(1, 1, 25, 80, "o");
}

}  // namespace payroll::calc
