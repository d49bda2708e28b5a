// EMPMAST's pay-group table (menu code 4010700) and bank table (4010800)
// on the sample company, run as a clerk runs them: keys in, the screen and
// the table's bytes checked against records written by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "empmast_fixture.hpp"
#include "lib/thai_keyboard.hpp"
#include "platform/files.hpp"
#include "platform/settings.hpp"
#include "records/bank_branch_record.hpp"
#include "records/pay_group_record.hpp"
#include "table_bytes.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

constexpr std::size_t kGroup = records::PayGroupRecord::kLength;
constexpr std::size_t kBranch = records::BankBranchRecord::kLength;

std::string Enters(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += " {Enter}";
  return s + " ";
}

// A new group typed in: its code and name, then Enter through every field
// (each choice takes its first option; the lump rate is passed over).
std::string NewGroupKeys(const std::string& code, const std::string& name) {
  // The twelve Enters leave the name, the five choices down to the tax method, then rounding,
  // remainder and payments, then the cash, salary and regular-item fields: 1 + 5 + 3 + 3. The last
  // one saves. A lump method would add a field and leave the record one Enter short.
  return "\"" + code + "\" {Enter} \"" + name + "\"" + Enters(12);
}
// Leaving a record without saving it: Esc, "do not save".
const std::string kDoNotSave = " {Esc} {Right} {Enter} ";

// Nothing runs while a test queues keys with h.Keys and checks with h.Check or ExpectCells. Groups
// or Banks adds the last keys and runs the program through them all. A check therefore sees the
// screen and files as they stand between two keys, and locals it captures by reference must live
// until that run ends.
class TablesTest : public EmpmastTest {
 protected:
  std::string Groups(const std::string& keys, int languageFlag = 1) { return Run(keys, 1, languageFlag, 4010700); }
  std::string Banks(const std::string& keys, int languageFlag = 1) { return Run(keys, 1, languageFlag, 4010800); }
  std::string Group(long k) const { return RecordBytes(kPayGroupFile, k, kGroup); }

  // Rows are counted from 1 here, while CursorRow() counts from 0. The arguments are captured by
  // value because the check runs after this function has returned.
  void ExpectCursorOnRow(int row, const char* what) {
    h.Check([this, row, what] { EXPECT_EQ(h.screen().CursorRow(), row - 1) << what; });
  }
  // The pauses (flashes) that showed the text at (row, col).
  int PausesShowingAt(int row, int col, const std::string& utf8) const {
    int n = 0;
    for (const auto& f : h.frames.Frames())
      if (f.reason == "pause" && Cells(f.screen, row, col, CountOf(utf8)) == utf8)
        ++n;
    return n;
  }
  // Counts the bytes that start a character and skips UTF-8 continuation bytes (10xxxxxx): ง is E0
  // B8 87 and counts once. For Thai text this gives the number of TIS-620 bytes, and so of screen
  // cells to read.
  static int CountOf(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8)
      if ((c & 0xC0) != 0x80) ++n;
    return n;
  }
  // Another workstation's groups: the sample's and groups 04 to last.
  std::string SampleAndGroupsUpTo(int last) const {
    // The sample already holds 01 to 03, so the loop starts at 4: 11 gives a table with one place
    // left, 12 a full one.
    std::string file = dir.Read(kPayGroupFile);
    for (int k = 4; k <= last; ++k) file += GroupBytes::FirstOptions(text::ZeroPad(k, 2), "GROUP").Bytes();
    return file;
  }
};

// ---------------------------------------------------------------------------
// Pay groups

