/*
 * Edits two tables of fixed-length records, pay groups and bank branches, through one shared
 * editing loop. EditSetupTable opens the files, builds a form and hands it to a TablePage, whose
 * key hooks load a record once its code is entered and note whether F3 or F8 ended the round. The
 * loop then saves, lists or starts again with an empty code. Saving and freeing read the table
 * again under the whole-file lock, so they work on what the file holds at that moment and not on
 * what was loaded. RunPayTableSetup repeats the editor until it hands back the "no code" marker.
 */
#include "empmast/setup_tables.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "empmast/employee_page.hpp"
#include "empmast/pay_item_pages.hpp"
#include "empmast/select_periods.hpp"
#include "frame/program_frame.hpp"
#include "lib/module_screen.hpp"
#include "lib/satang.hpp"
#include "lib/thai_keyboard.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"
#include "platform/printer.hpp"
#include "records/pay_item_counts.hpp"
#include "records/rate_tables.hpp"
#include "records/system_record.hpp"
#include "screens/entry_form.hpp"
#include "screens/program_screen.hpp"
#include "text/picture.hpp"
#include "text/tis620.hpp"

namespace payroll::empmast {

namespace {

namespace keys = platform::keys;
namespace kind = lib::field_kind;
using platform::CurrentFiles;
using platform::Outcome;
using records::BankBranchRecord;
using records::PayGroupRecord;
using screens::ChoiceCoding;
using screens::EntryField;
using screens::EntryForm;
using screens::FieldMove;
using screens::InputLanguage;

constexpr int kF3 = keys::kExtendedBase + keys::F(3);
constexpr int kF5 = keys::kExtendedBase + keys::F(5);
constexpr int kF8 = keys::kExtendedBase + keys::F(8);
constexpr int kFirstRow = 9, kValueColumn = 40, kLabelColumn = 10;
constexpr int kBoxTop = 8, kBoxLeft = 6, kBoxRight = 76;
constexpr int kLumpRateCode = 32;  // 3 digits, 2 decimals
// A choice never reached shows blanks and is stored as a blank.
constexpr ChoiceCoding kDigitChoice{0, false, 1};

std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> n;
  for (int k = from; k <= to; ++k) n.push_back(std::to_string(k));
  return n;
}

// The option text a stored choice digit shows; blank for none.
std::string ChoiceText(const std::vector<std::string>& options, std::string_view value) {
  // NumberOf counts the options from 1, and a result below 1 means that no choice is stored.
  const int k = kDigitChoice.NumberOf(value, static_cast<int>(options.size()));
  return k >= 1 ? options[static_cast<std::size_t>(k - 1)] : std::string();
}

using lib::PrintInColor;

// What the listing shows and prints: the heads and one line a record in
// use, each text at its column (from 1, on paper; the screen puts column 1
// at column 8).
struct Listing {
  // Used on paper only; ShowListing draws the heads and lines without it.
  std::string printTitle;
  // One column for each head. A line may not have more texts than there are columns, since both
  // outputs index this list by the text's position.
  std::vector<int> columns;
  std::vector<std::string> heads;
  std::vector<std::vector<std::string>> lines;
};

// Full means that a new code found no room, and NotSaved that the lock, the reading or the writing
// failed. The editor keeps the form open after either, with a different message.
enum class SaveResult { Saved, NotSaved, Full };

// One table on the editor: its file, its fields and how a record is loaded,
// stored, saved and freed (the engine's hooks are its own keys).
class TablePage : public screens::EntryFormPage {
 public:
  // What F3 or F8 leaves for EditSetupTable to act on once the form has ended. None means that the
  // form ended in the ordinary way, with or without saving.
  enum class Action { None, List, Freed };

  // The pay groups also open fileNumber + 1 and + 2, so a caller must leave three numbers in a row
  // free for them: 11 takes 12 and 13 too.
  TablePage(int fileNumber, int languageFlag) : n_(fileNumber), lang_(languageFlag) {}
  virtual std::string FileName() const = 0;  // with its folder
  virtual int RecordLength() const = 0;
  // The text that stands for "no code", one dot for each character of the code field. OnCode
  // refuses it as a code, and the editor returns it when no code was entered.
  virtual std::string Marker() const = 0;
  virtual std::string Heading() const = 0;
  // Adds the fields in the order of the page's Field enum, because the form numbers them from 1 as
  // they are added.
  virtual void Build(EntryForm& form) = 0;
  // The files beside the table and what the editor decides at its start.
  virtual Outcome Open() { return Outcome::Done; }
  // Called after a failed Open as well, so it may run when only some of the extra files are open.
  virtual void Close() {}
  virtual bool Full() const { return false; }
  virtual std::string FullText() const { return {}; }
  virtual SaveResult Save(const EntryForm& form) = 0;
  virtual Outcome Free() = 0;
  virtual Listing List() const = 0;
  // The 14 pay group fields fill rows 9 to 22 and the 4 branch fields rows 9 to 12.
  int LastRow() const { return kFirstRow + FieldCount() - 1; }
  virtual int FieldCount() const = 0;

  // A new round of the editor on the code.
  void Reset() {
    action_ = Action::None;
    loaded_ = existing_ = false;
    loadedCode_.clear();
  }
  Action TakenAction() const { return action_; }
  // Blanks the inside of the box and draws every field again (a field may
  // have become shorter).
  void DrawAgain(EntryForm& form) {
    // Starts one row below the box's top and stays one column inside each side, so the frame and
    // the heading on row 8 remain.
    lib::ClearWindow(kFirstRow, kBoxLeft + 1, LastRow() + 1, kBoxRight - 1);
    form.Draw(*this);
  }

