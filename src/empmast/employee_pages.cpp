/*
 * Lets the clerk pick an employee, choose one of four tabs and edit the page behind it, round
 * after round. The selection loop hands the chosen employee to the tab loop, which locks the
 * person record and calls the salary editor or builds one of the page objects here. The shared
 * runner then opens and locks the page's own record, lets the page build its fields and fill them,
 * and edits until the record is written or the clerk gives up. A page object keeps the record as
 * read, and storing starts from that copy, so data the page does not show survives. Fields are
 * addressed by number from 1, in the order they were added.
 */
#include "empmast/employee_pages.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "empmast/employee_page.hpp"
#include "empmast/salary_page.hpp"
#include "empmast/select_periods.hpp"
#include "frame/program_frame.hpp"
#include "lib/help.hpp"
#include "lib/module_screen.hpp"
#include "lib/satang.hpp"
#include "lib/widgets.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keys.hpp"
#include "records/codec.hpp"
#include "records/employment_checks.hpp"
#include "records/marker.hpp"
#include "records/month_year.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_records.hpp"
#include "screens/employee_selection.hpp"
#include "screens/entry_form.hpp"
#include "text/basic.hpp"
#include "text/tis620.hpp"

namespace payroll::empmast {

namespace {

namespace keys = platform::keys;
namespace kind = lib::field_kind;
using platform::CurrentFiles;
using platform::Outcome;
using records::PayrollRecord;
using records::PersonalPayRecord;
using screens::ChoiceCoding;
using screens::EntryField;
using screens::EntryForm;
using screens::FieldMove;
using screens::InputLanguage;

constexpr int kF5 = keys::kExtendedBase + keys::F(5);
constexpr int kF8 = keys::kExtendedBase + keys::F(8);
// Screen columns of the box edges, shared by the pages run here; the loan page also places its F8
// label by the right edge.
constexpr int kBoxLeft = 5, kBoxRight = 75;

// A language flag of 0 means Thai and the Buddhist era, any other value English and the Christian
// era.
std::int16_t Era(int languageFlag) { return languageFlag != 0 ? records::kChristianEra : records::kBuddhistEra; }

// Dates are stored in the Buddhist era and shown in the era of the
// language. A date never filled in shows as the mask, which the date check
// takes as it stands (blanks would be turned into it by the first Enter,
// which then seems to do nothing), and is stored as it stands.
constexpr std::string_view kDateMask = "DD-MM-YYYY";
// Blanks and the mask both count as no date, so neither reaches the era conversion.
bool IsNoDate(std::string_view date) { return text::Trim(date).empty() || date == kDateMask; }
// Goes from the stored era to the era of the language: with English on, a stored year 2530 shows
// as 1987, and with Thai on it stays 2530.
std::string ShownDate(std::string_view stored, int languageFlag) {
  if (IsNoDate(stored)) return std::string(kDateMask);
  return records::ValidateDateEntry(stored, records::kBuddhistEra, Era(languageFlag));
}
// The reverse of ShownDate, except that a missing date is handed back untouched: the mask is
// stored as the mask, not as blanks.
std::string StoredDate(std::string_view shown, int languageFlag) {
  if (IsNoDate(shown)) return std::string(shown);
  return records::ValidateDateEntry(shown, Era(languageFlag), records::kBuddhistEra);
}

// The check of a typed date: a bad part comes back as "DD", "MM" or "YYYY"
// and the field is edited again.
bool CheckDate(EntryForm& form, int i, int languageFlag) {
  // A reference into the form, so the assignment below changes what the clerk sees and edits next.
  std::string& value = form.Value(i);
  // The era is the same on both sides, so the year is not converted here; the call serves only to
  // validate. Conversion waits until StoredDate.
  const std::string checked = records::ValidateDateEntry(value, Era(languageFlag), Era(languageFlag));
  // An unchanged text means the date was accepted; a different one is put in the field and
  // redrawn, and false keeps the clerk there.
  if (checked == value) return true;
  value = checked;
  form.DrawField(i);
  return false;
}

// ---------------------------------------------------------------------------
// Page 1: the personal page ("P!PerPay.DAT").

class PersonalPage : public EmployeePage {
 public:
  using EmployeePage::EmployeePage;
  std::string FileName() const override { return PersonalPayRecord::kFileName; }
  int RecordLength() const override { return PersonalPayRecord::kLength; }