TEST_F(TablesTest, NewGroupsAreWrittenSortedWithoutFreeOrMarkerRecordsAndWithABlankTail) {
  const std::string sample = dir.Read(kPayGroupFile);  // 01, 02, 03
  GroupBytes marker = GroupBytes::FirstOptions("..", "NO CODE");
  GroupBytes freed = GroupBytes::FirstOptions("Z1", "FREED");
  freed.inUse = ' ';
  // Seven records: three groups, the marker coded "..", and three free ones whose in-use mark is
  // blank. Neither of the last two kinds may come back when the table is rewritten.
  dir.Write(kPayGroupFile, sample + marker.Bytes() + freed.Bytes() + freed.Bytes() + freed.Bytes());
  const auto before = Tree();

  EXPECT_EQ(Groups(NewGroupKeys("A1", "GROUP A") + NewGroupKeys("C1", "GROUP C") + NewGroupKeys("B1", "GROUP B") +
                   "{Esc}"),
            "MAINMENU.exe");
  // The codes are typed as A1, C1, B1 and stored in code order. Six groups take six of the seven
  // places; the file does not shrink, so the last record is filled with blanks over what stood
  // there.
  EXPECT_EQ(dir.Read(kPayGroupFile), sample + GroupBytes::FirstOptions("A1", "GROUP A").Bytes() +
                                         GroupBytes::FirstOptions("B1", "GROUP B").Bytes() +
                                         GroupBytes::FirstOptions("C1", "GROUP C").Bytes() + std::string(kGroup, ' '));
  EXPECT_EQ(ChangedSince(before), std::vector<std::string>{kPayGroupFile});
}

TEST_F(TablesTest, EachFieldOfANewGroupLandsInItsBytes) {
  const std::string sample = dir.Read(kPayGroupFile);
  h.Keys("\"B1\" {Enter} \"SHIFT\" {Enter}"
         " {Right} {Enter}"            // social security at month end
         " {Right} {Enter}"            // the fund at month end
         " {Right} {Enter}"            // the company bears the tax
         " {Enter}"                    // tax every period
         " {Right} {Right} {Enter}"    // lump rate: its field is visited
         " \"7.5\" {Enter}"            // the rate
         " {Left} {Enter}"             // rounding: the seventh method
         " {Right} {Right} {Enter}"    // remainder: the tax to whole baht
         " {Right} {Right} {Enter}");  // three payments
  ExpectCells(20, 39, "{000}", "cash flags extended with cash");
  ExpectCells(21, 39, "{111}", "salary flags extended with salary");
  EXPECT_EQ(Groups(Enters(3) + "{Esc}"), "MAINMENU.exe");
  // Choices are stored as digits counted from the first option: two Rights give '3', and Left from
  // the first wraps round to the seventh, '7'. In a period mask bit 0 is period 1, so salary in
  // three periods is 1 + 2 + 4 = 7, and cash in all three is 0.
  GroupBytes g;
  g.code = "B1", g.name = "SHIFT";
  g.taxPayer = '2', g.taxPeriod = '1', g.taxMethod = '3', g.lumpRate = 7.5F, g.rounding = '7';
  g.payments = 3, g.salaryMask = 7, g.cashMask = 0;
  g.socSec = '2', g.remainder = '3', g.fund = '2';
  EXPECT_EQ(dir.Read(kPayGroupFile), sample + g.Bytes());
}

TEST_F(TablesTest, AGroupSavedWithEscBeforeTheChoicesKeepsThemBlank) {
  const std::string sample = dir.Read(kPayGroupFile);
  // Enter takes the first answer to the question that Esc raises, which saves; kDoNotSave moves
  // Right to the other answer.
  EXPECT_EQ(Groups("\"B1\" {Enter} \"LATE\" {Esc} {Enter} {Esc}"), "MAINMENU.exe");
  GroupBytes g;
  g.code = "B1", g.name = "LATE";
  EXPECT_EQ(dir.Read(kPayGroupFile), sample + g.Bytes());
}

