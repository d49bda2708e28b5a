// Screen tests of the calculation: a headless console with a fresh window
// stack over the small pay company, the outlet of CALCSTEP, and windows
// read back from the cells.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/explanation_screen.hpp"
#include "lib/windows.hpp"
#include "platform/glyphs.hpp"
#include "support/pay_company.hpp"
#include "support/screen_checks.hpp"
#include "text/tis620.hpp"

namespace payroll::testing {

class CalcScreenTest : public BothFormsTest {
 protected:
  void SetUp() override { lib::InitWindowSystem(1); }

  // A sink on the screen outlet; view on unless told otherwise.
  pay::ExplanationSink& Sink(int view = 1, int print = 0, int stepMode = 0) {
    sink.view = view;
    sink.print = print;
    sink.stepMode = stepMode;
    sink.outlet = &outlet;
    return sink;
  }

  // The rows top..bottom of the screen between the columns, 1-based, in
  // UTF-8 (a Thai mark in a cell of its own, as the cells hold it).
  std::vector<std::string> Rows(int top, int left, int bottom, int right) const {
    std::vector<std::string> out;
    for (int r = top; r <= bottom; ++r) out.push_back(Cells(h.screen(), r, left, right - left + 1));
    return out;
  }

  // The cells from (row, col) as many as the expected text takes (a Thai
  // mark counts as a cell), to compare with it.
  std::string CellsLike(int row, int col, const std::string& utf8) const {
    return Cells(h.screen(), row, col, static_cast<int>(text::Utf8ToTisLossy(utf8).size()));
  }

  ScriptConsole h;
  calc::ScreenExplanationOutlet outlet{0};
  pay::ExplanationSink sink;
};

// The rows of the window of an explanation page whose lines 1-24 from the
// first non-empty one are `lines` (UTF-8, "" for an empty line): the title
// over the top edge from its left corner, each line two blanks inside the
// frame, the frame as wide as the longest line + 9 (at most to column 79);
// a double frame for a margin of 0 or more, a single box for a negative
// one. A Thai mark counts as a cell, as on the screen.
inline std::vector<std::string> FramedWindow(int margin, const std::string& title,
                                             const std::vector<std::string>& lines) {
  auto cells = [](const std::string& utf8) { return static_cast<int>(text::Utf8ToTisLossy(utf8).size()); };
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  int longest = 0;
  for (const auto& l : lines) longest = std::max(longest, cells(l));
  const int left = std::max(std::abs(margin), 3) - 2;
  const int right = std::min(left + 2 + longest + 6, 79);
  const int width = right - left + 1;
  const bool box = margin < 0;
  const std::string across = box ? "─" : "═", side = box ? "│" : "║";
  std::vector<std::string> rows;
  rows.push_back(title + repeat(across, width - 1 - cells(title)) + (box ? "┐" : "╗"));
  for (const auto& l : lines) rows.push_back(side + "  " + l + repeat(" ", width - 4 - cells(l)) + side);
  rows.push_back((box ? "└" : "╚") + repeat(across, width - 2) + (box ? "┘" : "╝"));
  return rows;
}

}  // namespace payroll::testing
