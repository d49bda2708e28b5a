// The session's hand-over file: its name from the session key, a key made
// once and kept for the programs started after, a key that could change
// the path refused before anything is written.
#include "frame/step_handoff.hpp"

#include <gtest/gtest.h>

#include "calc/calc_programs.hpp"
#include "lib/user_context.hpp"
#include "platform/process.hpp"
#include "records/codec.hpp"
#include "records/system_record.hpp"
#include "support/sample_company.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"

using namespace payroll;
using payroll::testing::Cells;

namespace {

class SessionTest : public ::testing::Test {
 protected:
  payroll::testing::TempCompany dir;
  payroll::testing::ScriptConsole h;
};

// An accepted key goes into the file name unchanged: "clerk-1" gives ..\MASTER\TrStep-clerk-1.DAT.
// The refused ones hold separators, dots, a colon, a blank, a wildcard or letters outside ASCII.
TEST_F(SessionTest, TheKeyNamesTheFileOfTheMasterFolder) {
  struct Case {
    const char* key;
    bool accepted;
  } cases[] = {
      {"clerk-1", true}, {"ABC123", true}, {"-", true},    {"a/b", false},   {"..", false}, {"x y", false},
      {"k\\z", false},   {"คน", false},    {"a:b", false}, {"a.DAT", false}, {"*", false},
  };
  lib::FrameState s;
  for (const Case& c : cases) {
    EXPECT_EQ(frame::IsSessionKey(c.key), c.accepted) << c.key;
    platform::SetEnv(frame::kSessionVariable, c.key);
    // A refused key gives no path at all, so a caller has to handle the empty result before
    // opening a file.
    auto path = frame::StepHandoffPath(s);
    EXPECT_EQ(path.has_value(), c.accepted) << c.key;
    if (path) {
      EXPECT_EQ(*path, std::string("..\\MASTER\\TrStep-") + c.key + ".DAT");
    }
  }
}

TEST_F(SessionTest, AKeyIsMadeOnceAndHandedOnToTheProgramsAfter) {
  // The null entry stands for removing the variable altogether.
  for (const char* unset : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    if (unset) {
      platform::SetEnv(frame::kSessionVariable, unset);  // set but empty: as not set
    } else {
      platform::UnsetEnv(frame::kSessionVariable);
    }
    // The new key is also put in the environment, which is how the second call below, and a
    // program started later, get the same one.
    auto key = frame::SessionKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(frame::IsSessionKey(*key)) << *key;
    EXPECT_EQ(platform::GetEnv(frame::kSessionVariable), key);
    EXPECT_EQ(frame::SessionKey(), key);  // the same for the next program
  }
}

class RefusedKeyTest : public payroll::testing::SampleCompanyTest {};

// A refused key must not strand the user: each program shows the message, changes no file and
// still hands over to its usual next program with a context that decodes.
TEST_F(RefusedKeyTest, BothProgramsSayItWriteNothingAndLeaveThroughTheirExit) {
  h.clock.SetToday({2004, 5, 20});
  struct Case {
    void (*main)();
    std::int32_t menu;
    const char* next;
  } cases[] = {
      {calc::RunPayExplanationLauncher, 2020000, "MAINMENU.exe"},
      {calc::RunPayExplanationProgram, 2020000, "CALCPICK.exe"},
  };
  const std::string said = "PAYROLL_SESSION may hold only letters, digits and \"-\": nothing done";
  // The console keeps the frames of both runs, so the message is counted as a difference: one more
  // frame for each program.
  std::size_t saidBefore = 0;
  for (const Case& c : cases) {
    // Taken before the run, so that a file added or altered by the program shows up in
    // ChangedSince.
    const FileTree before = Tree();
    platform::SetEnv(frame::kSessionVariable, "../../x");
    lib::UserContext context;
    context.MenuCode = c.menu;
    context.UserNumber = 1;
    context.UserCode = "ADM";
    context.LanguageFlag = 1;
    ASSERT_TRUE(lib::SetPayMonth(context, 5, 2547));
    platform::SetEnv("QOR", *lib::EncodeUserContext(context));
    // Stays empty if the program returns without a hand-over, and the comparison below then fails.
    std::string next;
    try {
      c.main();
    } catch (const platform::HandoverSignal& s) {
      next = s.program;
    }
    EXPECT_EQ(next, c.next);
    EXPECT_TRUE(ChangedSince(before).empty());
    EXPECT_EQ(h.frames.FramesShowing(said).size(), saidBefore + 1) << "said on row 25";
    saidBefore = h.frames.FramesShowing(said).size();
    EXPECT_TRUE(lib::DecodeUserContext(*platform::GetEnv("QOR")).has_value()) << "the context is handed on";
  }
}

}  // namespace
