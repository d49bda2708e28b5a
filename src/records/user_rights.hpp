// The user's rights and the access level of each employee. The files are
// written by the suite's user administration; these programs only read them.
//
// A missing or unmarked rights record grants all rights, and user 1 always
// holds them: the system trusts the user number of the user context that the
// menu program writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/codec.hpp"

namespace payroll::records {

// "PASS-PAY.PAW" in the current folder, record number = user number.
struct UserAccountRecord {
  static constexpr int kLength = 128;
  static constexpr const char* kFileName = "PASS-PAY.PAW";
  Bytes<10> Unused0;
  FixedText<3> UserCode;
  Bytes<22> Unused13;
  FixedText<1> DeletedMark;  // "D" when the account is deleted
  Bytes<92> Unused36;

  template <class V>
  constexpr void Visit(V& v) {
    v("Unused0", Unused0);
    v("UserCode", UserCode);
    v("Unused13", Unused13);
    v("DeletedMark", DeletedMark);
    v("Unused36", Unused36);
  }
};
static_assert(RecordSize<UserAccountRecord>() == UserAccountRecord::kLength);

// "P!Pass.DAT" in the master folder, record number = user number.
struct UserRightsRecord {
  static constexpr int kLength = 30;
  static constexpr const char* kFileName = "P!Pass.DAT";
  FixedText<9> RecordMarker;
  Bytes<10> RightsBytes;  // byte i holds i when right i is held; byte 10 holds 10 for all rights
  FixedText<1> InUse;
  Bytes<10> Unused20;

  template <class V>
  constexpr void Visit(V& v) {
    v("RecordMarker", RecordMarker);
    v("RightsBytes", RightsBytes);
    v("InUse", InUse);
    v("Unused20", Unused20);
  }
};
static_assert(RecordSize<UserRightsRecord>() == UserRightsRecord::kLength);

// "P!order.DAT" in the master folder, record number = employee record number.
struct EmployeeAccessRecord {
  static constexpr int kLength = 20;
  static constexpr const char* kFileName = "P!order.DAT";
  FixedText<9> RecordMarker;
  std::int16_t RequiredRight = 0;  // 1-9; any other value: none
  FixedText<1> InUse;
  Bytes<8> Unused12;

  template <class V>
  constexpr void Visit(V& v) {
    v("RecordMarker", RecordMarker);
    v("RequiredRight", RequiredRight);
    v("InUse", InUse);
    v("Unused12", Unused12);
  }
};
static_assert(RecordSize<EmployeeAccessRecord>() == EmployeeAccessRecord::kLength);

inline constexpr std::string_view kAllRights = "123456789";

// The rights a rights record leaves of all rights: character i is the digit
// i when right i is held, else a blank.
std::string RightsFromRecord(const UserRightsRecord& record);

// The needed right of an access record, 0 for none.
int RequiredRightOf(const EmployeeAccessRecord& record);

// The rights string (9 characters) of a user. fileBase gains 50 and the files
// are opened one after the other on that number. accountCode is set only when
// the account record is read and not deleted. User 1 reads no file and holds
// all rights; a deleted account holds none. When a file operation is given
// up the user holds no rights.
std::string GetUserRights(int userNumber, std::string& accountCode, int& fileBase, std::string_view masterFolder);

// 1 when the rights open the employee, 0 when not (also when reading the
// access record was given up). Opens "P!order.DAT" of the master folder on
// fileNumber and closes it.
int EmployeeAccessAllowed(std::string_view rights, int fileNumber, std::int32_t personNumber,
                          std::string_view masterFolder);

}  // namespace payroll::records
