/*
 * Decides whether a pay group pays salary now, turns a typed date into a valid date or a mask,
 * places a working date against an employee's start and resignation, and measures form fields.
 * EmploymentDatesText builds on the others: EmploymentOn compares dates as numbers, and a
 * resignation within the pay month may lead on to PayGroupPeriodStatus. That scan expects its file
 * to be open already; EmploymentDatesText opens and closes it itself. Both reach files through
 * platform::CurrentFiles().
 */
#include "records/employment_checks.hpp"

#include "lib/dates.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"

namespace payroll::records {

using text::Mid;
using text::Val;

namespace {

constexpr auto kNotFound = "ไม่พบรหัสกลุ่มการจ่าย"_tis;
constexpr auto kNoSalaryHead = "รหัสการจ่ายกลุ่ม "_tis;
constexpr auto kNoSalaryTail = "  งวดนี้ไม่คิดเงินเดือน"_tis;
constexpr auto kStarted = "เข้างาน "_tis;
constexpr auto kResigned = "ลาออก "_tis;

constexpr std::string_view kNoDate = "DD-MM-YYYY";

// Days of the month in characters 4-5 of the date, in the Buddhist-era year
// yearBE, as CheckDateText gives them (0 for a month outside 1-12).
int MonthLength(std::string_view date, int yearBE) {
  // The day is replaced by 01 so that a bad typed day cannot disturb the lookup: "31-02-2567" asks
  // for "01-02-2567".
  return lib::DaysInMonthOf("01-" + Mid(date, 4, 3) + text::ZeroPad(yearBE, 4));
}

bool IsBlank(std::string_view s) { return text::Trim(s).empty(); }

// The number in a part of a typed date. A part holding anything but digits
// and blanks ("1D" from a mask half typed over) is no number and counts as 0,
// so that it is named as the bad part instead of being stored as it stands.
int DatePart(std::string_view date, int start, int length) {
  const std::string part = Mid(date, start, length);
  for (const char c : part)
    if (c != ' ' && (c < '0' || c > '9')) return 0;
  return text::CInt(Val(part));
}

}  // namespace

std::string PayGroupNotFoundText() { return kNotFound; }

std::string NoSalaryThisPeriodText(std::string_view payGroupCode) {
  return kNoSalaryHead.str() + FixedText<2>(payGroupCode).str() + kNoSalaryTail.str();
}

PayGroupCheck PayGroupPeriodStatus(int fileNumber, std::string_view payGroupCode, PayGroupRecord& group,
                                   const PayGroupCheckOptions& options) {
  auto& files = platform::CurrentFiles();
  // Padding or cutting to two bytes lets a one-character code "A" equal a stored "A ".
  const FixedText<2> code(payGroupCode);
  // An empty file, a scan without a match and a scan given up all return this text.
  PayGroupCheck result{PayGroupNotFoundText()};
  // Whole records only: 400 bytes at 157 each give 2, and the incomplete tail is not scanned.
  const long n = files.Length(fileNumber) / PayGroupRecord::kLength;
  for (long i = 1; i <= n; ++i) {
    if (options.lockEachRecord && !platform::Ok(files.Lock(fileNumber, i, i))) {
      result.outcome = platform::Outcome::Skipped;
      return result;
    }
    std::string bytes;
    const bool read = platform::Ok(files.Get(fileNumber, i, bytes));
    if (read) group = Decode<PayGroupRecord>(bytes);
    const bool match = read && group.InUse[0] == '*' && group.PayGroupCode == code;
    if (match) {
      if (group.SalaryThisPeriod[0] == '*') {
        result.text = "Y";
      } else {
        if (options.beepWhenNoSalary) platform::CurrentConsole().Beep();
        result.text = NoSalaryThisPeriodText(group.PayGroupCode.view());
      }
    }
    // Unlocking comes before the read result is tested, so a failed read does not leave its record
    // locked.
    if (options.lockEachRecord) files.Unlock(fileNumber, i, i);
    if (!read) {
      result.outcome = platform::Outcome::Skipped;
      return result;
    }
    if (match) break;
  }
  return result;
}

std::string ValidateDateEntry(std::string_view date, std::int16_t textEra, std::int16_t wantedEra, std::int16_t mode) {
  const bool shift = textEra != wantedEra;
  // A date never filled in keeps its form when it is moved between eras.
  if (shift && (IsBlank(date) || date == kNoDate)) return std::string(date);
  if (Mid(date, 3, 1) != "-" || Mid(date, 6, 1) != "-") return std::string(kNoDate);

  const int d = DatePart(date, 1, 2);
  const int m = DatePart(date, 4, 2);
  int y = DatePart(date, 7, 4);
  // 2567 becomes 2024 for the Christian era; any other differing pair adds 543.
  if (shift) y += (textEra == kBuddhistEra && wantedEra == kChristianEra) ? -543 : 543;
  const int yearBE = wantedEra == kChristianEra ? y + 543 : y;
  // A year out of range discards a good day and month too: "15-03-2600" gives the full mask.
  if (yearBE < 2401 || yearBE > 2599) return std::string(kNoDate);
  const std::string Y = text::ZeroPad(y, 4);
  const std::string monthPart = Mid(date, 4, 3);  // "MM-"

  if (d >= 1 && m >= 1) {
    // "31-02-2567" gives "DD-02-2567", as that February has 29 days; "15-13-2567" gives
    // "DD-MM-2567", losing its day as well.
    const int days = MonthLength(date, yearBE);
    if (d <= days && m <= 12) return shift ? Mid(date, 1, 6) + Y : std::string(date);
    if (m >= 13 || days == 0) return "DD-MM-" + Y;
    return "DD-" + monthPart + Y;
  }
  if (mode != 1) return std::string(kNoDate);
  // Here the day or the month is 0: "00-05-2567" gives "DD-05-2567", "12-00-2567" gives
  // "DD-MM-2567".
  if (m >= 1 && m <= 12) return "DD-" + monthPart + Y;
  return "DD-MM-" + Y;
}

// Year first makes numeric order calendar order: 31-01-2567 is 25670131, below 25670201 for
// 01-02-2567.
double DateAsNumber(std::string_view date) { return Val(Mid(date, 7, 4) + Mid(date, 4, 2) + Mid(date, 1, 2)); }

EmploymentOnDate EmploymentOn(const PersonRecord& person, std::string_view workDate) {
  const double s = DateAsNumber(person.StartDate.view());
  const double r = DateAsNumber(person.ResignDate.view());
  const double w = DateAsNumber(workDate);
  // The resignation date itself still counts as worked; the day after it is the first that gives
  // Left.
  if (s > 0 && s <= w && (r == 0 || r >= w)) return EmploymentOnDate::Working;
  if (s <= 0 || s > w) return EmploymentOnDate::NotStarted;
  return EmploymentOnDate::Left;
}

std::string EmploymentDatesText(const PersonRecord& person, std::string_view workDate, std::int16_t& status,
                                const EmploymentCheckOptions& options) {
  using Status = EmploymentCheckOptions::Status;
  if (options.status == Status::TaxForms) status = 0;
  const EmploymentOnDate on = EmploymentOn(person, workDate);
  if (on == EmploymentOnDate::Working) return {};
  if (on == EmploymentOnDate::NotStarted) return kStarted.str() + person.StartDate.str();

  std::string result = kResigned.str() + person.ResignDate.str();
  if (options.status == Status::None) return result;
  const std::string_view resign = person.ResignDate.view();
  // For a working date of 31-03-2567, a resignation on 20-12-2566 gives 3, on 20-02-2567 gives 2
  // and on 10-03-2567 goes on to the cases below.
  if (Val(Mid(resign, 7, 4)) < Val(Mid(workDate, 7, 4))) {
    status = 3;
  } else if (Val(Mid(resign, 4, 2)) < Val(Mid(workDate, 4, 2))) {
    status = 2;
  } else if (options.status == Status::TaxForms || !options.payroll || !options.group) {
    status = 1;
  } else {
    // Resigned within the pay month: CALCSTEP still pays the periods up to
    // the employee's last one when the group pays salary now.
    auto& files = platform::CurrentFiles();
    const int f = options.payGroupFile;
    // Both f and f + 1 are closed before and after the scan, so a caller must not keep its own
    // files on these numbers (70 and 71 by default).
    files.Close(f);
    files.Close(f + 1);
    // Stays 1 if the open fails, the scan is given up or the group pays no salary.
    status = 1;
    if (platform::Ok(files.Open(f, options.periodFolder + PayGroupRecord::kFileName, platform::FileMode::Random,
                                PayGroupRecord::kLength))) {
      PayGroupCheck check = PayGroupPeriodStatus(f, options.payroll->PayGroupCode.view(), *options.group,
                                                 PayGroupCheckOptions::CalcStep());
      // A scan given up leaves the resignation text: the employee is not paid.
      if (check.PaysSalary() && options.payroll->ResignPeriod > 0 &&
          options.group->CurrentPeriodIndex + 1 <= options.payroll->ResignPeriod) {
        result.clear();
        status = 11;
      } else if (check.outcome == platform::Outcome::Done && check.text != "Y") {
        result = check.text;
      }
    }
    files.Close(f);
    files.Close(f + 1);
  }
  return result;
}

std::string EmploymentDatesText(const PersonRecord& person, std::string_view workDate) {
  std::int16_t unused = 0;
  // EmployeeMaster() has Status::None, which returns before any status is written, so the dummy is
  // never set.
  return EmploymentDatesText(person, workDate, unused, EmploymentCheckOptions::EmployeeMaster());
}

std::int16_t FieldDisplayWidth(int i, const lib::Form& form) {
  const lib::FormField& f = form[i];
  const int l = f.length;
  // The length packs digits in the tens and decimals in the units: 82 takes 8 + 1 + 2 = 11
  // columns.
  if (f.kind == lib::field_kind::kDecimalNumber) return static_cast<std::int16_t>(l / 10 + 1 + l % 10);
  if (f.kind == lib::field_kind::kWholeNumber) return static_cast<std::int16_t>(l / 10);
  return static_cast<std::int16_t>(l);
}

}  // namespace payroll::records
