// EMPMAST's salary page, the salary amounts behind the salary password and
// the employee's pay items, on the sample company: run from menu code
// 1040000 as a clerk runs them (the password states also by calling the
// amounts screen directly), the screen and the record bytes checked.
// Offsets are those of the record layouts (docs/DATA.md).
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "empmast/salary_page.hpp"
#include "empmast/salary_password.hpp"
#include "empmast_fixture.hpp"
#include "lib/windows.hpp"
#include "platform/files.hpp"
#include "platform/headless.hpp"
#include "platform/settings.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "support/file_faults.hpp"
#include "support/frame_as.hpp"
#include "table_bytes.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using namespace payroll::testing;
using records::PayrollRecord;

namespace {

constexpr std::size_t kGroup = records::PayGroupRecord::kLength;
// Where the first item slot of each class lies in the payroll record. A slot is an 8-byte double,
// so the ten regular slots fill 42 to 121 and the irregular ones follow at 122.
constexpr std::size_t kRegularItems = 42, kIrregularItems = 122;

std::string Enters(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += " {Enter}";
  return s + " ";
}
// From the salary page's first field to its last, and into the amounts.
const std::string kToAmounts = Enters(5) + "{F5} ";
// Backspaces that empty the whole part of an amount of n digits.
std::string Erase(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += " {Backspace}";
  return s + " ";
}
// Leaving a screen without saving what was typed.
const std::string kDoNotSave = " {Esc} {Right} {Enter} ";

// The stored form of four digits with the built-in multiplier 23, by hand.
std::string Stored(const std::string& digits) {
  std::string form;
  for (char d : digits) form += static_cast<char>((d - '0') * 23);
  return form;
}

class SalaryTest : public EmpmastTest {
 protected:
  // Replaces as many bytes as the stored form has, from offset 16 of the system record. The form
  // must be four bytes long, as the password is, or the neighbouring bytes change too.
  void SetPassword(const std::string& stored) {
    std::string system = dir.Read(kSystemFile);
    Patch(system, 16, stored);
    dir.Write(kSystemFile, system);
  }
  // Takes eight characters, two to a count: regular incomes, regular deductions, irregular
  // incomes, irregular deductions. "03020302" means three incomes and two deductions in both
  // classes.
  void SetCounts(const std::string& counts) {
    std::string system = dir.Read(kSystemFile);
    Patch(system, 0, counts);
    dir.Write(kSystemFile, system);
  }
  void PatchGroup(long k, std::size_t offset, const std::string& bytes) {
    std::string group = RecordBytes(kPayGroupFile, k, kGroup);
    Patch(group, offset, bytes);
    PutRecordBytes(kPayGroupFile, k, group);
  }
  void ExpectCursorOnRow(int row, const char* what) {
    // The row is counted from 1 like the positions given to ExpectCells, the screen's own cursor
    // row from 0. The check is queued among the keys and runs while the next one is read.
    h.Check([this, row, what] { EXPECT_EQ(h.screen().CursorRow(), row - 1) << what; });
  }
  // The bytes of n cells from (row, col), 1-based: what the screen holds.
  std::string CellBytes(int row, int col, int n) const {
    std::string b;
    for (int k = 0; k < n; ++k) b += static_cast<char>(h.screen().At(row - 1, col - 1 + k).ch);
    return b;
  }
  // Slots count from 1: regular slot 10 lies at 42 + 8 x 9 = 114. The value has to be a double,
  // since Patch replaces as many bytes as the value's type has.
  template <class T>
  static void PatchSlot(std::string& roll, std::size_t base, int slot, T value) {
    Patch(roll, base + 8 * static_cast<std::size_t>(slot - 1), BytesOf(value));
  }
};

// ---------------------------------------------------------------------------
// The salary page

TEST_F(SalaryTest, ThePagesOwnRules) {
  // 013: group 02 (two payments, every period to the bank), branch 004,
  // no leaving period stored.
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::function<void()> keys;  // queues keys and checks on the page, up to leaving it
    std::function<void(std::string&)> stored;  // the record as written (nothing when null)
  };
  const Case cases[] = {
      {"a group paid in cash takes no bank; the account is still typed",
       [this] { PatchGroup(2, 54, BytesOf<std::int16_t>(0)); },
       [this] {
         // Three Enters pass the group (row 13), the leaving period (row 14) and field 3 (row 15).
         // With a cash group the bank on row 16 is filled in and skipped, so the cursor lands on
         // row 17.
         h.Keys(Enters(3));
         ExpectCells(16, 25, "<...}  PAID IN CASH", "the cash text");
         ExpectCursorOnRow(17, "on to the account");
         h.Keys("{Up}");
         ExpectCursorOnRow(15, "Up at the forced bank goes to field 3");
         h.Keys(Enters(1) + "\"9876543210\"" + Enters(2));
       },
       [](std::string& roll) {
         // The dots take the three bytes of the bank code at 13, the account its ten at 16. The
         // leaving period at 11 is not patched: a stored 0 that was passed with Enter is written
         // back as 0.
         Patch(roll, 13, "...9876543210");
         Patch(roll, 361, "1");
       }},
      {"a group not found keeps the bank, whatever the last record says",
       [this] { PatchGroup(3, 54, BytesOf<std::int16_t>(0)); },  // the last group: cash
       [this] {
         h.Keys("{Enter}");
         // Runs between the keys, when the page is already open on a group that was there. A
         // look-up that finds no match and goes by the record it read last would take group 03's
         // cash setting and skip the bank.
         h.Check([this] { PatchGroup(2, 56, " "); });  // group 02 freed elsewhere meanwhile
         h.Keys(Enters(2));
         ExpectCursorOnRow(16, "on the bank");
         h.Keys(kDoNotSave);
       },
       nullptr},
      {"a bank code not in the table opens the bank table at once", nullptr,
       [this] {
         h.Keys(Enters(3) + "\"999\" {Enter}");
         ExpectCells(8, 6, "BANK DETAIL", "the bank table");
         ExpectCells(9, 39, "[999]", "on the code typed");
         h.Keys("{Esc}");
         ExpectCursorOnRow(16, "back on the bank");
         ExpectCells(16, 25, "[999} ", "the code it returned");
         h.Keys("\"001\" {Enter}");
         ExpectCells(16, 31, "BKK สีลม", "a branch found: its bank and name");
         h.Keys(Enters(2));
       },
       [](std::string& roll) {
         Patch(roll, 13, "001");
         Patch(roll, 361, "1");
       }},
      {"a typed \"...\" keeps the cursor on the bank", nullptr,
       [this] {
         h.Keys(Enters(3) + "\"...\" {Enter}");
         ExpectCursorOnRow(16, "still on the bank");
         h.Keys(kDoNotSave);
       },
       nullptr},
      {"no group in use: \"..\" and the cursor stays",
       [this] {
         for (long k = 1; k <= 3; ++k) PatchGroup(k, 56, " ");
       },
       [this] {
         h.Keys("{Left} {Enter}");
         ExpectCells(13, 25, "<..}", "the only option");
         ExpectCursorOnRow(13, "still on the group");
         h.Keys(kDoNotSave);
       },
       nullptr},
      {"a stored 0 shows 0; 2 of two payments is stored as 2", nullptr,
       [this] {
         h.Keys("{Enter}");
         ExpectCells(14, 26, "0", "no leaving period");
         h.Keys("{Left} {Enter}");
         ExpectCells(14, 25, "<2>", "the second period");
         h.Keys(Enters(4));
       },
       [](std::string& roll) {
         Patch(roll, 11, BytesOf<std::int16_t>(2));
         Patch(roll, 361, "1");
       }},
      {"F5 on the group opens the group table on its code", nullptr,
       [this] {
         h.Keys("{F5}");
         ExpectCells(9, 39, "[02]", "the group table on 02");
         h.Keys("{Esc}");
         ExpectCells(13, 25, "<02} จ่ายครึ่งเดือน", "the code returned, the page drawn again");
         ExpectCursorOnRow(13, "on the group");
         h.Keys("{Right} {Enter}");
         ExpectCells(13, 25, "<03} ลูกจ้างรายวัน", "another group chosen");
         h.Keys(Enters(5));
       },
       [](std::string& roll) {
         Patch(roll, 9, "03");
         Patch(roll, 361, "1");
       }},
  };
  const auto sample = Tree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : sample) dir.Write(name, bytes);
    if (c.setUp) c.setUp();
    // Read after the set-up and before the run; the case's stored function then turns it into the
    // record expected. Where that is null, the record must come out byte for byte as it was.
    std::string roll = RollOf("013");
    h.Keys(OpenPage("013", 2));
    // This just queues keys and checks; nothing happens on the page until Run below plays the
    // script, with the leaving keys at its end.
    c.keys();
    EXPECT_EQ(Run(kLeave), "MAINMENU.exe");
    if (c.stored) c.stored(roll);
    EXPECT_EQ(RollOf("013"), roll);
  }
}

