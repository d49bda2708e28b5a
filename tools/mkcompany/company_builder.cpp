/*
 * Builds the folder of a complete sample payroll company from a text description. ReadCompanyText
 * turns the blocks of the description into one Company in memory and checks how they refer to each
 * other; MakePayRecords then works out the months before the pay month, and MakeStaff repeats the
 * employees to the number asked for. Only after that does BuildSampleCompany create folders, so a
 * faulty description leaves nothing on disk. WriteCompany uses paths relative to the program
 * folder and therefore runs while EnterFolder has made it the current one. Failures travel as
 * exceptions; missing help files only add a note.
 */
#include "company_builder.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "lib/dates.hpp"
#include "lib/index.hpp"
#include "lib/satang.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "platform/errors.hpp"
#include "platform/files.hpp"
#include "records/bank_branch_record.hpp"
#include "records/bank_run_records.hpp"
#include "records/employment_checks.hpp"
#include "records/month_year.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "records/rate_tables.hpp"
#include "records/system_record.hpp"
#include "records/tax_records.hpp"
#include "records/user_rights.hpp"
#include "sample_file.hpp"

namespace payroll::tools {

namespace fs = std::filesystem;
using namespace payroll::records;
using text::Mid;
using text::ZeroPad;

namespace {

// A DOS path relative to the program folder, so it leads to the right place only while PROG is the
// current folder.
const std::string kMaster = "..\\MASTER\\";

// Everything held about one employee. The parts go to separate files, joined only by standing at
// the same record number in each, so those files must be written in the same order.
struct Employee {
  PersonRecord person;
  PersonalPayRecord personal = BlankPersonalPayRecord();
  PayrollRecord payroll = BlankPayrollRecord(BlankForm::EmployeeMaster);
  PeriodPayRecord period;
  YearRecord year;
  MonthRecord month;
  PayrollExtraRecord extra;
  EmployeeAccessRecord access;
  // Not a field of any record: FillEarlierMonths copies it into each month worked.
  double taxPerMonth = 0;
};

// The whole description in memory. The maps are keyed by record number, and their ascending order
// is what Writer::Numbered relies on to place the records.
struct Company {
  std::string lineTh, lineEn;  // UTF-8, for the settings
  CompanyRecord record;
  SystemRecord system;
  std::string periodCode;  // "Y2547M05"
  std::string workDate;    // the last day of the pay month
  int payMonth = 0;
  std::map<long, UserAccountRecord> accounts;
  std::map<long, UserRightsRecord> rights;
  std::vector<WorkStatusRecord> statuses;
  std::vector<BankBranchRecord> banks;
  std::vector<PayGroupRecord> groups;
  std::map<long, PayItemRecord> items;  // record number 1-25
  // 26 places let record numbers 1 to 25 index it directly; place 0 stands idle.
  std::array<bool, 26> deduction{};     // by record number
  std::map<long, OvertimeRateRecord> overtime;
  std::map<long, CalcBaseRecord> bases;
  std::map<long, FundConditionRecord> fundRows;
  std::map<long, FundTableRecord> fundTables;
  SocialSecurityRecord socsec;
  TaxParameterRecord tax;
  std::map<long, TaxBracketRecord> bands;
  std::vector<Employee> employees;
};

// ---------------------------------------------------------------------------
// Reading the description

int DaysInMonth(int month, const std::string& yearBE) {
  // The first of the month is passed as a date and the number of days comes back through the last
  // argument; 999 stands until the call overwrites it.
  float days = 999;
  lib::CheckDateText("01-" + ZeroPad(month, 2) + "-" + yearBE, 1, 1, days);
  return static_cast<int>(days);
}

// One digit for each component of a calculation base, which MarkedTotal compares with the mark it
// looks for. A key left out gives zeros, so a width of 4 yields "0000".
std::string Marks(BlockValues& v, std::string_view key, std::size_t width) {
  if (!v.Has(key)) return std::string(width, '0');
  std::string t = v.Text(key, width);
  if (t.size() != width || t.find_first_not_of("0123456789") != std::string::npos)
    v.Fail(key, std::to_string(width) + " digits expected");
  return t;
}

// A decimal text for a fixed field (the work-status numbers).
std::string NumberField(BlockValues& v, std::string_view key, std::size_t width) {
  std::string t = text::NumberText(v.Number(key));
  // The width is measured on the finished text, so a decimal point and the decimals take up places
  // too.
  if (t.size() > width) v.Fail(key, "more than " + std::to_string(width) + " characters");
  return t;
}

void ReadCompany(BlockValues& v, const std::string&, Company& c) {
  c.lineTh = text::TisToUtf8(v.Text("name_th", 60));
  c.lineEn = text::TisToUtf8(v.Text("name_en", 50));
  c.record.CompanyNameEnglish = v.Text("name_en", 50);
  c.record.CompanyCode = v.Text("bank_code", 10);
  c.record.InUse = "*";
  const std::string month = v.Text("pay_month", 7);
  // The month is tested by making it a date on the first; comparing the result with the input also
  // refuses a text that the check would have altered.
  if (month.size() != 7 || ValidateDateEntry("01-" + month, kBuddhistEra, kBuddhistEra) != "01-" + month)
    v.Fail("pay_month", "MM-YYYY of the Buddhist era expected");
  c.payMonth = static_cast<int>(text::Val(month.substr(0, 2)));
  // For "05-2547" this gives "Y2547M05", and the next line gives "31-05-2547". The period folder
  // and the month file are named from these two, so both must come from the same entry.
  c.periodCode = "Y" + month.substr(3, 4) + "M" + month.substr(0, 2);
  c.workDate = ZeroPad(DaysInMonth(c.payMonth, month.substr(3, 4)), 2) + "-" + month;
  c.system.CurrentPeriod = month;
  c.system.CalcFlag = v.Text("calc_flag", 1);
}

void ReadUser(BlockValues& v, const std::string&, Company& c) {
  // One number keys both the account and the rights, so a user stands at the same record number in
  // both files.
  const long n = v.IdNumber(1, 999);
  UserAccountRecord& a = c.accounts[n];
  a.UserCode = v.Text("code", 3);
  a.DeletedMark = v.YesNo("deleted") ? "D" : " ";
  UserRightsRecord& r = c.rights[n];
  r.RecordMarker = kRecordMarker;
  r.InUse = "*";
  const std::string held = v.Text("rights", 9);
  if (held == "all") {
    // Right i is the byte of value i at place i - 1, not a digit character. "all" fills ten
    // places, while digits reach only the first nine.
    for (int i = 1; i <= 10; ++i) r.RightsBytes.b[static_cast<std::size_t>(i - 1)] = static_cast<char>(i);
  } else {
    if (held.find_first_not_of("123456789") != std::string::npos) v.Fail("rights", "\"all\" or digits 1-9 expected");
    // The digit '3' puts the value 3 at index 2; places not named keep what a new record holds.
    for (char d : held) r.RightsBytes.b[static_cast<std::size_t>(d - '1')] = static_cast<char>(d - '0');
  }
}

void ReadStatus(BlockValues& v, const std::string& code, Company& c) {
  WorkStatusRecord s;
  // The code arrives already in TIS-620 and within its width, as ReadCompanyText checks both
  // before calling a reader.
  s.WorkStatusCode = code;
  s.StatusName1 = v.Text("name_th", 15);
  s.StatusName2 = v.Text("name_en", 15);
  s.PayType = v.Choice("pay_type", "MDHIO", 'M');
  s.DaysPerMonth = NumberField(v, "days", 2);
  s.HoursPerDay = NumberField(v, "hours", 5);
  s.RecordFlag = "*";
  c.statuses.push_back(s);
}

void ReadBank(BlockValues& v, const std::string& code, Company& c) {
  BankBranchRecord b;
  b.BranchCode = code;
  const long bank = v.Whole("bank", 1, 1, 16);
  const long group = v.Whole("branch_group", 1, 1, 9);
  // The group makes the hundreds and the bank the last two digits: group 2 and bank 14 give 214.
  // The ranges above keep the result between 101 and 916.
  b.BankGroup = static_cast<std::int16_t>(group * 100 + bank);
  b.BranchName = v.Text("name", 30);
  b.InUse = "*";
  c.banks.push_back(b);
}

void ReadPayGroup(BlockValues& v, const std::string& code, Company& c) {
  PayGroupRecord g;
  g.PayGroupCode = code;
  g.PayGroupName = v.Text("name", 20);
  // Read before the period masks and the period index, because it sets the range in which they are
  // read.
  const int payments = static_cast<int>(v.Whole("payments", 1, 1, 5));
  g.PaymentsPerMonth = static_cast<std::int16_t>(payments);
  g.SalaryPeriodMask = v.Periods("salary_periods", payments);
  // The array's own size is passed, so that one mask is asked for each regular item and the copy
  // below matches the array.
  const auto items = v.PeriodsEach("item_periods", payments, g.RegularItemPeriods.size());
  std::copy(items.begin(), items.end(), g.RegularItemPeriods.begin());
  g.CashBankPeriodMask = v.Periods("bank_periods", payments);
  g.InUse = "*";
  g.SalaryThisPeriod = v.YesNo("salary_this_period", true) ? "*" : " ";
  g.CurrentPeriodIndex = static_cast<std::int16_t>(v.Whole("period_index", 0, 0, payments - 1));
  g.TaxPayer = v.Choice("tax_payer", "12", '1');
  g.TaxPeriod = v.Choice("tax_period", "12", '1');
  g.TaxMethod = v.Choice("tax_method", "1234", '1');
  g.LumpRate = static_cast<float>(v.Number("lump_rate"));
  g.RoundingMethod = v.Choice("rounding", "1234567", '1');
  g.SocSecPeriod = v.Choice("socsec_period", "12", '1');
  g.RemainderRule = v.Choice("remainder", "123", '1');
  g.FundPeriod = v.Choice("fund_period", "12", '1');
  c.groups.push_back(g);
}

void ReadItem(BlockValues& v, const std::string&, Company& c) {
  // Slots 1 to 10 are the regular items and 11 to 25 the irregular ones; CountItems later checks
  // how each class is filled.
  const long slot = v.IdNumber(1, 25);
  PayItemRecord& r = c.items[slot];
  r.ItemName = v.Text("name", 20);
  r.ItemShortNameThai = v.Text("short_th", 10);
  r.ItemShortNameEnglish = v.Text("short_en", 10);
  r.ItemCalcMethod = v.Choice("method", "12", ' ');
  r.ItemRate = v.Number("rate");
  r.ItemKind = v.Choice("kind", "23456", ' ');
  c.deduction[static_cast<std::size_t>(slot)] = v.YesNo("deduction");
}

void ReadOvertime(BlockValues& v, const std::string&, Company& c) {
  OvertimeRateRecord& r = c.overtime[v.IdNumber(1, 4)];
  r.OtMultiplier = static_cast<float>(v.Number("multiplier"));
  r.OtMethod = v.Choice("method", "12", '1');
  r.OtDaysPerMonth = static_cast<float>(v.Number("days"));
  r.OtHoursPerDay = static_cast<float>(v.Number("hours"));
  r.InUse = "*";
}

void ReadBase(BlockValues& v, const std::string&, Company& c) {
  // All four bases must be given. The earlier months use number 2 for social security, 3 for the
  // fund and 4 for the three kinds of income.
  CalcBaseRecord& r = c.bases[v.IdNumber(1, 4)];
  r.BaseWageMark = Marks(v, "wage", 1);
  r.BaseOtMarks = Marks(v, "overtime", 4);
  r.BaseRegularMarks = Marks(v, "regular", 10);
  r.BaseIrregularMarks = Marks(v, "irregular", 15);
}

void ReadFundRow(BlockValues& v, const std::string&, Company& c) {
  // The number also sets the order of trial: FundShares goes through the rows from the lowest
  // number and takes the first that fits.
  FundConditionRecord& r = c.fundRows[v.IdNumber(1, 99)];
  r.ConditionLimit = static_cast<float>(v.Number("limit"));
  r.ConditionUnit = v.Choice("unit", "123", '3');
  r.EmployeeRate = v.Number("employee_rate");
  r.EmployeeRateKind = v.Choice("employee_kind", "12", '2');
  r.CompanyRate = v.Number("company_rate");
  r.CompanyRateKind = v.Choice("company_kind", "12", '2');
  r.ConditionOption = v.Choice("option", "123", ' ');
  r.ConditionActive = v.YesNo("active", true) ? "*" : " ";
}

void ReadFundTable(BlockValues& v, const std::string&, Company& c) {
  FundTableRecord& r = c.fundTables[v.IdNumber(1, 99)];
  r.FundMethod = v.Choice("method", "12345", '1');
  r.FundSalaryDays = NumberField(v, "salary_days", 3);
  r.FundCapAmount = v.Number("cap");
  r.FundExcessRate = static_cast<float>(v.Number("excess_rate"));
}

void ReadSocialSecurity(BlockValues& v, const std::string&, Company& c) {
  SocialSecurityRecord& r = c.socsec;
  r.SocSecRate = static_cast<float>(v.Number("rate"));
  r.SocSecActive = "*";
  r.SocSecMinBase = v.Number("min_base");
  r.SocSecMaxBase = v.Number("max_base");
  r.SocSecRounding = v.Choice("rounding", "1234567", '1');
  // FillEarlierMonths clamps a wage between these two, and std::clamp has no defined result when
  // the upper bound is below the lower.
  if (r.SocSecMaxBase < r.SocSecMinBase) v.Fail("max_base", "below min_base");
}

void ReadTax(BlockValues& v, const std::string&, Company& c) {
  TaxParameterRecord& t = c.tax;
  t.ExpenseRate = static_cast<float>(v.Number("expense_rate"));
  t.ExpenseCap = v.Number("expense_cap");
  t.SelfAllowance = v.Number("self");
  t.SpouseAllowance = v.Number("spouse");
  t.ChildStudyingAllowance = v.Number("child_studying");
  t.ChildNotStudyingAllowance = v.Number("child_not_studying");
  t.LifeInsuranceCap = v.Number("life_insurance_cap");
  t.FundAllowanceCap = v.Number("fund_allowance_cap");
  t.LoanInterestCap = v.Number("loan_interest_cap");
  t.DonationRate = static_cast<float>(v.Number("donation_rate"));
  t.InUse = "*";
  t.FundExemptRate = static_cast<float>(v.Number("fund_exempt_rate"));
  t.FundExemptCap = v.Number("fund_exempt_cap");
  t.SpouseInsuranceCap = v.Number("spouse_insurance_cap");
  t.EducationDonationRate = static_cast<float>(v.Number("education_donation_rate"));
  t.SportDonationRate = static_cast<float>(v.Number("sport_donation_rate"));
}

void ReadBand(BlockValues& v, const std::string&, Company& c) {
  // The bands go into the same file as the tax parameters, band n starting n band lengths from its
  // beginning.
  TaxBracketRecord& b = c.bands[v.IdNumber(1, 99)];
  b.Rate = static_cast<float>(v.Number("rate"));
  b.BandWidth = v.Number("width");
  b.InUse = "*";
}

// "line one | line two" into two fields of 40.
void ReadAddress(BlockValues& v, std::string_view key, FixedText<40>& first, FixedText<40>& second) {
  const std::string both = v.Text(key, 90);
  const std::size_t bar = both.find('|');
  // Without a bar, substr up to npos takes the whole text as the first line and the second stays
  // empty.
  const std::string one(text::Trim(both.substr(0, bar)));
  const std::string two(bar == std::string::npos ? "" : text::Trim(both.substr(bar + 1)));
  // Measured after trimming, so the blanks around the bar do not count. The text is in TIS-620,
  // where a character is one byte.
  if (one.size() > 40 || two.size() > 40) v.Fail(key, "a line is longer than 40 bytes");
  first = one;
  second = two;
}

// Fills all the records of one employee except the year and month records, which MakePayRecords
// makes once every block has been read.
void ReadEmployee(BlockValues& v, const std::string& code, Company& c) {
  Employee e;
  PersonRecord& p = e.person;
  p.EmployeeCode = code;
  p.ThaiName = v.Text("name_th", 40);
  p.EnglishName = v.Text("name_en", 40);
  const std::string title = v.Text("title", 4);
  // 0 stands for a title that is none of the three and is refused on the next line.
  p.TitleCode = title == "mr" ? 1 : title == "mrs" ? 2 : title == "miss" ? 3 : 0;
  if (p.TitleCode == 0) v.Fail("title", "mr, mrs or miss expected");
  p.WorkStatusCode = v.Text("status", 2);
  p.DepartmentCode = v.Text("department", 10);
  p.StartDate = v.Date("start");
  if (p.StartDate.trimmed().empty()) v.Fail("start", "every employee has a start date");
  p.ResignDate = v.Date("resign");

  PersonalPayRecord& pp = e.personal;
  ReadAddress(v, "address_th", pp.ThaiAddress1, pp.ThaiAddress2);
  ReadAddress(v, "address_en", pp.EnglishAddress1, pp.EnglishAddress2);
  pp.BirthDate = v.Date("birth");
  pp.Nationality = v.Text("nationality", 15);
  pp.IdCardNumber = v.Text("id_card", 13);
  pp.IdCardIssuedAt = v.Text("id_card_issued_at", 30);

  PayrollRecord& r = e.payroll;
  r.PayGroupCode = v.Text("group", 2);
  r.ResignPeriod = static_cast<std::int16_t>(v.Whole("resign_period", 0, 0, 5));
  r.BankCode = v.Text("bank", 3);
  r.AccountNumber = v.Text("account", 10);
  r.Salary = v.Number("salary");
  // Left out, the old salary equals the present one.
  r.OldSalary = v.Number("old_salary", r.Salary);
  // Slots count from 1 in the description and from 0 in the record.
  for (auto [slot, amount] : v.Slots("regular", 10)) r.RegularItems[static_cast<std::size_t>(slot - 1)] = amount;
  for (auto [slot, amount] : v.Slots("irregular", 15)) r.IrregularItems[static_cast<std::size_t>(slot - 1)] = amount;
  r.SocSecNumber = v.Text("socsec_number", 10);
  r.TaxNumber = v.Text("tax_number", 10);
  r.MaritalStatus = v.Choice("marital", "12", '1');
  r.TaxFilingKind = v.Choice("filing", "12", '1');
  r.ChildrenStudying = v.Choice("children_studying", "0123456789", '0');
  r.ChildrenNotStudying = v.Choice("children_not_studying", "0123456789", '0');
  r.LifeInsurancePremium = v.Number("life_insurance");
  r.FundStartDate = v.Date("fund_start");
  r.FundJoinDate = v.Date("fund_join");
  r.Donation = v.Number("donation");
  r.LoanInterestPaid = v.Number("loan_interest_paid");
  r.LoanDate = v.Date("loan_date");
  r.LoanPeriodMask = v.Periods("loan_periods", 5);
  r.LoanPrincipal = v.Number("loan_principal");
  r.LoanInterest = v.Number("loan_interest");
  r.LoanInstalment = v.Number("loan_instalment");
  r.TaxCondition = v.Choice("tax_condition", "123", '1');
  // Assigned only when given, so that otherwise the value set by BlankPayrollRecord stays.
  if (v.Has("socsec_table")) r.SocSecTable = v.Text("socsec_table", 2);
  if (v.Has("fund_table")) r.FundTable = v.Text("fund_table", 2);
  r.ResignMidYear = v.YesNo("resign_mid_year") ? "2" : " ";
  r.EducationDonation = static_cast<std::int32_t>(v.Whole("education_donation", 0, 0, 99999999));
  r.SportDonation = static_cast<std::int32_t>(v.Whole("sport_donation", 0, 0, 99999999));
  // The limit is the largest value of the 16-bit field.
  r.SpousePremium = static_cast<std::int16_t>(v.Whole("spouse_premium", 0, 0, 32767));
  // Naming either key sets the flag, even with an amount of 0; former social security or fund
  // figures alone do not.
  const bool former = v.Has("former_income") || v.Has("former_tax");
  r.FormerEmployerFlag = former ? "*" : " ";
  r.FormerIncome = v.Number("former_income");
  r.FormerTaxWithheld = v.Number("former_tax");
  r.FormerSocSecDeduction = v.Number("former_socsec");
  r.FormerFundDeduction = v.Number("former_fund");

  PeriodPayRecord& pay = e.period;
  // Comes before the assignments below, so that the values read are put into a record already
  // initialised.
  InitPayRecord(pay, 3);
  pay.WorkDays = static_cast<float>(v.Number("work_days"));
  pay.OtHours1 = static_cast<float>(v.Number("ot_1"));
  pay.OtHours15 = static_cast<float>(v.Number("ot_15"));
  pay.OtHours2 = static_cast<float>(v.Number("ot_2"));
  pay.OtHours3 = static_cast<float>(v.Number("ot_3"));
  for (auto [slot, units] : v.Slots("irregular_units", 15))
    pay.IrregularItemUnits[static_cast<std::size_t>(slot - 1)] = units;
  pay.RecordStatus = v.Choice("record_status", "*Ii", ' ');

  // The marker depends on a key being present, not on its amount, so "rmf" given as 0 still sets
  // it.
  if (v.Has("rmf") || v.Has("ltf") || v.Has("parents")) e.extra.GroupMarker = "K_Z";
  e.extra.RmfAmount = v.Number("rmf");
  e.extra.LtfAmount = v.Number("ltf");
  e.extra.ParentFlags = v.Text("parents", 4);

  e.access.RecordMarker = kRecordMarker;
  e.access.RequiredRight = static_cast<std::int16_t>(v.Whole("access", 0, 0, 9));
  e.access.InUse = "*";
  e.taxPerMonth = v.Number("tax_per_month");
  // Moves the records out, so e and the references p, pp, r and pay must not be used after this.
  c.employees.push_back(std::move(e));
}

// The periods a mask names among the group's payments.
int PeriodsIn(std::int16_t mask, int payments) {
  // Bit k stands for payment k + 1, and bits beyond the group's payments are ignored. Mask 5
  // (binary 101) counts 2 with three payments but only 1 with two.
  int n = 0;
  for (int k = 0; k < payments; ++k)
    if (static_cast<unsigned>(mask) & (1u << k)) ++n;
  return n;
}

// Gives a pointer into c.groups, good only while that vector is unchanged, or null for an unknown
// code. CheckReferences tests for null so that later callers need not.
const PayGroupRecord* GroupOf(const Company& c, const FixedText<2>& code) {
  for (const auto& g : c.groups)
    if (g.PayGroupCode == code) return &g;
  return nullptr;
}

// Works as GroupOf does, with null for a code that no status block gave.
const WorkStatusRecord* StatusOf(const Company& c, const FixedText<2>& code) {
  for (const auto& s : c.statuses)
    if (s.WorkStatusCode == code) return &s;
  return nullptr;
}

// The counts of "P!System.SYS": incomes fill a class from its first slot,
// deductions from its last, without gaps.
void CountItems(Company& c) {
  // Counts incomes upwards from the first slot, then deductions downwards from the last. With
  // incomes in slots 1 to 3 and deductions in 9 and 10, the regular class gives 3 and 2.
  auto count = [&](long first, long slots, int& incomes, int& deductions) {
    incomes = deductions = 0;
    while (incomes < slots && c.items.count(first + incomes) && !c.deduction[static_cast<std::size_t>(first + incomes)])
      ++incomes;
    // The limit of slots - incomes keeps the two runs from meeting on the same slot.
    while (deductions < slots - incomes && c.items.count(first + slots - 1 - deductions) &&
           c.deduction[static_cast<std::size_t>(first + slots - 1 - deductions)])
      ++deductions;
    // An item outside both runs lies behind a gap or on the wrong side. The counts alone could not
    // describe it, so the sample is refused.
    for (long s = first; s < first + slots; ++s)
      if (c.items.count(s) && !(s < first + incomes || s >= first + slots - deductions))
        throw SampleError("item " + std::to_string(s) +
                          ": incomes fill their class from its first slot and deductions from its last, without gaps");
  };
  int n[4];
  // The regular class is slots 1 to 10, the irregular one the 15 slots from 11 to 25.
  count(1, 10, n[0], n[1]);
  count(11, 15, n[2], n[3]);
  c.system.RegularIncomeCount = ZeroPad(n[0], 2);
  c.system.RegularDeductionCount = ZeroPad(n[1], 2);
  c.system.IrregularIncomeCount = ZeroPad(n[2], 2);
  c.system.IrregularDeductionCount = ZeroPad(n[3], 2);
}

// Runs after the last block, so that an employee may stand before the group, status or bank it
// names. FillEarlierMonths depends on these checks, as it uses the group without testing for null.
void CheckReferences(const Company& c) {
  auto fail = [](const Employee& e, const std::string& what) {
    throw SampleError("employee " + e.person.EmployeeCode.trimmed() + ": " + what);
  };
  for (const Employee& e : c.employees) {
    if (!StatusOf(c, e.person.WorkStatusCode)) fail(e, "no status " + e.person.WorkStatusCode.str());
    if (!GroupOf(c, e.payroll.PayGroupCode)) fail(e, "no pay group " + e.payroll.PayGroupCode.str());
    const std::string bank = e.payroll.BankCode.trimmed();
    if (!bank.empty() && std::none_of(c.banks.begin(), c.banks.end(),
                                      [&](const BankBranchRecord& b) { return b.BranchCode == e.payroll.BankCode; }))
      fail(e, "no bank branch " + bank);
    // Dates are DD-MM-YYYY texts and Mid counts from 1, so place 7 with four characters is the
    // year.
    const std::string loan = e.payroll.LoanDate.trimmed();
    // The year record keeps the repayments of the pay year only.
    if (!loan.empty() && text::CompareBytes(Mid(loan, 7, 4), Mid(c.workDate, 7, 4)) != 0)
      fail(e, "the loan must date from the pay year");
  }
  if (c.groups.size() > static_cast<std::size_t>(PayGroupRecord::kMaxGroups))
    throw SampleError("more than 12 pay groups");
  // MarkedTotal fetches a base with at(), which would throw an error naming no base if one were
  // absent.
  for (int k = 1; k <= 4; ++k)
    if (!c.bases.count(k)) throw SampleError("the calculation base " + std::to_string(k) + " is missing");
}

// The kinds of block: the width of their code (0 a number, -1 none, and
// then the block stands once) and their reader.
struct BlockKind {
  const char* kind;
  int codeWidth;
  // Receives the block's values, its code in TIS-620 (empty for the kinds without a code) and the
  // company to fill. A kind with a number fetches it itself through IdNumber.
  void (*read)(BlockValues&, const std::string&, Company&);
};
// The only place that ties a block's name to its reader; a kind without a row here is refused as
// unknown.
const BlockKind kBlockKinds[] = {
    {"company", -1, ReadCompany},
    {"user", 0, ReadUser},
    {"status", 2, ReadStatus},
    {"bank", 3, ReadBank},
    {"paygroup", 2, ReadPayGroup},
    {"item", 0, ReadItem},
    {"overtime", 0, ReadOvertime},
    {"base", 0, ReadBase},
    {"fund_row", 0, ReadFundRow},
    {"fund_table", 0, ReadFundTable},
    {"socsec", -1, ReadSocialSecurity},
    {"tax", -1, ReadTax},
    {"band", 0, ReadBand},
    {"employee", 9, ReadEmployee},
};

// Reads the blocks in the order of the text, choosing the reader by kind, then makes the checks
// that need the whole company. The first error ends the reading with an exception.
Company ReadCompanyText(const std::string& utf8) {
  Company c;
  std::vector<SampleBlock> blocks = ParseSampleText(utf8);
  std::map<std::string, int> seen;  // kind and code, or kind and number: the first line
  for (SampleBlock& b : blocks) {
    BlockValues v(b);
    const BlockKind* k = nullptr;
    for (const BlockKind& x : kBlockKinds)
      if (b.kind == x.kind) k = &x;
    if (!k) throw SampleError(v.Where() + ": unknown kind of block");
    // True when the two disagree: a kind without a code that has one, or a kind that needs a code
    // or number and has none.
    if ((k->codeWidth < 0) != b.id.empty())
      throw SampleError(v.Where() + (k->codeWidth < 0 ? ": takes no code" : ": a code or number is missing"));
    std::string code;
    if (k->codeWidth > 0) {
      auto tis = text::Utf8ToTis(b.id);
      // The width is measured after conversion, because a Thai letter takes three bytes in UTF-8
      // and one in TIS-620.
      if (!tis || tis->size() > static_cast<std::size_t>(k->codeWidth))
        throw SampleError(v.Where() + ": a code of at most " + std::to_string(k->codeWidth) + " bytes");
      code = *tis;
    }
    // Numbers are compared by value, not by spelling. A kind without a code gives its name and a
    // trailing blank, such as "tax ", which also makes a second such block a duplicate.
    const std::string name = b.kind + " " + (k->codeWidth == 0 ? std::to_string(v.IdNumber(0, 999999)) : code);
    // A refused emplace leaves the first entry in place, so the message can name the line of the
    // earlier block.
    if (!seen.emplace(name, b.line).second)
      throw SampleError(v.Where() + ": given twice (also on line " + std::to_string(seen[name]) + ")");
    k->read(v, code, c);
    v.Finish();
  }
  // The blank at the end of each name is part of the key built above and must stay.
  for (const char* needed : {"company ", "socsec ", "tax "})
    if (!seen.count(needed)) throw SampleError(std::string("the sample has no ") + needed + "block");
  CountItems(c);
  CheckReferences(c);
  return c;
}

// ---------------------------------------------------------------------------
// The figures of the earlier months

// The components of a calculation base that carry mark, from a month's wage
// and regular items (incomes add, deductions subtract).
double MarkedTotal(const Company& c, long baseNumber, char mark, double wage, const std::array<double, 10>& regular) {
  // Each component carries one mark, so calls with different marks on the same base share the wage
  // and items out without counting any twice.
  const CalcBaseRecord& base = c.bases.at(baseNumber);
  double total = 0;
  if (base.BaseWageMark[0] == mark) total = lib::RoundToSatang(total + wage);
  for (std::size_t s = 0; s < regular.size(); ++s) {
    // An amount in a slot for which no item is defined does not count, whatever its mark.
    if (base.BaseRegularMarks[s] != mark || !c.items.count(static_cast<long>(s + 1))) continue;
    // With a wage of 10000, an income of 500 and a deduction of 200 all marked, the total is
    // 10300. Rounding at each step keeps binary remainders from adding up. The flags are indexed
    // by record number, hence s + 1.
    total = lib::RoundToSatang(c.deduction[s + 1] ? total - regular[s] : total + regular[s]);
  }
  return total;
}

// The employee's share and the company's of the first fund row that the
// membership (at the month's end) passes.
void FundShares(const Company& c, const PayrollRecord& r, const std::string& monthEnd, double base, double& employee,
                double& company) {
  // Both stay 0 when no active row fits.
  employee = company = 0;
  const double days = lib::DaysBetween(r.FundStartDate.view(), monthEnd, 1);
  for (const auto& [n, row] : c.fundRows) {
    if (row.ConditionActive[0] != '*') continue;
    // Unit 3 measures in years of 365 days, unit 2 in months of 30, the other in days. After 400
    // days a row in years measures 1.096, so a limit of 1 is passed over and a limit of 5 is
    // taken.
    const double measure = row.ConditionUnit[0] == '3' ? days / 365 : row.ConditionUnit[0] == '2' ? days / 30 : days;
    // A membership exactly at the limit goes on to the next row. Since the first fit wins, a row
    // with a high limit hides the later ones with lower limits.
    if (!(measure < row.ConditionLimit)) continue;
    // Kind 2 is a percentage of the base, so a rate of 3 on 10000 gives 300; otherwise the rate is
    // itself the amount.
    employee = row.EmployeeRateKind[0] == '2' ? lib::RoundToSatang(base * row.EmployeeRate / 100) : row.EmployeeRate;
    company = row.CompanyRateKind[0] == '2' ? lib::RoundToSatang(base * row.CompanyRate / 100) : row.CompanyRate;
    return;
  }
}

// Slots 1 to the pay month - 1 of the year record: each month the employee
// worked whole, from the standing data.
void FillEarlierMonths(const Company& c, Employee& e) {
  const PayrollRecord& r = e.payroll;
  const PayGroupRecord& g = *GroupOf(c, r.PayGroupCode);
  const WorkStatusTerms terms = TermsOfWorkStatus(StatusOf(c, e.person.WorkStatusCode));
  const std::string year = Mid(c.workDate, 7, 4);
  // A hyphen in the third place shows that a DD-MM-YYYY date has been filled in.
  const bool member = r.FundStartDate[2] == '-';
  // Declared outside the loop, so that each month's repayment lowers what later months can still
  // take.
  double loanLeft = r.LoanPrincipal + r.LoanInterest;
  YearRecord& y = e.year;
  for (int m = 1; m < c.payMonth; ++m) {
    const std::string first = "01-" + ZeroPad(m, 2) + "-" + year;
    const std::string last = ZeroPad(DaysInMonth(m, year), 2) + "-" + ZeroPad(m, 2) + "-" + year;
    const double resign = DateAsNumber(e.person.ResignDate.view());
    // A start after the first or a resignation before the last day makes the month partial. The
    // test for resign > 0 keeps the number 0 from passing as a resignation before every month.
    if (DateAsNumber(e.person.StartDate.view()) > DateAsNumber(first) || (resign > 0 && resign < DateAsNumber(last)))
      continue;
    const std::size_t s = static_cast<std::size_t>(m - 1);
    y.WorkDays[s] = terms.DaysPerMonth;
    y.SocSecDays[s] = terms.DaysPerMonth;
    double wage = r.Salary;
    // The salary is a rate per day or per hour for these two types: 50 an hour over 26 days of 8
    // hours gives 10400. The other types take it as the month's wage.
    if (terms.PayType == 'D') wage = r.Salary * terms.DaysPerMonth;
    if (terms.PayType == 'H') wage = r.Salary * terms.DaysPerMonth * terms.HoursPerDay;
    y.WageAmount[s] = wage = lib::RoundToSatang(wage);
    std::array<double, 10> regular{};
    for (std::size_t k = 0; k < regular.size(); ++k) {
      if (!c.items.count(static_cast<long>(k + 1))) continue;
      // The amount is per payment, so 500 named in two of the group's periods makes 1000 for the
      // month.
      regular[k] = lib::RoundToSatang(r.RegularItems[k] * PeriodsIn(g.RegularItemPeriods[k], g.PaymentsPerMonth));
      y.RegularItemAmounts[k][s] = regular[k];
    }

    const double ssBase = MarkedTotal(c, 2, '2', wage, regular);
    // With bounds of 1650 and 15000, a base of 20000 is held at 15000 and one of 1000 is raised to
    // 1650.
    double held = std::clamp(ssBase, c.socsec.SocSecMinBase, c.socsec.SocSecMaxBase);
    // Clamping would lift an empty or negative base to the minimum and charge a contribution on no
    // wage.
    if (ssBase <= 0) held = 0;
    // The small addition carries over a product that binary arithmetic leaves a hair below a
    // rounding boundary.
    double ss = c.socsec.SocSecRate * held / 100 + 0.0001;
    const std::int16_t method = static_cast<std::int16_t>(text::Val(c.socsec.SocSecRounding.view()));
    // The company's rounding method is applied by FormatAmount, which gives a text, so the amount
    // is read back from it.
    y.SocSecDeduction[s] = lib::RoundToSatang(text::Val(lib::FormatAmount(ss, method, 62)));
    // The year record keeps the base as earned, not the one held between the bounds.
    y.SocSecBase[s] = ssBase;

    // Shares begin with the first month that the membership covers from its first day; the length
    // of membership is then measured at the month's end.
    if (member && DateAsNumber(r.FundStartDate.view()) <= DateAsNumber(first))
      FundShares(c, r, last, MarkedTotal(c, 3, '2', wage, regular), y.FundDeduction[s], y.FundCompanyShare[s]);

    if (r.LoanInstalment > 0 && LoanCountsForMonth(r.LoanDate.view(), c.workDate, m)) {
      double paid = r.LoanInstalment * PeriodsIn(r.LoanPeriodMask, g.PaymentsPerMonth);
      // The last repayment is cut to what is left: with 1500 owed and 1000 a month, the months pay
      // 1000, 500 and then 0.
      paid = lib::RoundToSatang(std::min(paid, loanLeft));
      loanLeft = lib::RoundToSatang(loanLeft - paid);
      y.LoanRepayment[s] = paid;
    }
    // Taken as given in the description; no tax is worked out here.
    y.TaxDeduction[s] = e.taxPerMonth;
    // Marks 2, 3 and 4 of the same base divide the month's income into these three fields.
    y.WageTypeIncome[s] = MarkedTotal(c, 4, '2', wage, regular);
    y.YearlyTypeIncome[s] = MarkedTotal(c, 4, '3', wage, regular);
    y.OccasionalIncome[s] = MarkedTotal(c, 4, '4', wage, regular);
  }
}

// The order matters: the records are initialised, then the year's months filled, and only then are
// they summed into the period record, which reads what the step before wrote.
void MakePayRecords(const Company& c, Employee& e) {
  InitYearMonthRecord(e.year, 1, YearRecord::kSlots);
  // The month record is initialised only; no figures of earlier months go into it.
  InitYearMonthRecord(e.month, 1, MonthRecord::kSlots);
  FillEarlierMonths(c, e);
  AccumulateEarlierTotals(e.period, e.year, e.payroll.LoanDate.view(), c.workDate, 1, c.payMonth - 1);
}

// ---------------------------------------------------------------------------
// The staff: the sample's employees, repeated to the number asked for

// Employee k (0-based) is a copy of the sample's employee k modulo their
// number. The first round keeps the sample's codes and accounts; a later
// round r gives each copy its sample code followed by r, zero-padded to the
// code's nine bytes, and an account of its sample account's first three
// characters (the bank's part) followed by k + 1 in seven digits (a blank
// account stays blank). Codes and accounts are checked to be unique.
struct Staff {
  // Both vectors hold this many entries, and entry k belongs to the employee written at record k +
  // 1.
  long count = 0;
  std::vector<std::string> codes;     // 9 bytes each
  std::vector<std::string> accounts;  // 10 bytes each
};

Staff MakeStaff(const Company& c, long count) {
  const long sample = static_cast<long>(c.employees.size());
  if (sample == 0) throw SampleError("the sample has no employees to repeat");
  Staff s;
  // A count of 0 or less asks for the sample's employees just as they are.
  s.count = count > 0 ? count : sample;
  s.codes.reserve(static_cast<std::size_t>(s.count));
  s.accounts.reserve(static_cast<std::size_t>(s.count));
  std::set<std::string> codes, accounts;
  for (long k = 0; k < s.count; ++k) {
    // With three sample employees, k = 7 is a copy of number 1 in round 2.
    const Employee& e = c.employees[static_cast<std::size_t>(k % sample)];
    const long round = k / sample;
    std::string code = e.person.EmployeeCode.str();
    std::string account = e.payroll.AccountNumber.str();
    if (round > 0) {
      const std::string base = e.person.EmployeeCode.trimmed();
      const std::string number = std::to_string(round);
      // Tested before the padding below, which works with the places that the sample code leaves
      // free.
      if (base.size() + number.size() > code.size())
        throw std::runtime_error("no room in a code of 9 bytes for copy " + number + " of employee " +
                                 text::TisToUtf8(base) + ": ask for fewer employees");
      // For the code "E01" in round 2, six places are free and the copy becomes "E01000002".
      code = text::PadRight(base + ZeroPad(round, static_cast<int>(code.size() - base.size())), code.size());
      if (!text::Trim(account).empty()) {
        if (k + 1 > 9999999) throw std::runtime_error("the accounts of the copies have seven digits: ask for fewer employees");
        // The account "1234567890" becomes "1230000008" for k = 7. The running number differs for
        // each copy, so copies sharing a bank part stay apart.
        account = text::PadRight(account, 3).substr(0, 3) + ZeroPad(k + 1, 7);
      }
    }
    // A copy can meet a code of the sample itself: "A" in round 1 becomes "A00000001", which
    // another sample employee may already have.
    if (!codes.insert(code).second)
      throw std::runtime_error("the code " + text::TisToUtf8(text::RTrim(code)) + " would be given twice");
    // Blank accounts are left out of the test, since many employees may have none.
    if (!text::Trim(account).empty() && !accounts.insert(account).second)
      throw std::runtime_error("the account " + text::TisToUtf8(account) + " would be given twice");
    s.codes.push_back(std::move(code));
    s.accounts.push_back(std::move(account));
  }
  return s;
}

// ---------------------------------------------------------------------------
// Writing

// Gives every error up and keeps the first, so that the build stops there.
class StopOnError : public platform::ErrorHandler {
 public:
  platform::ErrorAction OnError(const platform::PlatformError& e) override {
    // Later errors may only follow from the first, so the first is the one reported.
    if (message.empty())
      message = "error " + std::to_string(e.number) + " in " + e.operation + " " + text::TisToUtf8(e.path);
    return platform::ErrorAction::Skip;
  }
  std::string message;
};

// Writes the files through the platform layer under DOS paths and turns each failure it tests into
// an exception. It holds only a reference to the error handler, which must outlive it.
class Writer {
 public:
  explicit Writer(StopOnError& errors) : errors_(errors) {}

