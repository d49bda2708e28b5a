// The labels of the bank writers' input screens, byte for byte as the banks'
// formats give them (some hold the byte A0h, a blank that is not a space).
// The same words come in two widths: the labels of 27 and of 25 characters.
#pragma once

#include "text/tis620.hpp"

namespace payroll::bankdisk::labels {

// Company code.
inline constexpr auto kCompanyCode = " รหัสบริษัท    \u00A0  \u00A0  \u00A0    :"_tis;
inline constexpr auto kCompanyCode25 = " รหัสบริษัท    \u00A0  \u00A0  \u00A0  :"_tis;
inline constexpr auto kCompanyCodePlain25 = " รหัสบริษัท             :"_tis;
// Credit date (Christian era).
inline constexpr auto kCreditDate = " วันเข้าบัญชี (ค.ศ.)      :"_tis;
inline constexpr auto kCreditDate25 = " วันเข้าบัญชี (ค.ศ.)    :"_tis;
// Company name (in English); company name.
inline constexpr auto kCompanyNameEnglish = " ชื่อบริษัท (ภาษาอังกฤษ)  :"_tis;
inline constexpr auto kCompanyName25 = " ชื่อบริษัท             :"_tis;
// Branch code.
inline constexpr auto kBranchCode = " รหัสสาขา      \u00A0  \u00A0  \u00A0    :"_tis;
inline constexpr auto kBranchCode25 = " รหัสสาขา      \u00A0  \u00A0  \u00A0  :"_tis;
// Payment term.
inline constexpr auto kTermPayment = " TERM PAYMENT (M,H,W)\u00A0    :"_tis;
inline constexpr auto kTerm25 = " TERM (M, H, W)         :"_tis;
// Account code.
inline constexpr auto kAccountCode25 = " รหัสบัญชี              :"_tis;
// Deposit date (DDMMYY); deposit date.
inline constexpr auto kDepositDateDDMMYY25 = " วันที่นำฝาก(DDMMYY)    :"_tis;
inline constexpr auto kDepositDate25 = " วันที่นำฝาก            :"_tis;
// The company's account number.
inline constexpr auto kCompanyAccount = " เลขที่บัญชีของบริษัท     :"_tis;
inline constexpr auto kCompanyAccount25 = " เลขที่บ/ชบริษัท        :"_tis;
// Bank code; bank account code.
inline constexpr auto kBankCode25 = " รหัสธนาคาร    \u00A0  \u00A0  \u00A0  :"_tis;
inline constexpr auto kBankAccountCode25 = " รหัสบัญชีธนาคาร  \u00A0  \u00A0  :"_tis;
// The company's short name; the bank's branch code.
inline constexpr auto kCompanyShortName = " ชื่อย่อบริษัท \u00A0  \u00A0  \u00A0    :"_tis;
inline constexpr auto kBankBranch = " รหัสสาขาธนาคาร           :"_tis;

}  // namespace payroll::bankdisk::labels
