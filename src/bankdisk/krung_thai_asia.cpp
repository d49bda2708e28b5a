// Krung Thai Bank and Bank of Asia: 130-byte records, each starting with
// its kind ("H", "D", "T") and its record number in six digits; the
// employees from record 2 and the trailer after them. Krung Thai writes its
// header last (with the processing date chosen after the screen); Bank of
// Asia writes it at once, also after Esc.
#include <memory>

#include "bankdisk/bank_formats.hpp"
#include "bankdisk/format_table.hpp"
#include "bankdisk/writer_labels.hpp"
#include "lib/dates.hpp"
#include "platform/console.hpp"
#include "text/basic.hpp"

namespace payroll::bankdisk {

namespace {

// Shared by the layouts of both banks. The fields of each one run without a gap from byte 0 to
// byte 127, leaving the last two bytes outside them; a field that is widened must take its room
// from a neighbour or a filler.
constexpr int kRecordLength = 130;

// ---------------------------------------------------------------------------
// Krung Thai Bank, "Post.TRF"

constexpr auto kKrungThaiDetail = lib::MakeLayout("Krung Thai detail", kRecordLength,
                                                  {
                                                      lib::Const(0, "D"),
                                                      lib::CountField("record number", 1, 6),
                                                      lib::TextField("company code", 7, 3),
                                                      lib::TextField("account", 10, 10),
                                                      lib::Const(20, "C"),
                                                      lib::AmountField("amount", 21, 10, 10),
                                                      lib::Const(31, "02"),
                                                      lib::Const(33, "9"),
                                                      lib::Fill(34, 94, '0'),
                                                  });

// "advance flag" is set by KrungThaiWriter and the other company fields come from the screen. The
// company name has 25 bytes here, the same width as its screen field.
constexpr auto kKrungThaiHeader = lib::MakeLayout("Krung Thai header", kRecordLength,
                                                  {
                                                      lib::Const(0, "H"),
                                                      lib::CountField("record number", 1, 6),
                                                      lib::TextField("company code", 7, 3),
                                                      lib::TextField("company account", 10, 10),
                                                      lib::TextField("company name", 20, 25),
                                                      lib::TextField("credit date", 45, 6),
                                                      lib::TextField("advance flag", 51, 1),
                                                      lib::Const(52, "0"),
                                                      lib::Fill(53, 75, '0'),
                                                  });

// "count" is the number of employees, not of records: with 12 employees it holds 12 while the
// record number is 14, as the header and the trailer are numbered too. The total has 13 bytes
// against the 10 of a single amount, leaving room for the sum.
constexpr auto kKrungThaiTrailer = lib::MakeLayout("Krung Thai trailer", kRecordLength,
                                                   {
                                                       lib::Const(0, "T"),
                                                       lib::CountField("record number", 1, 6),
                                                       lib::TextField("company code", 7, 3),
                                                       lib::TextField("company account", 10, 10),
                                                       lib::Fill(20, 20, '0'),
                                                       lib::CountField("count", 40, 7),
                                                       lib::AmountField("total", 47, 13, 10),
                                                       lib::Fill(60, 68, '0'),
                                                   });

// The order in which these two are listed in the screen's choice matters: the first is number 1,
// the value CompanyValues tests for.
constexpr auto kOnTheDate = " ทำรายงาน ณ วันที่กำหนด "_tis;
constexpr auto kOneDayAhead = " ทำรายงานล่วงหน้า 1 วัน "_tis;

// Processing on the given date: a blank; one day in advance: "9".
class KrungThaiWriter final : public TableWriter {
 public:
  using TableWriter::TableWriter;