  void Check(platform::Outcome o) const {
    if (!platform::Ok(o))
      throw std::runtime_error(errors_.message.empty() ? "a file operation failed" : errors_.message);
  }
  void WholeFile(const std::string& dosPath, const std::string& bytes) const {
    // This call returns its error number directly, so the message is built here and not taken from
    // the handler.
    if (int e = platform::TryWriteWholeFile(dosPath, bytes))
      throw std::runtime_error("error " + std::to_string(e) + " writing " + text::TisToUtf8(dosPath));
  }
  template <class R>
  void Records(const std::string& dosPath, const std::vector<R>& records) const {
    std::string bytes;
    // The encoded records are joined with nothing between them, so a record's place follows from
    // its number and length alone.
    for (const R& r : records) bytes += Encode(r);
    WholeFile(dosPath, bytes);
  }
  // n records, record k (0-based) given by bytesOf(k), written as they come
  // so that a large staff never stands in memory whole.
  template <class F>
  void Stream(const std::string& dosPath, long n, F bytesOf) const {
    auto& files = platform::CurrentFiles();
    constexpr int kFile = 3;
    // Opened before the loop, so the file is created even when n is 0.
    Check(files.Open(kFile, dosPath, platform::FileMode::Output));
    std::string chunk;
    for (long k = 0; k < n; ++k) {
      chunk += bytesOf(k);
      // Writes whenever 4 MB have gathered; the second test sends out the remainder with the last
      // record.
      if (chunk.size() >= (std::size_t{1} << 22) || k + 1 == n) {
        Check(files.Write(kFile, chunk));
        chunk.clear();
      }
    }
    files.Close(kFile);
  }
  // Records at their numbers; a number not given is a record of zero bytes.
  template <class R>
  void Numbered(const std::string& dosPath, const std::map<long, R>& records) const {
    std::string bytes;
    for (const auto& [n, r] : records) {
      // Record n starts at (n - 1) lengths. With a length of 10 and records 1 and 3, the buffer
      // grows from 10 to 20 bytes and record 3 follows. Keys must ascend from 1, or resize would
      // cut off records already placed.
      bytes.resize(static_cast<std::size_t>(n - 1) * R::kLength, '\0');
      bytes += Encode(r);
    }
    WholeFile(dosPath, bytes);
  }