// The record is filled with # signs so that bytes taken over from it would show. The page has to
// start from the blank record instead, offer the first group and period 1, and write the full
// length when saved.
TEST_F(SalaryTest, APageSavedOnARecordNeverBuiltWritesTheBlankRecordWithItsFields) {
  const long n = PersonNumberOf("006");
  std::string person = RecordBytes(kPersonFile, n, records::PersonRecord::kLength);
  person[126] = 'X';  // the selection leaves the pay records alone
  PutRecordBytes(kPersonFile, n, person);
  PutRollOf("006", std::string(PayrollRecord::kLength, '#'));
  h.Keys(OpenPage("006", 2));
  ExpectCells(14, 25, "<1>", "the leaving period shows 1");
  h.Keys(Enters(3) + "\"001\"");
  EXPECT_EQ(Run(Enters(3) + kLeave), "MAINMENU.exe");
  // The blank record of the employee master plus what the page set: group 01, leaving period 1,
  // bank 001 and the 1 at 361 that a page save leaves. The account stays blank because none was
  // typed.
  std::string expected = records::Encode(records::BlankPayrollRecord(records::BlankForm::EmployeeMaster));
  Patch(expected, 9, "01");
  Patch(expected, 11, BytesOf<std::int16_t>(1));
  Patch(expected, 13, "001");
  Patch(expected, 361, "1");
  EXPECT_EQ(RollOf("006"), expected);
}

