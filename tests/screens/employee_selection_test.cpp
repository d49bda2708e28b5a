// The employee selection on the sample company, as a clerk uses it: keys in,
// the code field, the details and the files checked.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/file_error_handlers.hpp"
#include "lib/index.hpp"
#include "lib/windows.hpp"
#include "platform/files.hpp"
#include "platform/glyphs.hpp"
#include "records/codec.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "screens/employee_selection.hpp"
#include "support/file_faults.hpp"
#include "support/frame_as.hpp"
#include "support/sample_company.hpp"
#include "support/screen_checks.hpp"
#include "text/tis620.hpp"

using namespace payroll;
using payroll::testing::Cells;
using records::PayrollRecord;
using records::PersonalPayRecord;
using records::PersonRecord;

namespace {

const std::string kPerson = "MASTER/J!Person.DAT";
const std::string kPerPay = "MASTER/P!PerPay.DAT";
const std::string kRoll = "MASTER/P!Roll.DAT";

class SelectionTest : public payroll::testing::SampleCompanyTest {
 protected:
  void SetUp() override {
    SampleCompanyTest::SetUp();
    h.clock.SetToday({2004, 5, 20});
    lib::InitWindowSystem(1);
    lib::InstallIndexFileErrorHandler();
    lib::LockRetryCount() = 0;
    handler.emplace(moduleHandler);
    payroll::testing::FrameAs(1, 1);
  }
  void TearDown() override {
    handler.reset();
    SampleCompanyTest::TearDown();
  }

  // Runs the selection with the given code on the keys of the script.
  screens::EmployeeSelection Select(const std::string& given, const std::string& script,
                                    const screens::EmployeeSelectionOptions& options = {}) {
    h.Keys(script);
    screens::EmployeeSelection s;
    s.code = given;
    try {
      screens::SelectEmployee(s, options);
    } catch (const platform::EndProgramSignal&) {
      ADD_FAILURE() << "the keys ran out";
    }
    return s;
  }
  int FramesShowing(const std::string& utf8) const { return static_cast<int>(h.frames.FramesShowing(utf8).size()); }
  // The code field as the clerk sees it while the next key is read.
  void ExpectCodeShown(const std::string& code) {
    h.Check([this, code] { EXPECT_EQ(Cells(h.screen(), 6, 20, 9), code); });
  }

