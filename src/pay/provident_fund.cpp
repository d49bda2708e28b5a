/*
 * Works out what the period takes from an employee's pay for the fund and what the company adds.
 * The steps build on each other: the base, the membership, the two tables, the first row that
 * fits, both amounts, and the month-end hold where the group asks for it, before anything is
 * stored or printed. A `reason` other than Taken leaves both amounts 0 and picks the message for
 * the page. When the stored amounts stand, the same path runs for the page alone and the computed
 * figures are not stored.
 */
#include "pay/provident_fund.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lib/dates.hpp"
#include "lib/satang.hpp"
#include "pay/base_formula.hpp"
#include "pay/calculation_base.hpp"
#include "pay/period_terms.hpp"
#include "pay/rounded.hpp"
#include "pay/table_files.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

using lib::RoundToSatang;

constexpr auto kBaht = " บาท"_tis;
constexpr auto kYear = " ปี"_tis;
constexpr auto kMonth = " เดือน"_tis;
constexpr auto kDay = " วัน"_tis;
constexpr auto kTitle = "<***กองทุนสำรองเลี้ยงชีพ***>  "_tis;
constexpr auto kFormulaHead = "รวมเงินคิดกองทุน = "_tis;
constexpr const char* kTableFile = "P!TaPool.DAT";
// The messages stand seven lines below the line counter, which is 4 once
// the rows of a table have been read.
constexpr int kMessageLine = 11;
// Added to the record set's file base to give a file number. Both table reads share it, which
// works because the first has finished before the second starts.
constexpr int kScratch = 50;

// The days are what remains of the begun year after 30-day months. 400 days in a 365-day year have
// months 13.17, so the text gives 1 year, 1 month (13 % 12) and 5 days (35 % 30).
std::string YearsText(const FundMembership& m) {
  return text::Str(std::floor(m.years)) + kYear.str() + text::Str(text::CLng(m.months) % 12) + kMonth.str() +
         text::Str(static_cast<double>((m.days % m.daysInYear) % 30)) + kDay.str();
}

// The measure of a row by its unit, with its unit word and its text.
struct Measure {
  double value = 0;
  std::string_view unit;
  std::string text;
};

// Any unit other than '3' and '2', a blank included, measures in days. The value is what a row's
// limit is compared with; the text only goes on the page.
Measure MeasureOf(const FundMembership& m, char unit) {
  if (unit == '3') return {m.years, kYear.view(), YearsText(m)};
  if (unit == '2')
    return {m.months, kMonth.view(),
            text::Str(std::floor(m.months)) + kMonth.str() +
                text::Str(static_cast<double>((m.days % m.daysInYear) % 30)) + kDay.str()};
  return {static_cast<double>(m.days), kDay.view(), text::Str(static_cast<double>(m.days)) + kDay.str()};
}

// Starts as Taken and changes at most once. While it is Taken the calculation goes on; NoTable and
// NoRow print the same message.
enum class Reason { Taken, NotMember, NotYet, NoTable, NoRow };

}  // namespace

FundMembership MeasureFundMembership(std::string_view startDate, std::string_view workDate) {
  FundMembership m;
  // The length of the working date's year is applied to the whole membership, however many years
  // it spans.
  m.daysInYear = lib::DaysInMonthOf("01-02-" + text::Right(workDate, 4)) == 29 ? 366 : 365;
  const double d = lib::DaysBetween(startDate, workDate, 0);
  const long whole = text::CLng(d);
  m.years = d / m.daysInYear;
  // 400 days in a 365-day year give 12 x 1 + 35 / 30 = 13.17 months. 20 days give 0.67, which the
  // next line turns into 0, so a first month counts only once it is full.
  m.months = 12 * std::floor(m.years) + RoundToSatang(static_cast<double>(whole % m.daysInYear) / 30);
  if (m.months < 1) m.months = 0;
  m.days = whole;
  return m;
}

