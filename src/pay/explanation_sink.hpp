// The explanation sink: where a rule's explanation goes.
//
// Every rule takes an ExplanationSink*. With nullptr (the batch) the rule
// computes and stores and touches no page, screen or printer. With a sink
// (CALCSTEP) the rule builds its page in the sink's page whenever
// BuildsPage says so, prints it when the print flag is on and shows it when
// the view flag is on. Whatever shows, prints or asks goes through the
// sink's outlet, an interface whose screen side lives with the programs
// (src/calc/); tests plug in an outlet that captures what it is given.
//
//   view (ViewFlag)    1: build and show the page, also when the amounts
//                      stand (the rule still returns the stored amount)
//   print (PrintFlag)  1: build and print the page (one F10 request)
//   stepMode           1: amounts may be adjusted, 0: the steps are shown
//   languageFlag       1 English, 0 Thai (the item list's names)
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "pay/explanation_page.hpp"
#include "platform/errors.hpp"
#include "records/pay_item_counts.hpp"

namespace payroll::pay {

class CalcRecordSet;
struct ExplanationSink;
struct TaxExplanation;

// One item of a group of pay items (incomes or deductions of one class), as
// the group's list shows it.
struct PayItemEntry {
  int k = 0;           // the item's number in its group, from 1
  int slot = 0;        // its slot in the class
  std::string label;   // k with its blank, ") ", the short name, "    :"
  std::string text;    // the item's amount (FormatAmount, method 1)
};

enum class ItemSide { Income, Deduction };

struct PayItemList {
  ItemSide side = ItemSide::Income;
  records::ItemClass itemClass = records::ItemClass::Regular;
  int formatCode = 72;
  std::vector<PayItemEntry> items;
};

class ExplanationOutlet {
 public:
  virtual ~ExplanationOutlet() = default;
  // Shows the page in a window sized to its text and waits for a key. The
  // margin sets the window's left side; a negative margin asks for a window
  // that saves nothing under it.
  virtual void Show(const ExplanationPage& page, int margin) = 0;
  // Prints the page's lines 1-25 as one printout. Skipped when the printout
  // was given up; the outlet has then said "not printed".
  virtual platform::Outcome Print(const ExplanationPage& page) = 0;
  // Progress of a step that takes a while: current of total, on a screen row.
  virtual void Progress(long /*current*/, long /*total*/, int /*row*/) {}
  // The amount pop-ups over the page just shown: mode 1 lets the clerk type
  // a new amount, any other mode only shows it. amounts are slots 1-3.
  virtual void ShowCompanyContribution(const ExplanationPage& /*page*/, double& /*amount*/, int /*mode*/) {}
  virtual void ShowIncomeTotals(const ExplanationPage& /*page*/, std::array<double, 3>& /*amounts*/, int /*mode*/,
                                int /*kind*/) {}
  // The list of a group's items: the clerk looks at each amount, explains
  // (F5) or prints (F10) an item through CalculateIncomeDeductionItem, and in
  // adjust mode overwrites amounts, which go into the slots of set.period.
  // The entries' texts are kept up to date.
  virtual void RunItemList(CalcRecordSet& /*set*/, ExplanationSink& /*sink*/, PayItemList& /*list*/) {}
  // A printout that is not a page (the tax explanation's): its bytes as
  // they go to the printer (TIS-620, control codes, CR LF line ends), one
  // job. Skipped when it was given up; the outlet has then said so.
  virtual platform::Outcome PrintBytes(std::string_view /*bytes*/) { return platform::Outcome::Done; }
  // The gross-up of a tax the company bears: cycle n is being computed
  // (shown on row 8 from column 40); 0 clears that place.
  virtual void TaxCycle(int /*cycle*/) {}
  // The box that says the tax id is invalid; waits for a key.
  virtual void ShowInvalidTaxId() {}
  // The tax explanation screen over the figures of the two passes: the
  // clerk steps through its amounts and opens the page behind each (F5).
  virtual void RunTaxExplanation(CalcRecordSet& /*set*/, ExplanationSink& /*sink*/,
                                 const TaxExplanation& /*explanation*/) {}
};

struct ExplanationSink {
  ExplanationPage page;
  int view = 0;
  int print = 0;
  int stepMode = 0;
  int languageFlag = 0;
  ExplanationOutlet* outlet = nullptr;

  // Whether a rule builds its page: view, or print, or amounts that do not
  // stand (which are being computed, and so are explained).
  bool BuildsPage(bool amountsStand) const { return view == 1 || print == 1 || !amountsStand; }
};

// How a rule builds its page: a builder that does nothing without a sink or
// when no page is wanted. Building clears lines 1-25 first.
class PageBuilder {
 public:
  PageBuilder(ExplanationSink* sink, bool amountsStand);
  // A page built only when the view flag is on.
  static PageBuilder WhenViewed(ExplanationSink* sink);
  // A page built whenever there is a sink (a rule whose page also feeds a
  // summary of its caller).
  static PageBuilder Always(ExplanationSink* sink);
  explicit operator bool() const { return sink_ != nullptr; }

  void Line(int i, std::string_view text);
  void Place(int i, int column, std::string_view text);
  void Append(int i, std::string_view text);
  const std::string& Text(int i) const;
  // Prints when the print flag is on.
  void Print();
  // Sets the title and shows the page when the view flag is on.
  void Show(std::string_view title, int margin);
  // Whether the page is shown (the view flag).
  bool Shown() const;

 private:
  explicit PageBuilder(ExplanationSink* building) : sink_(building) {
    if (sink_) sink_->page.Clear();
  }
  ExplanationSink* sink_;
};

}  // namespace payroll::pay
