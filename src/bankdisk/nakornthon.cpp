// Nakornthon Bank: two files. "POP802" holds one 406-byte record per
// employee from record 1; "POP801" one 204-byte batch-control record with
// the count and the total, written anew by the end call. Their amounts keep
// the decimal point.
#include <memory>

#include "bankdisk/bank_formats.hpp"
#include "bankdisk/format_table.hpp"
#include "bankdisk/writer_labels.hpp"
#include "lib/dates.hpp"
#include "text/basic.hpp"

namespace payroll::bankdisk {

namespace {

// Zero amounts as text, sized to the amount fields beside them: 12 digits, the point and 2
// decimals make 15 characters, 14 digits make 17. Changing a length here moves the end of each
// constant field that uses it.
constexpr std::string_view kZero15 = "000000000000.00";
constexpr std::string_view kZero17 = "00000000000000.00";

// Offsets count from 0 and each field starts where the one before it ends, so a changed width
// shifts all that follow: "amount" at 107 is 15 wide, hence the next constant at 122. The last
// field ends at 404, leaving two bytes of the 406 that no entry here covers.
constexpr auto kPop802Record = lib::MakeLayout("Nakornthon employee", 406,
                                               {
                                                   lib::Const(0, "0001"),
                                                   lib::TextField("batch name", 4, 13),
                                                   lib::TextField("bank code", 17, 3),
                                                   lib::Const(20, "0001"),
                                                   lib::Fill(24, 2),
                                                   lib::CountField("record number", 26, 6),
                                                   lib::Const(32, "000000"),
                                                   lib::TextField("branch number", 38, 4),
                                                   lib::Fill(42, 12),
                                                   lib::Const(54, "0"),
                                                   lib::Fill(55, 14, '0'),
                                                   lib::Fill(69, 15),
                                                   lib::Const(84, "0"),
                                                   lib::TextField("credit date", 85, 8),
                                                   lib::Const(93, "0000"),
                                                   lib::TextField("account", 97, 10),
                                                   lib::DecimalField("amount", 107, 15, 12),
                                                   lib::Const(122, "0000"),
                                                   lib::Const(126, kZero15),
                                                   lib::Const(141, "0000"),
                                                   lib::Const(145, kZero15),
                                                   lib::Const(160, kZero15),
                                                   lib::Const(175, kZero15),
                                                   lib::Fill(190, 2),
                                                   lib::DecimalField("amount again", 192, 15, 12),
                                                   lib::Const(207, "0000"),
                                                   lib::Const(211, "00001.0000000"),
                                                   lib::Fill(224, 42, '0'),
                                                   lib::Fill(266, 6),
                                                   lib::Const(272, "00000000"),
                                                   lib::Const(280, 40, "CR.PAYROLL TRANSACTION"),
                                                   lib::Fill(320, 40),
                                                   lib::Const(360, kZero15),
                                                   lib::Const(375, "0000000"),
                                                   lib::Fill(382, 18),
                                                   lib::Fill(400, 4),
                                               });

// Laid out like the employee record, with the last field ending at 202 of 204. The total has two
// more digits before the point than a single employee's amount, and is padded with zeros
// explicitly.
constexpr auto kPop801Record = lib::MakeLayout("Nakornthon batch control", 204,
                                               {
                                                   lib::Const(0, "0001"),
                                                   lib::TextField("batch name", 4, 13),
                                                   lib::TextField("credit year", 17, 4),
                                                   lib::CountField("day of the year", 21, 4),
                                                   lib::Const(25, "0001"),
                                                   lib::Fill(29, 10),
                                                   lib::Const(39, "002"),
                                                   lib::Const(42, "000000"),
                                                   lib::CountField("count", 48, 6),
                                                   lib::Const(54, kZero17),
                                                   lib::DecimalField("total", 71, 17, 14).Pad('0'),
                                                   lib::Fill(88, 12, '0'),
                                                   lib::Const(100, kZero17),
                                                   lib::Const(117, kZero17),
                                                   lib::Const(134, kZero17),
                                                   lib::Const(151, kZero17),
                                                   lib::Const(168, kZero17),
                                                   lib::Const(185, kZero17),
                                               });

constexpr int kSecondFileNumber = 1;  // "POP801" on the writer's number + 1

// Adds to the table-driven writer what a table entry cannot express: a second work file, values
// computed from several screen fields, and a bank code that depends on the account. The employee
// records stay in the base writer's own file, and just the closing record goes to the second one.
class NakornthonWriter final : public TableWriter {
 public:
  // The base is constructed before the member file exists, so the second file is registered in the
  // constructor's body and not handed to the base constructor.
  NakornthonWriter(const WriterSetup& setup, FormatTable table)
      : TableWriter(setup, std::move(table)), pop801_("POP801", 204, kSecondFileNumber) {
    AddWorkFile(pop801_);
  }

