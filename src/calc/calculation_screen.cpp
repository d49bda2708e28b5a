#include "calc/calculation_screen.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "calc/calc_common.hpp"
#include "calc/explanation_screen.hpp"
#include "lib/field_editor.hpp"
#include "lib/help.hpp"
#include "lib/module_screen.hpp"
#include "lib/rounding.hpp"
#include "lib/satang.hpp"
#include "lib/widgets.hpp"
#include "pay/calc_stamp.hpp"
#include "pay/net_pay.hpp"
#include "pay/overtime.hpp"
#include "pay/pay_items.hpp"
#include "pay/period_amounts.hpp"
#include "pay/provident_fund.hpp"
#include "pay/social_security.hpp"
#include "pay/wage.hpp"
#include "pay/withholding_tax.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"
#include "screens/entry_form.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::calc {

namespace {

namespace keys = platform::keys;
using platform::Ok;
using platform::Outcome;
using records::ItemClass;

constexpr int kF1 = keys::kExtendedBase + keys::kF1;
constexpr int kF5 = keys::kExtendedBase + keys::F(5);
constexpr int kF10 = keys::kExtendedBase + keys::kF10;

// Every amount of the screen: 7 places, 2 decimals, a number field.
constexpr int kAmountCode = 72;
constexpr int kAmountItems = 13;  // item 14, the net pay, is never edited
constexpr int kNetPayItem = 14;

constexpr auto kWageCaption = "ค่าจ้าง"_tis;
constexpr auto kRegularCaption = "   ประจำ"_tis;
constexpr auto kIrregularCaption = "   ไม่ประจำ"_tis;
constexpr auto kRegularOutCaption = " ประจำ"_tis;
constexpr auto kIrregularOutCaption = " ไม่ประจำ"_tis;
constexpr auto kLoanCaption = " เงินกู้"_tis;
constexpr auto kFundCaption = " กองทุนสำรองฯ"_tis;
constexpr auto kSocSecCaption = " ประกันสังคม"_tis;
constexpr auto kTaxCaption = " ภาษี"_tis;
constexpr auto kNetPayCaption = "::ยอดเงินรับสุทธิ(บาท)"_tis;

constexpr auto kIncomeHeading = "รายละเอียดการรับ"_tis;
constexpr auto kDeductionHeading = "รายละเอียดการหัก"_tis;
constexpr auto kOvertimeLabel = "ค่าล่วงเวลา:-"_tis;
constexpr auto kIncomeLabel = "รายรับ:-"_tis;
constexpr auto kDeductionLabel = "รายจ่าย:-"_tis;
constexpr auto kLoanLabel = "เงินกู้:-"_tis;
constexpr auto kAfterLabel = "ยอดหลังคำนวณ:-"_tis;
constexpr auto kCompanyBearsLabel = "ภาษี(บริษัทออก)  >"_tis;
constexpr auto kBeforeRoundingLabel = "ยอดคำนวณก่อนปัด==>"_tis;
constexpr auto kRemainderLabel = "ปรับเศษที่ยอดภาษี==>"_tis;
constexpr auto kPrintHint = " F10 = ออกกระดาษ "_tis;
constexpr auto kRefused = "ไม่สามารถแก้ยอด"_tis;
constexpr auto kLoanTooHigh = "ยอดเงินชำระเกิน"_tis;

struct Item {
  std::string_view caption;
  int row;
  int column;  // where the amount starts
};
// Items 1-7 are paid, 8-13 deducted, 14 the net pay.
constexpr std::array<Item, 15> kItems{{
    {{}, 0, 0},
    {kWageCaption, 12, 28},
    {"   OT 1", 14, 28},
    {"   OT 1.5", 15, 28},
    {"   OT 2", 16, 28},
    {"   OT 3", 17, 28},
    {kRegularCaption, 19, 28},
    {kIrregularCaption, 20, 28},
    {kRegularOutCaption, 13, 65},
    {kIrregularOutCaption, 14, 65},
    {kLoanCaption, 16, 65},
    {kFundCaption, 18, 65},
    {kSocSecCaption, 19, 65},
    {kTaxCaption, 20, 65},
    {kNetPayCaption, 22, 65},
}};

bool IsItemGroup(int k) { return k >= 6 && k <= 9; }
int OvertimeRate(int k) {
  static constexpr int kRates[] = {1, 15, 2, 3};
  return kRates[k - 2];
}
pay::ItemSide SideOf(int k) { return k <= 7 ? pay::ItemSide::Income : pay::ItemSide::Deduction; }
ItemClass ClassOf(int k) { return k == 6 || k == 8 ? ItemClass::Regular : ItemClass::Irregular; }

std::string AmountText(double amount) { return lib::FormatAmount(amount, 1, kAmountCode); }

void PrintAt(int row, int col, int fg, int bg, std::string_view text) {
  lib::SetScreenColor(fg, bg);
  platform::Locate(row, col);
  platform::Print(text);
}

class CalculationScreen : public screens::EntryFormPage {
 public:
  CalculationScreen(pay::CalcRecordSet& set, const CalculationTerms& terms)
      : set_(set), terms_(terms), outlet_(terms.languageFlag), form_(Layout(terms)) {
    sink_.stepMode = terms.stepMode;
    sink_.languageFlag = terms.languageFlag;
    sink_.outlet = &outlet_;
  }

