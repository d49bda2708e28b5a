// The printed PND 91 papers: the supporting document (one page per
// employee, the return's figures line by line) and the register (a line per
// employee, page totals, group totals), as the bytes that go to the printer.
// Columns count bytes (TIS-620); a text or a number that reaches a column
// already passed goes to that column of the next line. Amounts go through
// their pictures ("###,###,###.##"); one too wide prints as "%" and the
// number. A form feed is byte 12 alone.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "pay/pnd91_tax.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "records/tax_records.hpp"

namespace payroll::taxforms {

// What the printer is sent before and after a printout.
inline constexpr std::string_view kRegisterStart = "\x12\x0f\r\n";  // condensed
inline constexpr std::string_view kDocumentStart = "\x12\x1bM\r\n";  // elite
inline constexpr std::string_view kPrintoutEnd = "\x12\r\n";
inline constexpr std::string_view kFormFeed = "\x0c";

// One employee's papers: the records, the year's figures and what the
// document shows beside them.
struct Pnd91Employee {
  records::PersonRecord person;
  records::PayrollRecord payroll;
  records::PayrollExtraRecord extra;
  double companyTax = 0;        // the company's tax and the two extra amounts, to satang
  bool formerCounts = false;    // the employee started this year: the former employer's figures count
  double formerIncome = 0;      // slot 14 of the year record
  double formerTax = 0;
  double further = 0;           // the further allowances (K_Z)
  pay::Pnd91Figures figures{};
};

// The two texts of the tax parameters: "( 40% แต่ไม่เกิน  60000 บาท)" and
// " 10" (numbers as STR$ writes them, a blank before a number not below 0).
struct Pnd91Texts {
  std::string expenses;
  std::string donationRate;
};
Pnd91Texts Pnd91TextsOf(const records::TaxParameterRecord& x);

// One supporting document, ended by its form feed.
std::string Pnd91Document(const Pnd91Employee& e, const Pnd91Texts& texts);

// The register, built as the list is walked. Totals are kept in double.
class Pnd91Register {
 public:
  static constexpr int kColumns = 11;
  // pageLines: the lines of a page (15 or more): a page holds pageLines - 14
  // employees. workDate: "DD-MM-YYYY"; timeOfDay gives "HH:MM:SS" for each
  // page heading.
  Pnd91Register(int pageLines, std::string workDate, std::function<std::string()> timeOfDay);

  // The name of the group the following employees belong to: the key
  // without trailing blanks, padded with "*" and cut to 10 characters.
  void SetGroup(std::string_view groupKey);
  // The close of a group before a new one: the page totals, the group
  // totals and a form feed; page and count start again.
  std::string GroupBreak();
  // An employee's line, after the page heading when the employee opens a
  // page (and, from page 2 on, the totals of the page before and a form
  // feed).
  std::string Line(const Pnd91Employee& e);
  // The end of the register: as a group break.
  std::string End() { return GroupBreak(); }

 private:
  std::string Heading();
  std::string PageTotals();
  std::string GroupTotals();

  int perPage_;
  std::string workDate_;
  std::function<std::string()> timeOfDay_;
  std::string group_;
  int page_ = 0;
  long count_ = 0;
  std::array<double, kColumns> pageTotals_{};
  std::array<double, kColumns> groupTotals_{};
};

}  // namespace payroll::taxforms
