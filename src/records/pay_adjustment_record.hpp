// "P!PayADJ.DAT" of the master folder: the part of a period paid at the old
// salary. The record number is the period record's `AdjRecordNo`.
#pragma once

#include "records/codec.hpp"

namespace payroll::records {

struct PayAdjustmentRecord {
  static constexpr int kLength = 150;
  static constexpr const char* kFileName = "P!PayADJ.DAT";
  FixedText<9> RecordMarker;
  float OldWorkDays = 0;
  float OldOtHours1 = 0;
  float OldOtHours15 = 0;
  float OldOtHours2 = 0;
  float OldOtHours3 = 0;
  double OldWageAmount = 0;
  double OldOtAmount1 = 0;
  double OldOtAmount15 = 0;
  double OldOtAmount2 = 0;
  double OldOtAmount3 = 0;
  Bytes<9> Reserved69;   // blank
  Bytes<71> Reserved78;  // blank
  FixedText<1> RecordStatus;  // "*"

  template <class V>
  constexpr void Visit(V& v) {
    v("RecordMarker", RecordMarker);
    v("OldWorkDays", OldWorkDays);
    v("OldOtHours1", OldOtHours1);
    v("OldOtHours15", OldOtHours15);
    v("OldOtHours2", OldOtHours2);
    v("OldOtHours3", OldOtHours3);
    v("OldWageAmount", OldWageAmount);
    v("OldOtAmount1", OldOtAmount1);
    v("OldOtAmount15", OldOtAmount15);
    v("OldOtAmount2", OldOtAmount2);
    v("OldOtAmount3", OldOtAmount3);
    v("Reserved69", Reserved69);
    v("Reserved78", Reserved78);
    v("RecordStatus", RecordStatus);
  }
};
static_assert(RecordSize<PayAdjustmentRecord>() == PayAdjustmentRecord::kLength);

}  // namespace payroll::records
