#include "text/picture.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/tis620.hpp"

using namespace payroll::text;

TEST(FormatPicture, RightAlignedWithSeparatorsDecimalsAndTheOverflowMark) {
  struct Case {
    double value;
    const char* picture;
    const char* printed;
  };
  const Case cases[] = {
      // The printouts' money pictures.
      {1234567.89, "##,###,###.##", " 1,234,567.89"},
      {12345678.9, "##,###,###.##", "12,345,678.90"},
      {123456789, "##,###,###.##", "%123,456,789.00"},  // printed whole, never cut
      {0, "##,###,###.##", "         0.00"},
      {0.5, "##,###,###.##", "         0.50"},
      {-1234.5, "##,###,###.##", "    -1,234.50"},
      {-12345678.9, "##,###,###.##", "%-12,345,678.90"},  // the sign takes a place
      {-0.004, "##,###,###.##", "         0.00"},           // no "-0.00"
      {999.999, "##,###,###.##", "     1,000.00"},        // the carry reaches a new group
      {12345.678, "##,###.##", "12,345.68"},
      {12345.678, "#,###.##", "%12,345.68"},
      {15000, "#,###,###.##", "   15,000.00"},
      {1234567.891, "###,###,###.##", "  1,234,567.89"},
      // Whole pictures (a count, a total of baht).
      {1234567, "##,###,###", " 1,234,567"},
      {0.4, "##,###,###", "         0"},
      {0.5, "##,###,###", "         1"},
      {7, "####", "   7"},
      {9999, "####", "9999"},
      {12345, "####", "%12345"},  // the counter line's count past four digits
      // Exact decimal: the amount as written, not its binary neighbour
      // (printf would give 2.67, 1.00 and 0.28).
      {2.675, "###,###,###.##", "          2.68"},
      {1.005, "###,###,###.##", "          1.01"},
      {0.285, "##.##", " 0.29"},
      {0.1 + 0.2, "##.##", " 0.30"},
      // Without a place before the point no "0" is shown.
      {0.5, ".##", ".50"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPicture(c.value, c.picture), c.printed) << c.value << " " << c.picture;
}

TEST(PrintLine, TextsGoToByteColumnsAndAPassedColumnGoesToTheNextLine) {
  EXPECT_EQ(PrintLine().Bytes(), "\r\n");
  EXPECT_EQ(PrintLine().At(1, "A").At(5, "B").Bytes(), "A   B\r\n");
  EXPECT_EQ(PrintLine().At(5, "B").Add("C").Bytes(), "    BC\r\n");
  // At the column exactly: no move.
  EXPECT_EQ(PrintLine().At(1, "1234").At(5, "X").Bytes(), "1234X\r\n");
  // Past the column: the line ends and the text stands at that column of
  // the next line, where the rest goes on.
  EXPECT_EQ(PrintLine().At(1, "12345").At(3, "X").At(6, "Y").Bytes(), "12345\r\n  X  Y\r\n");
  EXPECT_EQ(PrintLine().At(0, "A").At(-3, "B").Bytes(), "A\r\nB\r\n");
  // Columns count bytes: five letters and three marks are eight bytes.
  const std::string name = "สมศักดิ์"_tis;
  ASSERT_EQ(name.size(), 8u);
  EXPECT_EQ(PrintLine().At(1, "001").At(11, name).At(20, "X").Bytes(), "001       " + name + " X\r\n");
}
