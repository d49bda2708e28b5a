// One page of an employee on the entry-form engine: its record file, its
// field table, how it loads and stores the record, and its own checks and
// keys (the engine's hooks). The personal, salary, insurance and tax, and
// loan pages are EmployeePages; RunEmployeePage runs any of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.hpp"
#include "screens/entry_form.hpp"

namespace payroll::empmast {

class EmployeePage : public screens::EntryFormPage {
 public:
  explicit EmployeePage(int languageFlag) : lang_(languageFlag) {}
  virtual std::string FileName() const = 0;
  virtual int RecordLength() const = 0;
  virtual bool UsesPayGroups() const { return false; }
  virtual bool SavesBottomRow() const { return false; }
  virtual void Build(screens::EntryForm& form) = 0;
  // Takes the record as read and, when it carries the marker, loads the
  // fields from it. The pay groups are open on payGroupFile when the page
  // uses them.
  virtual platform::Outcome Load(screens::EntryForm& form, std::string_view bytes, int payGroupFile) = 0;
  // Runs before the record is written; Skipped: nothing is written.
  virtual platform::Outcome BeforeWrite(screens::EntryForm&) { return platform::Outcome::Done; }
  // The record to write: the record as read (the blank one when it was
  // never built) with the page's fields, marked.
  virtual std::string Store(const screens::EntryForm& form) const = 0;

 protected:
  bool English() const { return lang_ != 0; }
  std::string Label(std::string_view english, std::string_view thai) const {
    return std::string(English() ? english : thai);
  }
  int lang_;
};

// Runs a page of the employee: opens its file on f (and "P!IdPay.DAT" on
// f + 1 while the page loads, when it uses the pay groups), locks the
// employee's record for as long as the page is open, builds, loads, draws
// and edits the form in the box of the page, and writes the record when
// the page counts as changed. A lock or a read given up leaves the page
// unopened; a write given up leaves it unsaved, says so and keeps the
// fields on the page to be saved again.
void RunEmployeePage(EmployeePage& page, int f, std::int32_t personNumber, const std::string& title,
                     long helpTopic);

// The form fields of the pages: typed entry ("k") and a choice list ("C").
screens::EntryField TypedField(int row, int column, int length, int fieldKind, std::string label,
                               screens::InputLanguage keyboard);
screens::EntryField ChoiceField(int row, int column, int length, std::string label,
                                std::vector<std::string> options, screens::ChoiceCoding coding = {});

// An amount as the pages show it: rounding method 1, 7 digits and 2
// decimals.
inline constexpr int kAmountCode = 72;
std::string AmountText(double value);

}  // namespace payroll::empmast
