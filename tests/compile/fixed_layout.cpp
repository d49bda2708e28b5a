// Compiled, never run: see CMakeLists.txt beside it.
#include "lib/fixed_record.hpp"

using namespace payroll::lib;

#if defined(WITH_GAP)
// Bytes 0 to 3 belong to a and b starts at 5, so byte 4 lies in no field.
constexpr auto kLayout = MakeLayout("gap", 12, {TextField("a", 0, 4), TextField("b", 5, 5)});
#elif defined(WITH_OVERLAP)
// Field a ends after byte 4 while b starts on it.
constexpr auto kLayout = MakeLayout("overlap", 12, {TextField("a", 0, 5), TextField("b", 4, 6)});
#elif defined(WITH_OVERRUN)
// Seven bytes from 4 end at 11, one past the tiled layout's 10.
constexpr auto kLayout = MakeLayout("overrun", 12, {TextField("a", 0, 4), AmountField("b", 4, 7, 10)});
#else
constexpr auto kLayout = MakeLayout("tiled", 12, {TextField("a", 0, 4), AmountField("b", 4, 6, 10)});
#endif
static_assert(kLayout.length == 12);