  FieldMove OnKey(EntryForm& form, int i, int key) override {
    // F3 and F8 are handled before the rules of the single fields, so they work from whichever
    // field the cursor is on. The editor skips saving after either, so edits not yet saved are
    // dropped.
    if (key == kF3) {
      action_ = Action::List;
      return FieldMove::Finish();
    }
    if (key == kF8) {
      // Only a record that came from the file can be freed; for a new code there is nothing to
      // free.
      if (!existing_) return FieldMove::Stay();
      if (!platform::Ok(Free())) {
        form.FlashAtField(1, screens::NotSavedMessage(lang_));
        return FieldMove::Stay();
      }
      action_ = Action::Freed;
      return FieldMove::Finish();
    }
    // Field 1 is the code on both pages, and leaving it is what loads the record.
    if (i == 1) return OnCode(form, key);
    return OnFieldKey(form, i, key);
  }

 protected:
  bool English() const { return lang_ != 0; }
  std::string Label(std::string_view english, std::string_view thai) const {
    return std::string(English() ? english : thai);
  }
  // Finds the code in the table as it stands and loads the record in use
  // with it, or starts a new one. False: the cursor stays (it said why).
  virtual bool LoadCode(EntryForm& form, std::string_view code) = 0;
  virtual FieldMove OnFieldKey(EntryForm&, int, int) { return FieldMove::Next(); }
  // The fields stand one a row from row 9, their values at column 40.
  static void AddRow(EntryForm& form, EntryField f, long helpTopic) {
    // Count is taken before the field is added, so the first field gets row 9 and the fourth row
    // 12. The zero row and column given in Build are overwritten here.
    f.row = kFirstRow + form.Count();
    f.column = kValueColumn;
    f.helpTopic = helpTopic;
    form.Add(std::move(f));
  }


  // Runs fn under the whole-file lock of the table; Skipped when the lock
  // was given up.
  template <class Fn>
  Outcome Locked(Fn&& fn) {
    auto& files = CurrentFiles();
    if (!platform::Ok(files.Lock(n_))) return Outcome::Skipped;
    // An early return inside fn leaves only fn, so the unlocking below still takes place.
    const Outcome o = fn();
    files.Unlock(n_);
    return o;
  }
  // Frees the record in use with the loaded code as the table stands.
  template <class R>
  Outcome FreeLoaded() {
    return Locked([&] {
      std::vector<R> records;
      // The position is looked up anew each time, because a save of pay groups sorts the file and
      // may have moved the record since it was loaded.
      if (!platform::Ok(ReadTable(n_, records))) return Outcome::Skipped;
      const int k = FindInUse(records, loadedCode_);
      if (k < 0) return Outcome::Done;  // freed elsewhere already
      R& r = records[static_cast<std::size_t>(k)];
      // Only the mark is cleared; the other fields are written back as they were read.
      r.InUse = "";
      // k counts from 0 and the file's records from 1.
      return CurrentFiles().Put(n_, k + 1, records::Encode(r));
    });
  }
  // The listing of the records in use, in file order, one line a record.
  template <class R, class LineOf>
  Listing ListTable(std::string title, std::vector<int> columns, std::vector<std::string> heads,
                    LineOf lineOf) const {
    Listing l{std::move(title), std::move(columns), std::move(heads), {}};
    std::vector<R> records;
    // Read without the lock, unlike the reads that come before a write.
    static_cast<void>(ReadTable(n_, records));  // what was read is listed
    for (const R& r : records)
      if (InUse(r)) l.lines.push_back(lineOf(r));
    return l;
  }
  // The loaded record, or the new one, takes the code.
  template <class R>
  bool Find(std::string_view code, R& loaded) {
    // A code that is not found leaves the caller's record untouched, so the defaults put into it
    // beforehand become the new record.
    if (std::optional<R> found = FindInTable<R>(n_, code)) {
      loaded = *found;
      existing_ = true;
      return true;
    }
    // Tested only after the search has failed, so that existing records can still be edited in a
    // full table.
    if (Full()) {
      lib::FlashMessage(kFirstRow, kLabelColumn, FullText());
      return false;
    }
    existing_ = false;
    return true;
  }

  int n_;
  int lang_;
  Action action_ = Action::None;
  // loaded_ says that the form holds the fields of loadedCode_, new or not; existing_ says that
  // this code was found in the file.
  bool loaded_ = false, existing_ = false;
  // The code as it stood in the form when it was loaded. F8 frees this one, and OnCode compares
  // against it.
  std::string loadedCode_;

 private:
  FieldMove OnCode(EntryForm& form, int key) {
    if (key == keys::kUp) return FieldMove::Stay();
    const std::string code = form.Value(1);
    if (text::Trim(code).empty() || text::RTrim(code) == Marker()) return FieldMove::Stay();
    // Coming back to the code without changing it must not load again, or the edits made in the
    // other fields would be overwritten.
    if (loaded_ && code == loadedCode_) return FieldMove::Next();
    if (!LoadCode(form, code)) return FieldMove::Stay();
    loaded_ = true;
    // Set only after LoadCode has succeeded, so a refused code is tried again the next time.
    loadedCode_ = code;
    DrawAgain(form);
    return FieldMove::Next();
  }
};

// ---------------------------------------------------------------------------
// The pay groups.

class PayGroupTable : public TablePage {
 public:
  enum Field {
    // These numbers are the form's field numbers and must follow the order of the AddRow calls in
    // Build.
    kCode = 1, kName, kSocSecPeriod, kFundPeriod, kTaxPayer, kTaxPeriod, kTaxMethod, kLumpRate, kRounding,
    kRemainder, kPayments, kCashBank, kSalaryPeriods, kItemPeriods, kFieldCount = kItemPeriods
  };
  using TablePage::TablePage;