  // An index pair made empty, then every (key, data record) added in turn:
  // each data record goes to the number the index gives its key.
  template <class R>
  void Index(const std::string& name, int keyLength, const std::vector<std::pair<std::string, R>>& entries) const {
    Check(lib::CreateIndexFile(name, keyLength));
    auto& files = platform::CurrentFiles();
    constexpr int kIndex = 1, kData = 2;
    Check(files.Open(kIndex, name + ".INX", platform::FileMode::Random, lib::IndexRecordLength(keyLength)));
    Check(files.Open(kData, name + ".DAT", platform::FileMode::Random, R::kLength));
    for (const auto& [key, data] : entries) {
      std::int32_t record = 0;
      std::int16_t status = 0;
      lib::IndexOp(kIndex, lib::kIndexAddNew, key, record, status);
      // Any other status stops the build, a key already present among them, so duplicate names or
      // codes do not go unnoticed.
      if (status != lib::kIndexDone)
        throw std::runtime_error(text::TisToUtf8(name) + ": adding \"" + text::TisToUtf8(key) + "\" gave status " +
                                 std::to_string(status));
      // Written under the number that IndexOp has just put into record, which is how a lookup in
      // the index finds its data.
      Check(files.Put(kData, record, Encode(data)));
    }
    files.Close(kIndex);
    files.Close(kData);
  }

