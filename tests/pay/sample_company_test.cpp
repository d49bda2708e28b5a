// Every employee of the sample company through the rules of this library
// (the wage to the withholding tax), at the calculation's store points, once without a sink and once with a
// sink that views and prints every page: the two leave the same files; a
// second pass, the stamp set, writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "company_builder.hpp"
#include "pay/overtime.hpp"
#include "pay/pay_items.hpp"
#include "pay/period_amounts.hpp"
#include "pay/provident_fund.hpp"
#include "pay/social_security.hpp"
#include "pay/wage.hpp"
#include "pay/withholding_tax.hpp"
#include "platform/files.hpp"
#include "platform/settings.hpp"
#include "support/error_handler.hpp"
#include "support/fake_clock.hpp"
#include "support/pay_company.hpp"
#include "support/temp_dir.hpp"

using namespace payroll;
using namespace payroll::testing;
namespace fs = std::filesystem;

namespace {

const std::string kSample = PAYROLL_SOURCE_DIR "/data/sample/company.txt";

class SampleCompanyRules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    built = new TempDir(false);
    std::vector<std::string> notes;
    tools::BuildSampleCompany(built->path() + "/co", {kSample, ""}, notes);
  }
  static void TearDownTestSuite() {
    delete built;
    built = nullptr;
  }
  void SetUp() override {
    old = fs::current_path();
    platform::ResetCurrentSettings(platform::Settings{});
  }
  void TearDown() override {
    platform::CurrentFiles().CloseAll();
    fs::current_path(old);
  }

  // A fresh copy of the company, its program folder the current folder.
  void FreshCopy(const std::string& name) {
    platform::CurrentFiles().CloseAll();
    const fs::path to = fs::path(work.path()) / name;
    fs::remove_all(to);
    fs::copy(fs::path(built->path()) / "co", to, fs::copy_options::recursive);
    fs::current_path(to / "PROG");
  }
  std::map<std::string, std::string> PayFiles() const {
    std::map<std::string, std::string> files;
    for (const char* name : {"P!Pay.DAT", "P!Roll.DAT", "P!PayADJ.DAT"}) {
      const fs::path p = fs::current_path() / ".." / "MASTER" / name;
      if (!fs::exists(p)) continue;
      std::string bytes;
      EXPECT_EQ(platform::TryReadWholeFile(std::string("..\\MASTER\\") + name, bytes), 0);
      files[name] = bytes;
    }
    return files;
  }
  long Employees() const {
    return static_cast<long>(fs::file_size(fs::current_path() / ".." / "MASTER" / "J!Person.DAT") / 150);
  }

  // One employee's calculation, stored where the calculation screen
  // stores; the stamp is set at the end. An employee leaving this month
  // (and so still paid) has the employment status 11.
  void Calculate(long person, pay::ExplanationSink* sink, pay::RecordLock lock = pay::RecordLock::RecordSet) {
    pay::CalcContext ctx;
    ctx.periodFolder = "..\\Y2547M05\\";
    ctx.workDate = "31-05-2547";
    ctx.roundingSetting = "0";
    pay::CalcRecordSet set(ctx);
    auto& files = platform::CurrentFiles();
    ASSERT_EQ(files.Open(3, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, 150), platform::Outcome::Done);
    pay::CalcOpen request;
    request.personNumber = static_cast<std::int32_t>(person);
    request.locks.payRecords = lock;
    pay::OpenResult r = set.Open(request);
    ASSERT_TRUE(r.Opened()) << person << ": " << text::TisToUtf8(r.message);
    ASSERT_TRUE(set.payGroupCheck().PaysSalary()) << person;
    ASSERT_EQ(pay::PreparePeriodRecord(set), platform::Outcome::Done) << person;
    pay::CalculateWage(set, 72, sink);
    for (auto c : {records::ItemClass::Regular, records::ItemClass::Irregular})
      pay::CalculateIncomeDeductions(set, pay::ItemSide::Income, c, 72, sink);
    for (auto c : {records::ItemClass::Regular, records::ItemClass::Irregular})
      pay::CalculateIncomeDeductions(set, pay::ItemSide::Deduction, c, 72, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    for (int rate : {1, 15, 2, 3}) pay::CalculateOvertime(set, rate, 72, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    pay::CalculateLoanRepayment(set, 72, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    pay::CalculateProvidentFund(set, 72, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    pay::CalculateSocialSecurity(set, 72, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    const bool leaves = text::Right(set.person.ResignDate.view(), 7) == "05-2547";
    pay::CalculateWithholdingTax(set, 72, leaves ? pay::kLeavesThisPeriod : 0, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    set.payroll.CalcStamp[0] = pay::StoredStamp(set.calcFlag());
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
  }

  static TempDir* built;
  TempDir work{false};
  fs::path old;
  InstalledClock clock{{2004, 5, 31}};
};

TempDir* SampleCompanyRules::built = nullptr;

TEST_F(SampleCompanyRules, BothFormsStoreTheSameAndASecondPassWritesNothing) {
  FreshCopy("plain");
  const long n = Employees();
  ASSERT_EQ(n, 25);
  const auto untouched = PayFiles();
  for (long p = 1; p <= n; ++p) Calculate(p, nullptr);
  const auto plain = PayFiles();
  EXPECT_NE(plain, untouched);

  FreshCopy("explained");
  ViewAndPrint explained;
  for (long p = 1; p <= n; ++p) Calculate(p, &explained.sink);
  EXPECT_EQ(PayFiles(), plain);
  // Each employee: the wage, four overtime rates, the loan, the provident
  // fund and social security shown; the ten items of the four groups
  // printed as they are computed (their lists run instead of their pages);
  // every page shown was printed too. (The tax's own printout and screen
  // go to outlet calls of their own.)
  EXPECT_EQ(explained.outlet.shown.size(), 25u * 8u);
  EXPECT_EQ(explained.outlet.lists.size(), 25u * 4u);
  EXPECT_EQ(explained.outlet.printed.size(), 25u * (8u + 10u));

  // The second pass, amounts standing: with the records held by another
  // handle, any write would be refused.
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\P!Pay.DAT", platform::FileMode::Random, 718), 0);
  ASSERT_EQ(other.TryOpen(2, "..\\MASTER\\P!Roll.DAT", platform::FileMode::Random, 437), 0);
  ASSERT_EQ(other.TryLock(1), 0);
  ASSERT_EQ(other.TryLock(2), 0);
  ScriptedErrorHandler refused;
  platform::ScopedErrorHandler scope(refused);
  for (long p = 1; p <= n; ++p) Calculate(p, nullptr, pay::RecordLock::None);
  ViewAndPrint again;
  for (long p = 1; p <= n; ++p) Calculate(p, &again.sink, pay::RecordLock::None);
  EXPECT_TRUE(refused.seen.empty());
  EXPECT_EQ(PayFiles(), plain);
}

}  // namespace
