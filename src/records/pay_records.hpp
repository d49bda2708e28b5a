// The employee's pay records in the master folder, one record per employee at
// the employee record number: "P!PerPay.DAT" (personal and identity data),
// "P!Roll.DAT" (standing pay data) and "P!Pay.DAT" (the current period with
// its to-date totals), with the builders of their blank records.
//
// A record whose first nine bytes are not the marker counts as never
// initialised: whoever reads it starts from the blank record, never from the
// bytes as read (which would make every other program trust zero bytes).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/errors.hpp"
#include "records/codec.hpp"
#include "records/marker.hpp"

namespace payroll::records {

// The figures of one period, in file order: the recorded units and the
// computed amounts. The period record holds one value of each; the month and
// year records hold one value a slot, under the same names.
template <class R, class V>
constexpr void VisitPeriodFigures(R& r, V& v) {
  v("WorkDays", r.WorkDays);
  v("OtHours1", r.OtHours1);
  v("OtHours15", r.OtHours15);
  v("OtHours2", r.OtHours2);
  v("OtHours3", r.OtHours3);
  v("RegularItemUnits", r.RegularItemUnits);
  v("IrregularItemUnits", r.IrregularItemUnits);
  v("WageAmount", r.WageAmount);
  v("OtAmount1", r.OtAmount1);
  v("OtAmount15", r.OtAmount15);
  v("OtAmount2", r.OtAmount2);
  v("OtAmount3", r.OtAmount3);
  v("RegularItemAmounts", r.RegularItemAmounts);
  v("IrregularItemAmounts", r.IrregularItemAmounts);
  v("LoanRepayment", r.LoanRepayment);
  v("FundDeduction", r.FundDeduction);
  v("SocSecDeduction", r.SocSecDeduction);
  v("TaxDeduction", r.TaxDeduction);
  v("FundCompanyShare", r.FundCompanyShare);
  v("SocSecDays", r.SocSecDays);
  v("SocSecBase", r.SocSecBase);
  v("WageTypeIncome", r.WageTypeIncome);
  v("YearlyTypeIncome", r.YearlyTypeIncome);
  v("OccasionalIncome", r.OccasionalIncome);
}

struct PersonalPayRecord {
  static constexpr int kLength = 295;
  static constexpr const char* kFileName = "P!PerPay.DAT";
  FixedText<9> RecordMarker;
  FixedText<40> ThaiAddress1;
  FixedText<40> ThaiAddress2;
  FixedText<40> EnglishAddress1;
  FixedText<40> EnglishAddress2;
  FixedText<10> BirthDate;
  FixedText<15> Nationality;
  FixedText<1> InUse;
  FixedText<13> IdCardNumber;
  FixedText<30> IdCardIssuedAt;
  Bytes<57> Reserved238;  // blank

  template <class V>
  constexpr void Visit(V& v) {
    v("RecordMarker", RecordMarker);
    v("ThaiAddress1", ThaiAddress1);
    v("ThaiAddress2", ThaiAddress2);
    v("EnglishAddress1", EnglishAddress1);
    v("EnglishAddress2", EnglishAddress2);
    v("BirthDate", BirthDate);
    v("Nationality", Nationality);
    v("InUse", InUse);
    v("IdCardNumber", IdCardNumber);
    v("IdCardIssuedAt", IdCardIssuedAt);
    v("Reserved238", Reserved238);
  }
};
static_assert(RecordSize<PersonalPayRecord>() == PersonalPayRecord::kLength);

struct PayrollRecord {
  static constexpr int kLength = 437;
  static constexpr const char* kFileName = "P!Roll.DAT";
  FixedText<9> RecordMarker;
  FixedText<2> PayGroupCode;
  std::int16_t ResignPeriod = 0;
  FixedText<3> BankCode;
  FixedText<10> AccountNumber;
  double OldSalary = 0;
  double Salary = 0;
  std::array<double, 10> RegularItems{};
  std::array<double, 15> IrregularItems{};
  FixedText<10> SocSecNumber;
  FixedText<10> TaxNumber;
  FixedText<1> MaritalStatus;
  FixedText<1> TaxFilingKind;
  FixedText<1> ChildrenStudying;
  FixedText<1> ChildrenNotStudying;
  double LifeInsurancePremium = 0;
  FixedText<10> FundStartDate;
  double Donation = 0;
  double LoanInterestPaid = 0;
  FixedText<10> LoanDate;
  std::int16_t LoanPeriodMask = 0;
  double LoanPrincipal = 0;
  double LoanInterest = 0;
  double LoanInstalment = 0;
  FixedText<1> InUse;
  FixedText<1> CalcStamp;
  FixedText<1> TaxCondition;
  FixedText<10> FundJoinDate;
  FixedText<2> SocSecTable;
  FixedText<2> FundTable;
  Bytes<8> Reserved353;  // a double, 0
  FixedText<1> ResignMidYear;
  std::int32_t EducationDonation = 0;
  std::int32_t SportDonation = 0;
  std::int16_t SpousePremium = 0;
  Bytes<8> Reserved372;  // blank
  double ExtraIncome1 = 0;
  double ExtraIncome2 = 0;
  Bytes<8> Reserved396;  // a double, 0
  FixedText<1> FormerEmployerFlag;
  double FormerFundDeduction = 0;
  double FormerSocSecDeduction = 0;
  double FormerTaxWithheld = 0;
  double FormerIncome = 0;