  std::string FileName() const override { return frame::CurrentFrame().PeriodFolder + PayGroupRecord::kFileName; }
  int RecordLength() const override { return PayGroupRecord::kLength; }
  std::string Marker() const override { return ".."; }
  int FieldCount() const override { return kFieldCount; }
  std::string Heading() const override {
    return English() ? std::string("PAY GROUP DETAIL  ***") : "กำหนดรายละเอียดกลุ่มการจ่าย  ***"_tis.str();
  }
  bool Full() const override { return full_; }
  std::string FullText() const override {
    return English() ? std::string("CANNOT ADD A PAY GROUP (MORE THAN 12 GROUPS)")
                     : "ไม่สามารถเพิ่มรหัสกลุ่มการจ่ายได้ (เกินกว่า 12 กลุ่ม)"_tis.str();
  }

  Outcome Open() override {
    const frame::FrameState& fs = frame::CurrentFrame();
    auto& files = CurrentFiles();
    std::string system;
    // The system record supplies the pay item counts and is read once here. The pay item file
    // stays open until Close, because F5 on the regular items needs it.
    if (!platform::Ok(files.Open(n_ + 1, fs.PeriodFolder + records::SystemRecord::kFileName,
                                 platform::FileMode::Random, records::SystemRecord::kLength)) ||
        !platform::Ok(files.Get(n_ + 1, 1, system)) ||
        !platform::Ok(files.Open(n_ + 2, fs.PeriodFolder + records::PayItemRecord::kFileName,
                                 platform::FileMode::Random, records::PayItemRecord::kLength)))
      return Outcome::Skipped;
    counts_ = records::ReadPayItemCounts(records::Decode<records::SystemRecord>(system));
    std::vector<PayGroupRecord> groups;
    if (!platform::Ok(ReadTable(n_, groups))) return Outcome::Skipped;
    // Counted once, when the editor starts. Save counts again under the lock, as another user may
    // have added groups in the meantime.
    full_ = std::count_if(groups.begin(), groups.end(), InUse<PayGroupRecord>) >= PayGroupRecord::kMaxGroups;
    return Outcome::Done;
  }
  void Close() override {
    CurrentFiles().Close(n_ + 1);
    CurrentFiles().Close(n_ + 2);
  }

  void Build(EntryForm& form) override {
    const auto english = InputLanguage::English;
    AddRow(form, TypedField(0, 0, 2, kind::kText, Label("CODE", "รหัสการจ่าย"_tis), english), 4);
    AddRow(form, TypedField(0, 0, 20, kind::kText, Label("DETAIL", "รายละเอียด"_tis), InputLanguage::Thai), 5);
    AddRow(form, Choice(Label("TERM OF INS.", "งวดที่หักประกันสังคม"_tis), PeriodTexts()), 25);
    AddRow(form, Choice(Label("TERM OF PRO.FUND", "งวดที่หักกองทุนสำรองฯ"_tis), PeriodTexts()), 0);
    AddRow(form, Choice(Label("TAX PAYER", "ผู้ออกภาษี"_tis), TaxPayerTexts()), 6);
    AddRow(form, Choice(Label("TERM OF TAX", "งวดที่หักภาษี"_tis), PeriodTexts()), 7);
    AddRow(form, Choice(Label("TAX METHOD", "วิธีการคำนวณ"_tis), TaxMethodTexts()), 8);
    AddRow(form,
           TypedField(0, 0, kLumpRateCode, kind::kDecimalNumber, Label("LUMP RATE(%)", "อัตราแบบเหมา(%)"_tis), english),
           9);
    AddRow(form, Choice(Label("ROUNDING", "วิธีการปัดเศษ"_tis), RoundingTexts()), 10);
    AddRow(form, Choice(Label("REMAINDER", "เศษจากการปัด"_tis), RemainderTexts()), 26);
    AddRow(form, Choice(Label("PAYMENTS/MONTH", "จำนวนครั้งที่จ่าย/เดือน"_tis), Numbers(1, 5)), 11);
    // Both period fields start with one flag; LoadCode gives them the length that the payments
    // call for.
    AddRow(form, Flags(Label("TERM CASH/BANK", "งวดใดรับ เงินสด/ธนาคาร"_tis), 1), 12);
    AddRow(form, Flags(Label("TERM OF SALARY", "งวดใดรับ เงินเดือน"_tis), 1), 13);
    AddRow(form, Flags(Label("TERM OF REGULAR", "งวดใด รับ/จ่าย ประจำ"_tis), records::SlotsOf(records::ItemClass::Regular)),
           14);
    form.Field(kCode).escape = screens::EscapeRule::EndAtOnce;
  }

  // The skip follows the direction of travel: Up from the rounding goes on to the tax method, and
  // any other key leads from the tax method to the rounding. Going one way only would trap the
  // cursor.
  FieldMove BeforeField(EntryForm& form, int i, int arrivedWith) override {
    // The lump rate counts only for the two lump methods.
    if (i == kLumpRate && form.Value(kTaxMethod) != "3" && form.Value(kTaxMethod) != "4")
      return FieldMove::GoTo(arrivedWith == keys::kUp ? kTaxMethod : kRounding);
    return FieldMove::Next();
  }

