// The sample company as the programs will find it: sound indexes that lead
// from every code to its employee, marked pay records, totals that EMPMAST's
// own recomputation leaves as they are, the story of the description (who
// is employed, who may be opened), and the same bytes on every build. Then
// a large staff made from it: copies of its employees, each found by a code
// and paid into an account of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "company_builder.hpp"
#include "lib/browse_list.hpp"
#include "lib/index.hpp"
#include "lib/index_check.hpp"
#include "support/screen_checks.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "platform/files.hpp"
#include "platform/glyphs.hpp"
#include "platform/headless.hpp"
#include "platform/settings.hpp"
#include "records/employment_checks.hpp"
#include "records/month_year.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "records/tax_records.hpp"
#include "records/user_rights.hpp"
#include "sample_file.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace payroll::records;
using payroll::platform::CurrentFiles;
using payroll::platform::FileMode;
using payroll::testing::TempDir;
using payroll::tools::BuildSampleCompany;
using payroll::tools::CompanyBuildOptions;
using payroll::tools::SampleError;

namespace {

// Builds a small company from a text description into a temporary folder and reads it back through
// the same file layer, indexes and record decoders that the payroll code uses. The SampleCompany
// tests share one build; the SampleCompanyBuild tests make their own to see refusals and notes,
// and the Staff tests build a chosen number of employees. Paths such as kMaster are relative to
// PROG, so a test first puts an InProgramFolder on its stack. That guard also closes the channels
// of CurrentFiles, which is state shared across tests. In the record files employee i of a vector
// is record i + 1.
const std::string kSample = PAYROLL_SOURCE_DIR "/data/sample/company.txt";
const std::string kHelp = PAYROLL_BINARY_DIR "/help";
// Relative to PROG and written with backslashes, so this prefix is for the platform file functions
// while an InProgramFolder is alive. Checks through std::filesystem start from Company() instead.
const std::string kMaster = "..\\MASTER\\";
const std::string kPeriod = "..\\Y2547M05\\";
// The last day of the sample's pay month, in the day-month-year form of the records and with the
// Buddhist year: 2547 is 2004.
const std::string kWorkDate = "31-05-2547";

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Every file below a folder by its relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  // A folder gets a key ending in "/" and no bytes, so an empty folder such as "A/" counts in a
  // comparison too.
  for (const auto& e : fs::recursive_directory_iterator(root))
    files[fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : "")] =
        e.is_directory() ? "" : ReadAll(e.path());
  return files;
}

// The current folder is the program folder while it lives.
class InProgramFolder {
 public:
  // The old folder is saved in the initialiser, before the body changes it. If PROG does not
  // exist, current_path throws and the test fails there.
  explicit InProgramFolder(const fs::path& company) : previous_(fs::current_path()) {
    fs::current_path(company / "PROG");
  }
  // Channels are closed first, while relative names still mean this company, and only then is the
  // old folder restored. Both must happen before the temporary folder is removed, so the guard has
  // to be a local of the test, which dies before the fixture's folder.
  ~InProgramFolder() {
    CurrentFiles().CloseAll();
    fs::current_path(previous_);
  }

 private:
  fs::path previous_;
};

// Splits a whole file into records of R::kLength bytes and decodes them in order. A read error or
// a length that is not a multiple is reported but does not stop the test; a partial record at the
// end is not decoded. Callers that index the result should therefore assert its size first.
template <class R>
std::vector<R> ReadRecords(const std::string& dosPath) {
  std::string bytes;
  EXPECT_EQ(payroll::platform::TryReadWholeFile(dosPath, bytes), 0) << dosPath;
  EXPECT_EQ(bytes.size() % R::kLength, 0u) << dosPath;
  std::vector<R> out;
  for (std::size_t at = 0; at + R::kLength <= bytes.size(); at += R::kLength)
    out.push_back(Decode<R>(std::string_view(bytes).substr(at, R::kLength)));
  return out;
}