TEST_F(TablesTest, AnExistingGroupKeepsWhatThePeriodSetUpKeepsInIt) {
  // Group 02 as the Part's case has it: two payments, salary in the first
  // period, the second paid to the bank; the period set-up's own fields.
  std::string group = Group(2);
  // Salary mask 1 is the first period; mask 2 at offset 54 marks the second as paid to the bank.
  // The value at 58 and the 94 bytes from 63 on belong to the period set-up and must pass through
  // a save untouched.
  Patch(group, 32, BytesOf<std::int16_t>(1));
  Patch(group, 54, BytesOf<std::int16_t>(2));
  Patch(group, 58, BytesOf<std::int16_t>(1));
  Patch(group, 63, std::string(94, 'R'));
  PutRecordBytes(kPayGroupFile, 2, group);
  const std::string file = dir.Read(kPayGroupFile);

  h.Keys("\"02\" {Enter}");
  ExpectCells(20, 39, "{01}", "cash in the first period, the bank in the second");
  ExpectCells(21, 39, "{10}", "salary in the first period");
  h.Keys(Enters(8) + "{Right} {Right} {Enter}");  // to the payments: four
  ExpectCells(20, 39, "{0100}", "cut or extended with cash");
  ExpectCells(21, 39, "{1011}", "extended with salary");
  EXPECT_EQ(Groups(Enters(3) + "{Esc}"), "MAINMENU.exe");
  std::string expected = file;
  Patch(group, 30, BytesOf<std::int16_t>(4));
  // 1 + 4 + 8 = 13. The bank mask at offset 54 is not patched: added periods are cash, a 0 bit, so
  // "{01}" becomes "{0100}" and the value stays 2.
  Patch(group, 32, BytesOf<std::int16_t>(13));  // periods 1, 3 and 4
  Patch(expected, kGroup, group);
  EXPECT_EQ(dir.Read(kPayGroupFile), expected);
}

