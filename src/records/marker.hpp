// The record marker that opens the per-employee pay records, the month and
// year records and the rights records. A record without it counts as never
// initialised.
#pragma once

#include <string_view>

namespace payroll::records {

inline constexpr std::string_view kRecordMarker = "+TAMBRIX+";

// True when the record's first nine bytes are the marker.
template <class R>
bool HasMarker(const R& r) {
  return r.RecordMarker.view() == kRecordMarker;
}

}  // namespace payroll::records
