// A small company for the pay rules: one employee, record 1 of every file,
// described in memory and written into the folders of CompanyFolders
// (PROG, MASTER, Y2547M05). Each test changes the description and writes
// it; the rules then run on a record set opened over it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/index.hpp"
#include "pay/calc_record_set.hpp"
#include "pay/explanation_sink.hpp"
#include "platform/files.hpp"
#include "records/company_folders.hpp"
#include "records/marker.hpp"
#include "text/tis620.hpp"

namespace payroll::testing {

struct PayCompany {
  records::PersonRecord person;
  std::optional<records::WorkStatusRecord> status;  // "J!Status" holds it when set
  records::SystemRecord system;
  records::PayGroupRecord group;
  std::vector<records::PayItemRecord> items = std::vector<records::PayItemRecord>(25);
  std::vector<records::OvertimeRateRecord> rates = std::vector<records::OvertimeRateRecord>(4);
  std::vector<records::CalcBaseRecord> bases = std::vector<records::CalcBaseRecord>(4);
  records::PayrollRecord payroll;
  records::PeriodPayRecord period;
  std::optional<records::PayAdjustmentRecord> adjustment;  // at period.AdjRecordNo
  std::optional<records::PersonalPayRecord> personal;      // "P!PerPay.DAT"
  std::optional<records::PayrollExtraRecord> extra;        // "P!Roll2.DAT"
  // The fund, social-security and tax tables of the period folder, each
  // written when it holds something (a table file name may be changed).
  std::vector<records::FundTableRecord> fundTables;        // "P!TaPool.DAT"
  std::vector<records::FundConditionRecord> fundRows;
  std::string fundRowsFile = "P!Pool.DAT";
  std::optional<records::SocialSecurityRecord> socialSecurity;
  std::string socialSecurityFile = "P!Ins.DAT";
  std::optional<records::TaxParameterRecord> taxParameters;  // "P!Tax.DAT" record 1
  std::vector<records::TaxBracketRecord> taxBands;           // records 2 on
  std::string workDate = "31-05-2547";
  std::string rounding = "0";

  // A monthly employee on 30,000.00 in a group of one period a month with
  // three regular incomes and two deductions, three irregular incomes and
  // two deductions, and the four overtime rates as multipliers.
  static PayCompany Monthly() {
    PayCompany c;
    c.person.EmployeeCode = "000001";
    c.person.WorkStatusCode = "01";
    c.person.StartDate = "01-01-2540";
    c.system.RegularIncomeCount = "03";
    c.system.RegularDeductionCount = "02";
    c.system.IrregularIncomeCount = "03";
    c.system.IrregularDeductionCount = "02";
    c.system.CurrentPeriod = "05-2547";
    c.system.CalcFlag = "A";
    c.group.PayGroupCode = "01";
    c.group.InUse = "*";
    c.group.SalaryThisPeriod = "*";
    c.group.RoundingMethod = "1";
    c.group.PaymentsPerMonth = 1;
    c.group.SalaryPeriodMask = 1;
    c.group.RegularItemPeriods.fill(1);
    c.group.CurrentPeriodIndex = 0;
    const char* names[25] = {"POSITION", "LIVING", "TRAVEL", "", "", "", "", "", "MEALS", "CO-OP",
                             "BONUS", "COMMISSION", "DILIGENCE", "", "", "", "", "", "", "",
                             "", "", "", "LATE", "ABSENCE"};
    for (int i = 0; i < 25; ++i) {
      c.items[static_cast<std::size_t>(i)].ItemName = names[i];
      c.items[static_cast<std::size_t>(i)].ItemShortNameThai = names[i];
      c.items[static_cast<std::size_t>(i)].ItemShortNameEnglish = names[i];
    }
    const float multipliers[4] = {1, 1.5f, 2, 3};
    for (int i = 0; i < 4; ++i) {
      c.rates[static_cast<std::size_t>(i)].OtMultiplier = multipliers[i];
      c.rates[static_cast<std::size_t>(i)].OtMethod = "1";
      c.rates[static_cast<std::size_t>(i)].InUse = "*";
    }
    for (auto& b : c.bases) {
      b.BaseWageMark = "2";
      b.BaseOtMarks = "0000";
      b.BaseRegularMarks = "0000000000";
      b.BaseIrregularMarks = "000000000000000";
    }
    c.payroll.RecordMarker = records::kRecordMarker;
    c.payroll.PayGroupCode = "01";
    c.payroll.Salary = 30000;
    c.payroll.InUse = "*";
    c.payroll.CalcStamp = " ";
    c.period.RecordMarker = records::kRecordMarker;
    return c;
  }