// One build serves all tests of this suite, so they must leave its files as they found them:
// ASecondBuildGivesTheSameBytes compares this same folder with a fresh build and would fail after
// a test that changed a byte.
class SampleCompany : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TempDir(false);
    std::vector<std::string> notes;
    BuildSampleCompany(folder->path() + "/co", {kSample, kHelp}, notes);
    // Kept for the first test, which expects no notes when the help folder is there.
    helpNotes = notes;
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  static fs::path Company() { return fs::path(folder->path()) / "co"; }

  // A pointer, so that the folder is made in SetUpTestSuite and removed in TearDownTestSuite and
  // not with the program's static objects.
  static TempDir* folder;
  static std::vector<std::string> helpNotes;
};
TempDir* SampleCompany::folder = nullptr;
std::vector<std::string> SampleCompany::helpNotes;

TEST_F(SampleCompany, HasTheFoldersAndFilesOfTheProgramsWithTheHelpFiles) {
  const fs::path co = Company();
  for (const char* f : {"PROG/PAYROLL.INI",      "PROG/PASS-PAY.PAW",    "PROG/EMPMAST.THp",      "PROG/ListData.EHp",
                        "MASTER/J!Person.DAT",   "MASTER/J!Record.INX",  "MASTER/J!Record.DAT",   "MASTER/J!Sorted.INX",
                        "MASTER/J!Sorted.DAT",   "MASTER/J!Status.inx",  "MASTER/J!Status.dat",   "MASTER/P!PerPay.DAT",
                        "MASTER/P!Roll.DAT",     "MASTER/P!Pay.DAT",     "MASTER/P!MperY.DAT",    "MASTER/P!Roll2.DAT",
                        "MASTER/P!Pass.DAT",     "MASTER/P!order.DAT",   "MASTER/P!IdBank.DAT",   "MASTER/P!Comp.DAT",
                        "Y2547M05/P!System.SYS", "Y2547M05/P!IdPay.DAT", "Y2547M05/P!InOut.DAT",  "Y2547M05/P!OT.DAT",
                        "Y2547M05/P!Calu.DAT",   "Y2547M05/P!Pool.DAT",  "Y2547M05/P!TaPool.DAT", "Y2547M05/P!Ins.DAT",
                        "Y2547M05/P!Tax.DAT",    "Y2547M05/P!Month.05"})
    EXPECT_TRUE(fs::is_regular_file(co / f)) << f;
  EXPECT_TRUE(fs::is_directory(co / "A"));
  EXPECT_TRUE(helpNotes.empty());
  // The marker names every entry of the folder but itself.
  std::set<std::string> listed, present;
  std::istringstream marker(ReadAll(co / payroll::tools::kCompanyMarkerName));
  // Blank lines and lines starting with '#' are not entries of the marker. Using sets makes the
  // order of its lines irrelevant.
  for (std::string line; std::getline(marker, line);)
    if (!line.empty() && line[0] != '#') listed.insert(line);
  for (const auto& e : fs::directory_iterator(co))
    if (e.path().filename() != payroll::tools::kCompanyMarkerName) present.insert(e.path().filename().string());
  EXPECT_EQ(listed, (std::set<std::string>{"A", "MASTER", "PROG", "Y2547M05"}));
  // The comparison goes both ways: an entry listed but absent fails, and so does a folder made but
  // not listed.
  EXPECT_EQ(listed, present);
  // The programs never find files that the menu stand-in makes later.
  EXPECT_FALSE(fs::exists(co / "MASTER/P!InxSQL.INX"));
  EXPECT_FALSE(fs::exists(co / "MASTER/PAY_MEM.DAT"));
}

TEST_F(SampleCompany, SettingsMapDriveAToTheFolderBesideThePrograms) {
  InProgramFolder in(Company());
  payroll::platform::Settings s;
  s.LoadFile("PAYROLL.INI");
  // The stored value is relative to PROG, not an absolute path, so the company can be built under
  // any folder.
  EXPECT_EQ(s.Raw("drive_A"), "../A");
  // equivalent compares the folders themselves and not their spelling. It resolves a relative path
  // from the current folder, which is why the guard above is needed.
  EXPECT_TRUE(fs::equivalent(s.DriveFolder('A'), Company() / "A"));
  EXPECT_EQ(s.Raw("company_line_en"), "SIAM SAMPLE CO., LTD.");
}

