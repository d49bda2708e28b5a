// The banks of the transfer run, by the number the menu leaves in
// "PAY_MEM.DAT": the screen name (records::BankScreenName), the work files
// with the record length of their copy to the diskette, and the writer
// where it is built.
#pragma once

#include <array>
#include <string_view>

#include "bankdisk/bank_formats.hpp"

namespace payroll::bankdisk {

struct BankWorkFile {
  std::string_view name;  // in the master folder; "" when the writer names it (Laem Thong)
  int copyRecordLength = 0;
};

enum class DisketteCopy {
  ByRecords,          // CopyFileByRecords with the file's record length
  // All but the last 75 bytes (Kasikorn; the same bytes as a copy byte by
  // byte, copied in the work file's records), and then the work file is
  // deleted.
  AllButClosingTail,
};

struct BankEntry {
  int number = 0;
  std::string_view bank;  // the bank's name in English
  std::array<BankWorkFile, 2> files{};  // the second: Nakornthon's "POP801"
  DisketteCopy copy = DisketteCopy::ByRecords;
  WriterMaker writer = nullptr;  // nullptr: no transfer format (bank 12)
};

// The bytes the Kasikorn copy leaves out: the tail of its closing record.
inline constexpr int kKasikornTailBytes = 75;

// The entry of bank 1-15; nullptr for any other number.
const BankEntry* FindBank(int bankNumber);

}  // namespace payroll::bankdisk
