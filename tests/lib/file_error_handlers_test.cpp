#include <gtest/gtest.h>

#include "lib/file_error_handlers.hpp"
#include "lib/index.hpp"
#include "platform/files.hpp"
#include "platform/glyphs.hpp"
#include "platform/headless.hpp"
#include "support/temp_dir.hpp"

using namespace payroll;
using namespace payroll::platform;
using payroll::lib::IndexRetryCount;
using payroll::lib::LockRetryCount;
using payroll::testing::TempDir;

namespace {

// Passes every error to the real handler, and lets the other workstation
// release its lock after a number of errors.
class ReleaseAfter : public ErrorHandler {
 public:
  ReleaseAfter(ErrorHandler& inner, int after, std::function<void()> release)
      : inner_(inner), after_(after), release_(std::move(release)) {}
  ErrorAction OnError(const PlatformError& e) override {
    ++calls;
    ErrorAction a = inner_.OnError(e);
    if (calls == after_) release_();
    return a;
  }
  int calls = 0;

 private:
  ErrorHandler& inner_;
  int after_;
  std::function<void()> release_;
};

class HandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeFolder("MASTER");
    ASSERT_EQ(mine.TryOpen(1, "MASTER\\P!Roll.DAT", FileMode::Random, 10), 0);
    ASSERT_EQ(mine.TryPut(1, 1, "ORIGINAL.."), 0);
    ASSERT_EQ(theirs.TryOpen(1, "MASTER\\P!Roll.DAT", FileMode::Random, 10), 0);
    ASSERT_EQ(theirs.TryLock(1, 1, 1), 0);
    Locate(25, 1);
    Print("bottom row as it was before the error                                          ");
    before = h.screen();
    LockRetryCount() = 0;
  }
  int Flashes() const { return static_cast<int>(h.frames.FramesShowing(" Please Wait ! ").size()); }
  bool AlarmSounded() const {
    for (const auto& s : h.speaker.sounds)
      if (s.kind == Sound::Tone && s.hz == 3000) return true;
    return false;
  }
  std::string Row25() const { return CellsText(h.screen(), 24, 0, 80); }

  TempDir dir;
  HeadlessConsole h;
  Files mine, theirs;
  Screen before;
};

TEST_F(HandlersTest, LibraryRetriesFiveRefusalsWithoutAsking) {
  lib::IndexFileErrorHandler handler;
  ReleaseAfter release(handler, 5, [&] { theirs.Unlock(1, 1, 1); });
  ScopedErrorHandler scope(release);
  IndexRetryCount() = 0;
  EXPECT_EQ(mine.Lock(1, 1, 1), Outcome::Done);
  EXPECT_EQ(Flashes(), 5);
  EXPECT_FALSE(AlarmSounded());
  EXPECT_EQ(h.keys.KeysRead(), 0);
  EXPECT_EQ(h.screen().Cells(), before.Cells());  // every flash put the row back
}

TEST_F(HandlersTest, LibrarySixthRefusalPromptsAndEscGivesUp) {
  lib::IndexFileErrorHandler handler;
  ScopedErrorHandler scope(handler);
  IndexRetryCount() = 0;
  h.keys.AddCheck([&] { EXPECT_NE(Row25().find("ระบบแฟ้มงานถูกใช้อยู่ : กด [R]etry"), std::string::npos) << Row25(); });
  h.keys.AddKey(Key::Char(keys::kEsc));
  EXPECT_EQ(mine.Put(1, 1, "STALE DATA"), Outcome::Skipped);
  EXPECT_EQ(Flashes(), 6);
  EXPECT_TRUE(AlarmSounded());
  EXPECT_EQ(IndexRetryCount(), 99);
  EXPECT_EQ(dir.Read("MASTER/P!Roll.DAT"), "ORIGINAL..");
  EXPECT_EQ(h.screen().Cells(), before.Cells());
}

TEST_F(HandlersTest, LibraryRetryAfterTheOtherLetsGo) {
  lib::IndexFileErrorHandler handler;
  ScopedErrorHandler scope(handler);
  IndexRetryCount() = 0;
  h.keys.AddCheck([&] { theirs.Unlock(1, 1, 1); });
  h.keys.AddText("r");
  EXPECT_EQ(mine.Put(1, 1, "NEW VALUE."), Outcome::Done);
  EXPECT_EQ(dir.Read("MASTER/P!Roll.DAT"), "NEW VALUE.");
}

TEST_F(HandlersTest, LibraryOtherErrorShowsItsNumberAndEscEnds) {
  lib::IndexFileErrorHandler handler;
  ScopedErrorHandler scope(handler);
  h.keys.AddCheck([&] { EXPECT_NE(Row25().find("หมายเลข  76 : กด [R]etry / Esc = หยุดการทำงาน"), std::string::npos) << Row25(); });
  h.keys.AddKey(Key::Char(keys::kEsc));
  EXPECT_THROW((void)mine.Open(2, "NOFOLDER\\x.DAT", FileMode::Random, 4), EndProgramSignal);
}

