// The table records of EMPMAST's tests, written by hand in the order of
// their layouts (docs/DATA.md): a pay group of 157 bytes, a bank branch of
// 36 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "empmast_fixture.hpp"
#include "text/basic.hpp"

namespace payroll::testing {

struct GroupBytes {
  std::string code, name;
  char taxPayer = ' ', taxPeriod = ' ', taxMethod = ' ';
  float lumpRate = 0;
  char rounding = ' ';
  std::int16_t payments = 0, salaryMask = 1;
  std::array<std::int16_t, 10> items{31, 31, 31, 31, 31, 31, 31, 31, 31, 31};
  std::int16_t cashMask = 0;
  char inUse = '*', salaryThisPeriod = ' ';
  std::int16_t periodIndex = 0;
  char socSec = ' ', remainder = ' ', fund = ' ';
  std::string reserved = std::string(94, ' ');

  // Every choice chosen as its first option, one payment a month: what
  // Enter through a new group stores.
  static GroupBytes FirstOptions(const std::string& code, const std::string& name) {
    GroupBytes g;
    g.code = code;
    g.name = name;
    g.taxPayer = g.taxPeriod = g.taxMethod = g.rounding = g.socSec = g.remainder = g.fund = '1';
    g.payments = 1;
    return g;
  }

  std::string Bytes() const {
    std::string b = text::PadRight(code, 2) + text::PadRight(name, 20);  // 0, 2
    b += std::string{taxPayer, taxPeriod, taxMethod};                      // 22
    b += BytesOf(lumpRate);                                               // 25
    b += rounding;                                                        // 29
    b += BytesOf(payments) + BytesOf(salaryMask);                         // 30, 32
    for (std::int16_t m : items) b += BytesOf(m);                          // 34
    b += BytesOf(cashMask);                                               // 54
    b += std::string{inUse, salaryThisPeriod};                            // 56
    b += BytesOf(periodIndex);                                            // 58
    b += std::string{socSec, remainder, fund};                            // 60
    b += reserved;                                                        // 63
    EXPECT_EQ(b.size(), 157u);
    return b;
  }
};

inline std::string BranchBytes(const std::string& code, std::int16_t bankGroup, const std::string& name,
                               char inUse = '*') {
  return text::PadRight(code, 3) + BytesOf(bankGroup) + text::PadRight(name, 30) + inUse;
}

}  // namespace payroll::testing
