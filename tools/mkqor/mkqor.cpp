// mkqor: a developer tool that makes or reads the user context the suite's
// programs expect in QOR.
//
//   mkqor [--menu N] [--user N] [--code ABC] [--rounding C] [--lang 0|1]
//         [--display 0|1|2] [--carried N] [--month MM-YYYY] [--page-lines N]
//         -- COMMAND [ARGS]      runs COMMAND (found on PATH, no shell) with
//                                QOR set to a stored form of those values
//   mkqor --decode               prints the fields of the QOR it was given
//   mkqor --decode-hex HEX       the same for a hex value (the second line
//                                of a PAYROLL_HANDOVER file)
//   mkqor --hex HEX -- COMMAND [ARGS]
//                                runs COMMAND with QOR set to the bytes of HEX
//                                as they are: the context a program handed
//                                over (a chain of programs, one after the
//                                other)
//   mkqor --help                 prints the usage
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/basic.hpp"
#include "text/tis620.hpp"
#include "lib/user_context.hpp"
#include "platform/process.hpp"

namespace {

using payroll::lib::UserContext;
namespace text = payroll::text;

constexpr const char* kUsage =
    "usage: mkqor [--menu N] [--user N] [--code ABC] [--rounding C] [--lang 0|1] [--display 0|1|2]\n"
    "             [--carried N] [--month MM-YYYY] [--page-lines N] -- COMMAND [ARGS]\n"
    "       mkqor --decode\n"
    "       mkqor --decode-hex HEX\n"
    "       mkqor --hex HEX -- COMMAND [ARGS]\n"
    "       mkqor --help\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "mkqor: %s\n", message.c_str());
  return 2;
}

bool ParseNumber(std::string_view s, long low, long high, long& out) {
  long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < low || v > high) return false;
  out = v;
  return true;
}

int PrintContext(std::string_view stored) {
  auto c = payroll::lib::DecodeUserContext(stored);
  if (!c) {
    std::fprintf(stderr, "mkqor: not a stored user context\n");
    return 1;
  }
  int year = static_cast<unsigned char>(c->Carried[3]), month = static_cast<unsigned char>(c->Carried[4]);
  std::string monthText, period;
  if (month >= 1 && month <= 12 && year >= 1 && year <= 99) {
    monthText = text::ZeroPad(month, 2) + "-" + std::to_string(2500 + year);
    period = payroll::lib::PeriodCodeOf(*c);
  }
  std::printf("menu=%d\n", c->MenuCode);
  std::printf("user=%d\n", c->UserNumber);
  std::printf("code=%s\n", text::TisToUtf8(text::RTrim(c->UserCode)).c_str());
  std::printf("rounding=%s\n", text::TisToUtf8(text::RTrim(c->RoundingSetting)).c_str());
  std::printf("lang=%d\n", c->LanguageFlag);
  std::printf("display=%d\n", c->DisplayMode);
  std::printf("carried=%d\n", c->CarriedCode);
  std::printf("month=%s\n", monthText.c_str());
  std::printf("period=%s\n", period.c_str());
  std::printf("page_lines=%d\n", payroll::lib::PageLinesOf(*c));
  return 0;
}

// The command's file: as given when it holds a "/", otherwise the first
// executable file of that name in the folders of PATH.
std::string FindCommand(const std::string& name) {
  auto isProgram = [](const std::string& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return name;
  std::string path = payroll::platform::GetEnv("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  std::size_t start = 0;
  for (;;) {
    std::size_t colon = path.find(':', start);
    std::string folder = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (isProgram(candidate)) return candidate;
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--decode") {
    auto qor = payroll::platform::GetEnv("QOR");
    if (!qor) {
      std::fprintf(stderr, "mkqor: QOR is not set\n");
      return 1;
    }
    return PrintContext(*qor);
  }
  if (args.size() == 2 && args[0] == "--decode-hex") {
    auto stored = payroll::platform::HexDecode(text::Trim(args[1]));
    if (!stored) return Fail("not a hex text: " + args[1]);
    return PrintContext(*stored);
  }

  UserContext c;
  c.UserNumber = 1;
  c.RoundingSetting = "0";
  std::optional<std::string> given;  // --hex: the stored form as it is
  std::size_t i = 0;
  for (; i < args.size() && args[i] != "--"; i += 2) {
    const std::string& option = args[i];
    if (i + 1 >= args.size()) return Fail("missing value after " + option);
    const std::string& value = args[i + 1];
    long n = 0;
    if (option == "--hex") {
      given = payroll::platform::HexDecode(text::Trim(value));
      if (!given || given->find('\0') != std::string::npos) return Fail("--hex takes the hex of a stored context");
    } else if (option == "--menu") {
      if (!ParseNumber(value, 0, 99999999, n)) return Fail("--menu takes 0 to 99999999");
      c.MenuCode = static_cast<std::int32_t>(n);
    } else if (option == "--user") {
      if (!ParseNumber(value, 1, 255, n)) return Fail("--user takes 1 to 255");
      c.UserNumber = static_cast<std::int16_t>(n);
    } else if (option == "--code" || option == "--rounding") {
      auto tis = text::Utf8ToTis(value);
      std::size_t most = option == "--code" ? 3 : 1;
      if (!tis || tis->size() > most || tis->find('\0') != std::string::npos)
        return Fail(option + " takes at most " + std::to_string(most) + " TIS-620 character(s)");
      (option == "--code" ? c.UserCode : c.RoundingSetting) = *tis;
    } else if (option == "--lang") {
      if (!ParseNumber(value, 0, 1, n)) return Fail("--lang takes 0 or 1");
      c.LanguageFlag = static_cast<std::int16_t>(n);
    } else if (option == "--display") {
      if (!ParseNumber(value, 0, 2, n)) return Fail("--display takes 0, 1 or 2");
      c.DisplayMode = static_cast<std::int16_t>(n);
    } else if (option == "--carried") {
      if (!ParseNumber(value, 0, 255, n)) return Fail("--carried takes 0 to 255");
      c.CarriedCode = static_cast<std::int16_t>(n);
    } else if (option == "--month") {
      long month = 0, year = 0;
      if (value.size() != 7 || value[2] != '-' || !ParseNumber(std::string_view(value).substr(0, 2), 1, 12, month) ||
          !ParseNumber(std::string_view(value).substr(3), 0, 9999, year) ||
          !payroll::lib::SetPayMonth(c, static_cast<int>(month), static_cast<int>(year)))
        return Fail("--month takes MM-YYYY, a Buddhist-era year 2501 to 2599");
    } else if (option == "--page-lines") {
      if (!ParseNumber(value, 0, 999, n)) return Fail("--page-lines takes 0 to 999");
      payroll::lib::SetPageLines(c, static_cast<int>(n));
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (i >= args.size() || i + 1 >= args.size()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  auto stored = given ? given : payroll::lib::EncodeUserContext(c);
  if (!stored || !payroll::platform::SetEnv("QOR", *stored)) return Fail("cannot build the user context");

  std::vector<std::string> command(args.begin() + static_cast<long>(i) + 1, args.end());
  std::string file = FindCommand(command[0]);
  if (file.empty()) return Fail(command[0] + ": not found on PATH");
  std::vector<char*> commandArgv;
  for (auto& a : command) commandArgv.push_back(a.data());
  commandArgv.push_back(nullptr);
  ::execv(file.c_str(), commandArgv.data());
  std::fprintf(stderr, "mkqor: cannot run %s: %s\n", file.c_str(), std::strerror(errno));
  return 127;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