  // Adds the fields in table order, which fixes the numbers 1 to 8 that Load, CheckField and Store
  // use. A row inserted in the middle shifts the numbers after it, and those methods must follow.
  void Build(EntryForm& form) override {
    struct Row {
      std::string english, thai;
      int length, kind;
      InputLanguage keyboard;
    };
    // The rows with empty labels are the second lines of the two addresses and count as fields 2
    // and 4, which makes the birthday field 5.
    const Row rows[] = {
        {"Address (thai)", "ที่อยู่(ไทย)"_tis, 40, kind::kText, InputLanguage::Thai},
        {"", "", 40, kind::kText, InputLanguage::Thai},
        {"Address (Eng.)", "ที่อยู่(อังกฤษ)"_tis, 40, kind::kText, InputLanguage::English},
        {"", "", 40, kind::kText, InputLanguage::English},
        {"Birthday", "วันเกิด"_tis, 10, kind::kDigits, InputLanguage::English},
        {"Nation", "สัญชาติ"_tis, 15, kind::kText, InputLanguage::Thai},
        {"PerNo.", "บัตรประชาชน"_tis, 13, kind::kText, InputLanguage::English},
        {"Stat.PerNo.", "ออกให้ ณ เขต"_tis, 30, kind::kText, InputLanguage::Thai},
    };
    int row = 13;
    // The row number rises by one with each field, so the eight fields fill screen rows 13 to 20.
    for (const Row& r : rows) form.Add(TypedField(row++, 31, r.length, r.kind, Label(r.english, r.thai), r.keyboard));
  }

  Outcome Load(EntryForm& form, std::string_view bytes, int) override {
    // Kept before the marker is tested, because Store needs the record even when it was never
    // filled in.
    read_ = records::Decode<PersonalPayRecord>(bytes);
    // Without the marker the bytes are not taken as data: the fields keep what Build gave them,
    // and Done still lets the page open for a first entry.
    if (!records::HasMarker(read_)) return Outcome::Done;
    form.Value(1) = read_.ThaiAddress1.str();
    form.Value(2) = read_.ThaiAddress2.str();
    form.Value(3) = read_.EnglishAddress1.str();
    form.Value(4) = read_.EnglishAddress2.str();
    form.Value(5) = ShownDate(read_.BirthDate.view(), lang_);
    form.Value(6) = read_.Nationality.str();
    form.Value(7) = read_.IdCardNumber.str();
    form.Value(8) = read_.IdCardIssuedAt.str();
    return Outcome::Done;
  }

  // The birthday is the one field with a check of its own; the others pass at once.
  bool CheckField(EntryForm& form, int i) override { return i != 5 || CheckDate(form, i, lang_); }

  std::string Store(const EntryForm& form) const override {
    // Works on a copy, so read_ stays as loaded and Store can run again after a write that failed.
    PersonalPayRecord r = read_;
    // Must come before the assignments: it prepares a record that was never built, and run later
    // it could wipe what the clerk typed.
    records::BlankIfUninitialised(r, records::BlankOptions::EmployeeMaster());
    r.ThaiAddress1 = form.Value(1);
    r.ThaiAddress2 = form.Value(2);
    r.EnglishAddress1 = form.Value(3);
    r.EnglishAddress2 = form.Value(4);
    r.BirthDate = StoredDate(form.Value(5), lang_);
    r.Nationality = form.Value(6);
    r.IdCardNumber = form.Value(7);
    r.IdCardIssuedAt = form.Value(8);
    // The marker is what makes the next Load take the fields from this record.
    r.RecordMarker = records::kRecordMarker;
    return records::Encode(r);
  }

 private:
  PersonalPayRecord read_;
};

// ---------------------------------------------------------------------------
// Page 3: the insurance and tax page ("P!Roll.DAT").

// Whole-baht fields of the payroll record: blank bytes read as 0.
template <class Int>
Int WholeBaht(Int stored) {
  // Builds the number whose bytes are all blanks (0x20) in the width of the field: 0x2020, or
  // 8224, for two bytes and 0x20202020 for four. A stored value equal to it gives 0.
  Int blanks = 0;
  for (std::size_t k = 0; k < sizeof(Int); ++k) blanks = static_cast<Int>((blanks << 8) | 0x20);
  return stored == blanks ? 0 : stored;
}

class InsuranceTaxPage : public EmployeePage {
 public:
  // Field numbers in the order of the Add calls in Build, not in screen order: the three amounts
  // on the right of rows 21 to 23 come last. Enum and Add calls must be changed together.
  enum Field {
    kInsurance = 1, kTaxNumber, kMarital, kFiling, kChildrenStudying, kChildrenNotStudying, kTaxCondition,
    kLifeInsurance, kSocSecTable, kFundStart, kFundTable, kFundJoin, kDonation, kLoanInterestPaid,
    kSpousePremium, kEducationDonation, kSportDonation
  };
  using EmployeePage::EmployeePage;
  std::string FileName() const override { return PayrollRecord::kFileName; }
  int RecordLength() const override { return PayrollRecord::kLength; }
  bool UsesPayGroups() const override { return true; }
  // The last field is on row 23 and the box ends two rows below it, on row 25, so that row has to
  // be saved and put back.
  bool SavesBottomRow() const override { return true; }

