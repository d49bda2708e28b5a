#include "pay/base_formula.hpp"

#include <string>
#include <vector>

#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

struct Slice {
  std::string text;
  bool more = false;  // its text goes on after it
};

}  // namespace

int PutBaseFormula(PageBuilder& page, const FormulaLayout& layout, const BaseTexts& texts,
                   std::string_view baseText) {
  std::vector<Slice> slices;
  for (const std::string* t : {&texts.names, &texts.amounts}) {
    std::string rest = *t;
    while (!rest.empty()) {
      std::string slice = WrapFormulaLine(rest, layout.width, "+");
      slices.push_back({std::move(slice), !rest.empty()});
    }
  }
  // The line the base takes when the formula stops at a slice on forcedAt
  // (0: only the cut of the layout stops it); with write, the lines.
  auto run = [&](int forcedAt, bool write) {
    int line = layout.first;
    for (std::size_t i = 0; i < slices.size(); ++i, ++line) {
      if (write) page.Line(line, std::string(i == 0 ? layout.head : layout.more) + slices[i].text);
      const bool stop = (slices[i].more && line >= layout.cutFrom) || line == forcedAt;
      if (!stop) continue;
      if (write) {
        const std::string& previous = page.Text(line - 1);
        page.Line(line - 1, text::Left(previous, static_cast<long>(previous.size()) - 6) + "..+ฯลฯ"_tis.str());
      }
      return line;
    }
    return line;
  };
  const int forcedAt = run(0, false) > layout.lastBaseLine ? layout.lastBaseLine : 0;
  const int base = run(forcedAt, true);
  page.Line(base, std::string(slices.empty() ? layout.head : layout.more) + std::string(baseText));
  return base;
}

}  // namespace payroll::pay
