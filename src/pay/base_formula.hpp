// A calculation base's formula on an explanation page: its names text, then
// its amounts text, one slice a line as WrapFormulaLine cuts them, then the
// base itself on the line after the last slice.
#pragma once

#include <string_view>

#include "pay/calculation_base.hpp"
#include "pay/explanation_page.hpp"
#include "pay/explanation_sink.hpp"

namespace payroll::pay {

struct FormulaLayout {
  int first = 0;              // the line of the first slice
  std::string_view head;      // before the first slice (and the base, when there is no slice)
  std::string_view more;      // before every further slice and the base
  int width = 65;             // of a slice
  // A slice put on this line or below while its text goes on stops the
  // formula: the line above keeps all but its last 6 bytes followed by
  // "..+ฯลฯ", and the base takes the slice's line.
  int cutFrom = 0;
  // The last line the base may stand on, so that the lines the rest of the
  // page needs below it stay on the page. A formula whose base would stand
  // further down stops the same way on this line; one that ends above it
  // is written as it is.
  int lastBaseLine = ExplanationPage::kLastLine;
};

// Writes the formula and the base line (the prefix, then baseText) and
// returns the base line.
int PutBaseFormula(PageBuilder& page, const FormulaLayout& layout, const BaseTexts& texts,
                   std::string_view baseText);

}  // namespace payroll::pay
