// The lines of the two tax media files, each one slot table on the record
// builder (lib/fixed_record.hpp), which checks at compile time that the
// slots tile the line:
//   - "pnd1.txt", the monthly PND 1 and the annual PND 1K return: 490-byte
//     lines of 21 slots, each slot's text ended by "|" (the slot's text,
//     not the slot: a slot is the text and "|", blank-padded to its width),
//     then the tax condition and CR LF;
//   - "pnd91.txt", the PND 91 return: 1096-byte lines of fixed-width
//     fields without separators, ending in CR LF.
// Texts are the records' TIS-620 bytes. Amounts are the batch's two-decimal
// texts (FormatAmount with method 1, an amount whose number text needs an
// exponent taken as 0), never cut: an amount too wide for its slot refuses
// the line (overflow names the slot).
#pragma once

#include <optional>
#include <string>

#include "lib/fixed_record.hpp"
#include "pay/pnd91_tax.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "records/tax_records.hpp"

namespace payroll::taxforms {

// The export's kind, as the menu codes give it.
enum class TaxFileKind : int { Pnd91 = 0, Pnd1 = 1, Pnd1K = 2 };

inline constexpr int kPnd1LineLength = 490;
inline constexpr int kPnd91LineLength = 1096;

// The withholder's values of the header form, as edited.
struct WithholderHeader {
  std::string taxNumber;    // 10 characters
  std::string branch;       // 4 characters
  std::string paymentDate;  // "DD-MM-YYYY"
  std::string period;       // "MM-YYYY"
  std::string taxRate;      // 3 characters
};

// An employee's records as they stand after the recalculation.
struct EmployeeTaxRecords {
  records::PersonRecord person;
  records::PersonalPayRecord personal;
  records::PayrollRecord payroll;
  records::PeriodPayRecord period;
  records::PayrollExtraRecord extra;
};

struct TaxLine {
  std::string bytes;                          // the whole line, CR LF included
  std::optional<lib::FieldOverflow> overflow;  // set instead when an amount did not fit
};

// The income and tax of a PND 1 line (the pay month) or a PND 1K line (the
// year so far). The tax a company bears counts in both.
double Pnd1Income(TaxFileKind kind, const EmployeeTaxRecords& r);
double Pnd1Tax(TaxFileKind kind, const EmployeeTaxRecords& r);

// The year's income of the PND 91 return and papers: this period's, the
// month's and the earlier months' incomes of the three types, the tax the
// company bears and the two extra amounts. The tax withheld of the year is
// Pnd1Tax(TaxFileKind::Pnd1K, r).
double Pnd91Income(const EmployeeTaxRecords& r);

// One line of "pnd1.txt" (kind Pnd1 or Pnd1K).
TaxLine BuildPnd1Line(TaxFileKind kind, const WithholderHeader& header, const EmployeeTaxRecords& r);
// One line of "pnd91.txt" from the employee's figures.
TaxLine BuildPnd91Line(const EmployeeTaxRecords& r, const pay::Pnd91Figures& figures);

// The four parent slots of the PND 91 line: slot k holds the part of the
// parents' allowance above 30,000 x (k - 1), at most 30,000; 0 where the
// allowance does not reach.
double ParentSlot(double parentAllowanceTotal, int k);

}  // namespace payroll::taxforms