TEST_F(SalaryTest, ARecordHeldElsewhereKeepsThePageClosed) {
  HeldElsewhere("..\\MASTER\\P!Roll.DAT", PayrollRecord::kLength, PersonNumberOf("013"));
  const auto before = Tree();
  EXPECT_EQ(Run(OpenPage("013", 2) + "{Esc}" + kLeave), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("PAY GROUP"), 0);
  EXPECT_TRUE(ChangedSince(before).empty());
}

// ---------------------------------------------------------------------------
// The salary password

class PasswordTest : public SalaryTest {
 protected:
  void SetUp() override {
    SalaryTest::SetUp();
    // Amounts calls the screen without going through RunEmployeeMasterProgram, so the window
    // system has to be started here.
    lib::InitWindowSystem(1);
  }
  // The amounts screen called as the salary page calls it, on 013's record.
  std::int16_t Amounts(int user, std::int16_t state, const std::string& keys) {
    FrameAs(user, 1);
    auto& files = platform::CurrentFiles();
    const long n = PersonNumberOf("013");
    EXPECT_EQ(files.TryOpen(11, "..\\MASTER\\P!Roll.DAT", platform::FileMode::Random, PayrollRecord::kLength), 0);
    PayrollRecord record = Record<PayrollRecord>(kRollFile, n);
    h.Keys(keys);
    // The state goes in by reference: the screen reads it to decide whether to ask and leaves the
    // outcome in it, which is then returned to the test.
    empmast::EditSalaryAmounts(record, static_cast<std::int32_t>(n), 11, 21, state);
    files.Close(11);
    return state;
  }
};

