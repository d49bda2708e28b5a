// The set-up tables of the period folder that the pay rules read: overtime
// rates, pay items, calculation bases, provident-fund conditions and tables,
// and social security. They are written outside the system.
#pragma once

#include "records/codec.hpp"

namespace payroll::records {

// "P!OT.DAT": records 1 to 4 are the rates 1, 1.5, 2 and 3.
struct OvertimeRateRecord {
  static constexpr int kLength = 114;
  static constexpr const char* kFileName = "P!OT.DAT";
  float OtMultiplier = 0;  // with OtMethod "2" the fixed amount per hour
  FixedText<1> OtMethod;
  float OtDaysPerMonth = 0;  // 0: the employee's days per month
  float OtHoursPerDay = 0;   // 0: the employee's hours per day
  FixedText<1> InUse;
  Bytes<100> Unused14;

  template <class V>
  constexpr void Visit(V& v) {
    v("OtMultiplier", OtMultiplier);
    v("OtMethod", OtMethod);
    v("OtDaysPerMonth", OtDaysPerMonth);
    v("OtHoursPerDay", OtHoursPerDay);
    v("InUse", InUse);
    v("Unused14", Unused14);
  }
};
static_assert(RecordSize<OvertimeRateRecord>() == OvertimeRateRecord::kLength);

// "P!InOut.DAT": records 1 to 10 the regular slots, 11 to 25 the irregular
// slots 1 to 15.
struct PayItemRecord {
  static constexpr int kLength = 174;
  static constexpr const char* kFileName = "P!InOut.DAT";
  Bytes<3> Unused0;
  FixedText<20> ItemName;
  Bytes<20> Unused23;
  FixedText<10> ItemShortNameThai;
  FixedText<10> ItemShortNameEnglish;
  FixedText<1> ItemCalcMethod;  // "2" computed by condition
  double ItemRate = 0;          // 0 counts as 1
  FixedText<1> ItemKind;        // "2" days, "3" month, "4" day, "5" hour, "6" minute
  Bytes<101> Unused73;

  template <class V>
  constexpr void Visit(V& v) {
    v("Unused0", Unused0);
    v("ItemName", ItemName);
    v("Unused23", Unused23);
    v("ItemShortNameThai", ItemShortNameThai);
    v("ItemShortNameEnglish", ItemShortNameEnglish);
    v("ItemCalcMethod", ItemCalcMethod);
    v("ItemRate", ItemRate);
    v("ItemKind", ItemKind);
    v("Unused73", Unused73);
  }
};
static_assert(RecordSize<PayItemRecord>() == PayItemRecord::kLength);

// "P!Calu.DAT": one digit character per component of a calculation base.
struct CalcBaseRecord {
  static constexpr int kLength = 31;
  static constexpr const char* kFileName = "P!Calu.DAT";
  FixedText<1> BaseWageMark;
  FixedText<4> BaseOtMarks;  // rates 1, 1.5, 2, 3
  FixedText<10> BaseRegularMarks;
  FixedText<15> BaseIrregularMarks;
  Bytes<1> Unused30;

  template <class V>
  constexpr void Visit(V& v) {
    v("BaseWageMark", BaseWageMark);
    v("BaseOtMarks", BaseOtMarks);
    v("BaseRegularMarks", BaseRegularMarks);
    v("BaseIrregularMarks", BaseIrregularMarks);
    v("Unused30", Unused30);
  }
};
static_assert(RecordSize<CalcBaseRecord>() == CalcBaseRecord::kLength);

// "P!Pool.DAT" (fund table "01") or "P!Pool" + nn + ".DAT": one condition row
// a record, tested in record order.
struct FundConditionRecord {
  static constexpr int kLength = 125;
  static constexpr const char* kFileName = "P!Pool.DAT";
  float ConditionLimit = 0;
  FixedText<1> ConditionUnit;  // "3" years, "2" months, else days
  double EmployeeRate = 0;
  FixedText<1> EmployeeRateKind;  // "2" percentage, else fixed amount
  double CompanyRate = 0;
  FixedText<1> CompanyRateKind;  // "2" percentage, else fixed amount
  FixedText<1> ConditionOption;
  FixedText<1> ConditionActive;  // "*" row in use
  Bytes<100> Unused25;

  template <class V>
  constexpr void Visit(V& v) {
    v("ConditionLimit", ConditionLimit);
    v("ConditionUnit", ConditionUnit);
    v("EmployeeRate", EmployeeRate);
    v("EmployeeRateKind", EmployeeRateKind);
    v("CompanyRate", CompanyRate);
    v("CompanyRateKind", CompanyRateKind);
    v("ConditionOption", ConditionOption);
    v("ConditionActive", ConditionActive);
    v("Unused25", Unused25);
  }
};
static_assert(RecordSize<FundConditionRecord>() == FundConditionRecord::kLength);

// "P!TaPool.DAT": the record number is the numeric value of `FundTable`.
struct FundTableRecord {
  static constexpr int kLength = 20;
  static constexpr const char* kFileName = "P!TaPool.DAT";
  Bytes<2> Unused0;
  FixedText<1> FundMethod;      // "1" to "5"
  FixedText<3> FundSalaryDays;  // decimal text; 0: the period's WorkDays
  double FundCapAmount = 0;
  float FundExcessRate = 0;
  Bytes<2> Unused18;

  template <class V>
  constexpr void Visit(V& v) {
    v("Unused0", Unused0);
    v("FundMethod", FundMethod);
    v("FundSalaryDays", FundSalaryDays);
    v("FundCapAmount", FundCapAmount);
    v("FundExcessRate", FundExcessRate);
    v("Unused18", Unused18);
  }
};
static_assert(RecordSize<FundTableRecord>() == FundTableRecord::kLength);

// Record 1 of "P!Ins.DAT" (table "01") or "P!Ins" + nn + ".DAT".
struct SocialSecurityRecord {
  static constexpr int kLength = 135;
  static constexpr const char* kFileName = "P!Ins.DAT";
  float SocSecRate = 0;  // percent of the monthly base
  Bytes<30> Unused4;
  FixedText<1> SocSecActive;  // "*" table set up
  double SocSecMinBase = 0;
  double SocSecMaxBase = 0;
  FixedText<1> SocSecRounding;  // a rounding-method digit
  Bytes<83> Unused52;

  template <class V>
  constexpr void Visit(V& v) {
    v("SocSecRate", SocSecRate);
    v("Unused4", Unused4);
    v("SocSecActive", SocSecActive);
    v("SocSecMinBase", SocSecMinBase);
    v("SocSecMaxBase", SocSecMaxBase);
    v("SocSecRounding", SocSecRounding);
    v("Unused52", Unused52);
  }
};
static_assert(RecordSize<SocialSecurityRecord>() == SocialSecurityRecord::kLength);

}  // namespace payroll::records
