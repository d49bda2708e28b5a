// EMPMAST's two tables, kept by one editor: the pay groups ("P!IdPay.DAT"
// of the period folder, menu code 4010700) and the bank branches
// ("P!IdBank.DAT" of the master folder, menu code 4010800).
//
// The editor handles one record a call: the code field loads a record in
// use with that code or starts a new one, the other fields edit it, F8
// frees it, F3 lists the table on the screen or the printer. Another
// workstation may change the table while a record is edited: a save and a
// freeing each hold the table's whole-file lock for one pass over the file
// as it stands then, and find the record by its code, never by a number
// remembered from the load. The pay groups stay sorted: every save writes
// the groups in use (at most 12) in ascending order of their bytes, then
// blank records to the file's old length, in one write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "records/bank_branch_record.hpp"
#include "records/codec.hpp"
#include "records/pay_group_record.hpp"
#include "text/basic.hpp"

namespace payroll::empmast {

enum class SetupTable { PayGroups = 1, Banks = 2 };

// Menu codes 4010700 (mode 1, pay groups) and 4010800 (mode 2, banks): the
// program's screen with the table's title, then the editor again and again
// until it returns the marker.
void RunPayTableSetup(int mode);

// The code that stands for none: ".." for pay groups, "..." for banks.
std::string NoCodeMarker(SetupTable table);

// Edits one record of the table on files fileNumber, + 1 and + 2, starting
// with code in the code field, in a box from row 8 that it leaves blank. Returns the code it ended with: the marker
// when the code field was left with Esc before a code was entered (or the
// table could not be read), otherwise the code entered (saved or not).
std::string EditSetupTable(std::string_view code, SetupTable table, int fileNumber);

// Bank number k (1-16) as the bank field offers it: its Thai text, or its
// code in English ("BKK" ... "FBCB", "..." for 16). Blank for any other k.
std::string BankChoiceText(int bank, int languageFlag);
// The bank's code ("BKK" for 1, ..., "..." for 16; "" for any other).
std::string BankCode(int bank);

// The records of a table as the file stands.
inline std::string_view CodeOf(const records::PayGroupRecord& r) { return r.PayGroupCode.view(); }
inline std::string_view CodeOf(const records::BankBranchRecord& r) { return r.BranchCode.view(); }
template <class R>
bool InUse(const R& r) {
  return r.InUse[0] == '*';
}

// Every whole record of the table open on file n; Skipped when a read was
// given up (records then holds those read before).
template <class R>
platform::Outcome ReadTable(int n, std::vector<R>& records) {
  records.clear();
  auto& files = platform::CurrentFiles();
  const long count = files.RecordCount(n);
  for (long k = 1; k <= count; ++k) {
    std::string bytes;
    if (!platform::Ok(files.Get(n, k, bytes))) return platform::Outcome::Skipped;
    records.push_back(records::Decode<R>(bytes));
  }
  return platform::Outcome::Done;
}

// The index of the first record in use with the code (trailing blanks
// aside), or -1.
template <class R>
int FindInUse(const std::vector<R>& records, std::string_view code) {
  for (std::size_t k = 0; k < records.size(); ++k)
    if (InUse(records[k]) && text::RTrim(CodeOf(records[k])) == text::RTrim(code)) return static_cast<int>(k);
  return -1;
}

// The first record in use with the code in the table open on file n; none
// when there is none or the reading was given up.
template <class R>
std::optional<R> FindInTable(int n, std::string_view code) {
  std::vector<R> records;
  // A record found before a read was given up is as good as any.
  static_cast<void>(ReadTable(n, records));
  const int k = FindInUse(records, code);
  if (k < 0) return std::nullopt;
  return records[static_cast<std::size_t>(k)];
}

}  // namespace payroll::empmast
