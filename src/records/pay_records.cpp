/*
 * Builds blank pay records and rebuilds those read without a marker. A read goes through Get,
 * Decode and the marker test, and only a rebuilt record is written back, by the same Encode and
 * Put as a newly created one. Personal and payroll records are replaced whole, while the period
 * record is cleared in place by level, so its earlier contents matter. File numbers must already
 * be open, since nothing here opens or closes them.
 */
#include "records/pay_records.hpp"

#include <string>

#include "platform/files.hpp"

namespace payroll::records {

namespace {

template <std::size_t N>
void FillBlanks(Bytes<N>& b) {
  b.b.fill(' ');
}

template <class R>
platform::Outcome WriteRecord(int fileNumber, long recordNumber, const R& record) {
  return platform::CurrentFiles().Put(fileNumber, recordNumber, Encode(record));
}

template <class R>
platform::Outcome ReadAndInitialise(int fileNumber, long recordNumber, R& record, const BlankOptions& options) {
  std::string bytes;
  // Decoding waits for a successful Get, so a read given up leaves the caller's record as it was.
  if (!platform::Ok(platform::CurrentFiles().Get(fileNumber, recordNumber, bytes))) return platform::Outcome::Skipped;
  record = Decode<R>(bytes);
  if (!BlankIfUninitialised(record, options)) return platform::Outcome::Done;
  // The record is already rebuilt in memory by now, so a write given up shows only in the outcome.
  return WriteRecord(fileNumber, recordNumber, record);
}

}  // namespace

PersonalPayRecord BlankPersonalPayRecord() {
  PersonalPayRecord r;
  r.RecordMarker = kRecordMarker;
  r.InUse = "*";
  FillBlanks(r.Reserved238);
  return r;
}

PayrollRecord BlankPayrollRecord(BlankForm form) {
  PayrollRecord r;  // texts blank, numbers 0, reserved doubles zero bytes
  r.RecordMarker = kRecordMarker;
  r.InUse = "*";
  r.CalcStamp[0] = '\0';
  // Reserved353 and Reserved396 are not filled because they hold doubles: zero bytes read as 0,
  // spaces would not.
  FillBlanks(r.Reserved372);
  if (form == BlankForm::EmployeeMaster) {
    r.ChildrenStudying = "0";
    r.ChildrenNotStudying = "0";
    r.TaxCondition = "1";
    r.SocSecTable = "01";
    r.FundTable = "01";
  }
  return r;
}

void InitPayRecord(PeriodPayRecord& r, int level) {
  // Each test is "at least", so level 2 runs the first two blocks; level 0 or below changes
  // nothing, not even the marker.
  if (level >= 1) {
    r.RecordMarker = kRecordMarker;
    r.WageAmount = r.OtAmount1 = r.OtAmount15 = r.OtAmount2 = r.OtAmount3 = 0;
    r.RegularItemAmounts.fill(0);
    r.IrregularItemAmounts.fill(0);
    r.LoanRepayment = r.FundDeduction = r.SocSecDeduction = r.TaxDeduction = r.FundCompanyShare = 0;
    r.SocSecDays = 0;
    r.SocSecBase = r.WageTypeIncome = r.YearlyTypeIncome = r.OccasionalIncome = 0;
    r.AllowanceTotal = r.CompanyPaidTax = 0;
  }
  // Level 1 stops short of this block, so the recorded units survive while the computed amounts
  // return to 0.
  if (level >= 2) {
    r.WorkDays = r.OtHours1 = r.OtHours15 = r.OtHours2 = r.OtHours3 = 0;
    r.RegularItemUnits.fill(0);
    r.IrregularItemUnits.fill(0);
    r.Reserved693 = " ";
    r.AdjRecordNo = 0;
  }
  if (level >= 3) {
    r.LoanRepaidMonth = r.FundDeductionMonth = r.FundCompanyShareMonth = r.SocSecDeductionMonth = 0;
    r.SocSecDaysMonth = 0;
    r.SocSecBaseMonth = r.TaxDeductionMonth = r.WageTypeIncomeMonth = r.YearlyTypeIncomeMonth = 0;
    r.OccasionalIncomeMonth = 0;
    r.LoanRepaidYear = r.FundDeductionYear = r.SocSecDeductionYear = r.TaxDeductionYear = 0;
    r.WageTypeIncomeYear = r.YearlyTypeIncomeYear = r.OccasionalIncomeYear = 0;
    r.RecordStatus = " ";
    r.Reserved710 = " ";
  }
}

bool BlankIfUninitialised(PersonalPayRecord& record, const BlankOptions&) {
  if (HasMarker(record)) return false;
  record = BlankPersonalPayRecord();
  return true;
}

bool BlankIfUninitialised(PayrollRecord& record, const BlankOptions& options) {
  if (HasMarker(record)) return false;
  record = BlankPayrollRecord(options.form);
  return true;
}

bool BlankIfUninitialised(PeriodPayRecord& record, const BlankOptions& options) {
  if (HasMarker(record)) return false;
  // The result is true whatever the level, so ReadAndInitialise writes the record back even after
  // a partial clearing.
  InitPayRecord(record, options.level);
  return true;
}

platform::Outcome CreateBlankEmployeeRecord(std::string_view fileName, int fileNumber, long recordNumber,
                                            EmployeePayRecords& records, const BlankOptions& options) {
  // Names are compared exactly, case included: "P!PAY.DAT" matches none of the three and nothing
  // is written.
  if (fileName == PersonalPayRecord::kFileName) {
    records.personal = BlankPersonalPayRecord();
    return WriteRecord(fileNumber, recordNumber, records.personal);
  }
  if (fileName == PayrollRecord::kFileName) {
    records.payroll = BlankPayrollRecord(options.form);
    return WriteRecord(fileNumber, recordNumber, records.payroll);
  }
  if (fileName == PeriodPayRecord::kFileName) {
    InitPayRecord(records.period, options.level);
    return WriteRecord(fileNumber, recordNumber, records.period);
  }
  return platform::Outcome::Done;
}

// The three overloads differ only in record type, which selects the layout decoded and the
// BlankIfUninitialised called; form matters only to the payroll record, level only to the period
// record.
platform::Outcome ReadPayRecord(int fileNumber, long recordNumber, PersonalPayRecord& record,
                                const BlankOptions& options) {
  return ReadAndInitialise(fileNumber, recordNumber, record, options);
}
platform::Outcome ReadPayRecord(int fileNumber, long recordNumber, PayrollRecord& record, const BlankOptions& options) {
  return ReadAndInitialise(fileNumber, recordNumber, record, options);
}
platform::Outcome ReadPayRecord(int fileNumber, long recordNumber, PeriodPayRecord& record,
                                const BlankOptions& options) {
  return ReadAndInitialise(fileNumber, recordNumber, record, options);
}

}  // namespace payroll::records
