// The batch recalculation of one employee: what it stores for each case of
// employment, that standing amounts survive it, that it gives up without a
// trace when another workstation holds a record, and that it stores what
// the explaining rules store.
#include "paycalu/employee_pay.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "pay/calc_stamp.hpp"
#include "pay/overtime.hpp"
#include "pay/pay_decision.hpp"
#include "pay/pay_items.hpp"
#include "pay/period_amounts.hpp"
#include "pay/provident_fund.hpp"
#include "pay/social_security.hpp"
#include "pay/wage.hpp"
#include "pay/withholding_tax.hpp"
#include "platform/files.hpp"
#include "records/marker.hpp"
#include "records/rate_tables.hpp"
#include "support/error_handler.hpp"
#include "support/pay_company.hpp"
#include "support/sample_company.hpp"

using namespace payroll;
using namespace payroll::testing;
using paycalu::PayStatus;

namespace {

constexpr int kPersonFile = 11;

class EmployeePayTest : public PayRulesTest {
 protected:
  paycalu::EmployeePay Run(std::int32_t person = 1) {
    auto& files = platform::CurrentFiles();
    EXPECT_EQ(files.Open(kPersonFile, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random,
                         records::PersonRecord::kLength),
              platform::Outcome::Done);
    paycalu::EmployeePay r = paycalu::CalculateEmployeePay(Context(), person, kPersonFile);
    files.Close(kPersonFile);
    return r;
  }
  // Every file of the company with its bytes.
  std::map<std::string, std::string> Everything() const { return dir.Files(); }
};

// A monthly employee with amounts of an earlier calculation, units recorded
// for the period and a year-to-date total: what the clearing levels keep.
PayCompany Worked() {
  PayCompany c = PayCompany::Monthly();
  c.payroll.CalcStamp = "Z";  // an earlier pass
  c.period.WageAmount = 999;
  c.period.TaxDeduction = 5;
  c.period.OtHours15 = 10;
  c.period.TaxDeductionYear = 77;
  c.period.RecordStatus = "*";
  c.personal = records::BlankPersonalPayRecord();
  c.extra = records::Decode<records::PayrollExtraRecord>("");
  return c;
}

TEST_F(EmployeePayTest, EachCaseOfEmploymentIsCalculatedOrClearedAtItsLevel) {
  struct Case {
    const char* name;
    const char* start;
    const char* resign;
    std::int16_t resignPeriod;
    std::int16_t periodIndex;
    bool salaryNow;
    PayStatus status;
    int level;
    std::int16_t employmentStatus;
  };
  // The working date is 31-05-2547.
  const Case cases[] = {
      {"employed", "01-01-2540", "", 0, 0, true, PayStatus::Calculated, 0, 0},
      {"starts later", "01-06-2547", "", 0, 0, true, PayStatus::Cleared, 2, 0},
      {"resigned in an earlier month", "01-01-2540", "30-04-2547", 0, 0, true, PayStatus::Cleared, 2, 0},
      {"resigned this month, no last period", "01-01-2540", "15-05-2547", 0, 0, true, PayStatus::Cleared, 2, 0},
      {"resigned this month, paid to period 2, in period 1", "01-01-2540", "15-05-2547", 2, 0, true,
       PayStatus::Calculated, 0, 11},
      {"resigned this month, paid to period 1, in period 2", "01-01-2540", "15-05-2547", 1, 1, true,
       PayStatus::Cleared, 1, 0},
      {"group without salary", "01-01-2540", "", 0, 0, false, PayStatus::Cleared, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PayCompany c = Worked();
    c.person.StartDate = k.start;
    c.person.ResignDate = k.resign;
    c.payroll.ResignPeriod = k.resignPeriod;
    c.group.CurrentPeriodIndex = k.periodIndex;
    c.group.PaymentsPerMonth = 2;
    c.group.SalaryPeriodMask = 3;
    c.group.SalaryThisPeriod = k.salaryNow ? "*" : " ";
    Write(c);
    const paycalu::EmployeePay r = Run();
    EXPECT_EQ(r.status, k.status);
    // Every file of the call closed ("P!Roll2.DAT" too).
    for (int n = 1; n <= platform::kMaxFileNumber; ++n) EXPECT_FALSE(platform::CurrentFiles().IsOpen(n)) << n;
    if (k.status == PayStatus::Cleared) {
      EXPECT_EQ(r.clearLevel, k.level);
      // The period cleared at the level, the stamp blank: a later run
      // computes the employee afresh.
      records::PeriodPayRecord cleared = c.period;
      records::InitPayRecord(cleared, k.level);
      EXPECT_EQ(dir.Read("MASTER/P!Pay.DAT"), records::Encode(cleared));
      EXPECT_EQ(FiledPeriod().OtHours15, k.level == 1 ? 10.0f : 0.0f);
      EXPECT_EQ(FiledPeriod().TaxDeductionYear, 77);
      records::PayrollRecord blanked = c.payroll;
      blanked.CalcStamp = " ";
      EXPECT_EQ(dir.Read("MASTER/P!Roll.DAT"), records::Encode(blanked));
    } else {
      EXPECT_EQ(r.employmentStatus, k.employmentStatus);
      EXPECT_EQ(FiledPayroll().CalcStamp.str(), "A");
      EXPECT_EQ(FiledPeriod().RecordStatus.str(), "*");
      if (k.employmentStatus == 0) {
        // Half the salary (two periods) and 10 hours at 1.5 of 125.00 an hour.
        EXPECT_EQ(FiledPeriod().WageAmount, 15000);
        EXPECT_EQ(FiledPeriod().OtAmount15, 1875);
        EXPECT_EQ(r.netPay, 16875);
      }
    }
  }
}

TEST_F(EmployeePayTest, MissingRecordsAreMadeBlankBeforeAnythingElse) {
  // No personal record at all, a payroll and a period record never made:
  // the blank records of the batch are written first; with no pay group
  // (a blank code) the period is cleared at level 1.
  PayCompany c = PayCompany::Monthly();
  c.payroll = records::Decode<records::PayrollRecord>("");
  c.period = records::Decode<records::PeriodPayRecord>("");
  Write(c);
  const paycalu::EmployeePay r = Run();
  EXPECT_EQ(r.status, PayStatus::Cleared);
  EXPECT_EQ(r.clearLevel, 1);
  EXPECT_EQ(dir.Read("MASTER/P!PerPay.DAT"), records::Encode(records::BlankPersonalPayRecord()));
  records::PayrollRecord payroll = records::BlankPayrollRecord(records::BlankForm::Batch);
  payroll.CalcStamp = " ";
  EXPECT_EQ(dir.Read("MASTER/P!Roll.DAT"), records::Encode(payroll));
  records::PeriodPayRecord period = c.period;
  records::InitPayRecord(period, 3);
  EXPECT_EQ(dir.Read("MASTER/P!Pay.DAT"), records::Encode(period));
}

TEST_F(EmployeePayTest, AnEmployeeTheListNamesWronglyIsNotTouched) {
  // Record 2 past the end of "J!Person.DAT"; then a record 2 of blanks.
  Write(Worked());
  auto before = Everything();
  EXPECT_EQ(Run(2).status, PayStatus::NotFound);
  EXPECT_EQ(Everything(), before);
  PutRecordBytes("MASTER/J!Person.DAT", 2, std::string(records::PersonRecord::kLength, ' '));
  before = Everything();
  EXPECT_EQ(Run(2).status, PayStatus::NotFound);
  EXPECT_EQ(Everything(), before);
}

TEST_F(EmployeePayTest, APeriodThatIsNotSetUpRefusesAndTouchesNothing) {
  struct Case {
    const char* name;
    const char* flag;
    const char* regular;  // the regular incomes and deductions
    std::string message;
  };
  const Case cases[] = {
      {"a blank mark", " ", "0302", pay::CalcFlagNotSetText(0)},
      {"a zero byte for a mark", "\0", "0302", pay::CalcFlagNotSetText(0)},
      {"eleven items in ten slots", "A", "0803", records::PayItemsNotSetUpText(0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PayCompany c = Worked();
    c.system.CalcFlag = std::string_view(k.flag, 1);
    c.system.RegularIncomeCount = std::string_view(k.regular, 2);
    c.system.RegularDeductionCount = std::string_view(k.regular + 2, 2);
    Write(c);
    const auto before = Everything();
    const paycalu::EmployeePay r = Run();
    EXPECT_EQ(r.status, PayStatus::Refused);
    EXPECT_EQ(r.message, k.message);
    EXPECT_EQ(Everything(), before);
  }
}

TEST_F(EmployeePayTest, AmountsThatStandSurviveAndTheRemainderStepRunsOnThem) {
  // Calculated (and adjusted) in CALCSTEP in this pass: the wage of
  // 10,000.37 stays; the group rounds to the nearest baht, so 0.37 moves
  // into the tax. A second run changes nothing more.
  PayCompany c = PayCompany::Monthly();
  c.Calculated();
  c.period.RecordStatus = "*";
  c.period.WageAmount = 10000.37;
  c.group.RoundingMethod = "2";
  c.group.RemainderRule = "1";
  c.group.TaxPayer = "1";
  Write(c);
  const paycalu::EmployeePay r = Run();
  ASSERT_EQ(r.status, PayStatus::Calculated);
  EXPECT_EQ(r.amounts[0], 10000.37);
  EXPECT_EQ(r.netPay, 10000);
  records::PeriodPayRecord expected = c.period;
  expected.TaxDeduction = 0.37;
  EXPECT_EQ(dir.Read("MASTER/P!Pay.DAT"), records::Encode(expected));
  EXPECT_EQ(dir.Read("MASTER/P!Roll.DAT"), records::Encode(c.payroll));
  const auto once = Everything();
  EXPECT_EQ(Run().status, PayStatus::Calculated);
  EXPECT_EQ(Everything(), once);
}

// Another workstation: a process of its own that holds one record locked
// until the test lets it go.
class OtherProcess {
 public:
  OtherProcess(const std::string& dosPath, int recordLength, long record) {
    int ready[2], release[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(release), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      platform::Files own;
      const bool held = own.TryOpen(1, dosPath, platform::FileMode::Random, recordLength) == 0 &&
                        own.TryLock(1, record, record) == 0;
      const char c = held ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      char wait;
      (void)!::read(release[0], &wait, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    held_ = c == 'y';
  }
  ~OtherProcess() { LetGo(); }
  bool Held() const { return held_; }
  void LetGo() {
    if (pid_ <= 0) return;
    ::close(release_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int release_ = -1;
  bool held_ = false;
};

TEST_F(EmployeePayTest, ALockHeldElsewhereIsGivenUpWithoutAWriteAndNoLockKept) {
  struct Held {
    const char* file;
    int length;
  };
  // The person record, the employee's records of the three pay files, the
  // personal record and the pay group.
  const Held rows[] = {
      {"..\\MASTER\\J!Person.DAT", records::PersonRecord::kLength},
      {"..\\MASTER\\P!Pay.DAT", records::PeriodPayRecord::kLength},
      {"..\\MASTER\\P!Roll.DAT", records::PayrollRecord::kLength},
      {"..\\MASTER\\P!Roll2.DAT", records::PayrollExtraRecord::kLength},
      {"..\\MASTER\\P!PerPay.DAT", records::PersonalPayRecord::kLength},
      {"..\\Y2547M05\\P!IdPay.DAT", records::PayGroupRecord::kLength},
  };
  for (const Held& row : rows) {
    SCOPED_TRACE(row.file);
    PayCompany c = Worked();
    // Missing records would be written, were a lock not given up first.
    c.period = records::Decode<records::PeriodPayRecord>("");
    Write(c);
    const auto before = Everything();
    ScriptedErrorHandler giveUp;
    {
      platform::ScopedErrorHandler scope(giveUp);
      OtherProcess other(row.file, row.length, 1);
      ASSERT_TRUE(other.Held());
      EXPECT_EQ(Run().status, PayStatus::GivenUp);
    }
    EXPECT_EQ(giveUp.seen, std::vector<int>{70});
    EXPECT_EQ(Everything(), before);
    // Nothing of the batch is still locked.
    platform::Files probe;
    for (const Held& h : rows) {
      ASSERT_EQ(probe.TryOpen(1, h.file, platform::FileMode::Random, h.length), 0) << h.file;
      EXPECT_EQ(probe.TryLock(1, 1, 1), 0) << h.file;
      probe.Close(1);
    }
  }
}

// ---------------------------------------------------------------------------
// Parity with the explaining rules, over the sample company

class SampleParity : public SampleCompanyTest {
 protected:
  pay::CalcContext Context() const {
    pay::CalcContext ctx;
    ctx.periodFolder = "..\\Y2547M05\\";
    ctx.workDate = "20-05-2547";
    ctx.roundingSetting = "0";
    return ctx;
  }
  long Employees() const { return static_cast<long>(dir.Read("MASTER/J!Person.DAT").size() / 150); }
  std::map<std::string, std::string> PayFiles() const {
    std::map<std::string, std::string> out;
    for (const char* f : {"MASTER/P!Pay.DAT", "MASTER/P!Roll.DAT", "MASTER/P!PayADJ.DAT", "MASTER/P!PerPay.DAT"})
      if (dir.Exists(f)) out[f] = dir.Read(f);
    return out;
  }

  // One employee as the calculation screen computes it: the rules with a
  // sink that views and prints every page, stored where the screen stores.
  void Explained(std::int32_t p) {
    auto& files = platform::CurrentFiles();
    ASSERT_EQ(files.Open(3, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, 150), platform::Outcome::Done);
    pay::CalcRecordSet set(Context());
    pay::CalcOpen request;
    request.personNumber = p;
    ASSERT_TRUE(set.Open(request).Opened()) << p;
    const pay::PayDecision d =
        pay::DecideEmployeePay(set.person, set.payroll, Context().workDate,
                               pay::GroupThisPeriod::Of(set.payGroupCheck(), set.group), pay::PayDecisionMember::Batch);
    if (!d.paid) {
      ASSERT_EQ(pay::ClearPeriodPay(set.fileBase(), set.fileBase() + 1, p, d.clearLevel, pay::ClearLocks::CallerHolds),
                platform::Outcome::Done);
      set.Close();
      files.Close(3);
      return;
    }
    ViewAndPrint explained;
    pay::ExplanationSink* sink = &explained.sink;
    using pay::ItemSide;
    using records::ItemClass;
    ASSERT_EQ(pay::PreparePeriodRecord(set), platform::Outcome::Done);
    pay::PayAmounts a{};
    a[0] = pay::CalculateWage(set, 72, sink);
    a[5] = pay::CalculateIncomeDeductions(set, ItemSide::Income, ItemClass::Regular, 72, sink).total;
    a[6] = pay::CalculateIncomeDeductions(set, ItemSide::Income, ItemClass::Irregular, 72, sink).total;
    a[7] = pay::CalculateIncomeDeductions(set, ItemSide::Deduction, ItemClass::Regular, 72, sink).total;
    a[8] = pay::CalculateIncomeDeductions(set, ItemSide::Deduction, ItemClass::Irregular, 72, sink).total;
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    const int rates[] = {1, 15, 2, 3};
    for (std::size_t k = 0; k < 4; ++k) a[1 + k] = pay::CalculateOvertime(set, rates[k], 72, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    a[9] = pay::CalculateLoanRepayment(set, 72, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    a[10] = pay::CalculateProvidentFund(set, 72, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    a[11] = pay::CalculateSocialSecurity(set, 72, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    a[12] = pay::CalculateWithholdingTax(set, 72, d.employmentStatus, sink);
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    const pay::NetPay net =
        pay::NetPayAndRemainder(a, pay::NetPayTerms::Of(set.group), set.period.TaxDeduction, set.period.CompanyPaidTax);
    set.period.TaxDeduction = net.taxDeduction;
    set.period.CompanyPaidTax = net.companyPaidTax;
    set.payroll.CalcStamp[0] = pay::StoredStamp(set.calcFlag());
    ASSERT_EQ(set.Store(), platform::Outcome::Done);
    set.Close();
    files.Close(3);
  }
};

TEST_F(SampleParity, EveryEmployeeStoresWhatTheExplainingRulesStore) {
  const long n = Employees();
  ASSERT_EQ(n, 25);
  const FileTree pristine = Tree();
  for (long p = 1; p <= n; ++p) Explained(static_cast<std::int32_t>(p));
  const auto explained = PayFiles();

  // The same company again, through the batch.
  for (const auto& [rel, bytes] : pristine) dir.Write(rel, bytes);
  auto& files = platform::CurrentFiles();
  ASSERT_EQ(files.Open(kPersonFile, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, 150),
            platform::Outcome::Done);
  int calculated = 0;
  for (long p = 1; p <= n; ++p) {
    const paycalu::EmployeePay r = paycalu::CalculateEmployeePay(Context(), static_cast<std::int32_t>(p), kPersonFile);
    ASSERT_TRUE(r.status == PayStatus::Calculated || r.status == PayStatus::Cleared) << p;
    calculated += r.status == PayStatus::Calculated;
  }
  files.Close(kPersonFile);
  EXPECT_EQ(calculated, 24);  // 009 left in March
  EXPECT_EQ(PayFiles(), explained);
}

// A run that keeps its files open from one employee to the next stores what
// one call at a time stores, also when tables change between two employees
// (the next employees are computed from the new figures): the rate of
// "P!Ins.DAT", a rule's table, before employee 5, and the social-security
// base of "P!Calu.DAT", one the record set holds, before employee 8; the
// monthly staff, 5 to 12 among them, pay social security this period. When
// the run goes, none of its files stays open.
TEST_F(SampleParity, ARunStoresWhatOneCallAtATimeStoresAndSeesTablesChange) {
  const long n = Employees();
  // Nobody's amounts stand: every employee is computed from the tables.
  for (long p = 1; p <= n; ++p) {
    auto payroll = Record<records::PayrollRecord>("MASTER/P!Roll.DAT", p);
    payroll.CalcStamp = " ";
    PutRecord("MASTER/P!Roll.DAT", p, payroll);
  }
  const FileTree pristine = Tree();
  struct Changes {
    long rateAt = 0, baseAt = 0;  // the employee before whom each changes; 0 never
  };
  auto change = [&](long p, const Changes& c) {
    if (p == c.rateAt) {
      auto table = Record<records::SocialSecurityRecord>("Y2547M05/P!Ins.DAT", 1);
      table.SocSecRate += 2;
      PutRecord("Y2547M05/P!Ins.DAT", 1, table);
    }
    if (p == c.baseAt) {
      auto base = Record<records::CalcBaseRecord>("Y2547M05/P!Calu.DAT", 2);
      base.BaseWageMark = "0";
      PutRecord("Y2547M05/P!Calu.DAT", 2, base);
    }
  };
  auto pass = [&](pay::CalcRun* run, const Changes& c) {
    for (const auto& [rel, bytes] : pristine) dir.Write(rel, bytes);
    auto& files = platform::CurrentFiles();
    EXPECT_EQ(files.Open(kPersonFile, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, 150),
              platform::Outcome::Done);
    for (long p = 1; p <= n; ++p) {
      change(p, c);
      const paycalu::EmployeePay r =
          paycalu::CalculateEmployeePay(Context(), static_cast<std::int32_t>(p), kPersonFile, run);
      EXPECT_TRUE(r.status == PayStatus::Calculated || r.status == PayStatus::Cleared) << p;
    }
    files.Close(kPersonFile);
    return PayFiles();
  };
  using PayTree = std::map<std::string, std::string>;
  const Changes none, rate{5, 0}, both{5, 8};
  const PayTree unchanged = pass(nullptr, none);
  const PayTree rateChanged = pass(nullptr, rate);
  const PayTree bothChanged = pass(nullptr, both);
  // Each change counts for someone after it.
  ASSERT_NE(rateChanged, unchanged);
  ASSERT_NE(bothChanged, rateChanged);
  for (const Changes* c : {&none, &rate, &both}) {
    pay::CalcRun run;
    const PayTree inRun = pass(&run, *c);
    EXPECT_TRUE(platform::CurrentFiles().IsOpen(kPersonFile + 50));  // "P!Pay.DAT", kept open
    EXPECT_EQ(inRun, c == &none ? unchanged : c == &rate ? rateChanged : bothChanged) << c->rateAt << c->baseAt;
  }
  for (int k = 1; k <= platform::kMaxFileNumber; ++k) EXPECT_FALSE(platform::CurrentFiles().IsOpen(k)) << k;
}

// In a run, an employee whose record another workstation holds is given up
// and left as it was, the employees around it are computed, and no record
// stays locked between employees or after the run.
TEST_F(SampleParity, InARunAHeldEmployeeIsGivenUpAndNoLockOutlivesItsEmployee) {
  struct Held {
    const char* file;
    const char* rel;
    int length;
  };
  const Held rows[] = {
      {"..\\MASTER\\J!Person.DAT", "MASTER/J!Person.DAT", records::PersonRecord::kLength},
      {"..\\MASTER\\P!Pay.DAT", "MASTER/P!Pay.DAT", records::PeriodPayRecord::kLength},
      {"..\\MASTER\\P!Roll.DAT", "MASTER/P!Roll.DAT", records::PayrollRecord::kLength},
      {"..\\MASTER\\P!Roll2.DAT", "MASTER/P!Roll2.DAT", records::PayrollExtraRecord::kLength},
      {"..\\MASTER\\P!PerPay.DAT", "MASTER/P!PerPay.DAT", records::PersonalPayRecord::kLength},
  };
  const FileTree pristine = Tree();
  for (const Held& row : rows) {
    SCOPED_TRACE(row.file);
    for (const auto& [rel, bytes] : pristine) dir.Write(rel, bytes);
    auto& files = platform::CurrentFiles();
    ASSERT_EQ(files.Open(kPersonFile, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, 150),
              platform::Outcome::Done);
    ScriptedErrorHandler giveUp;
    pay::CalcRun run;
    {
      platform::ScopedErrorHandler scope(giveUp);
      EXPECT_EQ(paycalu::CalculateEmployeePay(Context(), 1, kPersonFile, &run).status, PayStatus::Calculated);
      OtherProcess other(row.file, row.length, 2);
      ASSERT_TRUE(other.Held());
      EXPECT_EQ(paycalu::CalculateEmployeePay(Context(), 2, kPersonFile, &run).status, PayStatus::GivenUp);
      other.LetGo();
      EXPECT_EQ(paycalu::CalculateEmployeePay(Context(), 3, kPersonFile, &run).status, PayStatus::Calculated);
    }
    EXPECT_EQ(giveUp.seen, std::vector<int>{70});
    for (const char* rel : {"MASTER/P!Pay.DAT", "MASTER/P!Roll.DAT"}) {
      const std::size_t length = std::string(rel) == "MASTER/P!Pay.DAT" ? records::PeriodPayRecord::kLength
                                                                         : records::PayrollRecord::kLength;
      const auto before = pristine.at(rel);
      EXPECT_EQ(RecordBytes(rel, 2, length), before.substr(length, length)) << rel;
      EXPECT_NE(RecordBytes(rel, 3, length), before.substr(2 * length, length)) << rel;
    }
    // Between employees, and with the run still there, nothing is locked.
    platform::Files probe;
    for (const Held& h : rows) {
      ASSERT_EQ(probe.TryOpen(1, h.file, platform::FileMode::Random, h.length), 0) << h.file;
      EXPECT_EQ(probe.TryLock(1), 0) << h.file;
      probe.Close(1);
    }
    files.Close(kPersonFile);
  }
}

}  // namespace
