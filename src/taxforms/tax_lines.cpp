/*
 * Turns one employee's records into one fixed-width line of the PND 1, PND 1K or PND 91 file. Two
 * constant layouts give every slot a name, a zero-based offset and a width; the builders fill a
 * FixedRecord by those names, so the layout and builder must agree on the strings. Texts pass
 * through small helpers that replace blank numbers, split the name and append the bar, while
 * amounts go through BatchAmount before they are placed. Finish then yields either the complete
 * bytes or the overflow, and the caller has to look at the overflow before using the bytes.
 */
#include "taxforms/tax_lines.hpp"

#include <algorithm>

#include "lib/satang.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::taxforms {

namespace {

using lib::Const;
using lib::DecimalField;
using lib::Fill;
using lib::TextField;

// FormatAmount(x, 1, 132): 13 places before the point, 16 characters.
constexpr int kPnd1Places = 13;
// FormatAmount(x, 1, 152), its leading blanks removed, right-aligned in 18.
constexpr int kPnd91Places = 15;

// A text slot's width includes its bar: the withholder tax number is 10 characters plus "|", so 17
// + 11 puts the branch at 28. Amount slots hold digits only, which is why a Const bar follows each
// of the two. The tax condition has no bar and ends at 488, leaving the last two bytes of 490 for
// CR LF.
constexpr auto kPnd1 = lib::MakeLayout("pnd1 line", kPnd1LineLength, {
    Const(0, "00|"),
    Const(3, "0000000000000|"),
    TextField("withholder tax number", 17, 11),
    TextField("branch", 28, 5),
    TextField("id card", 33, 14),
    TextField("tax number", 47, 11),
    TextField("title", 58, 41),
    TextField("first name", 99, 81),
    TextField("surname", 180, 81),
    TextField("address 1", 261, 81),
    TextField("address 2", 342, 81),
    Const(423, 6, "|"),
    TextField("month", 429, 3),
    TextField("year", 432, 5),
    Const(437, "1|"),
    TextField("payment date", 439, 9),
    TextField("tax rate", 448, 4),
    DecimalField("income", 452, 16, kPnd1Places),
    Const(468, "|"),
    DecimalField("tax", 469, 16, kPnd1Places),
    Const(485, "|"),
    TextField("tax condition", 486, 2),
});

// Slots follow one another without separators, so widening one moves every offset after it. The
// last amount ends at 1076 + 18 = 1094, and CR LF completes the 1096 bytes. The "amount 0 at N"
// slots carry their offset in the name to keep the names distinct, and the builder sets them to 0;
// it gives the Fill slots no value.
constexpr auto kPnd91 = lib::MakeLayout("pnd91 line", kPnd91LineLength, {
    TextField("id card", 0, 13),
    TextField("tax number", 13, 10),
    TextField("title", 23, 100),
    TextField("first name", 123, 100),
    TextField("surname", 223, 80),
    TextField("filing status", 303, 1),
    Fill(304, 13),
    Fill(317, 10),
    Fill(327, 100),
    Fill(427, 100),
    Fill(527, 80),
    DecimalField("total income", 607, 18, kPnd91Places),
    DecimalField("amount 0 at 625", 625, 18, kPnd91Places),
    DecimalField("donation", 643, 18, kPnd91Places),
    DecimalField("tax withheld", 661, 18, kPnd91Places),
    DecimalField("tax to pay", 679, 18, kPnd91Places),
    DecimalField("tax to refund", 697, 18, kPnd91Places),
    Const(715, "0"),
    DecimalField("exempt fund part", 716, 18, kPnd91Places),
    DecimalField("amount 0 at 734", 734, 18, kPnd91Places),
    DecimalField("amount 0 at 752", 752, 18, kPnd91Places),
    DecimalField("spouse", 770, 18, kPnd91Places),
    TextField("children not studying", 788, 1),
    DecimalField("children not studying allowance", 789, 18, kPnd91Places),
    TextField("children studying", 807, 1),
    DecimalField("children studying allowance", 808, 18, kPnd91Places),
    DecimalField("parent 1", 826, 18, kPnd91Places),
    Fill(844, 13),
    DecimalField("parent 2", 857, 18, kPnd91Places),
    Fill(875, 13),
    DecimalField("parent 3", 888, 18, kPnd91Places),
    Fill(906, 13),
    DecimalField("parent 4", 919, 18, kPnd91Places),
    Fill(937, 13),
    DecimalField("life insurance", 950, 18, kPnd91Places),
    DecimalField("amount 0 at 968", 968, 18, kPnd91Places),
    DecimalField("provident fund", 986, 18, kPnd91Places),
    DecimalField("amount 0 at 1004", 1004, 18, kPnd91Places),
    DecimalField("amount 0 at 1022", 1022, 18, kPnd91Places),
    DecimalField("loan interest", 1040, 18, kPnd91Places),
    DecimalField("social security", 1058, 18, kPnd91Places),
    DecimalField("total allowances", 1076, 18, kPnd91Places),
});

// The amount as the batch's FormatAmount takes it: an amount whose number
// text needs an exponent counts as 0, the rest is rounded to two decimals.
double BatchAmount(double amount) {
  (void)lib::FormatAmount(amount, 1, 192, lib::ExponentAmounts::SetToZero);
  // The text is discarded: the call is made for its effect on amount, which is a local copy, so
  // the caller's figure stays as it was.
  return amount;
}

// A number field of the records: its text, or `zeros` "0" when its numeric
// value is below 1 (blank, zero or not a number).
std::string NumberOrZeros(std::string_view field) {
  // The zeros match the field's own length, so a blank 13-byte field becomes thirteen zeros and
  // the slot stays full. A negative number also falls below 1 and becomes zeros; any other field
  // is passed on unchanged, inner blanks included.
  return text::Val(field) < 1 ? std::string(field.size(), '0') : std::string(field);
}

std::string TitleOf(const records::PersonRecord& person) {
  // Only the last digit counts: 3, 13 and 23 give the same title. Last digits 0 and 4 to 9 give an
  // empty title, which still gets its bar in the PND 1 line.
  switch (person.TitleCode % 10) {
    case 1:
      return "นาย"_tis.str();
    case 2:
      return "นาง"_tis.str();
    case 3:
      return "นางสาว"_tis.str();
    default:
      return "";
  }
}

// The Thai name up to and including its first blank, and the `length`
// bytes from that blank on (fewer near the field's end). A name that fills
// its field without a blank is all first name, with a blank surname.
struct NameParts {
  std::string first, surname;
};
NameParts SplitThaiName(const records::PersonRecord& person, int length) {
  const std::string_view name = person.ThaiName.view();
  const long blank = text::InStr(name, " ");
  if (blank == 0) return {std::string(name), std::string(static_cast<std::size_t>(length), ' ')};
  // The position counts from 1, and the blank itself goes into both parts: "ABC DEF" has it at 4,
  // giving "ABC " and " DEF". Later blanks stay in the surname. PND 1 keeps the surname's leading
  // blank, PND 91 trims it.
  return {text::Left(name, blank), text::Mid(name, blank, length)};
}

std::string WithBar(std::string_view text) { return std::string(text) + "|"; }

TaxLine Finish(const lib::FixedRecord& r) {
  // On overflow the bytes are left empty, so a partly filled line cannot be taken for a finished
  // one.
  if (r.Overflow()) return {"", r.Overflow()};
  return {r.Bytes(), std::nullopt};
}

}  // namespace

