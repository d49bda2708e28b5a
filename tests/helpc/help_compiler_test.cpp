/*
 * Checks the help compiler from both ends: the exact bytes it writes for a small source, and the
 * message it gives for each kind of faulty one. Compile is the path for sources that must succeed,
 * while the refusal cases call CompileHelpSource directly and expect errors with no bytes.
 * Compiled output is also read back through ParseHelpFile and LayoutHelpPage, the same way the
 * shipped help files are checked for the topics the screens need.
 */
#include "help_compiler.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/help.hpp"

namespace payroll::tools {
namespace {

// The messages are joined so that a failure shows them all. EXPECT is used because gtest's ASSERT
// macros cannot stand in a function that returns a value.
std::string Compile(const std::string& source, bool english = true) {
  HelpCompileResult r = CompileHelpSource(source, english);
  std::string all;
  for (const std::string& e : r.errors) all += e + "\n";
  EXPECT_TRUE(r.errors.empty()) << all;
  return r.bytes;
}

// Besides the layout this shows what the compiler changes: the comment line disappears, line ends
// become CR LF whichever kind the source has, and the Thai letter shrinks from UTF-8 to one
// TIS-620 byte.
TEST(HelpCompiler, WritesHeaderTopicTableAndTextsByteForByte) {
  // Topic 2 is left out: its entry stays 0 and the window treats it as bad.
  std::string source =
      "@# a comment\n"
      "@window 5 10 20 70\n"
      "@topic 1\n"
      "A[ข]\n"
      "{X,3}/E\n"
      "@topic 3\r\n"  // a source with DOS line ends reads the same
      "c/P\n"
      "d/E\n";
  // Starts are counted from 1. The box takes 4 bytes, the bound 2 and the three table entries 12,
  // together 18, so topic 1 starts at byte 19. Its lines take 6 and 9 bytes with their line ends,
  // so topic 3 starts at 19 + 15 = 34.
  const unsigned char expected[] = {
      5, 10, 20, 70,           // text box
      15, 0,                   // bound: 4 * 3 + 3
      0x00, 0x00, 0x98, 0x41,  // topic 1 starts at byte 19 (single 19.0)
      0x00, 0x00, 0x00, 0x00,  // topic 2: none
      0x00, 0x00, 0x08, 0x42,  // topic 3 starts at byte 34 (single 34.0)
      'A', '[', 0xA2, ']', 13, 10, '{', 'X', ',', '3', '}', '/', 'E', 13, 10,  // topic 1
      'c', '/', 'P', 13, 10, 'd', '/', 'E', 13, 10,                             // topic 3
  };
  // The length is passed because the data holds zero bytes, at which a plain C string would end.
  EXPECT_EQ(Compile(source), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(HelpCompiler, CompiledTopicsReadBackThroughTheWindowLayout) {
  std::string bytes = Compile(
      "@window 5 10 20 70\n"
      "@topic 1\n"
      "one/P\n"
      "two/P\n"
      "three/E\n");
  lib::HelpFile f;
  ASSERT_TRUE(lib::ParseHelpFile(bytes, f));
  std::vector<std::string> pages;
  // Each page gives the start of the next one, and a start of 0 or less ends the loop. Three pages
  // are expected, with the /P and /E marks gone from their text.
  for (long start = f.TopicStart(1); start > 0;) {
    lib::HelpPage p = lib::LayoutHelpPage(f.bytes, start, f.Width(), f.Lines());
    std::string text;
    for (const lib::HelpCell& c : p.cells) text += static_cast<char>(c.byte);
    pages.push_back(text);
    start = p.nextStart;
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"one", "two", "three"}));
  // A topic beyond the table reads as 0, the same as one that was left out.
  EXPECT_EQ(f.TopicStart(2), 0);
}

struct BadSource {
  const char* what;
  std::string source;
  std::string error;  // expected inside one of the messages
};

// gtest finds this by the argument's type and prints the short description instead of the raw
// bytes of the struct.
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.what; }

std::string Topic(const std::string& body) { return "@window 5 10 20 70\n@topic 1\n" + body; }
std::string Lines(int n, const std::string& line) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

class HelpCompilerRefuses : public ::testing::TestWithParam<BadSource> {};

// A refused source must give no bytes, not even for its good topics. The expected text may stand
// in any of the messages, so further errors do no harm.
TEST_P(HelpCompilerRefuses, WithAMessage) {
  const BadSource& c = GetParam();
  HelpCompileResult r = CompileHelpSource(c.source, true);
  EXPECT_TRUE(r.bytes.empty());
  std::string all;
  for (const std::string& e : r.errors) all += e + "\n";
  EXPECT_NE(all.find(c.error), std::string::npos) << c.what << ":\n" << all;
}

// The text box 5 10 20 70 holds 13 lines of 58 columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpCompilerRefuses,
    ::testing::Values(
        BadSource{"no window", "@topic 1\nx/E\n", "no @window line"},
        BadSource{"window off the screen", "@window 5 2 20 70\n@topic 1\nx/E\n", "must lie on the 25 x 80 screen"},
        BadSource{"window without text lines", "@window 5 10 7 70\n@topic 1\nx/E\n", "leaves no room"},
        BadSource{"unknown directive", "@window 5 10 20 70\n@colour 3\n", "line 2: unknown directive"},
        BadSource{"topic given twice", Topic("x/E\n@topic 1\ny/E\n"), "line 4: topic 1 is given twice"},
        BadSource{"topic 0", "@window 5 10 20 70\n@topic 0\nx/E\n", "@topic needs one number"},
        BadSource{"text before any topic", "@window 5 10 20 70\nstray\n@topic 1\nx/E\n", "line 2: text outside a topic"},
        BadSource{"no end mark", Topic("x\n"), "line 3: topic 1 must end with /E"},
        BadSource{"text after the end mark", Topic("x/E\nmore\n"), "line 4: text after the topic's end mark"},
        BadSource{"page mark inside a line", Topic("km/pay/E\n"), "line 3: a /P or /E mark must end its line"},
        BadSource{"slash at a line end", Topic("either/\nor/E\n"), "line 3: a '/' at the end of a line"},
        BadSource{"open highlight", Topic("[bold/P\nx/E\n"), "line 3: a '[' is not closed"},
        BadSource{"stray closing bracket", Topic("x]/E\n"), "line 3: a ']' without its '['"},
        BadSource{"item without a topic", Topic("{Go}/E\n"), "line 3: an item must read {text,topic}"},
        BadSource{"item to a missing topic", Topic("{Go,9}/E\n"), "line 3: the item leads to topic 9"},
        BadSource{"no TIS-620 byte", Topic("\xE2\x82\xAC 5/E\n"), "line 3: a character that TIS-620 cannot hold"},
        BadSource{"tab", Topic("a\tb/E\n"), "line 3: a control character"},
        BadSource{"line wider than the box", Topic(std::string(59, 'w') + "/E\n"), "topic 1, page 1: a line is wider"},
        BadSource{"page longer than the box", Topic(Lines(13, "x") + "y/E\n"), "topic 1, page 1: the text does not fit"},
        BadSource{"21 items on a page", Topic(Lines(3, "{a,1} {a,1} {a,1} {a,1} {a,1} {a,1} {a,1}") + "/E\n"),
                  "topic 1, page 1: more than 20 items"},
        BadSource{"21 pages", Topic(Lines(20, "p/P") + "last/E\n"), "topic 1 has more than 20 pages"},
        BadSource{"window too narrow for its title", "@window 5 10 15 13\n@topic 1\nx/E\n",
                  "line 1: the window is too narrow for its title"},
        BadSource{"bottom row too narrow",
                  "@window 5 10 20 60\n@topic 1\n{a,1} {b,1}/P\nx/E\n",
                  "topic 1, page 1: the window is too narrow"}),
    [](const ::testing::TestParamInfo<BadSource>& info) {
      // gtest allows only ASCII letters, digits and underscores in these names, so "topic 0"
      // becomes topic_0. Descriptions must therefore still differ after the replacement. The cast
      // is needed because isalnum is undefined for negative char values.
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// The counterpart of the refusals above, one step inside each limit: 12 lines and a last one make
// 13, where the refused page has 14, and the lines are 58 wide instead of 59.
TEST(HelpCompiler, TakesWhatFitsExactly) {
  // 13 lines of 58 columns, 20 items on a page and 20 pages are all allowed.
  EXPECT_FALSE(Compile(Topic(Lines(12, std::string(58, 'x')) + std::string(58, 'y') + "/E\n")).empty());
  // 4 lines of 5 items make 20; the refused page has 3 lines of 7, which is 21.
  EXPECT_FALSE(Compile(Topic(Lines(4, "{a,1} {a,1} {a,1} {a,1} {a,1}") + "/E\n")).empty());
  // 19 pages and the last one make 20; the refused topic has one more.
  EXPECT_FALSE(Compile(Topic(Lines(19, "p/P") + "last/E\n")).empty());
  // The title " HELP " ends at column right - 1; the Thai one is longer.
  EXPECT_FALSE(Compile("@window 5 10 15 18\n@topic 1\nx/E\n").empty());
  // The same window that holds the English title is too narrow for the Thai one. CompileHelpSource
  // is called directly because Compile would report the expected error as a failure.
  EXPECT_TRUE(CompileHelpSource("@window 5 10 15 18\n@topic 1\nx/E\n", false).bytes.empty());
  EXPECT_FALSE(Compile("@window 5 10 15 23\n@topic 1\nx/E\n", false).empty());
}

// The help files the build compiles from data/help/: every topic that a
// screen of the programs opens must exist in both languages.
std::string ReadBuilt(const std::string& name) {
  // Binary mode keeps CR LF and the byte positions as they are in the file. A file that cannot be
  // opened reads as an empty string.
  std::ifstream in(std::string(PAYROLL_HELP_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The base name has no extension; the test adds one for each language.
struct ShippedFile {
  const char* base;
  std::vector<long> topics;
};

// Both ends are included, so Range(1, 26) gives 26 topics. The extra ones follow unsorted.
std::vector<long> Range(long from, long to, std::vector<long> more = {}) {
  std::vector<long> v;
  for (long t = from; t <= to; ++t) v.push_back(t);
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

TEST(ShippedHelpFiles, HoldEveryTopicTheScreensOpenInBothLanguages) {
  const std::vector<ShippedFile> files = {
      // The selection, the page tabs, the salary page, the pay-group and
      // bank tables and the regular-item periods.
      {"EMPMAST", Range(1, 26)},
      // The picker and the calculation screen's 13 amounts, in both modes.
      {"CALCPICK", Range(1, 28)},
      // The browse list.
      {"ListData", {1}},
  };
  for (const ShippedFile& sf : files) {
    for (const char* ext : {".THp", ".EHp"}) {
      std::string name = std::string(sf.base) + ext;
      lib::HelpFile f;
      // Stops the whole test at the first file that does not parse, since the topic lookups below
      // need its header.
      ASSERT_TRUE(lib::ParseHelpFile(ReadBuilt(name), f)) << name;
      for (long t : sf.topics) {
        long start = f.TopicStart(t);
        ASSERT_GT(start, 0) << name << " topic " << t;
        // Laying out the first page is enough to tell a topic with text from a blank one; later
        // pages are not looked at.
        lib::HelpPage p = lib::LayoutHelpPage(f.bytes, start, f.Width(), f.Lines());
        EXPECT_FALSE(p.cells.empty()) << name << " topic " << t;
      }
    }
  }
}

}  // namespace
}  // namespace payroll::tools
