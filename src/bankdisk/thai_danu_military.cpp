// Thai Danu Bank and Thai Military Bank: one 43-byte record per employee,
// at record Count, and nothing else; the end call only answers the name.
#include <memory>

#include "bankdisk/bank_formats.hpp"
#include "bankdisk/format_table.hpp"
#include "bankdisk/writer_labels.hpp"

namespace payroll::bankdisk {

namespace {

// Shared by both layouts and both tables, so a record's declared length and the file's record
// length cannot drift apart. Both layouts end their last field at 41, two bytes short of this
// length. Records lie end to end: the third employee's starts at byte 86, counted from 0.
constexpr int kRecordLength = 43;

// ---------------------------------------------------------------------------
// Thai Danu Bank, "PAYROLL.prn"

constexpr auto kThaiDanuRecord = lib::MakeLayout("Thai Danu employee", kRecordLength,
                                                 {
                                                     lib::CountField("record number", 0, 5).Pad(' '),
                                                     lib::Fill(5, 1),
                                                     lib::TextField("employee code", 6, 10),
                                                     lib::Fill(16, 1),
                                                     lib::Const(17, "0"),
                                                     lib::TextField("account", 18, 10),
                                                     lib::Fill(28, 1),
                                                     lib::TextField("company code", 29, 4),
                                                     lib::AmountField("amount", 33, 8, 10),
                                                 });

// ---------------------------------------------------------------------------
// Thai Military Bank, "FDEP0740.txt"

constexpr auto kThaiMilitaryRecord = lib::MakeLayout("Thai Military employee", kRecordLength,
                                                     {
                                                         lib::TextField("company code", 0, 4),
                                                         lib::Const(4, "08"),
                                                         lib::TextField("account", 6, 10),
                                                         lib::TextField("branch code", 16, 3),
                                                         lib::Fill(19, 7, '0'),
                                                         lib::Const(26, "2"),
                                                         lib::AmountField("amount", 27, 12, 10),
                                                         lib::Const(39, "01"),
                                                     });

}  // namespace

// TableWriter is used as it is, since no value needs computing from others. The company code comes
// from the screen, and the employee's own values are left to the base writer.
std::unique_ptr<BankWriter> WriteThaiDanuBankFile(const WriterSetup& setup) {
  // The two empty lists are the leading and the closing records. Without a header, At::Count puts
  // the first employee at record 1; a header added here would need that record and so a different
  // position for the employees.
  FormatTable t{"PAYROLL.prn",
                kRecordLength,
                Screen(40, {CodeField(labels::kCompanyCode25, 4, Initial::CompanyCode)}),
                {{"company code", 1}},
                {},
                {lib::FixedRecord(kThaiDanuRecord), At::Count},
                {}};
  return std::make_unique<TableWriter>(setup, std::move(t));
}

// Differs from the Thai Danu writer in its layout and in asking for a branch code too, which is
// repeated in each employee's record.
std::unique_ptr<BankWriter> WriteThaiMilitaryBankFile(const WriterSetup& setup) {
  // The numbers 1 and 2 in the value list are positions on the screen, so the fields and the list
  // must be reordered together. The names in the list must match those in the layout, which is how
  // a typed value finds its place in the record.
  FormatTable t{
      "FDEP0740.txt",
      kRecordLength,
      Screen(40, {CodeField(labels::kCompanyCode25, 4, Initial::CompanyCode), CodeField(labels::kBranchCode25, 3)}),
      {{"company code", 1}, {"branch code", 2}},
      {},
      {lib::FixedRecord(kThaiMilitaryRecord), At::Count},
      {}};
  return std::make_unique<TableWriter>(setup, std::move(t));
}

}  // namespace payroll::bankdisk
