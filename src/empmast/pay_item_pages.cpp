/*
 * Lays the pay items of one class out as an entry form in two columns and runs that form for two
 * jobs: choosing payment periods as flags and editing standing amounts. Both jobs build their
 * fields with AddItemFields, keep the screen in an ItemBox, draw the headings and then hand
 * control to the form. Form fields are numbered through incomes and then deductions, while the
 * records are addressed by slot; records::ItemSlot translates, so labels, loading and storing must
 * all use it with the same income count.
 */
#include "empmast/pay_item_pages.hpp"

#include <algorithm>
#include <vector>

#include "empmast/employee_page.hpp"
#include "empmast/select_periods.hpp"
#include "frame/program_frame.hpp"
#include "lib/module_screen.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keys.hpp"
#include "records/codec.hpp"
#include "records/rate_tables.hpp"
#include "screens/entry_form.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::empmast {

namespace {

namespace keys = platform::keys;
using records::ItemClass;
using screens::ColorPair;
using screens::EntryField;
using screens::EntryForm;
using screens::FieldMove;

constexpr int kF5 = keys::kExtendedBase + keys::F(5);
constexpr int kLastItemRow = 23;
constexpr int kNameWidth = 15;  // a name stands this many columns before its value
constexpr ColorPair kIncomeColors{11, 0}, kDeductionColors{13, 0}, kValueColors{15, 0};

bool English() { return frame::CurrentFrame().LanguageFlag != 0; }

// The short name of a slot's item, in the user's language.
std::string ShortName(int itemFile, ItemClass c, int slot) {
  // An item record that cannot be read gives ten blanks as its name, so the field still appears
  // and can be edited.
  std::string bytes;
  if (!platform::Ok(platform::CurrentFiles().Get(itemFile, records::PayItemRecordNumber(c, slot), bytes)))
    return std::string(10, ' ');
  const auto item = records::Decode<records::PayItemRecord>(bytes);
  return English() ? item.ItemShortNameEnglish.str() : item.ItemShortNameThai.str();
}

// The rows the items take: the longer column ends on row 23.
int ItemRows(int incomes, int deductions) { return std::max(incomes, deductions); }
// With 4 incomes and 2 deductions the block needs 4 rows, so it starts at 24 - 4 = row 20 and ends
// on row 23.
int FirstItemRow(int incomes, int deductions) { return kLastItemRow + 1 - ItemRows(incomes, deductions); }

// One field per item, incomes first (field k is item k of ItemSlot), each
// on its row of its column with its name and " :" before it.
void AddItemFields(EntryForm& form, int itemFile, ItemClass c, int incomes, int deductions, int incomeColumn,
                   int deductionColumn, const EntryField& model) {
  const int first = FirstItemRow(incomes, deductions);
  for (int k = 1; k <= incomes + deductions; ++k) {
    const bool income = k <= incomes;
    EntryField f = model;
    // Both columns start on the same row: with 3 incomes, field 2 is the second income and field 5
    // the second deduction, and both land on first + 1.
    f.row = first - 1 + (income ? k : k - incomes);
    f.column = income ? incomeColumn : deductionColumn;
    f.labelColumn = f.column - kNameWidth;
    f.label = ShortName(itemFile, c, records::ItemSlot(c, k, incomes)) + " :";
    f.labelColors = income ? kIncomeColors : kDeductionColors;
    form.Add(f);
  }
}

// The heading two rows above the first item, the column heads one row
// above it.
void DrawItemHeadings(ItemClass c, int incomes, int deductions) {
  const int first = FirstItemRow(incomes, deductions);
  const bool regular = c == ItemClass::Regular;
  std::string heading;
  if (English()) {
    heading = regular ? "<***REGULAR***>" : "<***IRREGULAR***>";
  } else {
    heading = regular ? "<***ประจำ***>"_tis.str() : "<***ไม่ประจำ***>"_tis.str();
  }
  // The English irregular heading is two characters longer, so it starts one column earlier to
  // keep the same centre.
  lib::PrintInColor(first - 2, regular ? 35 : 34, 10, 5, heading);
  lib::PrintInColor(first - 1, 8, 10, 0, English() ? std::string("IN:-") : "รับ:-"_tis.str());
  lib::PrintInColor(first - 1, 48, 10, 0, English() ? std::string("OUT:-") : "จ่าย:-"_tis.str());
}

// The pop-up of the items: from three rows above the first item to row 24.
struct ItemBox {
  int top, left, right;
  // Saving happens on construction, so the box must exist before the headings and fields are
  // drawn. With the first item on row 20 it covers rows 17 to 24.
  ItemBox(int incomes, int deductions, int right) : top(FirstItemRow(incomes, deductions) - 3), left(4), right(right) {
    lib::SaveRestoreScreenBox(top, left, 24, right, "I");
  }
  // Restores exactly the rectangle that was saved, on whichever return path ends the edit.
  ~ItemBox() { lib::SaveRestoreScreenBox(top, left, 24, right, "O"); }
  ItemBox(const ItemBox&) = delete;
  ItemBox& operator=(const ItemBox&) = delete;
};

class PeriodPicker : public screens::EntryFormPage {
 public:
  explicit PeriodPicker(int incomes) : incomes_(incomes) {}
  FieldMove OnKey(EntryForm& form, int i, int key) override {
    if (key == kF5) {
      SelectFieldPeriods(form, i, i <= incomes_ ? "  ไม่รับ  /  รับ  "_tis.str() : "  ไม่หัก  /  หัก  "_tis.str());
      return FieldMove::Stay();
    }
    // The items are visited in turn: past the last comes the first.
    if (i == form.Count() && key != keys::kUp) return FieldMove::GoTo(1);
    return FieldMove::Next();
  }