TEST_F(SampleCompany, TheThreeIndexesAreSound) {
  InProgramFolder in(Company());
  struct Index {
    const char* name;
    int keyLength;
    // The key lengths are 9 for the employee code, 19 for 10 bytes of name followed by the code,
    // and 2 for the work status. The first two indexes hold one key per employee, the third one
    // per work status.
    std::size_t keys;
  } indexes[] = {{"J!Record", 9, 25}, {"J!Sorted", 19, 25}, {"J!Status", 2, 3}};
  for (const Index& x : indexes) {
    ASSERT_TRUE(Ok(CurrentFiles().Open(1, kMaster + x.name + ".INX", FileMode::Random,
                                       payroll::lib::IndexRecordLength(x.keyLength))));
    payroll::lib::IndexCheckReport r = payroll::lib::CheckIndex(CurrentFiles(), 1, {true});
    EXPECT_TRUE(r.ok()) << x.name << ": " << (r.problems.empty() ? "" : r.problems.front());
    // The header must agree with the key length from which the record length for opening was
    // computed.
    EXPECT_EQ(r.header.keyLength, x.keyLength) << x.name;
    EXPECT_EQ(r.entries.size(), x.keys) << x.name;
    // The header holds the index's own path in the DOS form, without the extension and filled up
    // with blanks, hence the trim.
    EXPECT_EQ(payroll::text::RTrim(r.header.indexName), kMaster + x.name) << x.name;
    // Channel 1 is used again for the next index.
    CurrentFiles().Close(1);
  }
}

TEST_F(SampleCompany, EveryCodeLeadsToItsEmployee) {
  InProgramFolder in(Company());
  auto& files = CurrentFiles();
  const auto persons = ReadRecords<PersonRecord>(kMaster + "J!Person.DAT");
  ASSERT_EQ(persons.size(), 25u);
  // The indexes are on the odd channels and the data file of an index is on the channel after it.
  // personOf relies on this when it reads from index + 1.
  ASSERT_TRUE(Ok(files.Open(1, kMaster + "J!Record.INX", FileMode::Random, 790)));
  ASSERT_TRUE(Ok(files.Open(2, kMaster + "J!Record.DAT", FileMode::Random, 4)));
  ASSERT_TRUE(Ok(files.Open(3, kMaster + "J!Sorted.INX", FileMode::Random, 1390)));
  ASSERT_TRUE(Ok(files.Open(4, kMaster + "J!Sorted.DAT", FileMode::Random, 4)));
  ASSERT_TRUE(Ok(files.Open(5, kMaster + "J!Status.inx", FileMode::Random, 370)));
  ASSERT_TRUE(Ok(files.Open(6, kMaster + "J!Status.dat", FileMode::Random, 41)));
  // Follows a key in two steps: the index gives a record number in its data file, and that 4-byte
  // record gives the number of the employee in J!Person.DAT. The result is compared with the
  // employee's own position, so an index that is sound but leads to the wrong person fails here.
  auto personOf = [&](int index, const std::string& key) {
    std::int32_t record = 0;
    std::int16_t status = -1;
    payroll::lib::IndexOp(index, payroll::lib::kIndexFind, key, record, status);
    EXPECT_EQ(status, payroll::lib::kIndexDone) << key;
    std::string bytes;
    EXPECT_TRUE(Ok(files.Get(index + 1, record, bytes)));
    return Decode<RecordNumberEntry>(bytes).PersonNumber;
  };
  for (std::size_t i = 0; i < persons.size(); ++i) {
    const PersonRecord& p = persons[i];
    const std::string code = p.EmployeeCode.trimmed();
    EXPECT_EQ(personOf(1, code), static_cast<std::int32_t>(i + 1)) << code;
    // The J!Sorted key is the name filled up to 10 bytes and then the code with its trailing
    // blanks. The code keeps two employees of the same name apart.
    EXPECT_EQ(personOf(3, payroll::text::PadRight(p.ThaiName.view(), 10) + p.EmployeeCode.str()),
              static_cast<std::int32_t>(i + 1))
        << code;
    // The work status is in the table with the terms of its pay type.
    std::int32_t record = 0;
    std::int16_t status = -1;
    // The status index leads straight to the terms in J!Status.dat, so there is no person number
    // to follow and personOf does not fit.
    payroll::lib::IndexOp(5, payroll::lib::kIndexFind, p.WorkStatusCode.view(), record, status);
    ASSERT_EQ(status, payroll::lib::kIndexDone) << code;
    std::string bytes;
    ASSERT_TRUE(Ok(files.Get(6, record, bytes)));
    EXPECT_EQ(Decode<WorkStatusRecord>(bytes).WorkStatusCode, p.WorkStatusCode) << code;
    // The selection makes nothing: the pay records count as made.
    EXPECT_EQ(p.PersonFlag.str(), " ") << code;
    EXPECT_EQ(p.PayRecordsMade.str(), " ") << code;
  }
}