  Outcome Run() {
    LayOut();
    if (!Calculate() || !Display()) return GiveUp();
    form_.Edit(*this, 1);
    ClearHint();
    return givenUp_ ? GiveUp() : Outcome::Done;
  }

  // The field loop's hooks.
  screens::FieldMove BeforeField(screens::EntryForm& form, int i, int) override {
    PrintAt(25, 20, 0, 7, kPrintHint);
    platform::Color(7, 0);
    before_ = form.Value(i);
    return screens::FieldMove::Next();
  }

  screens::FieldMove OnKey(screens::EntryForm& form, int i, int key) override {
    ClearHint();
    const bool stays = key == kF1 || key == kF5 || key == kF10;
    groupChanged_ = false;
    if (key == kF1) {
      const long topic = terms_.menuCode == kAdjustMenuCode ? i + 1 : i + 15;
      lib::ShowHelp("CALCPICK", terms_.languageFlag, topic);
    } else if (key == kF5) {
      sink_.view = 1;
      ShowAmount(i, Compute(i));
    } else if (key == kF10) {
      sink_.view = 0;
      sink_.print = 1;
      ShowAmount(i, Compute(i));
      sink_.print = 0;
    }
    if (givenUp_) return screens::FieldMove::Finish();
    bool moves = true;
    if (text::Val(form.Value(i)) != text::Val(before_) || (key == kF5 && groupChanged_)) moves = HandleChange(i, key);
    if (givenUp_) return screens::FieldMove::Finish();
    return stays || !moves ? screens::FieldMove::Stay() : screens::FieldMove::Next();
  }

  void DrawExtras(screens::EntryForm&) override {
    // The net pay's place, never edited.
    const Item& net = kItems[kNetPayItem];
    if (terms_.languageFlag == 0) PrintAt(net.row, net.column - 25, 15, 0, net.caption);
    PrintAt(net.row, net.column - 1, 15, 0, " " + netText_ + " ");
    PrintAt(net.row, net.column, 7, 0, netText_);
    // The inner box with the divider between the two halves, joined to the
    // panel's frame on row 21.
    lib::SetScreenColor(24, 7);
    static constexpr int kDivider[] = {36, 0};
    lib::DrawBox(3, 10, 77, 21, 0, 0, kDivider);
    platform::Locate(21, 3);
    platform::PrintLineDrawing("\xC3");
    platform::Locate(21, 77);
    platform::PrintLineDrawing("\xB4");
    PrintAt(11, 4, 7, 0, kIncomeHeading);
    PrintAt(11, 41, 7, 0, kDeductionHeading);
    PrintAt(13, 7, 7, 3, kOvertimeLabel);
    PrintAt(18, 7, 7, 3, kIncomeLabel);
    PrintAt(12, 44, 7, 3, kDeductionLabel);
    PrintAt(15, 44, 7, 3, kLoanLabel);
    PrintAt(17, 44, 7, 3, kAfterLabel);
    platform::Color(7, 0);
  }

 private:
  static screens::EntryFormLayout Layout(const CalculationTerms&) {
    screens::EntryFormLayout l;
    l.box = screens::FormBox{10, 3, 23, 77};
    l.labels = {15, 0};
    l.values = {7, 0};
    l.escape = screens::EscapeRule::EndAtOnce;
    // F1 is the screen's own key: its topic follows the menu code.
    l.help = screens::HelpKeyRule::LikeOthers;
    return l;
  }

