/*
 * Turns table codes into file names and fetches a table's bytes, from snapshots when given and
 * from disk otherwise; the templates in the header decode those bytes into records.
 */
#include "pay/table_files.hpp"

namespace payroll::pay {

std::optional<std::string> TableFileName(std::string_view code, std::string_view baseName) {
  const double v = text::Val(code);
  if (v < 1) return std::nullopt;
  const long n = static_cast<long>(v);
  if (n == 1) return std::string(baseName) + ".DAT";
  // The remainder keeps the number at two digits, so code 101 gives "00".
  return std::string(baseName) + text::ZeroPad((n - 1) % 100, 2) + ".DAT";
}

// With records of 100 bytes, a file of 250 holds 3 begun records but 2 rounded ones, as 2.5 goes
// to the even number.
long TableRecordCount(long length, int recordLength, RecordCount count) {
  return count == RecordCount::Begun ? (length + recordLength - 1) / recordLength
                                     : text::CLng(static_cast<double>(length) / recordLength);
}

platform::Outcome ReadTableBytes(const std::string& path, int fileNumber, platform::FileSnapshots* snapshots,
                                 std::string& owned, std::string_view& bytes, unsigned long* version) {
  bytes = {};
  owned.clear();
  if (version) *version = 0;
  if (snapshots) {
    platform::FileSnapshots::View view;
    if (!platform::Ok(snapshots->Read(path, fileNumber, view))) return platform::Outcome::Skipped;
    if (!view.missing) bytes = *view.bytes;
    if (version) *version = view.version;
    return platform::Outcome::Done;
  }
  if (!platform::FileExists(path)) return platform::Outcome::Done;
  auto& files = platform::CurrentFiles();
  if (!platform::Ok(files.Open(fileNumber, path, platform::FileMode::ReadOnly, 1))) return platform::Outcome::Skipped;
  const bool read = platform::Ok(files.GetAll(fileNumber, owned));
  // Closed before the result is checked, so a failed read also frees the file number.
  files.Close(fileNumber);
  if (!read) return platform::Outcome::Skipped;
  bytes = owned;
  return platform::Outcome::Done;
}

}  // namespace payroll::pay