  // Rewrites the whole table instead of one record. The groups in use are collected, the edited
  // one replaces its namesake or joins them, and the sorted result is written from the start of
  // the file. Freed records drop out on the way.
  SaveResult Save(const EntryForm& form) override {
    PayGroupRecord edited = Store(form);
    SaveResult result = SaveResult::NotSaved;
    const Outcome o = Locked([&] {
      std::vector<PayGroupRecord> all;
      if (!platform::Ok(ReadTable(n_, all))) return Outcome::Skipped;
      std::vector<PayGroupRecord> kept;
      for (const PayGroupRecord& g : all)
        if (InUse(g) && text::RTrim(g.PayGroupCode.view()) != Marker()) kept.push_back(g);
      const int k = FindInUse(kept, edited.PayGroupCode.view());
      if (k >= 0) {
        // What the period set-up keeps in a group stays as the file has it.
        const PayGroupRecord& now = kept[static_cast<std::size_t>(k)];
        // Taken from the record just read and not from loadedGroup_, which may be older than the
        // file by now.
        edited.SalaryThisPeriod = now.SalaryThisPeriod;
        edited.CurrentPeriodIndex = now.CurrentPeriodIndex;
        edited.Reserved63 = now.Reserved63;
        kept[static_cast<std::size_t>(k)] = edited;
      } else if (static_cast<int>(kept.size()) >= PayGroupRecord::kMaxGroups) {
        // Done here only says that the file was handled without failure; the refusal travels in
        // result.
        result = SaveResult::Full;
        return Outcome::Done;
      } else {
        kept.push_back(edited);
      }
      std::vector<std::string> sorted;
      for (const PayGroupRecord& g : kept) sorted.push_back(records::Encode(g));
      // The encoded records are compared as bytes, so the order in the file does not depend on a
      // locale.
      std::sort(sorted.begin(), sorted.end(),
                [](const std::string& a, const std::string& b) { return text::CompareBytes(a, b) < 0; });
      std::string bytes;
      for (const std::string& g : sorted) bytes += g;
      // The file keeps at least its old length. With 5 records of which 3 are kept, 5 lengths are
      // written and the last 2 are blank, so no stale copy remains behind the sorted groups.
      const std::size_t length = std::max(all.size(), sorted.size()) * PayGroupRecord::kLength;
      bytes.resize(length, ' ');
      if (!platform::Ok(CurrentFiles().WriteAt(n_, 0, bytes))) return Outcome::Skipped;
      // Set only once the write has succeeded; each earlier exit leaves NotSaved or Full.
      result = SaveResult::Saved;
      return Outcome::Done;
    });
    return platform::Ok(o) ? result : SaveResult::NotSaved;
  }

  Outcome Free() override { return FreeLoaded<PayGroupRecord>(); }

  Listing List() const override {
    std::vector<std::string> heads{"CODE", "DETAIL", "INS. TERM", "FUND TERM"};
    // In Thai the two period heads lose their common "งวดที่".
    if (!English())
      heads = {"รหัสการจ่าย"_tis, "รายละเอียด"_tis, text::Mid("งวดที่หักประกันสังคม"_tis, 7),
               text::Mid("งวดที่หักกองทุนสำรองฯ"_tis, 7)};
    const std::string title = English() ? std::string("PAY GROUPS") : "รายละเอียดกลุ่มการจ่าย"_tis.str();
    return ListTable<PayGroupRecord>(title, {1, 14, 36, 52}, heads, [this](const PayGroupRecord& g) {
      return std::vector<std::string>{g.PayGroupCode.str(), g.PayGroupName.str(),
                                      ChoiceText(PeriodTexts(), g.SocSecPeriod.view()),
                                      ChoiceText(PeriodTexts(), g.FundPeriod.view())};
    });
  }

 protected:
  bool LoadCode(EntryForm& form, std::string_view code) override {
    // Starts from the defaults, since Find changes the record only when the code exists.
    PayGroupRecord g = NewGroup();
    if (!Find(code, g)) return false;
    // Kept whole so that Store can carry over what the form has no field for.
    loadedGroup_ = g;
    form.Value(kName) = g.PayGroupName.str();
    const std::pair<int, std::string_view> choices[] = {
        {kSocSecPeriod, g.SocSecPeriod.view()}, {kFundPeriod, g.FundPeriod.view()},
        {kTaxPayer, g.TaxPayer.view()},         {kTaxPeriod, g.TaxPeriod.view()},
        {kTaxMethod, g.TaxMethod.view()},       {kRounding, g.RoundingMethod.view()},
        {kRemainder, g.RemainderRule.view()}};
    for (const auto& [i, value] : choices) form.Value(i) = std::string(value);
    double rate = g.LumpRate;
    form.Value(kLumpRate) = lib::FormatAmount(rate, 1, kLumpRateCode);
    // A count of 0 shows as a blank, that is, as no choice made yet.
    form.Value(kPayments) = g.PaymentsPerMonth == 0 ? std::string(" ") : std::to_string(g.PaymentsPerMonth);
    // Periods reads the payments field, so that field has to be filled before this line.
    const int periods = Periods(form);
    form.Resize(kCashBank, periods);
    form.Resize(kSalaryPeriods, periods);
    form.Value(kCashBank) = lib::NumberToFlags(g.CashBankPeriodMask, periods);
    form.Value(kSalaryPeriods) = lib::NumberToFlags(g.SalaryPeriodMask, periods);
    // The regular item periods live beside the form: F5 changes this copy, Store writes it back,
    // and the form's field shows only a bar built from the counts.
    itemPeriods_ = g.RegularItemPeriods;
    form.Value(kItemPeriods) = ItemBar(counts_, records::ItemClass::Regular);
    return true;
  }

