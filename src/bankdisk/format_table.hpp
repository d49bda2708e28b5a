// A transfer format as data, and the one writer that runs it.
//
// A format is its input screen (WriterScreen), the names under which the
// screen's values fill the records (ScreenValue), and one layout per record
// kind with the record it goes to: the leading records of the first call,
// the employee's record, the closing records of the end call. A record's
// fields take their values by name (RecordValues):
//
//   from the screen     the names the format gives its screen values;
//   of every record     "record number": where the record is written;
//   of the employee     "account", "amount", "employee code" (as stored),
//                       "Thai name", "English name";
//   of closing records  "count" (the employees handed over) and "total"
//                       (the writer's running total of its file).
//
// What a format does differently it says in a few lines of its own: a
// subclass of TableWriter that adds values (CompanyValues, EmployeeValues,
// ClosingValues) or overrides a step of FormatWriter.
//
//   constexpr auto kDetail = lib::MakeLayout("detail", 43, {...});
//   FormatTable t{"FILE.TXT", 43, screen, {{"company code", 1}}, {},
//                 {lib::FixedRecord(kDetail), At::Count}, {}};
//   return std::make_unique<TableWriter>(setup, std::move(t));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bankdisk/bank_writer.hpp"
#include "lib/fixed_record.hpp"

namespace payroll::bankdisk {

// Values by the names of the fields they fill.
class RecordValues {
 public:
  // A later value of a name replaces the earlier one.
  RecordValues& Text(std::string_view name, std::string value);
  RecordValues& Amount(std::string_view name, double amount);
  RecordValues& Count(std::string_view name, std::int64_t n);
  RecordValues& Check(std::string_view name, std::uint64_t value);
  // The text of a name ("" when it has none).
  const std::string& TextOf(std::string_view name) const;
  // Gives every field of the record that is not constant the value of its
  // name. A field without a value, or with a value of another kind, is a
  // programming error (std::logic_error).
  void FillIn(lib::FixedRecord& record) const;

 private:
  enum class Kind { Text, Amount, Count, Check };
  struct Value {
    std::string_view name;  // the names are literals
    Kind kind = Kind::Text;
    std::string text;
    double amount = 0;
    std::int64_t count = 0;
    std::uint64_t check = 0;
  };
  Value& Slot(std::string_view name, Kind kind);
  std::vector<Value> values_;
};

// How a screen value becomes the text its records use.
enum class Use {
  AsTyped,
  Upper,   // ASCII letters upper-cased
  DDMMYY,  // of a date "DD-MM-YYYY", characters picked as they stand
  YYMMDD,
  DDMMYYYY,
  YYYYMMDD,
};

struct ScreenValue {
  std::string_view name;
  int field = 1;  // from 1
  Use use = Use::AsTyped;
};

// Where a record goes, for an end call (or an employee) of Count.
enum class At {
  First,       // record 1
  Count,       // record Count
  AfterCount,  // record Count + 1
  AfterAll,    // record Count + 2
  FileEnd,     // after the file's last record: its length / record length + 1
};

// Whether a leading record is written after Esc on the screen too.
enum class When { Always, UnlessEscaped };

struct RecordKind {
  lib::FixedRecord blank;  // of a constant layout
  At at = At::Count;
  When when = When::Always;
};

struct FormatTable {
  std::string_view file;  // the work file in the master folder ("": named by the writer)
  int recordLength = 0;
  WriterScreen screen;
  std::vector<ScreenValue> values;
  std::vector<RecordKind> leading;  // after the screen of the first call
  RecordKind employee;
  std::vector<RecordKind> closing;  // the end call's, in writing order
};

// The fields of the screens, by what they take: a code (kind 2), a date of
// today (kind 12, "DD-MM-YYYY"), a free text (kind 0).
WriterField CodeField(std::string_view label, int width, Initial initial = Initial::Blanks, bool blanksAllowed = false);
WriterField DateField(std::string_view label, bool blanksAllowed = false);
WriterField TextEntry(std::string_view label, int width, bool blanksAllowed, Initial initial = Initial::Blanks);
WriterScreen Screen(int valueColumn, std::vector<WriterField> fields);

// The screen's values converted for the records (also after Esc).
RecordValues ScreenValues(const std::vector<ScreenValue>& uses, const WriterValues& values);

// Upper-cases the value of field i in place and shows it again.
void UpperInPlace(screens::EntryForm& form, int i);

class TableWriter : public FormatWriter {
 public:
  TableWriter(const WriterSetup& setup, FormatTable table);

 protected:
  void Leading() override;
  void Employee(const TransferLine& line) override;
  void Closing(std::int32_t count) override;

  // The format's own values: of the company after the screen's (once, after
  // the screen), of an employee, of the closing records.
  virtual void CompanyValues(RecordValues&) {}
  virtual void EmployeeValues(RecordValues&, const TransferLine&) {}
  virtual void ClosingValues(RecordValues&, std::int32_t /*count*/) {}

  // Writes the closing records of the table into f.
  void WriteClosing(WorkFile& f, std::int32_t count);
  // Writes a record of a kind into f at its place for Count, with its record
  // number; a refused value stops the writer, named after the employee (line)
  // or, for a company record, the total or the count. False when it stopped.
  bool Put(WorkFile& f, const RecordKind& kind, RecordValues values, std::int32_t count,
           const TransferLine* line = nullptr);

  const FormatTable& Table() const { return table_; }
  WorkFile& File() { return file_; }
  const RecordValues& Company() const { return company_; }

 private:
  FormatTable table_;
  WorkFile file_;
  RecordValues company_;
};

}  // namespace payroll::bankdisk
