// helpc SOURCE OUTPUT: compiles a help source (UTF-8, see help_compiler.hpp)
// into the help file OUTPUT. The language of the window's own texts follows
// OUTPUT's extension: ".EHp" English, ".THp" Thai.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "help_compiler.hpp"
#include "text/basic.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: helpc SOURCE OUTPUT   (OUTPUT ends in .THp or .EHp)\n";
    return 2;
  }
  std::string source = argv[1], output = argv[2];
  std::string ext = payroll::text::UCase(payroll::text::Right(output, 4));
  if (ext != ".EHP" && ext != ".THP") {
    std::cerr << "helpc: " << output << ": the output must end in .THp or .EHp\n";
    return 2;
  }
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << "helpc: cannot read " << source << "\n";
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  payroll::tools::HelpCompileResult r = payroll::tools::CompileHelpSource(text, ext == ".EHP");
  if (!r.errors.empty()) {
    for (const std::string& e : r.errors) std::cerr << source << ": " << e << "\n";
    return 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << r.bytes;
  out.close();
  if (!out) {
    std::cerr << "helpc: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
