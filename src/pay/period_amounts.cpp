/*
 * Prepares the period record from the standing data, then explains the loan repayment that the
 * preparation fixed. PreparePeriodRecord is the entry: it lets RecordStatus decide whether
 * PreparePeriodAmounts runs and which recorded values are put back afterwards, then marks and
 * stores the set. CalculateLoanRepayment only reads the result, so it has to run after the
 * preparation. Both sides take the open balance from OutstandingLoan.
 */
#include "pay/period_amounts.hpp"

#include <algorithm>
#include <array>

#include "lib/satang.hpp"
#include "pay/period_terms.hpp"
#include "records/employment_checks.hpp"
#include "records/marker.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

using records::ItemClass;

constexpr int kLoanAmountColumn = 32;
constexpr int kLoanTotalColumn = 42;
constexpr int kPageAmountCode = 82;

std::string PageAmount(double amount) { return lib::FormatAmount(amount, 1, kPageAmountCode); }

constexpr auto kPrincipal = "เงินกู้               = "_tis;
constexpr auto kInterest = "ดอกเบี้ยเงินกู้       = "_tis;
constexpr auto kInstalment = "ชำระงวดละ             = "_tis;
constexpr auto kNoLoan = "มิได้มีการกู้ยืมเงิน"_tis;
constexpr auto kNoRepaymentPeriod = "ไม่มีงวดใดที่จ่ายชำระเงินกู้"_tis;
constexpr auto kTotalLoan = "ยอดเงินกู้ทั้งสิ้น(เงินกู้ + ดอกเบี้ย)  = "_tis;
constexpr auto kRepaid = "ยอดเงินที่ผ่อนชำระแล้ว                  = "_tis;
constexpr auto kThisPeriod = "ยอดเงินที่ผ่อนชำระในงวดนี้              = "_tis;
constexpr auto kStillOwed = "ยอดเงินกู้ที่ยังค้างชำระ                = "_tis;
constexpr auto kBaht = " บาท"_tis;

}  // namespace

double OutstandingLoan(const records::PayrollRecord& payroll, const records::PeriodPayRecord& period) {
  // This period's own LoanRepayment is not in the sum, so a caller wanting the balance after it
  // subtracts it separately. A loan of 10000 with 500 interest, 8000 and 2000 repaid, leaves 500.
  const double owed =
      payroll.LoanPrincipal + payroll.LoanInterest - (period.LoanRepaidMonth + period.LoanRepaidYear);
  return std::max(owed, 0.0);
}

void PreparePeriodAmounts(CalcRecordSet& set) {
  auto& p = set.period;
  const auto& r = set.payroll;
  const auto& g = set.group;
  const auto& terms = set.terms();

  // A monthly employee gets days only in a period the salary mask marks: 30 days over 2 salary
  // periods give 15 in each. For other pay types, status 'i' keeps the recorded days; this relies
  // on the caller changing the status only afterwards.
  if (terms.PayType == 'M') {
    p.WorkDays = MaskApplies(g.SalaryPeriodMask, g)
                     ? static_cast<float>(StandardDays(terms.DaysPerMonth, SalaryPeriods(g)))
                     : 0.0f;
  } else if (p.RecordStatus[0] != 'i') {
    p.WorkDays = 0;
  }

  const int incomes = set.counts().Incomes(ItemClass::Regular);
  const int items = incomes + set.counts().Deductions(ItemClass::Regular);
  // i runs through the incomes first and then the deductions, and ItemSlot maps it to the slot. An
  // item not due is set to 0, so a value from an earlier preparation cannot linger.
  for (int i = 1; i <= items; ++i) {
    const auto s = static_cast<std::size_t>(records::ItemSlot(ItemClass::Regular, i, incomes) - 1);
    p.RegularItemUnits[s] = MaskApplies(g.RegularItemPeriods[s], g) ? r.RegularItems[s] : 0.0;
  }

  // A working date equal to the loan date already counts as within the loan; only an earlier one
  // suppresses the instalment.
  if (records::DateAsNumber(set.context().workDate) < records::DateAsNumber(r.LoanDate.view())) {
    p.LoanRepayment = 0;
  } else if (MaskApplies(r.LoanPeriodMask, g)) {
    p.LoanRepayment = r.LoanInstalment;
    const double balance = OutstandingLoan(r, p);
    // The last instalment shrinks to what is left: with 300 owed and an instalment of 1000, 300 is
    // taken.
    if (balance < p.LoanRepayment) p.LoanRepayment = lib::RoundToSatang(balance);
  } else {
    p.LoanRepayment = 0;
  }
}

