#include "paycalu/employee_pay.hpp"

#include "pay/calc_stamp.hpp"
#include "pay/overtime.hpp"
#include "pay/pay_decision.hpp"
#include "pay/pay_items.hpp"
#include "pay/period_amounts.hpp"
#include "pay/provident_fund.hpp"
#include "pay/social_security.hpp"
#include "pay/wage.hpp"
#include "pay/withholding_tax.hpp"
#include "platform/files.hpp"
#include "records/marker.hpp"
#include "records/pay_item_counts.hpp"
#include "records/system_record.hpp"
#include "text/basic.hpp"

namespace payroll::paycalu {

namespace {

using platform::CurrentFiles;
using platform::Ok;
using platform::Outcome;

// The amounts of the calculation screen's fields: seven places and two
// decimals. A narrower code would cut amounts.
constexpr int kAmountCode = 72;
constexpr int kModuleOffset = 50;

// The person record's lock on the caller's handle, for the whole call.
class PersonLock {
 public:
  PersonLock(int file, std::int32_t person) : file_(file), person_(person) {
    locked_ = Ok(CurrentFiles().Lock(file_, person_, person_));
  }
  ~PersonLock() {
    if (locked_) CurrentFiles().Unlock(file_, person_, person_);
  }
  PersonLock(const PersonLock&) = delete;
  PersonLock& operator=(const PersonLock&) = delete;
  bool Held() const { return locked_; }

