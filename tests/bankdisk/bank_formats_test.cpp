// The fourteen transfer formats through the writer protocol, against files
// written by hand from the formats, field by field with their offsets: one
// employee, two (three where a format's count or sequence shows best with
// three), Esc on the screen with what the work file then holds, and a value
// too large for each field whose width can bite.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bankdisk/writer_fixture.hpp"
#include "platform/files.hpp"

using namespace payroll;
using namespace payroll::bankdisk;
using payroll::testing::Cells;
using payroll::testing::ScriptConsole;

namespace {

using payroll::testing::Tis;
std::string Blanks(std::size_t n) { return std::string(n, ' '); }
std::string Zeros(std::size_t n) { return std::string(n, '0'); }
// Fills the closing record of one format, which holds BEL bytes where its employee records have
// separators and text, and even in place of their CR LF.
std::string Bel(std::size_t n) { return std::string(n, '\a'); }
const std::string kCrLf = "\r\n";

// The employees of the tables, as the registration stores them.
struct Employee {
  const char* code;     // 9, blank-padded
  const char* thai;     // UTF-8
  const char* english;  // 40, as stored
  std::uint8_t title;
  const char* account;
  double amount;
};
// A: the code with blanks before and after it; title 21 ("นาย").
const Employee kA{"  A12", "สมชาย ใจดี", "Somchai Jaidee", 21, "1123456789", 1000.00};
// B: names longer than the fields (the Thai one 31 bytes, its 30th byte a
// letter whose vowel is the 31st); title 13 ("นางสาว").
const Employee kB{"001000013", "สุภาวดี เจริญสุขสมบูรณ์รัตนาวดี", "Suphawadee Charoensuksomboon Rattanawadee", 13, "1230000000",
                  2500.50};
// C: the code with leading blanks; a blank title (code 32: "นาง").
const Employee kC{"   077", "มาลี ดวงดี", "Malee Duangdee", ' ', "1000000001", 1234.56};

// ---------------------------------------------------------------------------
// The records, written by hand. Today is 5 June 2003 on the clock: the
// credit date is 05-06-2003 (DDMMYY 050603, YYMMDD 030605, YYYYMMDD
// 20030605). The company record: code 1234567890, English name "Siam Sample
// Co., Ltd. of Bangkok and the Provinces".

// Bangkok Bank, 82 bytes.
std::string BangkokEmployee(const char* code10, const char* name35, const char* account, const char* satang10) {
  // The first piece is made a std::string so that the + chain joins texts; two bare literals
  // cannot be added. The code is expected trimmed on both sides and zero-filled on the left: A's
  // becomes 0000000A12, and B's nine characters become 0001000013.
  return std::string("I")  // 0
         + "0"             // 1
         + "000"           // 2
         + code10          // 5
         + name35          // 15, upper case
         + account         // 50
         + satang10        // 60
         + "0000"          // 70
         + "5"             // 74
         + "00000"         // 75
         + kCrLf;          // 80
}
// The header comes first in the file but holds the total and the count, which are not known until
// the employees have been handed over, so a match proves that the record got its final values late
// and still stands in front. The total has ten digits of satang, the same as an amount, so two
// employees can overflow it.
std::string BangkokHeader(const char* satang10, const char* count4) {
  return std::string("H")               // 0
         + "SIAM SAMPLE CO., LTD. OF "  // 1, the name (25) in upper case
         + "050603"                     // 26, DDMMYY
         + "1234567890"                 // 32, the company code
         + satang10                     // 42, the total
         + "000"                        // 52
         + count4                       // 55
         + Zeros(21)                    // 59
         + kCrLf;                       // 80
}

// Bank of Ayudhya, 130 bytes; branch 001, company code 123.
std::string AyudhyaEmployee(const char* account, const char* name20, const char* satang11) {
  // The name is cut to 20 bytes and keeps its letter case, so B's ends within the second word,
  // while the company's name in the header is in upper case.
  return std::string("001")  // 0, branch
         + "123"             // 3, company
         + account           // 6
         + name20            // 16, as stored
         + satang11          // 36
         + Blanks(26)        // 47
         + "0010603"         // 73, "001" + MMYY
         + Blanks(48)        // 80
         + kCrLf;            // 128
}
// The total has 15 places, yet the overflow cases put the largest total at 9999999999.99, which is
// 12 digits of satang, so its first three places stay zero.
std::string AyudhyaHeader(const char* count7, const char* satang15) {
  return std::string("001")                  // 0
         + "123"                             // 3
         + "050603"                          // 6
         + "SIAM SAMPLE CO., LTD. OF BANGK"  // 12, 30, upper case
         + "712"                             // 42
         + Blanks(2)                         // 45
         + Blanks(5)                         // 47
         + Blanks(20)                        // 52
         + "A"                               // 72
         + "0010603"                         // 73
         + count7                            // 80
         + satang15                          // 87
         + Blanks(26)                        // 102
         + kCrLf;                            // 128
}

// Siam Commercial Bank, 80 bytes; term "h" typed.
std::string SiamCommercialEmployee(const char* account, const char* satang9) {
  // An amount has nine digits of satang here, one fewer than the header's total, so ten employees
  // at the largest amount still fit the total (99999999.90) and eleven do not.
  return std::string(account)  // 0
         + "050603"            // 10
         + "0"                 // 16
         + satang9             // 17
         + Blanks(52)          // 26
         + kCrLf;              // 78
}
std::string SiamCommercialHeader(const char* count5, const char* satang10) {
  return Blanks(9)                           // 0
         + "H"                               // 9, the term
         + "123456"                          // 10
         + "SIAM SAMPLE CO., LTD. OF BANGK"  // 16
         + "DA"                              // 46
         + "050603"                          // 48
         + count5                            // 54
         + satang10                          // 59
         + "I"                               // 69
         + Blanks(8)                         // 70
         + kCrLf;                            // 78
}

// Krung Thai Bank, 130 bytes; company code 077, the company's account
// 1234567890, the first choice (on the given date).
std::string KrungThaiDetail(const char* number6, const char* account, const char* satang10) {
  // The header takes record number 1, so employee k is record k + 1: A is 000002 and B is 000003.
  return std::string("D")  // 0
         + number6         // 1
         + "077"           // 7
         + account         // 10
         + "C"             // 20
         + satang10        // 21
         + "02"            // 31
         + "9"             // 33
         + Zeros(94)       // 34
         + kCrLf;          // 128
}
std::string KrungThaiHeader(const char* advance) {
  return std::string("H")               // 0
         + "000001"                     // 1
         + "077"                        // 7
         + "1234567890"                 // 10
         + "SIAM SAMPLE CO., LTD. OF "  // 20
         + "050603"                     // 45
         + advance                      // 51
         + "0"                          // 52
         + Zeros(75)                    // 53
         + kCrLf;                       // 128
}
// The trailer's own number is the employee count plus 2, for the header and itself, while the
// count field holds the employees alone: two employees give number 000004 and count 0000002.
std::string KrungThaiTrailer(const char* number6, const char* count7, const char* satang13) {
  return std::string("T")  // 0
         + number6         // 1
         + "077"           // 7
         + "1234567890"    // 10
         + Zeros(20)       // 20
         + count7          // 40
         + satang13        // 47
         + Zeros(68)       // 60
         + kCrLf;          // 128
}

// Thai Danu Bank, 43 bytes; company code 1234.
std::string ThaiDanu(const char* sequence5, const char* code10, const char* account, const char* satang8) {
  // This format has no header and no trailer, so the sequence number is the one place where a
  // count can overflow. It is right-aligned with blanks, and the code keeps its leading blanks,
  // unlike in the formats that trim it.
  return std::string(sequence5)  // 0
         + " "                   // 5
         + code10                // 6
         + " "                   // 16
         + "0" + account         // 17
         + " "                   // 28
         + "1234"                // 29
         + satang8               // 33
         + kCrLf;                // 41
}

// Siam City Bank, 82 bytes; company code 1234567890.
std::string SiamCity(const char* kind, const char* number5, const char* account10, const char* satang13) {
  // One layout serves the three record kinds. In kinds 0 and 1 the number is the record's place in
  // the file, but in kind 9 it is the employee count: after details 00002 to 00004 the closing
  // record has 00003.
  return std::string(kind)  // 0
         + number5          // 1
         + "1234567890"     // 6
         + account10        // 16
         + satang13         // 26
         + Blanks(35)       // 39
         + "030605"         // 74, YYMMDD
         + kCrLf;           // 80
}

// Bank of Asia, 130 bytes; bank code 024, account code 9876543210, company
// name "Siam Sample" as typed, the deposit date left as it was, company code
// SSC001.
std::string AsiaHeader() {
  // DDMMYYYY is the text the screen starts with, and the key script passes over that field, so the
  // expected header carries the text itself and no date.
  return std::string("H")              // 0
         + "000001"                    // 1
         + "024"                       // 7
         + "9876543210"                // 10
         + "Siam Sample" + Blanks(29)  // 20, 40
         + Blanks(10)                  // 60
         + "DDMMYYYY"                  // 70
         + "SSC001   "                 // 78
         + Blanks(41)                  // 87
         + kCrLf;                      // 128
}
std::string AsiaDetail(const char* number6, const char* account, const char* satang10, const char* code9,
                       const std::string& thai40) {
  return std::string("D")       // 0
         + number6              // 1
         + "024"                // 7
         + account              // 10
         + "C"                  // 20
         + satang10             // 21
         + "20"                 // 31
         + "9"                  // 33
         + code9 + Blanks(6)    // 34
         + thai40 + Blanks(10)  // 49
         + Blanks(29)           // 99
         + kCrLf;               // 128
}
std::string AsiaTrailer(const char* number6, const char* count7, const char* satang13) {
  // The number is the count plus 2, so its six places can give out before the seven of the count:
  // 999998 employees would need trailer number 1000000.
  return std::string("T")  // 0
         + number6         // 1
         + "024"           // 7
         + "9876543210"    // 10
         + count7          // 20
         + satang13        // 27
         + Blanks(73)      // 40
         + Zeros(15)       // 113
         + kCrLf;          // 128
}

// Thai Military Bank, 43 bytes; company code 1234, branch 001.
std::string ThaiMilitary(const char* account, const char* satang12) {
  return std::string("1234")  // 0
         + "08"               // 4
         + account            // 6
         + "001"              // 16
         + Zeros(7)           // 19
         + "2"                // 26
         + satang12           // 27
         + "01"               // 39
         + kCrLf;             // 41
}

// Thanachart Bank, 80 bytes; term "h", account code AC0001, company name
// "Siam Sample Co." as typed, deposit date 050603.
std::string ThanachartPlaceholder() { return Blanks(78) + kCrLf; }
std::string ThanachartEmployee(const char* account, const char* satang11, const std::string& thai30) {
  // The name is cut at 30 bytes whatever the byte is, so B's loses the vowel that its 31st byte
  // holds, while a shorter name is padded with blanks to 30.
  return std::string(account)  // 0
         + "050603"            // 10
         + "0"                 // 16
         + satang11            // 17
         + thai30              // 28
         + " "                 // 58
         + Blanks(19)          // 59
         + kCrLf;              // 78
}
std::string ThanachartHeader(const char* count5, const char* satang11) {
  // Takes the place of the blank first record. The count at offset 53 comes from the file's
  // length: three employees make 4 records of 80 bytes, 320 in all, and 320 / 80 - 1 is 3.
  return Blanks(8)                         // 0
         + "H"                             // 8
         + "AC0001"                        // 9
         + "Siam Sample Co." + Blanks(15)  // 15, 30
         + "DA"                            // 45
         + "050603"                        // 47
         + count5                          // 53
         + satang11                        // 58
         + "D"                             // 69
         + Blanks(8)                       // 70
         + kCrLf;                          // 78
}

// Nakornthon Bank: "POP802" 406 bytes, "POP801" 204 bytes; short name
// SSCLTD1, branch "  5" (two leading blanks).
const std::string kZero15 = "000000000000.00";
const std::string kZero17 = "00000000000000.00";
std::string Pop802(const char* number6, const char* bank3, const char* account, const std::string& amount15) {
  // The batch name joins PAY, the branch typed with two leading blanks as 005, and the short name.
  // The amount stands twice, at offsets 107 and 192, in baht with a point and blanks in front,
  // while the zero amounts are filled with zeros, so a mix-up of the two paddings shows here.
  return std::string("0001")                      // 0
         + "PAY005SSCLTD1"                        // 4, the batch name
         + bank3                                  // 17
         + "0001"                                 // 20
         + Blanks(2)                              // 24
         + number6                                // 26
         + "000000"                               // 32
         + "0005"                                 // 38, the branch number
         + Blanks(12)                             // 42
         + "0"                                    // 54
         + Zeros(14)                              // 55
         + Blanks(15)                             // 69
         + "0" + "20030605"                       // 84
         + "0000" + account                       // 93
         + amount15                               // 107
         + "0000"                                 // 122
         + kZero15                                // 126
         + "0000"                                 // 141
         + kZero15                                // 145
         + kZero15                                // 160
         + kZero15                                // 175
         + Blanks(2)                              // 190
         + amount15                               // 192
         + "0000"                                 // 207
         + "00001.0000000"                        // 211
         + Zeros(42)                              // 224
         + Blanks(6)                              // 266
         + "00000000"                             // 272
         + "CR.PAYROLL TRANSACTION" + Blanks(18)  // 280, 40
         + Blanks(40)                             // 320
         + kZero15                                // 360
         + "0000000"                              // 375
         + Blanks(18)                             // 382
         + Blanks(4)                              // 400
         + kCrLf;                                 // 404
}
std::string Pop801(const char* count6, const char* total17) {
  // The amounts have 17 places with a point and zeros in front, unlike the blank-padded ones of
  // the other file. The days count from 0 on the first of January, so the fifth of June is 31 + 28
  // + 31 + 30 + 31 + 4 = 155.
  return std::string("0001")  // 0
         + "PAY005SSCLTD1"    // 4
         + "2003"             // 17, the year
         + "0155"             // 21, days since 1 January
         + "0001"             // 25
         + Blanks(10)         // 29
         + "002"              // 39
         + "000000"           // 42
         + count6             // 48
         + kZero17            // 54
         + total17            // 71
         + Zeros(12)          // 88
         + kZero17            // 100
         + kZero17            // 117
         + kZero17            // 134
         + kZero17            // 151
         + kZero17            // 168
         + kZero17            // 185
         + kCrLf;             // 202
}

// Union Bank of Bangkok, 82 bytes; company code 1234567890.
std::string Union(const char* account10, const char* satang10) {
  // The closing record has the same layout as an employee's, with ten zeros for the account and
  // the total in the amount field. The total therefore has the amount's limit, and two employees
  // of 60000000.00 pass it.
  return std::string(account10)  // 0
         + "050603"              // 10
         + satang10              // 16
         + Zeros(10)             // 26
         + "00000"               // 36
         + "00000"               // 41
         + Blanks(22)            // 46
         + "70"                  // 68
         + "1234567890"          // 70
         + kCrLf;                // 80
}

// Laem Thong Bank, 82 bytes; branch 123, company code AB12, the company's
// account 9876543210.
std::string LaemThong(const char* account10, const char* kind, const char* satang15) {
  // The first record has kind D and the company's account, the rest have kind C and an employee's,
  // and the D amount equals the sum of the C amounts: 100000 + 250050 = 350050.
  return std::string("LTBDP")  // 0
         + "123"               // 5
         + "AB12"              // 8
         + account10           // 12
         + "01"                // 22
         + kind                // 24
         + satang15            // 25
         + "050603"            // 40
         + "99"                // 46
         + Blanks(32)          // 48
         + kCrLf;              // 80
}

// Mahanakorn Bank, 82 bytes; company code 123456.
std::string MahanakornHeader() {
  return std::string("1")                              // 0
         + "123456"                                    // 1
         + "SIAM SAMPLE CO., LTD. OF BANGKOK AND THE"  // 7, upper case
         + "050603"                                    // 47
         + Blanks(27)                                  // 53
         + kCrLf;                                      // 80
}
std::string MahanakornDetail(const char* code15, const char* account, const char* satang11, const char* hash12) {
  // The code is trimmed and left-aligned in 15 bytes. The hash is the account read as a number,
  // times 100, plus the amount in satang: 1123456789 gives 112345678900, and 100000 more makes
  // 112345778900.
  return std::string("2")  // 0
         + "123456"        // 1
         + code15          // 7
         + account         // 22
         + satang11        // 32
         + hash12          // 43
         + Blanks(25)      // 55
         + kCrLf;          // 80
}
std::string MahanakornTrailer(const char* count6, const char* satang13, const char* hash13) {
  // The hash total is the sum of the line hashes: 112345778900 + 123000250050 + 100000123556 =
  // 335346152506, written with a zero in front to fill 13 places.
  return std::string("3")  // 0
         + "123456"        // 1
         + count6          // 7
         + satang13        // 13
         + hash13          // 26
         + Blanks(41)      // 39
         + kCrLf;          // 80
}

// Kasikorn Bank, 128 bytes; company code 1234567.
std::string KasikornEmployee(const char* sequence6, const char* account, const char* satang15, const std::string& title,
                             const std::string& thai40) {
  // A title longer than 21 bytes would make the blank count wrap round, since size() is unsigned;
  // the three used are 6 bytes or fewer. The code at offset 7 tells an employee's record (7106)
  // from the closing one (9100).
  return std::string(sequence6)               // 0
         + " "                                // 6
         + "7106"                             // 7
         + " "                                // 11
         + "1234567"                          // 12
         + " "                                // 19
         + account                            // 20
         + " "                                // 30
         + satang15                           // 31
         + " "                                // 46
         + "030605"                           // 47, YYMMDD
         + " "                                // 53
         + Blanks(2)                          // 54
         + title + Blanks(21 - title.size())  // 56
         + " "                                // 77
         + thai40 + Blanks(8)                 // 78
         + kCrLf;                             // 126
}
std::string KasikornClosing(const char* sequence6, const char* satang15) {
  // The closing record has the next sequence number, so one employee gives 000002, and 999998
  // employees are the most that six digits allow. It ends in two BEL bytes and not in CR LF, which
  // keeps its length at 128.
  return std::string(sequence6)  // 0
         + " "                   // 6
         + "9100"                // 7
         + " "                   // 11
         + "1234567"             // 12
         + " "                   // 19
         + "0000000000"          // 20
         + " "                   // 30
         + satang15              // 31
         + " "                   // 46
         + "000000"              // 47
         + Bel(1)                // 53
         + Blanks(2)             // 54
         + Bel(21)               // 56
         + Bel(1)                // 77
         + Bel(48)               // 78
         + Bel(2);               // 126
}

// Cuts by bytes, not by characters, as the fields are byte fields. The test on the size keeps the
// unsigned subtraction from wrapping for a name of more than 40 bytes; B's 31 bytes get 9 blanks.
std::string Thai40(const Employee& e) {
  std::string t = Tis(e.thai);
  return t.substr(0, 40) + Blanks(t.size() < 40 ? 40 - t.size() : 0);
}

// ---------------------------------------------------------------------------

class BankFormatsTest : public payroll::testing::WriterFixture {
 protected:
  // The base fixture is set up first, then the people in the order A, B, C, the same order that
  // Of() and Line() index by.
  void SetUp() override {
    WriterFixture::SetUp();
    for (const Employee* e : {&kA, &kB, &kC}) {
      records::PersonRecord p;
      p.EmployeeCode = e->code;
      p.ThaiName = Tis(e->thai);
      p.EnglishName = e->english;
      p.TitleCode = e->title;
      people.push_back(p);
    }
  }
  static const Employee& Of(int k) { return k == 0 ? kA : k == 1 ? kB : kC; }
  // The line points into people, so the vector must not grow after SetUp() while a line is in use,
  // or the pointer would dangle. An index past 2 would read outside the vector.
  TransferLine Line(int k, std::int32_t count) const {
    return {count, Of(k).account, Of(k).amount, &people[static_cast<std::size_t>(k)]};
  }
  TransferLine LineOf(int k, std::int32_t count, double amount) const {
    TransferLine t = Line(k, count);
    t.amount = amount;
    return t;
  }