 private:
  int incomes_;
};

class AmountItems : public screens::EntryFormPage {
 public:
  // F5 has no action on an amount, so the cursor just stays in the field.
  FieldMove OnKey(EntryForm&, int, int key) override { return key == kF5 ? FieldMove::Stay() : FieldMove::Next(); }
};

}  // namespace

std::string ItemBar(const records::PayItemCounts& counts, ItemClass c) {
  const int n = records::SlotsOf(c);
  std::string bar(static_cast<std::size_t>(n), '\0');
  // This return has to precede the fills, which check no bounds themselves.
  if (!counts.Fit(c)) return bar;
  std::fill_n(bar.begin(), counts.Incomes(c), '+');
  // Filled from the far end: 3 incomes and 2 deductions in 10 slots give "+++", five zero bytes
  // and "--".
  std::fill_n(bar.rbegin(), counts.Deductions(c), '-');
  return bar;
}

void ShowItemNotice(int row, int col, std::string_view text) {
  auto& console = platform::CurrentConsole();
  lib::SavedCells saved;
  lib::SaveRestoreScreenRow(row, col, static_cast<int>(text.size()) - 1, 0, saved);
  console.Beep();
  lib::PrintInColor(row, col, 8, 7, text);
  (void)console.ReadKey();
  console.Beep();
  // Row, column and width must match those of the save above, or the wrong cells come back.
  lib::SaveRestoreScreenRow(row, col, static_cast<int>(text.size()) - 1, 1, saved);
}

