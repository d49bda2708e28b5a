// The PND 91 printouts on the sample company, headless: the paper prompt,
// a tax table that is not set up, a year record without its marker, the
// employees and the list held by another workstation, a printer that
// fails; and TAXFORMS's main line around every run.
#include <gtest/gtest.h>

#include <string>

#include "frame/program_frame.hpp"
#include "lib/file_error_handlers.hpp"
#include "platform/files.hpp"
#include "platform/settings.hpp"
#include "taxforms/pnd91_print.hpp"
#include "taxforms_fixture.hpp"

using namespace payroll;
using namespace payroll::testing;

namespace {

class Pnd91PrintTest : public TaxformsTest {
 protected:
  // The codes of the documents printed, in order.
  std::vector<std::string> DocumentCodes() const {
    const std::string printed = dir.Exists(kPrinterFile) ? dir.Read(kPrinterFile) : std::string();
    const std::string mark = "รหัส "_tis.str();
    std::vector<std::string> codes;
    for (std::size_t at = printed.find(mark); at != std::string::npos; at = printed.find(mark, at + 1))
      codes.push_back(printed.substr(at + mark.size(), 3));
    return codes;
  }
  // Another workstation's handle on a master-folder file, locked whole.
  void HoldWhole(const std::string& dosName, int length) {
    auto& files = platform::CurrentFiles();
    ASSERT_TRUE(platform::Ok(files.Open(kHolder, "..\\MASTER\\" + dosName, platform::FileMode::Random, length)));
    ASSERT_EQ(files.TryLock(kHolder), 0);
  }
  static constexpr int kHolder = 250;
};

}  // namespace

