/*
 * Turns the choice of whether a page is wanted into one pointer: the constructors keep the sink or
 * nullptr, and on nullptr the writing calls do nothing, so a rule can call them without a test.
 * Lines go into the sink's page first; Print and Show then hand that page to the outlet, if there
 * is one.
 */
#include "pay/explanation_sink.hpp"

namespace payroll::pay {

namespace {
const std::string kNone;
}

PageBuilder::PageBuilder(ExplanationSink* sink, bool amountsStand)
    : PageBuilder(sink && sink->BuildsPage(amountsStand) ? sink : nullptr) {}

PageBuilder PageBuilder::Always(ExplanationSink* sink) { return PageBuilder(sink); }

PageBuilder PageBuilder::WhenViewed(ExplanationSink* sink) { return PageBuilder(sink && sink->view == 1 ? sink : nullptr); }

void PageBuilder::Line(int i, std::string_view text) {
  if (sink_) sink_->page.SetLine(i, text);
}

void PageBuilder::Place(int i, int column, std::string_view text) {
  if (sink_) PlaceTextInLine(sink_->page, i, column, text);
}

void PageBuilder::Append(int i, std::string_view text) {
  if (sink_) sink_->page.SetLine(i, sink_->page.Line(i) + std::string(text));
}

const std::string& PageBuilder::Text(int i) const { return sink_ ? sink_->page.Line(i) : kNone; }

void PageBuilder::Print() {
  if (sink_ && sink_->print == 1 && sink_->outlet) (void)sink_->outlet->Print(sink_->page);
}

bool PageBuilder::Shown() const { return sink_ && sink_->view == 1; }

void PageBuilder::Show(std::string_view title, int margin) {
  // Without the view flag even the title is left as it was.
  if (!Shown()) return;
  sink_->page.SetLine(0, title);
  if (sink_->outlet) sink_->outlet->Show(sink_->page, margin);
}

}  // namespace payroll::pay
