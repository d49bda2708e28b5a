// A company for the bank writers' tests: the master folder with a company
// record in use (code 1234567890, English name "Siam Sample Co., Ltd. of
// Bangkok and the Provinces"), the screens in English, and helpers for the
// writer's calls on a clock of 5 June 2003.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bankdisk/bank_formats.hpp"
#include "frame/program_frame.hpp"
#include "lib/windows.hpp"
#include "records/bank_run_records.hpp"
#include "support/screen_checks.hpp"
#include "support/temp_company.hpp"
#include "text/tis620.hpp"

namespace payroll::testing {

inline std::string Tis(const std::string& utf8) { return text::Utf8ToTis(utf8).value(); }

class WriterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    lib::InitWindowSystem(1);
    frame::CurrentFrame() = frame::FrameState{};
    frame::CurrentFrame().LanguageFlag = 1;
    records::CompanyRecord c;
    c.CompanyCode = "1234567890";
    c.CompanyNameEnglish = "Siam Sample Co., Ltd. of Bangkok and the Provinces";
    c.InUse = "*";
    dir.Write("MASTER/P!Comp.DAT", records::Encode(c));
  }
  static std::unique_ptr<bankdisk::BankWriter> Make(bankdisk::WriterMaker make) {
    bankdisk::WriterSetup setup;
    setup.languageFlag = 1;
    return make(setup);
  }
  static bankdisk::TransferLine End(std::int32_t count) {
    bankdisk::TransferLine t;
    t.count = count;
    return t;
  }
  // The master folder as it was before any writer ran ("PAYROLL.txt" and
  // "Payroll.TXT" are one file).
  void ClearWorkFiles() const {
    for (const auto& e : std::filesystem::directory_iterator(dir / "MASTER"))
      if (e.path().filename() != "P!Comp.DAT") std::filesystem::remove(e.path());
  }
  // A console on 5 June 2003 with the keys of a screen.
  static void Today(ScriptConsole& console, const std::string& keys) {
    console.clock.SetToday({2003, 6, 5});
    console.Keys(keys);
  }

  TempCompany dir;
  ScriptConsole h;
};

}  // namespace payroll::testing