  void Build(EntryForm& form) override {
    std::vector<std::string> children, tables;
    for (int k = 1; k <= 9; ++k) children.push_back(std::to_string(k));
    // Zero comes after 1 to 9, so it is choice number 10; the coding passed with the list turns
    // choices into stored values.
    children.push_back("0");
    // The codes run from "01" to "20" with a leading zero, the same form that TableCode falls back
    // to.
    for (int k = 1; k <= 20; ++k) tables.push_back(text::ZeroPad(k, 2));
    const ChoiceCoding countCoding{1, true, 1}, conditionCoding{3, false, 1}, tableCoding{1, false, 2};
    const auto english = InputLanguage::English;
    const std::string thaiState[] = {"ใหม่"_tis, " มี "_tis, " รอ "_tis};
    const std::string thaiMarital[] = {" โสด"_tis, "สมรส"_tis};
    const std::string thaiFiling[] = {"ยื่นรวม"_tis, "แยกยื่น"_tis};
    const std::vector<std::string> conditions{"หัก ณ ที่จ่าย "_tis, "ออกตลอดไป     "_tis, "ออกครั้งเดียว "_tis};
    // The number of English texts also tells how many Thai ones are copied, so each Thai array
    // must hold at least as many entries as the English list beside it.
    auto options = [&](std::vector<std::string> englishTexts, const std::string* thai) {
      if (English()) return englishTexts;
      return std::vector<std::string>(thai, thai + englishTexts.size());
    };
    // The order new, has a number, waiting is relied on by Load, which sets "1" to "3", and by the
    // switch in Store.
    form.Add(ChoiceField(13, 31, 10, Label("INS", "ประกันสังคม"_tis), options({" NEW", "HAVE", "WAIT"}, thaiState)));
    form.Add(TypedField(14, 31, 10, kind::kCode, Label("TAX NO.", "เลขที่ภาษี"_tis), english));
    form.Add(ChoiceField(15, 31, 4, Label("STATUS MARRIED", "สถานภาพสมรส"_tis), options({" NOT", "HAVE"}, thaiMarital)));
    form.Add(ChoiceField(16, 31, 7, Label("KIND OF SENDTAX", "การยื่นภาษี"_tis), options({"CONJOIN", " DETACH"}, thaiFiling)));
    form.Add(ChoiceField(17, 31, 1, Label("STUDY CHILDEN", "บุตรที่ศึกษา"_tis), children, countCoding));
    form.Add(ChoiceField(18, 31, 1, Label("NO STUDY CHI.", "บุตรที่ยังไม่ศึกษา"_tis), children, countCoding));
    form.Add(ChoiceField(18, 60, 14, Label("COND.TAX", "หักภาษีแบบ"_tis), conditions, conditionCoding));
    form.Add(TypedField(19, 31, kAmountCode, kind::kDecimalNumber, Label("INSURANCE", "เบี้ยประกันชีวิต"_tis), english));
    form.Add(ChoiceField(19, 65, 2, Label("TABLE.INS", "ตารางประกันสังคม"_tis), tables, tableCoding));
    form.Add(TypedField(20, 31, 10, kind::kDigits, Label("START PRO.FUND", "วันเริ่มกองทุนสำรองฯ"_tis), english));
    form.Add(ChoiceField(20, 65, 2, Label("TABLE.POOL", "ตารางกองทุนสำรองฯ"_tis), tables, tableCoding));
    form.Add(TypedField(21, 31, 10, kind::kDigits, Label("DATE PRO.FUND", "วันเข้ากองทุนสำรองฯ"_tis), english));
    form.Add(TypedField(22, 31, kAmountCode, kind::kDecimalNumber, Label("DONATE MONEY", "เงินบริจาค"_tis), english));
    form.Add(TypedField(23, 31, kAmountCode, kind::kDecimalNumber, Label("INTEREST BANK", "ดอกเบี้ย"_tis), english));
    form.Add(TypedField(21, 60, kAmountCode, kind::kDecimalNumber, Label("SPOUSE INS.", "เบี้ยคู่สมรส"_tis), english));
    form.Add(TypedField(22, 60, kAmountCode, kind::kDecimalNumber, Label("EDU.DONATE", "การศึกษา"_tis), english));
    form.Add(TypedField(23, 60, kAmountCode, kind::kDecimalNumber, Label("SPORT DONATE", "การกีฬา"_tis), english));
    // These six fields stand in the right half of the box, at column 60 or 65. Their labels start
    // together at column 44, to the right of the ten-column dates that begin at column 31.
    for (int i : {kTaxCondition, kSocSecTable, kFundTable, kSpousePremium, kEducationDonation, kSportDonation})
      form.Field(i).labelColumn = 44;
  }

