// Which file a fund or social-security table code names, and the records
// of a table file, read on their own or through a run's snapshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pay/table_files.hpp"
#include "records/rate_tables.hpp"
#include "records/tax_records.hpp"
#include "support/temp_company.hpp"

using namespace payroll;

TEST(TableFiles, ACodeNamesItsFileByItsValue) {
  struct Case {
    const char* code;
    const char* pool;  // "" for no table
    const char* ins;
  } cases[] = {
      {"01", "P!Pool.DAT", "P!Ins.DAT"},   {" 1", "P!Pool.DAT", "P!Ins.DAT"},
      {"1 ", "P!Pool.DAT", "P!Ins.DAT"},   {"02", "P!Pool01.DAT", "P!Ins01.DAT"},
      {"12", "P!Pool11.DAT", "P!Ins11.DAT"}, {"  ", "", ""},
      {"00", "", ""},                      {"AB", "", ""},
      {"-1", "", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.code);
    const auto pool = pay::TableFileName(k.code, pay::kFundConditionBase);
    const auto ins = pay::TableFileName(k.code, pay::kSocialSecurityBase);
    EXPECT_EQ(pool.value_or(""), k.pool);
    EXPECT_EQ(ins.value_or(""), k.ins);
  }
}

// Two whole records of 31 bytes and a trailing part of 10: begun, the part
// is a third record filled with zero bytes; rounded (72 / 31), it is not
// read. The snapshots give the same records, and a missing table has none.
TEST(TableFiles, RecordsOfAFileOnTheirOwnAndThroughSnapshots) {
  payroll::testing::TempCompany dir({"Y2547M05"});
  const std::string first(31, '1'), second(31, '2'), part = "3333333333";
  dir.Write("Y2547M05/P!Calu.DAT", first + second + part);
  dir.Write("Y2547M05/P!Ins.DAT", std::string(135, 'i'));
  const std::string path = "..\\Y2547M05\\P!Calu.DAT";
  platform::FileSnapshots snapshots;
  for (platform::FileSnapshots* through : {static_cast<platform::FileSnapshots*>(nullptr), &snapshots}) {
    SCOPED_TRACE(through ? "snapshots" : "own");
    std::vector<records::CalcBaseRecord> table;
    ASSERT_EQ(pay::ReadTableFile(path, 60, table, pay::RecordCount::Begun, through), platform::Outcome::Done);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(records::Encode(table[0]), first);
    EXPECT_EQ(records::Encode(table[1]), second);
    EXPECT_EQ(records::Encode(table[2]), part + std::string(21, '\0'));
    ASSERT_EQ(pay::ReadTableFile(path, 60, table, pay::RecordCount::Rounded, through), platform::Outcome::Done);
    EXPECT_EQ(table.size(), 2u);
    ASSERT_EQ(pay::ReadTableFile("..\\Y2547M05\\P!OT.DAT", 60, table, pay::RecordCount::Begun, through),
              platform::Outcome::Done);
    EXPECT_TRUE(table.empty());

    records::SocialSecurityRecord ins;
    bool found = false;
    ASSERT_EQ(pay::ReadCodedTableRecord("..\\Y2547M05\\", "01", pay::kSocialSecurityBase, 60, 1, ins, found,
                                        through),
              platform::Outcome::Done);
    EXPECT_TRUE(found);
    EXPECT_EQ(records::Encode(ins), std::string(135, 'i'));
    ASSERT_EQ(pay::ReadCodedTableRecord("..\\Y2547M05\\", "01", pay::kSocialSecurityBase, 60, 2, ins, found,
                                        through),
              platform::Outcome::Done);
    EXPECT_FALSE(found);
    EXPECT_EQ(records::Encode(ins), std::string(135, '\0'));
    EXPECT_FALSE(platform::CurrentFiles().IsOpen(60));
  }
}
