/*
 * Checks the three error handlers for file errors: what the bottom row shows, which keys are read
 * and how the failed operation ends. The fixture makes a record that a second workstation holds
 * locked. A test then installs a handler, queues checks and keys, and runs an operation or raises
 * an error directly. Checks and keys must be queued first, because the prompt uses them up while
 * the operation is still running. The retry counts and the language flag live outside the fixture,
 * so tests set them before relying on them.
 */
#include <gtest/gtest.h>

#include "lib/file_error_handlers.hpp"
#include "lib/frame_state.hpp"
#include "lib/index.hpp"
#include "support/error_handler.hpp"
#include "support/screen_checks.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "platform/files.hpp"
#include "platform/glyphs.hpp"
#include "platform/headless.hpp"
#include "support/temp_dir.hpp"

using namespace payroll;
using namespace payroll::platform;
using payroll::lib::IndexRetryCount;
using payroll::lib::LockRetryCount;
using payroll::testing::ScriptedErrorHandler;
using payroll::testing::TempDir;

namespace {

// Two Files objects stand for two workstations on one file. A Lock or Put by "mine" on record 1 is
// refused until "theirs" unlocks it.
class HandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeFolder("MASTER");
    // The Try calls give back a code, 0 for success. A failed ASSERT here keeps the test body from
    // running on a half-made fixture.
    ASSERT_EQ(mine.TryOpen(1, "MASTER\\P!Roll.DAT", FileMode::Random, 10), 0);
    // Ten bytes fill the one record, so tests can compare the whole file with this text. It has to
    // be written before the other side takes its lock.
    ASSERT_EQ(mine.TryPut(1, 1, "ORIGINAL.."), 0);
    ASSERT_EQ(theirs.TryOpen(1, "MASTER\\P!Roll.DAT", FileMode::Random, 10), 0);
    ASSERT_EQ(theirs.TryLock(1, 1, 1), 0);
    // With text of its own on the row, a handler that forgot to restore it would leave a
    // difference from "before".
    Locate(25, 1);
    Print("bottom row as it was before the error                                          ");
    before = h.screen();
    // Giving up leaves this count at 99, which would otherwise carry over into the next test in
    // the same process.
    LockRetryCount() = 0;
  }
  // Searches the recorded frames, not the present screen: a notice is gone again by the time the
  // operation returns.
  int Flashes() const { return static_cast<int>(h.frames.FramesShowing(" Please Wait ! ").size()); }
  bool AlarmSounded() const {
    for (const auto& s : h.speaker.sounds)
      if (s.kind == Sound::Tone && s.hz == 3000) return true;
    return false;
  }
  // Rows and columns count from 0 here, so 24 is the bottom row.
  std::string Row25() const { return CellsText(h.screen(), 24, 0, 80); }

  // Members are destroyed in reverse order, so both Files objects go before the folder that holds
  // their file.
  TempDir dir;
  payroll::testing::ScriptConsole h;
  Files mine, theirs;
  Screen before;
};

// Where a notice or prompt stands and in which colours, one byte to a
// cell. Each span gives its first column (1-based), its text and
// its foreground on background.
struct Span {
  int col;
  std::string text;
  int fg, bg;
};
// Compares character and colour of the cells inside the spans. Cells outside them are not looked
// at, so a caller who needs the rest blank must check that too.
void ExpectSpans(const Screen& s, const std::vector<Span>& spans, const char* what, int row = 25) {
  for (const Span& sp : spans) {
    // TIS-620 has one byte to a Thai character, marks included, so a byte index is also a column
    // offset; UTF-8 would not give that. The file-in-use text from column 5 up to its "[" is 29
    // bytes, which puts the R at column 34.
    std::string tis = *text::Utf8ToTis(sp.text);
    for (std::size_t i = 0; i < tis.size(); ++i) {
      Cell c = s.At(row - 1, sp.col - 1 + static_cast<int>(i));
      // Thai bytes lie above 0x7F and may be negative as char, so the expected byte is made
      // unsigned before comparing.
      EXPECT_EQ(c.ch, static_cast<std::uint8_t>(tis[i])) << what << ": column " << sp.col + static_cast<int>(i);
      EXPECT_EQ(c.attr, ColorAttribute(sp.fg, sp.bg)) << what << ": column " << sp.col + static_cast<int>(i);
    }
  }
}

