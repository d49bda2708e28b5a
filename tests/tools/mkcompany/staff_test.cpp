// A large staff for runs over many employees: the sample's employees
// repeated, each copy found by its own code and paid into its own account,
// everything else as its sample employee.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "company_builder.hpp"
#include "lib/index.hpp"
#include "lib/index_check.hpp"
#include "platform/files.hpp"
#include "records/month_year.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "records/tax_records.hpp"
#include "records/user_rights.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace payroll::records;
using payroll::platform::CurrentFiles;
using payroll::platform::FileMode;
using payroll::testing::TempDir;

namespace {

// Builds companies of 10, 60 and 130 employees from the 25 of the sample and checks how the copies
// relate to their originals. Most checks cut records out of the raw bytes with Master and RecordOf
// and decode only what they need, so they do not depend on the current folder. The index test is
// the exception: it enters PROG and opens channels in the shared CurrentFiles, which it must close
// again. Record numbers count from 1 throughout.
const std::string kSample = PAYROLL_SOURCE_DIR "/data/sample/company.txt";
const std::string kMaster = "..\\MASTER\\";

// A missing file reads as an empty string, so the callers' size checks are what reveals it.
std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Record k (1-based) of a file of records of n bytes.
std::string RecordOf(const std::string& file, std::size_t n, std::size_t k) { return file.substr((k - 1) * n, n); }

struct Staff : ::testing::Test {
  void Build(long employees) {
    std::vector<std::string> notes;
    // The help folder named here is not created, so the build leaves the help files out. The note
    // about it is dropped, as no test here looks at help.
    payroll::tools::CompanyBuildOptions options{kSample, dir.path() + "/no-help"};
    options.employees = employees;
    payroll::tools::BuildSampleCompany(dir.path() + "/co", options, notes);
  }
  std::string Master(const std::string& name) const { return ReadAll(fs::path(dir.path()) / "co/MASTER" / name); }
  TempDir dir{false};
};

}  // namespace

TEST_F(Staff, CopiesOfTheSampleWithCodesAndAccountsOfTheirOwn) {
  Build(60);
  const std::string persons = Master("J!Person.DAT"), payroll = Master("P!Roll.DAT");
  // Checked before any record is cut out, because substr throws when it starts beyond the end of
  // the string.
  ASSERT_EQ(persons.size(), 60 * PersonRecord::kLength);
  ASSERT_EQ(payroll.size(), 60 * PayrollRecord::kLength);

  struct Case {
    std::size_t record;
    const char* code;
    const char* account;
  };
  // Record 25 is the last of the first round and 26 the first copy, so the two show where the
  // numbering changes. A null account means that only the code is checked.
  const Case cases[] = {
      {1, "001      ", "1011234567"},   // the first round is the sample itself
      {25, "025      ", nullptr},
      {26, "001000001", "1010000026"},  // round 1: code 001 + 1, the bank's part + the record number
      {27, "002000001", "2020000027"},
      {51, "001000002", "1010000051"},
      {60, "010000002", "1070000060"},
  };
  for (const Case& c : cases) {
    const auto p = Decode<PersonRecord>(RecordOf(persons, PersonRecord::kLength, c.record));
    EXPECT_EQ(p.EmployeeCode.str(), c.code) << c.record;
    if (c.account) {
      EXPECT_EQ(Decode<PayrollRecord>(RecordOf(payroll, PayrollRecord::kLength, c.record)).AccountNumber.str(),
                c.account)
          << c.record;
    }
  }

  // Every code and every account once; apart from them a copy is its
  // sample employee byte for byte, in every employee file.
  std::set<std::string> codes, accounts;
  for (std::size_t k = 1; k <= 60; ++k) {
    auto p = Decode<PersonRecord>(RecordOf(persons, PersonRecord::kLength, k));
    auto r = Decode<PayrollRecord>(RecordOf(payroll, PayrollRecord::kLength, k));
    EXPECT_TRUE(codes.insert(p.EmployeeCode.str()).second) << k;
    EXPECT_TRUE(accounts.insert(r.AccountNumber.str()).second) << k;
    // The sample employee of record k, counted from 1: 25 gives 25, 26 gives 1 and 60 gives 10.
    // Without taking 1 off first, record 25 would give 0.
    const std::size_t s = (k - 1) % 25 + 1;
    const auto sp = Decode<PersonRecord>(RecordOf(persons, PersonRecord::kLength, s));
    const auto sr = Decode<PayrollRecord>(RecordOf(payroll, PayrollRecord::kLength, s));
    // With code and account set back to the sample's, the encoded records must be equal in all
    // their bytes.
    p.EmployeeCode = sp.EmployeeCode;
    r.AccountNumber = sr.AccountNumber;
    EXPECT_EQ(Encode(p), Encode(sp)) << k;
    EXPECT_EQ(Encode(r), Encode(sr)) << k;
  }
  // Files whose records hold neither the copy's code nor its account, so their bytes can be
  // compared without decoding. The length is needed to find where a record starts.
  struct File {
    const char* name;
    std::size_t length;
  };
  for (const File& f : {File{"P!PerPay.DAT", PersonalPayRecord::kLength}, File{"P!Pay.DAT", PeriodPayRecord::kLength},
                        File{"P!MperY.DAT", YearRecord::kLength}, File{"P!Roll2.DAT", PayrollExtraRecord::kLength},
                        File{"P!order.DAT", EmployeeAccessRecord::kLength}}) {
    const std::string bytes = Master(f.name);
    ASSERT_EQ(bytes.size(), 60 * f.length) << f.name;
    for (std::size_t k = 26; k <= 60; ++k)
      EXPECT_EQ(RecordOf(bytes, f.length, k), RecordOf(bytes, f.length, (k - 1) % 25 + 1)) << f.name << " " << k;
  }
  // For the month file only the size is checked, which shows one record per employee.
  EXPECT_EQ(ReadAll(fs::path(dir.path()) / "co/Y2547M05/P!Month.05").size(), 60 * MonthRecord::kLength);
}