TEST_F(Pnd91PrintTest, ThePaperPrompt) {
  struct Case {
    const char* keys;
    bool printed;
    int asked;
  } cases[] = {{"\"N\"", false, 1}, {"\"n\"", false, 1}, {"{Esc}", false, 1}, {"\"q\" {Enter} \"y\"", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::remove((dir.path() + "/" + kPrinterFile).c_str());
    List({6});
    const std::string pay = RecordBytes(kPayFile, 6, 718);
    const int askedBefore = FramesShowing("นำกระดาษใส่เครื่องพิมพ์ (กด Y/N)");
    EXPECT_EQ(Run(3060401, c.keys), "IDXBUILD.exe");
    EXPECT_EQ(FramesShowing("นำกระดาษใส่เครื่องพิมพ์ (กด Y/N)") - askedBefore, c.asked);
    // Nothing at all reaches the printer without a Y, and nobody is
    // recomputed.
    EXPECT_EQ(dir.Exists(kPrinterFile), c.printed);
    if (!c.printed) {
      EXPECT_EQ(RecordBytes(kPayFile, 6, 718), pay);
    }
  }
}

TEST_F(Pnd91PrintTest, ATaxTableNotSetUpPrintsNothing) {
  std::string tax = dir.Read(kTaxFile);
  tax[72] = 'N';
  dir.Write(kTaxFile, tax);
  List({2, 6});
  const FileTree before = Tree();
  h.Keys("\"Y\"");
  h.Check([this] { EXPECT_EQ(Cells(h.screen(), 1, 1, 18), "ยังไม่ได้กำหนดภาษี"); });
  EXPECT_EQ(Run(3060402, "{Enter}", 16), "IDXBUILD.exe");
  EXPECT_EQ(ChangedSince(before), std::vector<std::string>{kListFile});
}

TEST_F(Pnd91PrintTest, AYearRecordWithoutTheMarkerIsMadeBlank) {
  dir.Write(kYearFile, dir.Read(kYearFile).replace(5 * 7528, 7528, std::string(7528, '\0')));
  List({6});
  EXPECT_EQ(Run(3060401, "\"Y\""), "IDXBUILD.exe");
  // The marker, every figure of the 14 slots 0, the slot marks blank, "*".
  const std::string blank = "+TAMBRIX+" + std::string(7513 - 9, '\0') + std::string(14, ' ') + "*";
  EXPECT_EQ(RecordBytes(kYearFile, 6, 7528), blank);
  EXPECT_NE(dir.Read(kPrinterFile).find("(เงินได้บริษัทเก่า = 0)(ภาษีบริษัทเก่า = 0)"_tis.str()), std::string::npos);
}

TEST_F(Pnd91PrintTest, AnEmployeeWhoseYearRecordIsHeldIsLeftOutAndNamed) {
  HoldWhole("P!MperY.DAT", 7528);
  List({2, 6});
  // Each employee's year record is held: Esc gives each up; the notice
  // names both.
  h.Keys("\"Y\" {Esc} {Esc}");
  h.Check([this] {
    EXPECT_EQ(Cells(h.screen(), 9, 8, 31), " ไม่ครบ: รายชื่อที่ไม่ได้พิมพ์ ");
    EXPECT_EQ(Cells(h.screen(), 11, 8, 14), "002        006");
  });
  EXPECT_EQ(Run(3060401, "{Enter}"), "IDXBUILD.exe");
  platform::CurrentFiles().Close(kHolder);
  EXPECT_TRUE(DocumentCodes().empty());
  // The job still went out: its start and end codes.
  EXPECT_EQ(dir.Read(kPrinterFile), "\x12\x1bM\r\n\x12\r\n");
}

TEST_F(Pnd91PrintTest, AListHeldByAnotherWorkstationPrintsNothing) {
  List({2, 6});
  HoldWhole("P!InxSQL.INX", 15);
  h.Keys("\"Y\" {Esc}");
  h.Check([this] { EXPECT_EQ(Cells(h.screen(), 11, 8, 12), "P!InxSQL.INX"); });
  EXPECT_EQ(Run(3060402, "{Enter}", 16), "IDXBUILD.exe");
  platform::CurrentFiles().Close(kHolder);
  EXPECT_FALSE(dir.Exists(kPrinterFile));
}

TEST_F(Pnd91PrintTest, APrinterThatFailsGoesToTheHandlerAndTheExit) {
  platform::Settings s = platform::CurrentSettings();
  s.Set("printer_command", "false");  // ends with status 1: a device I/O error
  platform::ResetCurrentSettings(s);
  List({6});
  bool retryable = false;
  const std::string message = lib::ModuleErrorMessage(57, false, retryable);
  h.Keys("\"Y\"");
  h.Check([&] { EXPECT_NE(Cells(h.screen(), 25, 1, 80).find(text::TisToUtf8(message)), std::string::npos); });
  // R tries the whole job again; Esc gives it up.
  h.Keys("\"R\"");
  EXPECT_EQ(Run(3060401, "{Esc}"), "IDXBUILD.exe");
  EXPECT_TRUE(retryable);
  EXPECT_EQ(platform::GetEnv(frame::kEndedOnErrorVariable).value_or(""), "57");
  EXPECT_FALSE(dir.Exists(kListFile));
}

// The main line around the runs: any code the table does not name runs
// nothing and goes to the exit, which deletes the list (a missing one is
// no error), writes the same context back and records IDXBUILD.
TEST_F(Pnd91PrintTest, AnUnknownCodeGoesStraightToTheExit) {
  for (bool listed : {true, false}) {
    SCOPED_TRACE(listed);
    if (listed) List({6});
    const FileTree before = Tree();
    EXPECT_EQ(Run(3060404, "", 66, 1), "IDXBUILD.exe");
    EXPECT_FALSE(dir.Exists(kListFile));
    auto changed = ChangedSince(before);
    EXPECT_EQ(changed, listed ? std::vector<std::string>{kListFile} : std::vector<std::string>{});
    const lib::UserContext c = HandedContext();
    EXPECT_EQ(c.MenuCode, 3060404);
    EXPECT_EQ(c.UserNumber, 1);
    EXPECT_EQ(c.LanguageFlag, 1);
    EXPECT_EQ(lib::PageLinesOf(c), 66);
    EXPECT_EQ(lib::PeriodCodeOf(c), "Y2547M05");
  }
}

TEST(FormerEmployerSlot, CountsFromTheWorkingDatesYearOn) {
  struct Case {
    const char* start;
    bool counts;
  } cases[] = {
      {"01-05-2547", true},   // this year
      {"15-01-2548", true},   // a later year, compared as text
      {"31-12-2546", false},  // an earlier year
      {"          ", false},  // no start date
      {"01-01-25 7", false},  // not four digits: earlier
      {"01-01-ABCD", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(taxforms::FormerEmployerSlotCounts(c.start, "31-05-2547"), c.counts) << c.start;
}
