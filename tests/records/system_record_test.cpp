/*
 * Pins the byte layout of the system and return-program records and the codec beneath them.
 * Records are decoded from hand-written bytes or filled field by field, then encoded and compared
 * byte for byte, so a moved or resized field shows up. A small struct with one member of each kind
 * covers number formats, and the last test covers empty input.
 */
#include <gtest/gtest.h>

#include "records/codec.hpp"
#include "records/system_record.hpp"

using namespace payroll::records;

namespace {

// Bytes 0..n-1 each different from its neighbours.
std::string Distinct(std::size_t n) {
  std::string s(n, '\0');
  // The step 7 is odd, so values repeat only after 256 bytes; within 100 bytes a field read from
  // the wrong offset cannot match by chance.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 1) & 0xFF);
  return s;
}

TEST(SystemRecordLayout, FieldsAtTheirOffsets) {
  std::string raw =
      "03" "02" "05" "04"  // item counts
      "05-2547"            // CurrentPeriod at 8
      "K"                  // CalcFlag at 15
      "\x01\x02\x03\x04"   // SalaryPassword at 16
      + std::string(80, '\x99');
  // The named fields take 8 + 7 + 1 + 4 = 20 bytes and the filler 80; a miscounted literal stops
  // the test here.
  ASSERT_EQ(raw.size(), 100u);
  auto r = Decode<SystemRecord>(raw);
  EXPECT_EQ(r.RegularIncomeCount.str(), "03");
  EXPECT_EQ(r.IrregularDeductionCount.str(), "04");
  EXPECT_EQ(r.CurrentPeriod.str(), "05-2547");
  EXPECT_EQ(r.CalcFlag.str(), "K");
  EXPECT_EQ(r.SalaryPassword.str(), "\x01\x02\x03\x04");
  EXPECT_EQ(Encode(r), raw);
  // Every byte survives a round trip, the unused part included.
  std::string all = Distinct(100);
  EXPECT_EQ(Encode(Decode<SystemRecord>(all)), all);
}

TEST(SystemRecordLayout, ShortReadsAreZeroBytesAndTextsPad) {
  // Missing input decodes to zero bytes, whereas a short text that is assigned gets blanks up to
  // its width and a long one is cut.
  auto r = Decode<SystemRecord>("");
  EXPECT_EQ(r.CurrentPeriod.str(), std::string(7, '\0'));
  ReturnProgramRecord p;
  p.ProgramName = "EMPMAST";
  EXPECT_EQ(Encode(p), "EMPMAST ");
  p.ProgramName = "CALCPICKER";
  EXPECT_EQ(Encode(p), "CALCPICK");
  EXPECT_EQ(Decode<ReturnProgramRecord>("PERSETUP").ProgramName.trimmed(), "PERSETUP");
}

struct Mixed {
  FixedText<3> a;
  std::int16_t b = 0;
  std::int32_t c = 0;
  float d = 0;
  double e = 0;
  std::array<std::int16_t, 2> f{};
  Bytes<1> g;
  template <class V>
  constexpr void Visit(V& v) {
    // The order of these calls is the order of the bytes in the record.
    v("a", a); v("b", b); v("c", c); v("d", d); v("e", e); v("f", f); v("g", g);
  }
};
// The sum is 26 bytes: fields are packed without the alignment gaps the struct has in memory.
static_assert(RecordSize<Mixed>() == 3 + 2 + 4 + 4 + 8 + 4 + 1);

TEST(Codec, NumbersAreLittleEndianIeee) {
  Mixed m;
  m.a = "AB";
  m.b = -2;
  m.c = 0x01020304;
  m.d = 1.5f;
  m.e = -2.0;
  m.f = {1, 256};
  m.g.Set("\x7F");
  // Pieces holding zero bytes need an explicit length, or the string would end at the first zero.
  // For example, 1.5f is 0x3FC00000 and is stored as 00 00 C0 3F.
  std::string want = std::string("AB ") + "\xFE\xFF" + "\x04\x03\x02\x01" + std::string("\x00\x00\xC0\x3F", 4) +
                     std::string("\x00\x00\x00\x00\x00\x00\x00\xC0", 8) + std::string("\x01\x00\x00\x01", 4) + "\x7F";
  EXPECT_EQ(Encode(m), want);
  Mixed back = Decode<Mixed>(want);
  EXPECT_EQ(back.b, -2);
  EXPECT_EQ(back.c, 0x01020304);
  EXPECT_EQ(back.d, 1.5f);
  EXPECT_EQ(back.e, -2.0);
  EXPECT_EQ(back.f[1], 256);
}

// A text taken from a view of no storage is all blanks (or zero bytes).
TEST(Codec, AnEmptyViewGivesAnEmptyField) {
  const std::string_view none;
  FixedText<3> t(none);
  EXPECT_EQ(t.str(), "   ");
  t = "AB";
  // Assigning the empty view must also wipe the "AB" already there.
  t = none;
  EXPECT_EQ(t.str(), "   ");
  Bytes<2> b;
  b.Set(none);
  EXPECT_EQ(b.str(), std::string(2, '\0'));
}

}  // namespace
