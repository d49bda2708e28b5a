/*
 * Edits an employee's payroll record through nested forms. EditSalaryPage runs SalaryPage for the
 * pay group, leaving and bank fields; F5 on its last field opens EditSalaryAmounts, whose
 * AmountsPage leads on to EditEmployeePayItems. All levels refer to the PayrollRecord held by
 * SalaryPage: the inner ones replace it only after their own write succeeds, and the page's Store
 * builds on whatever it then holds. Work files are numbered by offset from f, with f + 1 for
 * look-ups and f + 10 shared by the cash check, the table editors and the amounts, so each number
 * must be closed before its next use.
 */
#include "empmast/salary_page.hpp"

#include <optional>
#include <vector>

#include "empmast/employee_page.hpp"
#include "empmast/pay_item_pages.hpp"
#include "empmast/salary_password.hpp"
#include "empmast/setup_tables.hpp"
#include "frame/program_frame.hpp"
#include "lib/module_screen.hpp"
#include "lib/rounding.hpp"
#include "lib/satang.hpp"
#include "lib/widgets.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keys.hpp"
#include "records/employment_checks.hpp"
#include "records/marker.hpp"
#include "records/pay_item_counts.hpp"
#include "records/person_record.hpp"
#include "records/rate_tables.hpp"
#include "records/system_record.hpp"
#include "screens/entry_form.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::empmast {

namespace {

namespace keys = platform::keys;
namespace kind = lib::field_kind;
using platform::CurrentFiles;
using platform::Outcome;
using records::BankBranchRecord;
using records::PayGroupRecord;
using records::PayrollRecord;
using screens::ChoiceCoding;
using screens::EntryField;
using screens::EntryForm;
using screens::FieldMove;
using screens::InputLanguage;

constexpr int kF3 = keys::kExtendedBase + keys::F(3);
constexpr int kF5 = keys::kExtendedBase + keys::F(5);
constexpr int kLineEnd = 75;  // the box's right edge

using lib::PrintInColor;
// Blanks from the column to the box's edge, then shows the text there.
void ShowToLineEnd(int row, int col, std::string_view text) {
  // The column must not exceed kLineEnd, since a negative difference would turn into a huge
  // length. From column 31 this blanks 44 cells, 31 to 74, so a shorter text leaves nothing of the
  // previous one.
  PrintInColor(row, col, 7, 0, std::string(static_cast<std::size_t>(kLineEnd - col), ' '));
  PrintInColor(row, col, 7, 0, text);
}

// The table editor leaves its box blank: the rows it covers are kept and
// put back when it returns, then the page is drawn again.
std::string EditTableOverPage(std::string_view code, SetupTable table, int fileNumber) {
  constexpr int kFirstRow = 8, kLastRow = 24;
  // Rows 8 to 24 make 17 strips, with row 8 at index 0; the restore loop uses the same offset.
  std::vector<lib::SavedCells> rows(kLastRow - kFirstRow + 1);
  for (int r = kFirstRow; r <= kLastRow; ++r) lib::SaveRestoreScreenRow(r, 1, 79, 0, rows[r - kFirstRow]);
  std::string ended = EditSetupTable(code, table, fileNumber);
  for (int r = kFirstRow; r <= kLastRow; ++r) lib::SaveRestoreScreenRow(r, 1, 79, 1, rows[r - kFirstRow]);
  return ended;
}

// The bank of a branch as the salary page names it, by its bank number.
std::string BankName(int bank, int languageFlag) {
  // Numbers outside 1 to 15 are shown as another bank in either language, which also keeps the
  // table index below in range.
  if (languageFlag != 0) return (bank >= 1 && bank <= 15 ? BankCode(bank) : std::string("OTHER")) + " ";
  // The order is the bank number: bank 4 reads kNames[3]. Moving an entry would rename banks on
  // screen.
  static const std::string kNames[] = {
      "ธ.กรุงเทพ "_tis, "ธ.กสิกรไทย "_tis, "ธ.ไทยพาณิชย์ "_tis, "ธ.กรุงไทย "_tis, "ธ.ไทยทนุ "_tis,
      "ธ.นครหลวง "_tis, "ธ.เอเซีย "_tis,   "ธ.กรุงศรีฯ "_tis,   "ธ.ทหารไทย "_tis, "ธ.ธนชาติ "_tis,
      "ธ.นครธน "_tis,   "ธ.ออมสิน "_tis,   "ธ.สหธนาคาร "_tis,  "ธ.แหลมทอง "_tis, "ธ.มหานคร  "_tis};
  return bank >= 1 && bank <= 15 ? kNames[bank - 1] : "ธ.อื่น ๆ "_tis.str();
}

// ---------------------------------------------------------------------------
// The salary page.

class SalaryPage : public EmployeePage {
 public:
  // These are the form's field numbers, counted from 1, so they must follow the order in which
  // Build adds the fields.
  enum Field { kGroup = 1, kResignPeriod, kResignMidYear, kBank, kAccount, kAmounts };

