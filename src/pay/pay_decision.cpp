/*
 * Decides whether an employee is paid this period and, separately, resets the period record of one
 * who is not. Decide weighs the employment dates against the group's current period and gives
 * either a status to pay under or a clearing level; DecideEmployeePay adds the text of the dates.
 * ClearPeriodPay works on the payroll and period records of one person, with the person number as
 * record number, and passes its level to InitPayRecord.
 */
#include "pay/pay_decision.hpp"

#include <string>

#include "pay/calc_stamp.hpp"
#include "platform/files.hpp"
#include "records/marker.hpp"
#include "text/basic.hpp"

namespace payroll::pay {

namespace {

using platform::Ok;
using platform::Outcome;

PayDecision Paid(std::int16_t status) { return {true, status, 0, {}}; }
PayDecision Cleared(int level) { return {false, kEmployedStatus, level, {}}; }

PayDecision Decide(const records::PersonRecord& person, const records::PayrollRecord& payroll,
                   std::string_view workDate, const GroupThisPeriod& group, PayDecisionMember member) {
  switch (records::EmploymentOn(person, workDate)) {
    case records::EmploymentOnDate::Working:
      // The Launcher member counts a working employee as paid even when the group pays no salary
      // this period; it makes no difference for one who has left.
      if (group.paysSalary || member == PayDecisionMember::Launcher) return Paid(kEmployedStatus);
      return Cleared(1);
    case records::EmploymentOnDate::NotStarted:
      return Cleared(2);
    case records::EmploymentOnDate::Left:
      break;
  }
  // Left within the pay month: the month and year of the two dates agree.
  if (text::Right(person.ResignDate.view(), 7) != text::Right(workDate, 7)) return Cleared(2);
  if (payroll.ResignPeriod == 0) return Cleared(2);
  // The index counts from 0 and ResignPeriod from 1. With ResignPeriod 2, index 1 gives 2 <= 2 and
  // is paid; index 2 gives 3 and is cleared at level 1.
  if (group.paysSalary && group.currentPeriodIndex + 1 <= payroll.ResignPeriod) return Paid(kLeavingThisMonthStatus);
  return Cleared(1);
}

}  // namespace

PayDecision DecideEmployeePay(const records::PersonRecord& person, const records::PayrollRecord& payroll,
                              std::string_view workDate, const GroupThisPeriod& group, PayDecisionMember member) {
  PayDecision d = Decide(person, payroll, workDate, group, member);
  d.datesText = records::EmploymentDatesText(person, workDate);
  return d;
}

Outcome ClearPeriodPay(int payFile, int rollFile, std::int32_t personNumber, int level, ClearLocks locks) {
  auto& files = platform::CurrentFiles();
  const long n = personNumber;
  const bool take = locks == ClearLocks::Take;
  if (take && !Ok(files.Lock(payFile, n, n))) return Outcome::Skipped;
  auto unlock = [&] {
    if (!take) return;
    files.Unlock(rollFile, n, n);
    files.Unlock(payFile, n, n);
  };
  // The pay file is locked first and the payroll file second; if the second lock fails the first
  // is given back, so a skipped person leaves no lock behind.
  if (take && !Ok(files.Lock(rollFile, n, n))) {
    files.Unlock(payFile, n, n);
    return Outcome::Skipped;
  }
  std::string periodBytes, payrollBytes;
  // Both records are read before either is written, so a failed read changes nothing.
  if (!Ok(files.Get(payFile, n, periodBytes)) || !Ok(files.Get(rollFile, n, payrollBytes))) {
    unlock();
    return Outcome::Skipped;
  }

  auto payroll = records::Decode<records::PayrollRecord>(payrollBytes);
  Outcome outcome = Outcome::Done;
  // The stamp is set back before the pay is cleared: if its write fails, the period record is left
  // as it was. A payroll record without the marker is not touched, but the period record is still
  // cleared.
  if (records::HasMarker(payroll)) {
    payroll.CalcStamp[0] = kPreparedStamp;
    const std::string bytes = records::Encode(payroll);
    if (bytes != payrollBytes) outcome = files.Put(rollFile, n, bytes);
  }
  if (Ok(outcome)) {
    auto period = records::Decode<records::PeriodPayRecord>(periodBytes);
    records::BlankIfUninitialised(period, records::BlankOptions::Batch(3));
    records::InitPayRecord(period, level);
    const std::string bytes = records::Encode(period);
    // Compared as bytes, so a record that is already clear is not written again.
    if (bytes != periodBytes) outcome = files.Put(payFile, n, bytes);
  }
  unlock();
  return outcome;
}

Outcome ClearPeriodPay(std::string_view masterFolder, std::int32_t personNumber, int level) {
  auto& files = platform::CurrentFiles();
  const std::string folder(masterFolder);
  const int payFile = files.FreeFile();
  if (payFile == 0 || !Ok(files.Open(payFile, folder + records::PeriodPayRecord::kFileName,
                                     platform::FileMode::Random, records::PeriodPayRecord::kLength))) {
    if (payFile != 0) files.Close(payFile);
    return Outcome::Skipped;
  }
  // The second number is asked for only once the first file is open under its own.
  const int rollFile = files.FreeFile();
  Outcome outcome = Outcome::Skipped;
  if (rollFile != 0 && Ok(files.Open(rollFile, folder + records::PayrollRecord::kFileName,
                                     platform::FileMode::Random, records::PayrollRecord::kLength)))
    outcome = ClearPeriodPay(payFile, rollFile, personNumber, level);
  if (rollFile != 0) files.Close(rollFile);
  files.Close(payFile);
  return outcome;
}

}  // namespace payroll::pay
