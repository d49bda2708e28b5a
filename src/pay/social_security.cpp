/*
 * Computes the period's contribution as the month's contribution so far less what earlier periods
 * took. Age, starting age and identity number are checked first, and only an employee who passes
 * has the base built and the table read. The first failed check fixes the `reason`, which leaves
 * deduction, base and days at 0 and puts a framed message on the page in place of the calculation.
 * Storing comes last and is skipped when the amounts stand.
 */
#include "pay/social_security.hpp"

#include "lib/satang.hpp"
#include "pay/age.hpp"
#include "pay/base_formula.hpp"
#include "pay/calculation_base.hpp"
#include "pay/rounded.hpp"
#include "pay/table_files.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

using lib::RoundToSatang;

constexpr auto kBaht = " บาท"_tis;
constexpr auto kTitle = "<***กองทุนประกันสังคม***>  "_tis;
constexpr auto kFormulaHead = "รวมเงินคิดประกันสังคม = "_tis;
constexpr auto kStars = "          ****************************************************"_tis;
constexpr int kScratch = 50;
constexpr int kYoungest = 15;
constexpr int kStartAgeLimit = 60;

// Taken means that no check has failed so far; the other values each stand for one message.
enum class Reason { Taken, Age, StartAge, Number, NoTable };

// The texts are static because the returned view points into them and must outlive the call. Taken
// would fall to the table text, so this is called only after a failed check.
std::string_view ReasonText(Reason reason) {
  static constexpr auto kAge = "          **     อายุของผู้เข้าประกันสังคมไม่ตรงตามกฏเกณฑ์  **"_tis;
  static constexpr auto kStart = "          **           เข้างานหลังอายุ 60  **"_tis;
  static constexpr auto kNumber = "          **           เลขประจำตัวผู้ประกันสังคมไม่ถูกต้อง  **"_tis;
  static constexpr auto kTable = "          **     ไม่พบตารางกองทุนประกันสังคมที่ท่านกำหนด    **"_tis;
  switch (reason) {
    case Reason::Age: return kAge.view();
    case Reason::StartAge: return kStart.view();
    case Reason::Number: return kNumber.view();
    default: return kTable.view();
  }
}

}  // namespace

// A blank before or after the digits counts as much as one between them. An all-blank field has
// the value 0 and passes.
bool MalformedNumber(std::string_view number) {
  return text::Val(number) > 0 && number.find(' ') != std::string_view::npos;
}