  // A daily worker: work status "02" of pay type "D", 26 days of 8 hours.
  void MakeDaily(double dailyWage) {
    records::WorkStatusRecord s;
    s.WorkStatusCode = "02";
    s.PayType = "D";
    s.DaysPerMonth = "26";
    s.HoursPerDay = "8";
    status = s;
    person.WorkStatusCode = "02";
    payroll.Salary = dailyWage;
  }
  // The pay type and the salary (a daily or hourly wage for a type other
  // than "M", of a status of 26 days of 8 hours).
  void PayTypeAndSalary(char payType, double salary) {
    if (payType != 'M') {
      MakeDaily(salary);
      status->PayType[0] = payType;
    }
    payroll.Salary = salary;
  }
  // An overtime base of the wage and 23 items whose names and amounts take
  // more lines than the page has for them: 30,000 and 8 regular incomes of
  // 1,000.50 to 1,007.50 (38,032), 10 hours at rate 1.5.
  static PayCompany LongOvertimeBase() {
    PayCompany c = Monthly();
    c.system.RegularIncomeCount = "08";
    c.system.IrregularIncomeCount = "15";
    c.system.IrregularDeductionCount = "00";
    c.bases[0].BaseRegularMarks = "2222222222";
    c.bases[0].BaseIrregularMarks = "222222222222222";
    for (int i = 0; i < 25; ++i)
      c.items[static_cast<std::size_t>(i)].ItemName = "ALLOWANCE NUMBER " + std::to_string(i + 1);
    for (int s = 0; s < 8; ++s) c.payroll.RegularItems[static_cast<std::size_t>(s)] = 1000.5 + s;
    c.period.OtHours15 = 10;
    return c;
  }
  // A loan of 10,000 repaid 1,000 in periods 2 and 4 of five a month, the
  // period being the second.
  static PayCompany FivePaymentLoan() {
    PayCompany c = Monthly();
    c.group.PaymentsPerMonth = 5;
    c.group.CurrentPeriodIndex = 1;
    c.payroll.LoanPrincipal = 10000;
    c.payroll.LoanInstalment = 1000;
    c.payroll.LoanPeriodMask = 0b01010;
    c.period.LoanRepayment = 1000;
    return c;
  }
  // A single taxpayer in May on a wage of 50,000 (wage-type income) with
  // 200,000 of income and 10,000 of tax in the earlier months: 600,000 a
  // year, an annual tax of 42,000 and 4,000 a period over the 8 periods left.
  // Irregular slot 2 is occasional income; the flat rate is 3 %.
  static PayCompany Taxed() {
    PayCompany c = Monthly();
    c.Born("01-01-2510");
    c.person.EmployeeCode = "000001";
    c.person.ThaiName = "สมชาย ใจดี"_tis;
    c.person.DepartmentCode = "ADM";
    c.bases[3].BaseWageMark = "2";
    c.bases[3].BaseIrregularMarks = "040000000000000";
    c.period.WageAmount = 50000;
    c.period.WageTypeIncomeYear = 200000;
    c.period.TaxDeductionYear = 10000;
    c.payroll.Salary = 50000;
    c.payroll.MaritalStatus = "1";
    c.payroll.TaxNumber = "3100500123";
    c.group.TaxMethod = "1";
    c.group.TaxPeriod = "1";
    c.group.TaxPayer = "1";
    c.group.RemainderRule = "1";
    c.group.LumpRate = 3;
    records::TaxParameterRecord x;
    x.ExpenseRate = 40;
    x.ExpenseCap = 60000;
    x.SelfAllowance = 30000;
    x.FundAllowanceCap = 10000;
    x.InUse = "*";
    c.taxParameters = x;
    const std::pair<float, double> bands[] = {{0, 100000}, {10, 400000}, {20, 500000}, {30, 3000000}, {37, 1e12}};
    for (const auto& [rate, width] : bands) {
      records::TaxBracketRecord b;
      b.Rate = rate;
      b.BandWidth = width;
      b.InUse = "*";
      c.taxBands.push_back(b);
    }
    return c;
  }
  // The personal record with the birth date.
  void Born(std::string_view birthDate) {
    records::PersonalPayRecord p;
    p.RecordMarker = records::kRecordMarker;
    p.BirthDate = birthDate;
    personal = p;
  }
  // Every amount of the period stands: the stamp is the pass's mark.
  void Calculated() { payroll.CalcStamp = system.CalcFlag.str(); }
  // The adjustment record of a salary change within the period.
  void SalaryChange(double oldSalary, float oldDays) {
    payroll.OldSalary = oldSalary;
    period.AdjRecordNo = 2;
    records::PayAdjustmentRecord a;
    a.RecordMarker = records::kRecordMarker;
    a.OldWorkDays = oldDays;
    a.Reserved69.b.fill(' ');
    a.Reserved78.b.fill(' ');
    a.RecordStatus = "*";
    adjustment = a;
  }
};

inline const char* const kPeriodFolder = "..\\Y2547M05\\";
inline const char* const kMasterFolder = "..\\MASTER\\";

// The files of the company as the tests compare them.
struct CompanyFiles {
  std::string pay, roll, adjustment;
  bool operator==(const CompanyFiles&) const = default;
};

class PayRulesTest : public CompanyFolders {
 protected:
  void TearDown() override {
    set.reset();
    CompanyFolders::TearDown();
  }

