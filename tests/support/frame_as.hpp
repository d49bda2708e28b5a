// The frame state as EMPMAST's start-up leaves it in the sample company's
// May 2547, for a user and a language: folders, working date, rights, title
// texts. For tests that call a screen directly.
#pragma once

#include <string>

#include "frame/program_frame.hpp"
#include "platform/settings.hpp"
#include "records/user_rights.hpp"

namespace payroll::testing {

inline frame::FrameState& FrameAs(int user, int languageFlag) {
  frame::FrameState& s = frame::CurrentFrame();
  s = frame::FrameState{};
  s.PeriodFolder = "..\\Y2547M05\\";
  s.PayMonth = "05-2547";
  s.WorkDate = "20-05-2547";
  s.UserNumber = static_cast<std::int16_t>(user);
  s.LanguageFlag = static_cast<std::int16_t>(languageFlag);
  s.DisplayMode = 1;
  s.CompanyLine = platform::CurrentSettings().Text(languageFlag ? "company_line_en" : "company_line_th");
  std::string account;
  int base = 1;
  s.Rights = records::GetUserRights(user, account, base, s.MasterFolder);
  frame::SetHeaderTexts(s, 6);
  return s;
}

}  // namespace payroll::testing
