/*
 * Checks how amounts, counts, texts and dates become the fixed-width bytes of a record, from
 * single values up to whole records. Amounts and counts that do not fit are refused, while texts
 * are cut to their width and check values keep their last digits. A layout gives each field its
 * place and width, and a FixedRecord is filled by field name against it. The record remembers its
 * first refusal, and Bytes throws while there is one or while a named field has not been given.
 */
#include "lib/fixed_record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "text/tis620.hpp"

using namespace payroll::lib;

namespace {

// Every kind of field in one record of 40 bytes, CR LF at 38.
constexpr auto kSample = MakeLayout("sample", 40, {
    Const(0, "H"),                              //  0
    CountField("number", 1, 6),                 //  1- 6
    TextField("code", 7, 10).Right('0'),        //  7-16
    TextField("name", 17, 8).Upper(),           // 17-24
    AmountField("amount", 25, 8, 10),           // 25-32
    Fill(33, 2, '0'),                           // 33-34
    CountField("sequence", 35, 3).Pad(' '),     // 35-37
});

// Decimal amounts and a check value, ended by two BEL bytes instead of CR LF.
constexpr auto kDecimals = MakeLayout("decimals", 40, {
    DecimalField("amount", 0, 15, 12),          //  0-14
    DecimalField("total", 15, 17, 14).Pad('0'), // 15-31
    CheckField("hash", 32, 2),                  // 32-33
    Const(34, 4, "OK"),                         // 34-37
}, "\a\a");

// Constants and fill count as fields: five named ones, the "H" and the two zeros make seven.
static_assert(kSample.fields.size() == 7 && kDecimals.ending == "\a\a");

}  // namespace

TEST(AmountDigits, SatangInExactDecimalWithLeadingZerosAndRefusedWhenTooWide) {
  struct Case {
    double amount;
    // "places" limits the digits before the decimal point; "width" is the whole number of digits,
    // the two of the satang included. An amount has to meet both limits.
    int places, width;
    const char* digits;  // nullptr: refused
  };
  // The double nearest to 1.005 lies a little below it, so multiplying by 100 and rounding would
  // give 100, where 101 is wanted. The last row, 1e19, comes to 1e21 satang, more than a 64-bit
  // integer holds.
  const Case cases[] = {
      {1234.50, 10, 10, "0000123450"},
      {1234.50, 10, 15, "000000000123450"},
      {1234.56, 10, 12, "000000123456"},
      {1234567.89, 10, 9, "123456789"},
      {0, 10, 10, "0000000000"},
      {0.5, 10, 10, "0000000050"},
      // Binary-inexact amounts give the satang they were written with.
      {1.005, 10, 10, "0000000101"},
      {2.675, 10, 10, "0000000268"},
      {0.1 + 0.2, 10, 10, "0000000030"},
      {1234567.895, 10, 12, "000123456790"},
      {8.5 - 0.01, 10, 10, "0000000849"},
      // The width bites: 8 digits hold up to 999,999.99.
      {999999.99, 10, 8, "99999999"},
      {1000000.00, 10, 8, nullptr},
      {9999999.99, 10, 9, "999999999"},
      {10000000.00, 10, 9, nullptr},
      // The places bite: 8 integer places hold up to 99,999,999.99.
      {99999999.99, 8, 10, "9999999999"},
      {100000000.00, 8, 10, nullptr},
      {99999999.995, 8, 12, nullptr},  // rounds up into a ninth place
      {9999999999.99, 10, 12, "999999999999"},
      {10000000000.00, 10, 12, nullptr},
      // No digits for a negative amount or no number.
      {-0.01, 10, 10, nullptr},
      {std::numeric_limits<double>::quiet_NaN(), 10, 10, nullptr},
      {std::numeric_limits<double>::infinity(), 10, 10, nullptr},
      {1e19, 15, 18, nullptr},
  };
  for (const Case& c : cases) {
    const auto got = AmountDigits(c.amount, c.places, c.width);
    if (c.digits) {
      EXPECT_EQ(got, std::optional<std::string>(c.digits)) << c.amount << " " << c.places << "," << c.width;
    } else {
      // Prints the digits that were wrongly given, or nothing if there were none.
      EXPECT_FALSE(got) << c.amount << " " << c.places << "," << c.width << ": " << got.value_or("");
    }
  }
}

