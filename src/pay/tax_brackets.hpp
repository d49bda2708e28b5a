// The progressive tax of a year's net income, from the bracket rows of
// "P!Tax.DAT" (records 2 on, each one income band). A band's lower limit is
// the total width of the in-use bands before it; a row not in use adds
// nothing and moves nothing. Income above the in-use bands is not taxed.
#pragma once

#include <string_view>
#include <vector>

#include "pay/explanation_sink.hpp"
#include "platform/errors.hpp"
#include "records/tax_records.hpp"

namespace payroll::pay {

// Records 2 to N of the tax table, N the file length over 173 rounded to a
// whole number (half to even); rows[0] is record 2. A trailing part of a
// record counts as a row not in use.
struct TaxBracketRows {
  std::vector<records::TaxBracketRecord> rows;
};

// The rows of the tax table whose file holds bytes.
TaxBracketRows TaxBracketRowsOf(std::string_view bytes);

// Reads the rows from the tax table open on fileNumber (record length 173);
// the caller reads them once and closes the file. Skipped when a read was
// given up.
[[nodiscard]] platform::Outcome ReadTaxBracketRows(int fileNumber, TaxBracketRows& out);

// The tax of the income, rounded to satang once at the end; 0 unless above
// 0. With the view flag on, the page gives one line per band and the total
// block, and is shown.
double TaxFromBrackets(double income, const TaxBracketRows& rows, ExplanationSink* sink);

}  // namespace payroll::pay