TEST_F(TablesTest, TheLumpRateIsVisitedOnlyForTheLumpMethods) {
  const auto before = Tree();
  h.Keys("\"01\" {Enter}" + Enters(5));  // on the tax method, "1"
  ExpectCursorOnRow(15, "the tax method");
  h.Keys("{Enter}");
  ExpectCursorOnRow(17, "passed over forward to the rounding");
  h.Keys("{Up}");
  ExpectCursorOnRow(15, "passed over backward to the tax method");
  h.Keys("{Right} {Right} {Enter}");
  ExpectCursorOnRow(16, "a lump method: the rate");
  h.Keys("{Right} {Up}");
  ExpectCursorOnRow(15, "and back");
  h.Keys("{Right} {Enter}");  // the fourth method
  ExpectCursorOnRow(16, "the other lump method: the rate");
  EXPECT_EQ(Groups(kDoNotSave + "{Esc}"), "MAINMENU.exe");
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(TablesTest, F8FreesTheGroupInPlaceAndTheNextSaveDropsIt) {
  const std::string sample = dir.Read(kPayGroupFile);
  h.Keys("\"02\" {Enter} {F8}");
  h.Check([&] {
    std::string freed = sample;
    freed[kGroup + 56] = ' ';
    EXPECT_EQ(dir.Read(kPayGroupFile), freed) << "only the in-use mark of group 02";
  });
  // F8 blanked one byte and moved nothing. It is the save of group 01 that rewrites the table: 03
  // moves up into the second place and a blank record fills the third.
  EXPECT_EQ(Groups("\"01\" {Enter}" + Enters(12) + "{Esc}"), "MAINMENU.exe");
  // Group 01 saved as it was; the file keeps its three records.
  EXPECT_EQ(dir.Read(kPayGroupFile), sample.substr(0, kGroup) + sample.substr(2 * kGroup) + std::string(kGroup, ' '));
}

TEST_F(TablesTest, TwelveGroupsRefuseANewCodeAndStillLoadAnExistingOne) {
  const std::string twelve = SampleAndGroupsUpTo(12);
  dir.Write(kPayGroupFile, twelve);
  const std::string full = "CANNOT ADD A PAY GROUP (MORE THAN 12 GROUPS)";
  h.Keys("\"X1\" {Enter}");
  ExpectCells(8, 8, full, "full from the start");
  ExpectCursorOnRow(9, "still on the code");
  h.Keys("\"05\" {Enter}");
  ExpectCells(10, 40, "GROUP", "group 05 loaded");
  EXPECT_EQ(Groups(kDoNotSave + "{Esc}"), "MAINMENU.exe");
  EXPECT_EQ(PausesShowingAt(9, 11, full), 1);
  EXPECT_EQ(dir.Read(kPayGroupFile), twelve);
}

TEST_F(TablesTest, AGroupNewWhenTheTableFilledMeanwhileIsNotWritten) {
  dir.Write(kPayGroupFile, SampleAndGroupsUpTo(11));
  const std::string twelve = SampleAndGroupsUpTo(12);
  h.Keys("\"X1\" {Enter}");
  // X1 was accepted with eleven groups on file, so the limit has to be tested again at the save,
  // on the file as it is then. The refused record remains unsaved, which is why the keys go on
  // with kDoNotSave.
  h.Check([&] { dir.Write(kPayGroupFile, twelve); });  // another workstation adds group 12
  EXPECT_EQ(Groups("\"LATE\"" + Enters(12) + kDoNotSave + "{Esc}"), "MAINMENU.exe");
  EXPECT_EQ(PausesShowingAt(9, 11, "CANNOT ADD A PAY GROUP (MORE THAN 12 GROUPS)"), 1);
  EXPECT_EQ(dir.Read(kPayGroupFile), twelve);
}

TEST_F(TablesTest, TheRegularItemPeriodsOfTheSampleItemsGoToTheirSlots) {
  // Group 02: two payments, every slot in the second period; slots no item
  // uses hold all five periods.
  std::string group = Group(2);
  // Slot s is a two-byte mask at 34 + 2 * (s - 1): slot 4 at 40, slot 10 at 52. 31 sets all five
  // period bits, so slots 4 to 8 start with something the save has to clear.
  for (std::size_t s = 4; s <= 8; ++s) Patch(group, 34 + 2 * (s - 1), BytesOf<std::int16_t>(31));
  PutRecordBytes(kPayGroupFile, 2, group);
  const std::string file = dir.Read(kPayGroupFile);
  h.Keys("\"02\" {Enter}");
  // Incomes take slots from 1 upward and deductions from 10 downward: three pluses, five unused
  // places, two minuses.
  ExpectCells(22, 39, std::string("{+++") + std::string(5, ' ') + "--}", "the summary of the items");
  h.Keys(Enters(11) + "{F5}");
  // Three incomes in slots 1-3, two deductions in slots 10 and 9.
  ExpectCells(19, 35, "<***REGULAR***>", "the heading");
  ExpectCells(21, 8, "POSITION   :  {01}", "income 1");
  ExpectCells(23, 8, "TRAVEL     :  {01}", "income 3");
  ExpectCells(21, 48, "CO-OP      :  {01}", "deduction 1, slot 10");
  ExpectCells(22, 48, "MEALS      :  {01}", "deduction 2, slot 9");
  h.Keys("{F5} {Right} {Right} {Enter} {Enter} {Enter}");  // income 1 in both periods
  ExpectCells(21, 22, "{11}", "chosen");
  h.Keys("{Esc} {Enter}");  // save the items
  EXPECT_EQ(Groups("{Enter} {Esc}"), "MAINMENU.exe");
  std::string expected = file;
  // Slot 1 becomes 3 (1 + 2, both periods); slots 2, 3, 9 and 10 keep 2, the second period; the
  // five unused ones are written as 0.
  const std::int16_t slots[] = {3, 2, 2, 0, 0, 0, 0, 0, 2, 2};
  for (std::size_t s = 0; s < 10; ++s) Patch(expected, kGroup + 34 + 2 * s, BytesOf(slots[s]));
  EXPECT_EQ(dir.Read(kPayGroupFile), expected);
}

// A chooser over the flags would hide what it changes. "{11000}" fills columns 39 to 45, so the
// label begins at 49; "{01}" fills 62 to 65, and the label goes to 37 instead. The second case has
// one more level to leave: chooser, items, then the record.
TEST_F(TablesTest, ThePeriodChooserStandsBesideItsFieldAndLeavesTheFlagsInView) {
  struct Case {
    const char* name;
    std::string keys;          // group 02 loaded, to the field, F5
    int row, col;              // the field's frame
    const char* field;
    int chooserRow, chooserCol;  // where its first period stands
    std::string leave;         // out of the chooser and the record, unsaved
  } cases[] = {
      {"five payments: right of the cash/bank flags",
       "\"02\" {Enter}" + Enters(8) + "{Right} {Right} {Right} {Enter} {F5}", 20, 39, "{11000}", 18, 49,
       "{Esc}" + kDoNotSave + "{Esc}"},
      {"a deduction item: left of its flags, which end near the screen's edge",
       "\"02\" {Enter}" + Enters(11) + "{F5} {Enter} {Enter} {Enter} {F5}", 21, 62, "{01}", 21, 37,
       "{Esc} {Esc} {Right} {Enter}" + kDoNotSave + "{Esc}"},
  };
  const auto before = Tree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.Keys(c.keys);
    ExpectCells(c.chooserRow, c.chooserCol, "Term. 1", "the chooser is open");
    ExpectCells(c.row, c.col, c.field, "the field's flags and both braces");
    EXPECT_EQ(Groups(c.leave), "MAINMENU.exe");
  }
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(TablesTest, ItemCountsThatDoNotFitOrAreZeroOpenNoItems) {
  struct Case {
    // The first two pairs are the item counts, which share ten slots: "1100" has 11 in one of
    // them, "0605" makes 6 + 5 = 11. A count of -1 must be refused by itself, since -1 + 2 = 1
    // would pass a test of the sum.
    const char* counts;  // the first eight bytes of the system record
    const char* message;
  } cases[] = {
      {"11000302", "PAY ITEMS NOT SET UP PROPERLY"},  // above the ten slots
      {"06050302", "PAY ITEMS NOT SET UP PROPERLY"},  // together above ten
      {"-1020302", "PAY ITEMS NOT SET UP PROPERLY"},  // below 0
      {"00000302", "IN+OUT=0"},
  };
  const std::string system = dir.Read(kSystemFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts);
    std::string changed = system;
    Patch(changed, 0, c.counts);
    dir.Write(kSystemFile, changed);
    const auto before = Tree();
    h.Keys("\"01\" {Enter}");
    ExpectCells(22, 39, "{" + std::string(10, ' ') + "}", "no marks");
    h.Keys(Enters(11) + "{F5}");
    ExpectCells(22, 52, c.message, "the notice beside the field");
    EXPECT_EQ(Groups("{Enter}" + kDoNotSave + "{Esc}"), "MAINMENU.exe");
    EXPECT_EQ(FramesShowing("<***REGULAR***>"), 0);
    EXPECT_TRUE(ChangedSince(before).empty());
  }
}