double Pnd1Income(TaxFileKind kind, const EmployeeTaxRecords& r) {
  const auto& p = r.period;
  double income = p.WageTypeIncome + p.YearlyTypeIncome + p.OccasionalIncome + p.WageTypeIncomeMonth +
                  p.YearlyTypeIncomeMonth + p.OccasionalIncomeMonth + p.CompanyPaidTax + r.payroll.ExtraIncome1;
  // A kind other than Pnd1K gets the monthly sum. The annual return adds the three Year incomes
  // and ExtraIncome2, which the monthly one leaves out.
  if (kind == TaxFileKind::Pnd1K)
    income = income + p.WageTypeIncomeYear + p.YearlyTypeIncomeYear + p.OccasionalIncomeYear + r.payroll.ExtraIncome2;
  return income;
}

double Pnd1Tax(TaxFileKind kind, const EmployeeTaxRecords& r) {
  const auto& p = r.period;
  // TaxDeductionYear is the only term that separates the annual tax from the monthly one.
  if (kind == TaxFileKind::Pnd1K) return p.TaxDeduction + p.TaxDeductionMonth + p.TaxDeductionYear + p.CompanyPaidTax;
  return p.TaxDeduction + p.TaxDeductionMonth + p.CompanyPaidTax;
}

double Pnd91Income(const EmployeeTaxRecords& r) {
  const auto& p = r.period;
  // These are the same twelve terms that Pnd1Income adds up for Pnd1K, so a new kind of income
  // belongs in both functions if the yearly totals are to agree.
  return p.WageTypeIncome + p.YearlyTypeIncome + p.OccasionalIncome + p.WageTypeIncomeMonth + p.YearlyTypeIncomeMonth +
         p.OccasionalIncomeMonth + p.WageTypeIncomeYear + p.YearlyTypeIncomeYear + p.OccasionalIncomeYear +
         p.CompanyPaidTax + r.payroll.ExtraIncome1 + r.payroll.ExtraIncome2;
}

