// The session's hand-over file: its name from the session key, a key made
// once and kept for the programs started after, a key that could change
// the path refused.
#include <gtest/gtest.h>

#include "frame/step_handoff.hpp"
#include "platform/process.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"

using namespace payroll;

namespace {

class SessionTest : public ::testing::Test {
 protected:
  payroll::testing::TempCompany dir;
  payroll::testing::ScriptConsole h;
};

TEST_F(SessionTest, TheKeyNamesTheFileOfTheMasterFolder) {
  struct Case {
    const char* key;
    bool accepted;
  } cases[] = {
      {"clerk-1", true},    {"ABC123", true},   {"-", true},        {"a/b", false},
      {"..", false},        {"x y", false},     {"k\\z", false},    {"คน", false},
      {"a:b", false},       {"a.DAT", false},   {"*", false},
  };
  lib::FrameState s;
  for (const Case& c : cases) {
    EXPECT_EQ(frame::IsSessionKey(c.key), c.accepted) << c.key;
    platform::SetEnv(frame::kSessionVariable, c.key);
    auto path = frame::StepHandoffPath(s);
    EXPECT_EQ(path.has_value(), c.accepted) << c.key;
    if (path) {
      EXPECT_EQ(*path, std::string("..\\MASTER\\TrStep-") + c.key + ".DAT");
    }
  }
}

TEST_F(SessionTest, AKeyIsMadeOnceAndHandedOnToTheProgramsAfter) {
  for (const char* unset : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    if (unset) {
      platform::SetEnv(frame::kSessionVariable, unset);  // set but empty: as not set
    } else {
      platform::UnsetEnv(frame::kSessionVariable);
    }
    auto key = frame::SessionKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(frame::IsSessionKey(*key)) << *key;
    EXPECT_EQ(platform::GetEnv(frame::kSessionVariable), key);
    EXPECT_EQ(frame::SessionKey(), key);  // the same for the next program
  }
}

}  // namespace
