// The text file that describes the sample company (data/sample/company.txt):
// blocks of "key = value" lines. A line starting at column 1 opens a block
// ("employee 001", "tax"); the indented lines below it are its values; "#"
// starts a comment line. Values are UTF-8; Text() gives them in TIS-620.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace payroll::tools {

// A fault in the sample file, with the line it was found on.
struct SampleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SampleEntry {
  std::string key;
  std::string value;  // UTF-8, blanks around it removed
  int line = 0;
  bool read = false;
};

struct SampleBlock {
  std::string kind;
  std::string id;  // "" for blocks without one
  int line = 0;
  std::vector<SampleEntry> entries;
};

// Splits the text into blocks; a line that is neither a block line, a
// "key = value" line inside a block, a comment nor blank is an error, and so
// is a key given twice in one block.
std::vector<SampleBlock> ParseSampleText(std::string_view utf8);

// The values of one block, converted and checked. Every reader marks its key
// as read; Finish() then names a key nobody read (a typing mistake). A key
// that is absent gives the stated default.
class BlockValues {
 public:
  explicit BlockValues(SampleBlock& block) : block_(&block) {}

  bool Has(std::string_view key) const;
  // TIS-620 text of at most width bytes.
  std::string Text(std::string_view key, std::size_t width);
  // One character out of allowed, as a text; def when absent.
  std::string Choice(std::string_view key, std::string_view allowed, char def);
  double Number(std::string_view key, double def = 0);
  long Whole(std::string_view key, long def, long min, long max);
  // A period mask from a flag text ("11", "01"): character k sets bit k - 1.
  std::int16_t Periods(std::string_view key, int maxPeriods);
  // count masks: one flag text for all of them, or count texts separated by
  // blanks.
  std::vector<std::int16_t> PeriodsEach(std::string_view key, int maxPeriods, std::size_t count);
  // A valid date "DD-MM-YYYY" (Buddhist era), or "" when absent.
  std::string Date(std::string_view key);
  bool YesNo(std::string_view key, bool def = false);
  // "slot:amount" pairs, slots 1 to maxSlot.
  std::vector<std::pair<int, double>> Slots(std::string_view key, int maxSlot);
  // A number of the block's id within min..max.
  long IdNumber(long min, long max) const;

  void Finish() const;
  // "line N (kind id)" for messages.
  std::string Where(int line = 0) const;
  [[noreturn]] void Fail(std::string_view key, const std::string& what) const;

 private:
  SampleEntry* Find(std::string_view key);
  const SampleEntry* Find(std::string_view key) const;
  std::int16_t Mask(std::string_view key, const std::string& flags, int maxPeriods) const;
  SampleBlock* block_;
};

}  // namespace payroll::tools
