/*
 * Works out the tax for one pass and period from a projected yearly income, and fills the page
 * that explains it. CalculateAnnualTax takes one of four ways: a period before the month's last in
 * a month-end group, the flat rate, a tax table not in use, or the full computation. The full one
 * calls ComputeAnnualTax once, or repeatedly when the company bears the tax; that function changes
 * nothing in the record set, so it can be repeated with another assumed tax. Pass 1 has to come
 * first: pass 2 subtracts its annual tax and prints beside the lines it kept in the TaxRun.
 */
#include "pay/annual_tax.hpp"

#include <algorithm>
#include <string>

#include "lib/dates.hpp"
#include "lib/satang.hpp"
#include "pay/age.hpp"
#include "pay/annual_income.hpp"
#include "pay/table_files.hpp"
#include "platform/files.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

using lib::RoundToSatang;

constexpr auto kBaht = " บาท"_tis;
// Offset from the set's file base. The tax table and the social-security table are read on this
// one number, one after the other.
constexpr int kScratch = 50;
// The printout of pass 2 cuts its 22 characters from this same column, so the two have to be moved
// together.
constexpr int kSingleColumn = 51;
constexpr int kRunningColumn = 62;

std::string A(double x) { return AmountText(x); }
std::string Single(double x) { return lib::FormatAmount(x, 1, 72); }
std::string Running(double x) { return lib::FormatAmount(x, 1, 82); }

bool Married(const records::PayrollRecord& r) { return r.MaritalStatus[0] == '2'; }

// The social-security contributions of the year, as an allowance.
double SocialSecurityAllowance(const CalcRecordSet& set, const records::SocialSecurityRecord& table, int remaining) {
  // A month-end group multiplies the whole month's contributions (this period plus the earlier
  // ones of the month) by the remaining periods. Any other group multiplies this period's
  // contribution and holds the sum at the table's yearly cap. The times-twelve method leaves out
  // what was deducted before, as the multiplied amount already stands for the year.
  const auto& p = set.period;
  const auto& g = set.group;
  const bool twelve = TaxMethodOf(g) == TaxMethodKind::TimesTwelve;
  double s = 0;
  if (g.TaxPeriod[0] == '2') {
    s = RoundToSatang((p.SocSecDeduction + p.SocSecDeductionMonth) * remaining + (twelve ? 0 : p.SocSecDeductionYear));
  } else {
    // For instance a rate of 5 on a maximum base of 15,000 gives 5 x 15,000 x 12 / 100 = 9,000.
    const double cap = static_cast<double>(table.SocSecRate) * table.SocSecMaxBase * 12 / 100;
    const double amount = remaining * p.SocSecDeduction + (twelve ? 0 : p.SocSecDeductionMonth + p.SocSecDeductionYear);
    s = amount <= cap ? RoundToSatang(amount) : cap;
  }
  // Added after the cap, which therefore bounds this employer's part of the sum.
  if (FormerEmployerCounts(set)) s = RoundToSatang(s + set.payroll.FormerSocSecDeduction);
  return s;
}

// Spells out the terms that SocialSecurityAllowance adds, with the same choice by group and
// method, so a change there needs the same change here. The line shows the terms before the cap;
// the amount placed beside it can be smaller than their sum.
std::string SocialSecurityLine(const CalcRecordSet& set, int remaining) {
  const auto& p = set.period;
  const bool monthEnd = set.group.TaxPeriod[0] == '2';
  std::string line = "   เงินประกันสังคม = "_tis.str() + "(" +
                     (monthEnd ? A(p.SocSecDeduction) + " + " + A(p.SocSecDeductionMonth) : A(p.SocSecDeduction)) +
                     ") x " + std::to_string(remaining) + " งวด"_tis.str();
  if (TaxMethodOf(set.group) != TaxMethodKind::TimesTwelve)
    line += " + " + (monthEnd ? A(p.SocSecDeductionYear)
                              : A(p.SocSecDeductionMonth) + " + " + A(p.SocSecDeductionYear));
  if (FormerEmployerCounts(set)) line += " + " + A(set.payroll.FormerSocSecDeduction);
  return line;
}

