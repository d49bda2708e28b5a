// Whether an employee is paid in this period, and the clearing of one who
// is not. The batch recalculation and CALCPICK decide alike and clear
// alike.
//
// The decision goes by the dates of the person record against the working
// date, then by the pay group:
//   working on the working date        paid, status 0 (the batch clears an
//                                      employee whose group pays no salary
//                                      now at level 1; CALCPICK hands over,
//                                      and CALCSTEP says why it stops)
//   not started (or no start date)     cleared at level 2
//   left in an earlier month           cleared at level 2
//   left within the pay month:
//     ResignPeriod 0                   cleared at level 2
//     the group pays salary now and its period (CurrentPeriodIndex + 1) is
//     not after ResignPeriod           paid, status 11
//     otherwise                        cleared at level 1 (units kept)
// Level 1 clears the computed amounts of the period record, level 2 also
// its recorded units (records::InitPayRecord).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.hpp"
#include "records/employment_checks.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"

namespace payroll::pay {

// The employee's pay group in this period, as PayGroupPeriodStatus left it.
struct GroupThisPeriod {
  bool paysSalary = false;  // the group was found and pays salary now
  std::int16_t currentPeriodIndex = 0;

  static GroupThisPeriod Of(const records::PayGroupCheck& check, const records::PayGroupRecord& group) {
    return {check.PaysSalary(), group.CurrentPeriodIndex};
  }
};

// Who decides: the batch calculates only for a group that pays salary now;
// CALCPICK hands a working employee over whatever the group.
enum class PayDecisionMember { Batch, Launcher };

// The employment status the withholding tax is given.
inline constexpr std::int16_t kEmployedStatus = 0;
inline constexpr std::int16_t kLeavingThisMonthStatus = 11;  // resigned this month, still paid

struct PayDecision {
  bool paid = false;                                 // calculate, or hand over to CALCSTEP
  std::int16_t employmentStatus = kEmployedStatus;  // when paid: 0 or 11
  int clearLevel = 0;                                // when not paid: 1 or 2
  // EmploymentDatesText: "" for a working employee, else the start or the
  // resignation it names.
  std::string datesText;
};

PayDecision DecideEmployeePay(const records::PersonRecord& person, const records::PayrollRecord& payroll,
                              std::string_view workDate, const GroupThisPeriod& group, PayDecisionMember member);

// ---------------------------------------------------------------------------
// Clearing

// Whether the clearing takes the locks of the two records itself or works
// under locks the caller holds on the same handles.
enum class ClearLocks { Take, CallerHolds };

// Clears the period of employee personNumber, whose "P!Pay.DAT" (record
// length 718) and "P!Roll.DAT" (437) the caller has open on payFile and
// rollFile: locks both records (Take), reads them again, writes the payroll
// record with a blank CalcStamp, then the period record cleared at level 1
// or 2, and unlocks what it locked. The stamp goes first, so that a program
// stopped between the two writes leaves amounts that never stand as
// calculated. Each record is written only when its bytes change; a payroll
// record never made is not written (it stands for nothing), and a period
// record never made is cleared from the blank record.
// A lock, read or write given up gives Skipped; a lock or read given up
// leaves both records as they were, and no lock of the routine stays.
// A record set open on the same records holds stale buffers afterwards.
[[nodiscard]] platform::Outcome ClearPeriodPay(int payFile, int rollFile, std::int32_t personNumber, int level,
                                               ClearLocks locks = ClearLocks::Take);

// The same on the files of masterFolder, opened on free numbers and closed
// again.
[[nodiscard]] platform::Outcome ClearPeriodPay(std::string_view masterFolder, std::int32_t personNumber, int level);

}  // namespace payroll::pay