  SalaryPage(int languageFlag, int personFile, std::int32_t personNumber, int f, std::int16_t& state)
      : EmployeePage(languageFlag), personFile_(personFile), personNumber_(personNumber), f_(f), state_(state) {}
  std::string FileName() const override { return PayrollRecord::kFileName; }
  int RecordLength() const override { return PayrollRecord::kLength; }
  bool UsesPayGroups() const override { return true; }

  void Build(EntryForm& form) override {
    const auto english = InputLanguage::English;
    // The single ".." option is only a placeholder; Load replaces it with the codes from the
    // pay-group table. The period's options below are replaced in the same way.
    EntryField group = ChoiceField(13, 26, 2, Label("PAY GROUP", "รหัสการจ่าย"_tis), {".."}, ChoiceCoding{1, false, 1, true});
    group.frameOpen = "<";
    group.frameClose = "}";
    EntryField period = ChoiceField(14, 26, 10, Label("RESIGN TERM", "ลาออกงวดใด"_tis), {"1", "0"}, {1, true, 1});
    period.kind = kind::kWholeNumber;
    EntryField midYear = ChoiceField(15, 26, 1, Label("RESIGN IN YEAR", "ลาออกกลางปี"_tis), {" ", "X"});
    EntryField bank = TypedField(16, 26, 3, kind::kText, Label("BANK CODE", "รหัสธนาคาร"_tis), english);
    bank.frameOpen = "[";
    bank.frameClose = "} ";
    EntryField account = TypedField(17, 26, 10, kind::kCode, Label("ACCOUNT NO.", "เลขที่บัญชี"_tis), english);
    EntryField amounts;
    amounts.row = 18;
    amounts.column = 26;
    amounts.length = 10;
    amounts.kind = kind::kCode;
    amounts.label = Label("AMOUNTS", "บันทึกยอดเงิน"_tis);
    amounts.letter = 'O';
    amounts.mode = screens::FieldMode::Stop;
    amounts.frameOpen = "{";
    amounts.frameClose = "}";
    // Listed in the same order as the field pointers in the loop below; a new field needs its
    // topic at the matching place.
    const long topics[] = {4, 17, 20, 18, 19, 20};
    int k = 0;
    for (EntryField* f : {&group, &period, &midYear, &bank, &account, &amounts}) {
      f->labelColumn = 10;
      f->helpTopic = topics[k++];
      form.Add(*f);
    }
  }

  // Fills the page from the payroll record, the person's record and the pay-group table. If either
  // of the last two cannot be read the result is Skipped, before any field value has been set.
  Outcome Load(EntryForm& form, std::string_view bytes, int payGroupFile) override {
    record_ = records::Decode<PayrollRecord>(bytes);
    std::string person;
    if (!platform::Ok(CurrentFiles().Get(personFile_, personNumber_, person))) return Outcome::Skipped;
    person_ = records::Decode<records::PersonRecord>(person);
    std::vector<PayGroupRecord> groups;
    if (!platform::Ok(ReadTable(payGroupFile, groups))) return Outcome::Skipped;
    SetGroupOptions(form, groups);
    // Only a marked record supplies values for all the stored fields. For an unmarked one just the
    // leaving period is set here, and the others keep the form's starting values.
    if (records::HasMarker(record_)) {
      double period = record_.ResignPeriod;
      form.Value(kGroup) = record_.PayGroupCode.str();
      form.Value(kResignPeriod) = lib::FormatAmount(period, 1, 10);
      form.Value(kResignMidYear) = record_.ResignMidYear.str();
      form.Value(kBank) = record_.BankCode.str();
      form.Value(kAccount) = record_.AccountNumber.str();
    } else {
      double one = 1;
      std::string mode = "B2";
      std::int16_t code = 10;
      form.Value(kResignPeriod) = lib::RoundAmount(one, mode, code, "");
    }
    // Reads the group from the form to learn its number of payments, so it has to come after the
    // group value is filled in.
    SetPeriodOptions(form, groups);
    // Asterisks stand in for the amounts, so the page shows no salary before the password has been
    // dealt with.
    form.Value(kAmounts) = std::string(10, '*');
    return Outcome::Done;
  }