TEST_F(HandlersTest, LibraryRetriesFiveRefusalsWithoutAsking) {
  lib::IndexFileErrorHandler handler;
  // Errors go on to the wrapped handler, while onError is told how many there have been.
  ScriptedErrorHandler release(handler);  // the other workstation lets go after the fifth
  release.onError = [&](int n) {
    if (n == 5) theirs.Unlock(1, 1, 1);
  };
  ScopedErrorHandler scope(release);
  IndexRetryCount() = 0;
  // Attempts one to five are refused. The lock goes during the fifth refusal, so the sixth attempt
  // succeeds.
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
  // Runs while the prompt is on the row, before the Esc queued after it is taken.
  h.Check([&] { EXPECT_NE(Row25().find("ระบบแฟ้มงานถูกใช้อยู่ : กด [R]etry"), std::string::npos) << Row25(); });
  h.Keys("{Esc}");
  // Giving up on a file in use returns Skipped and lets the program go on, unlike the other
  // errors, where Esc throws.
  EXPECT_EQ(mine.Put(1, 1, "STALE DATA"), Outcome::Skipped);
  // The sixth refusal flashes the notice too, before the prompt appears.
  EXPECT_EQ(Flashes(), 6);
  EXPECT_TRUE(AlarmSounded());
  // The count doubles as the sign of giving up: 99 instead of a number of retries.
  EXPECT_EQ(IndexRetryCount(), 99);
  EXPECT_EQ(dir.Read("MASTER/P!Roll.DAT"), "ORIGINAL..");
  EXPECT_EQ(h.screen().Cells(), before.Cells());
}

TEST_F(HandlersTest, LibraryRetryAfterTheOtherLetsGo) {
  lib::IndexFileErrorHandler handler;
  ScopedErrorHandler scope(handler);
  IndexRetryCount() = 0;
  // The lock must go while the prompt waits, before the "r" is read; otherwise the retry would be
  // refused again.
  h.Check([&] { theirs.Unlock(1, 1, 1); });
  h.Keys(R"("r")");
  EXPECT_EQ(mine.Put(1, 1, "NEW VALUE."), Outcome::Done);
  EXPECT_EQ(dir.Read("MASTER/P!Roll.DAT"), "NEW VALUE.");
}

TEST_F(HandlersTest, LibraryOtherErrorShowsItsNumberAndEscEnds) {
  lib::IndexFileErrorHandler handler;
  ScopedErrorHandler scope(handler);
  h.Check([&] {
    EXPECT_NE(Row25().find("หมายเลข  76 (ไม่พบโฟลเดอร์) : กด [R]etry / Esc = หยุดการทำงาน"), std::string::npos) << Row25();
  });
  h.Keys("{Esc}");
  // Error 76 is no lock refusal, so the handler offers to stop the whole program, and Esc leaves
  // through an exception instead of a returned outcome.
  EXPECT_THROW((void)mine.Open(2, "NOFOLDER\\x.DAT", FileMode::Random, 4), EndProgramSignal);
}

TEST_F(HandlersTest, ModuleRetriesFourTimesThenPromptsAndRRestartsTheRetries) {
  lib::ModuleErrorHandler handler;
  ScopedErrorHandler scope(handler);
  // Checks and keys form one queue: this check and the "R" belong to the first prompt, the next
  // check and the Esc to the second. The five flashes are the first refusal and four retries.
  h.Check([&] {
    EXPECT_EQ(Flashes(), 5);
    EXPECT_NE(Row25().find(" ระบบแฟ้มงานถูกใช้อยู่ : กด [R]etry"), std::string::npos) << Row25();
  });
  h.Keys(R"("R")");
  h.Check([&] { EXPECT_EQ(Flashes(), 10); });  // four more by themselves, then the prompt
  h.Keys("{Esc}");
  EXPECT_EQ(mine.Put(1, 1, "STALE DATA"), Outcome::Skipped);
  EXPECT_EQ(LockRetryCount(), 99);
  EXPECT_EQ(dir.Read("MASTER/P!Roll.DAT"), "ORIGINAL..");
  EXPECT_EQ(h.screen().Cells(), before.Cells());
}

TEST_F(HandlersTest, ModuleCountAddsUpAcrossOperations) {
  lib::ModuleErrorHandler handler;
  ScriptedErrorHandler release(handler);  // the other workstation lets go after the third
  release.onError = [&](int n) {
    if (n == 3) theirs.Unlock(1, 1, 1);
  };
  ScopedErrorHandler scope(release);
  // The count began at 0 in SetUp and the fourth attempt succeeds, so the 3 below are the refusals
  // of this one lock.
  EXPECT_EQ(mine.Lock(1, 1, 1), Outcome::Done);
  EXPECT_EQ(LockRetryCount(), 3);  // never set back after a retry that succeeded
  EXPECT_EQ(h.keys.KeysRead(), 0);
}

