/*
 * Decides whether a user may open an employee by comparing two results: the rights string built by
 * GetUserRights and the one right that an employee's access record asks for. Both readers go
 * through ReadOnce, which opens, reads and closes within one call, so the same file number can
 * serve one file after another. Decoded records are then judged by functions that touch no file.
 */
#include "records/user_rights.hpp"

#include "platform/files.hpp"
#include "records/marker.hpp"

namespace payroll::records {

namespace {

using platform::Ok;

// Reads record k of a file opened on n; false when given up. The file is
// closed either way.
template <class R>
bool ReadOnce(int n, const std::string& dosPath, long k, R& record) {
  auto& files = platform::CurrentFiles();
  std::string bytes;
  // Get is skipped when Open was given up, and record keeps its old content unless both succeed.
  bool read = Ok(files.Open(n, dosPath, platform::FileMode::Random, R::kLength)) && Ok(files.Get(n, k, bytes));
  files.Close(n);
  if (read) record = Decode<R>(bytes);
  return read;
}

bool MarkedInUse(const FixedText<9>& marker, const FixedText<1>& inUse) {
  return marker.view() == kRecordMarker && inUse[0] == '*';
}

const std::string kNoRights(9, ' ');

}  // namespace

std::string RightsFromRecord(const UserRightsRecord& record) {
  std::string rights(kAllRights);
  if (!MarkedInUse(record.RecordMarker, record.InUse)) return rights;
  const auto& b = record.RightsBytes.b;
  if (b[9] == 10) return rights;
  // Bytes 1, 2, 0, 4 and then zeros give "12 4" followed by five blanks; blanking instead of
  // erasing keeps each right at its own position.
  for (int i = 1; i <= 9; ++i)
    if (b[i - 1] != i) rights[i - 1] = ' ';
  return rights;
}

int RequiredRightOf(const EmployeeAccessRecord& record) {
  if (!MarkedInUse(record.RecordMarker, record.InUse)) return 0;
  return (record.RequiredRight >= 1 && record.RequiredRight <= 9) ? record.RequiredRight : 0;
}

std::string GetUserRights(int userNumber, std::string& accountCode, int& fileBase, std::string_view masterFolder) {
  // Raised before the return for user 1, so the caller's number moves for every user.
  fileBase += 50;
  const int n = fileBase;
  if (userNumber == 1) return std::string(kAllRights);

  UserAccountRecord account;
  if (!ReadOnce(n, UserAccountRecord::kFileName, userNumber, account)) return kNoRights;
  if (account.DeletedMark[0] == 'D') return kNoRights;
  // Set before the rights are read, so a caller can get the code together with nine blanks.
  accountCode = account.UserCode.str();

  UserRightsRecord rights;
  if (!ReadOnce(n, std::string(masterFolder) + UserRightsRecord::kFileName, userNumber, rights)) return kNoRights;
  return RightsFromRecord(rights);
}

int EmployeeAccessAllowed(std::string_view rights, int fileNumber, std::int32_t personNumber,
                          std::string_view masterFolder) {
  EmployeeAccessRecord access;
  if (!ReadOnce(fileNumber, std::string(masterFolder) + EmployeeAccessRecord::kFileName, personNumber, access))
    return 0;
  const int needed = RequiredRightOf(access);
  if (needed == 0) return 1;
  // Right 3 is looked up at index 2 and must be the character '3'; a shorter string fails the size
  // test first.
  return (rights.size() >= static_cast<std::size_t>(needed) && rights[needed - 1] == static_cast<char>('0' + needed))
             ? 1
             : 0;
}

}  // namespace payroll::records