// Record 1 of the employee's social-security table (zeros when there is
// none).
platform::Outcome ReadSocialSecurityTable(const CalcRecordSet& set, records::SocialSecurityRecord& table) {
  // Not passed on: a table that lacks the record is no failure. Its zeros make the yearly cap 0,
  // so outside month-end groups a positive contribution then counts as 0.
  bool found = false;
  return ReadCodedTableRecord(set.context().periodFolder, set.payroll.SocSecTable.view(), kSocialSecurityBase,
                              set.fileBase() + kScratch, 1, table, found, set.tables());
}

// The year is the last four characters of today's date, not the year of the period calculated.
int AgeOnLastDayOfYear(const CalcRecordSet& set) {
  return AgeInYears(set.personal.BirthDate.view(), "31-12-" + text::Right(lib::TodayBE(), 4), 0);
}

}  // namespace

// Flags and amounts count independently of each other: one flagged parent and one parent amount of
// 5,000 give 35,000 on top of the two fund amounts. Nothing is capped or rounded here; the caller
// rounds the total of all allowances.
double FurtherAllowances(const records::PayrollExtraRecord& extra) {
  if (extra.GroupMarker.view() != "K_Z") return 0;
  double total = extra.RmfAmount + extra.LtfAmount;
  for (std::size_t i = 0; i < extra.ParentFlags.size(); ++i)
    if (extra.ParentFlags[i] == 'Y' || extra.ParentFlags[i] == 'y') total += kParentAllowance;
  for (double amount : extra.ParentAmounts) total += amount;
  return total;
}

SharedAllowances SharedAllowancesOf(const records::PayrollRecord& r, const records::TaxParameterRecord& x) {
  SharedAllowances a;
  a.married = Married(r);
  // Filing kind 2 halves nothing for an unmarried taxpayer. Since the spouse's allowance needs a
  // kind other than 2, halving and that allowance exclude each other.
  a.halved = a.married && r.TaxFilingKind[0] == '2';
  a.self = x.SelfAllowance;
  a.spouse = a.married && r.TaxFilingKind[0] != '2' ? x.SpouseAllowance : 0;
  const double halve = a.halved ? 0.5 : 1;
  a.childrenStudying = text::Val(r.ChildrenStudying.view()) * x.ChildStudyingAllowance * halve;
  a.childrenNotStudying = text::Val(r.ChildrenNotStudying.view()) * x.ChildNotStudyingAllowance * halve;
  // The cap comes before the halving: interest of 120,000 under a cap of 100,000 counts as 50,000
  // when halved, not 60,000.
  a.loanInterest = std::min(r.LoanInterestPaid, x.LoanInterestCap) * halve;
  return a;
}

platform::Outcome ReadTaxTable(const CalcRecordSet& set, TaxTable& table) {
  return ReadTaxTable(set.context().periodFolder, set.fileBase() + kScratch, table, set.tables());
}

platform::Outcome ReadTaxTable(const std::string& periodFolder, int f, TaxTable& table,
                               platform::FileSnapshots* snapshots) {
  // Emptied first, so that a skipped read cannot leave the figures of an earlier table behind.
  table = TaxTable{};
  const std::string path = periodFolder + records::TaxParameterRecord::kFileName;
  // The view may point into this string or into a snapshot, so both parts are decoded before the
  // function returns.
  std::string owned;
  std::string_view bytes;
  if (!platform::Ok(ReadTableBytes(path, f, snapshots, owned, bytes))) return platform::Outcome::Skipped;
  // A missing table reads as an empty one: parameters of zeros, no rows.
  table.parameters = TableRecord<records::TaxParameterRecord>(bytes, 1);
  table.brackets = TaxBracketRowsOf(bytes);
  return platform::Outcome::Done;
}

