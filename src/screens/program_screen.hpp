// The standard screen of a program: the background, the title rows and the
// heading of the screen it runs (the employee selection, the table set-up).
#pragma once

#include <string_view>

namespace payroll::screens {

// Colour 15 on 6, cleared, rows 2-24 blanked inside; row 2 in 0 on 7: the
// period folder at column 1, the title at column 26 and the vendor line at
// column 65; row 3 the company line, centred, in 14 on 0; row 25 in 0 on 7:
// the F1 label at column 3, the F3 label three columns after it, the Esc
// label at column 68; the heading on row 4 in 12 on 3 from column
// (80 - its length) \ 2.
void DrawProgramScreen(std::string_view heading);

}  // namespace payroll::screens
