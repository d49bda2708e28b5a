/*
 * Projects an employee's income for the whole tax year from this period's wage, yearly and
 * occasional bases and the amounts already accumulated. ProjectAnnualIncome picks a multiplier by
 * tax method and tax period, and works in two passes: the first gives the regular income, the
 * second adds the occasional income to it. The figures and the period's stored amounts are settled
 * first. Only when there is an explanation page does the rest run, laying out the same calculation
 * as numbered lines, which the summary and the printout then read back.
 */
#include "pay/annual_income.hpp"

#include "lib/satang.hpp"
#include "pay/base_formula.hpp"
#include "pay/calculation_base.hpp"
#include "pay/period_terms.hpp"
#include "text/basic.hpp"
#include "text/picture.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

using lib::RoundToSatang;
using text::PrintLine;

constexpr auto kBaht = " บาท"_tis;
constexpr int kFormulaWidth = 70;
constexpr int kCutFrom = 13;

// What one base needs: the kind number for BuildCalculationBase, the label that opens its formula
// and the text that leads the formula's further lines.
struct Kind {
  int baseKind;
  std::string_view label;
  std::string_view more;
};
constexpr auto kWageLabel = "รวมป.ค่าจ้าง = "_tis;
constexpr auto kYearlyLabel = "รวมป.ทั้งปี = "_tis;
constexpr auto kOccasionalLabel = "รวมป.ครั้งคราว = "_tis;
// The order is fixed: index 0 is wage, 1 yearly and 2 occasional, and t, texts and putBase all use
// the same index.
const Kind kKinds[3] = {{42, kWageLabel.view(), "           = "},
                        {43, kYearlyLabel.view(), "         = "},
                        {44, kOccasionalLabel.view(), "             = "}};

// The text of a count: a whole number without blanks.
std::string Count(long n) { return std::to_string(n); }

std::string A(double x) { return AmountText(x); }

std::string Number(double x, const char* picture) { return text::FormatPicture(x, picture); }

}  // namespace

// The period text has the month in characters 1-2 and the year in 4-7, so "03-2567" gives "2567"
// here and 3 from PayMonth.
std::string PayYear(const CalcRecordSet& set) { return text::Mid(set.currentPeriod(), 4, 4); }

int PayMonth(const CalcRecordSet& set) { return static_cast<int>(text::Val(text::Left(set.currentPeriod(), 2))); }

bool StartedInPayYear(const CalcRecordSet& set) {
  // Years are compared as text, which orders four-digit years correctly. A start year after the
  // pay year counts as well.
  return text::CompareBytes(text::Right(set.person.StartDate.view(), 4), PayYear(set)) >= 0;
}

bool FormerEmployerCounts(const CalcRecordSet& set) {
  return set.payroll.FormerEmployerFlag[0] == '*' && StartedInPayYear(set);
}