// The order of the steps matters, as each limit is a percentage of a figure reached before it: the
// exempt part depends on the income, the expenses on the income less the exempt part, and the
// donations on what the allowances leave.
AnnualTaxFigures ComputeAnnualTax(const CalcRecordSet& set, const TaxTable& table,
                                  const records::SocialSecurityRecord& socialSecurity, double projected,
                                  int remaining, double assumed, int age) {
  const auto& x = table.parameters;
  const auto& r = set.payroll;
  const auto& p = set.period;
  const bool twelve = TaxMethodOf(set.group) == TaxMethodKind::TimesTwelve;
  const bool former = FormerEmployerCounts(set);
  AnnualTaxFigures f;
  f.projected = projected;
  f.assumed = assumed;
  // The assumed tax enters the income only when the company bears the tax.
  f.income = set.group.TaxPayer[0] == '2' ? RoundToSatang(projected + assumed) : projected;

  f.fund = RoundToSatang(remaining * p.FundDeduction + (twelve ? 0 : p.FundDeductionMonth + p.FundDeductionYear));
  if (former) f.fund = RoundToSatang(f.fund + r.FormerFundDeduction);
  // Contributions over the cap move to the exempt part, which has its own limit. With 15,000
  // contributed and a cap of 10,000, the allowance is 10,000 and 5,000 may be exempt; at a rate of
  // 15 on an income of 20,000 the limit is 3,000, and the last 2,000 count nowhere.
  if (f.fund > x.FundAllowanceCap) {
    f.exempt = f.fund - x.FundAllowanceCap;
    f.fund = x.FundAllowanceCap;
    f.fundCapped = true;
  }
  if (f.exempt > 0) {
    double limit = RoundToSatang(static_cast<double>(x.FundExemptRate) * f.income / 100);
    if (limit > x.FundExemptCap) limit = x.FundExemptCap;
    if (f.exempt > limit) f.exempt = limit;
  }
  f.ageExemption = age >= kAgeExemptionAge ? kAgeExemption : 0;
  f.further = FurtherAllowances(set.extra);
  f.incomeAfterExempt = RoundToSatang(f.income - f.exempt);
  f.expenses = RoundToSatang(static_cast<double>(x.ExpenseRate) * f.incomeAfterExempt / 100);
  // For instance 40% of 200,000 is 80,000; under a cap of 60,000 the expenses are 60,000 and
  // 140,000 remain.
  if (f.expenses >= x.ExpenseCap) f.expenses = x.ExpenseCap;
  f.afterExpenses = RoundToSatang(f.incomeAfterExempt - f.expenses);

  const SharedAllowances shared = SharedAllowancesOf(r, x);
  f.halved = shared.halved;
  f.self = shared.self;
  f.spouse = shared.spouse;
  f.childrenStudying = shared.childrenStudying;
  f.childrenNotStudying = shared.childrenNotStudying;
  f.lifeInsurance = std::min(r.LifeInsurancePremium, x.LifeInsuranceCap);
  // Each premium is held at its own cap before the two are added. Kind 1 is required here, while
  // the spouse's allowance is given for every kind but 2.
  if (shared.married && r.TaxFilingKind[0] == '1')
    f.lifeInsurance += std::min(static_cast<double>(r.SpousePremium), x.SpouseInsuranceCap);
  f.loanInterest = shared.loanInterest;
  f.socialSecurity = SocialSecurityAllowance(set, socialSecurity, remaining);
  f.allowances = RoundToSatang(f.self + f.spouse + f.childrenStudying + f.childrenNotStudying + f.lifeInsurance +
                               f.fund + f.loanInterest + f.socialSecurity + f.further + f.ageExemption);
  // Allowances larger than the income leave 0, and the donations then stay 0 as well.
  f.afterAllowances = std::max(RoundToSatang(f.afterExpenses - f.allowances), 0.0);
  // Education and sport are limited by the full amount, general donations by what those two leave.
  // From 100,000 with 4,000 for education and 1,000 for sport, a general rate of 10 allows 9,500.
  if (f.afterAllowances > 0) {
    const double a2 = f.afterAllowances;
    const double educationCap = RoundToSatang(static_cast<double>(x.EducationDonationRate) * a2 / 100);
    const double sportCap = RoundToSatang(static_cast<double>(x.SportDonationRate) * a2 / 100);
    f.education = r.EducationDonation > educationCap ? educationCap : r.EducationDonation;
    f.sport = r.SportDonation > sportCap ? sportCap : r.SportDonation;
    f.general = std::min(r.Donation, RoundToSatang((a2 - f.education - f.sport) * x.DonationRate / 100));
  }
  f.net = f.afterAllowances - (f.general + f.education + f.sport);
  f.allowanceTotal = f.allowances + f.general + f.education + f.sport;
  // Computed without a sink, so that the repeated cycles show no bracket page; the caller shows it
  // once at the end.
  f.tax = std::max(TaxFromBrackets(f.net, table.brackets, nullptr), 0.0);
  return f;
}

