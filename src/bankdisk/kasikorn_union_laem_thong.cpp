// Kasikorn Bank, Union Bank of Bangkok and Laem Thong Bank: formats whose
// closing record is laid out as an employee's, carrying the company's data
// and the file's total. Kasikorn and Union write the employees from record 1
// and the closing record after them; Laem Thong writes the employees from
// record 2 and the company's debit at record 1 at the end.
#include <memory>

#include "bankdisk/bank_formats.hpp"
#include "bankdisk/format_table.hpp"
#include "bankdisk/writer_labels.hpp"
#include "platform/console.hpp"
#include "platform/paths.hpp"
#include "text/basic.hpp"

namespace payroll::bankdisk {

namespace {

// ---------------------------------------------------------------------------
// Kasikorn Bank, "DataFile.txt"

constexpr int kKasikornLength = 128;

// "company code" and "credit date" come from the screen, "title" from KasikornWriter, and the
// other named fields from the values common to the formats. A field renamed here must be renamed
// at its source too, or FillIn finds no value for it and throws std::logic_error. The fields end
// at byte 125 of the 128.
constexpr auto kKasikornEmployee = lib::MakeLayout("Kasikorn employee", kKasikornLength,
                                                   {
                                                       lib::CountField("record number", 0, 6),
                                                       lib::Fill(6, 1),
                                                       lib::Const(7, "7106"),
                                                       lib::Fill(11, 1),
                                                       lib::TextField("company code", 12, 7),
                                                       lib::Fill(19, 1),
                                                       lib::TextField("account", 20, 10),
                                                       lib::Fill(30, 1),
                                                       lib::AmountField("amount", 31, 15, 10),
                                                       lib::Fill(46, 1),
                                                       lib::TextField("credit date", 47, 6),
                                                       lib::Fill(53, 1),
                                                       lib::Fill(54, 2),
                                                       lib::TextField("title", 56, 21),
                                                       lib::Fill(77, 1),
                                                       lib::TextField("Thai name", 78, 48),
                                                   });

// Filled with BEL (byte 7) to the end, for the copy that leaves out its
// last 75 bytes: on the diskette it ends with its "000000".
constexpr char kBel = '\a';
// Up to byte 52 the positions are those of kKasikornEmployee, so the total stands where an
// employee's amount does, in bytes 31 to 45. The shortened copy keeps 128 - 75 = 53 bytes, which
// ends it exactly after the "000000" in bytes 47 to 52. The fields stop at byte 125; the two BELs
// of the last argument carry the filling through the record's end.
constexpr auto kKasikornClosing = lib::MakeLayout("Kasikorn closing", kKasikornLength,
                                                  {
                                                      lib::CountField("record number", 0, 6),
                                                      lib::Fill(6, 1),
                                                      lib::Const(7, "9100"),
                                                      lib::Fill(11, 1),
                                                      lib::TextField("company code", 12, 7),
                                                      lib::Fill(19, 1),
                                                      lib::Const(20, "0000000000"),
                                                      lib::Fill(30, 1),
                                                      lib::AmountField("total", 31, 15, 10),
                                                      lib::Fill(46, 1),
                                                      lib::Const(47, "000000"),
                                                      lib::Fill(53, 1, kBel),
                                                      lib::Fill(54, 2),
                                                      lib::Fill(56, 21, kBel),
                                                      lib::Fill(77, 1, kBel),
                                                      lib::Fill(78, 48, kBel),
                                                  },
                                                  "\a\a");

constexpr auto kMister = "นาย"_tis;
constexpr auto kMistress = "นาง"_tis;
constexpr auto kMiss = "นางสาว"_tis;

// The title by the character code of TitleCode modulo 10: 1 "นาย", 2 "นาง",
// anything else "นางสาว" (a blank code is 32: "นาง"; a zero byte "นางสาว").
class KasikornWriter final : public TableWriter {
 public:
  using TableWriter::TableWriter;

