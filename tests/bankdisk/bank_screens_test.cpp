// The input screens of the fourteen transfer formats, headless: labels byte
// for byte (the byte A0h included) and the defaults where they stand, the
// fields shown again upper-cased, Siam Commercial's payment term, Krung
// Thai's processing-date choice, Bank of Asia's deposit date and Laem
// Thong's company code with the file it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bankdisk/writer_fixture.hpp"
#include "platform/files.hpp"

using namespace payroll;
using namespace payroll::bankdisk;
using payroll::testing::Attr;
using payroll::testing::Beeps;
using payroll::testing::Cells;
using payroll::testing::ScriptConsole;

namespace {

using payroll::testing::Tis;

// The bytes of n cells from (row, col), 1-based: a Thai mark has a cell of
// its own, so these are the text's TIS-620 bytes as printed.
std::string CellBytes(const platform::Screen& s, int row, int col, std::size_t n) {
  std::string out;
  for (std::size_t k = 0; k < n; ++k) out += static_cast<char>(s.At(row - 1, col - 1 + static_cast<int>(k)).ch);
  return out;
}

class BankScreensTest : public payroll::testing::WriterFixture {
 protected:
  void SetUp() override {
    WriterFixture::SetUp();
    person.EmployeeCode = "001000013";
  }
  // The first call with the keys; false when the keys ran out.
  bool First(BankWriter& w, ScriptConsole& console, const std::string& keys) {
    Today(console, keys);
    try {
      (void)w.Call(WriterCall::First, {1, "1123456789", 1000.00, &person});
    } catch (const platform::EndProgramSignal&) {
      ADD_FAILURE() << "keys ran out:\n" << platform::ScreenText(console.screen());
      return false;
    }
    return true;
  }
  // The work file after the end call of one employee.
  std::string Finished(BankWriter& w, const std::string& file) {
    EXPECT_FALSE(w.Call(WriterCall::End, End(1)).empty());
    return dir.Read("MASTER/" + file);
  }

