// The personnel files of the employee registration: "J!Person.DAT", the
// record-number entries of "J!Record.DAT" and "J!Sorted.DAT", and the
// work-status table "J!Status.dat". The registration owns these records; the
// payroll programs change only `PayRecordsMade` and write every other byte
// back as read.
#pragma once

#include <cstdint>

#include "records/codec.hpp"

namespace payroll::records {

struct PersonRecord {
  static constexpr int kLength = 150;
  static constexpr const char* kFileName = "J!Person.DAT";
  FixedText<9> EmployeeCode;
  FixedText<40> ThaiName;
  FixedText<40> EnglishName;
  std::uint8_t TitleCode = 0;  // code MOD 10: 1 MR., 2 MRS., 3 MISS
  FixedText<2> WorkStatusCode;
  FixedText<10> DepartmentCode;
  FixedText<10> StartDate;   // "DD-MM-YYYY", Buddhist era
  FixedText<10> ResignDate;  // blank when none
  Bytes<4> Unused122;
  FixedText<1> PersonFlag;      // " " or "D": pay records are checked when selected
  FixedText<1> PayRecordsMade;  // zero byte until EMPMAST has made the pay records
  Bytes<22> Unused128;

  template <class V>
  constexpr void Visit(V& v) {
    v("EmployeeCode", EmployeeCode);
    v("ThaiName", ThaiName);
    v("EnglishName", EnglishName);
    v("TitleCode", TitleCode);
    v("WorkStatusCode", WorkStatusCode);
    v("DepartmentCode", DepartmentCode);
    v("StartDate", StartDate);
    v("ResignDate", ResignDate);
    v("Unused122", Unused122);
    v("PersonFlag", PersonFlag);
    v("PayRecordsMade", PayRecordsMade);
    v("Unused128", Unused128);
  }
};
static_assert(RecordSize<PersonRecord>() == PersonRecord::kLength);

// A record of "J!Record.DAT" (code index) and "J!Sorted.DAT" (name index).
struct RecordNumberEntry {
  static constexpr int kLength = 4;
  std::int32_t PersonNumber = 0;

  template <class V>
  constexpr void Visit(V& v) {
    v("PersonNumber", PersonNumber);
  }
};
static_assert(RecordSize<RecordNumberEntry>() == RecordNumberEntry::kLength);

struct WorkStatusRecord {
  static constexpr int kLength = 41;
  static constexpr const char* kFileName = "J!Status.dat";
  FixedText<2> WorkStatusCode;
  FixedText<15> StatusName1;
  FixedText<15> StatusName2;
  FixedText<1> PayType;       // one of "MDHIO"
  FixedText<2> DaysPerMonth;  // decimal text
  FixedText<5> HoursPerDay;   // decimal text
  FixedText<1> RecordFlag;

  template <class V>
  constexpr void Visit(V& v) {
    v("WorkStatusCode", WorkStatusCode);
    v("StatusName1", StatusName1);
    v("StatusName2", StatusName2);
    v("PayType", PayType);
    v("DaysPerMonth", DaysPerMonth);
    v("HoursPerDay", HoursPerDay);
    v("RecordFlag", RecordFlag);
  }
};
static_assert(RecordSize<WorkStatusRecord>() == WorkStatusRecord::kLength);

// What wages and overtime are based on: the pay type with the days per month
// and hours per day of the employee's work status.
struct WorkStatusTerms {
  char PayType = 'M';
  float DaysPerMonth = 30;
  float HoursPerDay = 8;
  bool operator==(const WorkStatusTerms&) const = default;
};

// The terms of a status record; nullptr (a code the table does not hold, an
// empty table) gives the defaults: "M", 30 days, 8 hours. A pay type outside
// "MDHIO" counts as "M"; a number of 0 or less keeps its default.
WorkStatusTerms TermsOfWorkStatus(const WorkStatusRecord* found);

}  // namespace payroll::records
