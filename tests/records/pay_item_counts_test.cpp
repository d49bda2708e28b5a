/*
 * Checks how the four count texts of a system record turn into numbers, whether each item class
 * fits its slots, and where an item lands. The first test builds a record per case, reads it once
 * and asks the result about each class and then both together. The others work on slot numbers,
 * record numbers and message texts without a record.
 */
#include <gtest/gtest.h>

#include "records/pay_item_counts.hpp"
#include "text/tis620.hpp"

using namespace payroll::records;

namespace {

SystemRecord WithCounts(const char* ri, const char* rd, const char* ii, const char* id) {
  SystemRecord s;
  s.RegularIncomeCount = ri;
  s.RegularDeductionCount = rd;
  s.IrregularIncomeCount = ii;
  s.IrregularDeductionCount = id;
  return s;
}

TEST(PayItemCounts, ReadAsNumbersAndCheckedAgainstTheSlots) {
  struct Case {
    const char *ri, *rd, *ii, *id;
    PayItemCounts want;
    bool regularFits, irregularFits;
  } cases[] = {
      {"03", "02", "03", "02", {3, 2, 3, 2}, true, true},  // the sample company
      {"  ", "\0\0", "00", "0 ", {0, 0, 0, 0}, true, true},  // blank and zero bytes read as 0
      {" 5", "5 ", "15", "00", {5, 5, 15, 0}, true, true},   // each class full
      {"11", "00", "00", "00", {11, 0, 0, 0}, false, true},  // above the slots
      {"06", "05", "08", "08", {6, 5, 8, 8}, false, false},  // together above the slots
      {"-1", "02", "00", "16", {-1, 2, 0, 16}, false, false},
      {"2.", "1x", "AB", ".6", {2, 1, 0, 1}, true, true},    // VAL, then rounded to a whole number
  };
  for (const auto& c : cases) {
    PayItemCounts got = ReadPayItemCounts(WithCounts(c.ri, c.rd, c.ii, c.id));
    EXPECT_EQ(got, c.want) << c.ri << "/" << c.rd << "/" << c.ii << "/" << c.id;
    // A class fails on its sum or on a negative count: -1 and 2 add up to only 1, yet regular does
    // not fit, while 0 and 16 exceed the 15 irregular slots.
    EXPECT_EQ(got.Fit(ItemClass::Regular), c.regularFits) << c.ri << "/" << c.rd;
    EXPECT_EQ(got.Fit(ItemClass::Irregular), c.irregularFits) << c.ii << "/" << c.id;
    EXPECT_EQ(got.Fit(), c.regularFits && c.irregularFits);
  }
}

TEST(PayItemCounts, IncomesFromTheFrontDeductionsFromTheBack) {
  // 2 regular incomes and 3 deductions: slots 1, 2, 10, 9, 8.
  int regular[5];
  // The last argument is the income count, so items 3 to 5 are deductions 1 to 3 and count down
  // from slot 10.
  for (int i = 1; i <= 5; ++i) regular[i - 1] = ItemSlot(ItemClass::Regular, i, 2);
  EXPECT_EQ(std::vector<int>(regular, regular + 5), (std::vector<int>{1, 2, 10, 9, 8}));
  EXPECT_EQ(DeductionSlot(ItemClass::Regular, 3), 8);
  EXPECT_EQ(DeductionSlot(ItemClass::Irregular, 1), 15);
  EXPECT_EQ(ItemSlot(ItemClass::Irregular, 4, 3), 15);
  // Their definitions in "P!InOut.DAT".
  EXPECT_EQ(PayItemRecordNumber(ItemClass::Regular, 8), 8);
  // Irregular definitions follow the ten regular ones, so slot 1 is record 10 + 1.
  EXPECT_EQ(PayItemRecordNumber(ItemClass::Irregular, 1), 11);
  EXPECT_EQ(PayItemRecordNumber(ItemClass::Irregular, 15), 25);
}

TEST(PayItemCounts, TheMessageInEachLanguage) {
  EXPECT_EQ(PayItemsNotSetUpText(0), "จัดตั้งรับจ่ายไม่ถูกต้อง"_tis.str());
  EXPECT_EQ(PayItemsNotSetUpText(1), "PAY ITEMS NOT SET UP PROPERLY");
}

}  // namespace