  lib::ModuleErrorHandler moduleHandler;
  std::optional<platform::ScopedErrorHandler> handler;
};

TEST_F(SelectionTest, ProposesTheEmployeeAfterTheGivenCode) {
  struct Case {
    const char* given;
    const char* proposed;
  } cases[] = {
      {"", "001      "},     // none worked on yet: the first
      {"001", "002      "},  // the next in code order
      {"012", "013      "},
      {"025", "025      "},  // the last: the same comes back
  };
  for (const Case& c : cases) {
    ExpectCodeShown(c.proposed);
    screens::EmployeeSelection s = Select(c.given, "{Esc}");
    EXPECT_EQ(s.status, screens::kSelectionEscape) << c.given;
    EXPECT_EQ(s.code, c.proposed) << c.given;
  }
}

TEST_F(SelectionTest, EnterShowsTheEmployeeAndLeavesThePersonnelFileOpen) {
  screens::EmployeeSelection s = Select("002", "{Enter}");
  EXPECT_EQ(s.status, screens::kSelectionChosen);
  EXPECT_EQ(s.personNumber, PersonNumberOf("003"));
  EXPECT_EQ(s.code, "003      ");
  const auto& screen = h.screen();
  EXPECT_EQ(Cells(screen, 6, 31, 20), "MRS.WILAIWAN SRISUK ");
  EXPECT_EQ(Cells(screen, 7, 20, 18), "01   (PERMANENT)  ");
  EXPECT_EQ(Cells(screen, 8, 20, 10), "16-08-2540");
  EXPECT_EQ(Cells(screen, 8, 60, 3), "ACC");
  auto& files = platform::CurrentFiles();
  EXPECT_TRUE(files.IsOpen(3));
  for (int n : {1, 2, 4, 5, 7, 8, 11, 12}) EXPECT_FALSE(files.IsOpen(n)) << n;
  EXPECT_TRUE(s.payRecords.payroll.RecordMarker.view() == "+TAMBRIX+");
}

TEST_F(SelectionTest, ThaiDetailsCarryTheThaiTitleAndStatus) {
  payroll::testing::FrameAs(1, 0);
  Select("002", "{Enter}");
  EXPECT_EQ(Cells(h.screen(), 6, 31, 18), "นางวิไลวรรณ ศรีสุข");
  EXPECT_EQ(Cells(h.screen(), 7, 25, 14), "(พนักงานประจำ)");
}

TEST_F(SelectionTest, F3TakesTheCodeFromTheListAndEscKeepsTheField) {
  struct Case {
    const char* keys;
    const char* code;
  } cases[] = {
      {"{F3} {Down} {Down} {Enter} {Enter}", "003      "},  // the third line of the list
      {"{F3} {Esc} {Enter}", "001      "},                 // nothing chosen: the field stays
  };
  for (const Case& c : cases) {
    screens::EmployeeSelection s = Select("", c.keys);
    EXPECT_EQ(s.status, screens::kSelectionChosen) << c.keys;
    EXPECT_EQ(s.code, c.code) << c.keys;
    EXPECT_EQ(s.personNumber, PersonNumberOf(std::string(text::RTrim(c.code)))) << c.keys;
  }
}

TEST_F(SelectionTest, AnUnknownCodeIsFlashedAndEditedAgainNineBlanksAreIgnored) {
  const auto before = Tree();
  screens::EmployeeSelection s = Select("", "\"999\" {Enter} {Esc}");
  EXPECT_EQ(FramesShowing("THIS CODE IS NOT REGISTERED"), 1);
  EXPECT_EQ(s.status, screens::kSelectionEscape);
  EXPECT_EQ(s.code, "999      ");

  s = Select("", "{Del} {Del} {Del} {Enter} {Esc}");
  EXPECT_EQ(FramesShowing("THIS CODE IS NOT REGISTERED"), 1);  // no second flash
  EXPECT_EQ(s.status, screens::kSelectionEscape);
  EXPECT_EQ(s.code, std::string(9, ' '));
  EXPECT_TRUE(ChangedSince(before).empty());
}

// The launcher's form: its heading, the working date and the time, the
// employee by code and name, no records made; its proposal by a scan that
// asks the caller, shows each code it reads and stops at Esc.
class LauncherSelectionTest : public SelectionTest {
 protected:
  screens::EmployeeSelectionOptions Launcher(const std::string& proposed) {
    screens::EmployeeSelectionOptions o;
    o.heading = "   STEP OF CALU.   ";
    o.look = screens::SelectionLook::Launcher;
    o.makesPayRecords = false;
    o.startScan = screens::StartScan::NextProposable;
    o.proposable = [this, proposed](std::int32_t, const PersonRecord& p) {
      asked.push_back(p.EmployeeCode.trimmed());
      return p.EmployeeCode.trimmed() == proposed;
    };
    return o;
  }
  std::vector<std::string> asked;
};

TEST_F(LauncherSelectionTest, TheProposalIsTheFirstAcceptedAfterTheGivenCode) {
  ExpectCodeShown("005      ");
  screens::EmployeeSelection s = Select("002", "{Esc}", Launcher("005"));
  EXPECT_EQ(asked, (std::vector<std::string>{"003", "004", "005"}));
  EXPECT_EQ(s.code, "005      ");
  // The given code itself is never proposed; none accepted after it: blank,
  // and no notice (there are employees).
  asked.clear();
  ExpectCodeShown("         ");
  s = Select("024", "{Esc}", Launcher("024"));
  EXPECT_EQ(asked, (std::vector<std::string>{"025"}));
  EXPECT_EQ(FramesShowing("NO EMPLOYEE REGISTERED YET"), 0);
  // Esc typed while the scan goes on stops it: blank.
  asked.clear();
  h.keys.TypeAhead(platform::Key::Char(platform::keys::kEsc));
  ExpectCodeShown("         ");
  Select("002", "{Esc}", Launcher("005"));
  EXPECT_TRUE(asked.empty());
  // Another key does not.
  h.keys.TypeAhead(platform::Key::Char('x'));
  ExpectCodeShown("005      ");
  Select("002", "{Esc}", Launcher("005"));
}

TEST_F(LauncherSelectionTest, AfterTheListTheScanRunsAgainAndTheChosenCodeStays) {
  screens::EmployeeSelection s = Select("002", "{F3} {Down} {Down} {Enter} {Enter}", Launcher("005"));
  EXPECT_EQ(asked, (std::vector<std::string>{"003", "004", "005", "003", "004", "005"}));
  EXPECT_EQ(s.status, screens::kSelectionChosen);
  EXPECT_EQ(s.code, "003      ");
}

TEST_F(LauncherSelectionTest, CodeAndNameOnlyAndNoRecordsMade) {
  // An employee never opened in EMPMAST: the launcher makes nothing.
  const long n = PersonNumberOf("006");
  std::string person = RecordBytes(kPerson, n, PersonRecord::kLength);
  person[127] = '\0';
  PutRecordBytes(kPerson, n, person);
  PutRecordBytes(kRoll, n, std::string(PayrollRecord::kLength, '\x01'));
  const auto before = Tree();
  screens::EmployeeSelection s = Select("005", "{Enter}", Launcher("006"));
  EXPECT_EQ(s.status, screens::kSelectionChosen);
  EXPECT_EQ(s.personNumber, n);
  EXPECT_TRUE(ChangedSince(before).empty());
  const auto& screen = h.screen();
  EXPECT_EQ(Cells(screen, 3, 3, 10), "20-05-2547");
  EXPECT_EQ(Cells(screen, 3, 71, 8), "10:00:00");
  EXPECT_EQ(Cells(screen, 4, 30, 19), "   STEP OF CALU.   ");
  // The title, then the whole name field of 40, in braces.
  EXPECT_EQ(Cells(screen, 6, 31, 46), "{MISSKANYA PONGPAIBOON" + std::string(23, ' ') + "}");
  EXPECT_EQ(Cells(screen, 7, 4, 20), std::string(20, ' ')) << "no work status";
  EXPECT_EQ(Cells(screen, 8, 4, 20), std::string(20, ' ')) << "no start date";
  // In Thai the title and the Thai name, without braces.
  payroll::testing::FrameAs(1, 0);
  Select("005", "{Enter}", Launcher("006"));
  EXPECT_EQ(Cells(h.screen(), 6, 31, 24), "นางสาวกัญญา พงษ์ไพบูลย์ ");
}

// An employee opened for the first time: zero byte in PayRecordsMade, pay
// records that were never built.
class FirstSelectionTest : public SelectionTest {
 protected:
  void NeverOpened(const std::string& code, char personFlag) {
    const long n = PersonNumberOf(code);
    std::string person = RecordBytes(kPerson, n, PersonRecord::kLength);
    person[126] = personFlag;
    person[127] = '\0';
    PutRecordBytes(kPerson, n, person);
    PutRecordBytes(kPerPay, n, std::string(PersonalPayRecord::kLength, '\0'));
    PutRecordBytes(kRoll, n, std::string(PayrollRecord::kLength, '\x01'));
  }
};

TEST_F(FirstSelectionTest, MakesBothRecordsBlankAndMarksThePersonRecordOnce) {
  for (char flag : {' ', 'D'}) {
    NeverOpened("006", flag);
    const long n = PersonNumberOf("006");
    const std::string person = RecordBytes(kPerson, n, PersonRecord::kLength);
    screens::EmployeeSelection s = Select("005", "{Enter}");
    ASSERT_EQ(s.status, screens::kSelectionChosen);

    std::string expectedPerson = person;
    expectedPerson[127] = ' ';
    EXPECT_EQ(RecordBytes(kPerson, n, PersonRecord::kLength), expectedPerson) << flag;
    const std::string perPay = RecordBytes(kPerPay, n, PersonalPayRecord::kLength);
    const std::string roll = RecordBytes(kRoll, n, PayrollRecord::kLength);
    EXPECT_EQ(perPay, records::Encode(records::BlankPersonalPayRecord()));
    EXPECT_EQ(roll, records::Encode(records::BlankPayrollRecord(records::BlankForm::EmployeeMaster)));
    // The marks of the blank records, by hand.
    EXPECT_EQ(perPay.substr(0, 9), "+TAMBRIX+");
    EXPECT_EQ(perPay.substr(9, 185), std::string(185, ' '));
    EXPECT_EQ(perPay[194], '*');
    EXPECT_EQ(roll.substr(0, 9), "+TAMBRIX+");
    EXPECT_EQ(roll.substr(264, 2), "00");  // children
    EXPECT_EQ(roll[338], '1');             // tax condition
    EXPECT_EQ(roll.substr(349, 4), "0101");  // the two table codes
    // The records handed back are the ones made.
    EXPECT_EQ(records::Encode(s.payRecords.personal), perPay);
    EXPECT_EQ(records::Encode(s.payRecords.payroll), roll);

    // Selected again: nothing is made, no file changes.
    const auto made = Tree();
    Select("005", "{Enter}");
    EXPECT_TRUE(ChangedSince(made).empty()) << flag;
  }
}

// The first opening on records that an earlier employee of the record
// number left behind (with the marker), stopped at each of its writes:
// opened again, the employee has the blank records of one whole first
// opening, never the earlier employee's.
TEST_F(FirstSelectionTest, StoppedDuringTheFirstOpeningTheRecordsLeftBehindAreNeverTaken) {
  const long n = PersonNumberOf("006");
  const long earlier = PersonNumberOf("001");
  auto leftBehind = [&] {
    NeverOpened("006", ' ');
    PutRecordBytes(kPerPay, n, RecordBytes(kPerPay, earlier, PersonalPayRecord::kLength));
    PutRecordBytes(kRoll, n, RecordBytes(kRoll, earlier, PayrollRecord::kLength));
  };
  leftBehind();
  int changes = 0;
  {
    payroll::testing::ScopedFaults count;
    Select("005", "{Enter}");
    changes = count.Changes();
  }
  const std::string blankRoll = records::Encode(records::BlankPayrollRecord(records::BlankForm::EmployeeMaster));
  ASSERT_EQ(RecordBytes(kRoll, n, PayrollRecord::kLength), blankRoll);
  for (int k = 1; k <= changes; ++k) {
    SCOPED_TRACE("stopped at change " + std::to_string(k));
    leftBehind();
    {
      payroll::testing::ScopedFaults crash;
      crash.CrashAt(k);
      Select("005", "{Enter}");
    }
    const screens::EmployeeSelection s = Select("005", "{Enter}");
    EXPECT_EQ(RecordBytes(kRoll, n, PayrollRecord::kLength), blankRoll);
    EXPECT_EQ(RecordBytes(kPerPay, n, PersonalPayRecord::kLength),
              records::Encode(records::BlankPersonalPayRecord()));
    EXPECT_EQ(records::Encode(s.payRecords.payroll), blankRoll);
  }
}

TEST_F(FirstSelectionTest, AnotherPersonFlagGetsNoRecords) {
  NeverOpened("006", 'X');
  const auto before = Tree();
  screens::EmployeeSelection s = Select("005", "{Enter}");
  EXPECT_EQ(s.status, screens::kSelectionChosen);
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(FirstSelectionTest, ARecordWithoutTheMarkerIsRebuiltAlone) {
  const long n = PersonNumberOf("006");
  struct Case {
    std::string file;
    std::size_t length;
    std::string blank;
  } cases[] = {
      {kPerPay, PersonalPayRecord::kLength, records::Encode(records::BlankPersonalPayRecord())},
      {kRoll, PayrollRecord::kLength,
       records::Encode(records::BlankPayrollRecord(records::BlankForm::EmployeeMaster))},
  };
  for (const Case& c : cases) {
    std::string spoilt = RecordBytes(c.file, n, c.length);
    spoilt[0] = '-';
    PutRecordBytes(c.file, n, spoilt);
    const auto before = Tree();
    Select("005", "{Enter}");
    EXPECT_EQ(ChangedSince(before), std::vector<std::string>{c.file});
    EXPECT_EQ(RecordBytes(c.file, n, c.length), c.blank);
  }
}

TEST_F(FirstSelectionTest, ARefusedUserSeesNothingAndNothingIsMade) {
  payroll::testing::FrameAs(3, 1);  // rights 1-3; the managers need right 5
  NeverOpened("001", ' ');
  const auto before = Tree();
  screens::EmployeeSelection s = Select("", "{Enter}");
  EXPECT_EQ(FramesShowing("YOU MAY NOT OPEN THIS EMPLOYEE"), 1);
  EXPECT_EQ(s.status, screens::kSelectionRefused);
  EXPECT_EQ(Cells(h.screen(), 6, 31, 40), "Name" + std::string(36, ' '));
  EXPECT_EQ(Cells(h.screen(), 7, 20, 40), std::string(40, ' '));
  EXPECT_EQ(Cells(h.screen(), 8, 20, 10), std::string(10, ' '));
  EXPECT_EQ(Cells(h.screen(), 8, 60, 10), std::string(10, ' '));
  EXPECT_TRUE(ChangedSince(before).empty());
}

TEST_F(SelectionTest, ACodeFileInUseElsewhereEndsTheSearchWithOneNotice) {
  platform::Files other;  // another workstation
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\J!Record.DAT", platform::FileMode::Random, 4), 0);
  ASSERT_EQ(other.TryLock(1), 0);
  payroll::testing::FrameAs(1, 0);  // the notice in Thai, as the index routines show it
  ExpectCodeShown("003      ");
  screens::EmployeeSelection s = Select("003", "{Esc}");
  EXPECT_EQ(FramesShowing("ระบบแฟ้มงานถูกใช้อยู่"), 1);
  EXPECT_EQ(s.code, "003      ");
}

TEST_F(SelectionTest, APersonRecordGivenUpInTheSearchIsPassedOver) {
  platform::Files other;  // another workstation works on 002
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, 150), 0);
  const long n = PersonNumberOf("002");
  ASSERT_EQ(other.TryLock(1, n, n), 0);
  h.Keys("{Esc}");  // at the file-in-use prompt: give up
  ExpectCodeShown("003      ");
  screens::EmployeeSelection s = Select("001", "{Esc}");
  EXPECT_EQ(s.code, "003      ");
  EXPECT_EQ(lib::LockRetryCount(), 0);
}

