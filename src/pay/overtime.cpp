/*
 * Computes overtime pay for one rate and explains it on the page. CalculateOvertime finds the rate
 * and gives TotalOfParts a callback to CalculateOvertimePart, which takes the part's hours from
 * the period and adjustment records, gets an hourly wage from the calculation base, stores the
 * amount unless the amounts stand, and only then builds, prints and shows the page. The stored
 * amounts are read before the new one is written, because both use the same fields.
 */
#include "pay/overtime.hpp"

#include <algorithm>

#include "lib/satang.hpp"
#include "pay/calculation_base.hpp"
#include "pay/wage.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

constexpr auto kBaht = " บาท"_tis;
constexpr auto kBaseHead = "รวมเงินคิดค่าล่วงเวลา = "_tis;
constexpr std::string_view kBaseMore = "                 = ";
constexpr std::string_view kHourly = "           = ";
constexpr std::string_view kAmount = "                = ";
// The base slices stop once the line counter reaches this line, so that
// every line after them still falls on the page (the last amount line is
// then line 25).
constexpr int kLastBaseLine = 12;
constexpr int kFormulaWidth = 65;

// The fields of one rate.
struct Rate {
  int record = 0;  // of "P!OT.DAT"
  const char* title = "";
  // Pointers to members let one computation serve the four rates: only the fields it reads and
  // writes differ, here in the period record and below in the adjustment record.
  float records::PeriodPayRecord::*hours = nullptr;
  double records::PeriodPayRecord::*amount = nullptr;
  float records::PayAdjustmentRecord::*oldHours = nullptr;
  double records::PayAdjustmentRecord::*oldAmount = nullptr;
};

// Code 15 means the rate 1.5. The table is static, so the pointer stays valid; callers test for
// nullptr before using a field.
const Rate* RateOf(int rateCode) {
  using P = records::PeriodPayRecord;
  using A = records::PayAdjustmentRecord;
  static const Rate rates[] = {
      {1, " 1", &P::OtHours1, &P::OtAmount1, &A::OldOtHours1, &A::OldOtAmount1},
      {2, " 1.5", &P::OtHours15, &P::OtAmount15, &A::OldOtHours15, &A::OldOtAmount15},
      {3, " 2", &P::OtHours2, &P::OtAmount2, &A::OldOtHours2, &A::OldOtAmount2},
      {4, " 3", &P::OtHours3, &P::OtAmount3, &A::OldOtHours3, &A::OldOtAmount3},
  };
  switch (rateCode) {
    case 1: return &rates[0];
    case 15: return &rates[1];
    case 2: return &rates[2];
    case 3: return &rates[3];
    default: return nullptr;
  }
}

// The base formula from line 6 on, one slice per line, then the base; the
// line after the base comes back.
int BaseLines(PageBuilder& page, const BaseTexts& texts, double base) {
  int line = 6;
  std::string rest[2] = {texts.names, texts.amounts};
  bool first = true;
  for (int t = 0; t < 2; ++t) {
    while (!rest[t].empty()) {
      if (line >= kLastBaseLine) {
        const std::string& previous = page.Text(line - 1);
        page.Line(line - 1, text::Left(previous, static_cast<long>(previous.size()) - 6) + "..+ฯลฯ"_tis.str());
        t = 2;
        break;
      }
      const std::string slice = WrapFormulaLine(rest[t], kFormulaWidth, "+");
      page.Line(line++, (first ? kBaseHead.str() : std::string(kBaseMore)) + slice);
      first = false;
    }
  }
  page.Line(line++, std::string(kBaseMore) + AmountText(base) + kBaht.str());
  return line;
}

}  // namespace

std::string HoursMinutesToDecimal(std::string_view text, float& value, int mode) {
  const long point = text::InStr(text, ".");
  if (point == 0) {
    value = static_cast<float>(lib::RoundToSatang(text::Val(text)));
    return std::string(text);
  }
  // In mode 1 "2.30" gives 2 and 0.3, so value is 0.3 / 0.6 + 2 = 2.5; in mode 0 "2.50" gives 0.5
  // x 0.6 + 2 = 2.3. Both parts keep the point, so the second is read as a fraction. The format
  // code for either text is 10 x 1 + 2 = 12.
  const double whole = text::Val(text::Left(text, point));
  const double fraction = text::Val(text::Mid(text, point));
  constexpr double kSixTenths = 0.6f;
  value = static_cast<float>(mode == 1 ? fraction / kSixTenths + whole : fraction * kSixTenths + whole);
  double shown = value;
  const long code = 10 * (point - 1) + (static_cast<long>(text.size()) - point);
  return lib::FormatAmount(shown, 1, static_cast<std::int16_t>(code));
}