  Outcome Load(EntryForm& form, std::string_view bytes, int) override {
    read_ = records::Decode<PayrollRecord>(bytes);
    if (!records::HasMarker(read_)) return Outcome::Done;
    const std::string_view number = read_.SocSecNumber.view();
    // The state is not stored but worked out from the number: a leading blank gives 1 (new), no
    // blank at all gives 2 (has a number), and a number that starts but has a blank later, such as
    // "123" followed by blanks, gives 3 (waiting).
    form.Value(kInsurance) = number[0] == ' ' ? "1" : number.find(' ') == std::string_view::npos ? "2" : "3";
    form.Value(kTaxNumber) = read_.TaxNumber.str();
    form.Value(kMarital) = read_.MaritalStatus.str();
    form.Value(kFiling) = read_.TaxFilingKind.str();
    form.Value(kChildrenStudying) = read_.ChildrenStudying.str();
    form.Value(kChildrenNotStudying) = read_.ChildrenNotStudying.str();
    form.Value(kTaxCondition) = read_.TaxCondition.str();
    form.Value(kLifeInsurance) = AmountText(read_.LifeInsurancePremium);
    // The code passes through TableCode so that a record without a table shows the first one
    // instead of an empty choice.
    form.Value(kSocSecTable) = TableCode(read_.SocSecTable.view());
    form.Value(kFundStart) = ShownDate(read_.FundStartDate.view(), lang_);
    form.Value(kFundTable) = TableCode(read_.FundTable.view());
    form.Value(kFundJoin) = ShownDate(read_.FundJoinDate.view(), lang_);
    form.Value(kDonation) = AmountText(read_.Donation);
    form.Value(kLoanInterestPaid) = AmountText(read_.LoanInterestPaid);
    // The last three amounts are whole numbers in the record and may hold blank bytes, so they go
    // through WholeBaht before they are formatted.
    form.Value(kSpousePremium) = AmountText(WholeBaht(read_.SpousePremium));
    form.Value(kEducationDonation) = AmountText(WholeBaht(read_.EducationDonation));
    form.Value(kSportDonation) = AmountText(WholeBaht(read_.SportDonation));
    return Outcome::Done;
  }

  bool CheckField(EntryForm& form, int i) override {
    switch (i) {
      case kFundStart:
      case kFundJoin:
        return CheckDate(form, i, lang_);
      case kSpousePremium:
        // The premium is stored through CInt as a 16-bit integer, whose highest value is 32767.
        return CheckWholeBaht(form, i, 32767);
      case kEducationDonation:
      case kSportDonation:
        // No upper limit is given here, so only an amount that rounds below zero is refused.
        return CheckWholeBaht(form, i, std::nullopt);
      default:
        return true;
    }
  }

  std::string Store(const EntryForm& form) const override {
    PayrollRecord r = read_;
    records::BlankIfUninitialised(r, records::BlankOptions::EmployeeMaster());
    switch (form.ChoiceNumber(kInsurance)) {
      case 1:  // new: no number yet
        // An empty number reads back as blanks, which Load shows as choice 1.
        r.SocSecNumber = "";
        break;
      case 2:  // has a number: the stored one, or a stand-in until it is known
        // The test is the one Load uses for choice 2, so a complete number is left as it was read
        // when the page is saved again.
        if (r.SocSecNumber.view().find(' ') != std::string_view::npos) r.SocSecNumber = "1234567890";
        break;
      default:  // waiting for the number
        // Three digits with blanks behind them are what Load recognises as waiting, so the state
        // survives without a field of its own.
        r.SocSecNumber = "123";
        break;
    }
    r.TaxNumber = form.Value(kTaxNumber);
    r.MaritalStatus = form.Value(kMarital);
    r.TaxFilingKind = form.Value(kFiling);
    r.ChildrenStudying = form.Value(kChildrenStudying);
    r.ChildrenNotStudying = form.Value(kChildrenNotStudying);
    r.TaxCondition = form.Value(kTaxCondition);
    r.LifeInsurancePremium = text::Val(form.Value(kLifeInsurance));
    // The table is stored as its code, taken from the choice number, not from the text on the
    // screen.
    r.SocSecTable = ChosenTable(form, kSocSecTable);
    r.FundStartDate = StoredDate(form.Value(kFundStart), lang_);
    r.FundTable = ChosenTable(form, kFundTable);
    r.FundJoinDate = StoredDate(form.Value(kFundJoin), lang_);
    r.Donation = text::Val(form.Value(kDonation));
    r.LoanInterestPaid = text::Val(form.Value(kLoanInterestPaid));
    // The three whole-baht amounts are rounded on the way in, half to even: 2.50 becomes 2 and
    // 3.50 becomes 4. CheckWholeBaht judges the amount after the same rounding.
    r.SpousePremium = text::CInt(text::Val(form.Value(kSpousePremium)));
    r.EducationDonation = text::CLng(text::Val(form.Value(kEducationDonation)));
    r.SportDonation = text::CLng(text::Val(form.Value(kSportDonation)));
    r.RecordMarker = records::kRecordMarker;
    return records::Encode(r);
  }

