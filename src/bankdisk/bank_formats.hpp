// The bank writers, one function per transfer format: each makes the writer
// of its bank for one run (bank_writer.hpp), which keeps its state from the
// first call to the end call.
#pragma once

#include <memory>

#include "bankdisk/bank_writer.hpp"

namespace payroll::bankdisk {

using WriterMaker = std::unique_ptr<BankWriter> (*)(const WriterSetup&);

// Bank 5: "PAYROLL.prn", one 43-byte record per employee.
std::unique_ptr<BankWriter> WriteThaiDanuBankFile(const WriterSetup& setup);
// Bank 9: "FDEP0740.txt", one 43-byte record per employee.
std::unique_ptr<BankWriter> WriteThaiMilitaryBankFile(const WriterSetup& setup);

}  // namespace payroll::bankdisk
