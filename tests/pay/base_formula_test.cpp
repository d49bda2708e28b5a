// A base formula on its page: one slice a line, cut where the layout says,
// and stopped early enough for the lines the rest of the page needs.
#include <gtest/gtest.h>

#include "pay/base_formula.hpp"
#include "support/pay_company.hpp"

using namespace payroll;

namespace {

// names of n slices of 60 bytes ("AAA...+" each), amounts of one.
pay::BaseTexts Texts(int n) {
  pay::BaseTexts t;
  for (int i = 0; i < n; ++i) t.names += (i ? "+" : "") + std::string(59, static_cast<char>('A' + i));
  t.amounts = "1+2+3";
  return t;
}

TEST(BaseFormula, StopsWhereTheLayoutSaysOrEarlyEnoughForTheRestOfThePage) {
  struct Case {
    const char* name;
    int slices, lastBaseLine;
    int base;  // the line of the base
    bool cut;  // the line above it ends in "..+ฯลฯ"
  } cases[] = {
      {"fits as written", 4, 8, 8, false},
      {"the layout's cut: a slice on line 7 with more to come", 6, 25, 7, true},
      {"ends on line 7, the amounts on 8: the base would stand on 9", 5, 8, 8, true},
      {"the same with room for it", 5, 25, 9, false},
      {"no slices: the base on the first line with the head", 0, 8, 3, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    pay::ExplanationSink sink;
    pay::PageBuilder page(&sink, false);
    pay::FormulaLayout layout;
    layout.first = 3;
    layout.head = "HEAD = ";
    layout.more = "     = ";
    layout.cutFrom = 7;
    layout.lastBaseLine = k.lastBaseLine;
    const int base = pay::PutBaseFormula(page, layout, k.slices ? Texts(k.slices) : pay::BaseTexts{}, "99 B");
    EXPECT_EQ(base, k.base);
    EXPECT_EQ(sink.page.Line(base), std::string(k.slices ? "     = " : "HEAD = ") + "99 B");
    const std::string& above = sink.page.Line(base - 1);
    const std::string mark = "..+ฯลฯ"_tis;
    EXPECT_EQ(above.size() >= mark.size() && above.substr(above.size() - mark.size()) == mark, k.cut);
    EXPECT_TRUE(sink.page.Line(base + 1).empty());
  }
}

}  // namespace
