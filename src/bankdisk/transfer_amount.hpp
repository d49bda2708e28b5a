// The amount transferred for one employee: the period's pay as the records
// hold it after the recalculation, rounded by the pay group's method.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_item_counts.hpp"
#include "records/pay_records.hpp"

namespace payroll::bankdisk {

// The transfer of a period record: 0 unless the employee's pay group pays
// salary now; otherwise the wage and the four overtime amounts, plus the
// income slots and less the deduction slots of both classes (as many as
// the counts say), less the loan, the fund, social security and the tax,
// added in double in this order, then rounded by the group's rounding
// method (to two decimals) and to satang. The counts must fit their slots
// (records::PayItemCounts::Fit).
double TransferAmountOf(const records::PeriodPayRecord& period, const records::PayItemCounts& counts,
                        bool groupPaysSalary, const records::PayGroupRecord& group);

struct TransferAmount {
  enum class Status {
    Done,
    Refused,  // the item counts do not fit their slots (message)
    GivenUp,  // a lock or a read was given up: nothing to transfer from
  };
  Status status = Status::GivenUp;
  double amount = 0;
  std::string message;  // Refused (TIS-620)
};

// The file part, on file numbers fileNumber to fileNumber + 2: the item
// counts of "P!System.SYS" (period folder), the employee's records of
// "P!Pay.DAT" and "P!Roll.DAT" (master folder), locked, then read, and held
// until the end; the pay group of "P!IdPay.DAT" (period folder), scanned
// once with each record locked while it is read. Every file is closed on
// return; with kept (a run over many employees) the files stay open there
// instead ("P!System.SYS" on fileNumber + 3) and the two records are
// unlocked on return.
TransferAmount EmployeeTransferAmount(std::int32_t personNumber, int fileNumber, const std::string& periodFolder,
                                      const std::string& masterFolder, int languageFlag,
                                      platform::KeptFiles* kept = nullptr);

}  // namespace payroll::bankdisk