  std::vector<records::PersonRecord> people;
};

// One format with its key script and its expected bytes. The vectors run in parallel: entry i of
// one, more and escaped is the content of files[i], and files is also the answer expected from the
// end call, in that order.
struct Golden {
  const char* bank;
  WriterMaker make;
  const char* keys;  // the screen, as the records above say
  std::vector<std::string> files;
  std::vector<std::string> one;   // employee A
  int many;                       // A, B (and C)
  std::vector<std::string> more;  // those
  // After Esc on the first field: each file, or nullopt when it is not there.
  std::vector<std::optional<std::string>> escaped;
};

// Both the byte-for-byte test and the Esc test loop over this table, so a format added here is
// covered by both, and the number asserted in the first of them has to grow with it. The overflow
// test has a table of its own.
std::vector<Golden> Goldens() {
  const std::string tA = Thai40(kA), tB = Thai40(kB), tC = Thai40(kC);
  const std::string mister = Tis("นาย"), miss = Tis("นางสาว"), missus = Tis("นาง");
  const std::string thai30B = Tis("สุภาวดี เจริญสุขสมบูรณ์รัตนาวด");  // 30 bytes: the last vowel cut off
  const std::string thai30A = Tis("สมชาย ใจดี") + Blanks(20);
  const std::string thai30C = Tis("มาลี ดวงดี") + Blanks(20);
  return {
      {"Bangkok",
       WriteBangkokBankFile,
       "{Enter} {Enter} {Enter}",
       {"COMDAT.DAT"},
       {BangkokHeader("0000100000", "0001") +
        BangkokEmployee("0000000A12", "SOMCHAI JAIDEE                     ", "1123456789", "0000100000")},
       2,
       {BangkokHeader("0000350050", "0002") +
        BangkokEmployee("0000000A12", "SOMCHAI JAIDEE                     ", "1123456789", "0000100000") +
        BangkokEmployee("0001000013", "SUPHAWADEE CHAROENSUKSOMBOON RATTAN", "1230000000", "0000250050")},
       {""}},
      {"Kasikorn",
       WriteKasikornBankFile,
       "{Enter} {Enter}",
       {"DataFile.txt"},
       {KasikornEmployee("000001", "1123456789", "000000000100000", mister, tA) +
        KasikornClosing("000002", "000000000100000")},
       3,
       {KasikornEmployee("000001", "1123456789", "000000000100000", mister, tA) +
        KasikornEmployee("000002", "1230000000", "000000000250050", miss, tB) +
        KasikornEmployee("000003", "1000000001", "000000000123456", missus, tC) +
        KasikornClosing("000004", "000000000473506")},
       {""}},
      {"Siam Commercial",
       WriteSiamCommercialBankFile,
       "{Enter} {Enter} {Enter} \"h\" {Enter}",
       {"Data.txt"},
       {SiamCommercialHeader("00001", "0000100000") + SiamCommercialEmployee("1123456789", "000100000")},
       2,
       {SiamCommercialHeader("00002", "0000350050") + SiamCommercialEmployee("1123456789", "000100000") +
        SiamCommercialEmployee("1230000000", "000250050")},
       {""}},
      {"Krung Thai",
       WriteKrungThaiBankFile,
       "\"077\" {Enter} {Enter} {Enter} {Enter} {Enter}",
       {"Post.TRF"},
       {KrungThaiHeader(" ") + KrungThaiDetail("000002", "1123456789", "0000100000") +
        KrungThaiTrailer("000003", "0000001", "0000000100000")},
       2,
       {KrungThaiHeader(" ") + KrungThaiDetail("000002", "1123456789", "0000100000") +
        KrungThaiDetail("000003", "1230000000", "0000250050") + KrungThaiTrailer("000004", "0000002", "0000000350050")},
       {""}},
      {"Thai Danu",
       WriteThaiDanuBankFile,
       "{Enter}",
       {"PAYROLL.prn"},
       {ThaiDanu("    1", "  A12     ", "1123456789", "00100000")},
       3,
       {ThaiDanu("    1", "  A12     ", "1123456789", "00100000") +
        ThaiDanu("    2", "001000013 ", "1230000000", "00250050") +
        ThaiDanu("    3", "   077    ", "1000000001", "00123456")},
       {""}},
      {"Siam City",
       WriteSiamCityBankFile,
       "{Enter} {Enter}",
       {"Payroll.TXT"},
       {SiamCity("0", "00001", "0000000000", "0000000000000") + SiamCity("1", "00002", "1123456789", "0000000100000") +
        SiamCity("9", "00001", "0000000000", "0000000100000")},
       3,
       {SiamCity("0", "00001", "0000000000", "0000000000000") + SiamCity("1", "00002", "1123456789", "0000000100000") +
        SiamCity("1", "00003", "1230000000", "0000000250050") + SiamCity("1", "00004", "1000000001", "0000000123456") +
        SiamCity("9", "00003", "0000000000", "0000000473506")},
       {""}},
      {"Bank of Asia",
       WriteBankOfAsiaFile,
       "{Enter} \"9876543210\" {Enter} \"Siam Sample\" {Enter} {Enter} \"SSC001\" {Enter}",
       {"PAY_BOA.TXT"},
       {AsiaHeader() + AsiaDetail("000002", "1123456789", "0000100000", "  A12    ", tA) +
        AsiaTrailer("000003", "0000001", "0000000100000")},
       2,
       {AsiaHeader() + AsiaDetail("000002", "1123456789", "0000100000", "  A12    ", tA) +
        AsiaDetail("000003", "1230000000", "0000250050", "001000013", tB) +
        AsiaTrailer("000004", "0000002", "0000000350050")},
       // The header, from the values as they stood: "024", the rest blank
       // but for the untouched date.
       {std::string("H") + "000001" + "024" + Blanks(10) + Blanks(40) + Blanks(10) + "DDMMYYYY" + Blanks(9) +
        Blanks(41) + kCrLf}},
      {"Ayudhya",
       WriteAyudhyaBankFile,
       "\"001\" {Enter} {Enter} {Enter} {Enter}",
       {"PAYROLL.txt"},
       {AyudhyaHeader("0000001", "000000000100000") +
        AyudhyaEmployee("1123456789", "Somchai Jaidee      ", "00000100000")},
       2,
       {AyudhyaHeader("0000002", "000000000350050") +
        AyudhyaEmployee("1123456789", "Somchai Jaidee      ", "00000100000") +
        AyudhyaEmployee("1230000000", "Suphawadee Charoensu", "00000250050")},
       {""}},
      {"Thai Military",
       WriteThaiMilitaryBankFile,
       "{Enter} \"001\" {Enter}",
       {"FDEP0740.txt"},
       {ThaiMilitary("1123456789", "000000100000")},
       2,
       {ThaiMilitary("1123456789", "000000100000") + ThaiMilitary("1230000000", "000000250050")},
       {""}},
      {"Thanachart",
       WriteThanachartBankFile,
       "\"h\" {Enter} \"AC0001\" {Enter} \"Siam Sample Co.\" {Enter} \"050603\" {Enter}",
       {"nbank.TXT"},
       {ThanachartHeader("00001", "00000100000") + ThanachartEmployee("1123456789", "00000100000", thai30A)},
       3,
       {ThanachartHeader("00003", "00000473506") + ThanachartEmployee("1123456789", "00000100000", thai30A) +
        ThanachartEmployee("1230000000", "00000250050", thai30B) +
        ThanachartEmployee("1000000001", "00000123456", thai30C)},
       {ThanachartPlaceholder()}},
      {"Nakornthon",
       WriteNakornthonBankFiles,
       "\"SSCLTD1\" {Enter} {Enter} \"  5\" {Enter}",
       {"POP802", "POP801"},
       {Pop802("000001", "026", "1123456789", Blanks(8) + "1000.00"), Pop801("000001", "00000000001000.00")},
       2,
       {Pop802("000001", "026", "1123456789", Blanks(8) + "1000.00") +
            Pop802("000002", "026", "1230000000", Blanks(8) + "2500.50"),
        Pop801("000002", "00000000003500.50")},
       {"", std::nullopt}},
      {"Union",
       WriteUnionBankFile,
       "{Enter} {Enter}",
       {"UNB.txt"},
       {Union("1123456789", "0000100000") + Union("0000000000", "0000100000")},
       2,
       {Union("1123456789", "0000100000") + Union("1230000000", "0000250050") + Union("0000000000", "0000350050")},
       {""}},
      {"Laem Thong",
       WriteLaemThongBankFile,
       "{Enter} \"AB12\" {Enter} {Enter} \"9876543210\" {Enter}",
       {"AB120506.TXT"},
       {LaemThong("9876543210", "D", "000000000100000") + LaemThong("1123456789", "C", "000000000100000")},
       2,
       {LaemThong("9876543210", "D", "000000000350050") + LaemThong("1123456789", "C", "000000000100000") +
        LaemThong("1230000000", "C", "000000000250050")},
       // Named from the values as they stood: no company code yet.
       {std::nullopt}},
      {"Mahanakorn",
       WriteMahanakornBankFile,
       "{Enter} {Enter} {Enter}",
       {"SALARY.DAT"},
       {MahanakornHeader() + MahanakornDetail("A12            ", "1123456789", "00000100000", "112345778900") +
        MahanakornTrailer("000001", "0000000100000", "0112345778900")},
       3,
       {MahanakornHeader() + MahanakornDetail("A12            ", "1123456789", "00000100000", "112345778900") +
        MahanakornDetail("001000013      ", "1230000000", "00000250050", "123000250050") +
        MahanakornDetail("077            ", "1000000001", "00000123456", "100000123556") +
        MahanakornTrailer("000003", "0000000473506", "0335346152506")},
       {MahanakornHeader()}},
  };
}

TEST_F(BankFormatsTest, EveryFormatByteForByte) {
  const auto goldens = Goldens();
  ASSERT_EQ(goldens.size(), 14u);
  for (const Golden& g : goldens) {
    SCOPED_TRACE(g.bank);
    // Two runs per format: with one employee the first line is also the last, with more the writer
    // has to keep numbers, sums and record places going between calls.
    for (int n : {1, g.many}) {
      SCOPED_TRACE(n);
      // The run starts without work files, so a file found afterwards was made by this writer and
      // not left by the run before.
      ClearWorkFiles();
      ScriptConsole run;
      Today(run, g.keys);
      auto w = Make(g.make);
      // The first employee comes with the First call itself, not after it, and the sequence
      // numbers start at 1. The answers are dropped here because the files are named in the answer
      // to the end call.
      for (int k = 0; k < n; ++k) (void)w->Call(k == 0 ? WriterCall::First : WriterCall::Employee, Line(k, k + 1));
      EXPECT_EQ(w->Call(WriterCall::End, End(n)), g.files);
      EXPECT_TRUE(w->StopMessage().empty()) << w->StopMessage();
      // Keys left over would mean that the screen asked for fewer fields than the script fills.
      EXPECT_FALSE(run.keys.KeysLeft());
      const auto& expected = n == 1 ? g.one : g.more;
      for (std::size_t i = 0; i < g.files.size(); ++i) {
        ASSERT_TRUE(dir.Exists("MASTER/" + g.files[i])) << g.files[i];
        EXPECT_EQ(dir.Read("MASTER/" + g.files[i]), expected[i]) << g.files[i];
      }
      // The lock on a work file lasts until Release(), as the last test shows for one format, so
      // the writer lets go before the next run clears the files.
      w->Release();
    }
  }
}

// Esc is no failure: the end call answers with no file and the stop message stays empty. What is
// left on disk differs by format, from an empty file to a header already written, or no file at
// all.
TEST_F(BankFormatsTest, EscOnTheScreenLeavesNothingToCopy) {
  for (const Golden& g : Goldens()) {
    SCOPED_TRACE(g.bank);
    ClearWorkFiles();
    ScriptConsole run;
    // One key for three calls: the writer has to remember the Esc, since the later calls would
    // find no key if they showed the screen again.
    Today(run, "{Esc}");
    auto w = Make(g.make);
    (void)w->Call(WriterCall::First, Line(0, 1));
    (void)w->Call(WriterCall::Employee, Line(1, 2));
    EXPECT_TRUE(w->Call(WriterCall::End, End(2)).empty());
    EXPECT_TRUE(w->StopMessage().empty());
    EXPECT_FALSE(run.keys.KeysLeft());
    for (std::size_t i = 0; i < g.files.size(); ++i) {
      const std::string file = "MASTER/" + g.files[i];
      // An absent file and an empty one are told apart: after Esc the two-file format leaves
      // POP802 with no bytes and no POP801 at all.
      if (!g.escaped[i]) {
        EXPECT_FALSE(dir.Exists(file)) << file;
        continue;
      }
      ASSERT_TRUE(dir.Exists(file)) << file;
      EXPECT_EQ(dir.Read(file), *g.escaped[i]) << file;
    }
    w->Release();
  }
}

}  // namespace