  void DrawExtras(EntryForm& form) override {
    DrawGroupName(form);
    ShowToLineEnd(14, 28, " " + records::EmploymentDatesText(person_, frame::CurrentFrame().WorkDate));
    PrintInColor(15, 28, 7, 0, " ");
    DrawBankName(FindBranch(form.Value(kBank)));
  }

  // Decides on arrival whether the bank field may be entered at all; the other fields are entered
  // as usual. If the pay-group file cannot be opened, the group does not count as cash and the
  // field is entered.
  FieldMove BeforeField(EntryForm& form, int i, int arrivedWith) override {
    if (i != kBank) return FieldMove::Next();
    // The cash check: a group found whose every period is paid in cash
    // takes no bank.
    auto& files = CurrentFiles();
    const frame::FrameState& fs = frame::CurrentFrame();
    bool cash = false;
    if (platform::Ok(files.Open(f_ + 10, fs.PeriodFolder + PayGroupRecord::kFileName, platform::FileMode::Random,
                                PayGroupRecord::kLength))) {
      PayGroupRecord group;
      const records::PayGroupCheck check = records::PayGroupPeriodStatus(
          f_ + 10, form.Value(kGroup), group, records::PayGroupCheckOptions::EmployeeMaster());
      // A missing group is recognised by its message text. Without that test, a mask of 0 in a
      // record that was never found could pass for a cash group.
      cash = check.text != records::PayGroupNotFoundText() && group.CashBankPeriodMask == 0;
    }
    // Closed whether or not the open succeeded, because the table editors and the amounts use this
    // same number next.
    files.Close(f_ + 10);
    if (!cash) return FieldMove::Next();
    // Three dots mark payment in cash; Store writes them as the bank code, and OnBank recognises
    // them too.
    form.Value(kBank) = "...";
    const std::string paid = English() ? std::string("PAID IN CASH") : "จ่ายเป็นเงินสด"_tis.str();
    PrintInColor(16, 25, 12, 0, "<...}");
    ShowToLineEnd(16, 30, "  " + paid);
    // Skips the field in the direction of travel. Going to the account in both cases would trap a
    // user who moves up from it, since the cursor would come straight back.
    return FieldMove::GoTo(arrivedWith == keys::kUp ? kResignMidYear : kAccount);
  }

  FieldMove OnKey(EntryForm& form, int i, int key) override {
    switch (i) {
      case kGroup:
        return OnGroup(form, key);
      case kBank:
        return OnBank(form, key);
      case kAmounts:
        if (key != kF5) return FieldMove::Next();
        // Works on record_ itself, so salaries and item amounts saved in there are already in
        // place when Store runs.
        EditSalaryAmounts(record_, personNumber_, f_, f_ + 10, state_);
        return FieldMove::Stay();
      default:
        return FieldMove::Next();
    }
  }

  std::string Store(const EntryForm& form) const override {
    // Starting from record_ keeps what this form does not show, above all the salaries and pay
    // items written by the inner pages. The asterisks of the amounts field are not stored.
    PayrollRecord r = record_;
    records::BlankIfUninitialised(r, records::BlankOptions::EmployeeMaster());
    r.PayGroupCode = form.Value(kGroup);
    r.ResignPeriod = text::CInt(text::Val(form.Value(kResignPeriod)));
    r.ResignMidYear = form.Value(kResignMidYear);
    r.BankCode = form.Value(kBank);
    r.AccountNumber = form.Value(kAccount);
    r.RecordMarker = records::kRecordMarker;
    return records::Encode(r);
  }

 private:
  FieldMove OnGroup(EntryForm& form, int key) {
    if (key == kF5) {
      // The editor's returned code goes into the field first, since SetPeriodOptions looks the
      // group up by that value. The table is then read again because the editor may have changed
      // it, and both option lists are rebuilt before the page is drawn.
      form.Value(kGroup) = EditTableOverPage(form.Value(kGroup), SetupTable::PayGroups, f_ + 10);
      const std::vector<PayGroupRecord> groups = Groups();
      SetGroupOptions(form, groups);
      SetPeriodOptions(form, groups);
      form.Draw(*this);
      return FieldMove::Stay();
    }
    // ".." means that no group is in use, so the cursor is held here until F5 has provided one.
    if (text::RTrim(form.Value(kGroup)) == "..") return FieldMove::Stay();
    // Another group may have a different number of payments, so the period choices are renewed
    // before the cursor reaches that field.
    SetPeriodOptions(form, Groups());
    form.DrawField(kResignPeriod);
    DrawGroupName(form);
    return FieldMove::Next();
  }

