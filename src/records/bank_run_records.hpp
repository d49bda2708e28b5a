// The files of the bank transfer run that are made outside the system: the
// menu's bank choice "PAY_MEM.DAT", the selection list "P!InxSQL.INX" (also
// walked by TAXFORMS) and the company record "P!Comp.DAT", all in the master
// folder.
#pragma once

#include <cstdint>
#include <string>

#include "records/codec.hpp"

namespace payroll::records {

struct MenuChoiceRecord {
  static constexpr int kLength = 50;
  static constexpr const char* kFileName = "PAY_MEM.DAT";
  Bytes<16> Unused0;
  std::uint8_t BankNumber = 0;  // 1 to 15; 0 nothing to do
  Bytes<33> Unused17;

  template <class V>
  constexpr void Visit(V& v) {
    v("Unused0", Unused0);
    v("BankNumber", BankNumber);
    v("Unused17", Unused17);
  }
};
static_assert(RecordSize<MenuChoiceRecord>() == MenuChoiceRecord::kLength);

struct SelectionEntry {
  static constexpr int kLength = 15;
  static constexpr const char* kFileName = "P!InxSQL.INX";
  std::int32_t PersonNumber = 0;
  FixedText<1> GroupBreakFlag;  // "*" on the first entry of a new group
  FixedText<10> GroupKey;

  template <class V>
  constexpr void Visit(V& v) {
    v("PersonNumber", PersonNumber);
    v("GroupBreakFlag", GroupBreakFlag);
    v("GroupKey", GroupKey);
  }
};
static_assert(RecordSize<SelectionEntry>() == SelectionEntry::kLength);

struct CompanyRecord {
  static constexpr int kLength = 341;
  static constexpr const char* kFileName = "P!Comp.DAT";
  Bytes<140> Unused0;
  FixedText<50> CompanyNameEnglish;
  Bytes<140> Unused190;
  FixedText<10> CompanyCode;
  FixedText<1> InUse;  // "*" the record holds data

  template <class V>
  constexpr void Visit(V& v) {
    v("Unused0", Unused0);
    v("CompanyNameEnglish", CompanyNameEnglish);
    v("Unused190", Unused190);
    v("CompanyCode", CompanyCode);
    v("InUse", InUse);
  }
};
static_assert(RecordSize<CompanyRecord>() == CompanyRecord::kLength);

// The screen name of bank number 1-15 as BANKDISK shows it: TIS-620,
// blank-padded to 28 characters; "" for any other number.
std::string BankScreenName(int bankNumber);

}  // namespace payroll::records