double CalculateSocialSecurity(CalcRecordSet& set, int formatCode, ExplanationSink* sink, int* age) {
  (void)formatCode;
  auto& p = set.period;
  const auto& r = set.payroll;
  const auto& g = set.group;
  const bool stand = set.AmountsStand();
  if (stand && !(sink && sink->BuildsPage(stand))) return p.SocSecDeduction;
  PageBuilder page(sink, stand);

  const std::string birth = set.personal.BirthDate.str();
  const std::string start = set.person.StartDate.str();
  const int years = AgeInYears(birth, start, 1);
  // The early return above leaves `age` untouched as well, so a caller must give it a value
  // beforehand.
  if (age && !stand) *age = years;
  Reason reason = Reason::Taken;
  records::SocialSecurityRecord table;
  // An unfilled birth date says nothing about the age, so it is exempt from the lower limit.
  if (years < kYoungest && birth != kUnfilledDate) {
    // The next test subtracts the years since the start from today's age. Someone aged 63 who
    // started 2 years ago was 61 and is refused; with 10 years of work the result is 53 and
    // passes.
    reason = Reason::Age;
  } else if (years >= kStartAgeLimit && years - AgeInYears(start, start, 1) >= kStartAgeLimit) {
    reason = Reason::StartAge;
  } else if (MalformedNumber(r.SocSecNumber.view())) {
    reason = Reason::Number;
  }
  BaseTexts texts;
  double base = 0;
  if (reason == Reason::Taken) {
    base = BuildCalculationBase(set, 2, kCurrentPart, sink ? &texts : nullptr);
    bool found = false;
    // A code without a table, or a table without record 1, is no failure and only leaves `found`
    // false. A read that was given up returns with the stored amounts unchanged.
    if (!platform::Ok(ReadCodedTableRecord(set.context().periodFolder, r.SocSecTable.view(), kSocialSecurityBase,
                                           set.fileBase() + kScratch, 1, table, found, set.tables()))) {
      set.GiveUp();
      return p.SocSecDeduction;
    }
    if (!found || table.SocSecActive[0] != '*') reason = Reason::NoTable;
  }

  double deduction = 0, periodBase = 0;
  float days = 0;
  if (reason == Reason::Taken) {
    const double rawMonthBase = base + p.SocSecBaseMonth;
    double monthBase = rawMonthBase;
    int limit = 0;  // which limit held it: 1 none, 2 the highest, 3 the lowest
    // The limits apply to the month's sum, not to the period. With limits of 1,650 and 15,000, a
    // sum of 800 counts as 1,650 and one of 18,000 as 15,000. A sum of 0 or less is tested first,
    // since it must not be raised to the lowest base.
    if (monthBase <= 0) {
      monthBase = 0;
      limit = 1;
    } else if (monthBase > table.SocSecMaxBase) {
      monthBase = table.SocSecMaxBase;
      limit = 2;
    } else if (monthBase < table.SocSecMinBase) {
      monthBase = table.SocSecMinBase;
      limit = 3;
    }
    const double rate = table.SocSecRate;
    const int method = text::CInt(text::Val(table.SocSecRounding.view()));
    // The 0.0001 lifts a product that double arithmetic leaves just under a rounding boundary. The
    // outer rounding brings the result back to satang whatever the table's method.
    const double monthAmount = RoundToSatang(Rounded(rate * monthBase / 100 + 0.0001, method, 62));
    // At 5% with a highest base of 15,000, two periods of 9,000 take 450 and then 750 - 450 = 300.
    const double contribution = RoundToSatang(monthAmount - p.SocSecDeductionMonth);
    const bool monthEnd = g.SocSecPeriod[0] == '2';
    const bool takesNothing = monthEnd && g.CurrentPeriodIndex + 1 < g.PaymentsPerMonth;
    deduction = takesNothing ? 0 : contribution;
    // Stored without the limits and also when nothing is taken yet, because the limits belong to
    // the month's sum and later periods need the full bases for it.
    periodBase = base;
    days = p.WorkDays;

    if (page) {
      FormulaLayout layout;
      layout.first = 3;
      layout.head = kFormulaHead.view();
      layout.more = "                 = ";
      layout.cutFrom = 7;
      // The last line written is t + 15, or t + 17 with the month-end block, and the formula must
      // end early enough to leave room for them.
      layout.lastBaseLine = ExplanationPage::kLastLine - (monthEnd ? 17 : 15);
      const int t = PutBaseFormula(page, layout, texts, AmountText(base) + kBaht.str());
      page.Line(t + 1, "เงินคิดประกันฯทั้งเดือน = รวมเงินคิดประกันสังคม+เงินคิดประกันฯสะสมเดือน"_tis);
      page.Line(t + 2, "                  = " + AmountText(base) + " + " + AmountText(p.SocSecBaseMonth));
      page.Line(t + 3, "                  = " + AmountText(rawMonthBase) + kBaht.str());
      switch (limit) {
        case 1: page.Line(t + 9, "          กรณีไม่มีเงินได้   เงินคิดกองทุน :-"_tis); break;
        case 2:
          page.Line(t + 9, "          กรณีเกิน "_tis.str() + AmountText(table.SocSecMaxBase) +
                               " บาทต่อเดือน เงินคิดกองทุน :-"_tis.str());
          break;
        case 3:
          page.Line(t + 9, "          กรณีน้อยกว่า "_tis.str() + AmountText(table.SocSecMinBase) +
                               " บาทต่อเดือน เงินคิดกองทุน :-"_tis.str());
          break;
        default: page.Line(t + 9, "          ยอดเงินคิดกองทุนประกันสังคม "_tis); break;
      }
      // FormatAmount rounds its argument in place, so it gets a copy and `monthBase` stays exact
      // for the lines below.
      double shownBase = monthBase;
      page.Place(t + 9, 58, lib::FormatAmount(shownBase, 1, 62));
      page.Append(t + 9, kBaht.view());
      page.Line(t + 10, "เงินหักประกันสังคมทั้งเดือน = เงินคิดประกันฯทั้งเดือน x อัตรา"_tis);
      page.Line(t + 11, "                     = " + AmountText(monthBase) + " x " + AmountText(rate) + "%");
      page.Line(t + 12, "                     = " + AmountText(monthAmount) + kBaht.str());
      page.Line(t + 13, "เงินหักประกันสังคมงวดนี้ = เงินหักทั้งเดือน - เงินหักสะสมเดือน"_tis);
      page.Line(t + 14, "                   = " + AmountText(monthAmount) + " - " + AmountText(p.SocSecDeductionMonth));
      page.Line(t + 15, "                   = " + AmountText(contribution) + kBaht.str() + " (ปัดเศษเป็น "_tis.str() +
                            AmountText(deduction) + ")");
      if (monthEnd) {
        page.Line(t + 16, "หักเงินประกันสังคมปลายเดือนครั้งเดียว  ============>     งวดที่"_tis.str() +
                              text::Str(g.PaymentsPerMonth));
        page.Line(t + 17, "  ปัจจุบันเป็นการจ่ายงวดที่"_tis.str() + text::Str(g.CurrentPeriodIndex + 1) +
                              (takesNothing ? " จึงยังไม่หักประกันสังคม = "_tis.str()
                                            : " จึงหักประกันสังคมเป็นเงิน = "_tis.str()));
        double shown = deduction;
        page.Place(t + 17, 58, lib::FormatAmount(shown, 1, 62));
        page.Append(t + 17, kBaht.view());
      }
    }
  } else {
    page.Line(3, kStars);
    page.Line(4, ReasonText(reason));
    page.Line(5, kStars);
  }

  // A failed check stores its zeros too, replacing whatever an earlier calculation left.
  if (!stand) {
    p.SocSecDeduction = TwoDecimals(deduction);
    p.SocSecBase = periodBase;
    p.SocSecDays = days;
  }
  page.Print();
  page.Show(kTitle, 4);
  return p.SocSecDeduction;
}

}  // namespace payroll::pay