  FieldMove OnBank(EntryForm& form, int key) {
    const std::optional<BankBranchRecord> branch = FindBranch(form.Value(kBank));
    const bool cash = text::RTrim(form.Value(kBank)) == "...";
    // Moving up is allowed with an unknown code, so the user can go back to the group without
    // first choosing a bank.
    if (key == keys::kUp) return FieldMove::Next();
    // A code that matches no branch opens the bank table just as F5 does. The cash mark is exempt,
    // as it is not meant to be found there.
    if (key == kF5 || (!branch && !cash)) {
      form.Value(kBank) = EditTableOverPage(form.Value(kBank), SetupTable::Banks, f_ + 10);
      form.Draw(*this);
      return FieldMove::Stay();
    }
    // BeforeField passes over this field for cash groups, so a cash mark met here belongs to a
    // group not recognised as cash, and the cursor stays until a branch is given.
    if (cash) return FieldMove::Stay();
    DrawBankName(branch);
    return FieldMove::Next();
  }

  // The look-ups of the page, on f + 1.
  template <class R>
  std::vector<R> Table(const std::string& path) const {
    // Stays empty when the file cannot be opened, so the look-ups then report "not found" instead
    // of an error.
    std::vector<R> records;
    auto& files = CurrentFiles();
    if (platform::Ok(files.Open(f_ + 1, path, platform::FileMode::Random, R::kLength)))
      static_cast<void>(ReadTable(f_ + 1, records));
    files.Close(f_ + 1);
    return records;
  }
  std::vector<PayGroupRecord> Groups() const {
    return Table<PayGroupRecord>(frame::CurrentFrame().PeriodFolder + PayGroupRecord::kFileName);
  }
  std::optional<BankBranchRecord> FindBranch(std::string_view code) const {
    // Read from the file on each call, not kept, so a branch just added in the table editor is
    // found at once.
    const auto branches = Table<BankBranchRecord>(frame::CurrentFrame().MasterFolder + BankBranchRecord::kFileName);
    const int k = FindInUse(branches, code);
    if (k < 0) return std::nullopt;
    return branches[static_cast<std::size_t>(k)];
  }

  // The codes of the groups in use, in file order; ".." when none is.
  static void SetGroupOptions(EntryForm& form, const std::vector<PayGroupRecord>& groups) {
    // Refers to the field's own list, so the changes take effect in the form. The field's current
    // value is left alone, even if its code is no longer among the options.
    std::vector<std::string>& options = form.Field(kGroup).options;
    options.clear();
    for (const PayGroupRecord& g : groups)
      if (InUse(g)) options.push_back(g.PayGroupCode.str());
    if (options.empty()) options.push_back("..");
  }
  // The leaving periods of the group: 1 to its payments, then 0 (none).
  static void SetPeriodOptions(EntryForm& form, const std::vector<PayGroupRecord>& groups) {
    // One payment is assumed when the group is not found or its count lies outside 1 to 5. A group
    // with 2 payments offers "1", "2" and "0".
    int payments = 1;
    const int k = FindInUse(groups, form.Value(kGroup));
    if (k >= 0) {
      const int n = groups[static_cast<std::size_t>(k)].PaymentsPerMonth;
      if (n >= 1 && n <= 5) payments = n;
    }
    std::vector<std::string>& options = form.Field(kResignPeriod).options;
    options.clear();
    for (int p = 1; p <= payments; ++p) options.push_back(std::to_string(p));
    options.push_back("0");
  }

  void DrawGroupName(const EntryForm& form) const {
    const auto groups = Groups();
    const int k = FindInUse(groups, form.Value(kGroup));
    // A group that is not found writes 20 blanks, which wipe the name shown before.
    PrintInColor(13, 29, 7, 0, " " + (k >= 0 ? groups[static_cast<std::size_t>(k)].PayGroupName.str() : std::string(20, ' ')));
  }
  void DrawBankName(const std::optional<BankBranchRecord>& branch) const {
    // The last two digits of BankGroup are the bank number: 1204 % 100 gives 4, the fourth name.
    // Without a branch the empty text just clears the line.
    ShowToLineEnd(16, 31, branch ? BankName(branch->BankGroup % 100, lang_) + branch->BranchName.str() : "");
  }