  FieldMove OnFieldKey(EntryForm& form, int i, int key) override {
    if (i == kPayments) {
      // A count of payments sets the periods of both flag fields: cut, or
      // extended with cash and with salary.
      const int periods = Periods(form);
      // A blank count leaves the flags alone. The cash field's length speaks for both fields,
      // because they are always resized together.
      if (text::CInt(text::Val(form.Value(kPayments))) > 0 &&
          static_cast<int>(form.Value(kCashBank).size()) != periods) {
        // The old flags are copied before Resize touches the fields. Going from 2 payments to 4
        // turns cash "01" into "0100" and salary "11" into "1111"; going back to 2 cuts them to
        // their first two flags.
        const std::string cash = form.Value(kCashBank), salary = form.Value(kSalaryPeriods);
        form.Resize(kCashBank, periods);
        form.Resize(kSalaryPeriods, periods);
        form.Value(kCashBank) = text::PadRight(text::Left(cash, periods), static_cast<std::size_t>(periods), '0');
        form.Value(kSalaryPeriods) =
            text::PadRight(text::Left(salary, periods), static_cast<std::size_t>(periods), '1');
        DrawAgain(form);
      }
      return FieldMove::Next();
    }
    if (key != kF5) return FieldMove::Next();
    if (i == kCashBank || i == kSalaryPeriods) {
      const std::string options =
          i == kCashBank ? "  เงินสด  /  ธนาคาร  "_tis.str() : "  ไม่รับ  /  รับ  "_tis.str();
      SelectFieldPeriods(form, i, options);
      // The cursor stays on the field, so the user sees the new flags and leaves with another key.
      return FieldMove::Stay();
    }
    if (i == kItemPeriods) {
      const records::ItemClass c = records::ItemClass::Regular;
      const int in = counts_.Incomes(c), out = counts_.Deductions(c);
      // Leaves the column of the closing brace and one blank after the field's last slot.
      const int noticeColumn = kValueColumn + records::SlotsOf(c) + 2;
      if (!counts_.Fit(c)) {
        ShowItemNotice(form.Field(i).row, noticeColumn, records::PayItemsNotSetUpText(lang_));
      } else if (in + out == 0) {
        ShowItemNotice(form.Field(i).row, noticeColumn, English() ? std::string("IN+OUT=0") : "รับ+จ่าย=0"_tis.str());
      } else {
        // Returns the new set of periods, which reaches the file only when the form is saved.
        itemPeriods_ = PickRegularPayItems(n_ + 2, itemPeriods_, in, out, Periods(form));
      }
      return FieldMove::Stay();
    }
    return FieldMove::Next();
  }

 private:
  static EntryField Choice(std::string label, std::vector<std::string> options) {
    return ChoiceField(0, 0, 1, std::move(label), std::move(options), kDigitChoice);
  }
  static EntryField Flags(std::string label, int length) {
    EntryField f;
    f.length = length;
    f.label = std::move(label);
    f.letter = 'F';
    return f;
  }

  // In this and the following lists the position is the stored digit: the first text stands for
  // "1". Changing the order would change the meaning of records already saved.
  std::vector<std::string> PeriodTexts() const {
    if (English()) return {"EVERY TERM", " MONTH END"};
    return {"  ทุกงวด "_tis, "ปลายเดือน"_tis};
  }
  std::vector<std::string> TaxPayerTexts() const {
    if (English()) return {"EMPLOYEE", " COMPANY"};
    return {"พนักงาน"_tis, " บริษัท"_tis};
  }
  // BeforeField tests for the digits "3" and "4", the last two texts here, so the two places must
  // change together.
  std::vector<std::string> TaxMethodTexts() const {
    if (English()) return {" ACTUAL", " X 12  ", "LUMP RATE", "LUMP SUM"};
    return {" ตามจริง"_tis, " คูณ 12 "_tis, " รายเหมา"_tis, "เหมาจ่าย"_tis};
  }
  std::vector<std::string> RoundingTexts() const {
    if (English())
      return {"  AS COMPUTED", " BAHT, ROUND", "  BAHT, UP", " BAHT, DOWN", "SATANG, ROUND", " SATANG, UP",
              "SATANG, DOWN"};
    return {"      ตามจริง     "_tis, "เต็มบาท ปัดเศษจริง"_tis, "เต็มบาท ปัดเศษขึ้น"_tis, "เต็มบาท ปัดเศษทิ้ง"_tis,
            "เต็มสต. ปัดเศษจริง"_tis, "เต็มสต. ปัดเศษขึ้น"_tis, "เต็มสต. ปัดเศษทิ้ง"_tis};
  }
  std::vector<std::string> RemainderTexts() const {
    if (English()) return {"  AT THE TAX", " AT NET PAY", "TAX TO WHOLE BAHT"};
    return {"        ปรับที่ภาษี    "_tis, "      ปรับที่ยอดสุทธิ  "_tis, " ปรับที่ภาษีให้เต็มบาท "_tis};
  }

  // The periods of the flag fields: the payments chosen, 1 before a count
  // is chosen.
  static int Periods(const EntryForm& form) {
    const int n = text::CInt(text::Val(form.Value(kPayments)));
    // A blank or a number outside 1 to 5 counts as one period, so the flag fields are never empty.
    return n >= 1 && n <= 5 ? n : 1;
  }

  // A new group: blank choices, no lump rate, one period paid in cash with
  // salary, every regular item in all five periods.
  static PayGroupRecord NewGroup() {
    PayGroupRecord g;
    g.CashBankPeriodMask = 0;
    g.SalaryPeriodMask = 1;
    // 31 is 1 + 2 + 4 + 8 + 16, one bit for each of the five periods.
    g.RegularItemPeriods.fill(31);
    g.Reserved63.b.fill(' ');
    return g;
  }