// State 1 is user 1 and -1 a password typed right; both open the amounts without asking. 2 (a user
// not yet asked) and 0 (after a wrong entry) bring up the prompt. A right answer sets -1, a wrong
// one 0, and Esc leaves the state alone.
TEST_F(PasswordTest, TheStateDecidesWhetherThePasswordIsAskedAndTheAnswerSetsIt) {
  struct Case {
    const char* name;
    std::int16_t state;
    // An entry is compared as its digits times 23. Four zero bytes therefore match 0000, while a
    // blank is 32, no multiple of 23, so no entry matches a blank password.
    std::string stored;
    const char* keys;
    std::int16_t after;
    bool shown;
    const char* message;
  } cases[] = {
      {"right", 2, Stored("4242"), "\"4242\" {Esc}", -1, true, "PASSWORD CORRECT"},
      {"wrong: 0, not the user", 2, Stored("4242"), "\"1234\"", 0, false, "PASSWORD WRONG"},
      {"asked again after a wrong one", 0, Stored("4242"), "\"4242\" {Esc}", -1, true, "PASSWORD CORRECT"},
      {"a letter counts as 0", 2, Stored("4020"), "\"4a2b\" {Esc}", -1, true, "PASSWORD CORRECT"},
      {"a blank stored password takes no entry", 2, "    ", "\"0000\"", 0, false, "PASSWORD WRONG"},
      {"zero bytes take four zeros", 2, std::string(4, '\0'), "\"0000\" {Esc}", -1, true, "PASSWORD CORRECT"},
      {"Esc first: nothing changes", 2, Stored("4242"), "{Esc}", 2, false, nullptr},
      {"Esc after two keys", 0, Stored("4242"), "\"42\" {Esc}", 0, false, nullptr},
      {"typed right before: not asked", -1, Stored("4242"), "{Esc}", -1, true, nullptr},
      {"user 1: never asked", 1, Stored("4242"), "{Esc}", 1, true, nullptr},
  };
  const auto sample = Tree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPassword(c.stored);
    // Frames of the earlier cases stay recorded, so the counts are compared with those taken
    // before the call.
    const int shownBefore = FramesShowing("EMPLOYEE AMOUNTS");
    const int right = FramesShowing("PASSWORD CORRECT"), wrong = FramesShowing("PASSWORD WRONG");
    const int hints = FramesShowing("F3 = PASSWORD");
    EXPECT_EQ(Amounts(c.state == 1 ? 1 : 2, c.state, c.keys), c.after);
    EXPECT_EQ(FramesShowing("EMPLOYEE AMOUNTS") > shownBefore, c.shown);
    const std::string message = c.message ? c.message : "";
    EXPECT_EQ(FramesShowing("PASSWORD CORRECT") - right, message == "PASSWORD CORRECT" ? 1 : 0);
    EXPECT_EQ(FramesShowing("PASSWORD WRONG") - wrong, message == "PASSWORD WRONG" ? 1 : 0);
    EXPECT_EQ(FramesShowing("F3 = PASSWORD") > hints, c.state == 1) << "the hint for user 1 only";
    // Takes back what SetPassword changed, so that the comparison below shows just what the screen
    // wrote: nothing in these cases.
    dir.Write(kSystemFile, sample.at(kSystemFile));
    EXPECT_TRUE(ChangedSince(sample).empty());
  }
}