TEST_F(SampleCompany, EveryPayRecordCarriesTheMarker) {
  InProgramFolder in(Company());
  // Generic because the files hold different record types. The count is checked as well, since the
  // loop alone would pass on an empty file.
  auto allMarked = [](const auto& records, const char* file) {
    EXPECT_EQ(records.size(), 25u) << file;
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_TRUE(HasMarker(records[i])) << file << " " << i + 1;
  };
  allMarked(ReadRecords<PersonalPayRecord>(kMaster + "P!PerPay.DAT"), "P!PerPay.DAT");
  allMarked(ReadRecords<PayrollRecord>(kMaster + "P!Roll.DAT"), "P!Roll.DAT");
  allMarked(ReadRecords<PeriodPayRecord>(kMaster + "P!Pay.DAT"), "P!Pay.DAT");
  allMarked(ReadRecords<YearRecord>(kMaster + "P!MperY.DAT"), "P!MperY.DAT");
  allMarked(ReadRecords<MonthRecord>(kPeriod + "P!Month.05"), "P!Month.05");
  allMarked(ReadRecords<EmployeeAccessRecord>(kMaster + "P!order.DAT"), "P!order.DAT");
  // For P!Roll2.DAT only the number of records is checked, not a marker.
  EXPECT_EQ(ReadRecords<PayrollExtraRecord>(kMaster + "P!Roll2.DAT").size(), 25u);
}

// Takes the bytes of P!Pay.DAT, runs the recomputation for the employees with a loan, and expects
// the same bytes after it. This holds only if the builder stored the totals that
// UpdateEmployeeTotals works out for itself.
TEST_F(SampleCompany, RecomputingTheLoanTotalsChangesNoStoredFigure) {
  InProgramFolder in(Company());
  auto& files = CurrentFiles();
  const auto payroll = ReadRecords<PayrollRecord>(kMaster + "P!Roll.DAT");
  const std::string payBefore = ReadAll(Company() / "MASTER/P!Pay.DAT");
  int loans = 0;
  for (std::size_t i = 0; i < payroll.size(); ++i) {
    // A blank loan date means no loan, so there is nothing to recompute for this employee.
    if (payroll[i].LoanDate.trimmed().empty()) continue;
    ++loans;
    // The channel numbers 3 and 11 are handed to UpdateEmployeeTotals below. They are opened and
    // closed for one employee at a time, so the next round can open them again.
    ASSERT_TRUE(Ok(files.Open(3, kMaster + "J!Person.DAT", FileMode::Random, PersonRecord::kLength)));
    ASSERT_TRUE(Ok(files.Open(11, kMaster + "P!Roll.DAT", FileMode::Random, PayrollRecord::kLength)));
    ASSERT_EQ(UpdateEmployeeTotals(3, 11, static_cast<std::int32_t>(i + 1), payroll[i].LoanDate.view(),
                                   LoanTotalsMode::LoanDateChanged, {kMaster, kPeriod, kWorkDate}),
              payroll::platform::Outcome::Done);
    files.Close(3);
    files.Close(11);
  }
  // Without this, a sample with no loans would pass the byte comparison without testing anything.
  EXPECT_GE(loans, 3);
  // Compared inside EXPECT_TRUE, so that a failure does not print two binary files.
  EXPECT_TRUE(ReadAll(Company() / "MASTER/P!Pay.DAT") == payBefore);
  // The loans were being repaid before May.
  const auto pay = ReadRecords<PeriodPayRecord>(kMaster + "P!Pay.DAT");
  // The instalments of February, March and April make 3 * 2500 = 7500; that of May, the month
  // being paid, is not yet in the total.
  EXPECT_DOUBLE_EQ(pay[2].LoanRepaidYear, 3 * 2500.0);  // employee 003, since February
}