  PayGroupRecord Store(const EntryForm& form) const {
    // Starts from the loaded record so that fields without a place on the form survive the edit.
    // Save then replaces some of these with the file's current values.
    PayGroupRecord g = loadedGroup_;
    g.PayGroupCode = form.Value(kCode);
    g.PayGroupName = form.Value(kName);
    g.SocSecPeriod = form.Value(kSocSecPeriod);
    g.FundPeriod = form.Value(kFundPeriod);
    g.TaxPayer = form.Value(kTaxPayer);
    g.TaxPeriod = form.Value(kTaxPeriod);
    g.TaxMethod = form.Value(kTaxMethod);
    g.LumpRate = static_cast<float>(text::Val(form.Value(kLumpRate)));
    g.RoundingMethod = form.Value(kRounding);
    g.RemainderRule = form.Value(kRemainder);
    g.PaymentsPerMonth = text::CInt(text::Val(form.Value(kPayments)));
    g.CashBankPeriodMask = lib::FlagsToNumber(form.Value(kCashBank));
    g.SalaryPeriodMask = lib::FlagsToNumber(form.Value(kSalaryPeriods));
    g.RegularItemPeriods = itemPeriods_;
    // Saving always marks the record as in use, which also covers a new group.
    g.InUse = "*";
    return g;
  }

  records::PayItemCounts counts_;
  bool full_ = false;
  PayGroupRecord loadedGroup_;
  // One set of period bits for each regular item, changed by F5 and stored with the group.
  std::array<std::int16_t, 10> itemPeriods_{};
};

// ---------------------------------------------------------------------------
// The bank branches.

class BankTable : public TablePage {
 public:
  // As with the pay groups, the numbers follow the order of the AddRow calls in Build.
  enum Field { kCode = 1, kBank, kBranchGroup, kName, kFieldCount = kName };
  using TablePage::TablePage;

  std::string FileName() const override { return frame::CurrentFrame().MasterFolder + BankBranchRecord::kFileName; }
  int RecordLength() const override { return BankBranchRecord::kLength; }
  std::string Marker() const override { return "..."; }
  int FieldCount() const override { return kFieldCount; }
  std::string Heading() const override {
    return English() ? std::string("BANK DETAIL  ***") : "กำหนดรายละเอียดธนาคาร  ***"_tis.str();
  }

  void Build(EntryForm& form) override {
    AddRow(form, TypedField(0, 0, 3, kind::kText, Label("BANK CODE", "รหัสธนาคาร"_tis), InputLanguage::English), 23);
    // Two characters wide, because the choice runs up to 16; the branch group needs only one.
    AddRow(form, ChoiceField(0, 0, 2, Label("BANK", "กลุ่มธนาคาร"_tis), BankTexts(), kDigitChoice), 23);
    AddRow(form, ChoiceField(0, 0, 1, Label("BRANCH GROUP", "กลุ่มสาขา"_tis), Numbers(1, 9), kDigitChoice), 23);
    AddRow(form, TypedField(0, 0, 30, kind::kText, Label("BRANCH NAME", "ชื่อสาขา"_tis), InputLanguage::Thai), 23);
    form.Field(kCode).escape = screens::EscapeRule::EndAtOnce;
  }

  // Writes a single record in place and keeps the file unsorted, unlike the pay groups. There is
  // no upper limit here, so Full is never returned.
  SaveResult Save(const EntryForm& form) override {
    BankBranchRecord edited;
    edited.BranchCode = form.Value(kCode);
    edited.BranchName = form.Value(kName);
    // Both choices share one number: branch group 3 with bank 12 gives 312. LoadCode and List
    // split it again with / 100 and % 100.
    edited.BankGroup = text::CInt(text::Val(form.Value(kBranchGroup)) * 100 + text::Val(form.Value(kBank)));
    edited.InUse = "*";
    const Outcome o = Locked([&] {
      std::vector<BankBranchRecord> all;
      if (!platform::Ok(ReadTable(n_, all))) return Outcome::Skipped;
      int k = FindInUse(all, edited.BranchCode.view());
      if (k < 0) {
        // A new branch: the last free record, or one after the last.
        k = static_cast<int>(all.size());
        // The search runs from the end. With three records of which the second is free, k becomes
        // 1 and record 2 is used again; with none free, k stays 3 and record 4 is added.
        for (int j = k - 1; j >= 0; --j)
          if (!InUse(all[static_cast<std::size_t>(j)])) {
            k = j;
            break;
          }
      }
      return CurrentFiles().Put(n_, k + 1, records::Encode(edited));
    });
    return platform::Ok(o) ? SaveResult::Saved : SaveResult::NotSaved;
  }

  Outcome Free() override { return FreeLoaded<BankBranchRecord>(); }

  Listing List() const override {
    std::vector<std::string> heads{"CODE", "BANK", "BRANCH", "BRANCH NAME"};
    // In Thai the branch group's head loses its "กลุ่ม".
    if (!English()) heads = {"รหัสธนาคาร"_tis, "กลุ่มธนาคาร"_tis, text::Mid("กลุ่มสาขา"_tis, 6), "ชื่อสาขา"_tis};
    const std::string title = English() ? std::string("BANK DETAILS") : "รายละเอียดธนาคาร"_tis.str();
    return ListTable<BankBranchRecord>(title, {1, 13, 32, 39}, heads, [this](const BankBranchRecord& b) {
      // The bank is stored as a number and turned into text here, so the listing follows the
      // language in force.
      return std::vector<std::string>{b.BranchCode.str(), BankChoiceText(b.BankGroup % 100, lang_),
                                      std::to_string(b.BankGroup / 100), b.BranchName.str()};
    });
  }