TEST_F(PasswordTest, OnePasswordOpensTheAmountsOfEveryEmployeeForTheRestOfTheRun) {
  SetPassword(Stored("4242"));
  const auto before = Tree();
  h.Keys(OpenPage("013", 2) + kToAmounts + "\"4242\"");
  ExpectCells(18, 7, "EMPLOYEE AMOUNTS", "013's amounts");
  // The untouched amounts screen closes with a plain Esc. The page behind it was walked through
  // with Enter, so it asks about saving; one more Esc leaves the tab spinner for the selection.
  h.Keys("{Esc}" + kDoNotSave + "{Esc} \"014\" {Enter} {Right} {Enter}" + kToAmounts);
  ExpectCells(18, 7, "EMPLOYEE AMOUNTS", "014's amounts, not asked");
  EXPECT_EQ(Run("{Esc}" + kDoNotSave + kLeave, 2), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("<==PRESS PASSWORD==>"), 4) << "asked once: a frame a key";
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(PasswordTest, User1SetsThePasswordIntoItsFourBytesOfTheSystemRecordAsItStands) {
  struct Case {
    const char* multiplier;
    // A stored byte is digit times multiplier: with 7, the digits 1 to 4 give 7, 14, 21 and 28.
    // With 30 the digit 9 would give 270, so the setting is passed over for all digits and 1
    // becomes 23, not 30.
    std::string stored;  // "1234"
  } cases[] = {
      {nullptr, "\x17\x2e\x45\x5c"},  // 23, the built-in one
      {"7", "\x07\x0e\x15\x1c"},
      {"30", "\x17\x2e\x45\x5c"},  // 9 x 30 passes 255: the built-in one
  };
  const std::string sample = dir.Read(kSystemFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier ? c.multiplier : "built in");
    // The setting stays for the cases that follow, so the case without one has to come first.
    if (c.multiplier) platform::CurrentSettings().Set("salary_password_multiplier", c.multiplier);
    dir.Write(kSystemFile, sample);
    std::string justBefore;
    h.Keys(OpenPage("013", 2) + kToAmounts);
    ExpectCells(25, 23, " F3 = PASSWORD ", "the hint");
    h.Keys("{F3} \"123\"");
    // Runs with three digits typed, just before the fourth completes the password. Saving from a
    // copy of the system record read when the prompt opened would put the old byte 15 back and
    // lose the B.
    h.Check([&] {
      // Meanwhile the period is marked for a new calculation.
      justBefore = dir.Read(kSystemFile);
      justBefore[15] = 'B';
      dir.Write(kSystemFile, justBefore);
    });
    h.Keys("\"4\"");
    ExpectCells(25, 23, " F3 = PASSWORD ", "the hint stays");
    EXPECT_EQ(Run(kDoNotSave + kDoNotSave + kLeave), "MAINMENU.exe");
    std::string expected = justBefore;
    Patch(expected, 16, c.stored);
    EXPECT_EQ(dir.Read(kSystemFile), expected);
  }
  // Esc while typing keeps the password.
  dir.Write(kSystemFile, sample);
  EXPECT_EQ(Run(OpenPage("013", 2) + kToAmounts + "{F3} \"12\" {Esc}" + kDoNotSave + kDoNotSave + kLeave),
            "MAINMENU.exe");
  EXPECT_EQ(dir.Read(kSystemFile), sample);
}

TEST(SalaryPasswordTest, AMultiplierMustGiveTenDifferentBytesNoneOfThemABlank) {
  struct Case {
    float multiplier;
    bool maps;
  } cases[] = {
      {23, true}, {7, true}, {28.3F, true},
      {28.4F, false},  // 9 x 28.4 rounds to 256
      {30, false},
      {3.5F, false},   // 9 x 3.5 rounds to 32, a blank
      {0, false},      // every digit 0
      {0.1F, false},   // digits 0-4 all 0
      {-5, false},
  };
  // What counts is the product rounded to a whole number: 9 x 28.3 = 254.7 gives 255, the largest
  // byte, and is still accepted.
  for (const Case& c : cases) EXPECT_EQ(empmast::MultiplierMapsDigits(c.multiplier), c.maps) << c.multiplier;
  // The slash comes just before 0 in the character set and counts as 0, as the letter does. The
  // length 4 is given because the string would otherwise end at its first zero byte.
  EXPECT_EQ(empmast::SalaryPasswordForm("4a2/", 23), std::string("\x5c\0\x2e\0", 4));
}