  template <class V>
  constexpr void Visit(V& v) {
    v("RecordMarker", RecordMarker);
    v("PayGroupCode", PayGroupCode);
    v("ResignPeriod", ResignPeriod);
    v("BankCode", BankCode);
    v("AccountNumber", AccountNumber);
    v("OldSalary", OldSalary);
    v("Salary", Salary);
    v("RegularItems", RegularItems);
    v("IrregularItems", IrregularItems);
    v("SocSecNumber", SocSecNumber);
    v("TaxNumber", TaxNumber);
    v("MaritalStatus", MaritalStatus);
    v("TaxFilingKind", TaxFilingKind);
    v("ChildrenStudying", ChildrenStudying);
    v("ChildrenNotStudying", ChildrenNotStudying);
    v("LifeInsurancePremium", LifeInsurancePremium);
    v("FundStartDate", FundStartDate);
    v("Donation", Donation);
    v("LoanInterestPaid", LoanInterestPaid);
    v("LoanDate", LoanDate);
    v("LoanPeriodMask", LoanPeriodMask);
    v("LoanPrincipal", LoanPrincipal);
    v("LoanInterest", LoanInterest);
    v("LoanInstalment", LoanInstalment);
    v("InUse", InUse);
    v("CalcStamp", CalcStamp);
    v("TaxCondition", TaxCondition);
    v("FundJoinDate", FundJoinDate);
    v("SocSecTable", SocSecTable);
    v("FundTable", FundTable);
    v("Reserved353", Reserved353);
    v("ResignMidYear", ResignMidYear);
    v("EducationDonation", EducationDonation);
    v("SportDonation", SportDonation);
    v("SpousePremium", SpousePremium);
    v("Reserved372", Reserved372);
    v("ExtraIncome1", ExtraIncome1);
    v("ExtraIncome2", ExtraIncome2);
    v("Reserved396", Reserved396);
    v("FormerEmployerFlag", FormerEmployerFlag);
    v("FormerFundDeduction", FormerFundDeduction);
    v("FormerSocSecDeduction", FormerSocSecDeduction);
    v("FormerTaxWithheld", FormerTaxWithheld);
    v("FormerIncome", FormerIncome);
  }
};
static_assert(RecordSize<PayrollRecord>() == PayrollRecord::kLength);

struct PeriodPayRecord {
  static constexpr int kLength = 718;
  static constexpr const char* kFileName = "P!Pay.DAT";
  FixedText<9> RecordMarker;
  // Recorded units of the period.
  float WorkDays = 0;
  float OtHours1 = 0;
  float OtHours15 = 0;
  float OtHours2 = 0;
  float OtHours3 = 0;
  std::array<double, 10> RegularItemUnits{};
  std::array<double, 15> IrregularItemUnits{};
  // Computed amounts.
  double WageAmount = 0;
  double OtAmount1 = 0;
  double OtAmount15 = 0;
  double OtAmount2 = 0;
  double OtAmount3 = 0;
  std::array<double, 10> RegularItemAmounts{};
  std::array<double, 15> IrregularItemAmounts{};
  double LoanRepayment = 0;
  double FundDeduction = 0;
  double SocSecDeduction = 0;
  double TaxDeduction = 0;
  double FundCompanyShare = 0;
  float SocSecDays = 0;
  double SocSecBase = 0;
  double WageTypeIncome = 0;
  double YearlyTypeIncome = 0;
  double OccasionalIncome = 0;
  // Month-to-date totals (earlier periods of the month), from offset 545.
  double LoanRepaidMonth = 0;
  double FundDeductionMonth = 0;
  double FundCompanyShareMonth = 0;
  double SocSecDeductionMonth = 0;
  float SocSecDaysMonth = 0;
  double SocSecBaseMonth = 0;
  double TaxDeductionMonth = 0;
  double WageTypeIncomeMonth = 0;
  double YearlyTypeIncomeMonth = 0;
  double OccasionalIncomeMonth = 0;
  // Year-to-date totals (earlier months), up to offset 676.
  double LoanRepaidYear = 0;
  double FundDeductionYear = 0;
  double SocSecDeductionYear = 0;
  double TaxDeductionYear = 0;
  double WageTypeIncomeYear = 0;
  double YearlyTypeIncomeYear = 0;
  double OccasionalIncomeYear = 0;
  double AllowanceTotal = 0;
  double CompanyPaidTax = 0;
  FixedText<1> Reserved693;  // blank
  double FundBaseMonth = 0;
  double FundBase = 0;
  FixedText<1> Reserved710;  // blank
  std::int16_t AdjRecordNo = 0;  // 0 or two blanks: none
  std::int32_t KeptUnitsMask = 0;
  FixedText<1> RecordStatus;  // "*", "I", "i" or blank