 protected:
  bool LoadCode(EntryForm& form, std::string_view code) override {
    BankBranchRecord b;
    if (!Find(code, b)) return false;
    // Undoes the packing done in Save: 312 gives bank 12 here and branch group 3 on the next line.
    form.Value(kBank) = std::to_string(b.BankGroup % 100);
    form.Value(kBranchGroup) = std::to_string(b.BankGroup / 100);
    form.Value(kName) = b.BranchName.str();
    return true;
  }

 private:
  std::vector<std::string> BankTexts() const {
    std::vector<std::string> t;
    // The upper limit must match the 16 entries behind BankChoiceText, which gives an empty text
    // for a higher number.
    for (int k = 1; k <= 16; ++k) t.push_back(BankChoiceText(k, lang_));
    return t;
  }
};

std::unique_ptr<TablePage> MakeTable(SetupTable table, int fileNumber, int languageFlag) {
  // Any value other than Banks leads to the pay groups.
  if (table == SetupTable::Banks) return std::make_unique<BankTable>(fileNumber, languageFlag);
  return std::make_unique<PayGroupTable>(fileNumber, languageFlag);
}

// ---------------------------------------------------------------------------
// The listing.

void ShowListing(const Listing& l, int languageFlag) {
  // Rows 10 to 22 hold 13 lines. Row 23 is where the next line would go, and reaching it makes the
  // listing wait for a key.
  constexpr int kTop = 8, kLeft = 6, kBottom = 24, kRight = 78, kFirstLine = 10, kPauseRow = 23;
  auto& console = platform::CurrentConsole();
  lib::SaveRestoreScreenBox(kTop, kLeft, kBottom, kRight, "I");
  auto show = [&](int row, const std::vector<std::string>& texts, int fg) {
    // kLeft + 1 moves paper column 1 to screen column 8.
    for (std::size_t k = 0; k < texts.size(); ++k) PrintInColor(row, kLeft + 1 + l.columns[k], fg, 0, texts[k]);
  };
  show(kFirstLine - 1, l.heads, 10);
  int row = kFirstLine;
  bool stopped = false;
  for (const auto& line : l.lines) {
    // Tested only when another line is due, so a listing of exactly 13 lines goes straight to the
    // closing text.
    if (row == kPauseRow) {
      const platform::Key key = console.ReadKey();
      if (!key.IsExtended() && key.ch == keys::kEsc) {
        // Esc also skips the closing text and its wait, so one key is enough to leave.
        stopped = true;
        break;
      }
      // The heads on row 9 lie outside this window and stay for the next page.
      lib::ClearWindow(kFirstLine, kLeft + 1, kPauseRow - 1, kRight - 1);
      row = kFirstLine;
    }
    show(row++, line, 7);
  }
  if (!stopped) {
    PrintInColor(24, 30, 7, 0, languageFlag != 0 ? std::string("<      END OF THE LIST  >") : "<      หมดข้อมูลที่แสดง  >"_tis.str());
    // Holds the last page until a key is pressed; which key it was does not matter.
    static_cast<void>(console.ReadKey());
  }
  lib::SaveRestoreScreenBox(kTop, kLeft, kBottom, kRight, "O");
}

Outcome PrintListing(const Listing& l) {
  platform::PrintJob job;
  job.Print(text::PrintLine().At(25, l.printTitle).Bytes());
  auto print = [&](const std::vector<std::string>& texts) {
    text::PrintLine line;
    // The choice texts are padded for the screen. Only the blanks on the right are cut, so leading
    // ones still shift a text on paper.
    for (std::size_t k = 0; k < texts.size(); ++k) line.At(l.columns[k], text::RTrim(texts[k]));
    job.Print(line.Bytes());
  };
  print(l.heads);
  for (const auto& line : l.lines) print(line);
  // The job's outcome is the only sign of a printing failure, and RunListing turns it into a
  // message.
  return job.End();
}

// F3: the listing on the printer (P) or the screen (S), asked on the row
// below the last field with the English keyboard.
void RunListing(const TablePage& page, int languageFlag) {
  const std::string ask = languageFlag != 0 ? std::string(" PRINT <P>  SCREEN <S>     ")
                                            : " ออกรายงานกระดาษสั้น <P>  ออกจอภาพ <S>     "_tis.str();
  // The row that DrawAgain leaves blank between the last field and the bottom of the box.
  const int row = page.LastRow() + 1;
  PrintInColor(row, 18, 7, 0, ask);
  int position = 0;
  {
    // The inner block limits the keyboard switch to the reading of this one key.
    lib::KeyboardSwitch english(2, 0);
    std::string key;
    lib::WaitForKeyIn("PS", position, key);
  }
  // As many blanks as the question has bytes, so it is wiped out completely.
  PrintInColor(row, 18, 7, 0, std::string(ask.size(), ' '));
  // The position is that of the key in "PS": 1 prints and 2 shows. Any other value does neither.
  if (position == 1) {
    if (!platform::Ok(PrintListing(page.List()))) lib::FlashMessage(row, 18, platform::NotPrintedText(languageFlag));
  } else if (position == 2) {
    ShowListing(page.List(), languageFlag);
  }
}

}  // namespace

// Must agree with Marker() of the matching page. RunPayTableSetup compares the editor's result
// with this text and would not stop if the two differed.
std::string NoCodeMarker(SetupTable table) { return table == SetupTable::Banks ? "..." : ".."; }

std::string BankCode(int bank) {
  static const char* const kCodes[] = {"BKK", "TFB", "SCB", "KTB", "TTN", "SCT", "BOA", "BAY",
                                       "TMB", "TNC", "NKT", "OMS", "UNB", "LTB", "FBCB", "..."};
  // Banks count from 1, and a number outside 1 to 16 gives an empty text.
  return bank >= 1 && bank <= 16 ? kCodes[bank - 1] : "";
}

