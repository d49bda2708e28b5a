#include <algorithm>
#include <vector>

#include "calc/explanation_screen.hpp"
#include "lib/field_editor.hpp"
#include "lib/module_screen.hpp"
#include "lib/satang.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::calc {

namespace {

constexpr auto kContributionCaption = "บริษัท ออกเงินสมทบงวดนี้"_tis;
constexpr auto kWageIncomeCaption = "รวมป.ค่าจ้าง"_tis;
constexpr auto kOccasionalIncomeCaption = "รวมป.ครั้งคราว"_tis;
constexpr int kLeft = 5;
constexpr int kRight = 75;
constexpr int kTextColumn = 6;
constexpr int kAmountCode = 72;

// The first page line (1-25) that holds the caption, or 0.
int CaptionLine(const pay::ExplanationPage& page, std::string_view caption) {
  for (int i = 1; i <= pay::ExplanationPage::kLastLine; ++i)
    if (text::InStr(page.Line(i), caption) > 0) return i;
  return 0;
}

// The part of a line that fits the window's inside, from the text column
// to the column before the right frame: a longer line (a joined formula)
// would run over the frame and wrap onto the rows below. Each byte takes a
// cell; a cut never parts a letter from the marks that follow it.
std::string Inside(const std::string& line) {
  std::size_t keep = kRight - kTextColumn;
  if (line.size() <= keep) return line;
  while (keep > 0 && text::IsThaiCombining(static_cast<unsigned char>(line[keep]))) --keep;
  return line.substr(0, keep);
}

// One amount of a pop-up: the page line it stands on and its slot.
struct Amount {
  int line = 0;
  double* value = nullptr;
};

// The pop-up: page lines first..last on their rows in a window from the row
// above the first to row windowLast (the whole window moved up when it
// would pass row 25, down when it would pass row 1), with its amounts.
// joined: the lines followed by a blank and the next line but one.
void RunPopUp(const pay::ExplanationPage& page, int first, int last, int windowLast, std::string_view openMode,
              std::string_view closeMode, const std::vector<int>& joined, std::vector<Amount> amounts, int mode) {
  int shift = 0;
  if (windowLast > 25) shift = 25 - windowLast;
  if (first - 1 + shift < 1) shift = 2 - first;
  const int top = first - 1 + shift;
  const int bottom = windowLast + shift;
  lib::SaveRestoreScreenBox(top, kLeft, bottom, kRight, openMode);
  for (int i = first; i <= last; ++i) {
    std::string shown = page.Line(i);
    if (std::find(joined.begin(), joined.end(), i) != joined.end())
      shown += " " + std::string(text::Trim(page.Line(i + 1)));
    platform::Locate(i + shift, kTextColumn);
    platform::Print(Inside(shown));
  }
  lib::Form form;
  for (std::size_t f = 0; f < amounts.size(); ++f) {
    auto& field = form[static_cast<int>(f) + 1];
    field.row = amounts[f].line + shift;
    field.column = static_cast<int>(text::InStr(page.Line(amounts[f].line), "=")) + 7;
    field.length = kAmountCode;
    field.kind = lib::field_kind::kDecimalNumber;
    double value = *amounts[f].value;
    field.text = lib::FormatAmount(value, 1, kAmountCode);
    platform::Locate(field.row, field.column - 1);
    platform::Print("[" + field.text + "] บาท"_tis.str());
  }
  const lib::Form old = form;
  auto showField = [&](int f, const std::string& t) {
    platform::Locate(form[f].row, form[f].column);
    platform::Print(t);
  };
  if (mode == 1) {
    const int count = static_cast<int>(amounts.size());
    int f = 1;
    bool accepted = false;
    for (;;) {
      int key = 0;
      bool changed = false;
      int sound = 0;
      lib::EditField(f, form, key, changed, sound);
      if (key == platform::keys::kEsc) break;
      if (key == platform::keys::kEnter || key == platform::keys::kDown) {
        if (f == count) {
          accepted = true;
          break;
        }
        ++f;
      } else {
        f = 1;
      }
    }
    if (accepted) {
      for (int i = 1; i <= count; ++i)
        *amounts[static_cast<std::size_t>(i - 1)].value = lib::RoundToSatang(text::Val(form[i].text));
    } else {
      for (int i = 1; i <= count; ++i) showField(i, old[i].text);
    }
  } else {
    platform::CurrentConsole().ReadKey();
  }
  lib::SaveRestoreScreenBox(top, kLeft, bottom, kRight, closeMode);
}

}  // namespace

void ShowCompanyContribution(const pay::ExplanationPage& page, double& amount, int mode) {
  const int k = CaptionLine(page, kContributionCaption);
  if (k == 0) return;
  RunPopUp(page, k, k + 2, k + 3, "i", "o", {k + 1}, {{k + 2, &amount}}, mode);
}

void ShowIncomeTotals(const pay::ExplanationPage& page, std::array<double, 3>& amounts, int mode, int kind) {
  const int k = CaptionLine(page, kind == 1 ? kWageIncomeCaption.view() : kOccasionalIncomeCaption.view());
  if (k == 0) return;
  // The window ends 8 \ kind lines below the caption; a kind of 0 or less
  // is taken as 2, which has no division by zero to fear.
  const int last = k + 8 / (kind > 0 ? kind : 2);
  if (kind == 1) {
    RunPopUp(page, k, last, last, "iB", "oB", {k + 1, k + 5}, {{k + 2, &amounts[0]}, {k + 6, &amounts[1]}},
             mode);
  } else {
    RunPopUp(page, k, last, last, "iB", "oB", {k + 1}, {{k + 2, &amounts[2]}}, mode);
  }
}

}  // namespace payroll::calc
