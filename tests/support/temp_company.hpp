// A company tree for one test in a temporary folder: the program folder
// PROG, the current folder while the tree lives (the programs find their
// files from there as ..\MASTER\ and ..\Y2547M05\), the master folder MASTER
// and the period folders asked for. The settings start empty, QOR and the
// session key PAYROLL_SESSION unset; at the end the files open on the
// process's numbers are closed, both variables are unset, the settings are
// emptied and the previous current folder comes back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/settings.hpp"
#include "support/temp_dir.hpp"

namespace payroll::testing {

class TempCompany : public TempDir {
 public:
  explicit TempCompany(std::initializer_list<const char*> periodFolders = {}) {
    platform::ResetCurrentSettings(platform::Settings{});
    platform::UnsetEnv("QOR");
    platform::UnsetEnv("PAYROLL_SESSION");
    MakeFolder("PROG");
    MakeFolder("MASTER");
    for (const char* f : periodFolders) MakeFolder(f);
    EXPECT_EQ(::chdir("PROG"), 0);
  }
  ~TempCompany() {
    platform::CurrentFiles().CloseAll();
    platform::UnsetEnv("QOR");
    platform::UnsetEnv("PAYROLL_SESSION");
    platform::ResetCurrentSettings(platform::Settings{});
  }
};

}  // namespace payroll::testing
