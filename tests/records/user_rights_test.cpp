// The rights string of a user and the access to an employee, from account
// and rights records written out by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "company_folders.hpp"
#include "platform/files.hpp"
#include "records/user_rights.hpp"
#include "support/error_handler.hpp"

using namespace payroll::records;
using payroll::platform::CurrentFiles;

namespace {

const char* const kMaster = "..\\MASTER\\";

// An account record of 128 bytes with the user's code at offset 10 and the deletion mark at offset
// 35.
std::string Account(const char* code, char mark) {
  std::string r(128, ' ');
  r.replace(10, 3, code);
  r[35] = mark;
  return r;
}

// A rights record: marker, the ten rights bytes, the in-use mark, ten unread bytes.
std::string Rights(const std::string& bytes, char inUse = '*', const char* marker = "+TAMBRIX+") {
  return std::string(marker) + bytes + inUse + std::string(10, ' ');
}
// Takes numbers so that a case can list rights as values; they are stored as raw bytes, not as
// digits.
std::string Bytes10(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

class UserRights : public payroll::testing::CompanyFolders {};

// Right n is granted when byte n holds the number n itself, and its digit then stands at place n,
// with a blank otherwise. User 8 has 3 in the second byte and so loses right 2. A tenth byte of 10
// grants all nine, as for user 3. A record that is absent, unmarked or not in use also leaves all
// nine.
TEST_F(UserRights, RightsStringTable) {
  struct Case {
    int user;
    char accountMark;
    std::string rightsRecord;  // empty: no record
    const char* rights;
    const char* accountCode;
  } cases[] = {
      // User 1 holds every right whatever the records say, and keeps its code.
      {1, ' ', Rights(std::string(10, '\0')), "123456789", "old"},
      {2, ' ', Rights(Bytes10({1, 0, 3, 0, 0, 0, 0, 0, 9, 0})), "1 3     9", "U02"},
      {3, ' ', Rights(Bytes10({0, 0, 0, 0, 0, 0, 0, 0, 0, 10})), "123456789", "U03"},
      {4, 'D', Rights(Bytes10({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})), "         ", "old"},
      {5, ' ', Rights(std::string(10, '\0'), '*', "+TAMBRIX-"), "123456789", "U05"},
      {6, ' ', Rights(std::string(10, '\0'), ' '), "123456789", "U06"},
      {7, ' ', "", "123456789", "U07"},
      {8, ' ', Rights(Bytes10({1, 3, 3, 4, 5, 6, 7, 8, 9, 9})), "1 3456789", "U08"},
      {9, 'd', Rights(Bytes10({0, 2, 0, 0, 0, 0, 0, 0, 0, 0})), " 2       ", "U09"},  // only "D" deletes
  };
  // The user number is the record number in both files, and all records are in place before the
  // first read.
  for (const Case& c : cases) {
    std::string code = "U0" + std::to_string(c.user);
    PutRecordBytes("PROG/PASS-PAY.PAW", c.user, Account(code.c_str(), c.accountMark));
    if (!c.rightsRecord.empty()) PutRecordBytes("MASTER/P!Pass.DAT", c.user, c.rightsRecord);
  }
  for (const Case& c : cases) {
    // The preset "old" shows whether the code was replaced: it stays for user 1 and for the
    // deleted user 4.
    std::string accountCode = "old";
    int fileBase = 1;
    EXPECT_EQ(GetUserRights(c.user, accountCode, fileBase, kMaster), c.rights) << "user " << c.user;
    EXPECT_EQ(accountCode, c.accountCode) << "user " << c.user;
    // The call moves the caller's file base up by 50 and must leave that file number closed for
    // the next case.
    EXPECT_EQ(fileBase, 51);
    EXPECT_FALSE(CurrentFiles().IsOpen(51));
  }
}

TEST_F(UserRights, AGivenUpReadGrantsNothing) {
  PutRecordBytes("PROG/PASS-PAY.PAW", 2, Account("U02", ' '));
  // The account stays readable, but the rights file cannot be reached without its folder. Unlike a
  // missing record, which leaves all rights, this failure must grant none.
  std::filesystem::remove_all(dir / "MASTER");
  payroll::testing::ScriptedErrorHandler skip;
  payroll::platform::ScopedErrorHandler scope(skip);
  std::string code;
  int base = 11;
  EXPECT_EQ(GetUserRights(2, code, base, kMaster), "         ");
  EXPECT_EQ(base, 61);
  EXPECT_FALSE(skip.seen.empty());
  // The employee check refuses as well, even for a user holding all nine rights.
  EXPECT_EQ(EmployeeAccessAllowed("123456789", 100, 1, kMaster), 0);
}

TEST_F(UserRights, AccessTable) {
  // An access record of 20 bytes: the marker, a two-byte little-endian right, the in-use mark and
  // eight blanks.
  auto access = [](const std::string& right, char inUse = '*', const char* marker = "+TAMBRIX+") {
    return std::string(marker) + right + inUse + std::string(8, ' ');
  };
  // The length is given because the second byte is zero and would otherwise end the string.
  const std::string three("\x03\x00", 2);
  // A required right from 1 to 9 admits the user only if that digit stands at its own place in the
  // rights string, so an empty string is refused. Values outside that range ask for nothing, and
  // so do records that are unmarked, unused or absent.
  struct Case {
    std::string record;  // empty: no record
    const char* rights;
    int allowed;
  } cases[] = {
      {access(three), "  3      ", 1},
      {access(three), "12 456789", 0},
      {access(three), "", 0},
      {access(std::string("\x0C\x00", 2)), "         ", 1},  // 12 counts as none
      {access(std::string("\xFF\xFF", 2)), "         ", 1},  // -1 as well
      {access(std::string("\x00\x00", 2)), "         ", 1},
      {access(std::string("\x09\x00", 2)), "123456789", 1},
      {access(std::string("\x09\x00", 2)), "12345678 ", 0},
      {access(std::string("\x01\x00", 2)), "9        ", 0},  // the digit must stand at its own place
      {access(three, ' '), "         ", 1},                   // not in use
      {access(three, '*', "+TAMBRIX "), "         ", 1},      // no marker
      {"", "         ", 1},                                  // no record
  };
  // Each case gets its own employee number, which is also its record number, so the last case asks
  // for a record that was never written.
  long person = 1;
  for (const Case& c : cases) {
    if (!c.record.empty()) PutRecordBytes("MASTER/P!order.DAT", person, c.record);
    EXPECT_EQ(EmployeeAccessAllowed(c.rights, 100, static_cast<std::int32_t>(person), kMaster), c.allowed)
        << "employee " << person;
    EXPECT_FALSE(CurrentFiles().IsOpen(100));
    ++person;
  }
}

}  // namespace