TEST_F(TablesTest, F1ShowsTheTopicOfEachField) {
  // Group 01 with a lump method, so that the rate is visited.
  std::string group = Group(1);
  group[24] = '3';
  PutRecordBytes(kPayGroupFile, 1, group);
  const char* const groupTopics[] = {"PAY GROUP CODE", "DESCRIPTION", "SOCIAL SECURITY PERIOD", nullptr,
                                     "WHO BEARS THE TAX", "TAX PERIOD", "TAX METHOD", "LUMP RATE (%)",
                                     "ROUNDING METHOD", "REMAINDER OF ROUNDING", "PAYMENTS PER MONTH",
                                     "CASH OR BANK BY PERIOD", "SALARY BY PERIOD", "REGULAR ITEMS BY PERIOD"};
  // For each field: F1, the topic, Esc to close the help, then Enter to go on; the first field
  // also needs a code typed. Where there is no help Esc is not sent, since it would reach the
  // editor and start leaving the record.
  auto walk = [this](const char* const* topics, int fields, const std::string& code) {
    for (int i = 1; i <= fields; ++i) {
      h.Keys("{F1}");
      if (topics[i - 1]) {
        ExpectCells(5, 8, topics[i - 1], "the field's topic");
        h.Keys("{Esc}");
      } else {
        ExpectCells(5, 8, std::string(20, ' '), "no help for this field");
      }
      h.Keys(i == 1 ? "\"" + code + "\" {Enter}" : "{Enter}");
    }
  };
  walk(groupTopics, 13, "01");  // the last field would save
  EXPECT_EQ(Groups(kDoNotSave + "{Esc}"), "MAINMENU.exe");
  const char* const bankTopics[] = {"BANK TABLE", "BANK TABLE", "BANK TABLE", "BANK TABLE"};
  walk(bankTopics, 3, "001");
  // The name is the bank record's last field, so its F1 is sent without the Enter that walk adds,
  // which would save. The first Esc of the run closes this help.
  h.Keys("{F1}");
  ExpectCells(5, 8, "BANK TABLE", "the name's topic");
  EXPECT_EQ(Banks("{Esc}" + kDoNotSave + "{Esc}"), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("BANK TABLE"), 4);
}

