/*
 * Runs the tax passes, adds their period taxes, and stores the result under whoever bears it. In
 * each pass ProjectAnnualIncome supplies the income that CalculateAnnualTax taxes; pass 1 must
 * come first because its annual tax is an input of pass 2. Both passes write into one TaxRun,
 * whose summary and printout are completed here and then go to the sink's outlet.
 */
#include "pay/withholding_tax.hpp"

#include "lib/satang.hpp"
#include "pay/annual_income.hpp"
#include "pay/rounded.hpp"
#include "pay/social_security.hpp"
#include "text/basic.hpp"
#include "text/picture.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

using lib::RoundToSatang;
using text::PrintLine;

constexpr auto kBaht = " บาท"_tis;
constexpr int kPasses = 3;  // the progress bar counts the two passes and the end
constexpr int kProgressRow = 9;

std::string A(double x) { return AmountText(x); }
std::string Picture(double x) { return text::FormatPicture(x, "##,###,###.##"); }

// The printed explanation after the passes.
std::string Printout(const TaxExplanation& ex, double regular, double irregular) {
  const TaxSummary& s = ex.summary;
  std::string out;
  const std::string baht = kBaht.str();
  // The flat methods have no second pass, so only the formulas and pass 1's entries 1 to 4 are
  // printed.
  if (ex.method == TaxMethodKind::Flat) {
    out += PrintLine().Add(FlatIncomeFormula(ex.monthEnd)).Bytes();
    out += PrintLine().Add(FlatTaxFormula(ex.monthEnd)).Bytes();
    out += PrintLine().Add(s[1] + "{" + s[2] + "}" + baht + s[3] + "{" + s[4] + "}" + baht).Bytes();
    return out;
  }
  out += PrintLine().Add(std::string(kPrinterStart) + kCondensed).Bytes();
  out += PrintLine()
             .At(5, ex.method == TaxMethodKind::TimesTwelve ? "ภาษีประจำ = ภาษีทั้งปี(1)/จำนวนงวดที่เหลือ"_tis.str()
                                                            : "ภาษีประจำ = (ภาษีทั้งปี(1)-ภาษีสะสม)/จำนวนงวดที่เหลือ"_tis.str())
             .At(65, s[5])
             .At(113, Picture(regular))
             .Add(baht)
             .Bytes();
  out += PrintLine()
             .At(5, "ภาษีไม่ประจำ = รวมภาษีทั้งสิ้น(2)-ภาษีทั้งปี(1)"_tis)
             .At(65, s[15])
             .At(113, Picture(irregular))
             .Add(baht)
             .Bytes();
  out += PrintLine()
             .At(1, "::ภาษีหัก ณ.ที่จ่าย = ภาษีประจำ + ภาษีไม่ประจำ"_tis)
             .At(65, A(regular) + " + " + A(irregular))
             .At(113, Picture(RoundToSatang(regular + irregular)))
             .Add(baht)
             .Bytes();
  out += PrintLine().At(1, std::string(137, '=')).Bytes();
  // A form feed ends the printed page.
  out += "\x0c";
  return out;
}

}  // namespace

double CalculateWithholdingTax(CalcRecordSet& set, int formatCode, int employmentStatus, ExplanationSink* sink) {
  (void)formatCode;
  auto& p = set.period;
  const auto& r = set.payroll;
  const auto& g = set.group;
  const bool stand = set.AmountsStand();
  const bool explains = sink && (sink->view == 1 || sink->print == 1);
  if (stand && !explains) return p.TaxDeduction;
  ExplanationOutlet* outlet = sink ? sink->outlet : nullptr;

  if (MalformedNumber(r.TaxNumber.view())) {
    if (!stand) {
      // The passes are not reached on this path, so the fields are cleared here; otherwise figures
      // of an earlier calculation would remain.
      p.TaxDeduction = p.CompanyPaidTax = 0;
      p.WageTypeIncome = p.YearlyTypeIncome = p.OccasionalIncome = 0;
      p.AllowanceTotal = 0;
    }
    if (sink && sink->view == 1 && outlet) outlet->ShowInvalidTaxId();
    return p.TaxDeduction;
  }

  // The passes explain into a sink of their own: their pages are built for
  // the summary and the printout, and shown only from the explanation.
  ExplanationSink passes;
  if (sink) {
    passes = *sink;
    passes.view = 0;
  }
  // Stays null without a sink, so the passes do not mistake the empty local one for a request to
  // explain.
  ExplanationSink* sub = sink ? &passes : nullptr;
  TaxRun run;
  TaxExplanation ex;
  ex.method = TaxMethodOf(g);
  ex.monthEnd = g.TaxPeriod[0] == '2';
  ex.wholeBaht = g.RemainderRule[0] == '3';
  ex.employmentStatus = employmentStatus;
  double regular = 0, irregular = 0, pass1Annual = 0;
  for (int k = 1; k <= 2; ++k) {
    const IncomeProjection projection = ProjectAnnualIncome(set, k, employmentStatus, sub, &run);
    TaxPassInput in;
    in.pass = k;
    in.income = projection.income;
    in.remaining = projection.remaining;
    in.pass1AnnualTax = pass1Annual;
    in.zeroIncome = projection.zeroIncome;
    in.employmentStatus = employmentStatus;
    ex.passes[static_cast<std::size_t>(k)] = in;
    const TaxPassResult result = CalculateAnnualTax(set, in, sub, &run);
    if (outlet) outlet->Progress(k, kPasses, kProgressRow);
    if (k == 1) {
      regular = result.periodTax;
      pass1Annual = result.annualTax;
    } else {
      irregular = result.periodTax;
      ex.secondPass = true;
    }
    // Leaves irregular at 0 and secondPass false for the flat methods.
    if (ex.method == TaxMethodKind::Flat) break;
  }
  // Leaves before the tax is stored, printed or shown, so TaxDeduction keeps the value it had.
  if (set.GivenUp()) return p.TaxDeduction;

  double tax = RoundToSatang(regular + irregular);
  TaxSummary& s = run.summary;
  s[7] = A(regular) + " + " + A(irregular);
  if (tax < 0) {
    // The text is built before tax is set to 0, so the explanation keeps the negative figure: 100
    // regular and -150 irregular store 0 but show the -50 in brackets.
    s[8] = "0 (" + A(tax) + ")";
    tax = 0;
  } else {
    if (ex.wholeBaht) tax = RoundToSatang(Rounded(tax, 3, 62));
    s[8] = A(tax);
  }
  if (outlet) outlet->Progress(kPasses, kPasses, kProgressRow);
  if (!stand) {
    const bool companyBears = g.TaxPayer[0] == '2';
    // Both fields are written each time, so a change of payer leaves no old amount in the other. A
    // tax of 500 borne by the company gives TaxDeduction 0 and CompanyPaidTax 500, and the
    // function returns 0.
    p.TaxDeduction = companyBears ? 0 : tax;
    p.CompanyPaidTax = companyBears ? tax : 0;
  }
  // Copied only now, when entries 7 and 8 are filled in; Printout and the screen read the entries
  // from ex.
  ex.summary = s;
  if (sink && sink->print == 1 && outlet) {
    run.printout += Printout(ex, regular, irregular);
    (void)outlet->PrintBytes(run.printout);
  }
  // The screen gets the caller's sink, whose view flag is still on, not the passes' copy.
  if (sink && sink->view == 1 && outlet) outlet->RunTaxExplanation(set, *sink, ex);
  return p.TaxDeduction;
}

}  // namespace payroll::pay
