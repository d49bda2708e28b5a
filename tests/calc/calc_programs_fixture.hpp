// CALCPICK and CALCSTEP run in-process on the sample company as the menu
// and each other start them: a user context in QOR, a session key, keys
// from a script, the hand-over at the end recorded instead of made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "calc/calc_programs.hpp"
#include "lib/user_context.hpp"
#include "platform/errors.hpp"
#include "platform/process.hpp"
#include "records/codec.hpp"
#include "records/pay_group_record.hpp"
#include "records/pay_records.hpp"
#include "records/person_record.hpp"
#include "records/step_handoff_record.hpp"
#include "support/sample_company.hpp"
#include "support/screen_checks.hpp"

namespace payroll::testing {

class CalcProgramTest : public SampleCompanyTest {
 protected:
  void SetUp() override {
    SampleCompanyTest::SetUp();
    h.clock.SetToday({2004, 5, 20});
    Session("clerk-a");
  }

  // The session the next run belongs to.
  void Session(const std::string& key) {
    session = key;
    platform::SetEnv("PAYROLL_SESSION", key);
  }
  std::string HandoffFile(const std::string& key) const { return "MASTER/TrStep-" + key + ".DAT"; }
  std::string HandoffFile() const { return HandoffFile(session); }

  // The context the menu hands over: the menu item, user and language.
  void Context(std::int32_t menu, int user = 1, int languageFlag = 1) {
    context = PutMenuContext(menu, user, languageFlag);
  }

  // Runs a program's main line on the keys to its hand-over; returns the
  // next program ("" when it ended otherwise). QOR holds the context it
  // handed on.
  std::string Run(void (*main)(), const std::string& script) {
    h.Keys(script);
    try {
      main();
    } catch (const platform::HandoverSignal& s) {
      return s.program;
    } catch (const platform::EndProgramSignal& e) {
      ADD_FAILURE() << "ended with status " << e.status << (e.status == 3 ? " (the keys ran out)" : "");
    }
    return "";
  }
  // The menu starts CALCPICK with the menu item.
  std::string Pick(std::int32_t menu, const std::string& script, int user = 1, int languageFlag = 1) {
    Context(menu, user, languageFlag);
    return Run(calc::RunPayExplanationLauncher, script);
  }
  // CALCSTEP started with the context CALCPICK left.
  std::string Step(const std::string& script) { return Run(calc::RunPayExplanationProgram, script); }
  // CALCPICK started again by CALCSTEP with the context it left.
  std::string PickAgain(const std::string& script) { return Run(calc::RunPayExplanationLauncher, script); }

  // The hand-over CALCPICK writes for an employee.
  void HandOver(const std::string& code, std::int16_t mode = 1, const std::string& folder = "..\\Y2547M05\\") {
    records::StepHandoffRecord r;
    r.PersonNumber = PersonNumberOf(code);
    r.FileBase = 11;
    r.StepMode = mode;
    r.PeriodFolder = folder;
    r.EmployeeCode = code;
    dir.Write(HandoffFile(), records::Encode(r));
  }
  // CALCSTEP from the menu's context, as CALCPICK hands it on.
  std::string StepFromMenu(const std::string& script, int languageFlag = 1) {
    Context(mode == 1 ? 2020000 : 3020000, 1, languageFlag);
    return Step(script);
  }

  // The context handed on is the one the menu gave.
  void ExpectContextHandedOn() const {
    auto back = lib::DecodeUserContext(*platform::GetEnv("QOR"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->MenuCode, context.MenuCode);
    EXPECT_EQ(back->UserNumber, context.UserNumber);
    EXPECT_EQ(back->UserCode, context.UserCode);
    EXPECT_EQ(back->LanguageFlag, context.LanguageFlag);
    EXPECT_EQ(back->RoundingSetting, context.RoundingSetting);
    EXPECT_EQ(lib::PeriodCodeOf(*back), "Y2547M05");
  }

  records::PersonRecord PersonOf(const std::string& code) const {
    return Record<records::PersonRecord>(kPersonFile, PersonNumberOf(code));
  }
  void PutPerson(const std::string& code, const records::PersonRecord& r) const {
    PutRecord(kPersonFile, PersonNumberOf(code), r);
  }
  records::PayrollRecord RollOf(const std::string& code) const {
    return Record<records::PayrollRecord>(kRollFile, PersonNumberOf(code));
  }
  void PutRoll(const std::string& code, const records::PayrollRecord& r) const {
    PutRecord(kRollFile, PersonNumberOf(code), r);
  }
  records::PeriodPayRecord PayOf(const std::string& code) const {
    return Record<records::PeriodPayRecord>(kPayFile, PersonNumberOf(code));
  }
  void PutPay(const std::string& code, const records::PeriodPayRecord& r) const {
    PutRecord(kPayFile, PersonNumberOf(code), r);
  }
  // Pay group k of the period (1: "01" monthly, 2: "02" twice a month, 3:
  // "03" daily workers).
  records::PayGroupRecord Group(int k) const { return Record<records::PayGroupRecord>(kPayGroupFile, k); }
  void PutGroup(int k, const records::PayGroupRecord& g) const { PutRecord(kPayGroupFile, k, g); }

  std::string HandoffBytes() const { return dir.Read(HandoffFile()); }
  records::StepHandoffRecord Handoff() const { return records::Decode<records::StepHandoffRecord>(HandoffBytes()); }

  int FramesShowing(const std::string& utf8) const { return static_cast<int>(h.frames.FramesShowing(utf8).size()); }
  // The code field of the picker while the next key is read.
  void ExpectProposed(const std::string& code) {
    h.Check([this, code] { EXPECT_EQ(Cells(h.screen(), 6, 20, 9), code) << "the code proposed"; });
  }

  std::string session;
  lib::UserContext context;
  int mode = 1;  // of StepFromMenu's context: 1 adjust (2020000), 0 show (3020000)
};

}  // namespace payroll::testing
