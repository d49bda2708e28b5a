// What an index is after a program is killed, a write fails or another
// process changes it during a find: always the state before an operation
// or after it, never one between.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "index_bytes.hpp"
#include "lib/index.hpp"
#include "platform/settings.hpp"
#include "support/file_faults.hpp"
#include "text/basic.hpp"

using namespace payroll;
using namespace payroll::testing;
using platform::ErrorAction;
using platform::FileCall;

namespace {

std::string Key(const char* prefix, int n, int width = 3) { return prefix + text::ZeroPad(n, width); }

class IndexJournalTest : public IndexFixture {
 public:
  using IndexFixture::Add;
  using IndexFixture::Bytes;
  using IndexFixture::Create;
  using IndexFixture::Delete;
  using IndexFixture::Install;
  using IndexFixture::kFile;

  // The index back to bytes, in place (the open handles stay on it), with
  // an empty journal beside it.
  void Restore(const std::string& bytes) {
    dir.Write("J!Test.INX", bytes);
    dir.Write("J!Test.INJ", "");
  }

 protected:
  std::string JournalBytes() const { return dir.Read("J!Test.INJ"); }

  // A next operation after a crash: a find or a scan; both take the lock
  // and find the journal.
  void NextOperation(bool scan) {
    if (!scan) {
      (void)Find("K002");
      return;
    }
    lib::IndexResultList list{};
    std::int32_t top = 1;
    std::int16_t pos = 1, count = 0;
    lib::IndexStep(kFile, "", "ZZZZ", top, pos, list, count);
  }

  void ExpectState(const std::string& want, const std::string& what) {
    EXPECT_TRUE(Bytes() == want) << what << ": the index is neither as before nor as after";
    EXPECT_EQ(JournalBytes(), "") << what;
    lib::IndexCheckReport r = Check();
    for (const std::string& p : r.problems) ADD_FAILURE() << what << ": " << p;
  }
};

// An operation and the index it starts from.
struct Change {
  const char* what;
  std::function<void(IndexJournalTest&)> setUp;  // leaves the index open on file 1
  std::function<void(IndexJournalTest&)> run;
  int afterTheIndex = 0;  // changes made once the index is complete
};

// A top node of 60 entries: a full leaf of even keys, then 59 leaves of one
// key each. An odd key into the full leaf splits it, and the top node, full
// already, passes its last entry on to a new top node.
std::string FullTopNodeFile() {
  const int k = 4;
  std::vector<std::pair<std::string, long>> topEntries, fullLeaf;
  for (int i = 0; i < 60; ++i) fullLeaf.emplace_back(Key("A", 2 * i), i + 1);
  std::string leaves = NodeRecord(k, fullLeaf);
  topEntries.emplace_back(Key("A", 118), 3);
  for (int i = 0; i < 59; ++i) {
    leaves += NodeRecord(k, {{Key("B", i), 100 + i}});
    topEntries.emplace_back(Key("B", i), 4 + i);
  }
  HeaderFields h{2, 0, 63, "J!Test", k, 119, 0, 200};
  return HeaderRecord(h) + NodeRecord(k, topEntries) + leaves;
}

// Top nodes 2 -> 4 -> 6, the middle one over a leaf of one key.
std::string ThreeTopNodesFile() {
  const int k = 4;
  std::vector<std::pair<std::string, long>> first;
  for (int i = 0; i < 30; ++i) first.emplace_back(Key("A", i), i + 1);
  HeaderFields h{2, 0, 8, "J!Test", k, 32, 0, 40};
  return HeaderRecord(h) + NodeRecord(k, {{"A029", 3}}, 4, 0) + NodeRecord(k, first) +
         NodeRecord(k, {{"K002", 5}}, 6, 2) + NodeRecord(k, {{"K002", 31}}) + NodeRecord(k, {{"M000", 7}}, 0, 4) +
         NodeRecord(k, {{"M000", 32}});
}

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"an add that splits a full leaf",
       [](IndexJournalTest& t) {
         t.Create(4);
         for (int n = 2; n <= 120; n += 2) ASSERT_EQ(t.Add(Key("K", n)).status, 0);
       },
       [](IndexJournalTest& t) { EXPECT_EQ(t.Add("K051").status, 0); }},
      {"an add that chains a new top node", [](IndexJournalTest& t) { t.Install(4, FullTopNodeFile()); },
       [](IndexJournalTest& t) { EXPECT_EQ(t.Add("A001").status, 0); }},
      {"the first add into an empty index", [](IndexJournalTest& t) { t.Create(4); },
       [](IndexJournalTest& t) { EXPECT_EQ(t.Add("K002").status, 0); }},
      {"a delete that empties a top node and releases its record",
       [](IndexJournalTest& t) { t.Install(4, ThreeTopNodesFile()); },
       [](IndexJournalTest& t) { EXPECT_EQ(t.Delete("K002").status, 0); }},
      {"a change of key",
       [](IndexJournalTest& t) {
         t.Create(4);
         for (int n = 1; n <= 61; ++n) ASSERT_EQ(t.Add(Key("K", n)).status, 0);
       },
       [](IndexJournalTest&) {
         std::int32_t r = 0;
         std::int16_t st = -1;
         lib::IndexChangeKey(IndexJournalTest::kFile, "K002", "K999", r, st);
         EXPECT_EQ(st, 0);
       }},
      {"a new index made over a full one",
       [](IndexJournalTest& t) {
         t.Create(4);
         for (int n = 1; n <= 70; ++n) ASSERT_EQ(t.Add(Key("K", n)).status, 0);
       },
       [](IndexJournalTest&) { EXPECT_TRUE(Ok(lib::CreateIndexFile("J!Test", 4))); },
       1},  // the data file's deletion
  };
  return changes;
}

