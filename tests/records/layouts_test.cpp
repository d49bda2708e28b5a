// Every shared layout keeps every byte, and its fields sit where the other
// programs of the suite read them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "company_folders.hpp"
#include "slot_fields.hpp"
#include "records/bank_branch_record.hpp"
#include "records/bank_run_records.hpp"
#include "records/codec.hpp"
#include "records/month_year.hpp"
#include "records/pay_adjustment_record.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "records/rate_tables.hpp"
#include "records/step_handoff_record.hpp"
#include "records/system_record.hpp"
#include "records/tax_records.hpp"
#include "records/user_rights.hpp"

using namespace payroll::records;
using payroll::testing::DistinctBytes;

namespace {

// Empty fixture that carries a layout type. The type list below feeds it, and gtest runs the round
// trip once per listed record, so a new shared layout joins the check by being added there.
template <class R>
class EveryLayout : public ::testing::Test {};

using Layouts = ::testing::Types<PersonRecord, RecordNumberEntry, WorkStatusRecord, PayGroupRecord,
                                 PersonalPayRecord, PayrollRecord, PeriodPayRecord, YearRecord, MonthRecord,
                                 UserAccountRecord, UserRightsRecord, EmployeeAccessRecord, BankBranchRecord,
                                 StepHandoffRecord, PayAdjustmentRecord, OvertimeRateRecord, PayItemRecord,
                                 CalcBaseRecord, FundConditionRecord, FundTableRecord, SocialSecurityRecord,
                                 TaxParameterRecord, TaxBracketRecord, PayrollExtraRecord, MenuChoiceRecord,
                                 SelectionEntry, CompanyRecord, SystemRecord, ReturnProgramRecord>;
TYPED_TEST_SUITE(EveryLayout, Layouts);

// Starts from raw bytes, not from filled-in fields, so the bytes under unused fields and odd
// patterns under numbers have to come back too. The comparison is made on bytes because a pattern
// may decode to a NaN, which is not equal even to itself.
TYPED_TEST(EveryLayout, EveryByteSurvivesARoundTrip) {
  for (unsigned seed : {1u, 100u}) {
    const std::string raw = DistinctBytes(TypeParam::kLength, seed);
    EXPECT_EQ(Encode(Decode<TypeParam>(raw)), raw) << "seed " << seed;
  }
}

// Where each field of a layout starts, and its width, as the codec lays it out.
struct FieldPlace {
  std::size_t offset;
  std::size_t width;
  bool operator==(const FieldPlace&) const = default;
};
// Visitor for a record's Visit, which calls it with a field's name and value in layout order.
// Offsets come from adding up widths: in PersonRecord, EmployeeCode takes 9 bytes from 0, so
// ThaiName starts at 9, and its 40 bytes put EnglishName at 49.
struct PlaceRecorder {
  std::map<std::string, FieldPlace> places;
  std::vector<std::string> order;
  std::size_t pos = 0;
  template <class T>
  void operator()(const char* name, const T&) {
    // A fresh counter makes the total the width of this field alone. It measures an empty value of
    // the same type, so the width does not depend on what the record holds.
    payroll::records::detail::Counter c;
    T dummy{};
    c("", dummy);
    places[name] = {pos, c.total};
    order.push_back(name);
    pos += c.total;
  }
};
template <class R>
PlaceRecorder PlacesOf() {
  R r{};
  PlaceRecorder p;
  r.Visit(p);
  return p;
}

struct Expected {
  const char* name;
  std::size_t offset;
  std::size_t width;
};

// Checks the layout's fields against a table copied from the file's
// description: same names, in order, at the same offsets and widths.
template <class R>
void ExpectFields(const std::vector<Expected>& table) {
  PlaceRecorder p = PlacesOf<R>();
  // Stops here when the number of fields differs, because the loop indexes the recorded order by
  // table position and would run past its end if a field were missing.
  ASSERT_EQ(p.order.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(p.order[i], table[i].name);
    // A name the record lacks gets a new {0, 0} entry from the map, so it shows up as a mismatch
    // against a row of real width. The parentheses keep the comma inside the braces from splitting
    // the macro's arguments.
    EXPECT_EQ(p.places[table[i].name], (FieldPlace{table[i].offset, table[i].width})) << table[i].name;
  }
}

// The last field ends at 128 + 22 = 150, the length of the record. Unused stretches are listed as
// well, since leaving one out of the layout would shift the fields after it.
TEST(LayoutOffsets, PersonRecord) {
  ExpectFields<PersonRecord>({{"EmployeeCode", 0, 9}, {"ThaiName", 9, 40}, {"EnglishName", 49, 40},
                              {"TitleCode", 89, 1}, {"WorkStatusCode", 90, 2}, {"DepartmentCode", 92, 10},
                              {"StartDate", 102, 10}, {"ResignDate", 112, 10}, {"Unused122", 122, 4},
                              {"PersonFlag", 126, 1}, {"PayRecordsMade", 127, 1}, {"Unused128", 128, 22}});
}

TEST(LayoutOffsets, PayGroupRecord) {
  ExpectFields<PayGroupRecord>(
      {{"PayGroupCode", 0, 2}, {"PayGroupName", 2, 20}, {"TaxPayer", 22, 1}, {"TaxPeriod", 23, 1},
       {"TaxMethod", 24, 1}, {"LumpRate", 25, 4}, {"RoundingMethod", 29, 1}, {"PaymentsPerMonth", 30, 2},
       {"SalaryPeriodMask", 32, 2}, {"RegularItemPeriods", 34, 20}, {"CashBankPeriodMask", 54, 2},
       {"InUse", 56, 1}, {"SalaryThisPeriod", 57, 1}, {"CurrentPeriodIndex", 58, 2}, {"SocSecPeriod", 60, 1},
       {"RemainderRule", 61, 1}, {"FundPeriod", 62, 1}, {"Reserved63", 63, 94}});
}

TEST(LayoutOffsets, PersonalPayAndPayrollRecords) {
  ExpectFields<PersonalPayRecord>({{"RecordMarker", 0, 9}, {"ThaiAddress1", 9, 40}, {"ThaiAddress2", 49, 40},
                                   {"EnglishAddress1", 89, 40}, {"EnglishAddress2", 129, 40},
                                   {"BirthDate", 169, 10}, {"Nationality", 179, 15}, {"InUse", 194, 1},
                                   {"IdCardNumber", 195, 13}, {"IdCardIssuedAt", 208, 30},
                                   {"Reserved238", 238, 57}});
  // The item arrays hold doubles: 10 x 8 = 80 bytes from 42 and 15 x 8 = 120 bytes from 122,
  // ending at 242. One-byte flags such as CalcStamp leave later numbers unaligned, FormerIncome at
  // 429 for one, so a C++ struct with normal padding could not simply be laid over these bytes.
  ExpectFields<PayrollRecord>(
      {{"RecordMarker", 0, 9},           {"PayGroupCode", 9, 2},          {"ResignPeriod", 11, 2},
       {"BankCode", 13, 3},              {"AccountNumber", 16, 10},       {"OldSalary", 26, 8},
       {"Salary", 34, 8},                {"RegularItems", 42, 80},        {"IrregularItems", 122, 120},
       {"SocSecNumber", 242, 10},        {"TaxNumber", 252, 10},          {"MaritalStatus", 262, 1},
       {"TaxFilingKind", 263, 1},        {"ChildrenStudying", 264, 1},    {"ChildrenNotStudying", 265, 1},
       {"LifeInsurancePremium", 266, 8}, {"FundStartDate", 274, 10},      {"Donation", 284, 8},
       {"LoanInterestPaid", 292, 8},     {"LoanDate", 300, 10},           {"LoanPeriodMask", 310, 2},
       {"LoanPrincipal", 312, 8},        {"LoanInterest", 320, 8},        {"LoanInstalment", 328, 8},
       {"InUse", 336, 1},                {"CalcStamp", 337, 1},           {"TaxCondition", 338, 1},
       {"FundJoinDate", 339, 10},        {"SocSecTable", 349, 2},         {"FundTable", 351, 2},
       {"Reserved353", 353, 8},          {"ResignMidYear", 361, 1},       {"EducationDonation", 362, 4},
       {"SportDonation", 366, 4},        {"SpousePremium", 370, 2},       {"Reserved372", 372, 8},
       {"ExtraIncome1", 380, 8},         {"ExtraIncome2", 388, 8},        {"Reserved396", 396, 8},
       {"FormerEmployerFlag", 404, 1},   {"FormerFundDeduction", 405, 8}, {"FormerSocSecDeduction", 413, 8},
       {"FormerTaxWithheld", 421, 8},    {"FormerIncome", 429, 8}});
}

TEST(LayoutOffsets, PeriodPayRecord) {
  // Units and amounts of the items lie 240 bytes apart: 29 and 269 for regular items, 109 and 349
  // for irregular ones. The month totals run from 545 and the year totals from 621 in the same
  // order, but the year has no company fund share, social security days or social security base.
  ExpectFields<PeriodPayRecord>(
      {{"RecordMarker", 0, 9},           {"WorkDays", 9, 4},               {"OtHours1", 13, 4},
       {"OtHours15", 17, 4},             {"OtHours2", 21, 4},              {"OtHours3", 25, 4},
       {"RegularItemUnits", 29, 80},     {"IrregularItemUnits", 109, 120}, {"WageAmount", 229, 8},
       {"OtAmount1", 237, 8},            {"OtAmount15", 245, 8},           {"OtAmount2", 253, 8},
       {"OtAmount3", 261, 8},            {"RegularItemAmounts", 269, 80},  {"IrregularItemAmounts", 349, 120},
       {"LoanRepayment", 469, 8},        {"FundDeduction", 477, 8},        {"SocSecDeduction", 485, 8},
       {"TaxDeduction", 493, 8},         {"FundCompanyShare", 501, 8},     {"SocSecDays", 509, 4},
       {"SocSecBase", 513, 8},           {"WageTypeIncome", 521, 8},       {"YearlyTypeIncome", 529, 8},
       {"OccasionalIncome", 537, 8},     {"LoanRepaidMonth", 545, 8},      {"FundDeductionMonth", 553, 8},
       {"FundCompanyShareMonth", 561, 8}, {"SocSecDeductionMonth", 569, 8}, {"SocSecDaysMonth", 577, 4},
       {"SocSecBaseMonth", 581, 8},      {"TaxDeductionMonth", 589, 8},    {"WageTypeIncomeMonth", 597, 8},
       {"YearlyTypeIncomeMonth", 605, 8}, {"OccasionalIncomeMonth", 613, 8}, {"LoanRepaidYear", 621, 8},
       {"FundDeductionYear", 629, 8},    {"SocSecDeductionYear", 637, 8},  {"TaxDeductionYear", 645, 8},
       {"WageTypeIncomeYear", 653, 8},   {"YearlyTypeIncomeYear", 661, 8}, {"OccasionalIncomeYear", 669, 8},
       {"AllowanceTotal", 677, 8},       {"CompanyPaidTax", 685, 8},       {"Reserved693", 693, 1},
       {"FundBaseMonth", 694, 8},        {"FundBase", 702, 8},             {"Reserved710", 710, 1},
       {"AdjRecordNo", 711, 2},          {"KeptUnitsMask", 713, 4},        {"RecordStatus", 717, 1}});
}

// The year and month tables share their fields; a field holds one value per
// slot (14 in a year, 5 in a month) for each of its items.
TEST(LayoutOffsets, YearAndMonthRecords) {
  PlaceRecorder year = PlacesOf<YearRecord>();
  PlaceRecorder month = PlacesOf<MonthRecord>();
  // The width is value width x items x slots. A field with one item of doubles takes 8 x 14 = 112
  // bytes in the year and 8 x 5 = 40 in the month.
  for (const auto& r : payroll::testing::kSlotFields) {
    EXPECT_EQ(year.places[r.name], (FieldPlace{r.year, r.valueWidth * r.items * 14})) << r.name;
    EXPECT_EQ(month.places[r.name], (FieldPlace{r.month, r.valueWidth * r.items * 5})) << r.name;
  }
  EXPECT_EQ(year.places["RecordMarker"], (FieldPlace{0, 9}));
  // InUse is the final byte of both records: 7527 in a year of 7528 bytes, 3074 in a month of
  // 3075. A field added or widened before it would move it.
  EXPECT_EQ(year.places["InUse"], (FieldPlace{7527, 1}));
  EXPECT_EQ(month.places["InUse"], (FieldPlace{3074, 1}));
  EXPECT_EQ(year.order.size(), 27u);  // no further figures in the year record
  // These three follow one another: 2689 + 160 = 2849 and 2849 + 20 = 2869. The 20 bytes are one
  // single for each of the 5 periods.
  EXPECT_EQ(month.places["FurtherAmounts1"], (FieldPlace{2689, 160}));
  EXPECT_EQ(month.places["FurtherSingles"], (FieldPlace{2849, 20}));
  EXPECT_EQ(month.places["FurtherAmounts2"], (FieldPlace{2869, 200}));
}

TEST(LayoutOffsets, SmallSharedRecords) {
  ExpectFields<BankBranchRecord>({{"BranchCode", 0, 3}, {"BankGroup", 3, 2}, {"BranchName", 5, 30}, {"InUse", 35, 1}});
  // PersonNumber takes 8 bytes here but 4 in SelectionEntry, so the same name does not mean the
  // same field type.
  ExpectFields<StepHandoffRecord>({{"PersonNumber", 0, 8}, {"FileBase", 8, 2}, {"EmploymentCheckStatus", 10, 2},
                                   {"StepMode", 12, 2}, {"PeriodFolder", 14, 12}, {"EmployeeCode", 26, 9}});
  ExpectFields<UserAccountRecord>({{"Unused0", 0, 10}, {"UserCode", 10, 3}, {"Unused13", 13, 22},
                                   {"DeletedMark", 35, 1}, {"Unused36", 36, 92}});
  ExpectFields<UserRightsRecord>(
      {{"RecordMarker", 0, 9}, {"RightsBytes", 9, 10}, {"InUse", 19, 1}, {"Unused20", 20, 10}});
  ExpectFields<EmployeeAccessRecord>(
      {{"RecordMarker", 0, 9}, {"RequiredRight", 9, 2}, {"InUse", 11, 1}, {"Unused12", 12, 8}});
  ExpectFields<WorkStatusRecord>({{"WorkStatusCode", 0, 2}, {"StatusName1", 2, 15}, {"StatusName2", 17, 15},
                                  {"PayType", 32, 1}, {"DaysPerMonth", 33, 2}, {"HoursPerDay", 35, 5},
                                  {"RecordFlag", 40, 1}});
  ExpectFields<SelectionEntry>({{"PersonNumber", 0, 4}, {"GroupBreakFlag", 4, 1}, {"GroupKey", 5, 10}});
  ExpectFields<MenuChoiceRecord>({{"Unused0", 0, 16}, {"BankNumber", 16, 1}, {"Unused17", 17, 33}});
  ExpectFields<CompanyRecord>({{"Unused0", 0, 140}, {"CompanyNameEnglish", 140, 50}, {"Unused190", 190, 140},
                               {"CompanyCode", 330, 10}, {"InUse", 340, 1}});
}

TEST(LayoutOffsets, CalculationTables) {
  // Worked days and overtime hours lie at 9 to 28, as in PeriodPayRecord. The wage follows at 29
  // here and not at 229, because no item units stand in between.
  ExpectFields<PayAdjustmentRecord>(
      {{"RecordMarker", 0, 9}, {"OldWorkDays", 9, 4}, {"OldOtHours1", 13, 4}, {"OldOtHours15", 17, 4},
       {"OldOtHours2", 21, 4}, {"OldOtHours3", 25, 4}, {"OldWageAmount", 29, 8}, {"OldOtAmount1", 37, 8},
       {"OldOtAmount15", 45, 8}, {"OldOtAmount2", 53, 8}, {"OldOtAmount3", 61, 8}, {"Reserved69", 69, 9},
       {"Reserved78", 78, 71}, {"RecordStatus", 149, 1}});
  ExpectFields<OvertimeRateRecord>({{"OtMultiplier", 0, 4}, {"OtMethod", 4, 1}, {"OtDaysPerMonth", 5, 4},
                                    {"OtHoursPerDay", 9, 4}, {"InUse", 13, 1}, {"Unused14", 14, 100}});
  ExpectFields<PayItemRecord>({{"Unused0", 0, 3}, {"ItemName", 3, 20}, {"Unused23", 23, 20},
                               {"ItemShortNameThai", 43, 10}, {"ItemShortNameEnglish", 53, 10},
                               {"ItemCalcMethod", 63, 1}, {"ItemRate", 64, 8}, {"ItemKind", 72, 1},
                               {"Unused73", 73, 101}});
  // The mark widths match the counts in the period record, at one byte apiece: 4 overtime amounts,
  // 10 regular items and 15 irregular items.
  ExpectFields<CalcBaseRecord>({{"BaseWageMark", 0, 1}, {"BaseOtMarks", 1, 4}, {"BaseRegularMarks", 5, 10},
                                {"BaseIrregularMarks", 15, 15}, {"Unused30", 30, 1}});
  ExpectFields<FundConditionRecord>({{"ConditionLimit", 0, 4}, {"ConditionUnit", 4, 1}, {"EmployeeRate", 5, 8},
                                     {"EmployeeRateKind", 13, 1}, {"CompanyRate", 14, 8},
                                     {"CompanyRateKind", 22, 1}, {"ConditionOption", 23, 1},
                                     {"ConditionActive", 24, 1}, {"Unused25", 25, 100}});
  ExpectFields<FundTableRecord>({{"Unused0", 0, 2}, {"FundMethod", 2, 1}, {"FundSalaryDays", 3, 3},
                                 {"FundCapAmount", 6, 8}, {"FundExcessRate", 14, 4}, {"Unused18", 18, 2}});
  ExpectFields<SocialSecurityRecord>({{"SocSecRate", 0, 4}, {"Unused4", 4, 30}, {"SocSecActive", 34, 1},
                                      {"SocSecMinBase", 35, 8}, {"SocSecMaxBase", 43, 8},
                                      {"SocSecRounding", 51, 1}, {"Unused52", 52, 83}});
  ExpectFields<TaxParameterRecord>(
      {{"ExpenseRate", 0, 4}, {"ExpenseCap", 4, 8}, {"SelfAllowance", 12, 8}, {"SpouseAllowance", 20, 8},
       {"ChildStudyingAllowance", 28, 8}, {"ChildNotStudyingAllowance", 36, 8}, {"LifeInsuranceCap", 44, 8},
       {"FundAllowanceCap", 52, 8}, {"LoanInterestCap", 60, 8}, {"DonationRate", 68, 4}, {"InUse", 72, 1},
       {"FundExemptRate", 73, 4}, {"FundExemptCap", 77, 8}, {"SpouseInsuranceCap", 85, 8}, {"Unused93", 93, 4},
       {"EducationDonationRate", 97, 4}, {"SportDonationRate", 101, 4}, {"Unused105", 105, 68}});
  ExpectFields<TaxBracketRecord>(
      {{"Rate", 0, 4}, {"BandWidth", 4, 8}, {"Unused12", 12, 60}, {"InUse", 72, 1}, {"Unused73", 73, 100}});
  ExpectFields<PayrollExtraRecord>({{"GroupMarker", 0, 3}, {"RmfAmount", 3, 8}, {"Unused11", 11, 8},
                                    {"LtfAmount", 19, 8}, {"ParentAllowanceTotal", 27, 8}, {"Unused35", 35, 105},
                                    {"ParentFlags", 140, 4}, {"ParentAmounts", 144, 32}, {"Unused176", 176, 24}});
}

// Little-endian byte texts written out by hand.
const std::string kDouble1_5("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8);
// The length is passed because the text starts with zero bytes; built from the literal alone, the
// string would be empty. 2.0 is 0x4000000000000000, so its one non-zero byte comes last.
const std::string kDouble2("\x00\x00\x00\x00\x00\x00\x00\x40", 8);
// -3 is -1.5 x 2: the sign bit turns the leading 0x40 into 0xC0, and the fraction .5 gives the
// 0x08 before it.
const std::string kDoubleMinus3("\x00\x00\x00\x00\x00\x00\x08\xC0", 8);
const std::string kSingle1_5("\x00\x00\xC0\x3F", 4);
const std::string kSingle30("\x00\x00\xF0\x41", 4);

// Takes raw by value, so the caller's text stays as it was and can serve for several variants. The
// length is kept as long as the new bytes fit inside raw; past its end, replace would lengthen the
// text.
std::string With(std::string raw, std::size_t at, const std::string& bytes) {
  raw.replace(at, bytes.size(), bytes);
  return raw;
}

TEST(LayoutBytes, PayrollRecordNumbersAtOddOffsets) {
  // Blank rather than zero: number fields that are not set below hold 0x20 bytes, and the last
  // check still wants them back unchanged.
  std::string raw(PayrollRecord::kLength, ' ');
  raw = With(raw, 11, std::string("\x02\x00", 2));       // ResignPeriod 2
  raw = With(raw, 34, kDouble1_5);                       // Salary
  // Slot 10 is index 9, at 42 + 72 = 114, and its 8 bytes end at 122, where IrregularItems begins.
  // Slot 15 of that array ends at 242 in the same way.
  raw = With(raw, 42 + 9 * 8, kDouble2);                 // RegularItems slot 10
  raw = With(raw, 122 + 14 * 8, kDoubleMinus3);          // IrregularItems slot 15
  raw = With(raw, 310, std::string("\x05\x00", 2));      // LoanPeriodMask 5
  raw = With(raw, 362, std::string("\x10\x27\x00\x00", 4));  // EducationDonation 10000
  // FF FF gives -1 in a signed 16-bit field; unsigned it would be 65535.
  raw = With(raw, 370, std::string("\xFF\xFF", 2));      // SpousePremium -1
  raw = With(raw, 429, kDouble2);                        // FormerIncome
  raw = With(raw, 349, "0203");                          // SocSecTable, FundTable
  PayrollRecord r = Decode<PayrollRecord>(raw);
  EXPECT_EQ(r.ResignPeriod, 2);
  EXPECT_EQ(r.Salary, 1.5);
  EXPECT_EQ(r.RegularItems[9], 2.0);
  EXPECT_EQ(r.IrregularItems[14], -3.0);
  EXPECT_EQ(r.LoanPeriodMask, 5);
  EXPECT_EQ(r.EducationDonation, 10000);
  EXPECT_EQ(r.SpousePremium, -1);
  EXPECT_EQ(r.FormerIncome, 2.0);
  EXPECT_EQ(r.SocSecTable.str(), "02");
  EXPECT_EQ(r.FundTable.str(), "03");
  EXPECT_EQ(Encode(r), raw);
}

TEST(LayoutBytes, PeriodRecordSinglesAndTheAdjustmentNumber) {
  std::string raw(PeriodPayRecord::kLength, '\0');
  raw = With(raw, 9, kSingle30);                          // WorkDays
  raw = With(raw, 25, kSingle1_5);                        // OtHours3
  raw = With(raw, 509, kSingle1_5);                       // SocSecDays
  raw = With(raw, 577, kSingle30);                        // SocSecDaysMonth
  raw = With(raw, 669, kDouble1_5);                       // OccasionalIncomeYear
  raw = With(raw, 711, std::string("\x07\x00", 2));       // AdjRecordNo
  // Low byte first, this is 0x01000001, so both the lowest and the highest byte of the mask are
  // checked.
  raw = With(raw, 713, std::string("\x01\x00\x00\x01", 4));  // KeptUnitsMask
  PeriodPayRecord r = Decode<PeriodPayRecord>(raw);
  EXPECT_EQ(r.WorkDays, 30.0f);
  EXPECT_EQ(r.OtHours3, 1.5f);
  EXPECT_EQ(r.SocSecDays, 1.5f);
  EXPECT_EQ(r.SocSecDaysMonth, 30.0f);
  EXPECT_EQ(r.OccasionalIncomeYear, 1.5);
  // Read through the accessor, not from the field, because blanks need special care: two blanks
  // taken as a plain number would be 0x2020, or record 8224.
  EXPECT_EQ(r.AdjustmentRecordNumber(), 7);
  EXPECT_EQ(r.KeptUnitsMask, 0x01000001);
  EXPECT_EQ(Encode(r), raw);
  // Two blank bytes mean no adjustment record, as 0 does.
  EXPECT_EQ(Decode<PeriodPayRecord>(With(raw, 711, "  ")).AdjustmentRecordNumber(), 0);
  // The length 2 keeps the zero bytes. Without it the literal would be an empty string, With would
  // replace nothing, and the number would still be 7.
  EXPECT_EQ(Decode<PeriodPayRecord>(With(raw, 711, std::string("\0\0", 2))).AdjustmentRecordNumber(), 0);
}

TEST(LayoutBytes, YearSlotsLieItemByItem) {
  // The slots of one item lie together, and the items follow one another. Item 3, slot 5 is 32 x 8
  // = 256 bytes into the field; with the slots outermost it would be ((5-1) x 10 + (3-1)) x 8 =
  // 336 bytes in.
  std::string raw(YearRecord::kLength, '\0');
  // Item 3 of RegularItemAmounts, slot 5: 3649 + ((3-1) x 14 + (5-1)) x 8.
  raw = With(raw, 3649 + (2 * 14 + 4) * 8, kDouble2);
  // Slot 13 of LoanRepayment.
  raw = With(raw, 6449 + 12 * 8, kDouble1_5);
  // Slot 14 of SocSecDays, a single.
  raw = With(raw, 7009 + 13 * 4, kSingle30);
  YearRecord y = Decode<YearRecord>(raw);
  EXPECT_EQ(y.RegularItemAmounts[2][4], 2.0);
  EXPECT_EQ(y.LoanRepayment[12], 1.5);
  EXPECT_EQ(y.SocSecDays[13], 30.0f);
  EXPECT_EQ(Encode(y), raw);

  std::string month(MonthRecord::kLength, '\0');
  // 1709 + 74 x 8 = 2301, the last of the field's 75 doubles. A month steps 5 slots per item where
  // the year steps 14.
  month = With(month, 1709 + (14 * 5 + 4) * 8, kDouble2);  // irregular item 15, period 5
  month = With(month, 2849 + 2 * 4, kSingle1_5);           // further single of period 3
  MonthRecord m = Decode<MonthRecord>(month);
  EXPECT_EQ(m.IrregularItemAmounts[14][4], 2.0);
  EXPECT_EQ(m.FurtherSingles[2], 1.5f);
}

TEST(LayoutBytes, HandOverAndPayGroup) {
  // 8 + 6 + 12 + 9 = 35 bytes. The six after the double are three two-byte numbers: 11, 11 and 1.
  std::string raw = kDouble2 + std::string("\x0B\x00\x0B\x00\x01\x00", 6) + "..\\Y2547M05\\" + "E0001    ";
  ASSERT_EQ(raw.size(), 35u);
  StepHandoffRecord h = Decode<StepHandoffRecord>(raw);
  EXPECT_EQ(h.PersonNumber, 2.0);
  EXPECT_EQ(h.FileBase, 11);
  EXPECT_EQ(h.EmploymentCheckStatus, 11);
  EXPECT_EQ(h.StepMode, 1);
  // The folder fills its 12 characters exactly, so there is no padding to drop. The code has 5
  // characters in a field of 9 and is compared trimmed.
  EXPECT_EQ(h.PeriodFolder.str(), "..\\Y2547M05\\");
  EXPECT_EQ(h.EmployeeCode.trimmed(), "E0001");

  std::string g(PayGroupRecord::kLength, ' ');
  g = With(g, 25, kSingle1_5);                          // LumpRate
  g = With(g, 30, std::string("\x02\x00\x03\x00", 4));  // PaymentsPerMonth 2, SalaryPeriodMask 3
  // 34 + 18 = 52, the last two bytes before CashBankPeriodMask at 54. The slots before it stay
  // blank, and the final comparison expects those blanks back.
  g = With(g, 34 + 2 * 9, std::string("\x02\x00", 2));  // RegularItemPeriods slot 10
  g = With(g, 58, std::string("\x01\x00", 2));          // CurrentPeriodIndex 1
  PayGroupRecord p = Decode<PayGroupRecord>(g);
  EXPECT_EQ(p.LumpRate, 1.5f);
  EXPECT_EQ(p.PaymentsPerMonth, 2);
  EXPECT_EQ(p.SalaryPeriodMask, 3);
  EXPECT_EQ(p.RegularItemPeriods[9], 2);
  EXPECT_EQ(p.CurrentPeriodIndex, 1);
  EXPECT_EQ(Encode(p), g);
}

// EMPMAST writes the registration's record back with only its flag changed.
TEST(LayoutBytes, PersonRecordChangesOnlyItsFlag) {
  // Pattern bytes fill the rest of the record, so a field that Encode blanked or tidied would
  // show. Byte 126 is set to a blank and 127 to zero, the state before the flag is written.
  std::string raw = With(DistinctBytes(150, 7), 126, std::string(" \0", 2));
  raw = With(raw, 0, "E0001    ");
  raw = With(raw, 89, "\x0D");  // title code 13: MOD 10 gives 3
  PersonRecord p = Decode<PersonRecord>(raw);
  EXPECT_EQ(p.EmployeeCode.trimmed(), "E0001");
  EXPECT_EQ(p.TitleCode % 10, 3);
  EXPECT_EQ(p.PersonFlag.str(), " ");
  // The zero byte counts as a character of the one-byte text and is not taken as its end.
  EXPECT_EQ(p.PayRecordsMade.str(), std::string(1, '\0'));
  p.PayRecordsMade = " ";
  EXPECT_EQ(Encode(p), With(raw, 127, " "));
}

TEST(WorkStatusTerms, DefaultsAndRules) {
  auto status = [](const char* type, const char* days, const char* hours) {
    WorkStatusRecord r;
    r.PayType = type;
    r.DaysPerMonth = days;
    r.HoursPerDay = hours;
    return r;
  };
  // In the first row the texts "26" and "8.5" become 26 days and 8.5 hours. Pay type and numbers
  // are judged apart: in the second row "00" and "0" fall back to 30 and 8 while H stays.
  struct Case {
    WorkStatusRecord record;
    WorkStatusTerms want;
  } cases[] = {
      {status("D", "26", "8.5"), {'D', 26, 8.5f}},
      {status("H", "00", "0"), {'H', 30, 8}},    // 0 keeps the defaults
      {status("X", "  ", "     "), {'M', 30, 8}},  // unknown pay type counts as M
      {status(" ", "-5", "-1"), {'M', 30, 8}},
      {status("O", "31", "07.50"), {'O', 31, 7.5f}},
  };
  for (const Case& c : cases) EXPECT_EQ(TermsOfWorkStatus(&c.record), c.want) << c.record.PayType.str();
  EXPECT_EQ(TermsOfWorkStatus(nullptr), (WorkStatusTerms{'M', 30, 8}));
  // A record decoded from an empty text leads to the same terms as having no record.
  WorkStatusRecord zero = Decode<WorkStatusRecord>("");
  EXPECT_EQ(TermsOfWorkStatus(&zero), (WorkStatusTerms{'M', 30, 8}));
}

// The bank names BANKDISK shows, blank-padded to 28 characters.
TEST(BankScreenNames, TwentyEightBytesEachForBanksOneToFifteen) {
  // Bangkok Bank, byte for byte: 11 blanks, "ธ.กรุงเทพ", 8 blanks.
  EXPECT_EQ(BankScreenName(1), std::string(11, ' ') + "\xB8.\xA1\xC3\xD8\xA7\xE0\xB7\xBE" + std::string(8, ' '));
  // A '?' is the usual substitute for a letter that a code page conversion could not map, so one
  // in a name would point to lost Thai text.
  for (int n = 1; n <= 15; ++n) {
    EXPECT_EQ(BankScreenName(n).size(), 28u) << n;
    EXPECT_EQ(BankScreenName(n).find('?'), std::string::npos) << n;
  }
  // Numbers on both sides of 1 to 15 give an empty text, not 28 blanks, so a caller that counts on
  // the width has to check the number first.
  EXPECT_EQ(BankScreenName(0), "");
  EXPECT_EQ(BankScreenName(16), "");
}

}  // namespace
