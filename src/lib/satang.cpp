#include "lib/satang.hpp"

#include <cmath>

#include "lib/rounding.hpp"
#include "text/basic.hpp"

namespace payroll::lib {

namespace {

struct BahtSatang {
  double baht = 0;  // whole baht
  int satang = 0;   // 0-100 (100 carries into the baht)
};

// The magnitude split into whole baht and satang rounded on the third
// decimal.
BahtSatang Split(double amount) {
  double v = std::fabs(amount) + 0.00000001;
  double w = std::floor(v);
  double f = v - w;
  int s = static_cast<int>(std::fmod(std::floor(f * 100), 100));
  int third = static_cast<int>(std::fmod(std::floor(f * 1000), 10));
  if (third >= 5) ++s;
  return {w, s};
}

double WithSign(double magnitude, double amount) { return amount < 0 ? -magnitude : magnitude; }

}  // namespace

double RoundToSatang(double amount) {
  if (!std::isfinite(amount)) return amount;
  BahtSatang p = Split(amount);
  // Baht and satang as one count of satang, divided once: the double nearest
  // the two-decimal amount.
  double magnitude = p.baht < 9e13 ? (p.baht * 100 + p.satang) / 100 : p.baht + p.satang / 100.0;
  return WithSign(magnitude, amount);
}

double RoundByMode(double amount, std::string_view roundingSetting) {
  if (!std::isfinite(amount) || (!roundingSetting.empty() && roundingSetting[0] == '0')) return RoundToSatang(amount);
  BahtSatang p = Split(amount);
  return WithSign(p.satang > 51 ? p.baht + 1 : p.baht, amount);
}

namespace {

// The rounding mode and the allowed fractions of a rounding method.
struct MethodRounding {
  std::string mode;
  std::string_view fractions;
};

MethodRounding RoundingOfMethod(std::int16_t method) {
  constexpr std::string_view kWhole = "/.00", kQuarters = "/.00/.25/.50/.75";
  switch (method) {
    case 2: return {"C3", kWhole};
    case 3: return {"C2", kWhole};
    case 4: return {"C1", kWhole};
    case 5: return {"C3", kQuarters};
    case 6: return {"C2", kQuarters};
    case 7: return {"C1", kQuarters};
    default: return {"B2", kQuarters};
  }
}

}  // namespace

std::string FormatAmount(double& amount, std::int16_t method, std::int16_t code, ExponentAmounts exponentAmounts) {
  if (exponentAmounts == ExponentAmounts::SetToZero && text::NumberText(amount).find_first_of("DE") != std::string::npos)
    amount = 0;
  MethodRounding r = RoundingOfMethod(method);
  return RoundAmount(amount, r.mode, code, r.fractions);
}

double RoundedByMethod(double amount, std::int16_t method, std::int16_t code) {
  const MethodRounding r = RoundingOfMethod(method);
  return RoundedAmount(amount, r.mode, code, r.fractions);
}

}  // namespace payroll::lib