  // The thirteen amounts as fields, each at zero before anything is
  // computed; the captions only in Thai.
  void LayOut() {
    const bool thai = terms_.languageFlag == 0;
    for (int k = 1; k <= kAmountItems; ++k) {
      const Item& item = kItems[static_cast<std::size_t>(k)];
      screens::EntryField f;
      f.row = item.row;
      f.column = item.column;
      f.length = kAmountCode;
      f.kind = lib::field_kind::kDecimalNumber;
      f.label = thai ? std::string(item.caption) : std::string();
      f.labelColumn = item.column - 20;
      f.frameOpen = terms_.stepMode == 1 ? "[" : "{";
      f.frameClose = "}";
      form_.Add(f);
    }
    netText_ = form_.InitialValue(1);
  }

  Outcome GiveUp() {
    TellNotDone(screens::NotSavedMessage(terms_.languageFlag));
    return Outcome::Skipped;
  }

  bool Store() {
    if (!givenUp_ && !Ok(set_.Store())) givenUp_ = true;
    return !givenUp_;
  }

  // The stored amount of items 1-5 and 10-13.
  double& Stored(int k) {
    auto& p = set_.period;
    switch (k) {
      case 1:
        return p.WageAmount;
      case 2:
        return p.OtAmount1;
      case 3:
        return p.OtAmount15;
      case 4:
        return p.OtAmount2;
      case 5:
        return p.OtAmount3;
      case 10:
        return p.LoanRepayment;
      case 11:
        return p.FundDeduction;
      case 12:
        return p.SocSecDeduction;
      default:
        return p.TaxDeduction;
    }
  }

  // Item k's rule with the sink as it stands. The provident fund, social
  // security and the tax start from the records as stored.
  double Compute(int k) {
    if (k == 1) return pay::CalculateWage(set_, kAmountCode, &sink_);
    if (k <= 5) return pay::CalculateOvertime(set_, OvertimeRate(k), kAmountCode, &sink_);
    if (IsItemGroup(k)) {
      const pay::PayItemGroup group = pay::CalculateIncomeDeductions(set_, SideOf(k), ClassOf(k), kAmountCode, &sink_);
      groupChanged_ = group.changed;
      return group.total;
    }
    if (k == 10) return pay::CalculateLoanRepayment(set_, kAmountCode, &sink_);
    if (!Store()) return Stored(k);
    if (k == 11) return pay::CalculateProvidentFund(set_, kAmountCode, &sink_);
    if (k == 12) return pay::CalculateSocialSecurity(set_, kAmountCode, &sink_);
    return pay::CalculateWithholdingTax(set_, kAmountCode, terms_.employmentStatus, &sink_);
  }

  void ShowAmount(int k, double amount) {
    form_.Value(k) = AmountText(amount);
    form_.DrawField(k);
  }

  // Every amount: the stored ones when they stand, else each rule in the
  // calculation order with the progress bar on row 8 and a store before
  // overtime, the loan, the fund, social security and the tax, and after
  // the tax.
  bool Calculate() {
    if (set_.AmountsStand()) {
      for (int k = 1; k <= kAmountItems; ++k) form_.Value(k) = AmountText(IsItemGroup(k) ? Compute(k) : Stored(k));
      return true;
    }
    struct Step {
      int item;
      bool storeFirst;
    };
    static constexpr Step kOrder[] = {{1, false}, {6, false}, {7, false}, {8, false}, {9, false}, {2, true}, {3, false},
                                      {4, false}, {5, false}, {10, true}, {11, true}, {12, true}, {13, true}};
    const long total = static_cast<long>(std::size(kOrder));
    for (long s = 0; s < total; ++s) {
      lib::DrawProgressBar(s, total, 8, lib::kStepProgressMarks);
      const Step& step = kOrder[s];
      if (step.storeFirst && !Store()) return false;
      form_.Value(step.item) = AmountText(Compute(step.item));
      if (givenUp_) return false;
    }
    lib::DrawProgressBar(total, total, 8, lib::kStepProgressMarks);
    if (!Store()) return false;
    set_.payroll.CalcStamp[0] = pay::StoredStamp(set_.calcFlag());
    return Store();
  }

  bool Display() {
    form_.Draw(*this);
    return ShowNetPay();
  }