double ParentSlot(double total, int k) {
  constexpr double kSlot = 30000;
  // A total of 75,000 gives 30,000, 30,000, 15,000 and 0 for k = 1 to 4, the last clamped up from
  // -15,000. Whatever exceeds 120,000 appears in none of the four slots.
  return std::clamp(total - kSlot * (k - 1), 0.0, kSlot);
}

TaxLine BuildPnd1Line(TaxFileKind kind, const WithholderHeader& h, const EmployeeTaxRecords& r) {
  const NameParts name = SplitThaiName(r.person, 25);
  // The header's "MM-YYYY" period is cut into month and year here; the annual return writes "00"
  // as its month but keeps the year. The address fields are taken whole, so their bar comes after
  // any trailing blanks of the field.
  lib::FixedRecord line(kPnd1);
  line.Text("withholder tax number", WithBar(h.taxNumber))
      .Text("branch", WithBar(h.branch))
      .Text("id card", WithBar(NumberOrZeros(r.personal.IdCardNumber.view())))
      .Text("tax number", WithBar(NumberOrZeros(r.payroll.TaxNumber.view())))
      .Text("title", WithBar(TitleOf(r.person)))
      .Text("first name", WithBar(name.first))
      .Text("surname", WithBar(name.surname))
      .Text("address 1", WithBar(r.personal.ThaiAddress1.view()))
      .Text("address 2", WithBar(r.personal.ThaiAddress2.view()))
      .Text("month", WithBar(kind == TaxFileKind::Pnd1 ? text::Left(h.period, 2) : std::string("00")))
      .Text("year", WithBar(text::Right(h.period, 4)))
      .Text("payment date", WithBar(lib::DateDDMMYYYY(h.paymentDate)))
      .Text("tax rate", WithBar(h.taxRate))
      .Amount("income", BatchAmount(Pnd1Income(kind, r)))
      .Amount("tax", BatchAmount(Pnd1Tax(kind, r)))
      .Text("tax condition", r.payroll.TaxCondition.view());
  return Finish(line);
}

TaxLine BuildPnd91Line(const EmployeeTaxRecords& r, const pay::Pnd91Figures& f) {
  using namespace pay::pnd91;
  const NameParts name = SplitThaiName(r.person, 30);
  // The filing status is decided in order: a marital status of '1' gives "1" whatever the filing
  // kind, otherwise a filing kind of '1' gives "3", and the remaining cases give "7".
  const char married = r.payroll.MaritalStatus[0];
  const char filing = r.payroll.TaxFilingKind[0];
  // The parents' total comes from the payroll-extra record, not from the figures in f, and is
  // spread over four slots by ParentSlot.
  const double parents = r.extra.ParentAllowanceTotal;
  lib::FixedRecord line(kPnd91);
  line.Text("id card", NumberOrZeros(r.personal.IdCardNumber.view()))
      .Text("tax number", NumberOrZeros(r.payroll.TaxNumber.view()))
      .Text("title", TitleOf(r.person))
      .Text("first name", name.first)
      .Text("surname", text::LTrim(name.surname))
      .Text("filing status", married == '1' ? "1" : filing == '1' ? "3" : "7")
      .Amount("total income", BatchAmount(f[kIncome]))
      .Amount("amount 0 at 625", 0)
      .Amount("donation", BatchAmount(f[kDonation]))
      .Amount("tax withheld", BatchAmount(f[kWithheld]))
      .Amount("tax to pay", BatchAmount(f[kToPay]))
      .Amount("tax to refund", BatchAmount(f[kOverpaid]))
      .Amount("exempt fund part", BatchAmount(f[kExemptFund]))
      .Amount("amount 0 at 734", 0)
      .Amount("amount 0 at 752", 0)
      .Amount("spouse", BatchAmount(f[kSpouse]))
      .Text("children not studying", r.payroll.ChildrenNotStudying.view())
      .Amount("children not studying allowance", BatchAmount(f[kChildrenNotStudying]))
      .Text("children studying", r.payroll.ChildrenStudying.view())
      .Amount("children studying allowance", BatchAmount(f[kChildrenStudying]))
      .Amount("parent 1", BatchAmount(ParentSlot(parents, 1)))
      .Amount("parent 2", BatchAmount(ParentSlot(parents, 2)))
      .Amount("parent 3", BatchAmount(ParentSlot(parents, 3)))
      .Amount("parent 4", BatchAmount(ParentSlot(parents, 4)))
      .Amount("life insurance", BatchAmount(f[kLifeInsurance]))
      .Amount("amount 0 at 968", 0)
      .Amount("provident fund", BatchAmount(f[kFund]))
      .Amount("amount 0 at 1004", 0)
      .Amount("amount 0 at 1022", 0)
      .Amount("loan interest", BatchAmount(f[kLoanInterest]))
      .Amount("social security", BatchAmount(f[kSocialSecurity]))
      .Amount("total allowances", BatchAmount(f[kAllowances]));
  return Finish(line);
}

}  // namespace payroll::taxforms