platform::Outcome PreparePeriodRecord(CalcRecordSet& set) {
  auto& p = set.period;
  if (!records::HasMarker(p)) {
    // A new record is stored before its status is read; if that store fails, nothing is prepared.
    records::InitPayRecord(p, 3);
    if (!platform::Ok(set.Store())) return platform::Outcome::Skipped;
  }
  const char status = p.RecordStatus[0];
  // Keeps a repeated call from overwriting quantities that are already prepared.
  if (status == '*') return platform::Outcome::Done;
  if (status == 'i') {
    // Copied by value, because PreparePeriodAmounts writes over the same buffer and the kept
    // values are restored from these copies.
    const float workDays = p.WorkDays;
    const auto regular = p.RegularItemUnits;
    const auto irregular = p.IrregularItemUnits;
    PreparePeriodAmounts(set);
    for (int item = 1; item <= 25; ++item) {
      if (!UnitKept(p.KeptUnitsMask, item)) continue;
      // Items 1 to 10 are regular units at index 0 to 9, items 11 to 25 irregular units at index 0
      // to 14; item 11 is therefore irregular index 0.
      if (item <= 10) {
        p.RegularItemUnits[static_cast<std::size_t>(item - 1)] = regular[static_cast<std::size_t>(item - 1)];
      } else {
        p.IrregularItemUnits[static_cast<std::size_t>(item - 11)] = irregular[static_cast<std::size_t>(item - 11)];
      }
    }
    if (set.terms().PayType == 'I') p.WorkDays = workDays;
  } else if (status != 'I') {
    PreparePeriodAmounts(set);
  }
  // Also reached by status 'I', which skips the preparation but is marked and stamped like the
  // rest. The mark is set last because the branches above depend on the old status.
  p.RecordStatus = "*";
  set.payroll.CalcStamp[0] = kPreparedStamp;
  return set.Store();
}

double CalculateLoanRepayment(CalcRecordSet& set, int /*formatCode*/, ExplanationSink* sink) {
  const auto& p = set.period;
  const auto& r = set.payroll;
  const auto& g = set.group;
  PageBuilder page(sink, set.AmountsStand());
  // Without a page there is nothing to compute: the repayment was settled by the preparation.
  if (!page) return p.LoanRepayment;

  const int payments = g.PaymentsPerMonth;
  const std::string flags = PeriodFlags(r.LoanPeriodMask, g);
  const auto loanPeriods = std::count(flags.begin(), flags.end(), '1');
  // Places the block so that it ends on row 17, just above the current-period line on row 18: with
  // 4 payments the terms take rows 10 to 12, the heading row 13 and the periods rows 14 to 17.
  const int b = 14 - payments;
  const std::array<std::pair<std::string_view, double>, 3> terms{{
      {kPrincipal, r.LoanPrincipal},
      {kInterest, r.LoanInterest},
      {kInstalment, r.LoanInstalment},
  }};
  for (int i = 0; i < 3; ++i) {
    page.Line(b + i, terms[static_cast<std::size_t>(i)].first);
    page.Place(b + i, kLoanAmountColumn, PageAmount(terms[static_cast<std::size_t>(i)].second));
    page.Append(b + i, kBaht);
  }
  const double loan = r.LoanPrincipal + r.LoanInterest;
  if (loanPeriods == 0) {
    page.Line(b + 3, loan == 0 ? kNoLoan.view() : kNoRepaymentPeriod.view());
  } else {
    page.Line(b + 3, "งวดที่ชำระดังนี้ :-"_tis);
    for (int k = 1; k <= payments; ++k) {
      const std::string head = "  -งวดที่"_tis.str() + text::Str(k);
      if (flags[static_cast<std::size_t>(k - 1)] == '1') {
        page.Line(b + 3 + k, head + " ชำระเงินกู้  = "_tis.str() + AmountText(r.LoanInstalment) + kBaht.str());
      } else {
        page.Line(b + 3 + k, head + " ไม่ต้องชำระเงินกู้"_tis.str());
      }
    }
    const double repaid = p.LoanRepaidMonth + p.LoanRepaidYear;
    const double owed = OutstandingLoan(r, p);
    std::string current = "   งวดปัจจุบัน ("_tis.str() + text::NumberText(g.CurrentPeriodIndex + 1) + "/" +
                          text::NumberText(payments);
    double thisPeriod = 0;
    if (MaskApplies(r.LoanPeriodMask, g)) {
      thisPeriod = p.LoanRepayment;
      current += ") ชำระเงินกู้        = "_tis.str() + AmountText(thisPeriod) + kBaht.str();
      // The line above shows the repayment as recorded, but the totals count no more than is owed,
      // so the remaining debt cannot go below 0: 1000 recorded against 300 owed counts as 300.
      thisPeriod = std::min(thisPeriod, owed);
    } else {
      current += ") ไม่ต้องชำระเงินกู้ "_tis.str();
    }
    page.Line(18, current);
    const std::array<std::pair<std::string_view, double>, 4> totals{{
        {kTotalLoan, loan},
        {kRepaid, repaid},
        {kThisPeriod, thisPeriod},
        {kStillOwed, owed - thisPeriod},
    }};
    for (int i = 0; i < 4; ++i) {
      page.Line(20 + i, totals[static_cast<std::size_t>(i)].first);
      page.Place(20 + i, kLoanTotalColumn, PageAmount(totals[static_cast<std::size_t>(i)].second));
      page.Append(20 + i, kBaht);
    }
  }
  page.Print();
  page.Show("<***เงินกู้***>  "_tis, 9);
  return p.LoanRepayment;
}

}  // namespace payroll::pay