double CalculateProvidentFund(CalcRecordSet& set, int formatCode, ExplanationSink* sink) {
  (void)formatCode;
  auto& p = set.period;
  auto& r = set.payroll;
  const auto& g = set.group;
  const bool stand = set.AmountsStand();
  if (stand && !(sink && sink->BuildsPage(stand))) return p.FundDeduction;
  PageBuilder page(sink, stand);
  const std::string folder = set.context().periodFolder;
  const int scratch = set.fileBase() + kScratch;

  BaseTexts texts;
  // Built before the membership is looked at: the NotYet test needs it, and it is stored as
  // `FundBase` even for someone who is not a member.
  double base = BuildCalculationBase(set, 3, kCurrentPart, sink ? &texts : nullptr);
  double ea = 0, ca = 0;
  Reason reason = Reason::Taken;
  const std::string start = r.FundStartDate.str();
  std::string tableCode = r.FundTable.str();

  const FundMembership member = MeasureFundMembership(start, set.context().workDate);
  // A filled date has a dash in third place and a year other than 0 in places 7 to 10; without
  // either the employee counts as not having joined.
  if (start[2] != '-' || text::Val(text::Mid(start, 7, 4)) == 0) {
    reason = Reason::NotMember;
  } else if (member.days <= 0 || base <= 0) {
    reason = Reason::NotYet;
  } else {
    // The first character alone decides. When the amounts stand, "01" is used for this page
    // without being stored in the record.
    if (tableCode[0] == ' ') {
      tableCode = "01";
      if (!stand) r.FundTable = tableCode;
    }
    std::vector<records::FundTableRecord> tables;
    std::vector<records::FundConditionRecord> rows;
    const auto conditions = TableFileName(tableCode, kFundConditionBase);
    const double v = text::Val(tableCode);
    // A missing file is no failure: it reads as no records and ends in NoTable or NoRow. Only an
    // opening or a read that was given up leaves here, with the period's amounts as they were.
    if (!platform::Ok(ReadTableFile(folder + kTableFile, scratch, tables, RecordCount::Begun, set.tables())) ||
        (conditions &&
         !platform::Ok(ReadTableFile(folder + *conditions, scratch, rows, RecordCount::Rounded, set.tables())))) {
      set.GiveUp();
      return p.FundDeduction;
    }
    // Keeps the index v - 1 below inside the table: a code without a file name is below 1, and
    // "03" needs at least three records.
    if (!conditions || v > static_cast<double>(tables.size())) {
      reason = Reason::NoTable;
      rows.clear();
    }
    const records::FundTableRecord table =
        reason == Reason::NoTable ? records::FundTableRecord{} : tables[static_cast<std::size_t>(v) - 1];
    const int m = static_cast<int>(text::Val(table.FundMethod.view()));
    const records::FundConditionRecord* row = nullptr;
    int rowNumber = 0;
    bool byMeasure = false;
    double n = 0;
    Measure measure;
    // Rows are tried in file order and the first that fits wins, so graded limits must stand from
    // lowest to highest to work as steps.
    for (std::size_t k = 0; k < rows.size() && reason == Reason::Taken; ++k) {
      const auto& c = rows[k];
      if (c.ConditionActive[0] != '*') continue;
      if (m == 1 || m == 5) {
        measure = MeasureOf(member, c.ConditionUnit[0]);
        page.Line(2, "เข้ากองทุน   ="_tis.str() + measure.text + " (" + AmountText(measure.value) +
                         std::string(measure.unit) + ")");
      } else if (m == 2) {
        page.Line(2, "ค่าจ้าง      ="_tis.str() + AmountText(base) + kBaht.str());
      } else {
        // Methods other than 1, 2 and 5 replace the calculation base by days times `Salary`: 30
        // days at 500 give 15,000. A day count of 0 in the table means the period's working days,
        // and a mask that does not apply makes the base 0.
        n = text::Val(table.FundSalaryDays.view());
        if (n == 0) n = text::CInt(p.WorkDays);
        if (!MaskApplies(g.SalaryPeriodMask, g)) n = 0;
        base = n * r.Salary;
        if (m == 4) measure = {member.years, kYear.view(), YearsText(member)};
        page.Line(2, "ค่าจ้าง      ="_tis.str() + AmountText(base) + kBaht.str() + " (" + AmountText(r.Salary) +
                         " *" + text::Str(n) + ")" + (m == 4 ? measure.text : std::string()));
      }
      const double limit = c.ConditionLimit;
      // Both limit tests are strict. With limits of 5 and 10 years, a membership of exactly 5
      // years passes over the first row and takes the second. The test against the base holds for
      // every method, so it can also select a row by pay where the membership is measured.
      byMeasure = (m == 1 || m == 4 || m == 5) && measure.value < limit;
      if (byMeasure || limit > base) {
        row = &c;
        rowNumber = static_cast<int>(k) + 1;
        break;
      }
    }
    if (reason == Reason::Taken && !row) reason = Reason::NoRow;
    if (row) {
      const double limit = row->ConditionLimit;
      const std::string_view unit = m == 1 || m == 5 ? measure.unit : m == 4 ? kYear.view() : kBaht.view();
      page.Line(4, "อยู่ในเงื่อนไขลำดับที่"_tis.str() + text::Str(rowNumber) +
                       (byMeasure ? " เข้ากองทุนไม่เกิน "_tis.str() : " ค่าจ้างไม่เกิน "_tis.str()) +
                       AmountText(limit) + std::string(unit));
      double excess = 0;
      // With a cap of 100,000 a base of 120,000 is split into 100,000 at the row's rate and 20,000
      // at the table's excess rate. From here on, and in `FundBase`, the base is the capped part.
      if (m == 5 && base > table.FundCapAmount) {
        excess = base - table.FundCapAmount;
        base = table.FundCapAmount;
      }
      const double excessRate = table.FundExcessRate;
      const double monthBase = base + p.FundBaseMonth;
      const bool wholeBaht = row->ConditionOption[0] == '3';
      const bool monthly = row->EmployeeRateKind[0] == '2' && m != 4;
      const bool perPeriod = row->EmployeeRateKind[0] == '2' && m == 4;
      double monthAmount = 0;
      // The month is computed as a whole and the earlier deductions come off it: 10,000 now and
      // 10,000 before at 3% make 600, less 300 already taken, leaves 300. Cutting to whole baht
      // before the subtraction makes the month's total whole, not each period's part.
      if (monthly) {
        monthAmount = monthBase * row->EmployeeRate / 100;
        if (wholeBaht) monthAmount = WholeBahtDown(monthAmount);
        ea = RoundToSatang(monthAmount - p.FundDeductionMonth);
        if (m == 5) ea = RoundToSatang(ea + excessRate * excess / 100);
      } else if (perPeriod) {
        ea = base * row->EmployeeRate / 100;
        if (wholeBaht) ea = WholeBahtDown(ea);
      } else {
        ea = row->EmployeeRate;
      }
      const bool companyPercent = row->CompanyRateKind[0] == '2';
      // Option '2' bases the company's percentage on the employee's deduction instead of the fund
      // base. It shares its field with the whole-baht option '3', so a row can have only one of
      // them.
      const bool onDeduction = companyPercent && row->ConditionOption[0] == '2';
      const bool companyMonthly = companyPercent && !onDeduction && m != 4;
      const bool companyPerPeriod = companyPercent && !onDeduction && m == 4;
      double monthShare = 0;
      if (onDeduction) {
        // Must follow the employee's part, because `ea` already includes the excess share of
        // method 5 here.
        ca = RoundToSatang(ea * row->CompanyRate / 100);
      } else if (companyMonthly) {
        monthShare = monthBase * row->CompanyRate / 100;
        if (wholeBaht) monthShare = WholeBahtDown(monthShare);
        ca = RoundToSatang(monthShare - p.FundCompanyShareMonth);
        if (m == 5) ca = RoundToSatang(ca + excessRate * excess / 100);
      } else if (companyPerPeriod) {
        ca = RoundToSatang(base * row->CompanyRate / 100);
        if (wholeBaht) ca = WholeBahtDown(ca);
      } else {
        ca = row->CompanyRate;
      }
      const bool monthEnd = g.FundPeriod[0] == '2';
      // The period index counts from 0. With two payments a month, index 0 gives 1 < 2 and takes
      // nothing, while index 1 gives 2 < 2, which is false, and takes the amounts.
      const bool takesNothing = monthEnd && g.CurrentPeriodIndex + 1 < g.PaymentsPerMonth;

      if (page) {
        // The lines below the base, counted from it, decide how far down the
        // formula may reach.
        int below = monthly ? 9 : 2;
        // Each value is the offset from k of the last line written, plus one, because k starts one
        // line after the end of the formula. The month-end block ends at k + 16, hence 17; a line
        // added to a block must be added here too.
        if (onDeduction) below = 11;
        if (companyMonthly) below = 14;
        if (!onDeduction && !companyMonthly) below = std::max(below, 10);
        if (monthEnd) below = 17;
        int k = 5;
        if (monthly) {
          FormulaLayout layout;
          layout.first = 5;
          layout.head = kFormulaHead.view();
          layout.more = "             = ";
          layout.cutFrom = 15;
          layout.lastBaseLine = ExplanationPage::kLastLine - below;
          // Adding the excess back shows the total that the formula's parts add up to, not the
          // capped base.
          k = PutBaseFormula(page, layout, texts, AmountText(base + excess) + kBaht.str()) + 1;
        }
        const std::string a = AmountText(ea), c = AmountText(ca);
        if (monthly) {
          page.Line(k + 1, "เงินคิดกองทุนฯทั้งเดือน = รวมเงินคิดกองทุนฯ+เงินคิดกองทุนฯสะสมเดือน"_tis);
          page.Line(k + 2, "                  = " + AmountText(base) + " + " + AmountText(p.FundBaseMonth));
          page.Line(k + 3, "                  = " + AmountText(monthBase) + kBaht.str());
          page.Line(k + 4, "หักกองทุนฯ พนักงานทั้งเดือน   = เงินคิดกองทุนฯทั้งเดือน x อัตรา"_tis);
          page.Line(k + 5, "                              = " + AmountText(monthBase) + " x " +
                               AmountText(row->EmployeeRate) + "%" + "=" + AmountText(monthAmount) +
                               (wholeBaht ? " บาท (ปัดเศษเต็มบาท)"_tis.str() : kBaht.str()));
          page.Line(k + 6, "เงินหักกองทุนฯงวดนี้ = เงินหักทั้งเดือน - เงินหักสะสมเดือน"_tis);
          page.Line(k + 7, "                   = " + AmountText(monthAmount) + " - " + AmountText(p.FundDeductionMonth));
          page.Line(k + 8, "                   = " + a + kBaht.str());
        } else {
          page.Line(k + 1, "หักกองทุนฯ พนักงาน "_tis.str() +
                               (perPeriod ? "ในอัตรา "_tis.str() + text::Str(row->EmployeeRate) + " %" : std::string()) +
                               "= " + a + kBaht.str());
        }
        if (onDeduction) {
          page.Line(k + 9, "บริษัท ออกเงินสมทบงวดนี้     = เงินหักกองทุนฯ พนักงาน x อัตรา"_tis);
          page.Line(k + 10, "                           = " + a + " x " + AmountText(row->CompanyRate) + "%" +
                                "    =" + c + kBaht.str());
        } else if (companyMonthly) {
          page.Line(k + 9, "บริษัท ออกเงินสมทบทั้งเดือน  = เงินคิดกองทุนทั้งเดือน x อัตรา"_tis);
          page.Line(k + 10, "                           = " + AmountText(monthBase) + " x " +
                                AmountText(row->CompanyRate) + "%" + "    =" + AmountText(monthShare) +
                                (wholeBaht ? " บาท (ปัดเศษเต็มบาท)"_tis.str() : kBaht.str()));
          page.Line(k + 11, "บริษัท ออกเงินสมทบงวดนี้   = เงินสมทบทั้งเดือน - เงินสมทบสะสมเดือน"_tis);
          page.Line(k + 12, "                   = " + AmountText(monthShare) + " - " +
                                AmountText(p.FundCompanyShareMonth));
          page.Line(k + 13, "                   = " + c + kBaht.str());
        } else {
          page.Line(k + 9, "บริษัท ออกเงินสมทบงวดนี้ "_tis.str() +
                               (companyPerPeriod ? "ในอัตรา "_tis.str() + text::Str(row->CompanyRate) + " %"
                                                 : std::string()) +
                               "= " + c + kBaht.str());
        }
        if (monthEnd) {
          // These are the amounts really taken, where the lines above show the computed ones.
          // Copies are needed because FormatAmount rounds its argument in place.
          double e = takesNothing ? 0 : ea, s = takesNothing ? 0 : ca;
          page.Line(k + 14, "หักเงินกองทุนฯปลายเดือนครั้งเดียว  ============>     งวดที่"_tis.str() +
                                text::Str(g.PaymentsPerMonth));
          page.Line(k + 15, "  ปัจจุบันเป็นการจ่ายงวดที่"_tis.str() + text::Str(g.CurrentPeriodIndex + 1) +
                                (takesNothing ? " จึงยังไม่หักกองทุนฯ = "_tis.str() : " จึงหักกองทุนฯเป็นเงิน = "_tis.str()));
          page.Line(k + 16, text::Space(23) +
                                (takesNothing ? "จึงยังไม่หักเงินสมทบ = "_tis.str() : " จึงหักเงินสมทบ = "_tis.str()));
          page.Place(k + 15, 58, lib::FormatAmount(e, 1, 62));
          page.Place(k + 16, 58, lib::FormatAmount(s, 1, 62));
          page.Append(k + 15, " บาท  "_tis);
          page.Append(k + 16, " บาท  "_tis);
        }
      }
      // Cleared only after the page is written, so that its lines can still show the full
      // calculation. The base keeps its value.
      if (takesNothing) ea = ca = 0;
    }
  }

  switch (reason) {
    case Reason::NotMember:
      page.Line(kMessageLine, "***พนักงานรหัสนี้ ไม่ได้เข้ากองทุนฯ***"_tis);
      break;
    case Reason::NotYet:
      // NotYet has two causes. A base of 0 gets the no-income message even if the start date also
      // lies ahead.
      page.Line(kMessageLine, member.days <= 0 && base != 0
                                  ? "***ยังไม่ถึงวันเข้ากองทุน("_tis.str() + start + ")***"
                                  : "***งวดนี้ไม่มีเงินได้ที่จะนำมาคำนวณ***"_tis.str());
      break;
    case Reason::NoTable:
    case Reason::NoRow:
      page.Line(kMessageLine, "***ยังไม่ได้มีการเข้าไปจัดตั้งกองทุนในตารางที่ "_tis.str() + tableCode + "***");
      break;
    case Reason::Taken:
      break;
  }

  // Runs for every reason, so an employee who no longer qualifies has earlier amounts overwritten
  // with 0.
  if (!stand) {
    p.FundDeduction = TwoDecimals(ea);
    p.FundCompanyShare = ca;
    p.FundBase = base;
  }
  page.Print();
  if (page.Shown()) {
    page.Show(kTitle, 6);
    // A copy is handed to the pop-up, so a changed amount reaches the record only in step mode 1.
    double share = p.FundCompanyShare;
    if (sink->outlet) sink->outlet->ShowCompanyContribution(sink->page, share, sink->stepMode);
    if (sink->stepMode == 1) p.FundCompanyShare = share;
  }
  return p.FundDeduction;
}

}  // namespace payroll::pay
