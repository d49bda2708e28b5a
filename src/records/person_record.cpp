/*
 * Reads one work-status record into typed terms, testing each field on its own.
 */
#include "records/person_record.hpp"

#include <string_view>

#include "text/basic.hpp"

namespace payroll::records {

WorkStatusTerms TermsOfWorkStatus(const WorkStatusRecord* found) {
  WorkStatusTerms t;
  if (!found) return t;
  char type = found->PayType[0];
  if (type != '\0' && std::string_view("MDHIO").find(type) != std::string_view::npos) t.PayType = type;
  // Days "26" with hours "0" give 26 and 8, as each test leaves the other fields alone.
  float days = static_cast<float>(text::Val(found->DaysPerMonth.view()));
  if (days > 0) t.DaysPerMonth = days;
  float hours = static_cast<float>(text::Val(found->HoursPerDay.view()));
  if (hours > 0) t.HoursPerDay = hours;
  return t;
}

}  // namespace payroll::records
