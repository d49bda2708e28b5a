// What the rules of the withholding tax share while they run: the summary
// entries of the tax explanation, the printout being built, and the
// annual-tax page lines of pass 1 that pass 2 prints beside its own. With
// no sink none of it is kept.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "pay/explanation_page.hpp"
#include "records/pay_group_record.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

// The entries 1 to 16 of the tax explanation (entry k is slot s + k of the
// calculation's summary texts; 9 and 10 are not used). Pass 1 writes
// entries 1 to 8, pass 2 entries 11 to 16.
struct TaxSummary {
  static constexpr int kEntries = 16;
  std::array<std::string, kEntries + 1> entry;
  std::string& operator[](int k) { return entry[static_cast<std::size_t>(k)]; }
  const std::string& operator[](int k) const { return entry[static_cast<std::size_t>(k)]; }
};

// The first entry of a pass's pair (income: + 1 and + 2, annual tax: + 3
// and + 4): 0 in pass 1, 10 in pass 2.
inline int SummaryBase(int pass) { return pass == 2 ? 10 : 0; }

struct TaxRun {
  TaxSummary summary;
  std::string printout;  // printer bytes, CR LF line ends
  std::array<std::string, ExplanationPage::kLastLine + 1> keptLines;
};

// The printer start string of the calculation's printouts: DC2, ESC, "P".
inline constexpr std::string_view kPrinterStart = "\x12\x1bP";
inline constexpr char kCondensed = '\x0f';

// The pay group's tax method as the tax rules read it: "2" times twelve,
// "3" and "4" flat, any other value actual.
enum class TaxMethodKind { Actual, TimesTwelve, Flat };
inline TaxMethodKind TaxMethodOf(const records::PayGroupRecord& group) {
  const char m = group.TaxMethod[0];
  if (m == '2') return TaxMethodKind::TimesTwelve;
  if (m == '3' || m == '4') return TaxMethodKind::Flat;
  return TaxMethodKind::Actual;
}

// The line that says when the group takes the tax.
inline std::string TaxPeriodLine(bool monthEnd) {
  return monthEnd ? "    <==== คำนวณภาษีงวดปลายเดือนครั้งเดียว = คิดภาษีเดือนละ 1 ครั้ง ====>"_tis.str()
                  : "              <==== คำนวณภาษีทุกงวดที่มีการจ่ายเงินเดือน ====>"_tis.str();
}

// The two formulas of the flat methods (the income page, the tax page, the
// tax explanation and its printout).
inline std::string FlatIncomeFormula(bool monthEnd) {
  return monthEnd ? "รวมรับทั้งเดือน = รวมป.ค่าจ้างสะสม+รวมป.ทั้งปีสะสม+รวมป.ครั้งคราวสะสม"_tis.str()
                  : "รวมรับ = รวมป.ค่าจ้าง+รวมป.ทั้งปี+รวมป.ครั้งคราว"_tis.str();
}
inline std::string FlatTaxFormula(bool monthEnd) {
  return monthEnd ? "หักภาษี = รวมรับทั้งเดือน x อัตรา"_tis.str() : "หักภาษี = รวมรับ x อัตรา"_tis.str();
}

}  // namespace payroll::pay