// Writes to the set as well as returning the projection. Without a sink only the figures are
// worked out; without a run a local one collects the texts and is printed at the end of the call.
IncomeProjection ProjectAnnualIncome(CalcRecordSet& set, int pass, int employmentStatus, ExplanationSink* sink,
                                     TaxRun* run) {
  auto& p = set.period;
  const auto& r = set.payroll;
  const auto& g = set.group;
  // When the amounts stand, the period's stored incomes are not overwritten with the bases
  // computed here.
  const bool stand = set.AmountsStand();
  PageBuilder page = PageBuilder::Always(sink);
  TaxRun own;
  TaxRun& work = run ? *run : own;

  BaseTexts texts[3];
  double t[3];
  // Each base is rounded to satang before it is used, so the sums agree with the amounts shown on
  // the page. The texts are collected only when a sink will want them.
  for (int k = 0; k < 3; ++k)
    t[k] = RoundToSatang(BuildCalculationBase(set, kKinds[k].baseKind, kCurrentPart, sink ? &texts[k] : nullptr));
  const double t1 = t[0], t2 = t[1], t3 = t[2];

  // Counts the periods of a month that are flagged '1', and how many of them come before the
  // current one. The index is 0-based while j starts at 1, so the current period is not among
  // those passed.
  const std::string flags = PeriodFlags(g.SalaryPeriodMask, g);
  int count = 0, passed = 0;
  for (std::size_t j = 1; j <= flags.size(); ++j) {
    if (flags[j - 1] != '1') continue;
    ++count;
    if (static_cast<int>(j) <= g.CurrentPeriodIndex) ++passed;
  }
  // With no period flagged the month counts as one payment, which keeps the multipliers below from
  // becoming zero.
  if (count == 0) count = 1;

  const TaxMethodKind method = TaxMethodOf(g);
  const bool flat = method == TaxMethodKind::Flat;
  const bool monthEnd = g.TaxPeriod[0] == '2';
  // The year amounts leave out the current month, whose amounts are in the month fields. The
  // formulas below add both, so an overlap would count income twice.
  const double wm = p.WageTypeIncomeMonth, ym = p.YearlyTypeIncomeMonth, om = p.OccasionalIncomeMonth;
  const double wy = p.WageTypeIncomeYear, yy = p.YearlyTypeIncomeYear, oy = p.OccasionalIncomeYear;
  const double former = FormerEmployerCounts(set) ? r.FormerIncome : 0;
  const int m = PayMonth(set);
  int lastMonth = 12;
  {
    const std::string resign = set.person.ResignDate.str();
    const int month = static_cast<int>(text::Val(text::Mid(resign, 4, 2)));
    // A resignation shortens the year only if its month is filled in, the payroll flag is '2' and
    // it falls in the pay year. Otherwise the projection runs to month 12.
    if (month != 0 && r.ResignMidYear[0] == '2' && text::Right(resign, 4) == PayYear(set)) lastMonth = month;
  }

  IncomeProjection out;
  int& remaining = out.remaining;
  double income = 0;
  // The flat method projects nothing: all three kinds are summed once, in either pass.
  if (flat) {
    remaining = 1;
    income = monthEnd ? RoundToSatang((t1 + wm) + (t2 + ym) + (t3 + om)) : RoundToSatang(t1 + t2 + t3);
  } else if (method == TaxMethodKind::TimesTwelve) {
    if (monthEnd) {
      remaining = 12;
      income = RoundToSatang((t1 + wm + t2 + ym) * 12);
    } else {
      // Here the multiplier counts payments: two flagged periods a month give 24. Amounts
      // accumulated earlier do not enter this method.
      remaining = 12 * count;
      income = RoundToSatang((t1 + t2) * remaining);
      out.zeroIncome = income == 0;
    }
  } else if (monthEnd) {
    // Whole months remain, the current one included: March gives 12 - 2 = 10, or 7 after a
    // resignation in September. The floor of 0 covers a pay month later than the resignation
    // month.
    remaining = std::max(lastMonth - (m - 1), 0);
    // The current month's accumulated wage and yearly amounts are multiplied with the bases, since
    // together they make up one month. Earlier months and the former employer are added once.
    income = RoundToSatang((t1 + wm + t2 + ym) * remaining + wy + yy + oy + former);
  } else {
    // With two payments a month, the second one of March gives (12 - 3) * 2 + (2 - 1) = 19, the
    // current payment included. A single payment a month counts like whole months.
    remaining = std::max(count == 1 ? lastMonth - (m - 1) : (lastMonth - m) * count + (count - passed), 0);
    income = RoundToSatang((t1 + t2) * remaining + (wm + wy) + (ym + yy) + (om + oy) + former);
    // Tests only the projected part, before accumulated amounts, occasional income or assumed
    // salary could make the income non-zero.
    out.zeroIncome = RoundToSatang((t1 + t2) * remaining) == 0;
  }
  // The salary of the remaining periods of a monthly employee without a
  // wage this period.
  double assumed = 0;
  // Salary is assumed only for pay type 'M' with no wage this period, and never in the flat
  // method. Under tax method '1' an employee leaving this period with a single period remaining
  // gets none either.
  const bool assumes = !flat && p.WageAmount <= 0 && set.terms().PayType == 'M' &&
                       !(g.TaxMethod[0] == '1' && remaining == 1 && employmentStatus == kLeavesThisPeriod);
  if (assumes) assumed = passed == 0 ? remaining * r.Salary : static_cast<double>(remaining) / passed * r.Salary;
  // Taken before the occasional income joins in, so that pass 2 can still show the regular income
  // on its own. The assumed salary is part of it.
  out.regular = flat ? income : assumes ? RoundToSatang(assumed + income) : income;
  // The month's occasional income is added here only for a month-end tax period.
  if (pass == 2 && !flat) income = RoundToSatang(t3 + (monthEnd ? om : 0) + income);
  if (assumes) income = RoundToSatang(assumed + income);
  out.income = income;

  if (!stand) {
    if (pass == 1) {
      p.WageTypeIncome = t1;
      p.YearlyTypeIncome = t2;
    }
    // The flat method needs all three kinds at once, so it stores the occasional income in pass 1
    // too.
    if (pass == 2 || flat) {
      p.OccasionalIncome = t3;
      p.AllowanceTotal = 0;
    }
  }
  // From here on only the explanation is produced, and sink is known to be set.
  if (!page) return out;

  // The bases.
  const std::string baht = kBaht.str();
  // Returns the last line the formula took, from which the callers place what follows.
  auto putBase = [&](int k, int first, int lastBaseLine) {
    FormulaLayout layout;
    layout.first = first;
    layout.head = kKinds[k].label;
    layout.more = kKinds[k].more;
    layout.width = kFormulaWidth;
    layout.cutFrom = kCutFrom;
    layout.lastBaseLine = lastBaseLine;
    return PutBaseFormula(page, layout, texts[k], A(t[k]) + baht);
  };
  int last = 0;
  if (flat) {
    // The flat page ends 8 lines below its last base, each base two lines
    // below the one before.
    last = putBase(0, 3, 13);
    last = putBase(1, last + 2, 15);
    last = putBase(2, last + 2, 17);
  } else if (pass == 1) {
    last = putBase(0, 3, ExplanationPage::kLastLine);
    putBase(1, last + 2, ExplanationPage::kLastLine);
  } else {
    for (int i = 3; i <= 5; ++i) page.Line(i, "");
    putBase(2, 7, ExplanationPage::kLastLine);
  }
  page.Line(19, TaxPeriodLine(monthEnd));
  page.Line(20, flat ? "                         -: คิดภาษีแบบเหมา :-"_tis.str()
                : method == TaxMethodKind::TimesTwelve ? "                         -: คิดภาษีแบบ x 12 :-"_tis.str()
                                                       : "                      -: คิดภาษีแบบตามจริง :-"_tis.str());

  int formulaLine = 22, resultLine = 23;
  int blanks = pass == 2 ? 13 : 9;
  if (flat) {
    formulaLine = last + 7;
    resultLine = last + 8;
    blanks = monthEnd ? 12 : 6;
    if (monthEnd) {
      page.Line(last + 2, "รวมป.ค่าจ้างสะสม = "_tis.str() + A(t1) + " + " + A(wm) + baht);
      page.Line(last + 3, "รวมป.ทั้งปีสะสม = "_tis.str() + A(t2) + " + " + A(ym) + baht);
      page.Line(last + 4, "รวมป.ครั้งคราวสะสม = "_tis.str() + A(t3) + " + " + A(om) + baht);
      page.Line(last + 6, FlatIncomeFormula(true));
      page.Line(formulaLine, A(t1 + wm) + " + " + A(t2 + ym) + " + " + A(t3 + om));
    } else {
      page.Line(last + 2, kWageLabel.str() + A(t1) + baht);
      page.Line(last + 3, kYearlyLabel.str() + A(t2) + baht);
      page.Line(last + 4, kOccasionalLabel.str() + A(t3) + baht);
      page.Line(last + 6, FlatIncomeFormula(false));
      page.Line(formulaLine, A(t1) + " + " + A(t2) + " + " + A(t3));
    }
  } else {
    const bool twelve = method == TaxMethodKind::TimesTwelve;
    const std::string rem = Count(remaining);
    if (twelve && monthEnd) {
      page.Line(13, "จำนวนงวดทั้งปี = จำนวนเดือนต่อปี"_tis);
      page.Line(14, "            = 12 เดือนต่อปี"_tis);
    } else if (twelve) {
      page.Line(13, "จำนวนงวดทั้งปี = จำนวนเดือนต่อปีxจำนวนงวดที่จ่ายต่อเดือน"_tis);
      page.Line(14, "            = 12 x " + Count(count) + " งวด"_tis.str());
      page.Line(15, "            = " + rem + " งวด"_tis.str());
    } else if (monthEnd) {
      page.Line(13, "จำนวนงวดที่เหลือ = จำนวนเดือนทั้งปี-จำนวนเดือนที่ผ่านมาแล้ว"_tis);
      page.Line(14, "              = (" + Count(lastMonth) + " - " + A(m - 1));
      page.Line(15, "              = " + rem + " งวด"_tis.str());
    } else {
      page.Line(13, "จำนวนงวดที่เหลือ = จำนวนงวดทั้งปี-จำนวนงวดที่ผ่านมาแล้ว"_tis);
      // The periods passed are worked back from remaining, so the line always leads to the figure
      // under it: 24 in the year and 19 left show 5 passed.
      page.Line(14, "              = (" + Count(lastMonth) + " x " + Count(count) + ") - " +
                        A(static_cast<double>(count) * lastMonth - remaining));
      page.Line(15, "              = " + rem + " งวด"_tis.str());
    }
    // These two sums mirror the income formulas: for a month-end tax period the current month is
    // inside the brackets, otherwise it belongs to what was received earlier.
    const double earlierMonths = wy + yy + oy + former;
    const double earlier = wm + wy + ym + yy + om + oy + former;
    const std::string line21 =
        twelve ? (monthEnd ? "เงินได้ทั้งปี = (รวมป.ค่าจ้างสะสม+รวมป.ทั้งปีสะสม)xจำนวนงวดทั้งปี"_tis.str()
                           : "เงินได้ทั้งปี = (รวมป.ค่าจ้าง+รวมป.ทั้งปี)xจำนวนงวดทั้งปี"_tis.str())
               : "เงินได้ทั้งปี = ((รวมป.ค่าจ้าง+รวมป.ทั้งปี)xจำนวนงวดที่เหลือ)+รวมรับสะสม"_tis.str();
    const std::string regularKinds = monthEnd ? A(t1 + wm) + " + " + A(t2 + ym) : A(t1) + " + " + A(t2);
    const std::string line22 = twelve ? "(" + regularKinds + ") x " + rem
                                      : "((" + regularKinds + ") x " + rem + ") + " +
                                            A(monthEnd ? earlierMonths : earlier);
    if (pass == 1) {
      if (twelve) {
        page.Line(16, monthEnd ? "รวมป.ค่าจ้างสะสม = "_tis.str() + A(t1) + " + " + A(wm) + baht
                               : kWageLabel.str() + A(t1) + baht);
        page.Line(17, monthEnd ? "รวมป.ทั้งปีสะสม = "_tis.str() + A(t2) + " + " + A(ym) + baht
                               : kYearlyLabel.str() + A(t2) + baht);
      } else {
        std::string tail;
        // Only someone who started in the pay year gets a remark on the former employer: its
        // income when the flag is set, else a note that it is zero.
        if (StartedInPayYear(set)) {
          if (r.FormerEmployerFlag[0] == '*')
            tail = " + " + A(former) + (monthEnd ? "<==(ยอดบริษัทเก่า)"_tis.str() : "<==(บริษัทเก่า)"_tis.str());
          else
            tail = " (ยอดบริษัทเก่า=0)"_tis.str();
        }
        page.Line(16, "รวมรับสะสม = รวมป.ค่าจ้างสะสมปี+รวมป.ทั้งปีสะสมปี+รวมป.ครั้งคราวสะสมปี"_tis);
        page.Line(17, monthEnd ? "          = " + A(wy) + " + " + A(yy) + " + " + A(oy) + tail
                               : "          = " + A(wm + wy) + " + " + A(ym + yy) + " + " + A(om + oy) + tail);
        page.Line(18, "          = " + A(monthEnd ? earlierMonths : earlier) + baht);
      }
      page.Line(21, line21);
      page.Line(22, line22);
    } else {
      page.Line(3, line21);
      page.Line(4, "         = " + line22);
      page.Line(5, "         = " + A(out.regular) + " บาท (ดูรายละเอียดในส่วน ..เงินได้ทั้งปี..)"_tis.str());
      page.Line(17, twelve && monthEnd ? "รวมป.ครั้งคราวสะสม = "_tis.str() + A(t3) + " + " + A(om) + baht
                    : monthEnd         ? kOccasionalLabel.str() + A(t3) + " + " + A(om) + baht
                                       : kOccasionalLabel.str() + A(t3) + baht);
      page.Line(21, twelve && monthEnd ? "รวมเงินได้ทั้งสิ้น = เงินได้ทั้งปี+รวมป.ครั้งคราวสะสม"_tis.str()
                                       : "รวมเงินได้ทั้งสิ้น = เงินได้ทั้งปี+รวมป.ครั้งคราว"_tis.str());
      page.Line(22, A(out.regular) + " + " + A(monthEnd ? t3 + om : t3));
    }
    if (assumes)
      page.Append(formulaLine, " + เงินได้สมมุติ(("_tis.str() + A(r.Salary) +
                                   (passed != 0 ? " / " + A(passed) : std::string()) + ") x " + A(remaining) + ")");
  }
  page.Line(resultLine, A(income));
  const int s = SummaryBase(pass);
  // The summary takes both lines while they are bare, before indentation, equals sign and currency
  // are added. An assumed salary has to be appended before this point to be included.
  work.summary[s + 1] = page.Text(formulaLine);
  work.summary[s + 2] = page.Text(resultLine);
  page.Line(formulaLine, text::Space(blanks) + "= " + page.Text(formulaLine));
  page.Line(resultLine, text::Space(blanks) + "= " + page.Text(resultLine) + baht);

  // Printing and showing exclude each other. The printout reuses the finished page lines,
  // splitting them at the equals sign into label and value, so a change to their wording or
  // numbering affects the paper as well.
  if (sink->print == 1) {
    std::string& out2 = work.printout;
    const std::string start(kPrinterStart);
    const std::string condensed = start + kCondensed;
    // Pass 1 prints the heading and the bases, pass 2 the closing table heads, so a run shared by
    // both passes holds them in reading order.
    if (pass == 1) {
      const std::string code = set.person.EmployeeCode.str();
      out2 += PrintLine()
                  .Add(start)
                  .At(1, "ข้อมูลเบื้องต้นเพื่อคำนวณภาษี (รหัส "_tis.str() + code + ") งวดที่ "_tis.str() +
                             text::Str(g.CurrentPeriodIndex + 1) + "/" + Count(g.PaymentsPerMonth) +
                             " ประจำเดือน "_tis.str() + set.currentPeriod())
                  .Bytes();
      out2 += PrintLine()
                  .At(1, "===================== ( ชื่อ "_tis.str() + set.person.ThaiName.trimmed() + "  สังกัด "_tis.str() +
                             set.person.DepartmentCode.trimmed() + ")")
                  .Bytes();
      out2 += PrintLine().Add(condensed).Bytes();
      for (int k = 0; k < 3; ++k) {
        out2 += PrintLine().At(5, kKinds[k].label).At(40, Number(t[k], "##,###,###.##")).At(60, texts[k].names).Bytes();
        out2 += PrintLine().At(60, texts[k].amounts).Bytes();
      }
      out2 += PrintLine()
                  .At(5, TextBeforeOrAfter(page.Text(13), "=", 1))
                  .At(40, Number(text::Val(TextBeforeOrAfter(page.Text(15), "=", 2)), "##,###,###"))
                  .At(60, TextBeforeOrAfter(page.Text(13), "=", 2))
                  .Bytes();
      out2 += PrintLine().At(60, TextBeforeOrAfter(page.Text(14), "=", 2)).Bytes();
      out2 += PrintLine().Add(start).At(1, "ที่มาของข้อมูล (STEP OF CALCULATION)"_tis).Bytes();
      out2 += PrintLine().At(1, "**********").Bytes();
    }
    out2 += PrintLine()
                .Add(condensed)
                .At(5, TextBeforeOrAfter(page.Text(21), "=", 1))
                .At(40, Number(text::Val(TextBeforeOrAfter(page.Text(23), "=", 2)), "##,###,###"))
                .At(60, TextBeforeOrAfter(page.Text(21), "=", 2))
                .Bytes();
    out2 += PrintLine().At(60, TextBeforeOrAfter(page.Text(22), "=", 2)).Bytes();
    if (pass == 2) {
      const std::string dashes(120, '-');
      out2 += PrintLine().Add(start + "\x1bg").Bytes();
      out2 += PrintLine().Add(dashes).Bytes();
      out2 += PrintLine()
                  .At(20, text::Trim(page.Text(20)))
                  .At(70, text::Trim(page.Text(19)))
                  .Bytes();
      out2 += PrintLine().At(64, "ภาษีทั้งปี(1)"_tis).At(100, "ภาษีทั้งสิ้น(2)"_tis).Bytes();
      out2 += PrintLine().Add(dashes).Bytes();
    }
    // With a run from the caller the bytes stay in it and are not printed here.
    if (!run && sink->outlet) (void)sink->outlet->PrintBytes(own.printout);
  } else if (page.Shown()) {
    page.Show(pass == 1 ? "<***คำนวณเงินได้ทั้งปี(1)***>  "_tis.view() : "<***คำนวณรวมเงินได้ทั้งสิ้น(2)***>  "_tis.view(), -2);
    // The amounts come from the period record, not from the fresh bases, so amounts that stand are
    // shown as stored.
    std::array<double, 3> amounts{p.WageTypeIncome, p.YearlyTypeIncome, p.OccasionalIncome};
    if (sink->outlet) sink->outlet->ShowIncomeTotals(sink->page, amounts, sink->stepMode, pass == 1 ? 1 : 2);
    // In step mode the values left in the array go back into the period, split between the passes
    // as above. The returned projection keeps the figures already computed.
    if (sink->stepMode == 1) {
      if (pass == 1) {
        p.WageTypeIncome = amounts[0];
        p.YearlyTypeIncome = amounts[1];
      } else {
        p.OccasionalIncome = amounts[2];
      }
    }
  }
  return out;
}

}  // namespace payroll::pay
