// "P!IdBank.DAT" of the master folder: the bank branches the company deals
// with.
#pragma once

#include <cstdint>

#include "records/codec.hpp"

namespace payroll::records {

struct BankBranchRecord {
  static constexpr int kLength = 36;
  static constexpr const char* kFileName = "P!IdBank.DAT";
  FixedText<3> BranchCode;
  std::int16_t BankGroup = 0;  // branch group x 100 + bank number
  FixedText<30> BranchName;
  FixedText<1> InUse;  // "*" in use, blank free

  template <class V>
  constexpr void Visit(V& v) {
    v("BranchCode", BranchCode);
    v("BankGroup", BankGroup);
    v("BranchName", BranchName);
    v("InUse", InUse);
  }
};
static_assert(RecordSize<BankBranchRecord>() == BankBranchRecord::kLength);

}  // namespace payroll::records
