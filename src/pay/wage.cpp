/*
 * Works out the period's wage in one or two parts and explains each on a page when one is wanted.
 * CalculateWage hands CalculateWagePart to TotalOfParts as a callback, which runs it for the
 * current part and, with an adjustment record, then for the old part. Each part chooses between an
 * even share of the salary and days times a rate, and stores its own amount. The current part and
 * the total share the period's WageAmount, so the total has to be written last.
 */
#include "pay/wage.hpp"

#include "lib/satang.hpp"
#include "pay/period_terms.hpp"
#include "records/employment_checks.hpp"
#include "records/marker.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

constexpr auto kBaht = " บาท"_tis;
constexpr auto kMonthlySalary = "พนักงานรายเดือน  ได้รับเงินเดือนละ "_tis;
constexpr auto kPayments = "จ่ายเงินให้พนักงาน"_tis;
constexpr auto kPeriodNumber = "  -งวดที่"_tis;

struct PartTerms {
  double amount = 0;  // what the records hold for the part
  double days = 0;
  double salary = 0;
};

}  // namespace

double TotalOfParts(CalcRecordSet& set, const std::function<double(int part)>& part, double& stored,
                    const PartsTotalLabels& labels, int formatCode, ExplanationSink* sink) {
  // Nothing is stored here on this path: the callback's own store already is the total.
  if (!set.HasAdjustment()) return part(kCurrentPart);
  const double current = part(kCurrentPart);
  const double old = part(kOldPart);
  const double total = lib::RoundToSatang(current + old);
  const bool stand = set.AmountsStand();
  // For the wage, this field holds the current part alone until now; the sum replaces it.
  if (!stand) stored = total;
  PageBuilder page(sink, stand);
  if (!page) return total;
  const auto code = static_cast<std::int16_t>(formatCode);
  // FormatAmount rounds its argument in place: it is given copies.
  double c = current, o = old, t = total;
  const std::string currentText = lib::FormatAmount(c, 1, code);
  const std::string oldText = lib::FormatAmount(o, 1, code);
  const std::string totalText = lib::FormatAmount(t, 1, code);
  page.Line(11, std::string(labels.current) + currentText + kBaht.str());
  page.Line(12, std::string(labels.old) + oldText + kBaht.str());
  page.Line(13, text::Space(labels.underlineColumn) + std::string(totalText.size(), '-'));
  page.Line(14, std::string(labels.total) + totalText + kBaht.str());
  page.Line(15, text::Space(labels.underlineColumn) + std::string(totalText.size(), '='));
  page.Print();
  page.Show(labels.title, 9);
  return total;
}

