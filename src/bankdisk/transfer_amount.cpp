/*
 * Works out what one employee is to be paid by bank transfer for the period.
 * EmployeeTransferAmount first reads the system record to learn how many pay items are in use,
 * then locks and reads the employee's period and payroll records, and looks up the pay group named
 * there. TransferAmountOf turns these into a rounded net amount. Files are opened under
 * consecutive numbers from the caller's, and either closed at the end or left open in the caller's
 * KeptFiles with only the record locks released.
 */
#include "bankdisk/transfer_amount.hpp"

#include "lib/satang.hpp"
#include "pay/net_pay.hpp"
#include "platform/files.hpp"
#include "records/employment_checks.hpp"
#include "records/system_record.hpp"

namespace payroll::bankdisk {

namespace {

using platform::CurrentFiles;
using platform::FileMode;
using platform::Ok;

constexpr std::int16_t kTransferCode = 102;  // ten places, two decimals

}  // namespace

// Needs counts that have passed Fit(), because they drive the array indexes below without a
// further check. Wage 9,000.00 plus overtime 500.00, less a deduction of 200.00 and tax of 300.00,
// gives 9,000.00 before rounding.
double TransferAmountOf(const records::PeriodPayRecord& period, const records::PayItemCounts& counts,
                        bool groupPaysSalary, const records::PayGroupRecord& group) {
  if (!groupPaysSalary) return 0;
  using records::ItemClass;
  double net = period.WageAmount;
  net += period.OtAmount1;
  net += period.OtAmount15;
  net += period.OtAmount2;
  net += period.OtAmount3;
  // Slots are numbered from 1, hence the - 1. Amounts in slots beyond the count are left out, even
  // if the record holds something there.
  for (int k = 1; k <= counts.Incomes(ItemClass::Regular); ++k)
    net += period.RegularItemAmounts[static_cast<std::size_t>(records::IncomeSlot(k) - 1)];
  for (int k = 1; k <= counts.Incomes(ItemClass::Irregular); ++k)
    net += period.IrregularItemAmounts[static_cast<std::size_t>(records::IncomeSlot(k) - 1)];
  // Unlike an income's slot, a deduction's slot depends on the item class, so the class has to
  // match the array being read.
  for (int k = 1; k <= counts.Deductions(ItemClass::Regular); ++k)
    net -= period.RegularItemAmounts[static_cast<std::size_t>(records::DeductionSlot(ItemClass::Regular, k) - 1)];
  for (int k = 1; k <= counts.Deductions(ItemClass::Irregular); ++k)
    net -= period.IrregularItemAmounts[static_cast<std::size_t>(records::DeductionSlot(ItemClass::Irregular, k) - 1)];
  net -= period.LoanRepayment;
  net -= period.FundDeduction;
  net -= period.SocSecDeduction;
  net -= period.TaxDeduction;
  // The rounded amount itself, not its text: a width never cuts money.
  return lib::RoundToSatang(lib::RoundedByMethod(net, pay::NetPayTerms::Of(group).roundingMethod, kTransferCode));
}

TransferAmount EmployeeTransferAmount(std::int32_t personNumber, int fileNumber, const std::string& periodFolder,
                                      const std::string& masterFolder, int languageFlag, platform::KeptFiles* kept) {
  auto& files = CurrentFiles();
  const int f = fileNumber;
  const long n = personNumber;
  bool lockedPeriod = false, lockedPayroll = false;
  // With kept files only locks actually obtained are released, as the two flags record; the files
  // stay open for the next employee. Otherwise all three numbers are closed, which also frees them
  // at the start of the call.
  auto closeAll = [&] {
    if (kept) {
      if (lockedPeriod) files.Unlock(f, n, n);
      if (lockedPayroll) files.Unlock(f + 1, n, n);
      return;
    }
    for (int k = f; k <= f + 2; ++k) files.Close(k);
  };
  auto open = [&](int k, const std::string& path, FileMode mode, int length) {
    return kept ? kept->Open(k, path, mode, length) : files.Open(k, path, mode, length);
  };
  closeAll();
  TransferAmount result;

  std::string bytes;
  // Kept files need a number of their own for the system file, since it stays open while f serves
  // the period file. Without them f is used twice, so the system file must be closed before the
  // period file is opened.
  const int systemFile = kept ? f + 3 : f;
  if (!Ok(open(systemFile, periodFolder + records::SystemRecord::kFileName, FileMode::ReadOnly,
               records::SystemRecord::kLength)) ||
      !Ok(files.Get(systemFile, 1, bytes))) {
    closeAll();
    return result;
  }
  if (!kept) files.Close(f);
  const records::PayItemCounts counts = records::ReadPayItemCounts(records::Decode<records::SystemRecord>(bytes));
  // Refused carries a message, unlike the read failures, which return the result as it was
  // constructed. No lock is held yet, so there is none to release.
  if (!counts.Fit()) {
    result.status = TransferAmount::Status::Refused;
    result.message = records::PayItemsNotSetUpText(languageFlag);
    return result;
  }

  // Locked first, then read: the amounts are those no one else is changing.
  std::string periodBytes, payrollBytes;
  // The chain stops at the first failure, so each flag is set only for a lock that was obtained.
  // Only the employee's own record, n to n, is locked in each file.
  const bool read =
      Ok(open(f, masterFolder + records::PeriodPayRecord::kFileName, FileMode::Random,
              records::PeriodPayRecord::kLength)) &&
      Ok(open(f + 1, masterFolder + records::PayrollRecord::kFileName, FileMode::Random,
              records::PayrollRecord::kLength)) &&
      (lockedPeriod = Ok(files.Lock(f, n, n))) && (lockedPayroll = Ok(files.Lock(f + 1, n, n))) &&
      Ok(files.Get(f, n, periodBytes)) && Ok(files.Get(f + 1, n, payrollBytes));
  if (!read) {
    closeAll();
    return result;
  }
  const auto period = records::Decode<records::PeriodPayRecord>(periodBytes);
  const auto payroll = records::Decode<records::PayrollRecord>(payrollBytes);

  records::PayGroupRecord group = records::Decode<records::PayGroupRecord>("");
  // Stands if there is no pay group file: that is not a failure, and the call still ends as Done
  // with this check deciding the amount.
  records::PayGroupCheck check{records::PayGroupNotFoundText()};
  const std::string groupPath = periodFolder + records::PayGroupRecord::kFileName;
  constexpr int groupLength = records::PayGroupRecord::kLength;
  // A file already held open answers without a look at the disk. One that exists but cannot be
  // opened ends the call without Done.
  if ((kept && kept->Holds(f + 2, groupPath, FileMode::ReadOnly, groupLength)) || platform::FileExists(groupPath)) {
    if (!Ok(open(f + 2, groupPath, FileMode::ReadOnly, groupLength))) {
      closeAll();
      return result;
    }
    // Also fills in the group, whose rounding method the amount needs. A failed outcome ends the
    // call, whereas a group that does not pay salary gives Done with an amount of 0.
    check = records::PayGroupPeriodStatus(f + 2, payroll.PayGroupCode.view(), group,
                                          records::PayGroupCheckOptions::BankDisk());
    if (!Ok(check.outcome)) {
      closeAll();
      return result;
    }
  }
  result.status = TransferAmount::Status::Done;
  // Computed before the locks are released, from the records read under them.
  result.amount = TransferAmountOf(period, counts, check.PaysSalary(), group);
  closeAll();
  return result;
}

}  // namespace payroll::bankdisk
