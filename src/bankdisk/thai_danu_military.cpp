// Thai Danu Bank and Thai Military Bank: one 43-byte record per employee,
// at record Count, and nothing else; the end call only answers the name.
#include <memory>

#include "bankdisk/bank_formats.hpp"
#include "text/tis620.hpp"

namespace payroll::bankdisk {

namespace {

constexpr int kRecordLength = 43;

const std::string& CompanyCodeLabel() {
  static const std::string label = " รหัสบริษัท    \u00A0  \u00A0  \u00A0  :"_tis.str();
  return label;
}
const std::string& BranchCodeLabel() {
  static const std::string label = " รหัสสาขา      \u00A0  \u00A0  \u00A0  :"_tis.str();
  return label;
}

WriterField CompanyCodeField() { return {CompanyCodeLabel(), 4, 2, Initial::CompanyCode, {}, false}; }

// ---------------------------------------------------------------------------
// Thai Danu Bank, "PAYROLL.prn"

constexpr auto kThaiDanuRecord = lib::MakeLayout("Thai Danu employee", kRecordLength,
                                                 {
                                                     lib::CountField("sequence", 0, 5).Pad(' '),
                                                     lib::Fill(5, 1),
                                                     lib::TextField("employee code", 6, 10),
                                                     lib::Fill(16, 1),
                                                     lib::Const(17, "0"),
                                                     lib::TextField("account", 18, 10),
                                                     lib::Fill(28, 1),
                                                     lib::TextField("company code", 29, 4),
                                                     lib::AmountField("amount", 33, 8, 10),
                                                 });

class ThaiDanuWriter final : public FormatWriter {
 public:
  explicit ThaiDanuWriter(const WriterSetup& setup)
      : FormatWriter(setup, WriterScreen{40, {CompanyCodeField()}, {}}), file_("PAYROLL.prn", kRecordLength) {
    AddWorkFile(file_);
  }

 protected:
  void Employee(const TransferLine& line) override {
    lib::FixedRecord r(kThaiDanuRecord);
    r.Count("sequence", line.count)
        .Text("employee code", line.person->EmployeeCode.view())
        .Text("account", line.account)
        .Text("company code", Values()[1])
        .Amount("amount", line.amount);
    Write(file_, line.count, r, RefusedValue::Employee(line.person->EmployeeCode.view()));
  }

 private:
  WorkFile file_;
};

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

class ThaiMilitaryWriter final : public FormatWriter {
 public:
  explicit ThaiMilitaryWriter(const WriterSetup& setup)
      : FormatWriter(setup, WriterScreen{40, {CompanyCodeField(), {BranchCodeLabel(), 3, 2, Initial::Blanks, {}, false}},
                                         {}}),
        file_("FDEP0740.txt", kRecordLength) {
    AddWorkFile(file_);
  }

 protected:
  void Employee(const TransferLine& line) override {
    lib::FixedRecord r(kThaiMilitaryRecord);
    r.Text("company code", Values()[1])
        .Text("account", line.account)
        .Text("branch code", Values()[2])
        .Amount("amount", line.amount);
    Write(file_, line.count, r, RefusedValue::Employee(line.person->EmployeeCode.view()));
  }

 private:
  WorkFile file_;
};

}  // namespace

std::unique_ptr<BankWriter> WriteThaiDanuBankFile(const WriterSetup& setup) {
  return std::make_unique<ThaiDanuWriter>(setup);
}

std::unique_ptr<BankWriter> WriteThaiMilitaryBankFile(const WriterSetup& setup) {
  return std::make_unique<ThaiMilitaryWriter>(setup);
}

}  // namespace payroll::bankdisk
