// The screens of TAXFORMS's runs: the export's instructions and the
// withholder's form, the question before an existing file is replaced, the
// paper prompt of the printouts, the message of a tax table that is not set
// up, and the notice of the employees a run left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "taxforms/tax_lines.hpp"

namespace payroll::taxforms {

// The run's title at row 4.
void ShowExportTitle(TaxFileKind kind);
// The instructions for the tax authority's software; waits for a key.
void ShowExportInstructions(TaxFileKind kind);

// The withholder's form of the PND 1 and PND 1K files, on the entry-form
// engine: the tax number, the branch (four characters), the payment date,
// the period and the tax rate, at their defaults from the working date.
// A blank in the first three beeps and keeps the field; Up goes back (not
// before the first); Esc ends the run (false) with nothing written.
bool EditWithholderHeader(WithholderHeader& header, std::string_view workDate);

// The question before the file is replaced: asked only when the file
// holds data (it is looked at, never created). True when the file may be
// written: none there, an empty one, or Y (with its tune). A drive that is
// not ready goes to the error handler first; given up, the program takes
// its exit path.
bool MayReplaceTaxFile(const std::string& dosPath, std::string_view fileName);

// The paper prompt: true for Y, false for N or Esc; any other key asks
// again.
bool AskForPaper();

// The tax table's record 1 is not in use: a beep, the message at row 1 and
// a key.
void ShowTaxNotDefined();

// The employees a run left out (a record given up or in use, an entry that
// names no employee, a line that could not be built), in list order, and
// the notice that ends such a run. It keeps only what the notice shows, and
// a count of the rest.
class LeftOutList {
 public:
  // The employee's code, or the entry's place in the list when there is no
  // employee to name.
  void AddCode(std::string_view code);
  void AddEntry(long position);
  // Any other text in the place of a code (the list itself, when it was
  // not to be had).
  void AddText(std::string text);
  long Count() const { return count_; }

  // The notice, when anyone was left out: "INCOMPLETE: NOT IN THE FILE"
  // (or "NOT PRINTED"), the codes that fit, how many more, and a key.
  void Show(bool printRun, int languageFlag) const;
  static constexpr std::size_t kShown = 36;

 private:
  std::vector<std::string> shown_;
  long count_ = 0;
};

// The notice's texts, by language.
std::string IncompleteTitle(bool printRun, int languageFlag);
std::string MoreText(long more, int languageFlag);

}  // namespace payroll::taxforms
