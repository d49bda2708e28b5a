/*
 * Checks the tax on an income spread over graduated bands, the page that explains it, and the
 * reading of the bands from a table file. Rows built in memory go straight to the walk, which
 * needs no open file. With a null sink only the amount is tested; with a capturing outlet the page
 * is tested as well. The same rows, encoded to bytes, make up the file for the reading test, which
 * works through a handle that the caller opens and closes.
 */
#include <gtest/gtest.h>

#include "pay/tax_brackets.hpp"
#include "support/pay_company.hpp"
#include "platform/files.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

// The second argument is the width of the band, not its upper limit: each limit is the sum of the
// widths in use so far.
records::TaxBracketRecord Band(float rate, double width, bool inUse = true) {
  records::TaxBracketRecord r;
  r.Rate = rate;
  r.BandWidth = width;
  r.InUse = inUse ? "*" : " ";
  return r;
}

// The sample company's bands: 0 % to 100,000, then 10 %, 20 %, 30 %, 37 %.
pay::TaxBracketRows Bands2547() {
  // The widths add up to limits of 100000, 500000, 1000000 and 4000000; the last is so wide that
  // no income here gets past it.
  return {{Band(0, 100000), Band(10, 400000), Band(20, 500000), Band(30, 3000000), Band(37, 999999999999)}};
}

// Each band taxes only the slice of income inside it. For 250000 the first 100000 is free and the
// other 150000 gives 15000 at 10 %. For 5000000 the slices give 0 + 40000 + 100000 + 900000 +
// 370000 = 1410000.
TEST(TaxBrackets, TheWalk) {
  struct Case {
    const char* name;
    pay::TaxBracketRows rows;
    double income;
    double want;
  } cases[] = {
      {"within the second band", Bands2547(), 250000, 15000},
      {"exactly the upper limit of a band", Bands2547(), 500000, 40000},
      {"into the top band", Bands2547(), 5000000, 40000 + 100000 + 900000 + 37 * 1000000 / 100.0},
      {"0", Bands2547(), 0, 0},
      {"below 0", Bands2547(), -5000, 0},
      // A row not in use is skipped: the next band starts where the one
      // before it ended.
      {"a row not in use", {{Band(0, 100000), Band(50, 100000, false), Band(10, 400000)}}, 150000, 5000},
      // Above every in-use band the rest is not taxed.
      {"above the bands", {{Band(10, 1000), Band(20, 1000)}}, 10000, 300},
      {"a band of width 0", {{Band(50, 0), Band(10, 1000)}}, 500, 50},
      // Fractions stay whole until the end: 3 x 0.0025 = 0.0075 -> 0.01.
      {"one rounding at the end", {{Band(0.5f, 0.5), Band(0.5f, 0.5), Band(0.5f, 0.5)}}, 1.5, 0.01},
      {"no rows", {}, 100000, 0},
  };
  for (const auto& t : cases) EXPECT_EQ(pay::TaxFromBrackets(t.income, t.rows, nullptr), t.want) << t.name;
}

TEST(TaxBrackets, ThePageUnderTheViewWithAnInactiveRow) {
  CapturingOutlet outlet;
  pay::ExplanationSink sink;
  sink.outlet = &outlet;
  sink.print = 1;  // only the view explains the brackets
  // The unused row must cost neither money nor income: 150000 is still left for the 10 % band. The
  // 20 % band is never reached.
  pay::TaxBracketRows rows{{Band(0, 100000), Band(50, 100000, false), Band(10, 400000), Band(20, 500000)}};
  EXPECT_EQ(pay::TaxFromBrackets(250000, rows, &sink), 15000);
  EXPECT_TRUE(outlet.shown.empty());
  EXPECT_TRUE(outlet.printed.empty());
  EXPECT_TRUE(sink.page.Empty());

  // With the two switches exchanged the tax is the same, but now a page is shown.
  sink.view = 1;
  sink.print = 0;
  EXPECT_EQ(pay::TaxFromBrackets(250000, rows, &sink), 15000);
  ASSERT_EQ(outlet.shown.size(), 1u);
  EXPECT_EQ(outlet.shown[0].margin, -2);
  const auto& page = outlet.shown[0].page;
  EXPECT_EQ(text::TisToUtf8(page.Line(0)), "เข้าตารางอัตราภาษี  ");
  // Record r on line r + 4; record 3 is not in use and leaves its line
  // blank; the walk stops at record 4, so the total block is on 9-11.
  // Columns 1, 20, 35, 40, 52 and 60, counted in TIS-620 bytes.
  EXPECT_EQ(PageLines(page), (std::vector<std::string>{
                                 "6:    เงินได้           100000.00    อัตรา       0.00 %   =          0.00",
                                 "8:    เงินได้           150000.00    อัตรา      10.00 %   =      15000.00",
                                 "9:                    -----------                             -----------",
                                 "10: รวมเงินได้สุทธิ      250000.00    รวมภาษีสุทธิ                15000.00",
                                 "11:                    ===========                             ===========",
                             }));
}

// Thirty bands of 1000 at 1 % give 30 x 10 = 300, and the remaining 70000 is above the bands and
// untaxed. Lines that do not fit must not end the walk early, or the tax would be too low.
TEST(TaxBrackets, LinesPastThePageAreDroppedAndTheTaxStands) {
  pay::TaxBracketRows rows;
  for (int i = 0; i < 30; ++i) rows.rows.push_back(Band(1, 1000));
  CapturingOutlet outlet;
  pay::ExplanationSink sink;
  sink.outlet = &outlet;
  sink.view = 1;
  EXPECT_EQ(pay::TaxFromBrackets(100000, rows, &sink), 300);
  EXPECT_GT(sink.page.DroppedWrites(), 0);
  EXPECT_FALSE(sink.page.Line(25).empty());  // record 21's band
}

class TaxTableTest : public PayRulesTest {};

// The row count is the file size divided by 173 and rounded, less the leading parameter record.
// Three whole records and 80 bytes are 599 / 173 = 3.46, so 2 rows; with 100 bytes it is 619 / 173
// = 3.58, so 4 records and 3 rows.
TEST_F(TaxTableTest, RowsAreReadOnceFromRecordTwoOn) {
  const std::string parameters(173, 'p');
  std::string table = parameters + records::Encode(Band(5, 1000)) + records::Encode(Band(10, 1000));
  struct Case {
    std::size_t extra;  // bytes of a part-record at the end
    std::size_t rows;
    bool lastInUse;
  } cases[] = {{0, 2, true}, {80, 2, true}, {100, 3, false}, {173, 3, true}};
  for (const auto& t : cases) {
    std::string bytes = table;
    bytes += t.extra == 173 ? records::Encode(Band(20, 1000)) : records::Encode(Band(20, 1000)).substr(0, t.extra);
    dir.Write("Y2547M05/P!Tax.DAT", bytes);
    auto& files = platform::CurrentFiles();
    ASSERT_EQ(files.Open(60, "..\\Y2547M05\\P!Tax.DAT", platform::FileMode::ReadOnly, 173), platform::Outcome::Done);
    pay::TaxBracketRows rows;
    ASSERT_EQ(pay::ReadTaxBracketRows(60, rows), platform::Outcome::Done);
    files.Close(60);
    ASSERT_EQ(rows.rows.size(), t.rows) << t.extra;
    // A rate of 5 in the first row shows that the parameter record was passed over.
    EXPECT_EQ(rows.rows[0].Rate, 5);
    // A row cut off at 100 bytes is counted but lacks its in-use mark.
    EXPECT_EQ(rows.rows.back().InUse.str() == "*", t.lastInUse) << t.extra;
  }
}

}  // namespace