 private:
  // A table code that is blank or starts with a zero byte is table "01".
  static std::string TableCode(std::string_view stored) {
    // The blank test comes first and also catches an empty view, so stored[0] is read only when
    // there is a first byte.
    if (text::Trim(stored).empty() || stored[0] == '\0') return "01";
    return std::string(stored);
  }
  static std::string ChosenTable(const EntryForm& form, int i) {
    // Uses the coding and the option count of the field itself, so a longer list in Build needs no
    // change here.
    return form.Field(i).coding.ValueOf(form.ChoiceNumber(i), static_cast<int>(form.Field(i).options.size()));
  }
  // A whole-baht amount is stored rounded half to even; it must then fit
  // the field, or the field is edited again.
  bool CheckWholeBaht(EntryForm& form, int i, std::optional<int> highest) const {
    // The limit applies to the rounded amount: with a limit of 32767, an entry of 32767.40 passes
    // as 32767, while 32767.50 rounds to 32768 and is refused.
    const double rounded = std::nearbyint(text::Val(form.Value(i)));
    if (rounded >= 0 && (!highest || rounded <= *highest)) return true;
    std::string message;
    if (highest) {
      message = English() ? "MUST BE 0 TO " + std::to_string(*highest)
                          : "ต้องอยู่ระหว่าง 0 ถึง "_tis.str() + std::to_string(*highest);
    } else {
      message = English() ? std::string("MUST NOT BE BELOW 0") : "ต้องไม่น้อยกว่า 0"_tis.str();
    }
    // The typed amount stays in the field for correction, unlike a bad date, where CheckDate
    // replaces the text.
    form.FlashAtField(i, message);
    return false;
  }

  PayrollRecord read_;
};

// ---------------------------------------------------------------------------
// Page 4: the loan page ("P!Roll.DAT").

class LoanPage : public EmployeePage {
 public:
  // Field numbers in the order Build adds them; the F8 key walks the whole range from kLoanDate to
  // kPeriods.
  enum Field { kLoanDate = 1, kPrincipal, kInterest, kInstalment, kPeriods };
  // The file numbers and the person number are kept for BeforeWrite, which passes them on when the
  // loan totals need updating.
  LoanPage(int languageFlag, int personFile, int fileBase, std::int32_t personNumber)
      : EmployeePage(languageFlag), personFile_(personFile), fileBase_(fileBase), personNumber_(personNumber) {}
  std::string FileName() const override { return PayrollRecord::kFileName; }
  int RecordLength() const override { return PayrollRecord::kLength; }
  bool UsesPayGroups() const override { return true; }

  void Build(EntryForm& form) override {
    const auto english = InputLanguage::English;
    form.Add(TypedField(13, 31, 10, kind::kDigits, Label("DATE LOAN", "วันเริ่มกู้"_tis), english));
    form.Add(TypedField(14, 31, kAmountCode, kind::kDecimalNumber, Label("CAPITAL", "เงินต้นที่กู้"_tis), english));
    form.Add(TypedField(15, 31, kAmountCode, kind::kDecimalNumber, Label("INTEREST", "ยอดดอกเบี้ย"_tis), english));
    form.Add(TypedField(16, 31, kAmountCode, kind::kDecimalNumber, Label("INSTALMENT", "ผ่อนชำระงวดละ"_tis), english));
    // Filled in by hand because neither field helper makes the letter 'F', the entry that holds
    // one flag per payment.
    EntryField periods;
    periods.row = 17;
    periods.column = 31;
    // A starting width; Load resizes the field to the payments per month of the employee's pay
    // group.
    periods.length = 1;
    periods.kind = kind::kCode;
    periods.label = Label("TERM TO INS.", "หักเงินกู้ในงวด"_tis);
    periods.letter = 'F';
    form.Add(periods);
  }

  Outcome Load(EntryForm& form, std::string_view bytes, int payGroupFile) override {
    read_ = records::Decode<PayrollRecord>(bytes);
    // The pay group code and loan date are taken from a prepared copy, so a record never built
    // gives usable values, while read_ stays raw for the marker test.
    PayrollRecord r = read_;
    records::BlankIfUninitialised(r, records::BlankOptions::EmployeeMaster());
    int periods = 1;
    // Skipped makes RunEmployeePage release the record and leave without drawing the page, since
    // the width of the period field would be unknown.
    if (!platform::Ok(PaymentsPerMonth(payGroupFile, r.PayGroupCode.view(), periods))) return Outcome::Skipped;
    // Comes before the marker test so that an employee without a payroll record also gets the
    // right number of flags.
    form.Resize(kPeriods, periods);
    // Remembered in the stored era, for BeforeWrite to compare with the date being saved.
    readLoanDate_ = r.LoanDate.str();
    if (!records::HasMarker(read_)) return Outcome::Done;
    form.Value(kLoanDate) = ShownDate(read_.LoanDate.view(), lang_);
    form.Value(kPrincipal) = AmountText(read_.LoanPrincipal);
    form.Value(kInterest) = AmountText(read_.LoanInterest);
    form.Value(kInstalment) = AmountText(read_.LoanInstalment);
    // Turns the stored mask into one flag per payment; Store packs the flags back with
    // FlagsToNumber.
    form.Value(kPeriods) = lib::NumberToFlags(read_.LoanPeriodMask, periods);
    return Outcome::Done;
  }

  void DrawExtras(EntryForm& form) override {
    const std::string label = English() ? std::string(" F8 = END OF LOAD ") : "        F8 = สิ้นสุดการกู้  "_tis.str();
    lib::SetScreenColor(15, 6);
    // Sets the label on the bottom edge, ending just inside the right one: the English text has 18
    // characters, so it starts at column 57 and ends at column 74, beside the edge at 75.
    platform::Locate(form.Layout().box->bottom, kBoxRight - static_cast<int>(label.size()));
    platform::Print(label);
    // Puts the colours back so that later printing does not take on those of the label.
    platform::Color(7, 0);
  }