// The employee whose record was just given up (held by another
// workstation) is passed over by the next proposal without a second
// file-in-use prompt: one Esc is enough.
TEST_F(SelectionTest, TheEmployeeJustGivenUpIsProposedPastWithoutAnotherPrompt) {
  platform::Files other;  // another workstation works on 002
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, 150), 0);
  const long n = PersonNumberOf("002");
  ASSERT_EQ(other.TryLock(1, n, n), 0);
  ExpectCodeShown("003      ");
  screens::EmployeeSelection s = Select("002", "{Esc}");
  EXPECT_EQ(s.status, screens::kSelectionEscape);
  EXPECT_EQ(s.code, "003      ");
  EXPECT_EQ(FramesShowing("[R]etry"), 0);
}

TEST_F(SelectionTest, AnEmptyPersonnelFileStartsTheCodeIndexesEmptyAndSaysSo) {
  dir.Write(kPerson, "");
  screens::EmployeeSelection s = Select("", "{Enter}");
  EXPECT_TRUE(s.code.empty());
  EXPECT_EQ(FramesShowing("NO EMPLOYEE REGISTERED YET"), 1);
  for (const char* index : {"MASTER/J!Record.INX", "MASTER/J!Sorted.INX"}) {
    platform::Files f;
    const int keyLength = std::string(index).find("Record") != std::string::npos ? 9 : 19;
    ASSERT_EQ(f.TryOpen(1, std::string("..\\") + index, platform::FileMode::Random, lib::IndexRecordLength(keyLength)),
              0);
    EXPECT_EQ(f.RecordCount(1), 1) << index;  // the header alone
  }
}