TEST_F(HandlersTest, ModuleRetriesFourTimesThenPromptsAndRRestartsTheRetries) {
  lib::ModuleErrorHandler handler;
  ScopedErrorHandler scope(handler);
  h.keys.AddCheck([&] {
    EXPECT_EQ(Flashes(), 5);
    EXPECT_NE(Row25().find(" ระบบแฟ้มงานถูกใช้อยู่ : กด [R]etry"), std::string::npos) << Row25();
  });
  h.keys.AddText("R");
  h.keys.AddCheck([&] { EXPECT_EQ(Flashes(), 10); });  // four more by themselves, then the prompt
  h.keys.AddKey(Key::Char(keys::kEsc));
  EXPECT_EQ(mine.Put(1, 1, "STALE DATA"), Outcome::Skipped);
  EXPECT_EQ(LockRetryCount(), 99);
  EXPECT_EQ(dir.Read("MASTER/P!Roll.DAT"), "ORIGINAL..");
  EXPECT_EQ(h.screen().Cells(), before.Cells());
}

TEST_F(HandlersTest, ModuleCountAddsUpAcrossOperations) {
  lib::ModuleErrorHandler handler;
  ReleaseAfter release(handler, 3, [&] { theirs.Unlock(1, 1, 1); });
  ScopedErrorHandler scope(release);
  EXPECT_EQ(mine.Lock(1, 1, 1), Outcome::Done);
  EXPECT_EQ(LockRetryCount(), 3);  // never set back after a retry that succeeded
  EXPECT_EQ(h.keys.KeysRead(), 0);
}

TEST_F(HandlersTest, ModuleMessagesAndWhereEscLeads) {
  lib::ModuleErrorHandler handler;
  ScopedErrorHandler scope(handler);
  struct Case {
    int number;
    std::string shown;
    bool offersRetry;
  } cases[] = {
      {61, " Disk Full : กด [R]etry", true},
      {7, " Out Of Memory ", false},
      {76, " Some Error Happen !!!   76 : กด [R]etry", true},
  };
  for (const auto& c : cases) {
    h.keys.AddCheck([&] {
      EXPECT_EQ(Row25().rfind(c.shown, 0), 0u) << Row25();
      EXPECT_EQ(Row25().find("[R]etry") != std::string::npos, c.offersRetry) << c.number;
    });
    if (!c.offersRetry) h.keys.AddText("r");  // not offered: ignored
    h.keys.AddKey(Key::Char(keys::kEsc));
    EXPECT_THROW(RaiseError(PlatformError{c.number, "test", ""}), ResumeAtExitSignal) << c.number;
    EXPECT_EQ(LockRetryCount(), 99);
    EXPECT_EQ(h.screen().Cells(), before.Cells());
  }
}

// The library's handler in the index routines themselves, against another
// workstation that holds the whole index.
TEST_F(HandlersTest, IndexOperationsGiveUpWithStatus99AndTheFileUnchanged) {
  lib::InstallIndexFileErrorHandler();
  ASSERT_TRUE(Ok(lib::CreateIndexFile("MASTER\\J!Test", 4)));
  EXPECT_EQ(h.screen().Cells(), before.Cells());  // the rows of the creation notice came back
  auto& files = CurrentFiles();
  ASSERT_TRUE(Ok(files.Open(11, "MASTER\\J!Test.INX", FileMode::Random, lib::IndexRecordLength(4))));
  ASSERT_TRUE(Ok(files.Open(12, "MASTER\\J!Test.DAT", FileMode::Random, 4)));
  std::int32_t record = 0;
  std::int16_t status = -1;
  lib::IndexOp(11, lib::kIndexAddNew, "K001", record, status);
  ASSERT_EQ(status, 0);
  std::string bytes = dir.Read("MASTER/J!Test.INX");

  ASSERT_EQ(theirs.TryOpen(11, "MASTER\\J!Test.INX", FileMode::Random, lib::IndexRecordLength(4)), 0);
  ASSERT_EQ(theirs.TryLock(11), 0);
  h.keys.AddKey(Key::Char(keys::kEsc));
  lib::IndexOp(11, lib::kIndexAddNew, "K002", record, status);
  EXPECT_EQ(status, 99);
  EXPECT_EQ(Flashes(), 6);
  EXPECT_EQ(dir.Read("MASTER/J!Test.INX"), bytes);
  theirs.Close(11);

  // A data file in use: IndexStep names it for a moment and returns nothing.
  ASSERT_EQ(theirs.TryOpen(12, "MASTER\\J!Test.DAT", FileMode::Random, 4), 0);
  ASSERT_EQ(theirs.TryLock(12, 1, 1), 0);
  lib::IndexResultList list{};
  std::int32_t top = 1;
  std::int16_t position = 1, count = -1;
  lib::IndexStep(11, "", "ZZZZ", top, position, list, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(top, 1);
  EXPECT_FALSE(h.frames.FramesShowing(" ระบบแฟ้มงานถูกใช้อยู่ ").empty());
  EXPECT_EQ(h.screen().Cells(), before.Cells());
  files.CloseAll();
  lib::SetIndexNotices(nullptr);
  lib::SetIndexFileErrorHandler(nullptr);
}

// The calculation programs have no handler of their own: the error is named,
// any key is awaited, and the program takes its exit path.
TEST_F(HandlersTest, ReportingHandlerNamesTheErrorAndTakesTheExitPath) {
  lib::ReportingErrorHandler handler;
  ScopedErrorHandler scope(handler);
  h.keys.AddCheck([&] { EXPECT_EQ(Row25().rfind(" File Not Found ", 0), 0u) << Row25(); });
  h.keys.AddText("x");
  EXPECT_THROW((void)DeleteFile("MASTER\\TrStep.DAT"), ResumeAtExitSignal);
  EXPECT_EQ(h.keys.KeysRead(), 1);
  EXPECT_EQ(h.screen().Cells(), before.Cells());
}

}  // namespace