double CalculateWagePart(CalcRecordSet& set, int part, int formatCode, ExplanationSink* sink) {
  (void)formatCode;
  auto& p = set.period;
  const auto& r = set.payroll;
  const auto& g = set.group;
  const auto& terms = set.terms();
  const bool stand = set.AmountsStand();
  const bool adjusted = set.HasAdjustment();

  records::PayAdjustmentRecord adjustment = InitPayAdjustmentRecord();
  if (adjusted && !platform::Ok(set.ReadAdjustment(adjustment))) return 0;
  PartTerms t;
  if (part == kOldPart) {
    t = {adjustment.OldWageAmount, adjustment.OldWorkDays, r.OldSalary};
  } else {
    // The period record covers both parts, so the current part is what the old one leaves: 30 work
    // days with 12 old ones give 18.
    t = {p.WageAmount - adjustment.OldWageAmount,
         static_cast<double>(p.WorkDays) - static_cast<double>(adjustment.OldWorkDays), r.Salary};
  }
  // Past this point, amounts that stand are computed again for the page only.
  if (stand && !(sink && sink->BuildsPage(stand))) return t.amount;

  const int salaryPeriods = SalaryPeriods(g);
  const int stdDays = StandardDays(terms.DaysPerMonth, salaryPeriods);
  const double workDate = records::DateAsNumber(set.context().workDate);
  const bool joins = workDate == records::DateAsNumber(set.person.StartDate.view());
  const bool leaves = workDate == records::DateAsNumber(set.person.ResignDate.view());
  // Pay types other than 'M' keep this value and are paid per day.
  bool perDay = true;
  if (terms.PayType == 'M') {
    if (part == kOldPart) {
      perDay = t.days != stdDays;
    } else {
      // Too few days alone do not cut a monthly salary: without joining, leaving or old days from
      // an adjustment, the employee still gets the full share.
      perDay = t.days != stdDays && (joins || leaves || (adjusted && adjustment.OldWorkDays != 0));
    }
  }

  double amount = 0;
  double rate = 0;
  double share = 0;
  if (!perDay) {
    share = lib::RoundToSatang(t.salary / salaryPeriods);
    // A period the mask leaves out pays 0, but share is kept because the page lists it for the
    // month's other payments.
    amount = MaskApplies(g.SalaryPeriodMask, g) ? share : 0;
  } else {
    // The rate stays unrounded and only the product is rounded: 10,000 / 30 x 7 gives 2,333.33,
    // while a rate first cut to 333.33 would give 2,333.31.
    rate = terms.PayType == 'M' ? t.salary / static_cast<double>(terms.DaysPerMonth) : t.salary;
    amount = lib::RoundToSatang(t.days * rate);
  }

  if (!stand) {
    if (part == kOldPart) {
      // Read again just before the write, so that only OldWageAmount changes in the record; if the
      // read fails, nothing is written.
      if (platform::Ok(set.ReadAdjustment(adjustment))) {
        adjustment.OldWageAmount = amount;
        (void)set.WriteAdjustment(adjustment);
      }
    } else {
      p.WageAmount = amount;
    }
  }

  PageBuilder page(sink, stand);
  const int payments = g.PaymentsPerMonth;
  if (!perDay) {
    const std::string flags = PeriodFlags(g.SalaryPeriodMask, g);
    page.Line(12, kMonthlySalary.str() + AmountText(t.salary) + kBaht.str());
    page.Line(14, kPayments.str() + text::Str(payments) + " งวดต่อเดือน ดังนี้:-"_tis.str());
    for (int k = 1; k <= payments; ++k) {
      const std::string head = kPeriodNumber.str() + text::Str(k);
      if (flags[static_cast<std::size_t>(k - 1)] == '1') {
        page.Line(14 + k, head + " จ่ายเงินเดือน      = "_tis.str() + AmountText(share) + kBaht.str());
      } else {
        page.Line(14 + k, head + " ไม่จ่ายเงินเดือน"_tis.str());
      }
    }
    page.Line(16 + payments, "ยอดเงินที่ได้รับในงวดนี้       = "_tis.str() + AmountText(amount) + kBaht.str());
  } else {
    // Rounded for display; amount was computed from the unrounded rate.
    const double dailyRate = lib::RoundToSatang(rate);
    if (terms.PayType == 'M') {
      page.Line(8, kMonthlySalary.str() + AmountText(t.salary) + kBaht.str());
      if (adjusted) {
        page.Line(9, "   มีการปรับเงินเดือนระหว่างงวด และ ทำงานไม่ครบงวด"_tis);
      } else {
        // Without an adjustment, a monthly part gets here only by joining or leaving, so an
        // employee who does not join is leaving.
        page.Line(9, (joins ? "พนักงานเข้าทำงาน"_tis.str() : "พนักงานลาออก"_tis.str()) +
                         "ภายในเดือนปัจจุบัน และ ทำงานไม่ครบงวด"_tis.str());
      }
      page.Line(10, "ได้รับค่าจ้างวันละ = เงินเดือน / วันต่อเดือน"_tis);
      page.Line(11, "              = " + AmountText(t.salary) + " /" + text::StrSingle(terms.DaysPerMonth));
      page.Line(12, "              = " + AmountText(dailyRate) + kBaht.str());
    } else {
      page.Line(12, "พนักงานรายวัน  ได้รับค่าจ้างวันละ "_tis.str() + AmountText(dailyRate) + kBaht.str());
    }
    page.Line(14, kPayments.str() + text::Str(payments) + " งวดต่อเดือน"_tis.str());
    page.Line(16, "ยอดเงินที่ได้รับ   = จำนวนวันทำงาน x ค่าจ้างต่อวัน"_tis);
    page.Line(17, "                   = " + AmountText(t.days) + " x " + AmountText(dailyRate));
    page.Line(18, "                   = " + AmountText(amount) + kBaht.str());
  }
  page.Print();
  const std::string title = part == kOldPart ? "<***ค่าจ้างเดิม***>  "_tis.str()
                            : adjusted       ? "<***ค่าจ้างปัจจุบัน***>  "_tis.str()
                                             : "<***ค่าจ้าง***>  "_tis.str();
  page.Show(title, 9);
  // The stored amount wins over the one just computed for the page.
  return stand ? t.amount : amount;
}

double CalculateWage(CalcRecordSet& set, int formatCode, ExplanationSink* sink) {
  static constexpr auto kCurrent = "ค่าจ้างปัจจุบัน       = "_tis;
  static constexpr auto kOld = "ค่าจ้างเดิม           = "_tis;
  static constexpr auto kTotal = "::รวมค่าจ้างทั้งสิ้น  = "_tis;
  static constexpr auto kTitle = "<***รวมค่าจ้าง***>  "_tis;
  return TotalOfParts(
      set, [&](int part) { return CalculateWagePart(set, part, formatCode, sink); }, set.period.WageAmount,
      {kCurrent, kOld, kTotal, 24, kTitle}, formatCode, sink);
}

}  // namespace payroll::pay
