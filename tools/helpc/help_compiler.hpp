// The help compiler: turns a readable help source (UTF-8) into a help file
// of the layout in lib/help.hpp.
//
// Source lines:
//   @# ...                        a comment
//   @window TOP LEFT BOTTOM RIGHT the text box, once, before the first topic
//   @topic N                      the lines up to the next @topic are topic N
//   anything else                 a line of the current topic, in the help
//                                 markup ([..], {text,N}, /P, /E)
// Every topic ends with /E at the end of its last line; /P and /E always
// end their line (the two bytes after them, CR LF in the file, are skipped).
// The compiler refuses what the programs would show wrongly: a character
// without a TIS-620 byte, a control character, a slash that would eat the
// line end, an open highlight, an item leading to a topic that does not
// exist, a line wider than the box (it would break inside a word), a page
// that does not fit the box, more than 20 items on a page or 20 pages in a
// topic, a window too narrow for its title, and bottom-row hints that
// would overlap or pass the window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace payroll::tools {

struct HelpCompileResult {
  std::string bytes;                // the help file; empty when there are errors
  std::vector<std::string> errors;  // "line N: ..." or "topic N, page P: ..."
};

// english selects the language of the window's own texts, whose widths the
// bottom row must hold.
HelpCompileResult CompileHelpSource(std::string_view source, bool english);

}  // namespace payroll::tools
