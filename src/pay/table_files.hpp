// The set-up tables of the period folder as the rules read them: which file
// a table code names, and the records of a table file.
//
// A table code (the payroll record's `FundTable` or `SocSecTable`) names a
// file by its numeric value v: v = 1 is the base name + ".DAT" ("01", " 1"
// and "1 " agree), v of 2 or more the base name + the last two digits of
// v - 1 + ".DAT" ("02" is "P!Pool01.DAT", "12" "P!Pool11.DAT"); a value
// below 1 ("00", "AB", blank) names no table, and nothing is opened.
//
// Tables are written outside the system: a missing table reads as one
// without records and is never created.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "records/codec.hpp"
#include "text/basic.hpp"

namespace payroll::pay {

inline constexpr std::string_view kFundConditionBase = "P!Pool";
inline constexpr std::string_view kSocialSecurityBase = "P!Ins";

// The file name the code names, or none.
std::optional<std::string> TableFileName(std::string_view code, std::string_view baseName);

// How many records a table holds: every record the file has begun
// (a trailing part reads as a record whose missing bytes are zero), or its
// length over the record length rounded to a whole number, half to even
// (a trailing part of less than half a record is not read).
enum class RecordCount { Begun, Rounded };

// The number of records of a table file of length bytes.
long TableRecordCount(long length, int recordLength, RecordCount count);

// The bytes of the table file at path, read on fileNumber (opened read only
// and closed again); a missing file has none. With snapshots (a run that
// reads the tables for one employee after another), the bytes as the
// snapshots last read them while the file has not changed since. bytes
// points into owned or into the snapshots; version, when asked for, gets
// the snapshot's version (0 without snapshots). Skipped when the opening or
// the read was given up.
platform::Outcome ReadTableBytes(const std::string& path, int fileNumber, platform::FileSnapshots* snapshots,
                                 std::string& owned, std::string_view& bytes, unsigned long* version = nullptr);

// Record k (from 1) of a table's bytes; the bytes past the end read as
// zero.
template <class R>
R TableRecord(std::string_view bytes, long k) {
  const auto at = static_cast<std::size_t>(k - 1) * R::kLength;
  return records::Decode<R>(at < bytes.size() ? bytes.substr(at, R::kLength) : std::string_view{});
}

// The records of a table's bytes.
template <class R>
std::vector<R> TableRecords(std::string_view bytes, RecordCount count) {
  std::vector<R> table;
  const long n = TableRecordCount(static_cast<long>(bytes.size()), R::kLength, count);
  table.reserve(static_cast<std::size_t>(n));
  for (long k = 1; k <= n; ++k) table.push_back(TableRecord<R>(bytes, k));
  return table;
}

// Reads every record of the table at path (see ReadTableBytes).
template <class R>
platform::Outcome ReadTableFile(const std::string& path, int fileNumber, std::vector<R>& table,
                                RecordCount count = RecordCount::Begun, platform::FileSnapshots* snapshots = nullptr) {
  table.clear();
  std::string owned;
  std::string_view bytes;
  if (!platform::Ok(ReadTableBytes(path, fileNumber, snapshots, owned, bytes))) return platform::Outcome::Skipped;
  table = TableRecords<R>(bytes, count);
  return platform::Outcome::Done;
}

// Record k (from 1) of the table the code names, in the folder: found is
// false when the code names no table or the table has no record k (out is
// then all zero bytes).
template <class R>
platform::Outcome ReadCodedTableRecord(const std::string& folder, std::string_view code, std::string_view baseName,
                                       int fileNumber, long k, R& out, bool& found,
                                       platform::FileSnapshots* snapshots = nullptr) {
  out = records::Decode<R>("");
  found = false;
  const auto name = TableFileName(code, baseName);
  if (!name) return platform::Outcome::Done;
  std::string owned;
  std::string_view bytes;
  if (!platform::Ok(ReadTableBytes(folder + *name, fileNumber, snapshots, owned, bytes)))
    return platform::Outcome::Skipped;
  if (k < 1 || k > TableRecordCount(static_cast<long>(bytes.size()), R::kLength, RecordCount::Begun))
    return platform::Outcome::Done;
  out = TableRecord<R>(bytes, k);
  found = true;
  return platform::Outcome::Done;
}

}  // namespace payroll::pay
