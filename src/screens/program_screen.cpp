#include "screens/program_screen.hpp"

#include <string>

#include "frame/program_frame.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"
#include "text/basic.hpp"

namespace payroll::screens {

namespace {

void PrintAt(int row, int col, int fg, int bg, std::string_view text) {
  platform::Locate(row, col);
  platform::Color(fg, bg);
  platform::Print(text);
}

}  // namespace

void DrawProgramScreen(std::string_view heading) {
  const frame::FrameState& fs = frame::CurrentFrame();
  auto title = [&](std::size_t i) { return i < fs.TitleTexts.size() ? fs.TitleTexts[i] : std::string(); };
  platform::Color(15, 6);
  platform::ClearScreen();
  lib::ClearWindow(2, 2, 24, 79);
  PrintAt(2, 1, 0, 7, std::string(80, ' '));
  PrintAt(2, 1, 0, 7, fs.PeriodFolder);
  PrintAt(2, 26, 0, 7, title(0));
  PrintAt(2, 65, 0, 7, title(1));
  const std::string f1 = title(2);
  PrintAt(25, 3, 0, 7, f1);
  PrintAt(25, 3 + static_cast<int>(f1.size()) + 3, 0, 7, title(4));
  PrintAt(25, 68, 0, 7, title(3));
  PrintAt(4, (80 - static_cast<int>(heading.size())) / 2, 12, 3, heading);
  const std::string company(text::Trim(fs.CompanyLine));
  PrintAt(3, (78 - static_cast<int>(company.size())) / 2 + 1, 14, 0, " " + company + " ");
  platform::Color(7, 0);
}

}  // namespace payroll::screens