  void Write(const PayCompany& c) {
    set.reset();
    platform::CurrentFiles().CloseAll();
    company = c;
    dir.Write("MASTER/J!Person.DAT", records::Encode(c.person));
    for (const char* name : {"MASTER/J!Status.INX", "MASTER/J!Status.dat"})
      if (dir.Exists(name)) std::filesystem::remove(dir / name);
    if (c.status) {
      ASSERT_EQ(lib::CreateIndexFile("..\\MASTER\\J!Status", 2), platform::Outcome::Done);
      auto& files = platform::CurrentFiles();
      ASSERT_EQ(files.Open(200, "..\\MASTER\\J!Status.INX", platform::FileMode::Random, lib::IndexRecordLength(2)),
                platform::Outcome::Done);
      std::int32_t record = 1;
      std::int16_t status = 0;
      lib::IndexOp(200, lib::kIndexAddGiven, c.status->WorkStatusCode.view(), record, status);
      ASSERT_EQ(status, 0);
      files.Close(200);
      dir.Write("MASTER/J!Status.dat", records::Encode(*c.status));
    }
    dir.Write("Y2547M05/P!System.SYS", records::Encode(c.system));
    dir.Write("Y2547M05/P!IdPay.DAT", records::Encode(c.group));
    dir.Write("Y2547M05/P!InOut.DAT", Join(c.items));
    dir.Write("Y2547M05/P!OT.DAT", Join(c.rates));
    dir.Write("Y2547M05/P!Calu.DAT", Join(c.bases));
    dir.Write("MASTER/P!Roll.DAT", records::Encode(c.payroll));
    dir.Write("MASTER/P!Pay.DAT", records::Encode(c.period));
    if (dir.Exists("MASTER/P!PayADJ.DAT")) std::filesystem::remove(dir / "MASTER/P!PayADJ.DAT");
    if (c.adjustment) PutRecord("MASTER/P!PayADJ.DAT", c.period.AdjRecordNo, *c.adjustment);
    auto place = [&](const std::string& rel, bool wanted, const std::string& bytes) {
      if (dir.Exists(rel)) std::filesystem::remove(dir / rel);
      if (wanted) dir.Write(rel, bytes);
    };
    place("MASTER/P!PerPay.DAT", c.personal.has_value(), c.personal ? records::Encode(*c.personal) : "");
    place("MASTER/P!Roll2.DAT", c.extra.has_value(), c.extra ? records::Encode(*c.extra) : "");
    for (const auto& e : std::filesystem::directory_iterator(dir / "Y2547M05")) {
      const std::string n = e.path().filename().string();
      if (n.rfind("P!Pool", 0) == 0 || n.rfind("P!Ins", 0) == 0 || n == "P!TaPool.DAT" || n == "P!Tax.DAT")
        std::filesystem::remove(e.path());
    }
    if (!c.fundTables.empty()) dir.Write("Y2547M05/P!TaPool.DAT", Join(c.fundTables));
    if (!c.fundRows.empty()) dir.Write("Y2547M05/" + c.fundRowsFile, Join(c.fundRows));
    if (c.socialSecurity) dir.Write("Y2547M05/" + c.socialSecurityFile, records::Encode(*c.socialSecurity));
    if (c.taxParameters)
      dir.Write("Y2547M05/P!Tax.DAT", records::Encode(*c.taxParameters) + Join(c.taxBands));
  }

  pay::CalcContext Context() const {
    pay::CalcContext ctx;
    ctx.periodFolder = kPeriodFolder;
    ctx.masterFolder = kMasterFolder;
    ctx.workDate = company.workDate;
    ctx.roundingSetting = company.rounding;
    return ctx;
  }

  // Opens the record set over the company as written.
  pay::OpenResult Open(pay::CalcOpen request = {}) {
    set = std::make_unique<pay::CalcRecordSet>(Context());
    auto& files = platform::CurrentFiles();
    EXPECT_EQ(files.Open(3, "..\\MASTER\\J!Person.DAT", platform::FileMode::Random, records::PersonRecord::kLength),
              platform::Outcome::Done);
    request.personNumber = 1;
    return set->Open(request);
  }
  void OpenOrFail(pay::CalcOpen request = {}) {
    pay::OpenResult r = Open(request);
    ASSERT_TRUE(r.Opened()) << r.message;
  }

