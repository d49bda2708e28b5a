#include <gtest/gtest.h>

#include "calc/calc_screens.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

class AmountPopUpTest : public CalcScreenTest {
 protected:
  // The fund page: the caption on line k, the rate below it, the amount
  // after its "=" on line k + 2.
  static pay::ExplanationPage FundPage(int k) {
    pay::ExplanationPage page;
    page.SetLine(k, "บริษัท ออกเงินสมทบงวดนี้"_tis);
    page.SetLine(k + 1, "  อัตรา  5 %"_tis);
    page.SetLine(k + 2, "  ยอดเงิน   =   1200.00 บาท"_tis);
    return page;
  }
  // The projection page: wage-type totals on k + 2 and k + 6, occasional
  // income under the second caption.
  static pay::ExplanationPage IncomePage() {
    pay::ExplanationPage page;
    page.SetLine(5, "รวมป.ค่าจ้าง"_tis);
    page.SetLine(6, "  ทั้งปี"_tis);
    page.SetLine(7, "  เงินได้  = x"_tis);
    page.SetLine(10, "  ประเภท 2"_tis);
    page.SetLine(11, "  เงินได้ 2 = x"_tis);
    page.SetLine(16, "รวมป.ครั้งคราว"_tis);
    page.SetLine(18, "  ครั้งคราว = x"_tis);
    return page;
  }
  double Contribution(const pay::ExplanationPage& page, double amount, int mode, const std::string& keys) {
    h.Keys(keys);
    calc::ShowCompanyContribution(page, amount, mode);
    return amount;
  }
};

TEST_F(AmountPopUpTest, TheCompanyContributionShownAndTyped) {
  platform::Screen& s = h.screen();
  s.Write(12, 0, std::string(80, '#'), 0x1E);
  const platform::Screen before = s;
  const pay::ExplanationPage page = FundPage(12);
  // Show mode: the amount between "[" and "] บาท" one column before the
  // field at the "=" + 7; any key closes and the screen comes back.
  h.Check([&] {
    EXPECT_EQ(Cells(s, 11, 5, 1), "╔");
    EXPECT_EQ(Cells(s, 15, 75, 1), "╝");
    const std::string caption = "บริษัท ออกเงินสมทบงวดนี้";
    const std::string joined = "  อัตรา  5 % ยอดเงิน   =   1200.00 บาท";  // the line, a blank, line k + 2 trimmed
    const std::string field = "[   1500.25] บาท";
    EXPECT_EQ(CellsLike(12, 6, caption), caption);
    EXPECT_EQ(CellsLike(13, 6, joined), joined);
    EXPECT_EQ(CellsLike(14, 19, field), field);
  });
  EXPECT_EQ(Contribution(page, 1500.25, 0, "{F3}"), 1500.25);
  EXPECT_EQ(h.keys.KeysRead(), 1);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(s.At(r, c), before.At(r, c)) << r + 1 << "," << c + 1;

  struct Case {
    const char* name;
    std::string keys;
    double want;
  } cases[] = {
      {"typed and Enter", R"({Backspace} {Backspace} {Backspace} {Backspace} "1500" "." "55" {Enter})", 1500.55},
      {"Down accepts too", R"({Backspace} "9" {Down})", 1209},
      {"Esc keeps the amount", R"("7" {Esc})", 1200},
      {"another key starts again", R"("7" {Up} {Backspace} {Enter})", 1200},
  };
  for (const auto& t : cases) EXPECT_EQ(Contribution(page, 1200, 1, t.keys), t.want) << t.name;
}

TEST_F(AmountPopUpTest, TypedDigitsShowInTheFieldAndEscDropsThem) {
  h.Keys(R"("7")");
  h.Check([&] { EXPECT_EQ(Cells(h.screen(), 14, 20, 10), "  12007.00"); });
  h.Keys("{Esc}");
  double amount = 1200;
  calc::ShowCompanyContribution(FundPage(12), amount, 1);
  EXPECT_EQ(amount, 1200);
}

TEST_F(AmountPopUpTest, WithoutItsCaptionNothingOpens) {
  pay::ExplanationPage page = FundPage(12);
  page.SetLine(12, "another page");
  h.Keys("{Enter}");
  EXPECT_EQ(Contribution(page, 5, 1, ""), 5);
  EXPECT_EQ(h.keys.KeysRead(), 0);
  std::array<double, 3> amounts{1, 2, 3};
  calc::ShowIncomeTotals(pay::ExplanationPage{}, amounts, 1, 1);
  EXPECT_EQ(h.keys.KeysRead(), 0);
  EXPECT_EQ(lib::SavedWindowCount(), 0);
}

TEST_F(AmountPopUpTest, NearTheBottomTheWindowMovesUpWhole) {
  // The caption on line 23: rows 22-26 would pass row 25, so the window
  // stands on rows 21-25 and every line one row higher.
  h.Check([&] {
    EXPECT_EQ(Cells(h.screen(), 21, 5, 1), "╔");
    EXPECT_EQ(Cells(h.screen(), 25, 5, 1), "╚");
    EXPECT_EQ(CellsLike(22, 6, "บริษัท ออกเงินสมทบงวดนี้"), "บริษัท ออกเงินสมทบงวดนี้");
    EXPECT_EQ(CellsLike(24, 19, "[   1200.00] บาท"), "[   1200.00] บาท");
  });
  EXPECT_EQ(Contribution(FundPage(23), 1200, 0, "{Enter}"), 1200);
  // The first of two captions counts.
  pay::ExplanationPage twice = FundPage(23);
  for (int i = 4; i <= 6; ++i) twice.SetLine(i, FundPage(4).Line(i));
  h.Check([&] { EXPECT_EQ(CellsLike(6, 19, "[   1200.00] บาท"), "[   1200.00] บาท"); });
  EXPECT_EQ(Contribution(twice, 1200, 0, "{Enter}"), 1200);
}