 protected:
  // Supplies the one field of kKasikornEmployee that neither the screen nor the common employee
  // values provide. It runs for an employee's record only, since the closing layout has no title.
  // line.person must point to an employee, as it is dereferenced unchecked.
  void EmployeeValues(RecordValues& v, const TransferLine& line) override {
    // Only the remainder counts: a code of 51 leaves 1 and selects kMister, 52 leaves 2 and
    // selects kMistress. A negative code leaves zero or a negative remainder, so it falls through
    // to kMiss.
    const int title = line.person->TitleCode % 10;
    const std::string_view text = title == 1 ? kMister.view() : title == 2 ? kMistress.view() : kMiss.view();
    // The view points into a constant, and the string made here is the copy that the values take
    // over.
    v.Text("title", std::string(text));
  }
};

// ---------------------------------------------------------------------------
// Union Bank of Bangkok, "UNB.txt"

constexpr int kUnionLength = 82;

// There is no "record number" field, so the order of the records is told by their place in the
// file alone. The value is offered all the same and goes unused, because FillIn looks up only the
// names a layout has. The fields cover bytes 0 to 79, leaving the last two of the 82 outside them.
constexpr auto kUnionEmployee = lib::MakeLayout("Union employee", kUnionLength,
                                                {
                                                    lib::TextField("account", 0, 10),
                                                    lib::TextField("credit date", 10, 6),
                                                    lib::AmountField("amount", 16, 10, 8),
                                                    lib::Fill(26, 10, '0'),
                                                    lib::Const(36, "00000"),
                                                    lib::Const(41, "00000"),
                                                    lib::Fill(46, 22),
                                                    lib::Const(68, "70"),
                                                    lib::TextField("company code", 70, 10),
                                                });

// The employee's layout with no employee: account zeros, the total.
constexpr auto kUnionClosing = lib::MakeLayout("Union closing", kUnionLength,
                                               {
                                                   lib::Const(0, "0000000000"),
                                                   lib::TextField("credit date", 10, 6),
                                                   lib::AmountField("total", 16, 10, 8),
                                                   lib::Fill(26, 10, '0'),
                                                   lib::Const(36, "00000"),
                                                   lib::Const(41, "00000"),
                                                   lib::Fill(46, 22),
                                                   lib::Const(68, "70"),
                                                   lib::TextField("company code", 70, 10),
                                               });

// ---------------------------------------------------------------------------
// Laem Thong Bank, company code + day and month + ".TXT"

constexpr int kLaemThongLength = 82;

// "branch code", "company code" and "credit date" are the same on each credit; only "account" and
// "amount" change with the employee. Bytes 0 to 79 are covered by fields, as in the debit below.
constexpr auto kLaemThongCredit = lib::MakeLayout("Laem Thong credit", kLaemThongLength,
                                                  {
                                                      lib::Const(0, "LTBDP"),
                                                      lib::TextField("branch code", 5, 3),
                                                      lib::TextField("company code", 8, 4),
                                                      lib::TextField("account", 12, 10),
                                                      lib::Const(22, "01"),
                                                      lib::Const(24, "C"),
                                                      lib::AmountField("amount", 25, 15, 13),
                                                      lib::TextField("credit date", 40, 6),
                                                      lib::Const(46, "99"),
                                                      lib::Fill(48, 32),
                                                  });

// Mirrors kLaemThongCredit byte for byte except in three places: the company's own account at 12,
// "D" for "C" at 24, and the file's total instead of one amount at 25. A change to the position of
// a shared field has to be made in both layouts.
constexpr auto kLaemThongDebit = lib::MakeLayout("Laem Thong debit", kLaemThongLength,
                                                 {
                                                     lib::Const(0, "LTBDP"),
                                                     lib::TextField("branch code", 5, 3),
                                                     lib::TextField("company code", 8, 4),
                                                     lib::TextField("company account", 12, 10),
                                                     lib::Const(22, "01"),
                                                     lib::Const(24, "D"),
                                                     lib::AmountField("total", 25, 15, 13),
                                                     lib::TextField("credit date", 40, 6),
                                                     lib::Const(46, "99"),
                                                     lib::Fill(48, 32),
                                                 });

// The company code names the work file and the diskette file: letters and
// digits only.
bool LettersAndDigits(std::string_view code) {
  // The ranges are plain ASCII, so the answer does not depend on the locale. Blanks, dots, path
  // separators and Thai letters are refused, while an empty code passes because the loop finds
  // nothing to object to.
  for (char c : code)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// The screen first: the work file is named from it, also after Esc, and is
// made only under a name that stays in the master folder.
class LaemThongWriter final : public TableWriter {
 public:
  using TableWriter::TableWriter;

 protected:
  // AskScreen has to come first, since both the company's values and the file name depend on its
  // answers. Leading may run before the file exists only because this format lists no leading
  // records; adding one to the table would mean making the file before that call.
  void Begin() override {
    AskScreen();
    Leading();
    // Field 2 is the company code and field 3 the credit date. Code "AB12" with day 05 and month
    // 03 gives "AB12" + "0503" + ".TXT", that is "AB120503.TXT". The code is at most four
    // characters wide, so the part before the dot has at most eight.
    const std::string name =
        std::string(text::Trim(Values()[2])) + text::Left(lib::DateDDMMYY(Values()[3]), 4) + ".TXT";
    // A name that cannot be joined to the master folder ends the step before any file is made. The
    // user is told and the writer stopped, unless the screen was left with Esc, in which case it
    // returns silently.
    if (platform::JoinTypedName(Setup().masterFolder, name).error != 0) {
      if (!Escaped()) Stop(WorkFileNotWrittenMessage(name, Setup().languageFlag));
      return;
    }
    // The table gives this format an empty file name, so the real one must be set before Make uses
    // it.
    File().Rename(name);
    (void)Make(File());
  }
};

}  // namespace

// Employee n goes to record n and the closing record to Count + 1: with 12 employees, records 1 to
// 12 and then 13. The numbers in the value list are screen positions counted from 1, so reordering
// the fields means renumbering them. The credit date is turned round to year, month, day.
std::unique_ptr<BankWriter> WriteKasikornBankFile(const WriterSetup& setup) {
  FormatTable t{
      "DataFile.txt",
      kKasikornLength,
      Screen(40, {CodeField(labels::kCompanyCode25, 7, Initial::CompanyCode), DateField(labels::kCreditDate25)}),
      {{"company code", 1}, {"credit date", 2, Use::YYMMDD}},
      {},
      {lib::FixedRecord(kKasikornEmployee), At::Count},
      {{lib::FixedRecord(kKasikornClosing), At::AfterCount}}};
  // A plain TableWriter would not do here: it adds no "title", which the employee's layout
  // requires.
  return std::make_unique<KasikornWriter>(setup, std::move(t));
}

// Places the records as Kasikorn does, the closing one directly after the last employee, but
// stores the credit date as day, month, year and allows a company code of ten characters instead
// of seven.
std::unique_ptr<BankWriter> WriteUnionBankFile(const WriterSetup& setup) {
  FormatTable t{
      "UNB.txt",
      kUnionLength,
      Screen(40, {CodeField(labels::kCompanyCode25, 10, Initial::CompanyCode), DateField(labels::kCreditDate25)}),
      {{"company code", 1}, {"credit date", 2, Use::DDMMYY}},
      {},
      {lib::FixedRecord(kUnionEmployee), At::Count},
      {{lib::FixedRecord(kUnionClosing), At::AfterCount}}};
  // No subclass is needed, because the named fields of both layouts are met by the screen's
  // values, the employee's own and the total.
  return std::make_unique<TableWriter>(setup, std::move(t));
}

// Employee n goes to record n + 1, which keeps record 1 free for the debit. The debit needs the
// file's total, so it belongs to the closing records although it stands first: with 7 employees,
// records 2 to 8 are written and then record 1. Screen positions 2 and 3 are also used by
// LaemThongWriter::Begin, and position 2 by the check below, so all of these must move together.
std::unique_ptr<BankWriter> WriteLaemThongBankFile(const WriterSetup& setup) {
  FormatTable t{
      "",
      kLaemThongLength,
      Screen(40, {CodeField(labels::kBranchCode, 3, Initial::CompanyCode), CodeField(labels::kCompanyCode25, 4),
                  DateField(labels::kCreditDate25), CodeField(labels::kCompanyAccount25, 10)}),
      {{"branch code", 1}, {"company code", 2}, {"credit date", 3, Use::DDMMYY}, {"company account", 4}},
      {},
      {lib::FixedRecord(kLaemThongCredit), At::AfterCount},
      {{lib::FixedRecord(kLaemThongDebit), At::First}}};
  // Checks the company code while the user can still correct it, since it becomes part of a file
  // name. Other fields pass untouched. A code such as "A-1" beeps and is refused by returning
  // false.
  t.screen.check = [](screens::EntryForm& form, int i) {
    if (i != 2 || LettersAndDigits(form.Value(2))) return true;
    platform::CurrentConsole().Beep();
    return false;
  };
  // The check has to be in place before this line, because the table is moved into the writer.
  // LaemThongWriter is required for the file name, which the table leaves empty.
  return std::make_unique<LaemThongWriter>(setup, std::move(t));
}

}  // namespace payroll::bankdisk