 private:
  int file_;
  long person_;
  bool locked_ = false;
};

EmployeePay WithStatus(PayStatus status) {
  EmployeePay r;
  r.status = status;
  return r;
}
EmployeePay GivenUp() { return WithStatus(PayStatus::GivenUp); }

// Step 5 for the personal record: locked while it is tested, written blank
// when it lacks the marker. A run keeps the file open on keptFile.
Outcome MakePersonalRecord(const std::string& masterFolder, std::int32_t person, pay::CalcRun* run, int keptFile) {
  auto& files = CurrentFiles();
  const int f = run ? keptFile : files.FreeFile();
  if (f == 0) return Outcome::Skipped;
  const long n = person;
  const std::string path = masterFolder + records::PersonalPayRecord::kFileName;
  constexpr int length = records::PersonalPayRecord::kLength;
  Outcome outcome = run ? run->files.Open(f, path, platform::FileMode::Random, length)
                        : files.Open(f, path, platform::FileMode::Random, length);
  if (Ok(outcome)) outcome = files.Lock(f, n, n);
  if (Ok(outcome)) {
    records::PersonalPayRecord personal;
    outcome = records::ReadPayRecord(f, n, personal, records::BlankOptions::Batch(3));
    files.Unlock(f, n, n);
  }
  if (!run) files.Close(f);
  return outcome;
}

// Step 7: the calculation, on the open and locked record set.
EmployeePay Calculate(pay::CalcRecordSet& set, std::int16_t employmentStatus) {
  if (!Ok(pay::PreparePeriodRecord(set))) return GivenUp();
  EmployeePay result;
  pay::PayAmounts& a = result.amounts;
  using records::ItemClass;
  using pay::ItemSide;
  a[0] = pay::CalculateWage(set, kAmountCode, nullptr);
  a[5] = pay::CalculateIncomeDeductions(set, ItemSide::Income, ItemClass::Regular, kAmountCode, nullptr).total;
  a[6] = pay::CalculateIncomeDeductions(set, ItemSide::Income, ItemClass::Irregular, kAmountCode, nullptr).total;
  a[7] = pay::CalculateIncomeDeductions(set, ItemSide::Deduction, ItemClass::Regular, kAmountCode, nullptr).total;
  a[8] = pay::CalculateIncomeDeductions(set, ItemSide::Deduction, ItemClass::Irregular, kAmountCode, nullptr).total;
  const int rates[] = {1, 15, 2, 3};
  for (std::size_t k = 0; k < 4; ++k) a[1 + k] = pay::CalculateOvertime(set, rates[k], kAmountCode, nullptr);
  a[9] = pay::CalculateLoanRepayment(set, kAmountCode, nullptr);
  a[10] = pay::CalculateProvidentFund(set, kAmountCode, nullptr);
  a[11] = pay::CalculateSocialSecurity(set, kAmountCode, nullptr);
  a[12] = pay::CalculateWithholdingTax(set, kAmountCode, employmentStatus, nullptr);
  if (set.GivenUp() || !Ok(set.Store())) return GivenUp();

  // The remainder of the rounded net pay moves into the tax.
  const pay::NetPayTerms terms = pay::NetPayTerms::Of(set.group);
  const pay::NetPay net = pay::NetPayAndRemainder(a, terms, set.period.TaxDeduction, set.period.CompanyPaidTax);
  set.period.TaxDeduction = net.taxDeduction;
  set.period.CompanyPaidTax = net.companyPaidTax;
  if (!Ok(set.Store())) return GivenUp();

  set.payroll.CalcStamp[0] = pay::StoredStamp(set.calcFlag());
  if (!Ok(set.Store())) return GivenUp();
  result.status = PayStatus::Calculated;
  result.employmentStatus = employmentStatus;
  result.netPay = net.netPay;
  return result;
}

}  // namespace

Outcome PeriodRefusal(const std::string& periodFolder, int languageFlag, std::string& refusal) {
  auto& files = CurrentFiles();
  refusal.clear();
  const int f = files.FreeFile();
  std::string bytes;
  if (f == 0 || !Ok(files.Open(f, periodFolder + records::SystemRecord::kFileName, platform::FileMode::ReadOnly,
                               records::SystemRecord::kLength)))
    return Outcome::Skipped;
  const Outcome read = files.Get(f, 1, bytes);
  files.Close(f);
  if (!Ok(read)) return read;
  const auto system = records::Decode<records::SystemRecord>(bytes);
  if (!pay::CalcFlagSet(system.CalcFlag[0])) refusal = pay::CalcFlagNotSetText(languageFlag);
  else if (!records::ReadPayItemCounts(system).Fit()) refusal = records::PayItemsNotSetUpText(languageFlag);
  return Outcome::Done;
}

ListedPerson ReadListedPerson(int personFile, std::int32_t personNumber, records::PersonRecord& person) {
  auto& files = CurrentFiles();
  person = records::Decode<records::PersonRecord>("");
  if (personNumber > files.RecordCount(personFile)) return ListedPerson::NotFound;
  std::string bytes;
  if (!Ok(files.Get(personFile, personNumber, bytes))) return ListedPerson::GivenUp;
  person = records::Decode<records::PersonRecord>(bytes);
  // A record never written holds blanks or zero bytes where the code is.
  for (char c : person.EmployeeCode.view())
    if (c != ' ' && c != '\0') return ListedPerson::Found;
  return ListedPerson::NotFound;
}

EmployeePay CalculateEmployeePay(const pay::CalcContext& context, std::int32_t personNumber, int personFile,
                                 pay::CalcRun* run) {
  // 1. The person record, locked for the whole call.
  PersonLock personLock(personFile, personNumber);
  if (!personLock.Held()) return GivenUp();
  records::PersonRecord person;
  switch (ReadListedPerson(personFile, personNumber, person)) {
    case ListedPerson::Found:
      break;
    case ListedPerson::NotFound:
      return WithStatus(PayStatus::NotFound);
    case ListedPerson::GivenUp:
      return GivenUp();
  }

  // 2-4. The record set, with the employee's pay records locked.
  pay::CalcRecordSet set(context);
  pay::CalcOpen request;
  request.fileBase = personFile + kModuleOffset;
  request.personFile = personFile;
  request.personNumber = personNumber;
  request.payGroupOptions = records::PayGroupCheckOptions::BatchCalc();
  request.locks = {pay::RecordLock::RecordSet, pay::RecordLock::RecordSet};
  request.run = run;
  request.person = &person;  // read just now, under the lock
  const pay::OpenResult opened = set.Open(request);
  if (opened.status == pay::OpenStatus::Refused) {
    EmployeePay refused = WithStatus(PayStatus::Refused);
    refused.message = opened.message;
    return refused;
  }
  if (!opened.Opened()) return GivenUp();

  // 5. Missing records: the personal record under its own lock, then the
  // payroll and period records the set holds (each written only when it
  // was missing: the set writes a record only when it differs from the
  // file).
  const int personalFile = request.fileBase + pay::CalcRecordSet::kPersonalFileOffset;
  if (!Ok(MakePersonalRecord(context.masterFolder, personNumber, run, personalFile))) return GivenUp();
  records::BlankIfUninitialised(set.period, records::BlankOptions::Batch(3));
  if (!Ok(set.Store())) return GivenUp();

  // 6. Paid in this period, or cleared.
  const pay::PayDecision decision =
      pay::DecideEmployeePay(set.person, set.payroll, context.workDate,
                             pay::GroupThisPeriod::Of(set.payGroupCheck(), set.group), pay::PayDecisionMember::Batch);
  if (!decision.paid) {
    const int b = request.fileBase;
    if (!Ok(pay::ClearPeriodPay(b, b + 1, personNumber, decision.clearLevel, pay::ClearLocks::CallerHolds)))
      return GivenUp();
    EmployeePay cleared = WithStatus(PayStatus::Cleared);
    cleared.clearLevel = decision.clearLevel;
    return cleared;
  }

  // 7. The calculation. 8: the set and the person lock let go on return.
  return Calculate(set, decision.employmentStatus);
}

}  // namespace payroll::paycalu
