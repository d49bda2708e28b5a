// Builds the sample company that tests and demonstrations run on: the
// program folder with its settings, users and help files, the master folder
// with the employees, their indexes and pay records, and the period folder
// of the pay month with its tables, all from the description in the sample
// file (sample_file.hpp).
#pragma once

#include <string>
#include <vector>

namespace payroll::tools {

struct CompanyBuildOptions {
  std::string sampleFile;  // the company's description (UTF-8 text)
  std::string helpDir;     // the compiled help files copied into the program folder
  // The number of employees: 0 for the sample's own; more repeats them
  // with codes and accounts of their own (company_builder.cpp, MakeStaff),
  // fewer takes the first ones.
  long employees = 0;
};

// The file mkcompany writes first into the company folder: two comment
// lines, then the names of the folder's entries it makes, one a line, so
// that the demonstration can tell its company from a user's files.
inline constexpr const char* kCompanyMarkerName = "MADE-BY-MKCOMPANY.txt";

// The six help files the programs open.
const std::vector<std::string>& HelpFileNames();

// Builds the company in dir, which is made when absent and refused when it
// holds anything. Throws SampleError (sample_file.hpp) for a fault in the
// description and std::runtime_error for any other failure; nothing is
// written before the description has been read whole. What was left out
// (help files not found) is said in notes.
void BuildSampleCompany(const std::string& dir, const CompanyBuildOptions& options, std::vector<std::string>& notes);

}  // namespace payroll::tools
