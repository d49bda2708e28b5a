// Siam City Bank and Mahanakorn Bank: 82-byte records, a header at record 1
// as soon as the screen is done, the employees from record 2 and a trailer
// after the last one. Mahanakorn's records carry hash totals over the
// account numbers.
#include <cmath>
#include <memory>

#include "bankdisk/bank_formats.hpp"
#include "bankdisk/format_table.hpp"
#include "bankdisk/writer_labels.hpp"
#include "text/basic.hpp"

namespace payroll::bankdisk {

namespace {

constexpr int kRecordLength = 82;

// ---------------------------------------------------------------------------
// Siam City Bank, "Payroll.TXT"

constexpr auto kSiamCityHeader = lib::MakeLayout("Siam City header", kRecordLength,
                                                 {
                                                     lib::Const(0, "0"),
                                                     lib::CountField("record number", 1, 5),
                                                     lib::TextField("company code", 6, 10),
                                                     lib::Fill(16, 10, '0'),
                                                     lib::Fill(26, 13, '0'),
                                                     lib::Fill(39, 35),
                                                     lib::TextField("credit date", 74, 6),
                                                 });

constexpr auto kSiamCityDetail = lib::MakeLayout("Siam City detail", kRecordLength,
                                                 {
                                                     lib::Const(0, "1"),
                                                     lib::CountField("record number", 1, 5),
                                                     lib::TextField("company code", 6, 10),
                                                     lib::TextField("account", 16, 10),
                                                     lib::AmountField("amount", 26, 13, 11),
                                                     lib::Fill(39, 35),
                                                     lib::TextField("credit date", 74, 6),
                                                 });

// Its count is the number of details, not its own record number.
constexpr auto kSiamCityTrailer = lib::MakeLayout("Siam City trailer", kRecordLength,
                                                  {
                                                      lib::Const(0, "9"),
                                                      lib::CountField("count", 1, 5),
                                                      lib::TextField("company code", 6, 10),
                                                      lib::Fill(16, 10, '0'),
                                                      lib::AmountField("total", 26, 13, 11),
                                                      lib::Fill(39, 35),
                                                      lib::TextField("credit date", 74, 6),
                                                  });

// ---------------------------------------------------------------------------
// Mahanakorn Bank, "SALARY.DAT"

constexpr auto kMahanakornHeader = lib::MakeLayout("Mahanakorn header", kRecordLength,
                                                   {
                                                       lib::Const(0, "1"),
                                                       lib::TextField("company code", 1, 6),
                                                       lib::TextField("company name", 7, 40),
                                                       lib::TextField("credit date", 47, 6),
                                                       lib::Fill(53, 27),
                                                   });

constexpr auto kMahanakornDetail = lib::MakeLayout("Mahanakorn detail", kRecordLength,
                                                   {
                                                       lib::Const(0, "2"),
                                                       lib::TextField("company code", 1, 6),
                                                       lib::TextField("employee code", 7, 15),
                                                       lib::TextField("account", 22, 10),
                                                       lib::AmountField("amount", 32, 11, 9),
                                                       lib::CheckField("line hash", 43, 12),
                                                       lib::Fill(55, 25),
                                                   });

constexpr auto kMahanakornTrailer = lib::MakeLayout("Mahanakorn trailer", kRecordLength,
                                                    {
                                                        lib::Const(0, "3"),
                                                        lib::TextField("company code", 1, 6),
                                                        lib::CountField("count", 7, 6),
                                                        lib::AmountField("total", 13, 13, 11),
                                                        lib::CheckField("hash total", 26, 13),
                                                        lib::Fill(39, 41),
                                                    });

// The hash total keeps the last 13 digits of its satang.
constexpr std::uint64_t kHashTotalModulus = 10'000'000'000'000ULL;

// The hashes: per employee the numeric value of the account plus the
// amount, and their total over the file. They are check values in whole
// satang, added up exactly (a double loses the low digits they keep) and
// never refused: they keep their last digits. An account is digits; of
// anything else only the magnitude of its value counts.
class MahanakornWriter final : public TableWriter {
 public:
  using TableWriter::TableWriter;

 protected:
  void EmployeeValues(RecordValues& v, const TransferLine& line) override {
    v.Text("employee code", std::string(text::LTrim(line.person->EmployeeCode.view())));
    double account = std::fabs(text::Val(line.account)) * 100;
    if (!std::isfinite(account)) account = 0;
    const std::uint64_t hash =
        static_cast<std::uint64_t>(std::llround(std::fmod(account, static_cast<double>(kHashTotalModulus)))) +
        static_cast<std::uint64_t>(lib::ExactSatang(line.amount).value_or(0));
    v.Check("line hash", hash);
    hashTotal_ = (hashTotal_ + hash) % kHashTotalModulus;
  }
  void ClosingValues(RecordValues& v, std::int32_t) override { v.Check("hash total", hashTotal_); }

 private:
  std::uint64_t hashTotal_ = 0;
};

}  // namespace

std::unique_ptr<BankWriter> WriteSiamCityBankFile(const WriterSetup& setup) {
  FormatTable t{
      "Payroll.TXT",
      kRecordLength,
      Screen(40, {CodeField(labels::kCompanyCode, 10, Initial::CompanyCode), DateField(labels::kCreditDate, true)}),
      {{"company code", 1}, {"credit date", 2, Use::YYMMDD}},
      {{lib::FixedRecord(kSiamCityHeader), At::First, When::UnlessEscaped}},
      {lib::FixedRecord(kSiamCityDetail), At::AfterCount},
      {{lib::FixedRecord(kSiamCityTrailer), At::AfterAll}}};
  return std::make_unique<TableWriter>(setup, std::move(t));
}

// The trailer goes after the file's last record (the file's length / 82 + 1,
// which is Count + 2). The file length is always current, so the work file
// stays open (and locked by the run) between the details.
std::unique_ptr<BankWriter> WriteMahanakornBankFile(const WriterSetup& setup) {
  FormatTable t{"SALARY.DAT",
                kRecordLength,
                Screen(35, {CodeField(labels::kCompanyCode, 6, Initial::CompanyCode), DateField(labels::kCreditDate),
                            TextEntry(labels::kCompanyNameEnglish, 40, true, Initial::CompanyName)}),
                {{"company code", 1}, {"credit date", 2, Use::DDMMYY}, {"company name", 3, Use::Upper}},
                {{lib::FixedRecord(kMahanakornHeader), At::First}},
                {lib::FixedRecord(kMahanakornDetail), At::AfterCount},
                {{lib::FixedRecord(kMahanakornTrailer), At::FileEnd}}};
  return std::make_unique<MahanakornWriter>(setup, std::move(t));
}

}  // namespace payroll::bankdisk
