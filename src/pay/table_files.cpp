#include "pay/table_files.hpp"

namespace payroll::pay {

std::optional<std::string> TableFileName(std::string_view code, std::string_view baseName) {
  const double v = text::Val(code);
  if (v < 1) return std::nullopt;
  const long n = static_cast<long>(v);
  if (n == 1) return std::string(baseName) + ".DAT";
  return std::string(baseName) + text::ZeroPad((n - 1) % 100, 2) + ".DAT";
}

}  // namespace payroll::pay