 protected:
  // Gives kKrungThaiHeader the one value that is not a screen field. Only choice 1 yields the
  // blank; whatever else chosen holds yields "9". Without this value, filling the header would
  // throw std::logic_error.
  void CompanyValues(RecordValues& v) override { v.Text("advance flag", Values().chosen == 1 ? " " : "9"); }
};

// ---------------------------------------------------------------------------
// Bank of Asia, "PAY_BOA.TXT"

constexpr auto kAsiaHeader = lib::MakeLayout("Bank of Asia header", kRecordLength,
                                             {
                                                 lib::Const(0, "H"),
                                                 lib::CountField("record number", 1, 6),
                                                 lib::TextField("bank code", 7, 3),
                                                 lib::TextField("account code", 10, 10),
                                                 lib::TextField("company name", 20, 40),
                                                 lib::Fill(60, 10),
                                                 lib::TextField("deposit date", 70, 8),
                                                 lib::TextField("company code", 78, 9),
                                                 lib::Fill(87, 41),
                                             });

// "bank code" repeats the company's value on each line, while "employee code" and "Thai name" come
// with the employee. The code goes in as stored, in 15 bytes.
constexpr auto kAsiaDetail = lib::MakeLayout("Bank of Asia detail", kRecordLength,
                                             {
                                                 lib::Const(0, "D"),
                                                 lib::CountField("record number", 1, 6),
                                                 lib::TextField("bank code", 7, 3),
                                                 lib::TextField("account", 10, 10),
                                                 lib::Const(20, "C"),
                                                 lib::AmountField("amount", 21, 10, 10),
                                                 lib::Const(31, "20"),
                                                 lib::Const(33, "9"),
                                                 lib::TextField("employee code", 34, 15),
                                                 lib::TextField("Thai name", 49, 50),
                                                 lib::Fill(99, 29),
                                             });

// Repeats the header's bank code and account code in the same places, then gives the number of
// employees and their total. Its own record number is two higher than that count.
constexpr auto kAsiaTrailer = lib::MakeLayout("Bank of Asia trailer", kRecordLength,
                                              {
                                                  lib::Const(0, "T"),
                                                  lib::CountField("record number", 1, 6),
                                                  lib::TextField("bank code", 7, 3),
                                                  lib::TextField("account code", 10, 10),
                                                  lib::CountField("count", 20, 7),
                                                  lib::AmountField("total", 27, 13, 10),
                                                  lib::Fill(40, 73),
                                                  lib::Fill(113, 15, '0'),
                                              });

// Serves both as the field's starting text and as the mark that nobody changed it, so the two uses
// must share this constant. Left as it is, it puts the letters "DDMMYYYY" into the header's
// deposit date, because the conversion picks characters as they stand.
constexpr std::string_view kUntouchedDate = "DD-MM-YYYY";

// The deposit date is taken untouched or as a Christian-era date
// "DD-MM-YYYY": its field takes digits over the dashes, so a date typed
// straight through is no date.
bool DepositDateTaken(std::string_view d) {
  // Must precede the digit test, which the letters of the untouched text would fail.
  if (d == kUntouchedDate) return true;
  // The length is tested first, so that the positions read here and below exist.
  if (d.size() != 10 || d[2] != '-' || d[5] != '-') return false;
  // Covers the eight positions besides the dashes. It also guards the conversions that follow:
  // std::stol throws on text without a number and would accept a leading blank or sign, as in " 5"
  // or "-5".
  for (std::size_t k : {0, 1, 3, 4, 6, 7, 8, 9})
    if (d[k] < '0' || d[k] > '9') return false;
  const long day = std::stol(std::string(d.substr(0, 2)));
  const long year = std::stol(std::string(d.substr(6, 4)));
  // Year 0000 consists of digits and gets this far, but is no year of the era.
  if (year < 1) return false;
  // DaysInMonthOf reads a Buddhist-era year.
  const int days = lib::DaysInMonthOf(std::string(d.substr(0, 6)) + std::to_string(year + 543));
  // For "29-02" in year 2000 the text passed on ends in 2543, the month has 29 days and the day is
  // taken; in year 2001 it has 28 and the day is refused. Day 00 fails the lower bound.
  return day >= 1 && day <= days;
}

}  // namespace

// Employee n goes to record n + 1. The end call then writes the header into record 1 and the
// trailer into Count + 2: with 12 employees, details in 2 to 13, the trailer in 14. No leading
// records are listed, so record 1 is not filled until that call.
std::unique_ptr<BankWriter> WriteKrungThaiBankFile(const WriterSetup& setup) {
  FormatTable t{
      "Post.TRF",
      kRecordLength,
      Screen(40, {CodeField(labels::kCompanyCode, 3), DateField(labels::kCreditDate),
                  TextEntry(labels::kCompanyNameEnglish, 25, true, Initial::CompanyName),
                  CodeField(labels::kCompanyAccount, 10, Initial::CompanyCode)}),
      {{"company code", 1}, {"credit date", 2, Use::DDMMYY}, {"company name", 3, Use::Upper}, {"company account", 4}},
      {},
      {lib::FixedRecord(kKrungThaiDetail), At::AfterCount},
      {{lib::FixedRecord(kKrungThaiHeader), At::First}, {lib::FixedRecord(kKrungThaiTrailer), At::AfterAll}}};
  // At the row of field 4, four columns after its value.
  t.screen.choice = WriterChoice{14, 40 + 10 + 4, {kOnTheDate, kOneDayAhead}};
  // The subclass is needed for "advance flag"; a plain TableWriter has no source for it.
  return std::make_unique<KrungThaiWriter>(setup, std::move(t));
}

// The header needs nothing but screen values, so it can be a leading record, and its default
// When::Always has it written after Esc as well. With 3 employees the details take records 2 to 4
// and the trailer, which needs count and total, record 5.
std::unique_ptr<BankWriter> WriteBankOfAsiaFile(const WriterSetup& setup) {
  WriterField bank = CodeField(labels::kBankCode25, 3, Initial::Fixed);
  // Initial::Fixed takes its text from here, as CodeField has no parameter for it. The text fills
  // the field's three characters.
  bank.fixed = "024";
  // Built by hand because DateField offers today's date, whereas this field has to start from the
  // untouched text that DepositDateTaken recognises.
  WriterField date = {std::string(labels::kDepositDate25), 10, 10, Initial::Fixed, std::string(kUntouchedDate), true};
  FormatTable t{
      "PAY_BOA.TXT",
      kRecordLength,
      Screen(35, {bank, CodeField(labels::kBankAccountCode25, 10), TextEntry(labels::kCompanyName25, 40, true), date,
                  CodeField(labels::kCompanyCodePlain25, 9, Initial::Blanks, true)}),
      {{"bank code", 1},
       {"account code", 2},
       {"company name", 3},
       {"deposit date", 4, Use::DDMMYYYY},
       {"company code", 5}},
      {{lib::FixedRecord(kAsiaHeader), At::First}},
      {lib::FixedRecord(kAsiaDetail), At::AfterCount},
      {{lib::FixedRecord(kAsiaTrailer), At::AfterAll}}};
  // A refused date is edited again. One whose dashes were typed over can
  // never be mended in a field that takes only digits: it comes back as it
  // started.
  t.screen.check = [](screens::EntryForm& form, int i) {
    // Only field 4, the deposit date, is checked; its number follows the order of the screen
    // above. Returning true accepts the value.
    if (i != 4 || DepositDateTaken(form.Value(4))) return true;
    // A reference into the form, so the assignment below changes what the user goes on editing.
    std::string& d = form.Value(4);
    // An impossible date with its dashes intact, such as day 31 of month 02, skips this branch and
    // stays as typed for correction.
    if (d.size() != 10 || d[2] != '-' || d[5] != '-') {
      d = std::string(kUntouchedDate);
      // Shows the restored text, which would otherwise differ from what is still on the screen.
      form.DrawField(4);
    }
    platform::CurrentConsole().Beep();
    // Both kinds of refusal end here, after the beep.
    return false;
  };
  // The table is moved, so the check must be set before this line. No subclass is needed: the
  // named fields are met by the screen, the employee and the closing values.
  return std::make_unique<TableWriter>(setup, std::move(t));
}

}  // namespace payroll::bankdisk