 protected:
  // The first call makes "POP802" only.
  void Begin() override {
    // The file is made before the user is asked anything; if that fails, neither the screen nor
    // the leading step runs.
    if (!Make(File())) return;
    AskScreen();
    Leading();
  }
  // The batch name: "PAY", the branch code without leading blanks (trailing
  // ones stay) zero-padded to its last 3, the short name. The branch number:
  // the same to 4. The day of the year: 0 on 1 January.
  void CompanyValues(RecordValues& v) override {
    // Values() is indexed by screen position, counted from 1: short name, credit date, branch.
    // Reordering the screen fields means changing these indexes and the position in the table's
    // "credit date" entry.
    const std::string_view branch = text::LTrim(Values()[3]);
    const std::string& date = Values()[2];
    // The year is the four characters from position 7 of the date. It also builds the 1 January
    // that the day count starts from, so both dates are in the same year: 05-05-2024 gives 125,
    // the days that have passed since 01-01-2024.
    const std::string year = text::Mid(date, 7, 4);
    // Branch " 12" with short name "ABC" gives the batch name "PAY012ABC" and the branch number
    // "0012". The longest name is 3 + 3 + 7 = 13 characters, exactly the field's width. Both
    // records use the batch name, so it is computed once here for the two files.
    v.Text("batch name", "PAY" + text::PadLeft(branch, 3, '0') + Values()[1])
        .Text("branch number", text::PadLeft(branch, 4, '0'))
        .Text("credit year", year)
        .Count("day of the year", static_cast<std::int64_t>(lib::DaysBetween("01-01-" + year, date, 0)));
  }
  void EmployeeValues(RecordValues& v, const TransferLine& line) override {
    // The fourth character of the account selects the code: "0011234567" has "1" there and gets
    // 020, while "0012345678" has "2" and gets 026. The second amount field is filled from the
    // same line amount as the first, so the two agree within a record.
    v.Text("bank code", text::Mid(line.account, 4, 1) == "1" ? "020" : "026").Amount("amount again", line.amount);
  }
  // "POP801" written anew.
  void Closing(std::int32_t count) override {
    // The closing record is written only if the second file could be made. Passing that file
    // explicitly keeps the record out of "POP802", where record 1 belongs to the first employee.
    if (Make(pop801_)) WriteClosing(pop801_, count);
  }

 private:
  WorkFile pop801_;
};

}  // namespace

std::unique_ptr<BankWriter> WriteNakornthonBankFiles(const WriterSetup& setup) {
  // The list of leading records is empty because employee records start at record 1. Just the
  // credit date is bound to the screen by the table; the short name and the branch reach the
  // records through CompanyValues, which combines them.
  FormatTable t{"POP802",
                406,
                Screen(40, {CodeField(labels::kCompanyShortName, 7), DateField(labels::kCreditDate),
                            CodeField(labels::kBankBranch, 3, Initial::Blanks, true)}),
                {{"credit date", 2, Use::YYYYMMDD}},
                {},
                {lib::FixedRecord(kPop802Record), At::Count},
                {{lib::FixedRecord(kPop801Record), At::First}}};
  return std::make_unique<NakornthonWriter>(setup, std::move(t));
}

}  // namespace payroll::bankdisk