// A change set up and run once with its calls counted; the index is then
// put back as it was before the run.
struct CountedRun {
  std::string before, after;
  int changes = 0, writes = 0, syncs = 0, cuts = 0;
};
CountedRun SetUpAndCount(IndexJournalTest& t, const Change& c) {
  CountedRun run;
  c.setUp(t);
  run.before = t.Bytes();
  t.Restore(run.before);
  {
    ScopedFaults count;
    c.run(t);
    run.changes = count.Changes();
    run.writes = count.Count(FileCall::Write);
    run.syncs = count.Count(FileCall::Sync);
    run.cuts = count.Count(FileCall::Truncate);
  }
  run.after = t.Bytes();
  t.Restore(run.before);
  return run;
}

// A crash point at every change an operation makes to the disk (the
// journal's, the index's), whole or cut short: the next find or scan puts
// the index back as it was before, byte for byte (a new index, whose data
// file goes last, is complete once that is all that is left).
TEST_F(IndexJournalTest, ACrashAtAnyWriteLeavesTheStateBefore) {
  for (const Change& c : Changes()) {
    SCOPED_TRACE(c.what);
    const CountedRun run = SetUpAndCount(*this, c);
    if (HasFatalFailure()) return;
    const std::string& before = run.before;
    const std::string& after = run.after;
    const int changes = run.changes;
    ASSERT_NE(after, before);
    Restore(after);
    ExpectState(after, "without a crash");
    ASSERT_GE(changes, 3);  // the journal, the index, the journal emptied
    for (int n = 1; n <= changes; ++n) {
      for (std::size_t keep : {std::size_t{0}, std::size_t{100}}) {
        const std::string what = "crash at change " + std::to_string(n) + " keeping " + std::to_string(keep);
        Restore(before);
        {
          ScopedFaults crash;
          crash.CrashAt(n, keep);
          c.run(*this);
          ASSERT_TRUE(crash.Crashed()) << what;
        }
        NextOperation(n % 2 == 0);
        ExpectState(n > changes - c.afterTheIndex ? after : before, what);
      }
    }
    platform::CurrentFiles().CloseAll();
  }
}

// Killed again while it puts a change back: the next locker still does.
TEST_F(IndexJournalTest, ACrashWhileRollingBackIsRolledBackAgain) {
  const Change& split = Changes()[0];
  const CountedRun run = SetUpAndCount(*this, split);
  const std::string& before = run.before;
  for (int n = 1; n <= run.changes; ++n) {
    for (int m = 1;; ++m) {
      Restore(before);
      {
        ScopedFaults crash;
        crash.CrashAt(n, 50);
        split.run(*this);
      }
      bool crashed = false;
      {
        ScopedFaults again;
        again.CrashAt(m, 50);
        NextOperation(false);
        crashed = again.Crashed();
      }
      NextOperation(true);
      ExpectState(before, "crash at " + std::to_string(n) + ", then in the roll-back at " + std::to_string(m));
      if (!crashed) break;  // the roll-back ran through before change m
    }
  }
}

