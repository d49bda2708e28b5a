/*
 * Writes a bank file from a FormatTable instead of code of its own. Values travel by name: the
 * screen's answers become the company values, each employee or closing record starts from a copy
 * of them and adds its own, and FillIn moves them into the fields of the same name. Put then works
 * out the record number and passes the record to Write. Formats change values through
 * CompanyValues, EmployeeValues and ClosingValues, which run after the standard values are set.
 */
#include "bankdisk/format_table.hpp"

#include <stdexcept>
#include <utility>

#include "text/basic.hpp"

namespace payroll::bankdisk {

// ---------------------------------------------------------------------------
// Values by name

RecordValues::Value& RecordValues::Slot(std::string_view name, Kind kind) {
  // A name has one value: setting it again clears the old one, whatever its kind. This is how a
  // format's hook replaces a standard value.
  for (Value& v : values_)
    if (v.name == name) {
      v = Value{name, kind, {}, 0, 0, 0};
      return v;
    }
  values_.push_back(Value{name, kind, {}, 0, 0, 0});
  return values_.back();
}

RecordValues& RecordValues::Text(std::string_view name, std::string value) {
  Slot(name, Kind::Text).text = std::move(value);
  return *this;
}

RecordValues& RecordValues::Amount(std::string_view name, double amount) {
  Slot(name, Kind::Amount).amount = amount;
  return *this;
}

RecordValues& RecordValues::Count(std::string_view name, std::int64_t n) {
  Slot(name, Kind::Count).count = n;
  return *this;
}

RecordValues& RecordValues::Check(std::string_view name, std::uint64_t value) {
  Slot(name, Kind::Check).check = value;
  return *this;
}

const std::string& RecordValues::TextOf(std::string_view name) const {
  // Returned for an unknown name or one of another kind; static, because the caller gets a
  // reference.
  static const std::string kNone;
  for (const Value& v : values_)
    if (v.name == name && v.kind == Kind::Text) return v.text;
  return kNone;
}

void RecordValues::FillIn(lib::FixedRecord& record) const {
  using lib::FieldKind;
  // The record's fields lead the search, so values that no field asks for, such as a Thai name in
  // a layout without one, are ignored.
  for (const lib::RecordField& f : record.Fields()) {
    if (f.kind == FieldKind::Const) continue;
    const Value* value = nullptr;
    for (const Value& v : values_)
      if (v.name == f.name) value = &v;
    const Kind wanted = f.kind == FieldKind::Text                                     ? Kind::Text
                        : f.kind == FieldKind::Amount || f.kind == FieldKind::Decimal ? Kind::Amount
                        : f.kind == FieldKind::Count                                  ? Kind::Count
                                                                                      : Kind::Check;
    // A missing value or one of the wrong kind is a mistake in the format table, not in the data,
    // so it throws instead of leaving a gap in the file.
    if (!value || value->kind != wanted)
      throw std::logic_error("no value of its kind for the field " + std::string(f.name));
    switch (wanted) {
      case Kind::Text:
        record.Text(f.name, value->text);
        break;
      case Kind::Amount:
        record.Amount(f.name, value->amount);
        break;
      case Kind::Count:
        record.Count(f.name, value->count);
        break;
      case Kind::Check:
        record.Check(f.name, value->check);
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// The screen's fields and values

WriterField CodeField(std::string_view label, int width, Initial initial, bool blanksAllowed) {
  return {std::string(label), width, 2, initial, {}, blanksAllowed};
}

WriterField DateField(std::string_view label, bool blanksAllowed) {
  return {std::string(label), 10, 12, Initial::Today, {}, blanksAllowed};
}

WriterField TextEntry(std::string_view label, int width, bool blanksAllowed, Initial initial) {
  return {std::string(label), width, 0, initial, {}, blanksAllowed};
}

WriterScreen Screen(int valueColumn, std::vector<WriterField> fields) {
  WriterScreen s;
  s.valueColumn = valueColumn;
  s.fields = std::move(fields);
  return s;
}

namespace {

std::string Converted(Use use, const std::string& v) {
  switch (use) {
    case Use::AsTyped: return v;
    case Use::Upper: return text::UCase(v);
    case Use::DDMMYY: return lib::DateDDMMYY(v);
    case Use::YYMMDD: return lib::DateYYMMDD(v);
    case Use::DDMMYYYY: return lib::DateDDMMYYYY(v);
    case Use::YYYYMMDD: return lib::DateYYYYMMDD(v);
  }
  return v;
}

}  // namespace

RecordValues ScreenValues(const std::vector<ScreenValue>& uses, const WriterValues& values) {
  RecordValues out;
  // All screen values are stored as text, so they can fill only text fields.
  for (const ScreenValue& u : uses) out.Text(u.name, Converted(u.use, values[u.field]));
  return out;
}

void UpperInPlace(screens::EntryForm& form, int i) {
  form.Value(i) = text::UCase(form.Value(i));
  form.DrawField(i);
}

// ---------------------------------------------------------------------------
// The writer

TableWriter::TableWriter(const WriterSetup& setup, FormatTable table)
    : FormatWriter(setup, table.screen),
      table_(std::move(table)),
      file_(std::string(table_.file), table_.recordLength) {
  // FormatWriter keeps a pointer to file_, which Begin uses to make the file at the first call.
  AddWorkFile(file_);
}

void TableWriter::Leading() {
  company_ = ScreenValues(table_.values, Values());
  // Called before any record is written, so values derived here also reach the employee and
  // closing records.
  CompanyValues(company_);
  // After Esc only the records marked Always are written.
  for (const RecordKind& kind : table_.leading)
    if (kind.when == When::Always || !Escaped()) Put(file_, kind, company_, 0);
}

void TableWriter::Employee(const TransferLine& line) {
  // A copy, so that one employee's values cannot leak into the next record.
  RecordValues v = company_;
  const records::PersonRecord& p = *line.person;
  v.Text("account", line.account)
      .Amount("amount", line.amount)
      .Text("employee code", p.EmployeeCode.str())
      .Text("Thai name", p.ThaiName.str())
      .Text("English name", p.EnglishName.str());
  EmployeeValues(v, line);
  Put(file_, table_.employee, std::move(v), line.count, &line);
}

void TableWriter::Closing(std::int32_t count) { WriteClosing(file_, count); }

void TableWriter::WriteClosing(WorkFile& f, std::int32_t count) {
  RecordValues v = company_;
  // Set before ClosingValues, which may therefore read or replace them.
  v.Count("count", count).Amount("total", Total());
  ClosingValues(v, count);
  // Stops at the first record that fails, since the writer has then stopped as well.
  for (const RecordKind& kind : table_.closing)
    if (!Put(f, kind, v, count)) return;
}

bool TableWriter::Put(WorkFile& f, const RecordKind& kind, RecordValues values, std::int32_t count,
                      const TransferLine* line) {
  if (!Writing()) return false;
  long k = 1;
  // With 3 employees, AfterCount gives record 4 and AfterAll record 5: the places after employees
  // that start at record 1, and after employees that start at record 2.
  switch (kind.at) {
    case At::First:
      k = 1;
      break;
    case At::Count:
      k = count;
      break;
    case At::AfterCount:
      k = static_cast<long>(count) + 1;
      break;
    case At::AfterAll:
      k = static_cast<long>(count) + 2;
      break;
    case At::FileEnd:
      // Takes the next record from the file's length: 246 bytes in records of 82 are 3 records, so
      // this one is number 4.
      k = f.Length() / f.recordLength() + 1;
      break;
  }
  // Set last, so a layout can print its own record number and no hook can change it.
  values.Count("record number", k);
  // The table's blank record is copied and stays unfilled for the next use.
  lib::FixedRecord r = kind.blank;
  values.FillIn(r);
  // The message needs an owner for a refused value: the employee if there is one, the total if
  // that field overflowed, otherwise the count.
  RefusedValue whose = RefusedValue::Count();
  if (line) {
    whose = RefusedValue::Employee(line->person->EmployeeCode.view());
  } else if (r.Overflow() && r.Overflow()->field == "total") {
    whose = RefusedValue::Total();
  }
  return Write(f, k, r, whose);
}

}  // namespace payroll::bankdisk
