// Which file a fund or social-security table code names.
#include <gtest/gtest.h>

#include "pay/table_files.hpp"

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
