// The calculation stamp: whether an employee's stored amounts belong to the
// current calculation pass.
//
// "P!System.SYS" carries the pass's mark, `CalcFlag`, set outside the
// system; each employee's `PayrollRecord` carries `CalcStamp`. The amounts
// stand when the stamp equals the mark: every rule then returns the stored
// amount and writes no amount, so amounts adjusted in CALCSTEP survive the
// batch recalculation of the same pass. The stamp moves through three
// values:
//   prepared    a blank, written when the period record is prepared;
//   recompute   one below the mark, while the items that depend on an
//               adjusted amount are computed again;
//   stored      the mark itself, written once the full calculation or an
//               adjustment has been stored.
// A mark that is blank or a zero byte would equal the stamp of a prepared or
// a blank record, so that nothing would ever be computed: such a mark counts
// as not set and the calculation refuses to open.
#pragma once

namespace payroll::pay {

inline bool CalcFlagSet(char calcFlag) { return calcFlag != ' ' && calcFlag != '\0'; }

inline constexpr char kPreparedStamp = ' ';

// The character one below the mark; a mark of code 0 gives code 1.
inline char RecomputeStamp(char calcFlag) {
  const auto code = static_cast<unsigned char>(calcFlag);
  return static_cast<char>(code == 0 ? 1 : code - 1);
}

inline char StoredStamp(char calcFlag) { return calcFlag; }

inline bool AmountsStand(char calcStamp, char calcFlag) { return calcStamp == calcFlag; }

}  // namespace payroll::pay