// The message in the user's language with the error's name, and both
// choices; in English not a Thai byte on the row.
TEST_F(HandlersTest, ModuleMessagesAndWhereEscLeads) {
  lib::ModuleErrorHandler handler;
  ScopedErrorHandler scope(handler);
  // Language 0 gives the Thai text and 1 the English. Error 7 offers no retry, and 99 has no name
  // to put in brackets, so its number stands alone.
  struct Case {
    int language;
    int number;
    std::string shown;
    bool offersRetry;
  } cases[] = {
      {0, 61, " Disk Full (ดิสก์เต็ม) : กด [R]etry / Esc = เลิก ", true},
      {0, 7, " Out Of Memory (หน่วยความจำเต็ม) : กด Esc = เลิก ", false},
      {0, 76, " Some Error Happen !!!   76 (ไม่พบโฟลเดอร์) : กด [R]etry / Esc = เลิก ", true},
      {1, 61, " Disk Full : [R]etry / Esc = give up ", true},
      {1, 7, " Out Of Memory : Esc = give up ", false},
      {1, 76, " Some Error Happen !!!   76 (path not found) : [R]etry / Esc = give up ", true},
      {1, 99, " Some Error Happen !!!   99 : [R]etry / Esc = give up ", true},
  };
  for (const auto& c : cases) {
    lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(c.language);
    h.Check([&] {
      // Compares all 80 columns, so leftovers of the old row would fail. The English text for
      // error 7 is 31 bytes and must be followed by 49 blanks.
      EXPECT_EQ(Row25(), c.shown + std::string(80 - text::Utf8ToTis(c.shown)->size(), ' ')) << c.number;
      if (c.language == 1) {
        for (int col = 0; col < 80; ++col) EXPECT_LT(h.screen().At(24, col).ch, 0x80) << c.number << " column " << col;
      }
    });
    // If this key were taken as a retry, RaiseError would return and the expected exception would
    // not come.
    if (!c.offersRetry) h.Keys(R"("r")");  // not offered: ignored
    h.Keys("{Esc}");
    // Here Esc leads to the program's exit path, whereas the library's handler ends the program.
    EXPECT_THROW(RaiseError(PlatformError{c.number, "test", ""}), ResumeAtExitSignal) << c.number;
    EXPECT_EQ(LockRetryCount(), 99);
    // The count says just that the user gave up; the error number is kept separately.
    EXPECT_EQ(lib::GivenUpError(), c.number);
    EXPECT_EQ(h.screen().Cells(), before.Cells());
  }
  // The flag outlasts the test, and later tests expect Thai prompts without setting it.
  lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(0);
}

// However long an error's name, the prompts of all three handlers keep
// their choices on the row, in both languages.
TEST_F(HandlersTest, EveryPromptFitsTheRow) {
  // Error 70, file in use, is left out because the library's prompt for it closes with different
  // words from those looked for below.
  const int numbers[] = {5, 6, 7, 14, 24, 25, 27, 52, 53, 54, 55, 57, 58, 59, 61, 62, 63, 64, 67, 68, 71, 72, 75, 76, 255};
  for (int language : {0, 1}) {
    lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(language);
    for (int number : numbers) {
      for (int which = 0; which < 3; ++which) {
        lib::IndexFileErrorHandler library;
        lib::ModuleErrorHandler module;
        lib::ReportingErrorHandler reporting;
        ErrorHandler* handlers[] = {&library, &module, &reporting};
        ScopedErrorHandler scope(*handlers[which]);
        h.Check([&] {
          std::string row = Row25();
          // The closing words come last in a prompt, so finding them whole shows that nothing was
          // cut off at column 80.
          std::string end = which == 2 ? (language ? "press any key " : "กดแป้นใด ๆ ")
                            : which == 0 ? (language ? "stop the program " : "หยุดการทำงาน ")
                                         : (language ? "give up " : "เลิก ");
          EXPECT_NE(row.find(end), std::string::npos) << language << " " << number << " " << which << ": " << row;
        });
        // Esc also serves as the "any key" of the reporting handler.
        h.Keys("{Esc}");
        // How each handler leaves is not the subject here: the library's ends the program, the
        // other two take the exit path. Both signals are swallowed so that the loop can go on.
        try {
          (void)RaiseError(PlatformError{number, "test", ""});
        } catch (const EndProgramSignal&) {
        } catch (const ResumeAtExitSignal&) {
        }
      }
    }
  }
  lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(0);
}