// A journal written by hand from its layout: a complete one is rolled back
// into the index, one with a wrong checksum is thrown away.
TEST_F(IndexJournalTest, AJournalIsRolledBackWhenWholeAndDiscardedWhenTorn) {
  Create(2);
  ASSERT_EQ(Add("B1").status, 0);
  const std::string before = Bytes();  // header and two nodes
  ASSERT_EQ(Add("A1").status, 0);
  ASSERT_EQ(Add("C1").status, 0);
  const std::string after = Bytes();
  ASSERT_EQ(JournalBytes(), "");

  auto le64 = [](std::uint64_t v) {
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  auto fnv = [](const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
  };
  // The leaf, the top node and the header as they were, and the file's
  // length.
  std::string journal = std::string("INXJRNL1") + Le32(370) + le64(before.size()) + Le32(3) + Le32(2) +
                        RecordOf(before, 2, 2) + Le32(3) + RecordOf(before, 2, 3) + Le32(1) + RecordOf(before, 2, 1);
  journal += le64(fnv(journal));

  struct Case {
    const char* what;
    std::string journal;
    const std::string& index;
  } cases[] = {
      {"complete", journal, before},
      {"torn: a byte of an image differs", [&] {
         std::string j = journal;
         j[40] ^= 1;
         return j;
       }(), after},
      {"torn: cut short", journal.substr(0, journal.size() - 5), after},
      {"not a journal", std::string(64, 'x'), after},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restore(after);
    dir.Write("J!Test.INJ", c.journal);
    EXPECT_EQ(Find("B1").status, 0);
    EXPECT_EQ(Find("C1").status, &c.index == &before ? 9 : 0);
    ExpectState(c.index, c.what);
  }
}

// Every failing write, sync or cut of an operation goes to the handler
// with its error; given up, the operation says 99 and the index is as it
// was; retried, it goes through.
TEST_F(IndexJournalTest, AFailedWriteIsGivenUpWithTheIndexAsItWas) {
  const CountedRun run = SetUpAndCount(*this, Changes()[0]);
  const std::string& before = run.before;
  const std::string& after = run.after;
  EXPECT_EQ(run.syncs, 3);  // the journal, the index, the emptied journal
  struct Fault {
    FileCall kind;
    int errnoValue;
    int error;
    int calls;
  } faults[] = {{FileCall::Write, ENOSPC, 61, run.writes}, {FileCall::Sync, EIO, 57, run.syncs},
                {FileCall::Truncate, EIO, 57, run.cuts}};
  for (const Fault& f : faults) {
    for (int n = 1; n <= f.calls; ++n) {
      for (ErrorAction answer : {ErrorAction::Skip, ErrorAction::Retry}) {
        const std::string what = "error " + std::to_string(f.error) + " at call " + std::to_string(n) +
                                 (answer == ErrorAction::Skip ? ", given up" : ", retried");
        SCOPED_TRACE(what);
        Restore(before);
        ScriptedErrorHandler handler({answer});
        platform::ScopedErrorHandler scope(handler);
        {
          ScopedFaults fault;
          fault.Fail(f.kind, n, f.errnoValue);
          EXPECT_EQ(Add("K051").status, answer == ErrorAction::Skip ? 99 : 0);
        }
        EXPECT_EQ(handler.seen, std::vector<int>{f.error});
        ExpectState(answer == ErrorAction::Skip ? before : after, what);
      }
    }
  }
}

// With sync_writes = off nothing is synced, and the journal still keeps a
// killed program's change from being half made.
TEST_F(IndexJournalTest, WithoutSyncsTheJournalStillServesAKill) {
  struct SyncOff {
    SyncOff() {
      platform::Settings s;
      s.Set("sync_writes", "off");
      platform::ResetCurrentSettings(s);
    }
    ~SyncOff() { platform::ResetCurrentSettings(platform::Settings{}); }
  } off;
  const Change& split = Changes()[0];
  const CountedRun run = SetUpAndCount(*this, split);
  EXPECT_EQ(run.syncs, 0);
  {
    ScopedFaults crash;
    crash.CrashAt(3);
    split.run(*this);
  }
  NextOperation(false);
  ExpectState(run.before, "crash without syncs");
}

// A writer in another process, slowed down between its writes, splits
// leaves while this one finds every key again and again: the finds wait
// for the writer (the handler sees the refused read lock) and never answer
// "not found" for a key that is there.
TEST_F(IndexJournalTest, AFindRacingASplitInAnotherProcessFindsTheKey) {
  Create(4);
  for (int n = 2; n <= 240; n += 2) ASSERT_EQ(Add(Key("K", n)).status, 0);  // two full leaves
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    platform::Files& files = platform::CurrentFiles();
    // A description of its own, so that the locks of the two processes meet.
    if (!Ok(files.Open(kFile, "J!Test.INX", platform::FileMode::Random, lib::IndexRecordLength(4)))) _exit(2);
    ScriptedErrorHandler retry = ScriptedErrorHandler::Always(ErrorAction::Retry);
    retry.onError = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    platform::ScopedErrorHandler scope(retry);
    FaultyFileSystem slow;
    slow.beforeWrite = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(15)); };
    platform::ScopedFileSystem slowed(slow);
    (void)!write(ready[1], "x", 1);
    close(ready[1]);
    // Odd keys into both leaves: splits, then inserts into the halves.
    for (int n : {61, 181, 31, 151, 91, 211}) {
      std::int32_t r = 0;
      std::int16_t st = -1;
      lib::IndexOp(kFile, lib::kIndexAddNew, Key("K", n), r, st);
      if (st != 0) _exit(3);
    }
    _exit(0);
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);

  ScriptedErrorHandler handler = ScriptedErrorHandler::Always(ErrorAction::Retry);
  platform::ScopedErrorHandler scope(handler);
  int finds = 0, missed = 0, status = -1;
  for (;;) {
    for (int n = 2; n <= 240; n += 2) {
      Result r = Find(Key("K", n));
      ++finds;
      if (r.status != 0) ++missed;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(missed, 0) << "of " << finds << " finds";
  EXPECT_FALSE(handler.seen.empty()) << "the finds never met the writer";
  EXPECT_EQ(std::count(handler.seen.begin(), handler.seen.end(), 70), handler.Calls());  // refused locks only
  for (int n : {61, 181, 31, 151, 91, 211}) EXPECT_EQ(Find(Key("K", n)).status, 0) << n;
  ExpectSound();
}

}  // namespace