TEST_F(SelectionTest, LookupCodeTable) {
  static constexpr int kWidths[] = {2, 15, 15, 1, 2, 5};
  struct Case {
    const char* code;
    int field;
    std::int16_t status;
    std::string text;
  } cases[] = {
      {"01", 3, 0, "PERMANENT      "},
      {"02", 2, 0, "ลูกจ้างรายวัน  "_tis},
      {"02", 4, 0, "D"},
      {"07", 2, lib::kIndexKeyNotFound, "07"},
  };
  for (const Case& c : cases) {
    std::string code = c.code;
    std::int16_t status = -5;
    screens::LookupCodeTable(code, "J!Status", 7, c.field, kWidths, status);
    EXPECT_EQ(status, c.status) << c.code;
    EXPECT_EQ(code, c.text) << c.code;
    EXPECT_TRUE(platform::CurrentFiles().IsOpen(7) && platform::CurrentFiles().IsOpen(8));
  }
  platform::CurrentFiles().CloseAll();
  dir.Write("MASTER/J!Status.dat", "");
  std::string code = "01";
  std::int16_t status = 0;
  screens::LookupCodeTable(code, "J!Status", 7, 2, kWidths, status);
  EXPECT_EQ(status, screens::kCodeTableEmpty);
  EXPECT_EQ(code, "01");
}

}  // namespace