  int personFile_;
  std::int32_t personNumber_;
  int f_;
  // Refers to the caller's variable, so a password accepted for one employee still counts when the
  // page is opened for the next.
  std::int16_t& state_;
  // The one copy of the payroll record that the page, the amounts and the
  // items work on.
  PayrollRecord record_;
  records::PersonRecord person_;
};

// ---------------------------------------------------------------------------
// The salary amounts.

constexpr int kHintRow = 25, kHintColumn = 23;

void ShowPasswordHint(int languageFlag) {
  PrintInColor(kHintRow, kHintColumn, 0, 7, languageFlag != 0 ? std::string(" F3 = PASSWORD ") : " F3 = รหัสผ่าน "_tis.str());
}
// Twenty blanks cover the hint in either language, which is 15 cells wide.
void ClearPasswordHint() { PrintInColor(kHintRow, kHintColumn, 15, 6, std::string(20, ' ')); }

class AmountsPage : public screens::EntryFormPage {
 public:
  AmountsPage(PayrollRecord& record, std::int32_t personNumber, int f, int g, std::int16_t& state,
              const records::PayItemCounts& counts)
      : record_(record), personNumber_(personNumber), f_(f), g_(g), state_(state), counts_(counts) {}

  FieldMove OnKey(EntryForm& form, int i, int key) override {
    const int lang = frame::CurrentFrame().LanguageFlag;
    // F3 is handled before the field number is looked at, so it works on every field, but it sets
    // the password only in state 1. In other states the cursor just stays.
    if (key == kF3) {
      if (state_ == 1) static_cast<void>(SetSalaryPassword(g_));
      return FieldMove::Stay();
    }
    if (key != kF5) return FieldMove::Next();
    // Fields 1 and 2 are the two salaries, which have nothing to open; 3 and 4 are the regular and
    // irregular item bars.
    if (i < 3) return FieldMove::Stay();
    const records::ItemClass c = i == 3 ? records::ItemClass::Regular : records::ItemClass::Irregular;
    const int in = counts_.Incomes(c), out = counts_.Deductions(c);
    // Two columns past the field's end: 35 + 10 + 2 = 47 beside the regular bar and 52 beside the
    // irregular one.
    const int noticeColumn = form.Field(i).column + form.Field(i).length + 2;
    // EditEmployeePayItems returns without a word for counts that do not fit or are both 0, so the
    // two cases are told apart and reported here.
    if (!counts_.Fit(c)) {
      ShowItemNotice(form.Field(i).row, noticeColumn, records::PayItemsNotSetUpText(lang));
    } else if (in + out == 0) {
      ShowItemNotice(form.Field(i).row, noticeColumn,
                     lang != 0 ? std::string("ITEMS NOT SET UP") : "ยังมิได้จัดตั้งรับจ่าย"_tis.str());
    } else {
      // The item form does not act on F3, so the hint is taken away while it is open and put back
      // afterwards for state 1.
      ClearPasswordHint();
      EditEmployeePayItems(record_, personNumber_, f_, g_ + 1, in, out, records::SlotsOf(c));
      if (state_ == 1) ShowPasswordHint(lang);
    }
    return FieldMove::Stay();
  }

 private:
  PayrollRecord& record_;
  std::int32_t personNumber_;
  int f_, g_;
  std::int16_t& state_;
  records::PayItemCounts counts_;
};

EntryField ItemBarField(int row, int length, std::string label) {
  EntryField f;
  f.row = row;
  f.column = 35;
  // One cell for each slot of the class, so the length must equal the width of the bar that
  // ItemBar makes.
  f.length = length;
  f.kind = kind::kCode;
  f.label = std::move(label);
  f.letter = 'O';
  f.mode = screens::FieldMode::Stop;
  f.frameOpen = "{";
  f.frameClose = "}";
  return f;
}

}  // namespace

void EditSalaryPage(int personFile, std::int32_t personNumber, int f, const std::string& title,
                    std::int16_t& salaryPasswordState) {
  SalaryPage page(frame::CurrentFrame().LanguageFlag, personFile, personNumber, f, salaryPasswordState);
  RunEmployeePage(page, f, personNumber, title, 3);
}