// Counts features of the staff in one pass and checks the counts at the end. Most limits are lower
// bounds, so the description may grow; the number of pay groups, the one employee already gone and
// the one foreigner are exact.
TEST_F(SampleCompany, TheStoryOfTheDescription) {
  InProgramFolder in(Company());
  const auto persons = ReadRecords<PersonRecord>(kMaster + "J!Person.DAT");
  const auto payroll = ReadRecords<PayrollRecord>(kMaster + "P!Roll.DAT");
  const auto personal = ReadRecords<PersonalPayRecord>(kMaster + "P!PerPay.DAT");
  ASSERT_EQ(persons.size(), 25u);
  ASSERT_TRUE(Ok(CurrentFiles().Open(20, kPeriod + "P!IdPay.DAT", FileMode::Random, PayGroupRecord::kLength)));
  std::map<std::string, int> groups, joined, left;
  int gone = 0, members = 0, loans = 0, foreigners = 0;
  std::map<std::string, int> banks;
  for (std::size_t i = 0; i < persons.size(); ++i) {
    const PersonRecord& p = persons[i];
    const PayrollRecord& r = payroll[i];
    PayGroupRecord group;
    // The group is looked up in the period's own P!IdPay.DAT on channel 20, so a code missing
    // there or a group that pays no salary is reported with the employee's code.
    EXPECT_TRUE(
        PayGroupPeriodStatus(20, r.PayGroupCode.view(), group, PayGroupCheckOptions::EmployeeMaster()).PaysSalary())
        << p.EmployeeCode.str();
    ++groups[r.PayGroupCode.str()];
    std::int16_t status = 0;
    const std::string state = EmploymentDatesText(p, kWorkDate, status, EmploymentCheckOptions::TaxForms());
    // An empty text or status 1 counts as employed for this purpose. The rest are counted as gone,
    // and their dates are not looked at for joiners and leavers.
    if (state.empty() || status == 1) {
      // Cutting off the first three characters leaves month and year: "31-05-2547" becomes
      // "05-2547". A blank date matches nothing.
      if (p.StartDate.view().substr(3) == "05-2547") ++joined[r.PayGroupCode.str()];
      if (p.ResignDate.view().substr(3) == "05-2547") ++left[r.PayGroupCode.str()];
    } else {
      ++gone;
    }
    // A date written dd-mm-yyyy has a hyphen at position 2, while a blank field has none, so this
    // tells fund members from the others.
    if (r.FundStartDate[2] == '-') ++members;
    if (r.LoanInstalment > 0) ++loans;
    // The foreigner is recognised by the missing social security number. The nationality must then
    // differ from the one a newly made record starts with.
    if (r.SocSecNumber.trimmed().empty()) {
      ++foreigners;
      EXPECT_NE(personal[i].Nationality.str(), PersonalPayRecord().Nationality.str());
    }
    ++banks[r.BankCode.str()];
  }
  EXPECT_EQ(groups.size(), 3u);
  EXPECT_EQ(gone, 1);
  // The maps count groups, not people. If all joiners and leavers were in one group, the sum would
  // be at most 1 + 1 = 2, so 3 needs a second group.
  EXPECT_GE(joined.size() + left.size(), 3u);  // joiners and leavers in more than one group
  EXPECT_GE(members, 3);
  EXPECT_GE(loans, 3);
  EXPECT_EQ(foreigners, 1);
  EXPECT_GE(banks.size(), 5u);
}

TEST_F(SampleCompany, TwoUsersBesideUserOneHoldDifferentRights) {
  InProgramFolder in(Company());
  std::string code;
  // The variable is handed to GetUserRights and set to 1 again before the next call, so that the
  // second user's lookup does not start from whatever the first one left.
  int base = 1;
  EXPECT_EQ(GetUserRights(2, code, base, kMaster), "123456789");
  EXPECT_EQ(code, "SOM");
  base = 1;
  const std::string clerk = GetUserRights(3, code, base, kMaster);
  // Rights come back as nine places, with a blank where the user lacks one. The comparison
  // therefore includes the six trailing blanks.
  EXPECT_EQ(clerk, "123      ");
  EXPECT_EQ(code, "NID");
  // The managing director is closed to the clerk, a worker open to her.
  EXPECT_EQ(EmployeeAccessAllowed(clerk, 100, 1, kMaster), 0);
  // The same employee opened with all nine rights. It shows that the refusal above comes from the
  // clerk's rights and not from the record.
  EXPECT_EQ(EmployeeAccessAllowed("123456789", 100, 1, kMaster), 1);
  EXPECT_EQ(EmployeeAccessAllowed(clerk, 100, 20, kMaster), 1);
}

