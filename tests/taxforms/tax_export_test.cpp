// The tax media export on the sample company, headless: who is taken by
// kind, what the recalculation stores, the drive prompt and the question
// before a file is replaced, and the faults: an empty list, a tax table
// that is not set up, a pay record held by another workstation, a write
// that fails, list entries that name nobody.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include "frame/program_frame.hpp"
#include "paycalu/employee_pay.hpp"
#include "pay/pnd91_tax.hpp"
#include "platform/files.hpp"
#include "platform/settings.hpp"
#include "records/system_record.hpp"
#include "lib/thai_keyboard.hpp"
#include "support/file_faults.hpp"
#include "taxforms/tax_lines.hpp"
#include "taxforms_fixture.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

const char* const kPnd1Keys = "{Enter} {Enter} {Enter} {Enter} {Enter} {Enter} \"Y\"";

// The sample's identity cards, which open each employee's lines.
const std::map<std::string, int> kByIdCard = {
    {"3100500123451", 1}, {"3120100345673", 3}, {"3100900456784", 4}, {"1100200567895", 6},
    {"3102100789017", 8}, {"3103300890128", 9}, {"3104400901239", 10}, {"3105500012340", 11},
    {"1101800123451", 12}, {"3101700234562", 2}, {"3101400678906", 7},
};

class TaxExportTest : public TaxformsTest {
 protected:
  // The employees a file holds, by the identity card at the offset.
  std::vector<int> EmployeesIn(const std::string& file, std::size_t length, std::size_t idAt) {
    std::vector<int> people;
    for (const std::string& line : Lines(file, length)) {
      auto it = kByIdCard.find(line.substr(idAt, 13));
      people.push_back(it == kByIdCard.end() ? 0 : it->second);
    }
    return people;
  }
  void SetTaxNumber(long person, const std::string& number) {
    auto r = Record<records::PayrollRecord>(kRollFile, person);
    r.TaxNumber = number;
    PutRecord(kRollFile, person, r);
  }
  std::string PayBytes(long person) const { return RecordBytes(kPayFile, person, records::PeriodPayRecord::kLength); }
  std::string RollBytes(long person) const { return RecordBytes(kRollFile, person, records::PayrollRecord::kLength); }

  // Runs the batch recalculation alone for the employees, as the run makes
  // it for each.
  void BatchAlone(const std::vector<int>& people) {
    auto& files = platform::CurrentFiles();
    ASSERT_TRUE(platform::Ok(
        files.Open(11, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, records::PersonRecord::kLength)));
    pay::CalcContext context{"..\\Y2547M05\\", "..\\MASTER\\", "31-05-2547", "1", 0};
    for (int p : people) {
      const paycalu::PayStatus status = paycalu::CalculateEmployeePay(context, p, 11).status;
      EXPECT_TRUE(status == paycalu::PayStatus::Calculated || status == paycalu::PayStatus::Cleared) << p;
    }
    files.Close(11);
  }
  bool TunePlayed() const {
    const auto tune = platform::TuneSounds("cdefgab>c");
    const auto& s = h.speaker.sounds;
    return std::search(s.begin(), s.end(), tune.begin(), tune.end()) != s.end();
  }
  std::vector<std::string> TemporaryFilesIn(const std::string& folder) const {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/" + folder))
      if (e.path().filename().string().find(".tmp") != std::string::npos) found.push_back(e.path().filename());
    return found;
  }
  void MapDriveB() {
    dir.MakeFolder("B");
    platform::Settings s = platform::CurrentSettings();
    s.Set("drive_B", "../B");
    platform::ResetCurrentSettings(s);
  }
};

}  // namespace

