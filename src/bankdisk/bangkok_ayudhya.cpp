// Bangkok Bank and Bank of Ayudhya: the employees from record 2, and the
// header at record 1 written by the end call, when the count and the total
// are known (until then record 1 is a gap of zero bytes).
#include <memory>

#include "bankdisk/bank_formats.hpp"
#include "bankdisk/format_table.hpp"
#include "bankdisk/writer_labels.hpp"
#include "text/basic.hpp"

namespace payroll::bankdisk {

namespace {

// ---------------------------------------------------------------------------
// Bangkok Bank, "COMDAT.DAT"

constexpr int kBangkokLength = 82;

// The field names are the keys FillIn looks values up by. TableWriter::Employee supplies the four
// named here, so renaming one on its own makes FillIn throw. Offsets count from 0 and the fields
// adjoin up to byte 79: the code at 5 with 10 bytes ends where the name starts, at 15.
constexpr auto kBangkokEmployee = lib::MakeLayout("Bangkok employee", kBangkokLength,
                                                  {
                                                      lib::Const(0, "I"),
                                                      lib::Const(1, "0"),
                                                      lib::Const(2, "000"),
                                                      lib::TextField("employee code", 5, 10).Right('0'),
                                                      lib::TextField("English name", 15, 35).Upper(),
                                                      lib::TextField("account", 50, 10),
                                                      lib::AmountField("amount", 60, 10, 10),
                                                      lib::Const(70, "0000"),
                                                      lib::Const(74, "5"),
                                                      lib::Const(75, "00000"),
                                                  });

// The total and the count exist only in WriteClosing, so this record cannot go among the leading
// ones. The count has 4 digits: 9999 employees fit, 10000 are refused and stop the writer.
constexpr auto kBangkokHeader = lib::MakeLayout("Bangkok header", kBangkokLength,
                                                {
                                                    lib::Const(0, "H"),
                                                    lib::TextField("company name", 1, 25),
                                                    lib::TextField("credit date", 26, 6),
                                                    lib::TextField("company code", 32, 10),
                                                    lib::AmountField("total", 42, 10, 10),
                                                    lib::Const(52, "000"),
                                                    lib::CountField("count", 55, 4),
                                                    lib::Fill(59, 21, '0'),
                                                });

// The code without its blanks on both sides, zero-padded to 10.
class BangkokWriter final : public TableWriter {
 public:
  using TableWriter::TableWriter;

 protected:
  // Runs after TableWriter::Employee has set the code as stored, and replaces that value under the
  // same name. Blanks left around the code would count as part of it and take the place of the
  // zeros: "123" with trailing blanks is cut to "123" and ends up as "0000000123".
  void EmployeeValues(RecordValues& v, const TransferLine& line) override {
    v.Text("employee code", std::string(text::Trim(line.person->EmployeeCode.view())));
  }
};

// ---------------------------------------------------------------------------
// Bank of Ayudhya, "PAYROLL.txt"

constexpr int kAyudhyaLength = 130;

// The branch code, company code and batch text repeat in each employee's record; they get here
// because Employee starts from a copy of the company values.
constexpr auto kAyudhyaEmployee = lib::MakeLayout("Ayudhya employee", kAyudhyaLength,
                                                  {
                                                      lib::TextField("branch code", 0, 3),
                                                      lib::TextField("company code", 3, 3),
                                                      lib::TextField("account", 6, 10),
                                                      lib::TextField("English name", 16, 20),
                                                      lib::AmountField("amount", 36, 11, 10),
                                                      lib::Fill(47, 26),
                                                      lib::TextField("batch text", 73, 7),
                                                      lib::Fill(80, 48),
                                                  });

// The first two codes and the batch text stand at the same offsets as in the employee record, so a
// change to one layout usually concerns both.
constexpr auto kAyudhyaHeader = lib::MakeLayout("Ayudhya header", kAyudhyaLength,
                                                {
                                                    lib::TextField("branch code", 0, 3),
                                                    lib::TextField("company code", 3, 3),
                                                    lib::TextField("credit date", 6, 6),
                                                    lib::TextField("company name", 12, 30),
                                                    lib::Const(42, "712"),
                                                    lib::Fill(45, 2),
                                                    lib::Fill(47, 5),
                                                    lib::Fill(52, 20),
                                                    lib::Const(72, "A"),
                                                    lib::TextField("batch text", 73, 7),
                                                    lib::CountField("count", 80, 7),
                                                    lib::AmountField("total", 87, 15, 10),
                                                    lib::Fill(102, 26),
                                                });

// The batch text: "001" and the month and year of the credit date (MMYY).
class AyudhyaWriter final : public TableWriter {
 public:
  using TableWriter::TableWriter;

 protected:
  // ScreenValues has already turned the date into DDMMYY when Leading calls this. Mid counts from
  // 1, so position 3 skips the day: "150324" gives "0324" and the batch text "0010324", exactly
  // the 7 bytes of its field.
  void CompanyValues(RecordValues& v) override { v.Text("batch text", "001" + text::Mid(v.TextOf("credit date"), 3)); }
};

}  // namespace

// The number beside each value name is the place of its field on the screen, counted from 1;
// moving a screen field means renumbering. The empty list is the leading records. AfterCount puts
// employee 1 at record 2 and employee 3 at record 4, which leaves record 1 free for the header.
std::unique_ptr<BankWriter> WriteBangkokBankFile(const WriterSetup& setup) {
  FormatTable t{"COMDAT.DAT",
                kBangkokLength,
                Screen(40, {CodeField(labels::kCompanyCode, 10, Initial::CompanyCode), DateField(labels::kCreditDate),
                            TextEntry(labels::kCompanyNameEnglish, 25, true, Initial::CompanyName)}),
                {{"company code", 1}, {"credit date", 2, Use::DDMMYY}, {"company name", 3, Use::Upper}},
                {},
                {lib::FixedRecord(kBangkokEmployee), At::AfterCount},
                {{lib::FixedRecord(kBangkokHeader), At::First}}};
  return std::make_unique<BangkokWriter>(setup, std::move(t));
}

// The branch code comes first on this screen, so the company name is field 4; the value list and
// the screen check both rely on that number.
std::unique_ptr<BankWriter> WriteAyudhyaBankFile(const WriterSetup& setup) {
  FormatTable t{
      "PAYROLL.txt",
      kAyudhyaLength,
      Screen(40,
             {CodeField(labels::kBranchCode, 3), CodeField(labels::kCompanyCode, 3, Initial::CompanyCode),
              DateField(labels::kCreditDate), TextEntry(labels::kCompanyNameEnglish, 30, true, Initial::CompanyName)}),
      {{"branch code", 1}, {"company code", 2}, {"credit date", 3, Use::DDMMYY}, {"company name", 4, Use::Upper}},
      {},
      {lib::FixedRecord(kAyudhyaEmployee), At::AfterCount},
      {{lib::FixedRecord(kAyudhyaHeader), At::First}}};
  // The name is upper-cased on the screen.
  t.screen.check = [](screens::EntryForm& form, int i) {
    // The other fields stay as typed. Use::Upper converts the name once more for the record, so
    // the file does not depend on this step.
    if (i == 4) UpperInPlace(form, i);
    return true;
  };
  // The check has to be set before this call: the constructor gives FormatWriter its own copy of
  // the table's screen, and a later change to the table would not reach it.
  return std::make_unique<AyudhyaWriter>(setup, std::move(t));
}

}  // namespace payroll::bankdisk