TEST_F(SampleCompany, ASecondBuildGivesTheSameBytes) {
  TempDir other(false);
  std::vector<std::string> notes;
  // The second company goes to a folder with another name, so a path of the build that found its
  // way into a file would show as a difference.
  BuildSampleCompany(other.path() + "/again", {kSample, kHelp}, notes);
  const auto first = Tree(Company());
  const auto second = Tree(fs::path(other.path()) / "again");
  // With equal sizes, finding each name of the first tree in the second also proves that the
  // second has no extra file or folder.
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    auto it = second.find(name);
    ASSERT_NE(it, second.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name << " differs";
  }
}

// ---------------------------------------------------------------------------

TEST(SampleCompanyBuild, RefusesAFolderThatIsNotEmpty) {
  TempDir t(false);
  const fs::path dir = fs::path(t.path()) / "taken";
  fs::create_directories(dir);
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the build looks at the folder.
  std::ofstream(dir / "keep.txt") << "mine";
  std::vector<std::string> notes;
  EXPECT_THROW(BuildSampleCompany(dir.string(), {kSample, kHelp}, notes), std::runtime_error);
  // Tree counts folders too, so a size of 1 means that the refused build left not even an empty
  // folder behind.
  EXPECT_EQ(Tree(dir).size(), 1u);
  EXPECT_EQ(ReadAll(dir / "keep.txt"), "mine");
}