  bool CheckField(EntryForm& form, int i) override { return i != kLoanDate || CheckDate(form, i, lang_); }

  FieldMove OnKey(EntryForm& form, int i, int key) override {
    // Works from whichever field the cursor is in, unlike F5 below. An answer other than 1 leaves
    // the loan as it was.
    if (key == kF8) {
      // The end of the loan: saved, the loan fields go back to their
      // initial values and the loan totals are closed.
      if (lib::AskSaveChoice() != 1) return FieldMove::Stay();
      // Resets the form only; the record changes when Store takes these values over after the edit
      // has finished.
      for (int k = kLoanDate; k <= kPeriods; ++k) {
        form.Value(k) = form.InitialValue(k);
        form.DrawField(k);
      }
      // Tells BeforeWrite to close the totals. It is not cleared again, so a save repeated after a
      // failed write still ends the loan.
      endedLoan_ = true;
      return FieldMove::Finish();
    }
    // F5 opens the period selection only on the period field; elsewhere it goes on to the next
    // field like other keys.
    if (key == kF5 && i == kPeriods) {
      // The selection gets the current flags and returns the new ones, which replace the field's
      // value before it is redrawn.
      form.Value(kPeriods) = SelectPeriods(form.Value(kPeriods), "  ไม่หัก  /  หัก  "_tis, form.Field(kLoanDate).row, 50);
      form.DrawField(kPeriods);
      return FieldMove::Stay();
    }
    return FieldMove::Next();
  }

  Outcome BeforeWrite(EntryForm& form) override {
    const frame::FrameState& fs = frame::CurrentFrame();
    const records::TotalsContext context{fs.MasterFolder, fs.PeriodFolder, fs.WorkDate};
    // Converted back to the stored era first; compared as shown, an English date would differ from
    // the stored one in its year.
    const std::string loanDate = StoredDate(form.Value(kLoanDate), lang_);
    // Tested before the date comparison, because ending the loan also resets the date and could
    // otherwise be taken for a mere date change.
    if (endedLoan_)
      return records::UpdateEmployeeTotals(personFile_, fileBase_, personNumber_, loanDate,
                                           records::LoanTotalsMode::EndLoan, context);
    // The last seven characters are the month and year. A change from 01-05-2560 to 15-05-2560
    // leaves the totals alone, while one to 01-06-2560 updates them.
    if (text::Right(loanDate, 7) != text::Right(readLoanDate_, 7))
      return records::UpdateEmployeeTotals(personFile_, fileBase_, personNumber_, loanDate,
                                           records::LoanTotalsMode::LoanDateChanged, context);
    return Outcome::Done;
  }

  std::string Store(const EntryForm& form) const override {
    // Starts from the payroll record as read, which the insurance and tax page also edits, so the
    // fields of that page are carried through unchanged.
    PayrollRecord r = read_;
    records::BlankIfUninitialised(r, records::BlankOptions::EmployeeMaster());
    r.LoanDate = StoredDate(form.Value(kLoanDate), lang_);
    r.LoanPrincipal = text::Val(form.Value(kPrincipal));
    r.LoanInterest = text::Val(form.Value(kInterest));
    r.LoanInstalment = text::Val(form.Value(kInstalment));
    r.LoanPeriodMask = lib::FlagsToNumber(form.Value(kPeriods));
    r.RecordMarker = records::kRecordMarker;
    return records::Encode(r);
  }

 private:
  // The payments per month of the employee's pay group: the first record
  // with the code, in use or not. A blank code, no such record or a count
  // outside 0-5 gives 1.
  static Outcome PaymentsPerMonth(int file, std::string_view code, int& periods) {
    periods = 1;
    if (text::Trim(code).empty()) return Outcome::Done;
    auto& files = CurrentFiles();
    // Record numbers start at 1, and the search reads one by one until the code is found or the
    // file ends.
    for (long k = 1; k <= files.RecordCount(file); ++k) {
      std::string bytes;
      // A failed read is kept apart from a code that is not found: it stops the page from opening,
      // whereas a missing group falls back to one payment.
      if (!platform::Ok(files.Get(file, k, bytes))) return Outcome::Skipped;
      const auto group = records::Decode<records::PayGroupRecord>(bytes);
      // The codes are compared whole, without trimming, so trailing blanks count as part of them.
      if (group.PayGroupCode.view() != code) continue;
      // A count of 0 is accepted and leaves the field without flags; a count of 7 is passed over
      // and the 1 set at the start remains. Either way the search ends with this record.
      if (group.PaymentsPerMonth >= 0 && group.PaymentsPerMonth <= 5) periods = group.PaymentsPerMonth;
      return Outcome::Done;
    }
    return Outcome::Done;
  }

