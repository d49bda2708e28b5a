// Siam Commercial Bank and Thanachart Bank: 80-byte records, the employees
// from record 2 and a header at record 1 with the payment term, "DA", the
// date, the count and the total. Siam Commercial writes its header last
// (record 1 a gap of zero bytes until then); Thanachart writes a blank
// record 1 at once and fills it at the end.
#include <memory>

#include "bankdisk/bank_formats.hpp"
#include "bankdisk/format_table.hpp"
#include "bankdisk/writer_labels.hpp"
#include "platform/files.hpp"

namespace payroll::bankdisk {

namespace {

constexpr int kRecordLength = 80;

// ---------------------------------------------------------------------------
// Siam Commercial Bank, "Data.txt"

constexpr auto kSiamCommercialEmployee = lib::MakeLayout("Siam Commercial employee", kRecordLength,
                                                         {
                                                             lib::TextField("account", 0, 10),
                                                             lib::TextField("credit date", 10, 6),
                                                             lib::Const(16, "0"),
                                                             lib::AmountField("amount", 17, 9, 10),
                                                             lib::Fill(26, 52),
                                                         });

constexpr auto kSiamCommercialHeader = lib::MakeLayout("Siam Commercial header", kRecordLength,
                                                       {
                                                           lib::Fill(0, 9),
                                                           lib::TextField("payment term", 9, 1),
                                                           lib::TextField("company code", 10, 6),
                                                           lib::TextField("company name", 16, 30),
                                                           lib::Const(46, "DA"),
                                                           lib::TextField("credit date", 48, 6),
                                                           lib::CountField("count", 54, 5),
                                                           lib::AmountField("total", 59, 10, 10),
                                                           lib::Const(69, "I"),
                                                           lib::Fill(70, 8),
                                                       });

// ---------------------------------------------------------------------------
// Thanachart Bank, "nbank.TXT"

constexpr auto kThanachartPlaceholder = lib::MakeLayout("Thanachart record 1", kRecordLength, {lib::Fill(0, 78)});

constexpr auto kThanachartEmployee = lib::MakeLayout("Thanachart employee", kRecordLength,
                                                     {
                                                         lib::TextField("account", 0, 10),
                                                         lib::TextField("deposit date", 10, 6),
                                                         lib::Const(16, "0"),
                                                         lib::AmountField("amount", 17, 11, 10),
                                                         lib::TextField("Thai name", 28, 30),
                                                         lib::Fill(58, 1),
                                                         lib::Fill(59, 19),
                                                     });

constexpr auto kThanachartHeader = lib::MakeLayout("Thanachart header", kRecordLength,
                                                   {
                                                       lib::Fill(0, 8),
                                                       lib::TextField("payment term", 8, 1),
                                                       lib::TextField("account code", 9, 6),
                                                       lib::TextField("company name", 15, 30),
                                                       lib::Const(45, "DA"),
                                                       lib::TextField("deposit date", 47, 6),
                                                       lib::CountField("count", 53, 5),
                                                       lib::AmountField("total", 58, 11, 10),
                                                       lib::Const(69, "D"),
                                                       lib::Fill(70, 8),
                                                   });

constexpr int kSecondOpening = 27;  // on the writer's number + 27

// The work file is open twice: the second opening, on its own number,
// reads record 1 back and the file's length at the end call, and stays open
// until the program ends. Every record is written through the first
// opening, which holds the run's lock on the file (a write through another
// handle would be refused by that lock).
class ThanachartWriter final : public TableWriter {
 public:
  using TableWriter::TableWriter;

 protected:
  void Leading() override {
    auto& files = platform::CurrentFiles();
    second_ = Setup().fileNumber + kSecondOpening;
    if (!platform::Ok(
            files.Open(second_, Setup().masterFolder + File().name(), platform::FileMode::Random, kRecordLength))) {
      Stop(WorkFileNotWrittenMessage(File().name(), Setup().languageFlag));
      return;
    }
    TableWriter::Leading();
  }
  // The count is the number of employee records the file holds.
  void ClosingValues(RecordValues& v, std::int32_t) override {
    auto& files = platform::CurrentFiles();
    std::string first;
    if (!platform::Ok(files.Get(second_, 1, first))) {
      Stop(WorkFileNotWrittenMessage(File().name(), Setup().languageFlag));
      return;
    }
    v.Count("count", files.Length(second_) / kRecordLength - 1);
  }

 private:
  int second_ = 0;
};

}  // namespace

std::unique_ptr<BankWriter> WriteSiamCommercialBankFile(const WriterSetup& setup) {
  WriterField term = TextEntry(labels::kTermPayment, 1, false, Initial::Fixed);
  term.fixed = "M";
  FormatTable t{"Data.txt",
                kRecordLength,
                Screen(40, {CodeField(labels::kCompanyCode, 6, Initial::CompanyCode), DateField(labels::kCreditDate),
                            TextEntry(labels::kCompanyNameEnglish, 30, true, Initial::CompanyName), term}),
                {{"company code", 1},
                 {"credit date", 2, Use::DDMMYY},
                 {"company name", 3, Use::Upper},
                 {"payment term", 4, Use::Upper}},
                {},
                {lib::FixedRecord(kSiamCommercialEmployee), At::AfterCount},
                {{lib::FixedRecord(kSiamCommercialHeader), At::First}}};
  // The name and the term are upper-cased on the screen; the term must be
  // M, H or W (edited again, without a beep).
  t.screen.check = [](screens::EntryForm& form, int i) {
    if (i == 3 || i == 4) UpperInPlace(form, i);
    return i != 4 || std::string_view("MHW").find(form.Value(4)) != std::string_view::npos;
  };
  return std::make_unique<TableWriter>(setup, std::move(t));
}

std::unique_ptr<BankWriter> WriteThanachartBankFile(const WriterSetup& setup) {
  FormatTable t{
      "nbank.TXT",
      kRecordLength,
      Screen(35, {TextEntry(labels::kTerm25, 1, false), TextEntry(labels::kAccountCode25, 6, false),
                  TextEntry(labels::kCompanyName25, 30, true), TextEntry(labels::kDepositDateDDMMYY25, 6, true)}),
      {{"payment term", 1, Use::Upper}, {"account code", 2}, {"company name", 3}, {"deposit date", 4}},
      {{lib::FixedRecord(kThanachartPlaceholder), At::First}},
      {lib::FixedRecord(kThanachartEmployee), At::AfterCount},
      {{lib::FixedRecord(kThanachartHeader), At::First}}};
  return std::make_unique<ThanachartWriter>(setup, std::move(t));
}

}  // namespace payroll::bankdisk
