// The bank writers, one function per transfer format: each makes the writer
// of its bank for one run (bank_writer.hpp), which keeps its state from the
// first call to the end call. The formats are tables (format_table.hpp).
#pragma once

#include <memory>

#include "bankdisk/bank_writer.hpp"

namespace payroll::bankdisk {

using WriterMaker = std::unique_ptr<BankWriter> (*)(const WriterSetup&);

// Bank 1: "COMDAT.DAT", 82 bytes; the header at record 1, written last.
std::unique_ptr<BankWriter> WriteBangkokBankFile(const WriterSetup& setup);
// Bank 2: "DataFile.txt", 128 bytes; the employees from record 1, a closing
// record whose last 75 bytes stay off the diskette.
std::unique_ptr<BankWriter> WriteKasikornBankFile(const WriterSetup& setup);
// Bank 3: "Data.txt", 80 bytes; the header at record 1, written last.
std::unique_ptr<BankWriter> WriteSiamCommercialBankFile(const WriterSetup& setup);
// Bank 4: "Post.TRF", 130 bytes; header and trailer written last.
std::unique_ptr<BankWriter> WriteKrungThaiBankFile(const WriterSetup& setup);
// Bank 5: "PAYROLL.prn", one 43-byte record per employee.
std::unique_ptr<BankWriter> WriteThaiDanuBankFile(const WriterSetup& setup);
// Bank 6: "Payroll.TXT", 82 bytes; header first, trailer last.
std::unique_ptr<BankWriter> WriteSiamCityBankFile(const WriterSetup& setup);
// Bank 7: "PAY_BOA.TXT", 130 bytes; header first, trailer last.
std::unique_ptr<BankWriter> WriteBankOfAsiaFile(const WriterSetup& setup);
// Bank 8: "PAYROLL.txt", 130 bytes; the header at record 1, written last.
std::unique_ptr<BankWriter> WriteAyudhyaBankFile(const WriterSetup& setup);
// Bank 9: "FDEP0740.txt", one 43-byte record per employee.
std::unique_ptr<BankWriter> WriteThaiMilitaryBankFile(const WriterSetup& setup);
// Bank 10: "nbank.TXT", 80 bytes; a blank record 1 first, filled last.
std::unique_ptr<BankWriter> WriteThanachartBankFile(const WriterSetup& setup);
// Bank 11: "POP802" (406 bytes a record) and "POP801" (one 204-byte record).
std::unique_ptr<BankWriter> WriteNakornthonBankFiles(const WriterSetup& setup);
// Bank 13: "UNB.txt", 82 bytes; the employees from record 1, then a closing
// record.
std::unique_ptr<BankWriter> WriteUnionBankFile(const WriterSetup& setup);
// Bank 14: company code + day and month + ".TXT", 82 bytes; the company's
// debit at record 1, written last.
std::unique_ptr<BankWriter> WriteLaemThongBankFile(const WriterSetup& setup);
// Bank 15: "SALARY.DAT", 82 bytes; header first, trailer with hash totals
// last.
std::unique_ptr<BankWriter> WriteMahanakornBankFile(const WriterSetup& setup);

}  // namespace payroll::bankdisk