  records::PersonRecord person;
};

// Written from the formats' screen tables: label, and the value shown at
// first (5 June 2003 on the clock; company code 1234567890, English name
// "Siam Sample Co., Ltd. of Bangkok and the Provinces").
struct ScreenField {
  const char* label;  // UTF-8, U+00A0 for the byte A0h
  const char* value;
};
struct FormatScreen {
  const char* bank;
  WriterMaker make;
  int valueColumn;
  std::vector<ScreenField> fields;
};

const char* const kCode = " รหัสบริษัท    \u00A0  \u00A0  \u00A0    :";
const char* const kCode25 = " รหัสบริษัท    \u00A0  \u00A0  \u00A0  :";
const char* const kDate = " วันเข้าบัญชี (ค.ศ.)      :";
const char* const kDate25 = " วันเข้าบัญชี (ค.ศ.)    :";
const char* const kName = " ชื่อบริษัท (ภาษาอังกฤษ)  :";
const char* const kBranch = " รหัสสาขา      \u00A0  \u00A0  \u00A0    :";
const char* const kToday = "05-06-2003";

TEST_F(BankScreensTest, LabelsByteForByteAndTheDefaultsCutToTheirFields) {
  const FormatScreen screens[] = {
      {"Bangkok",
       WriteBangkokBankFile,
       40,
       {{kCode, "1234567890"}, {kDate, kToday}, {kName, "Siam Sample Co., Ltd. of "}}},
      {"Kasikorn", WriteKasikornBankFile, 40, {{kCode25, "1234567"}, {kDate25, kToday}}},
      {"Siam Commercial",
       WriteSiamCommercialBankFile,
       40,
       {{kCode, "123456"},
        {kDate, kToday},
        {kName, "Siam Sample Co., Ltd. of Bangk"},
        {" TERM PAYMENT (M,H,W)\u00A0    :", "M"}}},
      {"Krung Thai",
       WriteKrungThaiBankFile,
       40,
       {{kCode, "   "},
        {kDate, kToday},
        {kName, "Siam Sample Co., Ltd. of "},
        {" เลขที่บัญชีของบริษัท     :", "1234567890"}}},
      {"Thai Danu", WriteThaiDanuBankFile, 40, {{kCode25, "1234"}}},
      {"Siam City", WriteSiamCityBankFile, 40, {{kCode, "1234567890"}, {kDate, kToday}}},
      {"Bank of Asia",
       WriteBankOfAsiaFile,
       35,
       {{" รหัสธนาคาร    \u00A0  \u00A0  \u00A0  :", "024"},
        {" รหัสบัญชีธนาคาร  \u00A0  \u00A0  :", "          "},
        {" ชื่อบริษัท             :", "                                        "},
        {" วันที่นำฝาก            :", "DD-MM-YYYY"},
        {" รหัสบริษัท             :", "         "}}},
      {"Ayudhya",
       WriteAyudhyaBankFile,
       40,
       {{kBranch, "   "}, {kCode, "123"}, {kDate, kToday}, {kName, "Siam Sample Co., Ltd. of Bangk"}}},
      {"Thai Military",
       WriteThaiMilitaryBankFile,
       40,
       {{kCode25, "1234"}, {" รหัสสาขา      \u00A0  \u00A0  \u00A0  :", "   "}}},
      {"Thanachart",
       WriteThanachartBankFile,
       35,
       {{" TERM (M, H, W)         :", " "},
        {" รหัสบัญชี              :", "      "},
        {" ชื่อบริษัท             :", "                              "},
        {" วันที่นำฝาก(DDMMYY)    :", "      "}}},
      {"Nakornthon",
       WriteNakornthonBankFiles,
       40,
       {{" ชื่อย่อบริษัท \u00A0  \u00A0  \u00A0    :", "       "}, {kDate, kToday}, {" รหัสสาขาธนาคาร           :", "   "}}},
      {"Union", WriteUnionBankFile, 40, {{kCode25, "1234567890"}, {kDate25, kToday}}},
      {"Laem Thong",
       WriteLaemThongBankFile,
       40,
       {{kBranch, "123"}, {kCode25, "    "}, {kDate25, kToday}, {" เลขที่บ/ชบริษัท        :", "          "}}},
      {"Mahanakorn",
       WriteMahanakornBankFile,
       35,
       {{kCode, "123456"}, {kDate, kToday}, {kName, "Siam Sample Co., Ltd. of Bangkok and the"}}},
  };
  for (const FormatScreen& f : screens) {
    SCOPED_TRACE(f.bank);
    ScriptConsole run;
    run.Check([&] {
      const auto& s = run.screen();
      for (std::size_t i = 0; i < f.fields.size(); ++i) {
        const int row = 11 + static_cast<int>(i);
        const std::string label = Tis(f.fields[i].label);
        EXPECT_EQ(CellBytes(s, row, f.valueColumn - 30, label.size()), label) << row;
        const std::string value = std::string("[") + f.fields[i].value + "]";
        EXPECT_EQ(Cells(s, row, f.valueColumn - 1, static_cast<int>(value.size())), value) << row;
      }
      // Nothing below the last field.
      EXPECT_EQ(Cells(s, 11 + static_cast<int>(f.fields.size()), 1, 80), std::string(80, ' '));
    });
    auto w = Make(f.make);
    First(*w, run, "{Esc}");
    w->Release();
  }
}

TEST_F(BankScreensTest, FieldsShownAgainUpperCasedWhereTheFormatSaysSo) {
  struct Case {
    const char* bank;
    WriterMaker make;
    const char* keys;  // the check runs while the last of them is read
    int row, column;
    const char* shown;
    const char* rest;  // to the end of the screen
  };
  const Case cases[] = {
      // Bank of Ayudhya's name: upper-cased on the screen.
      {"Ayudhya", WriteAyudhyaBankFile, "\"001\" {Enter} {Enter} {Enter} \"siam\" {Up}", 14, 39,
       "[SIAM SAMPLE CO., LTD. OF BANGK]", "{Enter} {Enter}"},
      // Siam Commercial's name and term.
      {"Siam Commercial name", WriteSiamCommercialBankFile, "{Enter} {Enter} \"siam\" {Enter}", 13, 39,
       "[SIAM SAMPLE CO., LTD. OF BANGK]", "{Enter}"},
      {"Siam Commercial term", WriteSiamCommercialBankFile, "{Enter} {Enter} {Enter} \"w\" {Up}", 14, 39, "[W]",
       "{Enter} {Enter}"},
      // Elsewhere only the value used is upper-cased: the screen keeps what
      // was typed.
      {"Bangkok", WriteBangkokBankFile, "{Enter} {Enter} \"siam\" {Up}", 13, 39, "[siam Sample Co., Ltd. of ]",
       "{Enter} {Enter}"},
      {"Mahanakorn", WriteMahanakornBankFile, "{Enter} {Enter} \"siam\" {Up}", 13, 34,
       "[siam Sample Co., Ltd. of Bangkok and the]", "{Enter} {Enter}"},
      {"Thanachart", WriteThanachartBankFile, "\"w\" {Enter}", 11, 34, "[w]", "\"AC0001\" {Enter} {Enter} {Enter}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    ScriptConsole run;
    run.Keys(c.keys);
    run.Check([&] {
      EXPECT_EQ(Cells(run.screen(), c.row, c.column, static_cast<int>(std::string(c.shown).size())), c.shown);
    });
    auto w = Make(c.make);
    ASSERT_TRUE(First(*w, run, c.rest));
    EXPECT_EQ(Beeps(run), 0);
    w->Release();
  }
}

TEST_F(BankScreensTest, SiamCommercialsTermIsMHOrWAndEditedAgainWithoutABeep) {
  ScriptConsole run;
  run.Keys("{Enter} {Enter} {Enter} \"x\" {Enter}");
  run.Check([&] {
    EXPECT_EQ(run.screen().CursorRow(), 13);  // still on field 4 (row 14)
    EXPECT_EQ(Cells(run.screen(), 14, 39, 3), "[X]");
    EXPECT_EQ(Beeps(run), 0);
  });
  auto w = Make(WriteSiamCommercialBankFile);
  ASSERT_TRUE(First(*w, run, "\"h\" {Enter}"));
  EXPECT_EQ(Beeps(run), 0);
  // The header carries the term at offset 9.
  EXPECT_EQ(Finished(*w, "Data.txt").substr(9, 1), "H");
}

TEST_F(BankScreensTest, AValueAFormatRefusesLeftWithUpGoesBackTwoFields) {
  struct Case {
    const char* bank;
    WriterMaker make;
    const char* keys;  // to the refused value, left with Up
    int row;           // where the cursor then is
    const char* rest;
  };
  const Case cases[] = {
      {"Siam Commercial term", WriteSiamCommercialBankFile, "{Enter} {Enter} {Enter} \"x\" {Up}", 12,
       "{Enter} {Enter} \"M\" {Enter}"},
      {"Laem Thong code", WriteLaemThongBankFile, "{Enter} \"A/12\" {Up}", 11,
       "{Enter} {Home} \"AB12\" {Enter} {Enter} \"9876543210\" {Enter}"},
      {"Bank of Asia date", WriteBankOfAsiaFile, "{Enter} \"9876543210\" {Enter} {Enter} \"05062003\" {Up}", 12,
       "{Enter} {Enter} {Enter} {Enter}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    ScriptConsole run;
    run.Keys(c.keys);
    run.Check([&] { EXPECT_EQ(run.screen().CursorRow() + 1, c.row); });
    auto w = Make(c.make);
    ASSERT_TRUE(First(*w, run, c.rest));
    EXPECT_FALSE(w->Call(WriterCall::End, End(1)).empty());
    w->Release();
  }
}

TEST_F(BankScreensTest, KrungThaisProcessingDateIsChosenAfterTheFields) {
  const std::string onTheDate = " ทำรายงาน ณ วันที่กำหนด ";
  struct Case {
    const char* name;
    const char* keys;  // at the choice
    std::string flag;  // header offset 51; empty: stopped
  };
  const Case cases[] = {
      {"the given date", "{Enter}", " "},
      {"one day in advance", "{Right} {Enter}", "9"},
      {"back to the first", "{Right} {Left} {Enter}", " "},
      {"Esc at the choice", "{Esc}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptConsole run;
    run.Keys("\"077\" {Enter} {Enter} {Enter} {Enter}");
    // At row 14, column 54, the first text current (in reverse).
    run.Check([&] {
      EXPECT_EQ(CellBytes(run.screen(), 14, 54, Tis(onTheDate).size()), Tis(onTheDate));
      EXPECT_EQ(Attr(run.screen(), 14, 55), 0x70);
    });
    auto w = Make(WriteKrungThaiBankFile);
    ASSERT_TRUE(First(*w, run, c.keys));
    const WriterAnswer answer = w->Call(WriterCall::End, End(1));
    if (c.flag.empty()) {
      EXPECT_TRUE(answer.empty());
      EXPECT_TRUE(w->StopMessage().empty());
      EXPECT_EQ(dir.Read("MASTER/Post.TRF"), "");
    } else {
      EXPECT_EQ(answer, WriterAnswer{"Post.TRF"});
      EXPECT_EQ(dir.Read("MASTER/Post.TRF").substr(51, 1), c.flag);
    }
    w->Release();
  }
}

TEST_F(BankScreensTest, BankOfAsiasDepositDateUntouchedOrADate) {
  struct Case {
    const char* name;
    const char* date;  // keys on the date field, ending with Enter
    int beeps;
    const char* header;  // DDMMYYYY at offset 70
  };
  const Case cases[] = {
      {"untouched", "{Enter}", 0, "DDMMYYYY"},
      // The field takes digits only and does not step over the dashes.
      // The field takes digits only and does not step over the dashes: a
      // date typed straight through loses them and comes back untouched.
      {"typed over the dashes", "\"05062003\" {Enter} {Home} \"05\" {Right} \"06\" {Right} \"2003\" {Enter}", 1,
       "05062003"},
      {"typed around them", "\"05\" {Right} \"06\" {Right} \"2004\" {Enter}", 0, "05062004"},
      {"no such day", "\"31\" {Right} \"02\" {Right} \"2003\" {Enter} {Home} \"28\" {Enter}", 1, "28022003"},
      {"29 February of a leap year", "\"29\" {Right} \"02\" {Right} \"2004\" {Enter}", 0, "29022004"},
      {"29 February of another year", "\"29\" {Right} \"02\" {Right} \"2003\" {Enter} {Home} \"28\" {Enter}", 1,
       "28022003"},
      // Kept as it was typed, to be finished.
      {"half typed", "\"05\" {Right} \"06\" {Enter} {Home} \"05\" {Right} \"06\" {Right} \"2003\" {Enter}", 1,
       "05062003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptConsole run;
    run.Keys(std::string("{Enter} \"9876543210\" {Enter} {Enter} ") + c.date);
    auto w = Make(WriteBankOfAsiaFile);
    ASSERT_TRUE(First(*w, run, "{Enter}"));
    EXPECT_EQ(Beeps(run), c.beeps);
    EXPECT_EQ(dir.Read("MASTER/PAY_BOA.TXT").substr(70, 8), c.header);
    w->Release();
  }
}

TEST_F(BankScreensTest, LaemThongsCompanyCodeIsLettersAndDigitsAndNamesTheFile) {
  struct Case {
    const char* name;
    const char* code;  // keys on field 2
    int beeps;
    const char* file;
  };
  const Case cases[] = {
      {"letters and digits", "\"AB12\" {Enter}", 0, "AB120506.TXT"},
      {"lower case as typed", "\"ab12\" {Enter}", 0, "ab120506.TXT"},
      {"a slash", "\"A/12\" {Enter} \"AB12\" {Enter}", 1, "AB120506.TXT"},
      {"a backslash", "\"A\\\\12\" {Enter} \"AB12\" {Enter}", 1, "AB120506.TXT"},
      {"dots", "\"..12\" {Enter} \"AB12\" {Enter}", 1, "AB120506.TXT"},
      {"a dot", "\"A.12\" {Enter} \"AB12\" {Enter}", 1, "AB120506.TXT"},
      {"a blank", "\"A 12\" {Enter} \"AB12\" {Enter}", 1, "AB120506.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearWorkFiles();
    ScriptConsole run;
    run.Keys(std::string("{Enter} ") + c.code);
    auto w = Make(WriteLaemThongBankFile);
    ASSERT_TRUE(First(*w, run, "{Enter} \"9876543210\" {Enter}"));
    EXPECT_EQ(Beeps(run), c.beeps);
    EXPECT_EQ(Finished(*w, c.file).size(), 2 * 82u);
    w->Release();
  }
  // After Esc the file the values name is made empty, but only under a
  // name that stays in the master folder.
  struct Escaped {
    const char* keys;
    const char* file;  // nullptr: none
  };
  const Escaped escaped[] = {
      {"{Enter} \"AB12\" {Enter} {Esc}", "AB120506.TXT"},
      {"{Esc}", "0506.TXT"},  // no company code yet
      {"{Enter} \"A/..\" {Esc}", nullptr},
      {"{Enter} \"..\" {Esc}", nullptr},
  };
  for (const Escaped& e : escaped) {
    SCOPED_TRACE(e.keys);
    ClearWorkFiles();
    ScriptConsole run;
    auto w = Make(WriteLaemThongBankFile);
    ASSERT_TRUE(First(*w, run, e.keys));
    EXPECT_TRUE(w->Call(WriterCall::End, End(1)).empty());
    EXPECT_TRUE(w->StopMessage().empty());
    std::vector<std::string> made;
    for (const auto& f : std::filesystem::directory_iterator(dir / "MASTER"))
      if (f.path().filename() != "P!Comp.DAT") made.push_back(f.path().filename().string());
    EXPECT_EQ(made, e.file ? std::vector<std::string>{e.file} : std::vector<std::string>{});
    if (e.file) {
      EXPECT_EQ(dir.Read(std::string("MASTER/") + e.file), "");
    }
    w->Release();
  }
}

}  // namespace