double CalculateOvertimePart(CalcRecordSet& set, int rateCode, int part, int formatCode, ExplanationSink* sink) {
  (void)formatCode;
  const Rate* rate = RateOf(rateCode);
  if (!rate) return 0;
  auto& p = set.period;
  const auto& terms = set.terms();
  const bool stand = set.AmountsStand();
  const bool adjusted = set.HasAdjustment();

  records::PayAdjustmentRecord adjustment = InitPayAdjustmentRecord();
  // An adjustment record that cannot be read ends the part with 0 before anything is stored.
  if (adjusted && !platform::Ok(set.ReadAdjustment(adjustment))) return 0;
  double hours = 0;
  double stored = 0;
  if (part == kOldPart) {
    hours = adjustment.*(rate->oldHours);
    stored = adjustment.*(rate->oldAmount);
  } else {
    // The period record holds the hours of both parts: 10 hours with 4 old ones leave 6 for the
    // current part. The amount is split the same way.
    hours = static_cast<double>(p.*(rate->hours)) - static_cast<double>(adjustment.*(rate->oldHours));
    stored = p.*(rate->amount) - adjustment.*(rate->oldAmount);
  }
  hours = lib::RoundToSatang(hours);
  // When the amounts stand and no page is wanted, the stored amount is the answer. When a page is
  // wanted, the figures are computed again for it, but the stored amount is still returned and no
  // record is changed.
  if (stand && !(sink && sink->BuildsPage(stand))) return stored;

  BaseTexts texts;
  const double base = BuildCalculationBase(set, 1, part, sink ? &texts : nullptr);
  const auto& ot = set.OvertimeRate(rate->record);
  const bool inUse = ot.InUse[0] == '*';
  const bool fixedAmount = ot.OtMethod[0] == '2';
  const float days = ot.OtDaysPerMonth != 0 ? ot.OtDaysPerMonth : terms.DaysPerMonth;
  const float perDay = ot.OtHoursPerDay != 0 ? ot.OtHoursPerDay : terms.HoursPerDay;
  double hourly = 0;
  double amount = 0;
  // Here OtMultiplier is the money for one hour, not a factor, so base, days and pay type play no
  // part: 3 hours at 50 give 150.
  if (inUse && fixedAmount) {
    hourly = ot.OtMultiplier;
    amount = lib::RoundToSatang(hours * hourly);
  } else if (inUse) {
    // A monthly base of 10000 over 30 days of 8 hours gives 41.666... an hour. The amount uses
    // this unrounded wage: 10 hours at 1.5 come to 625 before RoundByMode, while the 41.67 shown
    // on the page would give 625.05.
    if (terms.PayType == 'M') {
      hourly = base / (static_cast<double>(days) * static_cast<double>(perDay));
    } else if (terms.PayType == 'D') {
      hourly = base / static_cast<double>(perDay);
    } else {
      hourly = base;
    }
    amount = lib::RoundByMode(static_cast<double>(ot.OtMultiplier) * hours * hourly, set.context().roundingSetting);
  }

  if (!stand) {
    if (part == kOldPart) {
      // The write replaces the whole record, so it is read again just before and only this rate's
      // old amount is changed. If the read fails nothing is written, though the computed amount is
      // still returned.
      if (platform::Ok(set.ReadAdjustment(adjustment))) {
        adjustment.*(rate->oldAmount) = amount;
        (void)set.WriteAdjustment(adjustment);
      }
    } else {
      // With an adjustment the field now holds the current part alone, until the total of the two
      // parts is stored over it.
      p.*(rate->amount) = amount;
    }
  }

  PageBuilder page(sink, stand);
  int line = 6;
  if (page && inUse && fixedAmount) {
    page.Line(9, "ค่าจ้างต่อชม. = "_tis.str() + AmountText(hourly) + kBaht.str());
    page.Line(11, "ยอดเงินค่าล่วงเวลา = ค่าจ้างต่อชม. x จำนวนเงิน OT"_tis);
    page.Line(12, std::string(kAmount) + AmountText(hourly) + " x " + AmountText(hours));
    page.Line(13, std::string(kAmount) + AmountText(amount) + kBaht.str());
  } else if (page && inUse) {
    line = BaseLines(page, texts, base);
    if (terms.PayType == 'M') {
      page.Line(line + 1, "ค่าจ้างต่อชม. = ยอดเงินคิด OT / วันต่อเดือน / ชม.ต่อวัน"_tis);
      page.Line(line + 2, std::string(kHourly) + AmountText(base) + " /" + text::StrSingle(days) + " /" +
                              text::StrSingle(perDay));
    } else {
      page.Line(line + 1, "ค่าจ้างต่อชม. = ยอดเงินคิด OT / ชม.ต่อวัน"_tis);
      page.Line(line + 2, std::string(kHourly) + AmountText(base) + " /" + text::StrSingle(perDay));
    }
    page.Line(line + 3, std::string(kHourly) + AmountText(lib::RoundToSatang(hourly)) + kBaht.str());
    page.Line(line + 10, "ยอดเงินค่าล่วงเวลา = ค่าจ้างต่อชม. x ชม.ทำ OT x อัตรา OT"_tis);
    page.Line(line + 11, std::string(kAmount) + AmountText(lib::RoundToSatang(hourly)) + " x " + AmountText(hours) +
                             " x " + AmountText(ot.OtMultiplier));
    page.Line(line + 12, std::string(kAmount) + AmountText(amount) + kBaht.str());
  }
  page.Print();
  if (page.Shown()) {
    // These lines fill the gap from line + 5 to line + 8 and are written after Print, so they are
    // on the screen only. Decimal hours go back to hours and minutes: 7.5 becomes 7.30, then 7:30,
    // whose first three places give the hours and last two the minutes.
    if (inUse && !fixedAmount) {
      double h = hours;
      const std::string hoursText = lib::FormatAmount(h, 1, 37);
      float minutes = 0;
      (void)HoursMinutesToDecimal(hoursText, minutes, 0);
      double m = minutes;
      std::string hm = lib::FormatAmount(m, 1, 32);
      std::replace(hm.begin(), hm.end(), '.', ':');
      const std::string wholeHours(text::Trim(text::Left(hm, 3)));
      const std::string restMinutes = text::Right(hm, 2);
      page.Line(line + 5, " บันทึก OT = "_tis.str() + std::string(text::LTrim(hm)) + " (ทำงานล่วงเวลา "_tis.str() +
                              wholeHours + " ชม. "_tis.str() + restMinutes + " นาที)"_tis.str());
      page.Line(line + 6, "ชม.ทำ OT = บันทึกชม.OT + (บันทึกนาที OT / 60)"_tis);
      page.Line(line + 7, "         = " + wholeHours + " + (" + restMinutes + " / 60)");
      page.Line(line + 8, "         = " + AmountText(hours) + " ชม."_tis.str());
    }
    const std::string when = part == kOldPart ? "เดิม"_tis.str() : adjusted ? "ปัจจุบัน"_tis.str() : std::string();
    page.Show("<***ค่าล่วงเวลา "_tis.str() + when + "ประเภท"_tis.str() + rate->title + "***>  ", 6);
  }
  return stand ? stored : amount;
}

double CalculateOvertime(CalcRecordSet& set, int rateCode, int formatCode, ExplanationSink* sink) {
  const Rate* rate = RateOf(rateCode);
  if (!rate) return 0;
  static constexpr auto kCurrent = "ค่าล่วงเวลาปัจจุบัน       = "_tis;
  static constexpr auto kOld = "ค่าล่วงเวลาเดิม           = "_tis;
  static constexpr auto kTotal = "::รวมค่าล่วงเวลาทั้งสิ้น  = "_tis;
  static constexpr auto kTitle = "<***รวมค่าล่วงเวลา***>  "_tis;
  // The period field goes along with the callback because the total belongs in the same field as
  // the current part.
  return TotalOfParts(
      set, [&](int part) { return CalculateOvertimePart(set, rateCode, part, formatCode, sink); },
      set.period.*(rate->amount), {kCurrent, kOld, kTotal, 28, kTitle}, formatCode, sink);
}

}  // namespace payroll::pay