namespace {

// A value too large for its field stops the writer: its work files go,
// nothing is answered, and the message names the employee (or the total,
// or the count) and the field's largest value.
TEST_F(BankFormatsTest, AValueTooLargeForItsFieldStopsTheWriter) {
  struct Format {
    const char* bank;
    WriterMaker make;
    const char* keys;
    std::vector<std::string> files;
  };
  // Case::format is an index into this array, so a format put in the middle would shift the cases
  // of those behind it; a new one belongs at the end. Some scripts leave more fields at their
  // defaults than the golden ones, as the texts do not matter here.
  const Format formats[] = {
      {"Bangkok", WriteBangkokBankFile, "{Enter} {Enter} {Enter}", {"COMDAT.DAT"}},
      {"Kasikorn", WriteKasikornBankFile, "{Enter} {Enter}", {"DataFile.txt"}},
      {"Siam Commercial", WriteSiamCommercialBankFile, "{Enter} {Enter} {Enter} {Enter}", {"Data.txt"}},
      {"Krung Thai", WriteKrungThaiBankFile, "\"077\" {Enter} {Enter} {Enter} {Enter} {Enter}", {"Post.TRF"}},
      {"Thai Danu", WriteThaiDanuBankFile, "{Enter}", {"PAYROLL.prn"}},
      {"Siam City", WriteSiamCityBankFile, "{Enter} {Enter}", {"Payroll.TXT"}},
      {"Bank of Asia", WriteBankOfAsiaFile, "{Enter} \"9876543210\" {Enter} {Enter} {Enter} {Enter}", {"PAY_BOA.TXT"}},
      {"Ayudhya", WriteAyudhyaBankFile, "\"001\" {Enter} {Enter} {Enter} {Enter}", {"PAYROLL.txt"}},
      {"Thai Military", WriteThaiMilitaryBankFile, "{Enter} \"001\" {Enter}", {"FDEP0740.txt"}},
      {"Thanachart", WriteThanachartBankFile, "\"M\" {Enter} \"AC0001\" {Enter} {Enter} {Enter}", {"nbank.TXT"}},
      {"Nakornthon", WriteNakornthonBankFiles, "\"SSCLTD1\" {Enter} {Enter} {Enter}", {"POP802", "POP801"}},
      {"Union", WriteUnionBankFile, "{Enter} {Enter}", {"UNB.txt"}},
      {"Laem Thong",
       WriteLaemThongBankFile,
       "{Enter} \"AB12\" {Enter} {Enter} \"9876543210\" {Enter}",
       {"AB120506.TXT"}},
      {"Mahanakorn", WriteMahanakornBankFile, "{Enter} {Enter} {Enter}", {"SALARY.DAT"}},
  };
  enum class Over { Amount, Total, Count };
  // Numbers that do not belong to the kind of a case are 0 and are not read: an Amount case uses
  // amount alone, a Total case amount and employees, a Count case count.
  struct Case {
    int format;  // in formats[]
    Over over;
    double amount;       // Amount: employee B's; Total: each employee's
    // Where the amounts are the largest their field holds, one employee fewer would still fit: 100
    // times 99999999.99 is 9999999999.00, within 9999999999.99, and the 101st goes past it.
    int employees;       // Total: how many employees of that amount
    // A closing record's own number can be what passes the width: 999998 employees behind a header
    // make trailer number 1000000, and 999999 without a header make closing number 1000000.
    std::int32_t count;  // Count: the end call's (Thanachart: B's sequence)
    // The limit as the message spells it. For money it is in baht with two decimals, so eight
    // digits of satang hold 999999.99 at most.
    const char* largest;
  };
  // The amount cases are one satang above the limit: ten digits of satang end at 99999999.99, so
  // 100000000.00 is tried. The total cases take either two employees whose single amounts fit, or
  // as many at the largest amount as a wider total needs. A format without a total or a count has
  // no such case.
  const Case cases[] = {
      // The employee's amount, one above the field's largest.
      {0, Over::Amount, 100000000.00, 0, 0, "99999999.99"},
      {1, Over::Amount, 10000000000.00, 0, 0, "9999999999.99"},
      {2, Over::Amount, 10000000.00, 0, 0, "9999999.99"},
      {3, Over::Amount, 100000000.00, 0, 0, "99999999.99"},
      {4, Over::Amount, 1000000.00, 0, 0, "999999.99"},
      {5, Over::Amount, 100000000000.00, 0, 0, "99999999999.99"},
      {6, Over::Amount, 100000000.00, 0, 0, "99999999.99"},
      {7, Over::Amount, 1000000000.00, 0, 0, "999999999.99"},
      {8, Over::Amount, 10000000000.00, 0, 0, "9999999999.99"},
      {9, Over::Amount, 1000000000.00, 0, 0, "999999999.99"},
      {10, Over::Amount, 1000000000000.00, 0, 0, "999999999999.99"},
      {11, Over::Amount, 100000000.00, 0, 0, "99999999.99"},
      {12, Over::Amount, 10000000000000.00, 0, 0, "9999999999999.99"},
      {13, Over::Amount, 1000000000.00, 0, 0, "999999999.99"},
      // The file's total, of employees whose amounts each fit.
      {0, Over::Total, 60000000.00, 2, 0, "99999999.99"},
      {1, Over::Total, 6000000000.00, 2, 0, "9999999999.99"},
      {2, Over::Total, 9999999.99, 11, 0, "99999999.99"},
      {3, Over::Total, 99999999.99, 101, 0, "9999999999.99"},
      {5, Over::Total, 60000000000.00, 2, 0, "99999999999.99"},
      {6, Over::Total, 99999999.99, 101, 0, "9999999999.99"},
      {7, Over::Total, 999999999.99, 11, 0, "9999999999.99"},
      {9, Over::Total, 600000000.00, 2, 0, "999999999.99"},
      {10, Over::Total, 999999999999.99, 101, 0, "99999999999999.99"},
      {11, Over::Total, 60000000.00, 2, 0, "99999999.99"},
      {12, Over::Total, 6000000000000.00, 2, 0, "9999999999999.99"},
      {13, Over::Total, 999999999.99, 101, 0, "99999999999.99"},
      // The count, or a record number that follows from it.
      {0, Over::Count, 0, 0, 10000, "9999"},
      {1, Over::Count, 0, 0, 999999, "999999"},  // the closing record's number
      {2, Over::Count, 0, 0, 100000, "99999"},
      {3, Over::Count, 0, 0, 999998, "999999"},  // the trailer's number
      {4, Over::Count, 0, 0, 100000, "99999"},   // the employee's number
      {5, Over::Count, 0, 0, 100000, "99999"},
      {6, Over::Count, 0, 0, 999998, "999999"},
      {7, Over::Count, 0, 0, 10000000, "9999999"},
      {9, Over::Count, 0, 0, 100000, "99999"},  // from the file's length
      {10, Over::Count, 0, 0, 1000000, "999999"},
      {13, Over::Count, 0, 0, 1000000, "999999"},
  };
  for (const Case& c : cases) {
    const Format& f = formats[c.format];
    SCOPED_TRACE(std::string(f.bank) + (c.over == Over::Amount  ? " amount"
                                        : c.over == Over::Total ? " total"
                                                                : " count"));
    ClearWorkFiles();
    ScriptConsole run;
    Today(run, f.keys);
    auto w = Make(f.make);
    std::int32_t end = 1;
    std::string whose;
    // A script with too few keys ends in EndProgramSignal. It is caught here so that the case is
    // reported with the screen's text and the next case still runs.
    try {
      switch (c.over) {
        case Over::Amount:
          (void)w->Call(WriterCall::First, Line(0, 1));
          (void)w->Call(WriterCall::Employee, LineOf(1, 2, c.amount));
          // A comes first and fits, B is over, so the message must name B and not the first
          // employee or the file as a whole.
          end = 2;
          whose = "EMPLOYEE 001000013";
          break;
        case Over::Total:
          // The same employee is handed over again and again with an amount that fits by itself,
          // so nothing but the sum can be over; the sequence numbers still run from 1.
          for (int k = 1; k <= c.employees; ++k)
            (void)w->Call(k == 1 ? WriterCall::First : WriterCall::Employee, LineOf(0, k, c.amount));
          end = c.employees;
          whose = "THE TOTAL";
          break;
        case Over::Count:
          (void)w->Call(WriterCall::First, Line(0, 1));
          // One employee and a made-up count in the end call are enough, as the writers take the
          // number from that call and need not be handed 10000 lines or more. The two formats
          // below get their number elsewhere and need a second line.
          end = c.count;
          whose = "THE NUMBER OF EMPLOYEES";
          // This format has no count field, so the sequence number of B is what overflows, 100000
          // in five places, and the message names B.
          if (f.make == WriteThaiDanuBankFile) {
            (void)w->Call(WriterCall::Employee, Line(1, c.count));
            whose = "EMPLOYEE 001000013";
          }
          // This format counts its employees from the file's length. An employee with sequence
          // 100000 becomes record 100001, behind the header, which stretches the file to 100001 *
          // 80 = 8000080 bytes without the lines between being handed over.
          if (f.make == WriteThanachartBankFile) {
            (void)w->Call(WriterCall::Employee, Line(1, c.count));
            ASSERT_EQ(dir.Read("MASTER/nbank.TXT").size(), (c.count + 1) * 80u);
          }
          break;
      }
    } catch (const platform::EndProgramSignal&) {
      ADD_FAILURE() << "keys ran out:\n" << platform::ScreenText(run.screen());
      continue;
    }
    // After a stop the end call answers with no file, the same as after Esc; the text in
    // StopMessage() is what tells the two apart.
    EXPECT_TRUE(w->Call(WriterCall::End, End(end)).empty());
    EXPECT_EQ(w->StopMessage(), whose + ": TOO LARGE FOR THE FILE, AT MOST " + c.largest + " - NO FILE");
    // Unlike after Esc, where some formats leave a file behind, a stop has to remove them, and for
    // the two-file format that means both.
    for (const std::string& file : f.files) EXPECT_FALSE(dir.Exists("MASTER/" + file)) << file;
    EXPECT_FALSE(run.keys.KeysLeft());
  }
}

}  // namespace

