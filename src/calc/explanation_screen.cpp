/*
 * Turns the text lines of an explanation page into a window on the screen or a printout, and gives
 * the pay rules one outlet to both. A page to be shown is measured into a window first, then its
 * lines are cut to the window's room and drawn, and one key is awaited. A printout runs as one
 * print job whose outcome is taken when the job is ended. The outlet keeps no state but the
 * language flag and passes its requests on to free functions.
 */
#include "calc/explanation_screen.hpp"

#include <algorithm>
#include <cstdlib>

#include "lib/module_screen.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"
#include "platform/printer.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::calc {

PageWindow WindowOfPage(const pay::ExplanationPage& page, int margin) {
  PageWindow w;
  int first = 0, last = 0;
  std::size_t longest = 0;
  for (int i = 1; i <= pay::ExplanationPage::kLastShownLine; ++i) {
    const std::string& line = page.Line(i);
    if (line.empty()) continue;
    if (first == 0) first = i;
    last = i;
    longest = std::max(longest, line.size());
  }
  if (first == 0) return w;
  // The margin's sign does not move the window; only its size counts here. With margin -10 and a
  // longest line of 40 bytes the window runs from column 8 to 56, the text starts in column 11 and
  // room is 44, so nothing is cut. Lines are cut only when the limit of 79 narrows the window.
  const int m = std::max(std::abs(margin), 3);
  w.shown = true;
  w.top = std::max(first - 1, 1);
  w.bottom = last + 1;
  w.left = m - 2;
  w.right = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(m) + longest + 6, 79));
  w.textColumn = w.left + 3;
  w.room = w.right - w.textColumn - 1;
  return w;
}

std::string ShownLine(const std::string& line, int room) {
  if (static_cast<int>(line.size()) < room) return line;
  // A room of 0 or less keeps nothing; without the floor the negative number would turn into a
  // huge size and the line would stay whole.
  std::size_t keep = static_cast<std::size_t>(std::max(room - 1, 0));
  // A mark sits on the letter before it: cut before the letter, not between.
  if (keep < line.size() && text::IsThaiCombining(static_cast<unsigned char>(line[keep]))) {
    while (keep > 0 && text::IsThaiCombining(static_cast<unsigned char>(line[keep]))) --keep;
  }
  return line.substr(0, keep) + "--";
}

void ShowExplanationPage(pay::ExplanationPage& page, int mode, int margin) {
  if (mode == -1) {
    page.Clear();
    return;
  }
  const PageWindow w = WindowOfPage(page, margin);
  if (!w.shown) return;
  lib::SaveRestoreScreenBox(w.top, w.left, w.bottom, w.right, margin >= 0 ? "i" : "iB");
  lib::SetScreenColor(10, 4);
  platform::Locate(w.top, w.left);
  platform::Print(page.Line(0));
  lib::SetScreenColor(7, 0);
  for (int i = w.top; i <= std::min(w.bottom, pay::ExplanationPage::kLastShownLine); ++i) {
    const std::string& line = page.Line(i);
    if (line.empty()) continue;
    platform::Locate(i, w.textColumn);
    platform::Print(ShownLine(line, w.room));
  }
  platform::CurrentConsole().ReadKey();
  if (margin >= 0) {
    lib::SaveRestoreScreenBox(w.top, w.left, w.bottom, w.right, "o");
  } else {
    lib::SaveRestoreScreenBox(1, 1, 25, 80, "oB");
  }
}

namespace {

platform::Outcome Deliver(platform::PrintJob& job, int languageFlag) {
  // The print calls before this are not checked, so a printout given up is noticed here.
  const platform::Outcome o = job.End();
  if (!platform::Ok(o)) lib::FlashMessage(25, 2, NotPrintedText(languageFlag));
  return o;
}

}  // namespace

platform::Outcome PrintExplanationPage(const pay::ExplanationPage& page, int languageFlag) {
  platform::PrintJob job;
  for (int i = 1; i <= pay::ExplanationPage::kLastLine; ++i) {
    if (!page.Line(i).empty()) job.PrintLine(page.Line(i));
    lib::DrawProgressBar(i, pay::ExplanationPage::kLastLine, 24, lib::kStepProgressMarks);
  }
  return Deliver(job, languageFlag);
}

platform::Outcome PrintBytes(std::string_view bytes, int languageFlag) {
  platform::PrintJob job;
  job.Print(bytes);
  return Deliver(job, languageFlag);
}

void ScreenExplanationOutlet::Show(const pay::ExplanationPage& page, int margin) {
  // Copied because ShowExplanationPage takes a page it may clear, while the caller's page is
  // const.
  pay::ExplanationPage shown = page;
  ShowExplanationPage(shown, 0, margin);
}

platform::Outcome ScreenExplanationOutlet::Print(const pay::ExplanationPage& page) {
  return PrintExplanationPage(page, languageFlag_);
}

void ScreenExplanationOutlet::Progress(long current, long total, int row) {
  lib::DrawProgressBar(current, total, row, lib::kStepProgressMarks);
}

void ScreenExplanationOutlet::ShowCompanyContribution(const pay::ExplanationPage& page, double& amount, int mode) {
  // The calc:: is needed: inside the class the plain name finds this method, which would then call
  // itself without end.
  calc::ShowCompanyContribution(page, amount, mode);
}

void ScreenExplanationOutlet::ShowIncomeTotals(const pay::ExplanationPage& page, std::array<double, 3>& amounts,
                                               int mode, int kind) {
  calc::ShowIncomeTotals(page, amounts, mode, kind);
}

platform::Outcome ScreenExplanationOutlet::PrintBytes(std::string_view bytes) {
  return calc::PrintBytes(bytes, languageFlag_);
}

void ScreenExplanationOutlet::TaxCycle(int cycle) { ShowTaxCycle(cycle); }

void ScreenExplanationOutlet::ShowInvalidTaxId() { calc::ShowInvalidTaxId(); }

void ScreenExplanationOutlet::RunTaxExplanation(pay::CalcRecordSet& set, pay::ExplanationSink& sink,
                                                const pay::TaxExplanation& explanation) {
  calc::RunTaxExplanation(set, sink, explanation);
}

void ScreenExplanationOutlet::RunItemList(pay::CalcRecordSet& set, pay::ExplanationSink& sink,
                                          pay::PayItemList& list) {
  calc::RunItemList(set, sink, list);
}

}  // namespace payroll::calc