TEST_F(Staff, EveryCopyIsFoundByItsCodeInSoundIndexes) {
  Build(130);
  struct InProgramFolder {
    explicit InProgramFolder(const fs::path& p) : previous(fs::current_path()) { fs::current_path(p); }
    // Closing comes before the change of folder, and both come before the fixture removes the
    // company.
    ~InProgramFolder() {
      CurrentFiles().CloseAll();
      fs::current_path(previous);
    }
    fs::path previous;
  } in(fs::path(dir.path()) / "co/PROG");
  auto& files = CurrentFiles();
  ASSERT_TRUE(Ok(files.Open(1, kMaster + "J!Record.INX", FileMode::Random, payroll::lib::IndexRecordLength(9))));
  ASSERT_TRUE(Ok(files.Open(2, kMaster + "J!Record.DAT", FileMode::Random, 4)));
  ASSERT_TRUE(Ok(files.Open(3, kMaster + "J!Sorted.INX", FileMode::Random, payroll::lib::IndexRecordLength(19))));
  // Channels 1 and 3 are the indexes; channel 2 is the data file of the first. J!Sorted is checked
  // for soundness and number of keys only, and the searches below go by code.
  for (int index : {1, 3}) {
    const auto report = payroll::lib::CheckIndex(files, index, {true});
    EXPECT_TRUE(report.ok()) << index << ": " << (report.problems.empty() ? "" : report.problems.front());
    EXPECT_EQ(report.entries.size(), 130u) << index;
  }
  const std::string persons = Master("J!Person.DAT");
  for (std::size_t k = 1; k <= 130; ++k) {
    const auto p = Decode<PersonRecord>(RecordOf(persons, PersonRecord::kLength, k));
    std::int32_t record = 0;
    std::int16_t status = -1;
    // Leads from the code through J!Record.DAT to the person number, which must be the record the
    // code was read from. As "001" is also the start of "001000001", this shows that a short code
    // is not mistaken for one of its copies.
    payroll::lib::IndexOp(1, payroll::lib::kIndexFind, p.EmployeeCode.trimmed(), record, status);
    ASSERT_EQ(status, payroll::lib::kIndexDone) << k;
    std::string bytes;
    ASSERT_TRUE(Ok(files.Get(2, record, bytes)));
    EXPECT_EQ(Decode<RecordNumberEntry>(bytes).PersonNumber, static_cast<std::int32_t>(k));
  }
}

TEST_F(Staff, FewerEmployeesThanTheSampleAreItsFirstOnes) {
  // Fewer than one round: no copies are made, and the tenth and last record still has the plain
  // code 010.
  Build(10);
  const std::string persons = Master("J!Person.DAT");
  ASSERT_EQ(persons.size(), 10 * PersonRecord::kLength);
  EXPECT_EQ(Decode<PersonRecord>(RecordOf(persons, PersonRecord::kLength, 10)).EmployeeCode.trimmed(), "010");
}