  int personFile_, fileBase_;
  std::int32_t personNumber_;
  PayrollRecord read_;
  // The loan date at loading, in the stored era; it is not updated after a save attempt.
  std::string readLoanDate_;
  bool endedLoan_ = false;
};

std::unique_ptr<EmployeePage> MakePage(int page, int languageFlag, int personFile, int fileBase,
                                       std::int32_t personNumber) {
  switch (page) {
    case kPersonalPage:
      return std::make_unique<PersonalPage>(languageFlag);
    case kInsuranceTaxPage:
      return std::make_unique<InsuranceTaxPage>(languageFlag);
    case kLoanPage:
      return std::make_unique<LoanPage>(languageFlag, personFile, fileBase, personNumber);
    default:
      // The salary page has its own editor and ends up here, as does an unknown number;
      // EditEmployeePages then does nothing.
      return nullptr;
  }
}

// ---------------------------------------------------------------------------
// The tab spinner.

struct Tab {
  const char* english;
  std::string thai;
  long helpTopic;
};
const Tab& TabOf(int page) {
  // Built once, on the first call, and kept for the rest of the run, so the references handed out
  // stay valid. The order must match the page constants 1 to 4.
  static const Tab kTabs[] = {{"<PERSONAL>", "ส่วนตัว"_tis, 2},
                              {"<SALARY>", "ค่าจ้าง"_tis, 3},
                              {"<INS./TAX>", "ประกันสังคม/ภาษี"_tis, 21},
                              {"<LOAD>", "เงินกู้"_tis, 22}};
  // A number out of range is drawn to the nearest page: 0 gives the personal tab and 9 the loan
  // tab.
  return kTabs[std::clamp(page, 1, 4) - 1];
}

// The tab spinner of one employee, until Esc. The person record is locked
// from the spinner until the chosen page returns; a lock given up ends the
// rounds (back to the selection).
void RunPageTabs(const screens::EmployeeSelection& employee, std::int16_t& salaryPasswordState) {
  auto& files = CurrentFiles();
  const int lang = frame::CurrentFrame().LanguageFlag;
  const long n = employee.personNumber;
  std::vector<std::string> labels;
  for (int p = 1; p <= 4; ++p) labels.push_back(PageTabLabel(p, lang));
  int page = kPersonalPage;
  for (;;) {
    // Taken anew in each round and released at its end, so the person record is free for a moment
    // between two pages.
    if (!platform::Ok(files.Lock(employee.personFile, n, n))) return;
    lib::SetScreenColor(15, 0);
    platform::Locate(10, 30);
    // Draws the angle brackets at columns 30 and 47; the spinner shows its labels in the 16
    // columns between them.
    platform::Print("<" + std::string(16, ' ') + ">");
    lib::SetScreenColor(7, 0);
    int key = 0, moved = 0;
    // The choice is also the starting point of the next round, so after a page closes the spinner
    // stands on that tab again.
    page = lib::ChooseOption(labels, 4, page, 10, 31, key, moved);
    const std::string title = "บันทึกประวัติ"_tis.str() + labels[static_cast<std::size_t>(page - 1)];
    // Unlocks before returning, because the unlock at the end of the loop is not reached on this
    // way out.
    if (key == keys::kEsc) {
      files.Unlock(employee.personFile, n, n);
      return;
    }
    // Help is shown for the tab the spinner stands on, and the loop then goes round without
    // opening a page.
    if (key == keys::kExtendedBase + keys::kF1) {
      lib::ShowHelp("EMPMAST", lang, PageHelpTopic(page));
    } else if (lib::CheckFreeMemory(15000) > 0) {
      // Both editors work from file number 11 upwards. The salary page also takes the password
      // state by reference, so a change made there lasts for later employees.
      if (page == kSalaryPage)
        EditSalaryPage(employee.personFile, employee.personNumber, 11, title, salaryPasswordState);
      else
        EditEmployeePages(employee.personFile, employee.personNumber, 11, title, page);
    }
    // Reached after help, after a page and when memory was too short to open one, so every lock of
    // a round that goes on is matched here.
    files.Unlock(employee.personFile, n, n);
  }
}

}  // namespace

std::string PageTabLabel(int page, int languageFlag) {
  const Tab& t = TabOf(page);
  return languageFlag != 0 ? std::string(t.english) : t.thai;
}

long PageHelpTopic(int page) { return TabOf(page).helpTopic; }

// The length is a plain width for text and dates, but for decimal numbers it carries a format code
// such as kAmountCode.
EntryField TypedField(int row, int column, int length, int fieldKind, std::string label, InputLanguage keyboard) {
  EntryField f;
  f.row = row;
  f.column = column;
  f.length = length;
  f.kind = fieldKind;
  f.label = std::move(label);
  f.letter = 'k';
  f.keyboard = keyboard;
  return f;
}

// The coding decides how a choice number becomes the stored value; callers that leave it out get
// the default coding.
EntryField ChoiceField(int row, int column, int length, std::string label, std::vector<std::string> options,
                       ChoiceCoding coding) {
  EntryField f;
  f.row = row;
  f.column = column;
  f.length = length;
  f.kind = kind::kCode;
  f.label = std::move(label);
  f.letter = 'C';
  f.options = std::move(options);
  f.coding = coding;
  return f;
}

std::string AmountText(double value) { return lib::FormatAmount(value, 1, kAmountCode); }

void EditEmployeePages(int personFile, std::int32_t personNumber, int f, const std::string& title, int page) {
  // A new page object is made for each visit and destroyed on return, so the record read and the
  // ended-loan state never pass to another employee.
  std::unique_ptr<EmployeePage> p = MakePage(page, frame::CurrentFrame().LanguageFlag, personFile, f, personNumber);
  if (p) RunEmployeePage(*p, f, personNumber, title, PageHelpTopic(page));
}

void RunEmployeePage(EmployeePage& p, int f, std::int32_t personNumber, const std::string& title, long helpTopic) {
  const frame::FrameState& fs = frame::CurrentFrame();
  auto& files = CurrentFiles();
  // Closes both file numbers whichever were opened, so all the early exits can share it.
  auto closeFiles = [&] {
    files.Close(f);
    files.Close(f + 1);
  };
  // The pay group file is tried only when the page's own file has opened and the page asks for it;
  // a failure of either ends the visit before anything is locked.
  if (!platform::Ok(files.Open(f, fs.MasterFolder + p.FileName(), platform::FileMode::Random, p.RecordLength())) ||
      (p.UsesPayGroups() && !platform::Ok(files.Open(f + 1, fs.PeriodFolder + records::PayGroupRecord::kFileName,
                                                     platform::FileMode::Random,
                                                     records::PayGroupRecord::kLength)))) {
    closeFiles();
    return;
  }
  // Locked before it is read and held until after the write, so no other station can change the
  // record between the two.
  if (!platform::Ok(files.Lock(f, personNumber, personNumber))) {
    closeFiles();
    return;
  }

  EntryForm form;
  // Build must come before Load, which fills the fields by number, and before the box is measured
  // from the first and last field.
  p.Build(form);
  std::string bytes;
  if (!platform::Ok(files.Get(f, personNumber, bytes)) || !platform::Ok(p.Load(form, bytes, f + 1))) {
    files.Unlock(f, personNumber, personNumber);
    closeFiles();
    return;
  }
  // The pay groups are read; f + 1 is free for the page's own use.
  files.Close(f + 1);

  screens::EntryFormLayout& layout = form.Layout();
  // The box reaches two rows above the first field and two below the last one added: rows 11 to 22
  // for the personal page. The field added last must therefore stand on the lowest row.
  layout.box = screens::FormBox{form.Field(1).row - 2, kBoxLeft, form.Field(form.Count()).row + 2, kBoxRight};
  layout.title = title;
  layout.helpFile = "EMPMAST";
  layout.helpTopic = helpTopic;

  lib::SavedCells bottomRow;
  if (p.SavesBottomRow()) {
    // The fifth argument chooses the direction: 0 saves the row here, and 1 puts it back after the
    // form has closed.
    lib::SaveRestoreScreenRow(25, 1, 79, 0, bottomRow);
    // The box covers the middle of the key bar: the ends of the key labels
    // it would leave standing are blanked with it.
    lib::PrintInColor(25, 1, 15, 6, std::string(80, ' '));
  }
  form.Draw(p);
  // A write given up writes nothing more and says so; the fields stay on
  // the page to be saved again.
  for (screens::EntryFormResult result = form.Edit(p); result.save; result = form.Edit(p, 1, true)) {
    // Made afresh on each attempt, so corrections typed after a failed write are included.
    const std::string record = p.Store(form);
    // The order matters: BeforeWrite may update the loan totals, and when it does not succeed the
    // record is not written. Only when both succeed does the loop end; otherwise the form is
    // edited again from field 1.
    if (platform::Ok(p.BeforeWrite(form)) && platform::Ok(files.Put(f, personNumber, record))) break;
    form.FlashAtField(1, screens::NotSavedMessage(fs.LanguageFlag));
  }
  form.Close();
  // Comes after the form is closed, so that the closing cannot overwrite the restored key bar.
  if (p.SavesBottomRow()) lib::SaveRestoreScreenRow(25, 1, 79, 1, bottomRow);
  files.Unlock(f, personNumber, personNumber);
  closeFiles();
}

void RunEmployeePageLoop(std::int16_t& salaryPasswordState) {
  // Declared outside the loop, so the selection screen gets the previous employee back in the next
  // round.
  screens::EmployeeSelection employee;
  for (;;) {
    screens::SelectEmployee(employee);
    // A blank code is tested before the status and ends the program part, closing file numbers 1
    // to 5 on the way.
    if (text::Trim(employee.code).empty()) {
      for (int n = 1; n <= 5; ++n) CurrentFiles().Close(n);
      return;
    }
    if (employee.status == screens::kSelectionEscape) return;
    // A status that is neither escape nor chosen falls through, and the selection is shown again.
    if (employee.status == screens::kSelectionChosen) RunPageTabs(employee, salaryPasswordState);
  }
}

}  // namespace payroll::empmast