// A missing help folder is no error: the build goes on, leaves the help files out and reports it
// in a single note.
TEST(SampleCompanyBuild, WithoutHelpFilesTheRestIsBuiltAndSaidSo) {
  TempDir t(false);
  std::vector<std::string> notes;
  BuildSampleCompany(t.path() + "/co", {kSample, t.path() + "/no-help"}, notes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("EMPMAST.THp"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(fs::path(t.path()) / "co/MASTER/J!Record.INX"));
  EXPECT_FALSE(fs::exists(fs::path(t.path()) / "co/PROG/EMPMAST.THp"));
}

// Each case spoils one line of the real description, and the error must contain a text that leads
// a reader to the fault. For example, the long name has 43 characters for a field of 40, and the
// loan date of 2546 lies before the pay year 2547.
TEST(SampleCompanyBuild, AFaultInTheDescriptionIsNamedAndNothingIsWritten) {
  const std::string sample = ReadAll(kSample);
  // Changes only the first place where the text occurs. If the sample no longer contains it, the
  // expectation names the missing text and replace then throws out_of_range, so an outdated case
  // cannot pass unnoticed.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = sample;
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  struct Case {
    std::string text;
    const char* said;
  } cases[] = {
      {replace("  salary = 85000\n", "  salery = 85000\n"), "unknown key \"salery\""},
      {replace("  start = 01-06-2530\n", "  start = 31-02-2530\n"), "31-02-2530"},
      {replace("  name_en = SOMCHAI JAIDEE\n", "  name_en = SOMCHAI JAIDEE OF THE VERY LONG FAMILY NAME\n"),
       "the field 40"},
      {replace("  salary = 85000\n", "  salary = 85000\n  salary = 86000\n"), "given twice"},
      {replace("  status = 01\n  department = ADM\n", "  status = 09\n  department = ADM\n"), "no status 09"},
      {replace("  salary = 85000\n", "  salary = 85,000\n"), "not a number"},
      {replace("  group = 01\n  bank = 001\n", "  group = 01\n  bank = 099\n"), "no bank branch 099"},
      {replace("employee 002\n", "employee 001\n"), "given twice"},
      {replace("  loan_date = 01-02-2547\n", "  loan_date = 01-02-2546\n"), "pay year"},
  };
  for (const Case& c : cases) {
    TempDir t(false);
    const std::string file = t.path() + "/company.txt";
    std::ofstream(file, std::ios::binary) << c.text;
    std::vector<std::string> notes;
    try {
      BuildSampleCompany(t.path() + "/co", {file, kHelp}, notes);
      ADD_FAILURE() << "no fault found for " << c.said;
    } catch (const SampleError& e) {
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
    // The target folder must not even exist, so the whole description has to be checked before the
    // first file is written.
    EXPECT_FALSE(fs::exists(fs::path(t.path()) / "co")) << c.said;
  }
}

// The employee list a clerk opens with F3 over the sample staff: code order,
// the Thai names reached through "J!Record.DAT", Enter giving the code.
TEST_F(SampleCompany, TheBrowseListShowsTheStaffInCodeOrder) {
  InProgramFolder here(Company());
  // The check and the keys are set up before BrowseList is called, because the call returns only
  // once a choice has been made.
  payroll::testing::ScriptConsole h;
  auto& f = CurrentFiles();
  ASSERT_EQ(f.TryOpen(1, kMaster + "J!Record.INX", FileMode::Random, payroll::lib::IndexRecordLength(9)), 0);
  // Here channel 2 is the person file and channel 3 holds the record numbers, unlike the tests
  // that keep the data file next to its index.
  ASSERT_EQ(f.TryOpen(2, kMaster + "J!Person.DAT", FileMode::Random, PersonRecord::kLength), 0);
  ASSERT_EQ(f.TryOpen(3, kMaster + "J!Record.DAT", FileMode::Random, 4), 0);
  h.Check([&] {
    std::string screen = payroll::platform::ScreenText(h.screen());
    std::size_t first = screen.find("001");
    std::size_t second = screen.find("002");
    EXPECT_NE(first, std::string::npos) << screen;
    EXPECT_LT(first, second) << screen;
    EXPECT_NE(screen.find("สมชาย ใจดี"), std::string::npos) << screen;
  });
  h.Keys("{Down} {Enter}");
  const std::vector<int> columns = {9, 40, -40};
  std::string picked = payroll::lib::BrowseList(1, 9, 10, 10, 0, "รหัส       ชื่อพนักงาน  "_tis, columns, 9, 1);
  // The list starts on 001, {Down} moves to 002 and {Enter} returns its code, filled up with
  // blanks.
  EXPECT_EQ(payroll::text::RTrim(picked), "002");
  // Both keys were used and no more were asked for.
  EXPECT_EQ(h.keys.KeysRead(), 2);
}

// ---------------------------------------------------------------------------
// A staff of N: employee k a copy of the sample's employee k modulo 25

class Staff : public ::testing::Test {
 protected:
  // Unlike SampleCompany, each test builds its own company here, since the number of employees
  // differs from test to test.
  void Build(long employees) {
    CompanyBuildOptions options{kSample, kHelp};
    options.employees = employees;
    std::vector<std::string> notes;
    BuildSampleCompany(dir.path() + "/co", options, notes);
  }
  fs::path Company() const { return fs::path(dir.path()) / "co"; }
  TempDir dir{false};
};

TEST_F(Staff, CopiesOfTheSampleWithCodesAndAccountsOfTheirOwn) {
  // 60 gives two full rounds of 25 and a third that stops after 10, so a broken-off round is
  // covered.
  Build(60);
  InProgramFolder in(Company());
  const auto persons = ReadRecords<PersonRecord>(kMaster + "J!Person.DAT");
  const auto payroll = ReadRecords<PayrollRecord>(kMaster + "P!Roll.DAT");
  ASSERT_EQ(persons.size(), 60u);
  ASSERT_EQ(payroll.size(), 60u);

  struct Case {
    std::size_t record;
    const char* code;
    const char* account;
  };
  // Record 60 as an example: 59 / 25 is round 2 and 59 % 25 is 9, the tenth employee, so the code
  // is 010 and 000002. The account is the bank's part 107 and the record number in seven digits,
  // 0000060.
  const Case cases[] = {
      {1, "001      ", "1011234567"},  // the first round is the sample itself
      {26, "001000001", "1010000026"},  // round 1: code 001 and 1, the bank's part and the record number
      {27, "002000001", "2020000027"},
      {51, "001000002", "1010000051"},
      {60, "010000002", "1070000060"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(persons[c.record - 1].EmployeeCode.str(), c.code) << c.record;
    EXPECT_EQ(payroll[c.record - 1].AccountNumber.str(), c.account) << c.record;
  }

  // Every code and every account once; apart from them a copy is its
  // sample employee byte for byte, in every employee file.
  std::set<std::string> codes, accounts;
  for (std::size_t k = 0; k < 60; ++k) {
    // insert reports false for a value already in the set, which marks the record where a
    // duplicate appears.
    EXPECT_TRUE(codes.insert(persons[k].EmployeeCode.str()).second) << k + 1;
    EXPECT_TRUE(accounts.insert(payroll[k].AccountNumber.str()).second) << k + 1;
    PersonRecord p = persons[k];
    PayrollRecord r = payroll[k];
    // The two fields that may differ are set back to the sample employee's, and then the whole
    // encoded records are compared. A difference in any other field shows up without being listed
    // here.
    p.EmployeeCode = persons[k % 25].EmployeeCode;
    r.AccountNumber = payroll[k % 25].AccountNumber;
    EXPECT_EQ(Encode(p), Encode(persons[k % 25])) << k + 1;
    EXPECT_EQ(Encode(r), Encode(payroll[k % 25])) << k + 1;
  }
  // These records are compared as they are, with no field set back. The loop starts at 25, since
  // the first 25 would be compared with themselves.
  auto copies = [](const auto& records, const char* file) {
    ASSERT_EQ(records.size(), 60u) << file;
    for (std::size_t k = 25; k < 60; ++k) EXPECT_EQ(Encode(records[k]), Encode(records[k % 25])) << file << " " << k + 1;
  };
  copies(ReadRecords<PersonalPayRecord>(kMaster + "P!PerPay.DAT"), "P!PerPay.DAT");
  copies(ReadRecords<PeriodPayRecord>(kMaster + "P!Pay.DAT"), "P!Pay.DAT");
  copies(ReadRecords<YearRecord>(kMaster + "P!MperY.DAT"), "P!MperY.DAT");
  copies(ReadRecords<PayrollExtraRecord>(kMaster + "P!Roll2.DAT"), "P!Roll2.DAT");
  copies(ReadRecords<EmployeeAccessRecord>(kMaster + "P!order.DAT"), "P!order.DAT");
  copies(ReadRecords<MonthRecord>(kPeriod + "P!Month.05"), "P!Month.05");
}

TEST_F(Staff, EveryCopyIsFoundByItsCodeInSoundIndexes) {
  Build(130);
  InProgramFolder in(Company());
  auto& files = CurrentFiles();
  ASSERT_TRUE(Ok(files.Open(1, kMaster + "J!Record.INX", FileMode::Random, payroll::lib::IndexRecordLength(9))));
  ASSERT_TRUE(Ok(files.Open(2, kMaster + "J!Record.DAT", FileMode::Random, 4)));
  ASSERT_TRUE(Ok(files.Open(3, kMaster + "J!Sorted.INX", FileMode::Random, payroll::lib::IndexRecordLength(19))));
  for (int index : {1, 3}) {
    const auto report = payroll::lib::CheckIndex(files, index, {true});
    EXPECT_TRUE(report.ok()) << index << ": " << (report.problems.empty() ? "" : report.problems.front());
    EXPECT_EQ(report.entries.size(), 130u) << index;
  }
  const auto persons = ReadRecords<PersonRecord>(kMaster + "J!Person.DAT");
  ASSERT_EQ(persons.size(), 130u);
  for (std::size_t k = 0; k < persons.size(); ++k) {
    std::int32_t record = 0;
    std::int16_t status = -1;
    // The copies' codes begin with the sample's: a search for "001" must give record 1 and not
    // record 26 with "001000001". The blanks are trimmed to show that the short form is enough.
    payroll::lib::IndexOp(1, payroll::lib::kIndexFind, persons[k].EmployeeCode.trimmed(), record, status);
    ASSERT_EQ(status, payroll::lib::kIndexDone) << k + 1;
    std::string bytes;
    ASSERT_TRUE(Ok(files.Get(2, record, bytes)));
    EXPECT_EQ(Decode<RecordNumberEntry>(bytes).PersonNumber, static_cast<std::int32_t>(k + 1));
  }
}

TEST_F(Staff, FewerEmployeesThanTheSampleAreItsFirstOnes) {
  Build(10);
  InProgramFolder in(Company());
  const auto persons = ReadRecords<PersonRecord>(kMaster + "J!Person.DAT");
  ASSERT_EQ(persons.size(), 10u);
  // The last of ten is employee 010, so the staff was cut off after the tenth and not picked from
  // elsewhere in the sample.
  EXPECT_EQ(persons.back().EmployeeCode.trimmed(), "010");
}

}  // namespace