// ---------------------------------------------------------------------------
// The salary amounts and the pay items

TEST_F(SalaryTest, TheBarsShowTheItemsOfEachClass) {
  h.Keys(OpenPage("013", 2) + kToAmounts);
  h.Check([this] {
    // Between the braces stand ten cells for the regular slots, fifteen for the irregular ones.
    // Three incomes mark the left end, two deductions the right; the slots between hold zero
    // bytes, 10 - 3 - 2 = 5 and 15 - 3 - 2 = 10.
    EXPECT_EQ(CellBytes(21, 34, 12), "{+++" + std::string(5, '\0') + "--}");
    EXPECT_EQ(CellBytes(22, 34, 17), "{+++" + std::string(10, '\0') + "--}");
    EXPECT_EQ(Cells(h.screen(), 21, 35, 10), "+++     --") << "zero bytes shown as blank cells";
  });
  EXPECT_EQ(Run("{Esc}" + kDoNotSave + kLeave), "MAINMENU.exe");
}

TEST_F(SalaryTest, TheAmountsAndThePasswordPromptGiveBackEveryCellTheyCovered) {
  // The screens over the salary page, closed again, leave the page's cells
  // as they were, the box's top row and left column too.
  struct Case {
    const char* name;
    int user;
    std::string overAmounts;  // keys on the amounts screen, ending back on it
  } cases[] = {
      {"user 1 sets the password", 1, "{F3} \"1234\" "},
      {"user 1 starts to set it and leaves with Esc", 1, "{F3} \"12\" {Esc} "},
      {"the items page", 1, "{Enter} {Enter} {F5} {Esc} "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string page, amounts;
    h.Keys(OpenPage("013", 2) + Enters(5));
    h.Check([&] { page = platform::ScreenText(h.screen()); });
    h.Keys("{F5}");
    h.Check([&] { amounts = platform::ScreenText(h.screen()); });
    h.Keys(c.overAmounts);
    h.Check([&] { EXPECT_EQ(platform::ScreenText(h.screen()), amounts) << "the amounts screen again"; });
    h.Keys(kDoNotSave);
    h.Check([&] { EXPECT_EQ(platform::ScreenText(h.screen()), page) << "the salary page again"; });
    EXPECT_EQ(Run(kDoNotSave + kLeave, c.user), "MAINMENU.exe");
  }
  // A wrong password shows nothing and gives the page back.
  SetPassword(Stored("4242"));
  std::string page;
  h.Keys(OpenPage("013", 2) + Enters(5));
  h.Check([&] { page = platform::ScreenText(h.screen()); });
  h.Keys("{F5} \"1234\"");
  h.Check([&] { EXPECT_EQ(platform::ScreenText(h.screen()), page) << "after the prompt"; });
  EXPECT_EQ(Run(kDoNotSave + kLeave, 2), "MAINMENU.exe");
}

TEST_F(SalaryTest, TheAmountsAreWrittenThroughTheLockedRecord) {
  std::string roll = RollOf("013");
  // 013 earns 16000.00 in both.
  h.Keys(OpenPage("013", 2) + kToAmounts + Erase(5) + "\"15000\" {Enter}" + Erase(5) + "\"17500.5\"");
  EXPECT_EQ(Run(Enters(3) + kDoNotSave + kLeave), "MAINMENU.exe");
  // Two doubles side by side, at 26 and 34. The byte at 361 is not patched, because the page
  // itself was left unsaved: the amounts are written by their own screen.
  Patch(roll, 26, BytesOf(15000.0) + BytesOf(17500.5));
  EXPECT_EQ(RollOf("013"), roll);
}

TEST_F(SalaryTest, AnAmountsWriteGivenUpSaysSoAndKeepsTheAmountsToSaveAgain) {
  std::string roll = RollOf("013");
  ScopedFaults faults;
  // Five failures use up the first try and the four retries made without asking; then the prompt
  // comes up. Later writes go through.
  for (int n = 1; n <= 5; ++n) faults.Fail(FaultyFileSystem::Call::Write, n, EAGAIN);  // in use elsewhere
  h.Keys(OpenPage("013", 2) + kToAmounts + Erase(5) + "\"15000\"" + Enters(4));
  h.Check([&] { EXPECT_EQ(RollOf("013"), roll) << "nothing written"; });
  h.Keys("{Esc}");  // give up at the prompt
  ExpectCells(19, 34, "[  15000.00]", "the amount kept");
  EXPECT_EQ(Run(Enters(4) + kDoNotSave + kLeave), "MAINMENU.exe");
  EXPECT_EQ(FramesShowing("NOT SAVED"), 1);
  Patch(roll, 26, BytesOf(15000.0));
  EXPECT_EQ(RollOf("013"), roll) << "saved the second time";
}

TEST_F(SalaryTest, TheItemsOfAClassGoToTheirSlotsAndEveryOtherSlotIsCleared) {
  std::string roll = RollOf("013");
  // Slots 5 and 8 belong to no item: the three incomes of a class take slots from 1 upwards, its
  // two deductions from the last slot down.
  PatchSlot(roll, kRegularItems, 5, 777.0);   // an item defined once, gone now
  PatchSlot(roll, kIrregularItems, 8, 55.0);
  PutRollOf("013", roll);
  // Regular: three incomes on rows 21-23, two deductions on rows 21-22,
  // the first deduction in slot 10.
  h.Keys(OpenPage("013", 2) + kToAmounts + "{Enter} {Enter} {F5}");
  ExpectCells(19, 35, "<***REGULAR***>", "the heading two rows above the first item");
  ExpectCells(20, 8, "IN:-", "");
  ExpectCells(20, 48, "OUT:-", "");
  ExpectCells(21, 9, "POSITION   :  [      0.00]", "income 1");
  ExpectCells(23, 9, "TRAVEL     :  [      0.00]", "income 3");
  ExpectCells(21, 49, "CO-OP      :  [    300.00]", "deduction 1, slot 10");
  ExpectCells(22, 49, "MEALS      :  [      0.00]", "deduction 2, slot 9");
  ExpectCells(25, 23, std::string(15, ' '), "user 1's hint cleared while the items are open");
  h.Keys("{F1}");
  ExpectCells(5, 8, std::string(20, ' '), "F1: no help");
  // The first deduction starts at 300.00, hence three backspaces. The last Enter saves the class,
  // with 50 in slot 10 and 25 in slot 9.
  h.Keys("\"1000\" {Enter} \"200\"" + Enters(2) + Erase(3) + "\"50\" {Enter} \"25\" {Enter}");
  // Irregular: the first deduction in slot 15.
  h.Keys("{Enter} {F5}");
  ExpectCells(19, 34, "<***IRREGULAR***>", "");
  ExpectCells(21, 9, "BONUS      :", "income 1, slot 1");
  ExpectCells(21, 49, "ABSENCE    :", "deduction 1, slot 15");
  ExpectCells(22, 49, "LATE       :", "deduction 2, slot 14");
  h.Keys("\"5000\"" + Enters(3) + "\"100\"" + Enters(2));
  EXPECT_EQ(Run(kDoNotSave + kDoNotSave + kLeave), "MAINMENU.exe");
  const double regular[] = {1000, 200, 0, 0, 0, 0, 0, 0, 25, 50};
  // All ten slots are expected anew, so the 777.00 planted in slot 5 must have become 0; the same
  // goes for the 55.00 in irregular slot 8.
  for (int s = 1; s <= 10; ++s) PatchSlot(roll, kRegularItems, s, regular[s - 1]);
  for (int s = 1; s <= 15; ++s) PatchSlot(roll, kIrregularItems, s, s == 1 ? 5000.0 : s == 15 ? 100.0 : 0.0);
  EXPECT_EQ(RollOf("013"), roll);
}

TEST_F(SalaryTest, ItemCountsThatDoNotFitOrAreZeroOpenNoItemsPage) {
  struct Case {
    const char* counts;
    int field;  // 3 regular, 4 irregular
    const char* message;
  } cases[] = {
      {"11000302", 3, "PAY ITEMS NOT SET UP PROPERLY"},  // above the slots
      {"06050302", 3, "PAY ITEMS NOT SET UP PROPERLY"},  // together above them
      {"-1020302", 3, "PAY ITEMS NOT SET UP PROPERLY"},  // below 0
      {"03021600", 4, "PAY ITEMS NOT SET UP PROPERLY"},  // above the fifteen
      {"00000302", 3, "ITEMS NOT SET UP"},
      {"03020000", 4, "ITEMS NOT SET UP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts);
    SetCounts(c.counts);
    const auto before = Tree();
    // The regular bar is on row 21 with ten cells, the irregular one on row 22 with fifteen. The
    // notice leaves room for the closing brace and a blank: it starts at 35 + 10 + 2 = 47 or 35 +
    // 15 + 2 = 52.
    const int row = 18 + c.field, length = c.field == 3 ? 10 : 15;
    h.Keys(OpenPage("013", 2) + kToAmounts + Enters(c.field - 1) + "{F5}");
    ExpectCells(row, 35 + length + 2, c.message, "the notice beside the field");
    h.Keys("{Enter}");
    h.Check([&] {
      const bool bad = std::string(c.message) == "PAY ITEMS NOT SET UP PROPERLY";
      if (bad) {
        EXPECT_EQ(CellBytes(row, 35, length), std::string(static_cast<std::size_t>(length), '\0')) << "no marks";
      }
      EXPECT_EQ(h.screen().CursorRow(), row - 1) << "on the field";
    });
    EXPECT_EQ(Run(kDoNotSave + kDoNotSave + kLeave), "MAINMENU.exe");
    // The text is the end of the regular and the irregular heading alike, so this covers both
    // items pages.
    EXPECT_EQ(FramesShowing("REGULAR***>"), 0);
    EXPECT_TRUE(ChangedSince(before).empty());
  }
}

// Three screens save one after another into the same record. A save from a copy taken before the
// others wrote would undo their work, so the test looks for all the changes together at the end.
TEST_F(SalaryTest, AmountsItemsAndThePageShareOneRecord) {
  std::string roll = RollOf("013");
  h.Keys(OpenPage("013", 2) + kToAmounts + Erase(5) + "\"15000\" {Enter}" + Erase(5) + "\"17000\" {Enter} {F5}");
  h.Keys("\"1000\"" + Enters(5));  // the items saved
  h.Keys(Enters(2));               // the amounts saved
  h.Keys("{Up} \"1112223334\"");
  EXPECT_EQ(Run(Enters(2) + kLeave), "MAINMENU.exe");  // the page saved
  Patch(roll, 16, "1112223334");
  Patch(roll, 26, BytesOf(15000.0) + BytesOf(17000.0));
  Patch(roll, 361, "1");
  PatchSlot(roll, kRegularItems, 1, 1000.0);
  PatchSlot(roll, kRegularItems, 10, 300.0);
  EXPECT_EQ(RollOf("013"), roll);
}

}  // namespace
