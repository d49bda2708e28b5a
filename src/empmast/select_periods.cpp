/*
 * Lets the user set a string of "0" and "1" flags by moving through a column of choices, where row
 * 0 acts on all periods and row i on period i. SelectFieldPeriods ties it to a form: it works out
 * a place beside the field, runs the chooser and draws the field again. The padded width of the
 * option texts decides both the drawing and the placing, so both take it from OptionPair.
 */
#include "empmast/select_periods.hpp"

#include <algorithm>
#include <vector>

#include "frame/program_frame.hpp"
#include "lib/module_screen.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"
#include "platform/keys.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::empmast {

namespace {

// The texts of "0" and "1", padded to one width.
std::vector<std::string> OptionPair(std::string_view options) {
  std::string first = "N", second = "Y";
  if (const auto slash = options.find('/'); slash != std::string_view::npos) {
    first = std::string(options.substr(0, slash));
    second = std::string(options.substr(slash + 1));
  }
  // Equal widths let either text cover the other completely when a period is drawn again.
  const std::size_t w = std::max(first.size(), second.size());
  return {text::PadRight(first, w), text::PadRight(second, w)};
}

// How many columns right of its column the chooser reaches.
int ChooserReach(std::string_view options) { return static_cast<int>(OptionPair(options)[0].size()) + 15; }

}  // namespace

std::string SelectPeriods(std::string_view flags, std::string_view options, int row, int col) {
  namespace keys = platform::keys;
  const bool english = frame::CurrentFrame().LanguageFlag != 0;
  const std::vector<std::string> pair = OptionPair(options);
  const std::vector<std::string> everyOrEach{"เลือกแต่ละงวด    "_tis, pair[0] + "ทุกงวด   "_tis.str(),
                                             pair[1] + "ทุกงวด   "_tis.str()};
  const int n = static_cast<int>(flags.size());
  const int right = col + ChooserReach(options);
  lib::SaveRestoreScreenBox(row - 2, col, row + n + 2, right, "I");

  // The edits go into this copy, so Esc can bring back the flags as given.
  std::string result(flags);
  auto drawPeriod = [&](int i) {
    lib::SetScreenColor(10, 0);
    platform::Locate(row + i, col + 2);
    platform::Print((english ? "Term." : "งวด."_tis.str()) + text::PadLeft(std::to_string(i), 2));
    platform::Color(7, 0);
    platform::Locate(row + i, col + 11);
    platform::Print("<" + pair[result[static_cast<std::size_t>(i - 1)] == '1' ? 1 : 0] + ">");
  };
  // The mark after an every-period choice, or blanks where it stood.
  auto markChoice = [&](int choice) {
    // Both every-period texts trim to the same length, as the option in front is padded alike, so
    // measuring one serves for both.
    const std::size_t at = text::RTrim(everyOrEach[1]).size();
    platform::Color(7, 0);
    platform::Locate(row, col + 3 + static_cast<int>(at));
    platform::Print(choice > 1 ? "  ***" : "     ");
  };
  for (int i = 1; i <= n; ++i) drawPeriod(i);

  int choice = 1;
  // Up from period 1 leads back to row 0, and moving on from period n ends the loop.
  for (int r = 0; r <= n;) {
    int key = 0, moved = 0;
    if (r == 0) {
      choice = lib::ChooseOption(everyOrEach, 3, choice, row, col + 3, key, moved);
      if (key == keys::kEsc) {
        result = flags;
        break;
      }
      // A choice moved to an every-period entry sets every period; coming
      // back to it without moving keeps the periods as they now stand.
      if (moved == 1) {
        if (choice > 1) std::fill(result.begin(), result.end(), choice == 2 ? '0' : '1');
        for (int i = 1; i <= n; ++i) drawPeriod(i);
        markChoice(choice);
      }
      r = key == keys::kUp ? 0 : 1;
      continue;
    }
    char& flag = result[static_cast<std::size_t>(r - 1)];
    const int chosen = lib::ChooseOption(pair, 2, flag == '1' ? 2 : 1, row + r, col + 12, key, moved);
    if (key == keys::kEsc) {
      result = flags;
      break;
    }
    // Anything but '1' was offered as the first option and becomes '0' here.
    flag = chosen == 2 ? '1' : '0';
    r = key == keys::kUp ? r - 1 : r + 1;
  }
  // The Esc exits come here too. The rectangle must be the one saved with "I".
  lib::SaveRestoreScreenBox(row - 2, col, row + n + 2, right, "O");
  return result;
}

// With 5 periods the row lies between 3 and 17, so the box, from 2 rows above to 7 below, stays
// within rows 1 to 24. More than 19 periods would turn the clamp's limits round.
int SelectPeriodsRow(int fieldRow, int periods) { return std::clamp(fieldRow, 3, 22 - periods); }

int SelectPeriodsColumn(int fieldColumn, int periods, std::string_view options) {
  const int reach = ChooserReach(options);
  // A blank after the closing brace, or before the opening one.
  const int besideClose = fieldColumn + periods + 2;
  // Five flags from column 40 with options "N/Y" reach 16 columns: 47 + 16 = 63 fits. From column
  // 70 it would end at 93, so the chooser goes to 51 and ends at 67.
  if (besideClose + reach <= 80) return besideClose;
  return std::max(1, fieldColumn - 3 - reach);
}

void SelectFieldPeriods(screens::EntryForm& form, int i, std::string_view options) {
  const int periods = static_cast<int>(form.Value(i).size());
  form.Value(i) = SelectPeriods(form.Value(i), options, SelectPeriodsRow(form.Field(i).row, periods),
                                SelectPeriodsColumn(form.Field(i).column, periods, options));
  form.DrawField(i);
}

}  // namespace payroll::empmast