// The library's handler in the index routines themselves, against another
// workstation that holds the whole index.
TEST_F(HandlersTest, IndexOperationsGiveUpWithStatus99AndTheFileUnchanged) {
  lib::InstallIndexFileErrorHandler();
  ASSERT_TRUE(Ok(lib::CreateIndexFile("MASTER\\J!Test", 4)));
  EXPECT_EQ(h.screen().Cells(), before.Cells());  // the rows of the creation notice came back
  // The index routines work on the current Files object, not on the fixture's "mine", so the files
  // are opened there.
  auto& files = CurrentFiles();
  ASSERT_TRUE(Ok(files.Open(11, "MASTER\\J!Test.INX", FileMode::Random, lib::IndexRecordLength(4))));
  // IndexStep below is given just 11 and still meets the lock on 12, so the data file has to be
  // open under this number.
  ASSERT_TRUE(Ok(files.Open(12, "MASTER\\J!Test.DAT", FileMode::Random, 4)));
  std::int32_t record = 0;
  // Starts at neither 0 nor 99, so a status that was left unset cannot pass for a result.
  std::int16_t status = -1;
  lib::IndexOp(11, lib::kIndexAddNew, "K001", record, status);
  ASSERT_EQ(status, 0);
  // Taken after the first key is in, so the refused second key must leave these very bytes.
  std::string bytes = dir.Read("MASTER/J!Test.INX");

  ASSERT_EQ(theirs.TryOpen(11, "MASTER\\J!Test.INX", FileMode::Random, lib::IndexRecordLength(4)), 0);
  ASSERT_EQ(theirs.TryLock(11), 0);
  h.Keys("{Esc}");
  // The refusal runs as it does for a plain Put, six flashes and then the prompt, but the caller
  // learns of the Esc through the status.
  lib::IndexOp(11, lib::kIndexAddNew, "K002", record, status);
  EXPECT_EQ(status, 99);
  EXPECT_EQ(Flashes(), 6);
  EXPECT_EQ(dir.Read("MASTER/J!Test.INX"), bytes);
  // The index must be free again, so that the lock on the data file is the one obstacle IndexStep
  // meets.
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
  auto inUse = h.frames.FramesShowing(" ระบบแฟ้มงานถูกใช้อยู่ ");
  // An ASSERT, because back() on an empty list is undefined.
  ASSERT_FALSE(inUse.empty());
  ExpectSpans(inUse.back()->screen, {{5, " ระบบแฟ้มงานถูกใช้อยู่ ", 9, 2}}, "data file in use");
  EXPECT_EQ(h.screen().Cells(), before.Cells());
  // The current files and the installed notices and handler outlast the test, so they are taken
  // down by hand.
  files.CloseAll();
  lib::SetIndexNotices(nullptr);
  lib::SetIndexFileErrorHandler(nullptr);
}

// The calculation programs have no handler of their own: the error is named,
// any key is awaited, and the program takes its exit path.
TEST_F(HandlersTest, ReportingHandlerNamesTheErrorAndTakesTheExitPath) {
  lib::ReportingErrorHandler handler;
  ScopedErrorHandler scope(handler);
  // A search that may match at position 0 alone: the message has to begin in column 1.
  h.Check([&] { EXPECT_EQ(Row25().rfind(" File Not Found ", 0), 0u) << Row25(); });
  h.Keys(R"("x")");
  EXPECT_THROW((void)DeleteFile("MASTER\\TrStep.DAT"), ResumeAtExitSignal);
  EXPECT_EQ(h.keys.KeysRead(), 1);
  EXPECT_EQ(h.screen().Cells(), before.Cells());
}

}  // namespace

