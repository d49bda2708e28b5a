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

// Reads every record of the table at path (read only, on fileNumber, which
// is closed again). Skipped when the opening or a read was given up.
template <class R>
platform::Outcome ReadTableFile(const std::string& path, int fileNumber, std::vector<R>& table,
                                RecordCount count = RecordCount::Begun) {
  table.clear();
  if (!platform::FileExists(path)) return platform::Outcome::Done;
  auto& files = platform::CurrentFiles();
  if (!platform::Ok(files.Open(fileNumber, path, platform::FileMode::ReadOnly, R::kLength)))
    return platform::Outcome::Skipped;
  const long length = files.Length(fileNumber);
  const long n = count == RecordCount::Begun ? (length + R::kLength - 1) / R::kLength
                                             : text::CLng(static_cast<double>(length) / R::kLength);
  for (long k = 1; k <= n; ++k) {
    std::string bytes;
    if (!platform::Ok(files.Get(fileNumber, k, bytes))) {
      files.Close(fileNumber);
      return platform::Outcome::Skipped;
    }
    table.push_back(records::Decode<R>(bytes));
  }
  files.Close(fileNumber);
  return platform::Outcome::Done;
}

// Record k (from 1) of the table the code names, in the folder: found is
// false when the code names no table or the table has no record k (out is
// then all zero bytes).
template <class R>
platform::Outcome ReadCodedTableRecord(const std::string& folder, std::string_view code, std::string_view baseName,
                                       int fileNumber, long k, R& out, bool& found) {
  out = records::Decode<R>("");
  found = false;
  const auto name = TableFileName(code, baseName);
  if (!name) return platform::Outcome::Done;
  std::vector<R> table;
  if (!platform::Ok(ReadTableFile(folder + *name, fileNumber, table))) return platform::Outcome::Skipped;
  if (k < 1 || k > static_cast<long>(table.size())) return platform::Outcome::Done;
  out = table[static_cast<std::size_t>(k - 1)];
  found = true;
  return platform::Outcome::Done;
}

}  // namespace payroll::pay
