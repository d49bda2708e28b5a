// "P!IdPay.DAT" of the period folder: one pay group a record, at most 12 in
// use. Period masks are 16-bit numbers whose bit k - 1 marks period k.
#pragma once

#include <array>
#include <cstdint>

#include "records/codec.hpp"

namespace payroll::records {

struct PayGroupRecord {
  static constexpr int kLength = 157;
  static constexpr const char* kFileName = "P!IdPay.DAT";
  static constexpr int kMaxGroups = 12;
  FixedText<2> PayGroupCode;
  FixedText<20> PayGroupName;
  FixedText<1> TaxPayer;        // "1" employee, "2" company
  FixedText<1> TaxPeriod;       // "1" every period, "2" at month end
  FixedText<1> TaxMethod;       // "1" actual, "2" x 12, "3" lump rate, "4" lump payment
  float LumpRate = 0;           // flat tax rate in percent
  FixedText<1> RoundingMethod;  // "1" to "7"
  std::int16_t PaymentsPerMonth = 0;
  std::int16_t SalaryPeriodMask = 0;
  std::array<std::int16_t, 10> RegularItemPeriods{};
  std::int16_t CashBankPeriodMask = 0;
  FixedText<1> InUse;             // "*" in use, blank free
  FixedText<1> SalaryThisPeriod;  // "*" salary computed in the period being processed
  std::int16_t CurrentPeriodIndex = 0;
  FixedText<1> SocSecPeriod;   // "1" every period, "2" at month end
  FixedText<1> RemainderRule;  // "1" tax, "2" net pay, "3" tax to whole baht
  FixedText<1> FundPeriod;     // "1" every period, "2" at month end
  Bytes<94> Reserved63;

  template <class V>
  constexpr void Visit(V& v) {
    v("PayGroupCode", PayGroupCode);
    v("PayGroupName", PayGroupName);
    v("TaxPayer", TaxPayer);
    v("TaxPeriod", TaxPeriod);
    v("TaxMethod", TaxMethod);
    v("LumpRate", LumpRate);
    v("RoundingMethod", RoundingMethod);
    v("PaymentsPerMonth", PaymentsPerMonth);
    v("SalaryPeriodMask", SalaryPeriodMask);
    v("RegularItemPeriods", RegularItemPeriods);
    v("CashBankPeriodMask", CashBankPeriodMask);
    v("InUse", InUse);
    v("SalaryThisPeriod", SalaryThisPeriod);
    v("CurrentPeriodIndex", CurrentPeriodIndex);
    v("SocSecPeriod", SocSecPeriod);
    v("RemainderRule", RemainderRule);
    v("FundPeriod", FundPeriod);
    v("Reserved63", Reserved63);
  }
};
static_assert(RecordSize<PayGroupRecord>() == PayGroupRecord::kLength);

}  // namespace payroll::records