// ---------------------------------------------------------------------------
// Another workstation

TEST_F(TablesTest, ATableHeldElsewhereLeavesItAsItWasAndSaysNotSaved) {
  HeldElsewhere("..\\Y2547M05\\P!IdPay.DAT", kGroup, 2);
  const auto before = Tree();
  h.Keys(NewGroupKeys("B1", "LATE"));
  h.Check([this] {
    EXPECT_EQ(FramesShowing("Please Wait"), 5);  // four retries by themselves, then the prompt
  });
  h.Keys("{Esc}");
  ExpectCells(10, 40, "LATE", "the typed fields kept");
  // Giving up the save does not lose the record, so this Esc asks as for other unsaved changes. It
  // is sent apart from kDoNotSave so that the question can be checked before it is answered.
  h.Keys("{Esc}");
  ExpectCells(25, 2, "ต้องการ Save", "still unsaved: Esc asks");
  EXPECT_EQ(Groups("{Right} {Enter} {Esc}"), "MAINMENU.exe");
  EXPECT_GE(FramesShowing("]etry"), 1);
  EXPECT_EQ(FramesShowing("NOT SAVED"), 1);
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(TablesTest, AGroupAddedElsewhereBetweenLoadAndSaveSurvives) {
  const std::string sample = dir.Read(kPayGroupFile);
  const std::string added = GroupBytes::FirstOptions("Z9", "ELSEWHERE").Bytes();
  std::string group1 = sample.substr(0, kGroup);
  // The save has to start from the file as it is then, not from the copy loaded before: writing
  // that copy back would lose Z9 and return bytes 57 to 59 of group 01 to their old values.
  h.Keys("\"01\" {Enter} \"NEW NAME\"");
  h.Check([&] {
    // Meanwhile: a group added, and the period set-up moves group 01 on.
    std::string now = sample + added;
    now[57] = ' ';
    Patch(now, 58, BytesOf<std::int16_t>(1));
    dir.Write(kPayGroupFile, now);
  });
  EXPECT_EQ(Groups(Enters(12) + "{Esc}"), "MAINMENU.exe");
  // Offset 2 follows the two-byte code. Just the eight typed bytes change: typing overwrites, and
  // the rest of the longer Thai name stays.
  Patch(group1, 2, "NEW NAME");
  group1[57] = ' ';
  Patch(group1, 58, BytesOf<std::int16_t>(1));
  EXPECT_EQ(dir.Read(kPayGroupFile), group1 + sample.substr(kGroup) + added);
}

// ---------------------------------------------------------------------------
// Banks

TEST_F(TablesTest, ABranchOfBank7InGroup3StoresBankGroup307AndLoadsBack) {
  const std::string sample = dir.Read(kBankFile);  // branches 001-007
  // Six Rights from the first bank reach bank 7, and two from the first branch group reach 3; they
  // are stored as one number, 3 * 100 + 7 = 307. Loading 008 again checks that the number is taken
  // apart the same way.
  h.Keys("\"008\" {Enter} {Right} {Right} {Right} {Right} {Right} {Right} {Enter} {Right} {Right} {Enter}"
         " \"SATHORN\" {Enter}");
  h.Keys("\"008\" {Enter}");
  ExpectCells(10, 40, " BOA", "bank 7, as the spinner shows it");
  ExpectCells(11, 40, "3", "branch group 3");
  EXPECT_EQ(Banks(kDoNotSave + "{Esc}"), "MAINMENU.exe");
  EXPECT_EQ(dir.Read(kBankFile), sample + BranchBytes("008", 307, "SATHORN"));
}

TEST_F(TablesTest, ABranchFreedWithF8IsReusedWhenItIsTheLastFreeRecord) {
  std::string file = dir.Read(kBankFile);
  file[kBranch + 35] = ' ';  // branch 002 free already
  dir.Write(kBankFile, file);
  h.Keys("\"005\" {Enter} {F8}");
  h.Check([&] {
    std::string freed = file;
    freed[4 * kBranch + 35] = ' ';
    EXPECT_EQ(dir.Read(kBankFile), freed) << "freed in place";
  });
  // Records 2 and 5 are both free when 009 is saved. The new branch goes into the later one and
  // record 2 stays free: this table is changed in place, not sorted and closed up as the pay
  // groups are.
  EXPECT_EQ(Banks("\"009\" {Enter} {Right} {Enter} {Enter} \"NEW\" {Enter} {Esc}"), "MAINMENU.exe");
  Patch(file, 4 * kBranch, BranchBytes("009", 102, "NEW"));
  EXPECT_EQ(dir.Read(kBankFile), file);
}

// ---------------------------------------------------------------------------
// The listing

TEST_F(TablesTest, TheListingOnThePrinterGivesItsLinesAtTheirColumns) {
  platform::CurrentSettings().Set("printer", "LISTING.PRN");
  // State 1 stands for Thai input. F3 must switch to English before it waits, or the P key would
  // give a Thai letter, and Thai must be back afterwards.
  lib::RecordingThaiKeyboard driver(true, 1);  // Thai input
  lib::SetThaiKeyboardDriver(&driver);
  h.Keys("{F3}");
  h.Check([&] { EXPECT_EQ(driver.state, 0) << "P or S typed on the English keyboard"; });
  EXPECT_EQ(Groups("\"p\" {Esc}"), "MAINMENU.exe");
  // The driver is a local, so the pointer handed to the library is cleared before the test ends;
  // the object's last state can still be read here.
  lib::SetThaiKeyboardDriver(nullptr);
  EXPECT_EQ(driver.state, 1);
  // Columns count TIS-620 bytes, vowel and tone marks included. The first term column ends at the
  // same place in each row: 15 + 7 + 10, 14 + 9 + 9 and 13 + 10 + 9 all make 32 from the start of
  // the name.
  const std::string groups =
      "                        PAY GROUPS\r\n"
      "CODE         DETAIL                INS. TERM       FUND TERM\r\n"
      "01           " + "พนักงานรายเดือน"_tis.str() + "       EVERY TERM      EVERY TERM\r\n"
      "02           " + "จ่ายครึ่งเดือน"_tis.str() + "         MONTH END       MONTH END\r\n"
      "03           " + "ลูกจ้างรายวัน"_tis.str() + "          MONTH END       MONTH END\r\n";
  EXPECT_EQ(dir.Read("PROG/LISTING.PRN"), groups);

  EXPECT_EQ(Banks("{F3} \"P\" {Esc}", 0), "MAINMENU.exe");
  const std::string banks = std::string(24, ' ') + "รายละเอียดธนาคาร"_tis.str() + "\r\n" +
                            "รหัสธนาคาร  กลุ่มธนาคาร        สาขา   ชื่อสาขา\r\n"_tis.str() +
                            "001            ธ.กรุงเทพ       1      สีลม\r\n"_tis.str();
  const std::string printed = dir.Read("PROG/LISTING.PRN");
  ASSERT_GE(printed.size(), groups.size() + banks.size());
  EXPECT_EQ(printed.substr(groups.size(), banks.size()), banks) << "a second printout follows the first";
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 5 + 2 + 7);
  EXPECT_NE(printed.find("007            ธ.ธนชาต         3      สาทร\r\n"_tis.str()), std::string::npos)
      << "bank 10 by its choice text, branch group 3";
}

