// The checks every screen and every calculation makes before it touches an
// employee's pay: does the employee's pay group pay salary in this period,
// is a typed date valid (and in which era is it shown), did the employee
// start or leave around the working date, and how wide is a numeric field.
//
// The programs differ in small ways (locking, beeping, the status they
// report); each program picks its member through the options.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "lib/field_editor.hpp"
#include "platform/errors.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"

namespace payroll::records {

// ---------------------------------------------------------------------------
// Pay group of the period

struct PayGroupCheckOptions {
  bool lockEachRecord = false;   // lock each record while it is read
  bool beepWhenNoSalary = true;  // one beep when the group pays no salary now

  static constexpr PayGroupCheckOptions EmployeeMaster() { return {false, true}; }
  static constexpr PayGroupCheckOptions CalcStep() { return {false, false}; }  // also CALCPICK
  static constexpr PayGroupCheckOptions BankDisk() { return {true, true}; }
  static constexpr PayGroupCheckOptions BatchCalc() { return {true, true}; }  // PAY_CALU
};

struct PayGroupCheck {
  // "Y" when the group computes salary in this period, otherwise the message.
  std::string text;
  // Skipped when a lock or a read was given up: the scan stopped there, text
  // is the not-found message and the employee is not to be paid from it.
  platform::Outcome outcome = platform::Outcome::Done;
  bool PaysSalary() const { return outcome == platform::Outcome::Done && text == "Y"; }
};

// Scans the pay groups of "P!IdPay.DAT", open on fileNumber (record length
// 157), in file order; the first record in use with the employee's pay-group
// code decides. group receives each record read, so that afterwards it holds
// the record on which the scan stopped (the match, or the last record when
// none matched; unchanged for an empty file). The caller closes the file.
PayGroupCheck PayGroupPeriodStatus(int fileNumber, std::string_view payGroupCode, PayGroupRecord& group,
                                   const PayGroupCheckOptions& options);

// The two messages.
std::string PayGroupNotFoundText();
std::string NoSalaryThisPeriodText(std::string_view payGroupCode);

// ---------------------------------------------------------------------------
// Dates typed on the entry screens

inline constexpr std::int16_t kBuddhistEra = 0;
inline constexpr std::int16_t kChristianEra = 1;

// Checks a date text "DD-MM-YYYY" written in textEra and gives it in
// wantedEra. A valid date comes back (shifted when the eras differ), a bad
// one as a mask with "DD", "MM" or "YYYY" in place of the bad part, and
// "DD-MM-YYYY" when the text is no date at all. A part holding a character
// other than a digit or a blank counts as 0. The month length comes from
// the Christian year whatever the era of the text. Every year must lie in
// 2401-2599 of the Buddhist era (1858-2056 when the Christian era is
// wanted). When the eras differ, a blank text and the mask "DD-MM-YYYY"
// itself come back unchanged. mode 1 also names the bad part of a zero day
// or month; any other mode gives "DD-MM-YYYY" for those.
std::string ValidateDateEntry(std::string_view date, std::int16_t textEra, std::int16_t wantedEra,
                              std::int16_t mode = 1);

// ---------------------------------------------------------------------------
// Employment on the working date

// A date "DD-MM-YYYY" as the number YYYYMMDD (characters 7-10, 4-5 and 1-2
// read as one number); a blank date gives 0.
double DateAsNumber(std::string_view date);

struct EmploymentCheckOptions {
  enum class Status {
    None,      // EMPMAST, PAY_CALU
    TaxForms,  // 0 on entry; 3, 2 or 1 for a resignation
    CalcStep,  // CALCSTEP and CALCPICK: 3, 2, 11 or 1 for a resignation, else unchanged
  };
  Status status = Status::None;
  // CalcStep: a resignation in the pay month asks the pay group of the
  // employee's payroll record, from "P!IdPay.DAT" of periodFolder opened on
  // payGroupFile; group receives the record the scan stopped on.
  std::string periodFolder;
  const PayrollRecord* payroll = nullptr;
  PayGroupRecord* group = nullptr;
  int payGroupFile = 70;

  static EmploymentCheckOptions EmployeeMaster() { return {}; }
  static EmploymentCheckOptions BatchCalc() { return {}; }
  static EmploymentCheckOptions TaxForms() { return {Status::TaxForms, {}, nullptr, nullptr, 70}; }
  static EmploymentCheckOptions CalcStep(std::string periodFolder, const PayrollRecord& payroll,
                                         PayGroupRecord& group) {
    return {Status::CalcStep, std::move(periodFolder), &payroll, &group, 70};
  }
};

// Where the employee stands on workDate ("DD-MM-YYYY", Buddhist era):
// working (the start lies on or before it and there is no resignation
// before it), not started (no start date, or a start after it), or left
// before it.
enum class EmploymentOnDate { Working, NotStarted, Left };
EmploymentOnDate EmploymentOn(const PersonRecord& person, std::string_view workDate);

// "" when the employee works on workDate ("DD-MM-YYYY", Buddhist era): the
// start lies on or before it and there is no resignation before it.
// Otherwise "เข้างาน " + the start date (not started, or no start date), or
// "ลาออก " + the resignation date (left before the working date), with the
// status of the options' member.
std::string EmploymentDatesText(const PersonRecord& person, std::string_view workDate, std::int16_t& status,
                                const EmploymentCheckOptions& options);
// The member without a status (EMPMAST, PAY_CALU).
std::string EmploymentDatesText(const PersonRecord& person, std::string_view workDate);

// ---------------------------------------------------------------------------
// Screen width of a form field

// The columns field i of the form occupies: digits, point and decimals for
// a decimal number (kind 98), the digits for a whole number (kind 97), the
// length for every other kind.
std::int16_t FieldDisplayWidth(int i, const lib::Form& form);

}  // namespace payroll::records