void EditSalaryAmounts(PayrollRecord& record, std::int32_t personNumber, int f, int g, std::int16_t& state) {
  const frame::FrameState& fs = frame::CurrentFrame();
  const int lang = fs.LanguageFlag;
  auto& files = CurrentFiles();
  // Called on every way out, including after a failed open, so that g and g + 1 are free for the
  // table editors and the cash check.
  auto closeFiles = [&] {
    files.Close(g);
    files.Close(g + 1);
  };
  std::string bytes;
  // The conditions run in order and stop at the first failure: the system record can be read only
  // once g is open, and the item file is opened last.
  if (!platform::Ok(files.Open(g, fs.PeriodFolder + records::SystemRecord::kFileName, platform::FileMode::Random,
                               records::SystemRecord::kLength)) ||
      !platform::Ok(files.Get(g, 1, bytes)) ||
      !platform::Ok(files.Open(g + 1, fs.PeriodFolder + records::PayItemRecord::kFileName, platform::FileMode::Random,
                               records::PayItemRecord::kLength))) {
    closeFiles();
    return;
  }
  const auto system = records::Decode<records::SystemRecord>(bytes);
  const records::PayItemCounts counts = records::ReadPayItemCounts(system);
  // States 1 and -1 pass without a question. Refusal comes before any screen area is saved or
  // drawn, so only the files need closing.
  if (state != 1 && state != -1 && !AskSalaryPassword(system.SalaryPassword.view(), state)) {
    closeFiles();
    return;
  }

  // The save stack counts rows and columns from 0: rows 18-22, columns 11-70.
  lib::PushScreenRect(17, 10, 21, 69);
  screens::EntryFormLayout layout;
  layout.labelColumn = 10;
  layout.values = {15, 0};
  EntryForm form(layout);
  const auto english = InputLanguage::English;
  auto label = [&](std::string_view en, std::string_view th) { return std::string(lang != 0 ? en : th); };
  form.Add(TypedField(19, 35, kAmountCode, kind::kDecimalNumber, label("OLD SALARY", "เงินเดือนเดิม"_tis), english));
  form.Add(TypedField(20, 35, kAmountCode, kind::kDecimalNumber, label("SALARY", "เงินเดือนปัจจุบัน"_tis), english));
  form.Add(ItemBarField(21, 10, label("REGULAR 10", "ประจำ10"_tis)));
  form.Add(ItemBarField(22, 15, label("IRREGULAR 15", "ไม่ประจำ15"_tis)));
  form.Value(3) = ItemBar(counts, records::ItemClass::Regular);
  form.Value(4) = ItemBar(counts, records::ItemClass::Irregular);
  // An unmarked record's salaries are not read, so both fields keep their starting values.
  if (records::HasMarker(record)) {
    form.Value(1) = AmountText(record.OldSalary);
    form.Value(2) = AmountText(record.Salary);
  }
  lib::PushScreenRect(17, 5, 22, 75);  // rows 18-23, columns 6-76
  lib::SaveRestoreScreenBox(18, 6, 23, 76, "iB");
  PrintInColor(18, 7, 10, 0, lang != 0 ? std::string("EMPLOYEE AMOUNTS  ***") : "ยอดเงินรับจ่ายของพนักงาน  ***"_tis.str());
  if (state == 1) ShowPasswordHint(lang);

  AmountsPage page(record, personNumber, f, g, state, counts);
  form.Draw(page);
  // The first round edits with unsaved false; after a failed write the form is entered again with
  // true, the typed salaries still in it.
  for (bool unsaved = false;; unsaved = true) {
    // Leaving without saving drops only the two salaries. Item amounts saved during the edit were
    // written by their own form and remain.
    if (!form.Edit(page, 1, unsaved).save) break;
    // Copied after Edit on purpose: the item form may have replaced record meanwhile, and an
    // earlier copy would write the old item amounts back over the new ones.
    PayrollRecord changed = record;
    records::BlankIfUninitialised(changed, records::BlankOptions::EmployeeMaster());
    changed.OldSalary = text::Val(form.Value(1));
    changed.Salary = text::Val(form.Value(2));
    changed.RecordMarker = records::kRecordMarker;
    if (platform::Ok(files.Put(f, personNumber, records::Encode(changed)))) {
      // Updated only after a successful write, so the page's later Store does not carry salaries
      // that were reported as not saved.
      record = changed;
      break;
    }
    form.FlashAtField(1, screens::NotSavedMessage(lang));
  }
  // The areas come back in the reverse order of their saving: the wider one, saved last, is
  // restored first.
  lib::PopScreenRect(17, 5, 22, 75);
  lib::PopScreenRect(17, 10, 21, 69);
  if (state == 1) ClearPasswordHint();
  closeFiles();
}

}  // namespace payroll::empmast