TEST(AmountDigits, CountsAndDecimalTextsAreRefusedWhenTheyWouldBeCut) {
  // A cut count would still look like a valid number: 10000 in four digits could read 0000. So it
  // is refused, and a negative count likewise.
  EXPECT_EQ(CountDigits(7, 4), "0007");
  EXPECT_EQ(CountDigits(9999, 4), "9999");
  EXPECT_EQ(CountDigits(0, 6), "000000");
  EXPECT_FALSE(CountDigits(10000, 4));
  EXPECT_FALSE(CountDigits(-1, 4));
  EXPECT_EQ(CountDigits(40000, 5), "40000");  // past 16 bits

  struct Case {
    double amount;
    // Counts the characters before the decimal point, a minus sign included: eleven nines and the
    // sign just fill 12. The text itself is not padded.
    int places;
    const char* text;
  };
  const Case cases[] = {
      {1234.56, 12, "1234.56"},
      {300.5, 14, "300.50"},
      {0.5, 12, ".50"},  // as FormatAmount writes it
      {-5, 13, "-5.00"},
      {1234567.891, 13, "1234567.89"},
      {2.675, 12, "2.68"},
      {999999999999.99, 12, "999999999999.99"},
      {1000000000000.00, 12, nullptr},
      {-99999999999.99, 12, "-99999999999.99"},
      {-999999999999.99, 12, nullptr},  // the sign takes a place
      {std::numeric_limits<double>::quiet_NaN(), 12, nullptr},
  };
  for (const Case& c : cases) {
    const auto got = AmountText(c.amount, c.places);
    if (c.text) {
      EXPECT_EQ(got, std::optional<std::string>(c.text)) << c.amount;
    } else {
      EXPECT_FALSE(got) << c.amount << ": " << got.value_or("");
    }
  }

  // The tighter limit decides. A width of 8 leaves six digits before the point although 10 places
  // are allowed; a width of 13 would leave eleven, but 10 places allow just ten.
  EXPECT_EQ(LargestAmountDigits(10, 8), "999999.99");
  EXPECT_EQ(LargestAmountDigits(8, 10), "99999999.99");
  EXPECT_EQ(LargestAmountDigits(10, 13), "9999999999.99");
  EXPECT_EQ(LargestAmountText(12), "999999999999.99");
  EXPECT_EQ(LargestCount(4), "9999");
}

TEST(AmountDigits, CheckValuesKeepTheirLastDigits) {
  // Unlike AmountDigits, this takes negative amounts and gives a signed number. No number at all
  // gives an empty result.
  EXPECT_EQ(ExactSatang(1000.00), 100000);
  EXPECT_EQ(ExactSatang(2.675), 268);
  EXPECT_EQ(ExactSatang(-10.5), -1050);
  EXPECT_EQ(ExactSatang(0.1 + 0.2), 30);
  EXPECT_FALSE(ExactSatang(std::nan("")));
  // Account 1234567890 and 1,000.00: 1234568890.00, twelve digits.
  EXPECT_EQ(LastDigits(1234567890LL * 100 + *ExactSatang(1000.00), 12), "123456889000");
  // Twelve digits in a width of 13 get one zero in front.
  EXPECT_EQ(LastDigits(300000003375ULL, 13), "0300000003375");
  // Past the width the high digits drop, as a check value's do.
  EXPECT_EQ(LastDigits(12345678901234567ULL, 13), "5678901234567");
}