  CompanyFiles Files() const {
    return {dir.Read("MASTER/P!Pay.DAT"), dir.Read("MASTER/P!Roll.DAT"),
            dir.Exists("MASTER/P!PayADJ.DAT") ? dir.Read("MASTER/P!PayADJ.DAT") : std::string()};
  }
  records::PeriodPayRecord FiledPeriod() const { return GetRecord<records::PeriodPayRecord>("MASTER/P!Pay.DAT", 1); }
  records::PayrollRecord FiledPayroll() const { return GetRecord<records::PayrollRecord>("MASTER/P!Roll.DAT", 1); }
  records::PayAdjustmentRecord FiledAdjustment() const {
    return GetRecord<records::PayAdjustmentRecord>("MASTER/P!PayADJ.DAT", company.period.AdjRecordNo);
  }

  template <class R>
  static std::string Join(const std::vector<R>& rs) {
    std::string all;
    for (const auto& r : rs) all += records::Encode(r);
    return all;
  }

  PayCompany company;
  std::unique_ptr<pay::CalcRecordSet> set;
};

// An outlet that keeps what it is given: the pages shown (with their
// margins), the pages printed, the progress reported and the item lists it
// was asked to run (which it leaves as they are, or hands to a function).
class CapturingOutlet : public pay::ExplanationOutlet {
 public:
  struct Shown {
    pay::ExplanationPage page;
    int margin = 0;
  };
  void Show(const pay::ExplanationPage& page, int margin) override { shown.push_back({page, margin}); }
  platform::Outcome Print(const pay::ExplanationPage& page) override {
    printed.push_back(page);
    return platform::Outcome::Done;
  }
  void Progress(long current, long total, int row) override { progress.push_back({current, total, row}); }
  void RunItemList(pay::CalcRecordSet& s, pay::ExplanationSink& sink, pay::PayItemList& list) override {
    lists.push_back(list);
    if (onList) onList(s, sink, list);
  }

  std::vector<Shown> shown;
  std::vector<pay::ExplanationPage> printed;
  std::vector<std::array<long, 3>> progress;
  std::vector<pay::PayItemList> lists;
  std::function<void(pay::CalcRecordSet&, pay::ExplanationSink&, pay::PayItemList&)> onList;
};

// A sink that views and prints every page on a capturing outlet.
struct ViewAndPrint {
  CapturingOutlet outlet;
  pay::ExplanationSink sink;
  ViewAndPrint() {
    sink.view = 1;
    sink.print = 1;
    sink.outlet = &outlet;
  }
};

// The page's lines 1-25 that are not empty, as "n: text" in UTF-8.
inline std::vector<std::string> PageLines(const pay::ExplanationPage& page) {
  std::vector<std::string> out;
  for (int i = 1; i <= pay::ExplanationPage::kLastLine; ++i)
    if (!page.Line(i).empty()) out.push_back(std::to_string(i) + ": " + text::TisToUtf8(page.Line(i)));
  return out;
}

}  // namespace payroll::testing

namespace payroll::testing {

// What one run of a rule in both forms gave.
struct BothForms {
  double result = 0;
  CompanyFiles files;       // after the rule and a store
  CapturingOutlet outlet;   // what the sink run showed and printed
};

// Runs rule(set, sink) twice over the same company: without a sink, and
// with a sink that views and prints on a capturing outlet; each run ends
// with a store. The two must give the same result and leave the same
// files; when the amounts stand, neither run may change a file.
class BothFormsTest : public PayRulesTest {
 protected:
  template <class Rule>
  BothForms RunBothForms(const PayCompany& c, Rule rule) {
    BothForms out;
    Write(c);
    const CompanyFiles before = Files();
    OpenResultOrFail();
    const bool stand = set->AmountsStand();
    const double plain = rule(*set, static_cast<pay::ExplanationSink*>(nullptr));
    EXPECT_EQ(set->Store(), platform::Outcome::Done);
    const CompanyFiles plainFiles = Files();

    Write(c);
    OpenResultOrFail();
    ViewAndPrint explained;
    out.result = rule(*set, &explained.sink);
    EXPECT_EQ(set->Store(), platform::Outcome::Done);
    out.files = Files();
    out.outlet = explained.outlet;
    out.outlet.onList = nullptr;
    EXPECT_EQ(plain, out.result) << "the two forms differ";
    EXPECT_TRUE(plainFiles == out.files) << "the two forms stored differently";
    if (stand) {
      EXPECT_TRUE(before == out.files) << "amounts that stand were written";
    }
    return out;
  }

  void OpenResultOrFail() {
    pay::OpenResult r = Open();
    EXPECT_TRUE(r.Opened()) << text::TisToUtf8(r.message);
  }
};

}  // namespace payroll::testing