TEST_F(AmountPopUpTest, IncomeTotals) {
  const pay::ExplanationPage page = IncomePage();
  // Kind 1: rows 4 to 5 + 8 = 13, slots 1 and 2 on lines 7 and 11; lines 6
  // and 10 carry the line after next.
  h.Check([&] {
    EXPECT_EQ(Cells(h.screen(), 4, 5, 1), "┌");  // blanked and boxed, nothing saved
    EXPECT_EQ(Cells(h.screen(), 13, 75, 1), "┘");
    EXPECT_EQ(CellsLike(6, 6, "  ทั้งปี เงินได้  = x"), "  ทั้งปี เงินได้  = x");
    EXPECT_EQ(CellsLike(7, 18, "[  10000.00] บาท"), "[  10000.00] บาท");
    EXPECT_EQ(CellsLike(11, 19, "[  20000.00] บาท"), "[  20000.00] บาท");
  });
  h.Keys("{Enter}");
  std::array<double, 3> amounts{10000, 20000, 300};
  calc::ShowIncomeTotals(page, amounts, 0, 1);
  EXPECT_EQ(amounts, (std::array<double, 3>{10000, 20000, 300}));
  EXPECT_EQ(Cells(h.screen(), 7, 5, 71), std::string(71, ' '));  // blanked when it closes

  struct Case {
    const char* name;
    int kind;
    std::string keys;
    std::array<double, 3> want;
  } cases[] = {
      {"both fields", 1, R"("1" {Enter} "2" {Enter})", {100001, 200002, 300}},
      // Up in the second field starts again at the first.
      {"up in the second field", 1, R"("1" {Enter} {Up} {Backspace} {Enter} "5" {Enter})", {10000, 200005, 300}},
      {"esc", 1, R"("1" {Enter} {Esc})", {10000, 20000, 300}},
      {"occasional income", 2, R"({Backspace} "1" {Enter})", {10000, 20000, 301}},
      {"another kind is the occasional income", 3, R"("9" {Down})", {10000, 20000, 3009}},
  };
  for (const auto& t : cases) {
    std::array<double, 3> a{10000, 20000, 300};
    h.Keys(t.keys);
    calc::ShowIncomeTotals(page, a, 1, t.kind);
    EXPECT_EQ(a, t.want) << t.name;
  }
}

TEST_F(AmountPopUpTest, ALongFormulaStaysInsideTheWindow) {
  // A formula of two name lines: the caption line and the joined line (the
  // second names line, a blank, the amounts) are wider than the window and
  // are cut at its right frame, so nothing runs over the frame or wraps
  // onto the rows below.
  pay::ExplanationPage page;
  const std::string names = " รวมป.ค่าจ้าง = ค่าจ้าง+OT1+OT1.5+OT2+OT3+ค่าตำแหน่ง+ค่าครองชีพ+ค่าเดินทาง";
  page.SetLine(5, text::Utf8ToTisLossy(names));
  page.SetLine(6, "             = +ค่าคอมมิชชั่น+เบี้ยขยัน-หักขาดงาน-หักมาสาย"_tis);
  page.SetLine(7, "             = 85000+0+0+0+0+5000+1000+1500+0+0-0-0");
  page.SetLine(8, "             = 92500 บาท"_tis);
  platform::Screen& s = h.screen();
  h.Check([&] {
    for (int row = 4; row <= 13; ++row) {
      EXPECT_EQ(Cells(s, row, 75, 1), row == 4 ? "┐" : row == 13 ? "┘" : "│") << row;
      EXPECT_EQ(Cells(s, row, 76, 5), "     ") << row;
      EXPECT_EQ(Cells(s, row, 1, 4), "    ") << row;
    }
    // Each is cut to the 69 cells inside (a byte each): the caption line
    // before the letter whose mark would fall on the frame, the joined line
    // at the frame; the field on the row below stands whole.
    const std::string caption = " รวมป.ค่าจ้าง = ค่าจ้าง+OT1+OT1.5+OT2+OT3+ค่าตำแหน่ง+ค่าครองชีพ+ค่าเ";
    EXPECT_EQ(CellsLike(5, 6, caption), caption);
    const std::string joined = "             = +ค่าคอมมิชชั่น+เบี้ยขยัน-หักขาดงาน-หักมาสาย = 85000+0+";
    EXPECT_EQ(CellsLike(6, 6, joined), joined);
    EXPECT_EQ(CellsLike(7, 20, "[  92500.00] บาท"), "[  92500.00] บาท");
  });
  h.Keys("{Enter}");
  std::array<double, 3> amounts{92500, 0, 0};
  calc::ShowIncomeTotals(page, amounts, 0, 1);
  EXPECT_EQ(amounts, (std::array<double, 3>{92500, 0, 0}));
}

}  // namespace
