// "TrStep.DAT" of the master folder, record 1: what CALCPICK hands to
// CALCSTEP, and where CALCPICK continues when it starts again.
#pragma once

#include <cstdint>

#include "records/codec.hpp"

namespace payroll::records {

struct StepHandoffRecord {
  static constexpr int kLength = 35;
  static constexpr const char* kFileName = "TrStep.DAT";
  double PersonNumber = 0;  // the record number in "J!Person.DAT"
  std::int16_t FileBase = 0;  // CALCSTEP's first file number (11)
  std::int16_t EmploymentCheckStatus = 0;
  std::int16_t StepMode = 0;  // 1 adjust amounts, 0 show the steps
  FixedText<12> PeriodFolder;
  FixedText<9> EmployeeCode;

  template <class V>
  constexpr void Visit(V& v) {
    v("PersonNumber", PersonNumber);
    v("FileBase", FileBase);
    v("EmploymentCheckStatus", EmploymentCheckStatus);
    v("StepMode", StepMode);
    v("PeriodFolder", PeriodFolder);
    v("EmployeeCode", EmployeeCode);
  }
};
static_assert(RecordSize<StepHandoffRecord>() == StepHandoffRecord::kLength);

}  // namespace payroll::records