namespace {

// Mahanakorn's hashes: the account's value plus the amount, per employee
// and over the file, in satang; check values that keep their last digits.
TEST_F(BankFormatsTest, MahanakornsHashTotalsKeepTheirLastDigitsAndAreExact) {
  struct Paid {
    const char* account;
    double amount;
  };
  struct Case {
    const char* name;
    std::vector<Paid> paid;
    std::vector<std::string> lineHashes;  // offset 43 of each detail (12)
    const char* hashTotal;                // offset 26 of the trailer (13)
    const char* total;                    // offset 13 of the trailer (13)
  };
  // Eleven is the smallest number of such lines that passes 13 digits: ten line hashes of
  // 999999999901 make 9999999999010, and one more brings a 14th digit, which the trailer drops
  // from the front.
  std::vector<Paid> nines(11, Paid{"9999999999", 0.01});
  // The last case also shows that the file's hash adds up the whole line hashes, not the cut ones:
  // its detail has 000009999899, but the trailer has 1000009999899.
  const Case cases[] = {
      {"one employee", {{"1234567890", 1000.00}}, {"123456889000"}, "0123456889000", "0000000100000"},
      {"two employees",
       {{"1000000001", 10.50}, {"2000000002", 20.25}},
       {"100000001150", "200000002225"},
       "0300000003375",
       "0000000003075"},
      // 999,999,999,999.01 satang-wise eleven times: 10,999,999,998,911.
      {"a hash total past 13 digits", nines, std::vector<std::string>(11, "999999999901"), "0999999998911",
       "0000000000011"},
      // The line hash keeps its last 12 digits: 1,000,009,999,899.
      {"a line hash past 12 digits", {{"9999999999", 99999.99}}, {"000009999899"}, "1000009999899", "0000009999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearWorkFiles();
    ScriptConsole run;
    Today(run, "{Enter} {Enter} {Enter}");
    auto w = Make(WriteMahanakornBankFile);
    for (std::size_t k = 0; k < c.paid.size(); ++k) {
      TransferLine t = Line(0, static_cast<std::int32_t>(k + 1));
      t.account = c.paid[k].account;
      t.amount = c.paid[k].amount;
      (void)w->Call(k == 0 ? WriterCall::First : WriterCall::Employee, t);
    }
    ASSERT_EQ(w->Call(WriterCall::End, End(static_cast<std::int32_t>(c.paid.size()))), WriterAnswer{"SALARY.DAT"});
    const std::string file = dir.Read("MASTER/SALARY.DAT");
    // Header and trailer add two records of 82 bytes; the offsets below rest on this length, so a
    // wrong one stops the test.
    ASSERT_EQ(file.size(), (c.paid.size() + 2) * 82);
    // Record 0 is the header, so line k starts at (k + 1) * 82 and its hash 43 bytes further on:
    // for the first line that is byte 125.
    for (std::size_t k = 0; k < c.paid.size(); ++k) EXPECT_EQ(file.substr((k + 1) * 82 + 43, 12), c.lineHashes[k]);
    const std::string trailer = file.substr((c.paid.size() + 1) * 82);
    EXPECT_EQ(trailer.substr(26, 13), c.hashTotal);
    EXPECT_EQ(trailer.substr(13, 13), c.total);
    w->Release();
  }

  // A large file: 10,000 accounts 9999999999 with 0.01 each. A double
  // added up in baht is off in the low digits by then; in satang the total
  // is 9,999,999,999,010,000, of which the last 13 digits stand.
  ClearWorkFiles();
  ScriptConsole run;
  Today(run, "{Enter} {Enter} {Enter}");
  auto w = Make(WriteMahanakornBankFile);
  constexpr int kMany = 10000;
  for (int k = 1; k <= kMany; ++k) {
    TransferLine t = Line(0, k);
    t.account = "9999999999";
    t.amount = 0.01;
    (void)w->Call(k == 1 ? WriterCall::First : WriterCall::Employee, t);
  }
  ASSERT_EQ(w->Call(WriterCall::End, End(kMany)), WriterAnswer{"SALARY.DAT"});
  const std::string file = dir.Read("MASTER/SALARY.DAT");
  ASSERT_EQ(file.size(), (kMany + 2) * 82u);
  const std::string trailer = file.substr((kMany + 1) * 82u);
  // The hash total has 16 digits, so three are dropped at the front, while the paid total, 10000
  // times one satang, is far below its width and shows the same digits as the count.
  EXPECT_EQ(trailer.substr(7, 6), "010000");
  EXPECT_EQ(trailer.substr(26, 13), "9999999010000");
  EXPECT_EQ(trailer.substr(13, 13), "0000000010000");
  w->Release();
}

// Nakornthon's batch control: the year and the days since 1 January of the
// credit date; the bank code from the account's fourth character.
TEST_F(BankFormatsTest, NakornthonsDayOfTheYearAndBankCode) {
  struct Day {
    const char* date;  // typed over today's, the dashes stepped over
    const char* yearAndDays;
  };
  // The first of January is 0000 and the last of December 0364, or 0365 in a leap year. The first
  // of March is 59 in a plain year and 60 in a leap year, when 59 belongs to the 29th of February.
  const Day days[] = {
      {"01012003", "20030000"}, {"05062003", "20030155"}, {"31122003", "20030364"}, {"01032003", "20030059"},
      {"29022004", "20040059"}, {"01032004", "20040060"}, {"31122004", "20040365"},
  };
  for (const Day& d : days) {
    SCOPED_TRACE(d.date);
    ClearWorkFiles();
    ScriptConsole run;
    // The date is typed as eight digits over the one shown, and the last field, the branch, is
    // left at its default, for it has no part in the eight characters compared.
    Today(run, std::string("\"SSCLTD1\" {Enter} \"") + d.date + "\" {Enter} {Enter}");
    auto w = Make(WriteNakornthonBankFiles);
    (void)w->Call(WriterCall::First, Line(0, 1));
    ASSERT_EQ(w->Call(WriterCall::End, End(1)), (WriterAnswer{"POP802", "POP801"}));
    EXPECT_EQ(dir.Read("MASTER/POP801").substr(17, 8), d.yearAndDays);
    w->Release();
  }
  struct Bank {
    const char* account;
    const char* code;
  };
  // The fourth character decides: 1123456789's is "3".
  const Bank banks[] = {{"1121456789", "020"}, {"0001000000", "020"}, {"1123456789", "026"}, {"1230000000", "026"}};
  // The four accounts go through one run, so the code has to be worked out line by line: a fourth
  // digit of 1 gives 020, and 3 or 0 gives 026.
  ClearWorkFiles();
  ScriptConsole run;
  Today(run, "\"SSCLTD1\" {Enter} {Enter} {Enter}");
  auto w = Make(WriteNakornthonBankFiles);
  for (std::size_t k = 0; k < std::size(banks); ++k) {
    TransferLine t = Line(0, static_cast<std::int32_t>(k + 1));
    t.account = banks[k].account;
    (void)w->Call(k == 0 ? WriterCall::First : WriterCall::Employee, t);
  }
  ASSERT_FALSE(w->Call(WriterCall::End, End(4)).empty());
  const std::string pop802 = dir.Read("MASTER/POP802");
  // This file has no header, so line k's bank code stands at k * 406 + 17, which is 17, 423, 829
  // and 1235.
  for (std::size_t k = 0; k < std::size(banks); ++k) EXPECT_EQ(pop802.substr(k * 406 + 17, 3), banks[k].code) << k;
  w->Release();
}

// Thanachart reads record 1 back and counts the employee records from the
// file's length through a second opening, which stays open until the
// program ends; the run's lock on the file is the first opening's alone.
TEST_F(BankFormatsTest, ThanachartsSecondOpeningOutlivesTheRun) {
  ScriptConsole run;
  Today(run, "\"M\" {Enter} \"AC0001\" {Enter} {Enter} {Enter}");
  auto w = Make(WriteThanachartBankFile);
  (void)w->Call(WriterCall::First, Line(0, 1));
  // The second opening has the file number 27 above the one in a default WriterSetup, so the test
  // and the writer have to agree on this distance.
  const int second = WriterSetup{}.fileNumber + 27;
  EXPECT_TRUE(platform::CurrentFiles().IsOpen(second));
  (void)w->Call(WriterCall::Employee, Line(1, 2));
  ASSERT_EQ(w->Call(WriterCall::End, End(2)), WriterAnswer{"nbank.TXT"});
  // Two employees and the first record make 240 bytes, and 240 / 80 - 1 gives the 2 expected here
  // in the count field.
  EXPECT_EQ(dir.Read("MASTER/nbank.TXT").substr(53, 5), "00002");
  // A separate Files object plays the part of another program. It can open the file beside the
  // writer's openings, but it cannot lock it while the writer holds its lock.
  platform::Files other;
  ASSERT_EQ(other.TryOpen(1, "..\\MASTER\\nbank.TXT", platform::FileMode::Random, 80), 0);
  EXPECT_EQ(other.TryLock(1), platform::err::kFileInUse);
  // Release() gives up the lock but not the second opening. If that opening held a lock too, the
  // next attempt would still be refused.
  w->Release();
  EXPECT_EQ(other.TryLock(1), 0);
  EXPECT_TRUE(platform::CurrentFiles().IsOpen(second));
}

}  // namespace