  template <class V>
  constexpr void Visit(V& v) {
    v("RecordMarker", RecordMarker);
    VisitPeriodFigures(*this, v);
    v("LoanRepaidMonth", LoanRepaidMonth);
    v("FundDeductionMonth", FundDeductionMonth);
    v("FundCompanyShareMonth", FundCompanyShareMonth);
    v("SocSecDeductionMonth", SocSecDeductionMonth);
    v("SocSecDaysMonth", SocSecDaysMonth);
    v("SocSecBaseMonth", SocSecBaseMonth);
    v("TaxDeductionMonth", TaxDeductionMonth);
    v("WageTypeIncomeMonth", WageTypeIncomeMonth);
    v("YearlyTypeIncomeMonth", YearlyTypeIncomeMonth);
    v("OccasionalIncomeMonth", OccasionalIncomeMonth);
    v("LoanRepaidYear", LoanRepaidYear);
    v("FundDeductionYear", FundDeductionYear);
    v("SocSecDeductionYear", SocSecDeductionYear);
    v("TaxDeductionYear", TaxDeductionYear);
    v("WageTypeIncomeYear", WageTypeIncomeYear);
    v("YearlyTypeIncomeYear", YearlyTypeIncomeYear);
    v("OccasionalIncomeYear", OccasionalIncomeYear);
    v("AllowanceTotal", AllowanceTotal);
    v("CompanyPaidTax", CompanyPaidTax);
    v("Reserved693", Reserved693);
    v("FundBaseMonth", FundBaseMonth);
    v("FundBase", FundBase);
    v("Reserved710", Reserved710);
    v("AdjRecordNo", AdjRecordNo);
    v("KeptUnitsMask", KeptUnitsMask);
    v("RecordStatus", RecordStatus);
  }

  // The adjustment record number; two blank bytes count as none, like 0.
  int AdjustmentRecordNumber() const { return AdjRecordNo == 0x2020 ? 0 : AdjRecordNo; }
};
static_assert(RecordSize<PeriodPayRecord>() == PeriodPayRecord::kLength);

// The builders' variants: EMPMAST sets the defaults of a new payroll record
// (children counts, tax condition, table codes) and always clears a period
// record at level 3; the batch module leaves those defaults blank and clears
// at the level its caller gives.
enum class BlankForm { EmployeeMaster, Batch };

struct BlankOptions {
  BlankForm form = BlankForm::EmployeeMaster;
  int level = 3;  // for the period record
  static BlankOptions EmployeeMaster() { return {BlankForm::EmployeeMaster, 3}; }
  static BlankOptions Batch(int level) { return {BlankForm::Batch, level}; }
};

PersonalPayRecord BlankPersonalPayRecord();
PayrollRecord BlankPayrollRecord(BlankForm form);

// Clears the period record in place; the levels are cumulative:
//   1  the marker, 0 in every computed amount;
//   2  also 0 in the recorded units, reserved byte 693 blank, AdjRecordNo 0;
//   3  also 0 in every month-to-date and year-to-date total (bytes 545-676),
//      RecordStatus and reserved byte 710 blank.
// FundBaseMonth, FundBase and KeptUnitsMask keep what the record held.
void InitPayRecord(PeriodPayRecord& record, int level);

// The record to work on, given the record as read: unchanged when it carries
// the marker, otherwise rebuilt blank (the period record by the options'
// level). True when it was rebuilt. Every writer of a record that may lack
// the marker starts here, so that no field it does not edit is written from
// uninitialised bytes.
bool BlankIfUninitialised(PersonalPayRecord& record, const BlankOptions& options = {});
bool BlankIfUninitialised(PayrollRecord& record, const BlankOptions& options = {});
bool BlankIfUninitialised(PeriodPayRecord& record, const BlankOptions& options = {});

// The three records of one employee, as a program keeps them.
struct EmployeePayRecords {
  PersonalPayRecord personal;
  PayrollRecord payroll;
  PeriodPayRecord period;
};

// Builds the blank record of the layout the file name chooses (exactly
// "P!PerPay.DAT", "P!Roll.DAT" or "P!Pay.DAT") in the matching member of
// records, and writes it at recordNumber on fileNumber, where the caller has
// opened that file. The period record is cleared from what the member holds
// (the record as read). Any other name does nothing and is Done. Skipped
// when the write was given up: the caller abandons its work on the employee.
platform::Outcome CreateBlankEmployeeRecord(std::string_view fileName, int fileNumber, long recordNumber,
                                            EmployeePayRecords& records, const BlankOptions& options = {});

// Reads the record at recordNumber on fileNumber; when it lacks the marker,
// builds it blank and writes it back at once. Skipped when the read or that
// write was given up; the record is then not to be used.
platform::Outcome ReadPayRecord(int fileNumber, long recordNumber, PersonalPayRecord& record,
                                const BlankOptions& options = {});
platform::Outcome ReadPayRecord(int fileNumber, long recordNumber, PayrollRecord& record,
                                const BlankOptions& options = {});
platform::Outcome ReadPayRecord(int fileNumber, long recordNumber, PeriodPayRecord& record,
                                const BlankOptions& options = {});

}  // namespace payroll::records