TaxPassResult CalculateAnnualTax(CalcRecordSet& set, const TaxPassInput& in, ExplanationSink* sink, TaxRun* run) {
  auto& p = set.period;
  const auto& r = set.payroll;
  const auto& g = set.group;
  const bool stand = set.AmountsStand();
  PageBuilder page = PageBuilder::Always(sink);
  // Stands in when the caller gives no run, so that the entries below can be written without a
  // test. It is lost on return, and a pass 2 called alone finds no kept lines in it.
  TaxRun own;
  TaxRun& work = run ? *run : own;
  const int s = SummaryBase(in.pass);
  const TaxMethodKind method = TaxMethodOf(g);
  const bool flat = method == TaxMethodKind::Flat;
  const bool monthEnd = g.TaxPeriod[0] == '2';
  const bool companyBears = g.TaxPayer[0] == '2';
  const std::string baht = kBaht.str();
  TaxPassResult out;

  records::SocialSecurityRecord socialSecurity;
  TaxTable table;
  bool computed = false;
  AnnualTaxFigures f;
  // The index counts from 0: with two payments a month, index 0 is period 1/2 and stops here,
  // index 1 goes on to the computation.
  if (monthEnd && g.CurrentPeriodIndex + 1 != g.PaymentsPerMonth) {
    page.Line(3, "ไม่คำนวณภาษีในงวดนี้(งวด"_tis.str() + text::Str(g.CurrentPeriodIndex + 1) + "/" +
                     std::to_string(g.PaymentsPerMonth) + ")==>คำนวณงวดปลายเดือนครั้งเดียว"_tis.str());
    page.Line(4, "             จึงยังไม่ต้องหักภาษี"_tis);
    page.Line(5, "เนื่องจากหักภาษีเฉพาะปลายเดือนงวดเดียวเท่านั้น"_tis);
    if (page) {
      work.summary[s + 3] = " " + page.Text(3);
      work.summary[s + 4] = "0";
    }
  } else if (flat) {
    if (!platform::Ok(ReadSocialSecurityTable(set, socialSecurity))) {
      set.GiveUp();
      return out;
    }
    // The flat tax is final here, for instance 2% of 50,000 = 1,000. The annual tax stays 0 and
    // the spreading over periods further down is passed over.
    out.periodTax = RoundToSatang(static_cast<double>(g.LumpRate) * in.income / 100);
    page.Line(3, "                         -: คิดภาษีแบบเหมา :-"_tis);
    page.Line(4, FlatTaxFormula(monthEnd));
    const std::string formula = A(in.income) + " x " + A(g.LumpRate) + "%";
    const std::string tax = A(out.periodTax);
    page.Line(5, "        = " + formula);
    page.Line(6, "        = " + tax + baht);
    page.Line(10, SocialSecurityLine(set, in.remaining));
    page.Place(10, kSingleColumn, Single(SocialSecurityAllowance(set, socialSecurity, in.remaining)));
    if (page) {
      work.summary[s + 3] = formula;
      work.summary[s + 4] = tax;
    }
  } else {
    if (!platform::Ok(ReadTaxTable(set, table)) || !platform::Ok(ReadSocialSecurityTable(set, socialSecurity))) {
      set.GiveUp();
      return out;
    }
    if (!table.InUse()) {
      page.Line(19, "ยังไม่ได้กำหนดภาษี"_tis);
      if (page) {
        work.summary[s + 3] = " " + page.Text(19);
        work.summary[s + 4] = "0";
      }
    } else {
      computed = true;
      const int age = AgeOnLastDayOfYear(set);
      if (!companyBears) {
        f = ComputeAnnualTax(set, table, socialSecurity, in.income, in.remaining, 0, age);
        out.annualTax = f.tax;
      } else {
        // Each cycle adds the last tax to the income and computes again until the rounded tax
        // repeats. If each added baht were taxed at 10% and the first tax were 10,000, the next
        // would be 11,000, 11,100, 11,110, 11,111, 11,111.10 and 11,111.11, and cycle 8 repeats
        // the last and stops. A first tax of 0 stops at once.
        double assumed = 0;
        double result = 0;
        for (;;) {
          f = ComputeAnnualTax(set, table, socialSecurity, in.income, in.remaining, assumed, age);
          ++out.cycles;
          result = RoundToSatang(f.tax);
          if (result != assumed) {
            assumed = result;
            // Cleared so that the test below does not take the changed tax for a settled one.
            result = 0;
          }
          if (sink && sink->outlet) sink->outlet->TaxCycle(out.cycles);
          if (result == assumed) break;
          // Tested after the settled case, so a tax that settles on the last allowed cycle is not
          // marked as bounded.
          if (out.cycles >= kMaxGrossUpCycles) {
            out.bounded = true;
            result = assumed;
            break;
          }
        }
        if (sink && sink->outlet) sink->outlet->TaxCycle(0);
        out.annualTax = result;
      }
      // Both passes write this, so after pass 2 it holds the total that includes the occasional
      // income.
      if (!stand) p.AllowanceTotal = f.allowanceTotal;
    }
  }

  if (computed && page) {
    const auto& x = table.parameters;
    if (companyBears) {
      // A bounded result shows the latest tax, because the assumed tax in the figures is still
      // that of the cycle before; once settled the two are equal.
      page.Line(3, out.bounded ? "**บริษัทออกภาษีให้:-  คำนวณครบ "_tis.str() + std::to_string(out.cycles) +
                                     " รอบ ภาษียังไม่คงที่ = "_tis.str() + A(out.annualTax) + baht
                               : "**บริษัทออกภาษีให้:-  คำนวณภาษีรับ =========>        "_tis.str() +
                                     std::to_string(out.cycles) + " รอบ = "_tis.str() + A(f.assumed) + baht);
    }
    std::string line4 = "เงินได้นำคิดภาษีทั้งปี"_tis;
    if (companyBears) line4 += " (" + A(f.projected) + " + " + A(f.assumed) + ")";
    line4 += "-หักยกเว้น"_tis.str() + "(" + A(f.income) + " - " + A(f.exempt) + ")";
    page.Line(4, line4);
    page.Place(4, kRunningColumn, Running(f.incomeAfterExempt));
    page.Line(5, "ค่าใช้จ่าย("_tis.str() + A(x.ExpenseRate) + "% แต่ไม่เกิน "_tis.str() + A(x.ExpenseCap) + ")");
    page.Place(5, kRunningColumn, Running(f.expenses));
    page.Place(6, kRunningColumn, std::string(11, '-'));
    page.Line(7, "   เงินได้หลังหักค่าใช้จ่าย"_tis);
    page.Place(7, kRunningColumn, Running(f.afterExpenses));
    page.Line(8, "ค่าลดหย่อน:-"_tis);
    page.Line(9, "   ผู้มีเงินได้"_tis);
    page.Place(9, kSingleColumn, Single(f.self));
    page.Line(10, "   คู่สมรส"_tis);
    page.Place(10, kSingleColumn, Single(f.spouse));
    auto children = [&](int line, std::string_view label, const records::FixedText<1>& n, double allowance,
                        double amount) {
      const std::string count = text::NumberText(text::Val(n.view()));
      page.Line(line, std::string(label) + count + " คน) = "_tis.str() + count +
                          (f.halved ? " x(" + A(allowance) + "/ 2)" : " x " + A(allowance)));
      page.Place(line, kSingleColumn, Single(amount));
    };
    children(11, "   บุตรศึกษา ("_tis.view(), r.ChildrenStudying, x.ChildStudyingAllowance, f.childrenStudying);
    children(12, "   บุตรไม่ศึกษา ("_tis.view(), r.ChildrenNotStudying, x.ChildNotStudyingAllowance,
             f.childrenNotStudying);
    // The line gives the premiums as paid and both caps; the amount beside it is what counted.
    page.Line(13, "   เบี้ยประกันชีวิต ("_tis.str() + A(r.SpousePremium + r.LifeInsurancePremium) + ") ไม่เกิน "_tis.str() +
                      A(x.LifeInsuranceCap) + "คู่สมรส"_tis.str() + A(x.SpouseInsuranceCap));
    page.Place(13, kSingleColumn, Single(f.lifeInsurance));
    page.Line(14, "   ดอกเบี้ยเงินกู้ ("_tis.str() + A(r.LoanInterestPaid) +
                      (f.halved ? "/ 2) ไม่เกิน "_tis.str() : ") ไม่เกิน "_tis.str()) + A(x.LoanInterestCap));
    page.Place(14, kSingleColumn, Single(f.loanInterest));
    std::string line15 = "   สะสมกองทุนฯ = "_tis.str() + "(" + A(p.FundDeduction) + ") x " +
                         std::to_string(in.remaining) + " งวด"_tis.str();
    if (method != TaxMethodKind::TimesTwelve) line15 += " + " + A(p.FundDeductionMonth + p.FundDeductionYear);
    if (FormerEmployerCounts(set)) line15 += " + " + A(r.FormerFundDeduction);
    // Marks that the sum of the terms on this line was cut to the cap.
    if (f.fundCapped) line15 += "[เกิน]"_tis.str();
    page.Line(15, line15);
    page.Place(15, kSingleColumn, Single(f.fund));
    page.Line(16, SocialSecurityLine(set, in.remaining));
    page.Place(16, kSingleColumn, Single(f.socialSecurity));
    page.Line(17, "   ลดหย่อน(RMF, Parent, LTF)"_tis);
    page.Place(17, kSingleColumn, Single(f.further));
    page.Place(17, kRunningColumn, Running(f.allowances));
    page.Place(18, kSingleColumn, std::string(10, '-'));
    page.Place(18, kRunningColumn, std::string(11, '-'));
    page.Line(19, "  เงินได้หลังหักค่าลดหย่อน"_tis);
    page.Place(19, kRunningColumn, Running(f.afterAllowances));
    const double donations = f.general + f.education + f.sport;
    page.Line(20, "หักเงินบริจาค ("_tis.str() + A(r.EducationDonation + r.Donation + r.SportDonation) +
                      ") แต่ต้องไม่เกิน "_tis.str() + A(x.EducationDonationRate) + "(ศ)%"_tis.str() +
                      A(x.SportDonationRate) + "(ก)%"_tis.str() + A(x.DonationRate) + "(บ)%"_tis.str());
    page.Place(20, kRunningColumn, Running(donations));
    page.Place(21, kRunningColumn, std::string(11, '-'));
    page.Line(22, "     ::เงินได้สุทธิ                    "_tis);
    page.Place(22, kRunningColumn, Running(f.net));
    page.Place(23, kRunningColumn, std::string(11, '='));
    page.Line(24, "ภาษีเงินได้ทั้งปี(เข้าตารางภาษี)"_tis);
    page.Place(24, kRunningColumn, Running(out.annualTax));
    work.summary[s + 3] = " (" + A(f.incomeAfterExempt) + " - (" + A(f.expenses) + " + " + A(f.allowances) + " + " +
                          A(donations) + ")) = " + A(f.net);
    work.summary[s + 4] = A(out.annualTax);
  }

  // The tax of the period from the annual tax.
  if (!flat) {
    // Keeps the divisions below from dividing by 0.
    const int n = in.remaining > 0 ? in.remaining : 1;
    const std::string periods = std::to_string(n);
    if (in.pass == 1) {
      double regular = 0;
      if (method == TaxMethodKind::TimesTwelve) {
        regular = RoundToSatang(out.annualTax / n);
        work.summary[s + 5] = A(out.annualTax) + " / " + periods;
      } else {
        // What was already withheld comes off before the rest is spread: an annual tax of 12,000
        // with 3,000 taken and 9 periods left gives 1,000 a period.
        const bool former = FormerEmployerCounts(set);
        const double taken = p.TaxDeductionMonth + p.TaxDeductionYear + (former ? r.FormerTaxWithheld : 0);
        regular = RoundToSatang((out.annualTax - taken) / n);
        work.summary[s + 5] = "(" + A(out.annualTax) + " - (" + A(p.TaxDeductionMonth) + " + " +
                              A(p.TaxDeductionYear) + (former ? " + " + A(r.FormerTaxWithheld) : std::string()) +
                              ")) / " + periods;
      }
      // With one period remaining there is no later one to take the tax, so someone leaving now
      // under method 1 pays it despite the zero-income mark.
      const bool leavesNow = g.TaxMethod[0] == '1' && in.remaining == 1 && in.employmentStatus == kLeavesThisPeriod;
      if (in.zeroIncome && !leavesNow) {
        // The summary keeps the tax that would have been due, although 0 is returned.
        work.summary[s + 6] = A(0) + " (เป็นภาษีสมมุติ "_tis.str() + A(regular) + ")";
        regular = 0;
      } else {
        work.summary[s + 6] = A(regular);
      }
      out.periodTax = regular;
    } else {
      // The rise is taken whole, not spread: 15,000 after 12,000 in pass 1 gives 3,000.
      out.periodTax = RoundToSatang(out.annualTax - in.pass1AnnualTax);
      work.summary[s + 5] = A(out.annualTax) + " - " + A(in.pass1AnnualTax);
      work.summary[s + 6] = A(out.periodTax);
    }
  }
  if (!page) return out;
  if (!sink) return out;

  page.Line(2, TaxPeriodLine(monthEnd));
  const std::string title =
      in.pass == 1 ? "<***คำนวณภาษีทั้งปี(1)***>  "_tis.str() : "<***คำนวณรวมภาษีทั้งสิ้น(2)***>  "_tis.str();
  page.Show(title, -2);
  if (page.Shown() && computed) {
    // A copy with printing off, so that the bracket page is shown but not printed and the caller's
    // sink stays unchanged. The tax it returns is already known.
    ExplanationSink brackets = *sink;
    brackets.print = 0;
    (void)TaxFromBrackets(f.net, table.brackets, &brackets);
  }
  if (sink->print == 1) {
    const auto& lines = sink->page;
    if (in.pass == 1) {
      // Empty lines are stored too, so nothing kept from an earlier pass 1 in the same run
      // remains.
      for (int i = 1; i <= ExplanationPage::kLastLine; ++i)
        work.keptLines[static_cast<std::size_t>(i)] =
            lines.Line(i).empty() ? std::string() : text::PadRight(lines.Line(i), 80);
    } else {
      for (int i = 1; i <= ExplanationPage::kLastLine; ++i) {
        const std::string& line = lines.Line(i);
        if (!line.empty()) {
          const std::string& kept = work.keptLines[static_cast<std::size_t>(i)];
          // The left half is always 80 wide, blank where pass 1 had no line, so that the
          // separators stand in one column. Padding to 72 makes the cut from column 51 exactly 22
          // characters.
          work.printout += (kept.empty() ? text::Space(80) : kept) + "   |   " +
                           text::Mid(text::PadRight(line, 72), 51, 22) + "\r\n";
        }
        if (sink->outlet) sink->outlet->Progress(i, ExplanationPage::kLastLine, 24);
      }
      work.printout += std::string(120, '-') + "\r\n";
    }
    // Without a run the printout would vanish with the local one, so it goes to the printer now;
    // with a run it stays there for the caller.
    if (!run && in.pass == 2 && sink->outlet) (void)sink->outlet->PrintBytes(own.printout);
  }
  return out;
}

}  // namespace payroll::pay
