/*
 * Recalculates one employee's pay and then reloads the records the tax lines need, so that they
 * show the stored result and not what was read before. The person record in r is left as the
 * caller read it.
 */
#include "paycalu/employee_pay.hpp"
#include "taxforms/tax_run.hpp"

namespace payroll::taxforms {

Recalculation RecalculateAndRead(std::int32_t personNumber, EmployeeTaxRecords& r, bool withPersonal) {
  const lib::FrameState& fs = lib::CurrentFrame();
  const pay::CalcContext context{fs.PeriodFolder, fs.MasterFolder, fs.WorkDate, fs.RoundingSetting, fs.LanguageFlag};
  auto& files = platform::CurrentFiles();
  files.Close(kPayFile);
  files.Close(kExtraFile);
  const paycalu::EmployeePay pay = paycalu::CalculateEmployeePay(context, personNumber, kPersonFile);
  switch (pay.status) {
    case paycalu::PayStatus::Calculated:
    case paycalu::PayStatus::Cleared:
      break;
    case paycalu::PayStatus::NotFound:
      return Recalculation::NotFound;
    default:
      return Recalculation::LeftOut;
  }
  using platform::Ok;
  const long p = personNumber;
  // Reading stops at the first failure, so after LeftOut r may mix new and old records and must
  // not be used.
  if (!Ok(ReadMasterRecord(kRollFile, p, r.payroll)) || !Ok(ReadMasterRecord(kPayFile, p, r.period)) ||
      !Ok(ReadMasterRecord(kExtraFile, p, r.extra)) ||
      (withPersonal && !Ok(ReadMasterRecord(kPerPayFile, p, r.personal))))
    return Recalculation::LeftOut;
  return Recalculation::Stored;
}

}  // namespace payroll::taxforms