  // The net pay of the amounts shown, and the rounding remainder moved
  // into the tax (in show mode too); the records are stored.
  bool ShowNetPay() {
    pay::PayAmounts amounts{};
    for (int k = 1; k <= kAmountItems; ++k) amounts[static_cast<std::size_t>(k - 1)] = text::Val(form_.Value(k));
    const pay::NetPayTerms terms = pay::NetPayTerms::Of(set_.group);
    auto& p = set_.period;
    const pay::NetPay net = pay::NetPayAndRemainder(amounts, terms, p.TaxDeduction, p.CompanyPaidTax);
    const Item& tax = kItems[13];
    if (terms.companyBearsTax) {
      PrintAt(10, 4, 15, 6, kCompanyBearsLabel);
      if (terms_.languageFlag == 0) PrintAt(20, 45, 15, 0, tax.caption);
      PrintAt(20, 45 + static_cast<int>(tax.caption.size()), 13, 0, "(");
      double company = p.CompanyPaidTax;
      PrintAt(20, 46 + static_cast<int>(tax.caption.size()), 12, 0, AmountText(company));
      PrintAt(20, 46 + static_cast<int>(tax.caption.size() + AmountText(company).size()), 13, 0, ")");
    }
    double total = net.total;
    const std::int16_t method = terms.roundingMethod;
    ShowNet(lib::FormatAmount(total, method, kAmountCode));
    if (!terms.remainderIntoTax) {
      PrintAt(22, 5, 14, 0, kBeforeRoundingLabel);
      PrintAt(22, 27, 14, 0, "(" + AmountText(net.total) + ")");
      platform::Color(7, 0);
      return true;
    }
    PrintAt(22, 5, 14, 0, kRemainderLabel);
    p.TaxDeduction = net.taxDeduction;
    p.CompanyPaidTax = net.companyPaidTax;
    ShowNet(AmountText(net.netPay));
    if (terms.companyBearsTax) PrintAt(22, 27, 11, 0, "(" + AmountText(p.TaxDeduction) + ")");
    form_.Value(13) = AmountText(p.TaxDeduction);
    PrintAt(tax.row, tax.column, 7, 0, form_.Value(13));
    platform::Color(7, 0);
    return Store();
  }

  void ShowNet(const std::string& text) { PrintAt(22, 64, 11, 0, "(" + text + ")"); }

  void ClearHint() {
    PrintAt(25, 20, 15, 6, std::string(20, ' '));
    platform::Color(7, 0);
  }

  void Refuse(int k) {
    const Item& item = kItems[static_cast<std::size_t>(k)];
    lib::FlashMessage(item.row, item.column - 20, kRefused);
    form_.Value(k) = before_;
    form_.DrawField(k);
  }

  // A changed amount of item k, the key that left it: refused in show mode
  // and for the item groups unless their list changed them (F5); otherwise
  // stored, the later amounts that depend on it computed again, and the
  // net pay shown again. False keeps the field current.
  bool HandleChange(int k, int key) {
    if (terms_.stepMode != 1) {
      Refuse(k);
      return false;
    }
    if (IsItemGroup(k) && key != kF5) {
      Refuse(k);
      ShowNetPay();
      return false;
    }
    bool moves = true;
    double amount = lib::RoundToSatang(text::Val(form_.Value(k)));
    if (k == 10) {
      const double outstanding = lib::RoundToSatang(pay::OutstandingLoan(set_.payroll, set_.period));
      if (amount > outstanding) {
        platform::CurrentConsole().Beep();
        const Item& item = kItems[10];
        lib::FlashMessage(item.row, item.column - 10, kLoanTooHigh);
        amount = outstanding;
        ShowAmount(k, amount);
        moves = false;
      }
    }
    if (IsItemGroup(k)) {
      form_.DrawField(k);
    } else {
      Stored(k) = amount;
    }
    // The stored amounts no longer stand for the items computed again; the
    // stamp says so before the typed amount is stored, so that a program
    // stopped before they are stored leaves records computed again.
    set_.payroll.CalcStamp[0] = pay::RecomputeStamp(set_.calcFlag());
    if (!Store()) return false;
    for (int later = std::max(k + 1, 11); later <= kAmountItems; ++later) {
      ShowAmount(later, Compute(later));
      if (givenUp_) return false;
    }
    set_.payroll.CalcStamp[0] = pay::StoredStamp(set_.calcFlag());
    if (!Store()) return false;
    ShowNetPay();
    return moves;
  }

  pay::CalcRecordSet& set_;
  CalculationTerms terms_;
  ScreenExplanationOutlet outlet_;
  pay::ExplanationSink sink_;
  screens::EntryForm form_;
  std::string before_;  // the current field's text before its edit
  std::string netText_;
  bool groupChanged_ = false;
  bool givenUp_ = false;
};

}  // namespace

Outcome RunCalculationScreen(pay::CalcRecordSet& set, const CalculationTerms& terms) {
  CalculationScreen screen(set, terms);
  return screen.Run();
}

}  // namespace payroll::calc
