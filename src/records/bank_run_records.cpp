#include "records/bank_run_records.hpp"

#include <iterator>

#include "text/tis620.hpp"

namespace payroll::records {

std::string BankScreenName(int bankNumber) {
  // UTF-8, blank-padded to 28 characters; shown in TIS-620.
  static const char* const kNames[] = {
      "           ธ.กรุงเทพ        ",  // 1 Bangkok Bank
      "          ธ.กสิกรไทย        ",  // 2 Kasikorn Bank
      "         ธ.ไทยพาณิชย์       ",  // 3 Siam Commercial Bank
      "          ธ.กรุงไทย         ",  // 4 Krung Thai Bank
      "           ธ.ไทยทนุ         ",  // 5 Thai Danu Bank
      "          ธ.นครหลวง         ",  // 6 Siam City Bank
      "           ธ.เอเซีย         ",  // 7 Bank of Asia
      "          ธ.กรุงศรีฯ        ",  // 8 Bank of Ayudhya
      "          ธ.ทหารไทย         ",  // 9 Thai Military Bank
      "         ธ.ธนชาติ           ",  // 10 Thanachart Bank
      "          ธ.นครธน           ",  // 11 Nakornthon Bank
      "          ธ.ออมสิน          ",  // 12 Government Savings Bank
      "          ธ.สหธนาคาร        ",  // 13 Union Bank of Bangkok
      "          ธ.แหลมทอง         ",  // 14 Laem Thong Bank
      "          ธ.มหานคร          ",  // 15 Mahanakorn Bank
  };
  if (bankNumber < 1 || bankNumber > static_cast<int>(std::size(kNames))) return {};
  return text::Utf8ToTisLossy(kNames[bankNumber - 1]);
}

}  // namespace payroll::records
