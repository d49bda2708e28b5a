// "P!System.SYS" record 1 of the period folder, and "P!.DAT" record 1 of
// the master folder.
#pragma once

#include "records/codec.hpp"

namespace payroll::records {

struct SystemRecord {
  static constexpr int kLength = 100;
  static constexpr const char* kFileName = "P!System.SYS";
  FixedText<2> RegularIncomeCount;
  FixedText<2> RegularDeductionCount;
  FixedText<2> IrregularIncomeCount;
  FixedText<2> IrregularDeductionCount;
  FixedText<7> CurrentPeriod;  // "MM-YYYY", Buddhist era; third character "-" when set
  FixedText<1> CalcFlag;
  FixedText<4> SalaryPassword;
  // Fills the record up to its length: the fields before it take 8 + 7 + 1 + 4 = 20 of the 100
  // bytes.
  Bytes<80> Unused;

  // A visitor sees just the fields named here, so a new field needs a line here as well as its
  // declaration.
  template <class V>
  constexpr void Visit(V& v) {
    v("RegularIncomeCount", RegularIncomeCount);
    v("RegularDeductionCount", RegularDeductionCount);
    v("IrregularIncomeCount", IrregularIncomeCount);
    v("IrregularDeductionCount", IrregularDeductionCount);
    v("CurrentPeriod", CurrentPeriod);
    v("CalcFlag", CalcFlag);
    v("SalaryPassword", SalaryPassword);
    v("Unused", Unused);
  }
};
// Widening a field by 2 bytes must take 2 from Unused, or the build stops here.
static_assert(RecordSize<SystemRecord>() == SystemRecord::kLength);

struct ReturnProgramRecord {
  static constexpr int kLength = 8;
  static constexpr const char* kFileName = "P!.DAT";
  // Fills the whole record, so its width and kLength change together.
  FixedText<8> ProgramName;

  template <class V>
  constexpr void Visit(V& v) {
    v("ProgramName", ProgramName);
  }
};
static_assert(RecordSize<ReturnProgramRecord>() == ReturnProgramRecord::kLength);

}  // namespace payroll::records