 private:
  StopOnError& errors_;
};

std::string SettingsText(const Company& c) {
  std::ostringstream s;
  s << "# The settings of the sample company, written by mkcompany.\n"
    << "company_line_th = " << c.lineTh << "\n"
    << "company_line_en = " << c.lineEn << "\n"
    << "# Drive A: (the diskette of the bank and tax files) is the folder A\n"
    << "# beside this program folder.\n"
    << "drive_A = ../A\n";
  return s.str();
}

// Expects PROG to be the current folder and the handler behind errors to be installed already,
// since Check draws its messages from it.
void WriteCompany(const Company& c, const Staff& staff, StopOnError& errors) {
  const Writer w(errors);
  const std::string period = "..\\" + c.periodCode + "\\";

  // The program folder.
  w.WholeFile("PAYROLL.INI", SettingsText(c));
  w.Numbered(UserAccountRecord::kFileName, c.accounts);

  // The master folder: employee k at record k + 1 of every file.
  const std::size_t sample = c.employees.size();
  // Uses the same remainder as MakeStaff, so the code and account of entry k go with the records
  // of the employee they were made from.
  auto of = [&](long k) -> const Employee& { return c.employees[static_cast<std::size_t>(k) % sample]; };
  // A record the copies share with their sample employee, encoded once.
  auto shared = [&](const std::string& dosPath, auto member) {
    std::vector<std::string> bytes;
    for (const Employee& e : c.employees) bytes.push_back(Encode(e.*member));
    w.Stream(dosPath, staff.count, [&](long k) -> const std::string& { return bytes[static_cast<std::size_t>(k) % sample]; });
  };
  w.Stream(kMaster + PersonRecord::kFileName, staff.count, [&](long k) {
    // A copy is changed, because the sample employee serves every round.
    PersonRecord p = of(k).person;
    p.EmployeeCode = staff.codes[static_cast<std::size_t>(k)];
    return Encode(p);
  });
  shared(kMaster + PersonalPayRecord::kFileName, &Employee::personal);
  w.Stream(kMaster + PayrollRecord::kFileName, staff.count, [&](long k) {
    PayrollRecord r = of(k).payroll;
    r.AccountNumber = staff.accounts[static_cast<std::size_t>(k)];
    return Encode(r);
  });
  shared(kMaster + PeriodPayRecord::kFileName, &Employee::period);
  shared(kMaster + YearRecord::kFileName, &Employee::year);
  shared(kMaster + PayrollExtraRecord::kFileName, &Employee::extra);
  shared(kMaster + EmployeeAccessRecord::kFileName, &Employee::access);
  // Both indexes lead to the same record numbers. Copies share the Thai name of their sample
  // employee, so the code at the end is what keeps their name keys distinct.
  std::vector<std::pair<std::string, RecordNumberEntry>> byCode, byName;
  for (long k = 0; k < staff.count; ++k) {
    // Record numbers count from 1 and k from 0.
    const RecordNumberEntry number{static_cast<std::int32_t>(k + 1)};
    const std::string& code = staff.codes[static_cast<std::size_t>(k)];
    byCode.emplace_back(code, number);
    // The name key: the first ten bytes of the Thai name, then the code.
    byName.emplace_back(text::PadRight(of(k).person.ThaiName.view(), 10) + code, number);
  }
  w.Numbered(kMaster + UserRightsRecord::kFileName, c.rights);
  w.Records(kMaster + BankBranchRecord::kFileName, c.banks);
  w.Records(kMaster + CompanyRecord::kFileName, std::vector<CompanyRecord>{c.record});
  w.Index(kMaster + "J!Record", 9, byCode);
  w.Index(kMaster + "J!Sorted", 19, byName);
  std::vector<std::pair<std::string, WorkStatusRecord>> statuses;
  // The key is the code at its full width of two bytes, matching the key length given below.
  for (const auto& s : c.statuses) statuses.emplace_back(s.WorkStatusCode.str(), s);
  w.Index(kMaster + "J!Status", 2, statuses);

  // The period folder.
  std::vector<PayGroupRecord> groups = c.groups;
  // Sorted by the encoded bytes, so the order in the file does not depend on that of the
  // description. c is const, hence the copy.
  std::sort(groups.begin(), groups.end(), [](const PayGroupRecord& a, const PayGroupRecord& b) {
    return text::CompareBytes(Encode(a), Encode(b)) < 0;
  });
  w.Records(period + "P!System.SYS", std::vector<SystemRecord>{c.system});
  w.Records(period + PayGroupRecord::kFileName, groups);
  std::map<long, PayItemRecord> items = c.items;
  // Leaves the items given untouched. Without it Numbered would fill the gaps with zero bytes and
  // end the file at the highest item.
  for (long k = 1; k <= 25; ++k) items.try_emplace(k);  // the slots without an item blank
  w.Numbered(period + PayItemRecord::kFileName, items);
  w.Numbered(period + OvertimeRateRecord::kFileName, c.overtime);
  w.Numbered(period + CalcBaseRecord::kFileName, c.bases);
  w.Numbered(period + FundConditionRecord::kFileName, c.fundRows);
  w.Numbered(period + FundTableRecord::kFileName, c.fundTables);
  w.Records(period + SocialSecurityRecord::kFileName, std::vector<SocialSecurityRecord>{c.socsec});
  // The parameters occupy the place of band 0, so they must not be longer than one band record, or
  // the first resize would cut them.
  std::string tax = Encode(c.tax);
  for (const auto& [n, band] : c.bands) {
    // Band n starts at n lengths, not n - 1 as in Numbered, because of the record before the
    // bands. Bands not given in between are zero bytes.
    tax.resize(static_cast<std::size_t>(n) * TaxBracketRecord::kLength, '\0');
    tax += Encode(band);
  }
  w.WholeFile(period + TaxParameterRecord::kFileName, tax);
  shared(period + MonthFileName(c.workDate), &Employee::month);
}

// The statuses' index and data files keep the lower-case names the
// registration gives them.
void LowerCaseStatusFiles(const fs::path& master) {
  fs::rename(master / "J!Status.INX", master / "J!Status.inx");
  fs::rename(master / "J!Status.DAT", master / "J!Status.dat");
}

void CopyHelpFiles(const std::string& helpDir, const fs::path& prog, std::vector<std::string>& notes) {
  std::vector<std::string> missing;
  for (const std::string& name : HelpFileNames()) {
    const fs::path from = fs::path(helpDir) / name;
    std::error_code ec;
    // The calls with an error code do not throw, so a file that is absent or cannot be copied only
    // joins the list. Each name is tried even after a failure.
    if (!fs::is_regular_file(from, ec) || !fs::copy_file(from, prog / name, ec)) missing.push_back(name);
  }
  if (missing.empty()) return;
  std::string list;
  for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
  notes.push_back("no help files copied from " + helpDir + " (" + list + " not there): the programs show no help");
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are, line ends included, for the parser.
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Back to the folder we came from, whatever happens (when it still exists:
// a caller may stand in a folder that was removed).
class EnterFolder {
 public:
  explicit EnterFolder(const fs::path& p) {
    std::error_code ec;
    // When the current folder no longer exists, the error code takes the failure and previous_
    // stays empty, which tells the destructor not to go back.
    previous_ = fs::current_path(ec);
    // This call throws on failure, so nothing is written relative to the wrong folder.
    fs::current_path(p);
  }
  ~EnterFolder() {
    std::error_code ec;
    // A destructor may run while an exception is under way, so going back must not throw; the
    // error code takes the failure.
    if (!previous_.empty()) fs::current_path(previous_, ec);
  }
  // A copy would change the folder back a second time, at a moment of its own.
  EnterFolder(const EnterFolder&) = delete;
  EnterFolder& operator=(const EnterFolder&) = delete;

 private:
  fs::path previous_;
};

}  // namespace

const std::vector<std::string>& HelpFileNames() {
  // Upper and lower case are kept as the files are named, which matters on a file system that
  // tells them apart. Built once at the first call, so the reference returned stays good.
  static const std::vector<std::string> names = {"EMPMAST.THp",  "EMPMAST.EHp",  "CALCPICK.THp",
                                                 "CALCPICK.EHp", "ListData.THp", "ListData.EHp"};
  return names;
}

void BuildSampleCompany(const std::string& dir, const CompanyBuildOptions& options, std::vector<std::string>& notes) {
  std::error_code ec;
  // Made absolute before the current folder changes; a relative path would point elsewhere once
  // PROG is entered.
  const fs::path root = fs::path(dir).is_absolute() ? fs::path(dir) : fs::absolute(dir);
  // A folder that does not exist yet is accepted and made below; a plain file or a folder with
  // anything in it is refused.
  if (fs::exists(root, ec) && (!fs::is_directory(root, ec) || !fs::is_empty(root, ec)))
    throw std::runtime_error(dir + " is not an empty folder; the sample company is built only in an empty one");

  Company c = ReadCompanyText(ReadFile(options.sampleFile));
  // Runs for the sample employees only; the copies share the figures worked out here.
  for (Employee& e : c.employees) MakePayRecords(c, e);
  const Staff staff = MakeStaff(c, options.employees);

  // The marker first: a build cut short is still known as mkcompany's.
  const std::vector<std::string> entries = {"PROG", "MASTER", "A", c.periodCode};
  fs::create_directories(root);
  {
    std::ofstream marker(root / kCompanyMarkerName, std::ios::binary | std::ios::trunc);
    marker << "# The sample company, made by mkcompany. ./scripts/demo.sh makes it anew\n"
              "# only while this folder holds these entries and this file, nothing else.\n";
    for (const std::string& e : entries) marker << e << "\n";
    if (!marker) throw std::runtime_error("cannot write " + (root / kCompanyMarkerName).string());
  }
  for (const std::string& sub : entries) fs::create_directories(root / sub);
  {
    // The block ends the stay in PROG and removes the error handler before the steps below, so a
    // relative helpDir is again read from the caller's folder.
    EnterFolder inProgramFolder(root / "PROG");
    // Declared before the scope that installs it, so it is destroyed after the handler has been
    // taken out again.
    StopOnError errors;
    platform::ScopedErrorHandler scope(errors);
    WriteCompany(c, staff, errors);
  }
  LowerCaseStatusFiles(root / "MASTER");
  CopyHelpFiles(options.helpDir, root / "PROG", notes);
}

}  // namespace payroll::tools