// Employed (006), left in the pay month (008), left before it (009),
// starting after the working date (011); tax numbers blank (012), in part
// (010: digits, a blank, digits; 004: leading zeros, a blank, digits), 0
// with a blank (003), negative with a blank (001), whole (the others).
TEST_F(TaxExportTest, WhoEachKindTakes) {
  auto person = Record<records::PersonRecord>(kPersonFile, 11);
  person.StartDate = "01-06-2547";
  PutRecord(kPersonFile, 11, person);
  SetTaxNumber(12, "");
  SetTaxNumber(10, "31044 0090");
  SetTaxNumber(4, "000 100900");
  SetTaxNumber(3, "00000 0000");
  SetTaxNumber(1, "-12 345678");
  const std::vector<std::int32_t> listed = {6, 8, 9, 11, 12, 10, 4, 3, 1};
  const FileTree before = Tree();
  struct Case {
    std::int32_t menu;
    const char* keys;
    std::string file;
    std::size_t length, idAt;
    std::vector<int> taken;
  } cases[] = {
      {3060102, kPnd1Keys, kPnd1File, 490, 33, {6, 8, 12, 3}},
      {3060202, kPnd1Keys, kPnd1File, 490, 33, {6, 8, 9, 11, 12, 3}},
      {3060403, "{Enter} \"Y\"", kPnd91File, 1096, 0, {6, 8, 12, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    for (const auto& [name, bytes] : before) dir.Write(name, bytes);
    std::filesystem::remove_all(dir.path() + "/A");
    dir.MakeFolder("A");
    List(listed);
    EXPECT_EQ(Run(c.menu, c.keys), "IDXBUILD.exe");
    const std::string file = dir.Read(c.file);
    std::vector<int> taken = EmployeesIn(file, c.length, c.idAt);
    // 012's blank identity card... is whole; its blank tax number is ten
    // zeros in the line.
    EXPECT_EQ(taken, c.taken);
    // Whoever was passed over was not recomputed: the records stand as
    // they were.
    std::set<int> in(c.taken.begin(), c.taken.end());
    std::map<int, std::string> stored;
    for (int p : listed) {
      if (in.count(p)) {
        stored[p] = PayBytes(p) + RollBytes(p);
        continue;
      }
      EXPECT_EQ(PayBytes(p), before.at(kPayFile).substr(static_cast<std::size_t>(p - 1) * 718, 718)) << p;
      EXPECT_EQ(RollBytes(p), before.at(kRollFile).substr(static_cast<std::size_t>(p - 1) * 437, 437)) << p;
    }
    // The taken ones hold what the batch alone stores for them.
    dir.Write(kPayFile, before.at(kPayFile));
    dir.Write(kRollFile, before.at(kRollFile));
    BatchAlone(c.taken);
    for (int p : c.taken) EXPECT_EQ(PayBytes(p) + RollBytes(p), stored[p]) << p;
  }
  // The blank tax number as zeros.
  const auto lines = Lines(dir.Read(kPnd91File), 1096);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(13, 10), "0000000000");

  // The papers take a value above 0 with a blank as in part: 001's negative
  // number is printed, 010's and 004's are not.
  for (const auto& [name, bytes] : before) dir.Write(name, bytes);
  List(listed);
  EXPECT_EQ(Run(3060401, "\"Y\""), "IDXBUILD.exe");
  const std::string printed = dir.Read(kPrinterFile);
  std::vector<int> documents;
  for (std::size_t at = printed.find("รหัส "_tis.str()); at != std::string::npos;
       at = printed.find("รหัส "_tis.str(), at + 1))
    documents.push_back(std::stoi(printed.substr(at + 5, 3)));
  EXPECT_EQ(documents, (std::vector<int>{6, 8, 12, 3, 1}));
}

TEST_F(TaxExportTest, TheDrivePromptAndTheQuestionBeforeReplacing) {
  MapDriveB();
  const std::string old = "an old return\r\n";
  struct Case {
    const char* name;
    const char* existing;  // in A/pnd1.txt; nullptr: none
    const char* keys;      // after the form
    bool written;          // a new A/pnd1.txt
    bool tune;
    int beeps;             // at the drive prompt
  } cases[] = {
      {"N at the question keeps the file", "old", "\"Y\" \"N\"", false, false, 0},
      {"n keeps it too", "old", "\"Y\" \"n\"", false, false, 0},
      {"Esc keeps it too", "old", "\"Y\" {Esc}", false, false, 0},
      {"Y replaces it, with the tune", "old", "\"Y\" \"Y\"", true, true, 0},
      {"y likewise", "old", "\"Y\" \"y\"", true, true, 0},
      {"an empty file goes without a question", "", "\"Y\"", true, false, 0},
      {"N at the prompt writes nothing", "old", "\"N\"", false, false, 0},
      {"Esc at the prompt writes nothing", "old", "{Esc}", false, false, 0},
      // After X: an unmapped letter, "?", Y and N are no drives: a beep
      // each, the prompt again, drive A as it was.
      {"after X only a mapped letter", nullptr, "\"XQ\" \"X?\" \"XY\" \"XN\" \"Y\"", true, false, 4},
      {"an ignored key shows the prompt again", nullptr, "\"q\" \"Y\"", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path() + "/A");
    dir.MakeFolder("A");
    if (c.existing) dir.Write(kPnd1File, std::string(c.existing) == "old" ? old : "");
    List({6});
    const std::string payBefore = PayBytes(6);
    h.speaker.sounds.clear();
    EXPECT_EQ(Run(3060102, std::string("{Enter} {Enter} {Enter} {Enter} {Enter} {Enter} ") + c.keys), "IDXBUILD.exe");
    EXPECT_EQ(dir.Exists(kPnd1File), c.written || c.existing);
    if (c.written) {
      EXPECT_EQ(dir.Read(kPnd1File).size(), 490u);
    } else if (c.existing) {
      EXPECT_EQ(dir.Read(kPnd1File), old);
      EXPECT_EQ(PayBytes(6), payBefore) << "nothing is recomputed without a file to write";
    }
    EXPECT_EQ(TunePlayed(), c.tune);
    EXPECT_TRUE(TemporaryFilesIn("A").empty());
    EXPECT_EQ(Beeps(h), c.beeps);
  }

  // X then a mapped B: the prompt shows B, and Y writes to B's root.
  std::filesystem::remove_all(dir.path() + "/A");
  dir.MakeFolder("A");
  List({6});
  h.Keys("{Enter} {Enter} {Enter} {Enter} {Enter} {Enter} \"XB\"");
  h.Check([this] { EXPECT_EQ(Cells(h.screen(), 20, 50, 1), "B"); });
  EXPECT_EQ(Run(3060102, "\"Y\""), "IDXBUILD.exe");
  EXPECT_EQ(dir.Read("B/pnd1.txt").size(), 490u);
  EXPECT_FALSE(dir.Exists(kPnd1File));
}

// Y with no diskette in the drive: the drive is not ready. The diskette
// put in before R holds a return, which is looked at like any other: N
// keeps it, Y replaces it; Esc at the error writes nothing.
TEST_F(TaxExportTest, ADisketteThatComesAtTheRetryIsLookedAtBeforeItsFileIsReplaced) {
  const std::string old = "an old return\r\n";
  struct Case {
    const char* name;
    const char* keys;  // at the error, then at the question
    bool replaced;
  } cases[] = {
      {"N keeps it", "\"R\" \"N\"", false},
      {"Y replaces it", "\"R\" \"Y\"", true},
      {"Esc gives up", "{Esc}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path() + "/A");
    List({6});
    const std::string question = " พบข้อผิดพลาด มี pnd1.txt อยู่ต้องการบันทึกกด Y ";
    const int asked = FramesShowing(question);
    h.Keys(kPnd1Keys);
    h.Check([&] {
      EXPECT_NE(Cells(h.screen(), 25, 1, 80).find("Disk Not Ready"), std::string::npos);
      dir.MakeFolder("A");
      dir.Write(kPnd1File, old);
    });
    EXPECT_EQ(Run(3060102, c.keys), "IDXBUILD.exe");
    if (c.replaced) {
      EXPECT_EQ(dir.Read(kPnd1File).size(), 490u);
    } else {
      EXPECT_EQ(dir.Read(kPnd1File), old);
    }
    EXPECT_EQ(FramesShowing(question) > asked, std::string(c.keys) != "{Esc}");
    EXPECT_TRUE(TemporaryFilesIn("A").empty());
    EXPECT_FALSE(dir.Exists(kListFile));
  }
}

TEST_F(TaxExportTest, ThePromptOnItsRowWithTheKeyboardSwitchedForItsFirstKey) {
  lib::RecordingThaiKeyboard keyboard{true, 1};
  lib::ThaiKeyboardDriver* previous = lib::SetThaiKeyboardDriver(&keyboard);
  List({6});
  h.Keys("{Enter}");
  h.Check([this] {
    const platform::Screen& s = h.screen();
    EXPECT_EQ(Cells(s, 20, 13, 37), " นำแผ่น Diskette ใส่ในช่องอ่าน (A/X) ");
    EXPECT_EQ(Attr(s, 20, 13), 0x3C);  // 12 on 3
    EXPECT_EQ(Cells(s, 20, 50, 1), "A");
    EXPECT_EQ(Attr(s, 20, 50), 0x70);
    EXPECT_EQ(Cells(s, 20, 51, 17), " พร้อมแล้วกด <Y> ");
  });
  EXPECT_EQ(Run(3060403, "\"Y\""), "IDXBUILD.exe");
  lib::SetThaiKeyboardDriver(previous);
  // English for the one key, and back.
  EXPECT_EQ(keyboard.calls, (std::vector<lib::RecordingThaiKeyboard::Call>{{2, 0}, {2, 1}}));
}

TEST_F(TaxExportTest, EscOnTheFormWritesNothing) {
  List({6});
  const FileTree before = Tree();
  EXPECT_EQ(Run(3060102, "{Enter} {Enter} \"12\" {Esc}"), "IDXBUILD.exe");
  auto changed = ChangedSince(before);
  EXPECT_EQ(changed, std::vector<std::string>{kListFile});  // the list, deleted at the exit
}

TEST_F(TaxExportTest, AnEmptyListMakesAnEmptyFile) {
  List(std::vector<std::int32_t>{});
  dir.Write(kPnd1File, "an old return\r\n");
  EXPECT_EQ(Run(3060102, kPnd1Keys + std::string(" \"Y\"")), "IDXBUILD.exe");
  EXPECT_TRUE(dir.Exists(kPnd1File));
  EXPECT_EQ(dir.Read(kPnd1File), "");
  EXPECT_EQ(FramesShowing("ไม่ครบ"), 0);
}

TEST_F(TaxExportTest, ATaxTableNotSetUpWritesNothing) {
  std::string tax = dir.Read(kTaxFile);
  tax[72] = ' ';  // InUse of record 1
  dir.Write(kTaxFile, tax);
  List({2, 6});
  const FileTree before = Tree();
  h.Keys("{Enter}");
  h.Check([this] { EXPECT_EQ(Cells(h.screen(), 1, 1, 18), "ยังไม่ได้กำหนดภาษี"); });
  EXPECT_EQ(Run(3060403, "{Enter}"), "IDXBUILD.exe");
  EXPECT_EQ(Beeps(h), 1);
  EXPECT_EQ(ChangedSince(before), std::vector<std::string>{kListFile});
}

TEST_F(TaxExportTest, AnEmployeeHeldByAnotherWorkstationIsLeftOutAndNamed) {
  // Another workstation holds 007's period record.
  auto& files = platform::CurrentFiles();
  ASSERT_TRUE(platform::Ok(files.Open(250, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718)));
  ASSERT_EQ(files.TryLock(250, 7, 7), 0);
  const std::string held = PayBytes(7);
  List({6, 7, 9});
  // Esc at the file-in-use prompt gives the record up; a key ends the
  // notice.
  h.Keys(kPnd1Keys + std::string(" {Esc}"));
  h.Check([this] {
    EXPECT_EQ(Cells(h.screen(), 9, 8, 34), " ไม่ครบ: รายชื่อที่ไม่ได้นำลงแฟ้ม ");
    EXPECT_EQ(Cells(h.screen(), 11, 8, 3), "007");
  });
  EXPECT_EQ(Run(3060202, "{Enter}"), "IDXBUILD.exe");
  files.Close(250);
  EXPECT_EQ(EmployeesIn(dir.Read(kPnd1File), 490, 33), (std::vector<int>{6, 9}));
  EXPECT_EQ(PayBytes(7), held);
}

TEST_F(TaxExportTest, AWriteThatFailsLeavesTheOldFileAndNoPartOfTheNew) {
  const std::string old = "an old return\r\n";
  dir.Write(kPnd1File, old);
  List({6, 7, 9});
  ScopedFaults faults;
  faults.FailWritesTo("pnd1.txt", 2, ENOSPC);  // the second line
  // Y replaces the old file; Esc at the disk-full prompt gives up.
  EXPECT_EQ(Run(3060202, kPnd1Keys + std::string(" \"Y\" {Esc}")), "IDXBUILD.exe");
  EXPECT_EQ(dir.Read(kPnd1File), old);
  EXPECT_TRUE(TemporaryFilesIn("A").empty());
  EXPECT_FALSE(dir.Exists(kListFile));
  EXPECT_EQ(platform::GetEnv(frame::kEndedOnErrorVariable).value_or(""), "61");
}

TEST_F(TaxExportTest, ListEntriesThatNameNobodyAreNamedByTheirPlace) {
  List({0, 6, 9999});
  h.Keys(kPnd1Keys);
  h.Check([this] { EXPECT_EQ(Cells(h.screen(), 11, 8, 15), "#1         #3  "); });
  EXPECT_EQ(Run(3060102, "{Enter}"), "IDXBUILD.exe");
  EXPECT_EQ(EmployeesIn(dir.Read(kPnd1File), 490, 33), (std::vector<int>{6}));
  // No record was made for the entry past the end.
  EXPECT_EQ(dir.Read(kPayFile).size(), 25u * 718);
}

TEST_F(TaxExportTest, TheTaxACompanyBearsCountsInBothSums) {
  // Pay group 01 bears its employees' tax. 007's year: 376,000 + the tax t,
  // whose tax is 17,760 + t / 10 (the 10 % band): t = 19,733.33; the period
  // takes (19,733.33 - 4,100) / 8 = 1,954.17, as CompanyPaidTax; his net pay
  // needs no rounding (remainder 0), which leaves it as it is.
  auto group = Record<records::PayGroupRecord>(kPayGroupFile, 1);
  ASSERT_EQ(group.PayGroupCode.str(), "01");
  group.TaxPayer = "2";
  PutRecord(kPayGroupFile, 1, group);
  List({7});
  EXPECT_EQ(Run(3060102, kPnd1Keys), "IDXBUILD.exe");
  const auto pay = Record<records::PeriodPayRecord>(kPayFile, 7);
  EXPECT_DOUBLE_EQ(pay.CompanyPaidTax, 1954.17);
  EXPECT_DOUBLE_EQ(pay.TaxDeduction, 0);
  const std::string line = dir.Read(kPnd1File);
  ASSERT_EQ(line.size(), 490u);
  EXPECT_EQ(line.substr(452, 34), "        34954.17|         1954.17|");
}

TEST_F(TaxExportTest, AListHeldByAnotherWorkstationWritesNothing) {
  const std::string old = "an old return\r\n";
  dir.Write(kPnd1File, old);
  List({6, 7});
  auto& files = platform::CurrentFiles();
  ASSERT_TRUE(platform::Ok(files.Open(250, "..\\MASTER\\P!InxSQL.INX", platform::FileMode::Random, 15)));
  ASSERT_EQ(files.TryLock(250), 0);
  const std::string pay = dir.Read(kPayFile);
  // Y replaces the old file; Esc gives the list up; the notice names it.
  h.Keys(kPnd1Keys + std::string(" \"Y\" {Esc}"));
  h.Check([this] { EXPECT_EQ(Cells(h.screen(), 11, 8, 12), "P!InxSQL.INX"); });
  EXPECT_EQ(Run(3060102, "{Enter}"), "IDXBUILD.exe");
  files.Close(250);
  EXPECT_EQ(dir.Read(kPnd1File), old);
  EXPECT_TRUE(TemporaryFilesIn("A").empty());
  EXPECT_EQ(dir.Read(kPayFile), pay);
}

TEST_F(TaxExportTest, APeriodWithoutItsCalculationMarkRecomputesNobody) {
  auto system = Record<records::SystemRecord>(kSystemFile, 1);
  system.CalcFlag = " ";
  PutRecord(kSystemFile, 1, system);
  List({6, 7});
  const FileTree before = Tree();
  // The message waits for a key on row 25; nothing is asked or written.
  h.Keys("{Enter} {Enter} {Enter} {Enter} {Enter} {Enter}");
  bool shown = false;
  h.Check([&] {
    shown = Cells(h.screen(), 25, 1, 80).find(text::TisToUtf8(pay::CalcFlagNotSetText(0))) != std::string::npos;
  });
  EXPECT_EQ(Run(3060102, "{Enter}"), "IDXBUILD.exe");
  EXPECT_TRUE(shown);
  EXPECT_EQ(ChangedSince(before), std::vector<std::string>{kListFile});
  EXPECT_EQ(FramesShowing("(A/X)"), 0);
}

TEST_F(TaxExportTest, AmountsThatStandAreTheLinesAmounts) {
  // 006's amounts stand for the pass (the stamp is the period's mark "A"):
  // the batch keeps them, and the line carries them.
  auto pay = Record<records::PeriodPayRecord>(kPayFile, 6);
  pay.RecordStatus = "*";
  pay.WageTypeIncome = 12345.67;
  pay.OccasionalIncome = 100.01;
  pay.TaxDeduction = 123.45;
  PutRecord(kPayFile, 6, pay);
  auto roll = Record<records::PayrollRecord>(kRollFile, 6);
  roll.CalcStamp = "A";
  PutRecord(kRollFile, 6, roll);
  List({6});
  EXPECT_EQ(Run(3060102, kPnd1Keys), "IDXBUILD.exe");
  // 12,345.67 + 100.01; the tax as it stands.
  EXPECT_EQ(dir.Read(kPnd1File).substr(452, 34), "        12445.68|          123.45|");
}