TEST_F(TablesTest, TheListingOnTheScreenPausesAtRow23AndEndsWithItsNotice) {
  std::string file = dir.Read(kBankFile);
  // Seventeen branches with the sample's seven. Rows 10 to 22 take thirteen, 001 to 007 and 010 to
  // 015, so 016 to 019 are left for rows 10 to 13 of the second page.
  for (int k = 10; k <= 19; ++k) file += BranchBytes(text::ZeroPad(k, 3), 101, "BRANCH " + std::to_string(k));
  dir.Write(kBankFile, file);
  h.Keys("{F3} \"s\"");
  ExpectCells(9, 8, "CODE        BANK", "the heads");
  ExpectCells(10, 8, "001         BKK", "the first branch");
  ExpectCells(22, 8, "015", "the thirteenth on row 22");
  ExpectCells(23, 8, "   ", "the pause at row 23");
  h.Keys("{Enter}");
  ExpectCells(10, 8, "016", "the list goes on from the top");
  ExpectCells(14, 8, "   ", "");
  ExpectCells(24, 30, "<      END OF THE LIST  >", "the end");
  h.Keys("{Enter}");
  ExpectCells(9, 10, "BANK CODE", "the editor afresh");
  ExpectCells(9, 40, "   ", "with a blank code");
  h.Keys("{Esc} {F3} \"s\" {Esc}");  // Esc at the pause stops the list
  EXPECT_EQ(Banks("{Esc}"), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("END OF THE LIST"), 1);  // the first listing's end only
}

