// "P!Tax.DAT" of the period folder (record 1 the tax parameters, records 2 on
// the income bands, all 173 bytes) and the employee's further tax data in
// "P!Roll2.DAT" of the master folder. Written outside the system.
#pragma once

#include <array>

#include "records/codec.hpp"

namespace payroll::records {

struct TaxParameterRecord {
  static constexpr int kLength = 173;
  static constexpr const char* kFileName = "P!Tax.DAT";
  float ExpenseRate = 0;
  double ExpenseCap = 0;
  double SelfAllowance = 0;
  double SpouseAllowance = 0;
  double ChildStudyingAllowance = 0;
  double ChildNotStudyingAllowance = 0;
  double LifeInsuranceCap = 0;
  double FundAllowanceCap = 0;
  double LoanInterestCap = 0;
  float DonationRate = 0;
  FixedText<1> InUse;  // "*" parameters defined
  float FundExemptRate = 0;
  double FundExemptCap = 0;
  double SpouseInsuranceCap = 0;
  Bytes<4> Unused93;
  float EducationDonationRate = 0;
  float SportDonationRate = 0;
  Bytes<68> Unused105;

  template <class V>
  constexpr void Visit(V& v) {
    v("ExpenseRate", ExpenseRate);
    v("ExpenseCap", ExpenseCap);
    v("SelfAllowance", SelfAllowance);
    v("SpouseAllowance", SpouseAllowance);
    v("ChildStudyingAllowance", ChildStudyingAllowance);
    v("ChildNotStudyingAllowance", ChildNotStudyingAllowance);
    v("LifeInsuranceCap", LifeInsuranceCap);
    v("FundAllowanceCap", FundAllowanceCap);
    v("LoanInterestCap", LoanInterestCap);
    v("DonationRate", DonationRate);
    v("InUse", InUse);
    v("FundExemptRate", FundExemptRate);
    v("FundExemptCap", FundExemptCap);
    v("SpouseInsuranceCap", SpouseInsuranceCap);
    v("Unused93", Unused93);
    v("EducationDonationRate", EducationDonationRate);
    v("SportDonationRate", SportDonationRate);
    v("Unused105", Unused105);
  }
};
static_assert(RecordSize<TaxParameterRecord>() == TaxParameterRecord::kLength);

// One income band; its lower limit is the total width of the in-use bands
// before it.
struct TaxBracketRecord {
  static constexpr int kLength = 173;
  static constexpr const char* kFileName = "P!Tax.DAT";
  float Rate = 0;  // percent
  double BandWidth = 0;
  Bytes<60> Unused12;
  FixedText<1> InUse;  // "*" row in use
  Bytes<100> Unused73;

  template <class V>
  constexpr void Visit(V& v) {
    v("Rate", Rate);
    v("BandWidth", BandWidth);
    v("Unused12", Unused12);
    v("InUse", InUse);
    v("Unused73", Unused73);
  }
};
static_assert(RecordSize<TaxBracketRecord>() == TaxBracketRecord::kLength);

struct PayrollExtraRecord {
  static constexpr int kLength = 200;
  static constexpr const char* kFileName = "P!Roll2.DAT";
  FixedText<3> GroupMarker;  // "K_Z" switches the further allowances on
  double RmfAmount = 0;
  Bytes<8> Unused11;
  double LtfAmount = 0;
  double ParentAllowanceTotal = 0;
  Bytes<105> Unused35;
  FixedText<4> ParentFlags;  // one per parent; "Y" or "y" applies
  std::array<double, 4> ParentAmounts{};
  Bytes<24> Unused176;

  template <class V>
  constexpr void Visit(V& v) {
    v("GroupMarker", GroupMarker);
    v("RmfAmount", RmfAmount);
    v("Unused11", Unused11);
    v("LtfAmount", LtfAmount);
    v("ParentAllowanceTotal", ParentAllowanceTotal);
    v("Unused35", Unused35);
    v("ParentFlags", ParentFlags);
    v("ParentAmounts", ParentAmounts);
    v("Unused176", Unused176);
  }
};
static_assert(RecordSize<PayrollExtraRecord>() == PayrollExtraRecord::kLength);

}  // namespace payroll::records
