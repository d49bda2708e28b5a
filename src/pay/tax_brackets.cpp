/*
 * Turns the bytes of the tax table into rows and taxes an income by walking up through them,
 * adding the tax of each band it fills. TaxFromBrackets touches no file, so rows loaded once by
 * ReadTaxBracketRows serve repeated calls. The explanation page is laid out during the same walk.
 */
#include "pay/tax_brackets.hpp"

#include "lib/satang.hpp"
#include "pay/table_files.hpp"
#include "platform/files.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::pay {

namespace {

// Takes a copy because lib::FormatAmount rounds its argument in place, which would otherwise alter
// the running tax.
std::string Figure(double amount) { return lib::FormatAmount(amount, 1, 82); }

}  // namespace

TaxBracketRows TaxBracketRowsOf(std::string_view bytes) {
  TaxBracketRows out;
  const auto length = static_cast<long>(bytes.size());
  const long n = TableRecordCount(length, records::TaxBracketRecord::kLength, RecordCount::Rounded);
  for (long r = 2; r <= n; ++r) {
    auto row = TableRecord<records::TaxBracketRecord>(bytes, r);
    // Rounding can count a partial last record: 619 bytes / 173 = 3.58 gives 4, but record 4 would
    // end at byte 692, so its row is switched off.
    if (r * records::TaxBracketRecord::kLength > length) row.InUse = " ";
    out.rows.push_back(row);
  }
  return out;
}

platform::Outcome ReadTaxBracketRows(int fileNumber, TaxBracketRows& out) {
  out.rows.clear();
  std::string bytes;
  if (!platform::Ok(platform::CurrentFiles().GetAll(fileNumber, bytes))) return platform::Outcome::Skipped;
  out = TaxBracketRowsOf(bytes);
  return platform::Outcome::Done;
}

double TaxFromBrackets(double income, const TaxBracketRows& rows, ExplanationSink* sink) {
  PageBuilder page = PageBuilder::WhenViewed(sink);
  double lower = 0;
  double tax = 0;
  const int records = static_cast<int>(rows.rows.size()) + 1;
  int stop = records + 1;
  for (int r = 2; r <= records; ++r) {
    const auto& row = rows.rows[static_cast<std::size_t>(r - 2)];
    if (row.InUse[0] != '*') continue;
    const int line = r + 4;
    const double rate = row.Rate;
    if (page) {
      page.Place(line, 1, "   เงินได้"_tis);
      page.Place(line, 35, "อัตรา"_tis);
      page.Place(line, 40, Figure(rate));
      page.Place(line, 52, "%   =");
    }
    // An income equal to the band's upper limit ends in this band. With 100,000 at 5% and then
    // 200,000 at 10%, an income of 150,000 gives 5,000 here and 50,000 x 10 / 100 = 5,000 below.
    if (lower + row.BandWidth < income) {
      lower += row.BandWidth;
      const double bandTax = rate * row.BandWidth / 100;
      tax += bandTax;
      if (page) {
        page.Place(line, 20, Figure(row.BandWidth));
        page.Place(line, 60, Figure(bandTax));
      }
      continue;
    }
    const double bandTax = (income - lower) * rate / 100;
    tax += bandTax;
    if (page) {
      page.Place(line, 20, Figure(income - lower));
      page.Place(line, 60, Figure(bandTax));
    }
    stop = r;
    break;
  }
  if (page) {
    const std::string dashes(11, '-');
    const std::string equals(11, '=');
    page.Place(stop + 5, 20, dashes);
    page.Place(stop + 5, 60, dashes);
    page.Place(stop + 6, 1, "รวมเงินได้สุทธิ"_tis);
    page.Place(stop + 6, 20, Figure(income));
    page.Place(stop + 6, 35, "รวมภาษีสุทธิ"_tis);
    page.Place(stop + 6, 60, Figure(tax));
    page.Place(stop + 7, 20, equals);
    page.Place(stop + 7, 60, equals);
    page.Show("เข้าตารางอัตราภาษี  "_tis, -2);
  }
  // A negative income can make the sum negative; that becomes 0.
  return tax > 0 ? lib::RoundToSatang(tax) : 0.0;
}

}  // namespace payroll::pay
