// The tax media export: the PND 1 and PND 1K file "pnd1.txt" and the PND 91
// file "pnd91.txt" on the drive the clerk names, a line per employee of the
// selection list that the run takes, in list order, each employee's pay
// recomputed and stored first.
//
// The file is written under a temporary name beside it and takes its name
// only after the last line, over the file that was there; a run that ends
// any other way (Esc, N, an error given up, the program stopped) leaves the
// old file as it was and no part of the new one. Employees whose records
// were given up or are in use, entries that name no employee and lines that
// cannot be built are left out of the file and named in a notice at the end.
#pragma once

#include "taxforms/tax_lines.hpp"

namespace payroll::taxforms {

void ExportTaxFile(TaxFileKind kind);

// The file's name: "pnd91.txt" for PND 91, "pnd1.txt" for the others.
const char* TaxFileName(TaxFileKind kind);

}  // namespace payroll::taxforms
