// mkcompany: builds the sample company in an empty folder.
//
//   mkcompany [--sample FILE] [--help-dir DIR] [--employees N] FOLDER
//
// FOLDER is made when absent and refused when it holds anything, so that
// nothing is ever overwritten. FILE is the company's description (by default
// data/sample/company.txt of the source tree), DIR the compiled help files
// copied into the program folder (by default those of this build). N (1 to
// 9999999) repeats the sample's employees to N, each copy with a code and an
// account of its own, for runs over a large staff. Two runs on empty folders
// with the same arguments give the same bytes. Exit status: 0 built, 1 not built,
// 2 usage.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "company_builder.hpp"
#include "sample_file.hpp"

namespace {

int Usage() {
  std::fputs("usage: mkcompany [--sample FILE] [--help-dir DIR] [--employees N] FOLDER\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  payroll::tools::CompanyBuildOptions options{PAYROLL_SAMPLE_FILE, PAYROLL_HELP_FOLDER};
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--sample" || arg == "--help-dir") && i + 1 < argc) {
      (arg == "--sample" ? options.sampleFile : options.helpDir) = argv[++i];
    } else if (arg == "--employees" && i + 1 < argc) {
      const std::string n = argv[++i];
      if (n.empty() || n.size() > 7 || n.find_first_not_of("0123456789") != std::string::npos || std::stol(n) < 1)
        return Usage();
      options.employees = std::stol(n);
    } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
      folder = arg;
    } else {
      return Usage();
    }
  }
  if (folder.empty()) return Usage();
  std::vector<std::string> notes;
  try {
    payroll::tools::BuildSampleCompany(folder, options, notes);
  } catch (const payroll::tools::SampleError& e) {
    std::fprintf(stderr, "mkcompany: %s: %s\n", options.sampleFile.c_str(), e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkcompany: %s\n", e.what());
    return 1;
  }
  for (const std::string& n : notes) std::fprintf(stderr, "mkcompany: %s\n", n.c_str());
  std::printf("mkcompany: the sample company is in %s\n", folder.c_str());
  return 0;
}
