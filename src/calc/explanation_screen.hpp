// The screen side of the explanation page: its window, its printout, the
// two amount pop-ups over it, the list of a group's pay items, and the
// outlet through which the pay rules reach all of them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "pay/calc_record_set.hpp"
#include "pay/explanation_page.hpp"
#include "pay/explanation_sink.hpp"
#include "pay/withholding_tax.hpp"
#include "platform/errors.hpp"
#include "platform/printer.hpp"

namespace payroll::calc {

// Where the page's window stands (rows 1-25, columns 1-80).
struct PageWindow {
  bool shown = false;  // false when lines 1-24 are all empty
  int top = 0, bottom = 0, left = 0, right = 0;
  int textColumn = 0;  // where each line starts
  int room = 0;        // a line this long or longer is cut and ends in "--"
};

// The window of lines 1-24: from the row above the first non-empty line
// (row 1 at the least, so that a line 1 keeps the window on the screen) to
// the row below the last; from column |margin| - 2 (the margin at least 3)
// to that column + the longest line + 8, at most 79.
PageWindow WindowOfPage(const pay::ExplanationPage& page, int margin);

// A line as the window shows it: cut to room - 1 bytes followed by "--"
// when it is room bytes or longer; the cut never leaves a Thai mark without
// the letter it sits on.
std::string ShownLine(const std::string& line, int room);

// mode -1 clears lines 1-25 (the title stays); any other mode shows the
// page in its window, in 7 on 0 with the title on the top edge in 10 on 4,
// and waits for one key. A margin of 0 or more saves the screen under the
// window and brings it back; a negative one saves nothing and blanks the
// whole screen at the end (the caller redraws). An empty page shows nothing
// and waits for nothing.
void ShowExplanationPage(pay::ExplanationPage& page, int mode, int margin);

// Prints the non-empty lines 1-25 as one printout, with a progress bar of
// the line number out of 25 on row 24. When the printout is given up,
// "not printed" flashes on row 25 and Skipped comes back.
platform::Outcome PrintExplanationPage(const pay::ExplanationPage& page, int languageFlag);
using platform::NotPrintedText;

// The company's provident-fund contribution of the period, over the page
// line that carries "บริษัท ออกเงินสมทบงวดนี้": shown, and in mode 1 typed
// anew (rounded to satang). Without the caption nothing is shown.
void ShowCompanyContribution(const pay::ExplanationPage& page, double& amount, int mode);
// The taxable income totals of the annual projection: kind 1 edits slots 1
// and 2 under "รวมป.ค่าจ้าง", any other kind slot 3 under the second
// caption, "รวมป.ครั้งคราว".
void ShowIncomeTotals(const pay::ExplanationPage& page, std::array<double, 3>& amounts, int mode, int kind);

// The list of a group's items (rows 24 - count to 23): the clerk steps
// through the amounts; F5 explains an item, F10 prints its page, F1 shows
// the group's help; in adjust mode (stepMode 1) a typed amount becomes the
// slot's computed amount, in show mode it is refused with "ไม่สามารถแก้ยอด".
// Esc computes the items again and closes the list; leaving the last item
// closes it too. A group without items flashes that it has none.
void RunItemList(pay::CalcRecordSet& set, pay::ExplanationSink& sink, pay::PayItemList& list);

// A printout that is not a page, as one job; when it is given up, "not
// printed" flashes on row 25 and Skipped comes back.
platform::Outcome PrintBytes(std::string_view bytes, int languageFlag);

// The gross-up of a tax the company bears: "บริษัทออกภาษีให้ (คำนวณรอบที่ n)"
// on row 8 from column 40 in 10 on 4; cycle 0 blanks columns 40-79.
void ShowTaxCycle(int cycle);

// The screen saved, a beep, the box of an invalid tax id (rows 10-12 from
// column 15 in 10 on 2), one key, the screen restored.
void ShowInvalidTaxId();

// Where each entry of the tax explanation stands (rows 1-25, columns 1-80).
struct TaxEntryPlace {
  int entry, row, column;
};
const std::vector<TaxEntryPlace>& TaxEntryPlaces();
// The entries the clerk steps through: the projected incomes and annual
// taxes of the passes run (2 and 4, then 12 and 14).
std::vector<int> TaxSelectableEntries(const pay::TaxExplanation& explanation);

// The tax explanation screen: the whole screen saved, the layout of the
// method (flat, or the regular, irregular and withheld tax), the summary
// entries at their places, the selectable amounts between "{" and "}".
// Up goes to the previous amount, any other key to the next (both wrap
// round), F1 stays, F5 opens the page behind the amount (the pass's income
// or annual-tax rule run again with the view on) and draws the screen again
// on the same amount; Esc restores the screen.
void RunTaxExplanation(pay::CalcRecordSet& set, pay::ExplanationSink& sink, const pay::TaxExplanation& explanation);

// The outlet of CALCSTEP's sink: every request of the rules on the screen
// and the printer.
class ScreenExplanationOutlet : public pay::ExplanationOutlet {
 public:
  explicit ScreenExplanationOutlet(int languageFlag) : languageFlag_(languageFlag) {}
  void Show(const pay::ExplanationPage& page, int margin) override;
  platform::Outcome Print(const pay::ExplanationPage& page) override;
  void Progress(long current, long total, int row) override;
  void ShowCompanyContribution(const pay::ExplanationPage& page, double& amount, int mode) override;
  void ShowIncomeTotals(const pay::ExplanationPage& page, std::array<double, 3>& amounts, int mode,
                        int kind) override;
  void RunItemList(pay::CalcRecordSet& set, pay::ExplanationSink& sink, pay::PayItemList& list) override;
  platform::Outcome PrintBytes(std::string_view bytes) override;
  void TaxCycle(int cycle) override;
  void ShowInvalidTaxId() override;
  void RunTaxExplanation(pay::CalcRecordSet& set, pay::ExplanationSink& sink,
                         const pay::TaxExplanation& explanation) override;

 private:
  int languageFlag_;
};

}  // namespace payroll::calc
