/*
 * Maps a bank number to its fixed entry: name, work files, way of copying and the function that
 * makes its writer. The entries live in one static array, so a returned pointer stays valid for
 * the rest of the run.
 */
#include "bankdisk/bank_table.hpp"

namespace payroll::bankdisk {

const BankEntry* FindBank(int bankNumber) {
  using D = DisketteCopy;
  // The row's position is the key, not its number field: rows must stay in order without gaps.
  // Bank 12 keeps its row, with no files and a null writer, so that 13 to 15 are still found.
  static const BankEntry kBanks[] = {
      {1, "Bangkok Bank", {{{"COMDAT.DAT", 82}}}, D::ByRecords, WriteBangkokBankFile},
      {2, "Kasikorn Bank", {{{"DataFile.txt", 128}}}, D::AllButClosingTail, WriteKasikornBankFile},
      {3, "Siam Commercial Bank", {{{"Data.txt", 80}}}, D::ByRecords, WriteSiamCommercialBankFile},
      {4, "Krung Thai Bank", {{{"Post.TRF", 130}}}, D::ByRecords, WriteKrungThaiBankFile},
      {5, "Thai Danu Bank", {{{"PAYROLL.prn", 43}}}, D::ByRecords, WriteThaiDanuBankFile},
      {6, "Siam City Bank", {{{"Payroll.TXT", 82}}}, D::ByRecords, WriteSiamCityBankFile},
      {7, "Bank of Asia", {{{"PAY_BOA.TXT", 130}}}, D::ByRecords, WriteBankOfAsiaFile},
      {8, "Bank of Ayudhya", {{{"PAYROLL.txt", 130}}}, D::ByRecords, WriteAyudhyaBankFile},
      {9, "Thai Military Bank", {{{"FDEP0740.txt", 43}}}, D::ByRecords, WriteThaiMilitaryBankFile},
      {10, "Thanachart Bank", {{{"nbank.TXT", 4}}}, D::ByRecords, WriteThanachartBankFile},
      {11, "Nakornthon Bank", {{{"POP802", 406}, {"POP801", 204}}}, D::ByRecords, WriteNakornthonBankFiles},
      {12, "Government Savings Bank", {}, D::ByRecords, nullptr},
      {13, "Union Bank of Bangkok", {{{"UNB.txt", 82}}}, D::ByRecords, WriteUnionBankFile},
      {14, "Laem Thong Bank", {{{"", 82}}}, D::ByRecords, WriteLaemThongBankFile},
      {15, "Mahanakorn Bank", {{{"SALARY.DAT", 82}}}, D::ByRecords, WriteMahanakornBankFile},
  };
  // With 15 rows, 0 and 16 both give nullptr, and 15 reads index 14.
  if (bankNumber < 1 || bankNumber > static_cast<int>(std::size(kBanks))) return nullptr;
  return &kBanks[bankNumber - 1];
}

}  // namespace payroll::bankdisk