TEST_F(TablesTest, APrinterThatFailsNamesItsErrorAndRetriesOnR) {
  // Each script serves as the printer command. It reads its input to the end, so that the exit
  // status reports the failure and not a broken pipe.
  auto script = [&](const char* name, const char* body) {
    dir.Write(std::string("PROG/") + name, std::string("#!/bin/sh\n") + body);
    ::chmod((dir.path() + "/PROG/" + name).c_str(), 0755);
  };
  // Status 27 has a message of its own, while 1 gives the I/O error. The folder fails in a third
  // way, as it cannot be opened for writing like a file.
  script("out-of-paper.sh", "cat > /dev/null\nexit 27\n");
  script("fails.sh", "cat > /dev/null\nexit 1\n");
  dir.MakeFolder("PROG/afolder");
  struct Case {
    const char* key;
    const char* value;
    const char* message;
  } cases[] = {
      {"printer", "afolder", " Divice Fault "},
      {"printer_command", "./fails.sh", " Device I/O Error "},
      {"printer_command", "./out-of-paper.sh", " Out Of Paper "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Working settings first, then the case's bad one over them. The old file is removed because
    // printouts are appended, and the nine lines counted below, two heads and seven branches, must
    // come from this case alone.
    platform::CurrentSettings().Set("printer", "LISTING.PRN");
    platform::CurrentSettings().Set("printer_command", "");
    platform::CurrentSettings().Set(c.key, c.value);
    std::remove((dir.path() + "/PROG/LISTING.PRN").c_str());
    h.Keys("{F3} \"p\"");
    h.Check([&] {
      EXPECT_EQ(Cells(h.screen(), 25, 1, static_cast<int>(std::string(c.message).size())), c.message);
      EXPECT_FALSE(dir.Exists("PROG/LISTING.PRN"));
      // The printer is put right before R.
      platform::CurrentSettings().Set("printer", "LISTING.PRN");
      platform::CurrentSettings().Set("printer_command", "");
    });
    EXPECT_EQ(Banks("\"r\" {Esc}"), "MAINMENU.exe");
    const std::string printed = dir.Read("PROG/LISTING.PRN");
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 9) << "printed once, whole";
  }
  // Esc at the prompt: the program takes its way out, nothing printed.
  platform::CurrentSettings().Set("printer", "afolder");
  std::remove((dir.path() + "/PROG/LISTING.PRN").c_str());
  EXPECT_EQ(Banks("{F3} \"p\" {Esc}"), "MAINMENU.exe");
  EXPECT_FALSE(dir.Exists("PROG/LISTING.PRN"));
}

}  // namespace