TEST(RecordDates, CharactersOfTheDateText) {
  // Characters are picked by position: the day at 0, the month at 3, the year at 6 or, with two
  // digits, at 8. Nothing checks that they form a date.
  EXPECT_EQ(DateDDMMYY("05-06-2003"), "050603");
  EXPECT_EQ(DateYYMMDD("05-06-2003"), "030605");
  EXPECT_EQ(DateDDMMYYYY("05-06-2003"), "05062003");
  EXPECT_EQ(DateYYYYMMDD("05-06-2003"), "20030605");
  // The untouched entry text is taken as it stands.
  EXPECT_EQ(DateDDMMYYYY("DD-MM-YYYY"), "DDMMYYYY");
}

TEST(RecordLayout, FieldsMustTileTheRecord) {
  struct Case {
    const char* what;
    std::vector<RecordField> fields;
    // Includes the ending: with CR LF, a length of 12 leaves 10 bytes for the fields.
    std::size_t length;
    std::string_view ending;
    // Empty when the fields tile the record. A gap is reported at the first byte left uncovered,
    // so 4 when the next field starts at 5. An overlap, a field past the end or a repeated name is
    // reported at the start of the field that causes it.
    std::optional<TilingFault> fault;
  };
  // Fields are taken in the order given, so swapped ones show up as a gap at 0. The narrow decimal
  // fills its record exactly: 12 places, the point and two decimals need 15 bytes, and it has 14.
  const Case cases[] = {
      {"exact", {TextField("a", 0, 4), Const(4, "XY"), Fill(6, 4)}, 12, kCrLf, std::nullopt},
      {"no ending", {TextField("a", 0, 4), Fill(4, 6)}, 10, "", std::nullopt},
      {"gap inside", {TextField("a", 0, 4), TextField("b", 5, 5)}, 12, kCrLf, TilingFault{TilingFault::Gap, 4}},
      {"gap at the start", {TextField("a", 1, 9)}, 12, kCrLf, TilingFault{TilingFault::Gap, 0}},
      {"gap before the ending", {TextField("a", 0, 9)}, 12, kCrLf, TilingFault{TilingFault::Gap, 9}},
      {"overlap", {TextField("a", 0, 5), TextField("b", 4, 6)}, 12, kCrLf, TilingFault{TilingFault::Overlap, 4}},
      {"out of order", {TextField("b", 4, 6), TextField("a", 0, 4)}, 12, kCrLf, TilingFault{TilingFault::Gap, 0}},
      {"into the ending", {TextField("a", 0, 4), TextField("b", 4, 7)}, 12, kCrLf,
       TilingFault{TilingFault::PastTheEnd, 4}},
      {"past the record", {TextField("a", 0, 14)}, 12, "", TilingFault{TilingFault::PastTheEnd, 0}},
      {"empty field", {TextField("a", 0, 0), TextField("b", 0, 10)}, 12, kCrLf,
       TilingFault{TilingFault::EmptyField, 0}},
      {"a name twice", {TextField("a", 0, 4), AmountField("a", 4, 6, 10)}, 12, kCrLf,
       TilingFault{TilingFault::NameTwice, 4}},
      {"decimal too narrow", {DecimalField("a", 0, 14, 12)}, 16, kCrLf, TilingFault{TilingFault::DecimalTooNarrow, 0}},
      {"ending too long", {}, 1, kCrLf, TilingFault{TilingFault::EndingTooLong, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindTilingFault(c.fields, c.length, c.ending), c.fault) << c.what;
}

TEST(FixedRecord, FieldsAlignedPaddedAndUpperCasedByTheirLayout) {
  FixedRecord r(kSample);
  r.Count("number", 42).Text("code", "A12").Text("name", "Somchai Jaidee").Amount("amount", 1234.56).Count("sequence", 7);
  // Checked first, because Bytes throws when a value has been refused.
  ASSERT_FALSE(r.Overflow());
  // The code is aligned right behind zeros, and the name is cut to eight bytes, its blank
  // included. The "H" and the zeros at 33 come from the layout without being given.
  EXPECT_EQ(r.Bytes(), std::string("H") +   //  0
                           "000042" +       //  1
                           "0000000A12" +   //  7
                           "SOMCHAI " +     // 17: cut to 8, upper case
                           "00123456" +     // 25
                           "00" +           // 33
                           "  7" +          // 35: a count padded with blanks
                           "\r\n");         // 38

  // Thai passes the upper-casing unchanged; widths count bytes; a right-
  // aligned text keeps its last bytes.
  const std::string name = "นายabc"_tis;
  // Three Thai bytes and "abc" make six, so two blanks follow. The eleven-character code loses its
  // first character, not its last.
  FixedRecord t(kSample);
  t.Count("number", 0).Text("code", "12345678901").Text("name", name).Amount("amount", 0).Count("sequence", 999);
  // The Thai bytes need a literal of their own: directly after \xC2 the letters ABC would be read
  // as more hex digits.
  EXPECT_EQ(t.Bytes(), "H000000" + std::string("2345678901") + "\xB9\xD2\xC2" + "ABC  " + "00000000" + "00" +
                           "999\r\n");

  // Decimal fields hold the point and pad in front, with blanks unless the layout says otherwise.
  // A check value of 12345 in two bytes becomes 45, and "OK" is filled up to its four bytes with
  // blanks.
  FixedRecord d(kDecimals);
  d.Amount("amount", 1234.56).Amount("total", 300.5).Check("hash", 12345);
  EXPECT_EQ(d.Bytes(), std::string("        1234.56") +  //  0: blanks before the text
                           "00000000000300.50" +      // 15: zeros before it
                           "45" +                     // 32: the last digits
                           "OK  " +                   // 34
                           "\a\a");
}

TEST(FixedRecord, AValueThatDoesNotFitIsRefusedWithItsFieldAndLargestValue) {
  FixedRecord r(kSample);
  r.Count("number", 1).Text("code", "1").Text("name", "N").Amount("amount", 1000000.00).Count("sequence", 1000);
  // The first refusal is kept: the amount, whose largest value is 999,999.99.
  EXPECT_EQ(r.Overflow(), (FieldOverflow{"amount", "999999.99"}));
  // A record with a refused value gives no bytes at all, so it cannot be written with a gap or a
  // cut amount.
  EXPECT_THROW((void)r.Bytes(), std::logic_error);

  FixedRecord c(kSample);
  c.Count("number", 1000000).Count("sequence", 1);
  // Overflow can be asked before the record is complete; code, name and amount are not given here.
  EXPECT_EQ(c.Overflow(), (FieldOverflow{"number", "999999"}));
  FixedRecord n(kSample);
  // A negative count is reported in the same way as one that is too large, with the largest value
  // the field takes.
  n.Count("sequence", -1);
  EXPECT_EQ(n.Overflow(), (FieldOverflow{"sequence", "999"}));
  FixedRecord d(kDecimals);
  // Sixteen digits before the point, where the field has 14 places.
  d.Amount("total", 1e15);
  EXPECT_EQ(d.Overflow(), (FieldOverflow{"total", "99999999999999.99"}));
}

TEST(FixedRecord, MisuseIsAProgrammingError) {
  FixedRecord r(kSample);
  // A wrong name or kind of field throws at once, whereas a value that does not fit is recorded
  // for the caller to ask about.
  EXPECT_THROW(r.Text("no such field", "x"), std::logic_error);
  EXPECT_THROW(r.Text("amount", "123"), std::logic_error);  // an amount is never given as text
  EXPECT_THROW(r.Amount("code", 1), std::logic_error);
  // The calls that threw leave the record usable, so the one thing still wrong below is the field
  // not given.
  r.Count("number", 1).Text("code", "1").Text("name", "N").Amount("amount", 1);
  EXPECT_THROW((void)r.Bytes(), std::logic_error);  // "sequence" not given
}