// The row is cleared for a prompt or notice: nothing of the key hints runs
// on after it.
TEST_F(HandlersTest, PromptsAndNoticesStandInTheirColumnsAndColours) {
  // The library's prompts begin at column 5 or 15, the module's at column 1. A text too long for
  // its column moves left: 74 bytes begin at 7, and the long name makes it 80 bytes, which begin
  // at 1.
  struct Case {
    const char* what;
    int language;
    bool module;
    int error;
    std::vector<Span> prompt;
  } cases[] = {
      {"library, file in use", 0, false, 70,
       {{5, " ระบบแฟ้มงานถูกใช้อยู่ : กด [", 10, 12}, {34, "R", 15, 12}, {35, "]etry / Esc = เลิก ", 10, 12}}},
      {"library, file in use, English", 1, false, 70,
       {{5, " File In Use : [", 10, 12}, {21, "R", 15, 12}, {22, "]etry / Esc = give up ", 10, 12}}},
      {"library, other error, English", 1, false, 61,
       {{15, "  Error number  61 (disk full) : [R]etry / Esc = stop the program ", 8, 12}}},
      // Too long for column 15 with the error's name: it ends at column 80.
      {"library, other error", 0, false, 61,
       {{7, "  มีสิ่งผิดปกติ หมายเลข  61 (ดิสก์เต็ม) : กด [R]etry / Esc = หยุดการทำงาน ", 8, 12}}},
      {"library, other error, long name", 0, false, 57,
       {{1, "  มีสิ่งผิดปกติ หมายเลข  57 (อ่านเขียนไม่ได้) : กด [R]etry / Esc = หยุดการทำงาน ", 8, 12}}},
      {"module, file in use", 0, true, 70,
       {{1, " ระบบแฟ้มงานถูกใช้อยู่ : กด [", 10, 12}, {30, "R", 15, 12}, {31, "]etry / Esc = เลิก ", 10, 12}}},
      {"module, no retry", 0, true, 63, {{1, " Bad Record Number (เลขระเบียนผิด) : กด Esc = เลิก ", 10, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(c.language);
    lib::IndexFileErrorHandler library;
    lib::ModuleErrorHandler module;
    // The cast gives both branches a common base type, so the chosen handler is bound by
    // reference.
    ScopedErrorHandler scope(c.module ? static_cast<ErrorHandler&>(module) : library);
    // The case before may have left 99 in a count. From 0, a file in use passes through its
    // flashes before it prompts.
    IndexRetryCount() = 0;
    LockRetryCount() = 0;
    // Frames pile up over the cases; this marks where the present case begins.
    std::size_t framesBefore = h.frames.Frames().size();
    h.Check([&] {
      ExpectSpans(h.screen(), c.prompt, c.what);
      int first = c.prompt.front().col;
      // One past the last column of the prompt. The English library prompt for a file in use ends
      // with 22 bytes from column 22, so this is 44, and columns 1 to 4 and 44 to 80 must be
      // blank.
      int end = c.prompt.back().col + static_cast<int>(text::Utf8ToTis(c.prompt.back().text)->size());
      for (int col = 1; col <= 80; ++col) {
        if (col >= first && col < end) continue;
        EXPECT_EQ(h.screen().At(24, col - 1), (Cell{' ', 0x07, false})) << "column " << col;
      }
    });
    h.Keys("{Esc}");
    try {
      // RaiseError returns true to ask for another try. A file in use goes round until Esc makes
      // it false; the other errors throw at their first Esc.
      while (RaiseError(PlatformError{c.error, "test", ""})) {
      }
    } catch (const EndProgramSignal&) {
    } catch (const ResumeAtExitSignal&) {
    }
    if (c.error == 70) {
      // Every refusal first flashes the notice at column 5 in 9 on 2.
      bool seen = false;
      for (std::size_t f = framesBefore; f < h.frames.Frames().size(); ++f) {
        const Screen& s = h.frames.Frames()[f].screen;
        if (CellsText(s, 24, 4, 15) != " Please Wait ! ") continue;
        ExpectSpans(s, {{5, " Please Wait ! ", 9, 2}}, "please wait");
        // The notice takes columns 5 to 19, which leaves 4 blanks before it and 61 after, 65 in
        // all.
        EXPECT_EQ(CellsText(s, 24, 0, 4) + CellsText(s, 24, 19, 61), std::string(65, ' '));
        // Without this flag the loop would also pass when no frame showed the notice.
        seen = true;
      }
      EXPECT_TRUE(seen);
    }
    EXPECT_EQ(h.screen().Cells(), before.Cells());
  }
  lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(0);
}

// While an index is made, rows 17 and 18 name it from column 25; an error
// on the way finds them shown, and they come back however it ends.
TEST_F(HandlersTest, IndexCreationNamesTheFileOnRows17And18) {
  lib::InstallIndexFileErrorHandler();
  std::string row17, row18, left;
  ScriptedErrorHandler watch;
  // The rows are copied during the error, because they have been restored by the time
  // CreateIndexFile returns.
  watch.onError = [&](int) {
    row17 = CellsText(h.screen(), 16, 24, 54);
    row18 = CellsText(h.screen(), 17, 24, 54);
    // The notice begins at column 25, so the 24 columns to its left must keep what they showed.
    left = CellsText(h.screen(), 16, 0, 24);
  };
  ScopedErrorHandler scope(watch);
  Screen shown = h.screen();
  // The folder does not exist, so creation fails while its notice is up.
  EXPECT_EQ(lib::CreateIndexFile("NOFOLDER\\J!Test", 9), Outcome::Skipped);
  // The name is passed without an extension, and the notice adds .INX. The padding fills the 54
  // cells that were captured.
  EXPECT_EQ(row17, text::PadRight("Name ID           :   NOFOLDER\\J!Test.INX", 54));
  EXPECT_EQ(row18, text::PadRight("Length ID         :    9", 54));
  EXPECT_EQ(left, CellsText(shown, 16, 0, 24));
  EXPECT_EQ(h.screen().Cells(), shown.Cells());
  lib::SetIndexNotices(nullptr);
  lib::SetIndexFileErrorHandler(nullptr);
}

// In the terminal the Thai marks of a prompt take no column of their own:
// the prompt still reads "[R]etry" whole, its R in its own colour at its
// own column, and the columns the marks left come back in the prompt's
// colour before its end.
TEST_F(HandlersTest, ThaiPromptsReadWholeInTheTerminal) {
  struct Case {
    const char* what;
    bool module;
    int error;
    // Marks before the colon leave extra blanks there. The file-in-use text has five such marks,
    // so its one blank becomes six; the one mark in the last word adds a blank at the end.
    const char* shown;  // the prompt as the terminal shows it, from its first column
  } cases[] = {
      {"module, file in use", true, 70, " ระบบแฟ้มงานถูกใช้อยู่      : กด [R]etry / Esc = เลิก  "},
      {"module, unnamed error", true, 76, " Some Error Happen !!!   76 (ไม่พบโฟลเดอร์)   : กด [R]etry / Esc = เลิก  "},
      {"module, disk full", true, 61, " Disk Full (ดิสก์เต็ม)    : กด [R]etry / Esc = เลิก  "},
      {"library, file in use", false, 70, " ระบบแฟ้มงานถูกใช้อยู่      : กด [R]etry / Esc = เลิก  "},
  };
  lib::CurrentFrame().LanguageFlag = static_cast<std::int16_t>(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lib::IndexFileErrorHandler library;
    lib::ModuleErrorHandler module;
    ScopedErrorHandler scope(c.module ? static_cast<ErrorHandler&>(module) : library);
    IndexRetryCount() = 0;
    LockRetryCount() = 0;
    h.Check([&] {
      const Screen& s = h.screen();
      // The prompt starts where the colour first differs from the cleared row's 0x07, so the same
      // search serves both handlers' columns.
      int first = 0;
      while (first < 80 && s.At(24, first).attr == 0x07) ++first;
      // The R is found by its own colours, not by its letter.
      int r = first;
      while (r < 80 && s.At(24, r).attr != ColorAttribute(15, 12)) ++r;
      // r is used as an index below. A failed ASSERT leaves just this lambda, so the Esc queued
      // after it can still end the prompt.
      ASSERT_LT(r, 80);
      RenderedRow row = RenderRow(s, 24, MarkStyle::Joined);
      ASSERT_EQ(row.glyphs.size(), 80u);
      std::string shown;
      std::size_t end = static_cast<std::size_t>(first);
      // One glyph may hold a letter and its marks, so all its characters are joined to get the
      // readable text.
      for (; end < row.glyphs.size() && row.glyphs[end].attr != 0x07; ++end)
        for (char32_t ch : row.glyphs[end].chars) shown += text::EncodeUtf8(ch);
      EXPECT_EQ(shown, c.shown);
      // Maps a screen column to its column in the terminal; the two must agree at the R although
      // marks come before it.
      EXPECT_EQ(row.columnOf[static_cast<std::size_t>(r)], r);
      EXPECT_EQ(row.glyphs[static_cast<std::size_t>(r)].chars, U"R");
    });
    h.Keys("{Esc}");
    try {
      while (RaiseError(PlatformError{c.error, "test", ""})) {
      }
    } catch (const EndProgramSignal&) {
    } catch (const ResumeAtExitSignal&) {
    }
    EXPECT_EQ(h.screen().Cells(), before.Cells());
  }
}