std::string BankChoiceText(int bank, int languageFlag) {
  if (languageFlag != 0) return BankCode(bank);
  // Holds the same 16 banks in the same order as BankCode, since one stored number picks from
  // either list.
  static const std::string kThai[] = {
      "   ธ.กรุงเทพ     "_tis, "   ธ.กสิกรไทย    "_tis, "   ธ.ไทยพาณิชย์  "_tis, "   ธ.กรุงไทย     "_tis,
      "   ธ.ไทยทนุ      "_tis, "   ธ.นครหลวง     "_tis, "   ธ.เอเซีย      "_tis, "   ธ.กรุงศรีฯ    "_tis,
      "   ธ.ทหารไทย     "_tis, "   ธ.ธนชาต      "_tis,  "   ธ.นครธน       "_tis, "   ธ.ออมสิน      "_tis,
      "   ธ.สหธนาคาร    "_tis, "   ธ.แหลมทอง     "_tis, "   ธ.มหานคร      "_tis, "   ธ.อื่น ๆ      "_tis};
  return bank >= 1 && bank <= 16 ? kThai[bank - 1] : "";
}

std::string EditSetupTable(std::string_view code, SetupTable table, int fileNumber) {
  const int lang = frame::CurrentFrame().LanguageFlag;
  std::unique_ptr<TablePage> page = MakeTable(table, fileNumber, lang);
  const std::string marker = page->Marker();
  auto& files = CurrentFiles();
  // Shared by the failed start and the normal end, so the page's extra files and the table itself
  // are closed on both.
  auto closeFiles = [&] {
    page->Close();
    files.Close(fileNumber);
  };
  // The table is opened first because the page's Open may read it. If it cannot be opened, Open is
  // not called at all.
  if (!platform::Ok(files.Open(fileNumber, page->FileName(), platform::FileMode::Random, page->RecordLength())) ||
      !platform::Ok(page->Open())) {
    closeFiles();
    // The caller gets its own code back. RunPayTableSetup passes the marker, so a failed start
    // ends its loop too.
    return std::string(code);
  }
  // One row for the F3 question and one for the frame: row 24 for the pay groups, row 14 for the
  // branches.
  const int bottom = page->LastRow() + 2;
  // The box is drawn over what stands there, not saved: the callers draw
  // their screens again (the save area keeps room for help and pop-ups).
  lib::SaveRestoreScreenBox(kBoxTop, kBoxLeft, bottom, kBoxRight, "iB");
  PrintInColor(kBoxTop, kBoxLeft, 10, 0, page->Heading());
  // Printed over the heading to say from the start that no group can be added; existing ones can
  // still be edited.
  if (page->Full()) PrintInColor(kBoxTop, kBoxLeft + 2, 10, 0, page->FullText());

  screens::EntryFormLayout layout;
  layout.labelColumn = kLabelColumn;
  layout.helpFile = "EMPMAST";
  std::string start(code);
  std::string ended;
  for (;;) {
    // Each round gets a fresh form, so nothing typed in the round before shows up in the next.
    EntryForm form(layout);
    page->Build(form);
    form.Value(1) = text::PadRight(start, static_cast<std::size_t>(form.Field(1).length));
    page->Reset();
    page->DrawAgain(form);
    screens::EntryFormResult result = form.Edit(*page);
    // Saving is tried only when the form ended with save and neither F3 nor F8 was taken. Both are
    // tested again after every failed save, so the user can still leave without saving or press F3
    // or F8 instead.
    while (page->TakenAction() == TablePage::Action::None && result.save) {
      const SaveResult saved = page->Save(form);
      if (saved == SaveResult::Saved) break;
      // Nothing was written: the fields stay to be saved again.
      lib::FlashMessage(kFirstRow, kLabelColumn,
                        saved == SaveResult::Full ? page->FullText() : screens::NotSavedMessage(lang));
      result = form.Edit(*page, 2, true);
    }
    if (page->TakenAction() == TablePage::Action::List) RunListing(*page, lang);
    if (page->TakenAction() != TablePage::Action::None) {
      // After a listing or a freed record the next round begins with a blank code and not with the
      // one first passed in.
      start.clear();
      continue;
    }
    const std::string entered(text::RTrim(form.Value(1)));
    // A real code is returned at the field's full width, padding included; a blank one or the
    // marker comes back as the marker.
    ended = entered.empty() || entered == marker ? marker : form.Value(1);
    break;
  }
  lib::SaveRestoreScreenBox(kBoxTop, kBoxLeft, bottom, kBoxRight, "oB");
  closeFiles();
  return ended;
}

void RunPayTableSetup(int mode) {
  // Only mode 2 edits the banks; any other mode edits the pay groups.
  const SetupTable table = mode == 2 ? SetupTable::Banks : SetupTable::PayGroups;
  const bool english = frame::CurrentFrame().LanguageFlag != 0;
  std::string title;
  if (table == SetupTable::Banks) {
    title = english ? std::string("     BANK SET UP  ") : "     จัดตั้งรายละเอียดธนาคาร  "_tis.str();
  } else {
    title = english ? std::string("      PAY GROUP SET UP  ") : "      จัดตั้งกลุ่มการจ่าย  "_tis.str();
  }
  screens::DrawProgramScreen(title);
  const std::string marker = NoCodeMarker(table);
  // Each pass handles one record and starts with the marker in the code field, so a saved code
  // leads to another pass and a round left without a code ends the set-up.
  while (EditSetupTable(marker, table, 11) != marker) {
  }
}

}  // namespace payroll::empmast
