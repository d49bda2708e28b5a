// Printed numbers and printed lines, as BASIC's PRINT USING and TAB make
// them: one picture formatter and one line builder for every printout and
// counter line.
#pragma once

#include <string>
#include <string_view>

namespace payroll::text {

// The value through a picture of "#" digit places, "," and an optional ".":
// "##,###,###.##", "##,###,###", "####".
//   - Right-aligned in the picture's width, blank-padded on the left.
//   - As many decimals as "#" after the point, rounded half away from zero
//     on the value's shortest decimal text (so 2.675 prints 2.68, as the
//     amount was written, never a binary neighbour).
//   - A "," anywhere before the point puts a separator between every three
//     whole digits; each "," is a place like a "#".
//   - A value below 1 shows "0" before the point when the picture has a
//     place there; a minus sign takes a place; a value that rounds to zero
//     has no sign.
//   - A number wider than its picture is printed whole after "%", in the
//     picture's form ("%123,456,789.00"), never cut.
// Characters other than "#", "," and "." do not belong in a picture; texts
// around a number are the caller's.
std::string FormatPicture(double value, std::string_view picture);

// One printed line (or more) of texts at byte columns, as BASIC's TAB
// places them. Columns are 1-based and count bytes (a Thai mark is a byte
// like any other).
//   PrintLine().At(1, code).At(11, name).At(66, FormatPicture(x, "###,###,###.##")).Bytes()
class PrintLine {
 public:
  // The text at the column: a line short of it is filled with blanks up to
  // it; a line that has passed it ends there (CR LF) and the text goes to
  // that column of the next line. A column below 1 counts as 1.
  PrintLine& At(int column, std::string_view text);
  // The text right after what the line holds.
  PrintLine& Add(std::string_view text);
  // The printed bytes, every line ended by CR LF.
  std::string Bytes() const;

 private:
  std::string done_;  // finished lines, each with its CR LF
  std::string line_;  // the line being filled
};

}  // namespace payroll::text
