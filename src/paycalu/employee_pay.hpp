// The batch recalculation of one employee: BANKDISK and TAXFORMS call it for
// every employee of their selection list before they read the stored pay.
// It runs the preparation, the rules in the calculation's order and the
// net-pay remainder step exactly as the calculation screen does, without a
// screen (every rule with a null sink), and stores the records.
//
// Steps, on file numbers from B = the caller's "J!Person.DAT" number + 50:
//   1. the person record locked on the caller's handle (for the whole call);
//      a record number past the end of the file, or a record with no
//      employee code, is "not found": nothing else happens, so that no
//      blank pay records wait for a later-registered employee;
//   2-4. the record set opened: "P!System.SYS" (an unset CalcFlag or item
//      counts that do not fit refuse the call with the message), the work
//      status, the employee's "P!Pay.DAT", "P!Roll.DAT" and "P!Roll2.DAT"
//      records locked, the pay group scanned (each record locked while it
//      is read);
//   5. "P!PerPay.DAT" locked and a record without the marker written blank;
//      then a payroll or period record without the marker written blank;
//   6. the employment check: an employee not paid in this period has the
//      period cleared at level 1 or 2 (the stamp blanked first);
//   7. otherwise the preparation, the thirteen items, the net-pay remainder
//      moved into the tax, and the stamp set to the pass's mark;
//   8. every lock released, every file of the call closed.
// Every lock of steps 1 to 5 is taken before anything is written: when one
// is given up, nothing is written and the call answers GivenUp. A write
// given up later (the adjustment record, a store) stops the call there;
// since the stamp is written last, the next run computes the employee again.
#pragma once

#include <cstdint>
#include <string>

#include "pay/calc_record_set.hpp"
#include "pay/net_pay.hpp"

namespace payroll::paycalu {

enum class PayStatus {
  Calculated,  // the period computed and stored
  Cleared,     // not paid in this period: cleared at clearLevel
  GivenUp,     // a lock or a write was given up: the employee is left out
  Refused,     // the period's set-up refuses every calculation (message)
  NotFound,    // no employee at that record number: nothing touched
};

struct EmployeePay {
  PayStatus status = PayStatus::GivenUp;
  int clearLevel = 0;                  // Cleared: 1 or 2
  std::int16_t employmentStatus = 0;   // Calculated: what the tax rule was given (0, or 11)
  pay::PayAmounts amounts{};           // Calculated: the thirteen results of the rules
  double netPay = 0;                   // Calculated: after the remainder step (not stored)
  std::string message;                 // Refused: why (TIS-620)
};

// The employee's period pay, recomputed and stored. personFile is the number
// on which the caller has "J!Person.DAT" open (record length 150); the call
// uses personFile + 50 and up. context carries the frame values (work date,
// folders, rounding setting, language). A caller that computes one employee
// after another passes its run: the files of the call then stay open from
// one employee to the next (closed when the run goes), every lock and read
// of an employee's records is made as without it, and the tables are read
// again only when they changed.
EmployeePay CalculateEmployeePay(const pay::CalcContext& context, std::int32_t personNumber, int personFile,
                                 pay::CalcRun* run = nullptr);

// The period's set-up that every calculation needs: a calculation mark and
// item counts that fit their slots. refusal receives the message of a
// period that refuses every calculation (TIS-620), or "". Skipped when
// "P!System.SYS" of the period folder was not read.
[[nodiscard]] platform::Outcome PeriodRefusal(const std::string& periodFolder, int languageFlag, std::string& refusal);

// Reads record personNumber of "J!Person.DAT", open on personFile, and
// tells whether it holds an employee: the record lies inside the file and
// has an employee code. A number past the end is not read (NotFound); a
// number of 0 or less is read, which raises the bad-record-number error.
// person receives the record (blank when it is not read).
enum class ListedPerson { Found, NotFound, GivenUp };
ListedPerson ReadListedPerson(int personFile, std::int32_t personNumber, records::PersonRecord& person);

}  // namespace payroll::paycalu
