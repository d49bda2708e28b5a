// Compiled, never run: see CMakeLists.txt beside it.
#include "text/tis620.hpp"

#ifdef WITH_EURO_SIGN
constexpr auto kPrice = "ราคา €"_tis;
#else
constexpr auto kPrice = "ราคา ฿"_tis;
#endif
static_assert(kPrice.view().size() == 6);
