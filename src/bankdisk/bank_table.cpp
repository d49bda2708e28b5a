#include "bankdisk/bank_table.hpp"

namespace payroll::bankdisk {

const BankEntry* FindBank(int bankNumber) {
  using D = DisketteCopy;
  static const BankEntry kBanks[] = {
      {1, "Bangkok Bank", {{{"COMDAT.DAT", 82}}}, D::ByRecords, nullptr},
      {2, "Kasikorn Bank", {{{"DataFile.txt", 1}}}, D::AllButClosingTail, nullptr},
      {3, "Siam Commercial Bank", {{{"Data.txt", 80}}}, D::ByRecords, nullptr},
      {4, "Krung Thai Bank", {{{"Post.TRF", 130}}}, D::ByRecords, nullptr},
      {5, "Thai Danu Bank", {{{"PAYROLL.prn", 43}}}, D::ByRecords, WriteThaiDanuBankFile},
      {6, "Siam City Bank", {{{"Payroll.TXT", 82}}}, D::ByRecords, nullptr},
      {7, "Bank of Asia", {{{"PAY_BOA.TXT", 130}}}, D::ByRecords, nullptr},
      {8, "Bank of Ayudhya", {{{"PAYROLL.txt", 130}}}, D::ByRecords, nullptr},
      {9, "Thai Military Bank", {{{"FDEP0740.txt", 43}}}, D::ByRecords, WriteThaiMilitaryBankFile},
      {10, "Thanachart Bank", {{{"nbank.TXT", 4}}}, D::ByRecords, nullptr},
      {11, "Nakornthon Bank", {{{"POP802", 406}, {"POP801", 204}}}, D::ByRecords, nullptr},
      {12, "Government Savings Bank", {}, D::ByRecords, nullptr},
      {13, "Union Bank of Bangkok", {{{"UNB.txt", 82}}}, D::ByRecords, nullptr},
      {14, "Laem Thong Bank", {{{"", 82}}}, D::ByRecords, nullptr},
      {15, "Mahanakorn Bank", {{{"SALARY.DAT", 82}}}, D::ByRecords, nullptr},
  };
  if (bankNumber < 1 || bankNumber > static_cast<int>(std::size(kBanks))) return nullptr;
  return &kBanks[bankNumber - 1];
}

}  // namespace payroll::bankdisk