std::array<std::int16_t, 10> PickRegularPayItems(int itemFile, const std::array<std::int16_t, 10>& periods,
                                                 int incomes, int deductions, int paymentsPerMonth) {
  const ItemClass c = ItemClass::Regular;
  // A payment count outside 1 to 5 is treated as one period. The same width sets the field length
  // and the number of flags shown.
  const int width = paymentsPerMonth >= 1 && paymentsPerMonth <= 5 ? paymentsPerMonth : 1;
  EntryField model;
  model.length = width;
  model.letter = 'F';
  model.frameOpen = "{";
  model.frameClose = "}";
  model.frameColors = kValueColors;
  screens::EntryFormLayout layout;
  layout.helpFile = "EMPMAST";
  layout.values = kValueColors;
  EntryForm form(layout);
  AddItemFields(form, itemFile, c, incomes, deductions, 23, 63, model);
  for (int k = 1; k <= form.Count(); ++k) {
    form.Field(k).helpTopic = k <= incomes ? 15 : 16;
    // ItemSlot counts from 1 and the array from 0, hence the - 1 here and wherever a slot is
    // stored.
    form.Value(k) = lib::NumberToFlags(periods[static_cast<std::size_t>(records::ItemSlot(c, k, incomes) - 1)], width);
  }

  ItemBox box(incomes, deductions, 76);
  DrawItemHeadings(c, incomes, deductions);
  PeriodPicker picker(incomes);
  form.Draw(picker);
  if (!form.Edit(picker).save) return periods;
  // Starts from zeros instead of the given periods, so flags left in slots that no longer have an
  // item are dropped on save.
  std::array<std::int16_t, 10> chosen{};
  for (int k = 1; k <= form.Count(); ++k)
    chosen[static_cast<std::size_t>(records::ItemSlot(c, k, incomes) - 1)] = lib::FlagsToNumber(form.Value(k));
  return chosen;
}

void EditEmployeePayItems(records::PayrollRecord& record, std::int32_t personNumber, int f, int itemFile,
                          int incomes, int deductions, int slots) {
  // The slot count alone selects the class: the regular count means regular, any other value
  // irregular.
  const ItemClass c = slots == records::SlotsOf(ItemClass::Regular) ? ItemClass::Regular : ItemClass::Irregular;
  const records::PayItemCounts counts = c == ItemClass::Regular
                                            ? records::PayItemCounts{incomes, deductions, 0, 0}
                                            : records::PayItemCounts{0, 0, incomes, deductions};
  // Returns before anything is drawn, so the form below has at least one field and its slots
  // belong to the class.
  if (!counts.Fit(c) || incomes + deductions == 0) return;
  // Takes the record as an argument because the same choice of array is needed for the caller's
  // record and for the changed copy.
  auto amounts = [&](records::PayrollRecord& r) -> double* {
    return c == ItemClass::Regular ? r.RegularItems.data() : r.IrregularItems.data();
  };
  EntryField model;
  model.length = kAmountCode;
  model.kind = lib::field_kind::kDecimalNumber;
  model.letter = 'k';
  model.keyboard = screens::InputLanguage::English;
  screens::EntryFormLayout layout;
  layout.values = kValueColors;
  EntryForm form(layout);
  AddItemFields(form, itemFile, c, incomes, deductions, 24, 64, model);
  // Without the marker the record's amounts are not read, and the fields keep the form's starting
  // values.
  if (records::HasMarker(record))
    for (int k = 1; k <= form.Count(); ++k)
      form.Value(k) = AmountText(amounts(record)[records::ItemSlot(c, k, incomes) - 1]);

  ItemBox box(incomes, deductions, 77);
  DrawItemHeadings(c, incomes, deductions);
  AmountItems page;
  form.Draw(page);
  for (bool unsaved = false;; unsaved = true) {
    if (!form.Edit(page, 1, unsaved).save) return;
    // The edit goes into a copy, so a write that fails leaves the caller's record as it was.
    records::PayrollRecord changed = record;
    records::BlankIfUninitialised(changed, records::BlankOptions::EmployeeMaster());
    // Clears the whole class after the blanking and before the items are filled in; an amount
    // whose item has since been removed would otherwise stay in its slot.
    std::fill_n(amounts(changed), slots, 0.0);
    for (int k = 1; k <= form.Count(); ++k)
      amounts(changed)[records::ItemSlot(c, k, incomes) - 1] = text::Val(form.Value(k));
    changed.RecordMarker = records::kRecordMarker;
    if (platform::Ok(platform::CurrentFiles().Put(f, personNumber, records::Encode(changed)))) {
      // Taken over only after the write succeeded, so that the caller's next write of the record
      // carries these amounts too.
      record = changed;
      return;
    }
    form.FlashAtField(1, screens::NotSavedMessage(frame::CurrentFrame().LanguageFlag));
  }
}

}  // namespace payroll::empmast
