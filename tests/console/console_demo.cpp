// A small program for the console checks: a framed window with a Thai
// title, a typed word shown as its TIS-620 bytes, and the code of the next
// keys until F10.
#include <cstdio>
#include <string>

#include "text/tis620.hpp"
#include "lib/windows.hpp"
#include "platform/console.hpp"
#include "platform/process.hpp"

using namespace payroll;
using platform::Key;

int main() {
  return platform::RunProgramMain([] {
    auto& console = platform::CurrentConsole();
    lib::InitWindowSystem(1);
    lib::SetFrameStyle(1);
    lib::SetFrameAttr(0x1F);
    lib::OpenWindow(5, 10, 15, 70, " ทดสอบหน้าจอ "_tis);
    platform::Locate(7, 12);
    platform::Print("Type a word, then Enter:");
    std::string word;
    for (;;) {
      Key k = console.ReadKey();
      if (k == platform::keys::Enter) break;
      if (k.IsExtended()) continue;
      word += static_cast<char>(k.ch);
      platform::Locate(8, 12);
      platform::Print(word);
    }
    std::string hex;
    for (unsigned char b : word) {
      char buf[4];
      std::snprintf(buf, sizeof buf, " %02X", b);
      hex += buf;
    }
    platform::Locate(9, 12);
    platform::Print("TIS-620:" + hex);
    platform::Locate(11, 12);
    platform::Print("Press F10, then Enter to end.");
    for (;;) {
      Key k = console.ReadKey();
      platform::Locate(12, 12);
      platform::Print(k.IsExtended() ? "scan " + std::to_string(k.scan) + "   " : "char " + std::to_string(k.ch) + "   ");
      if (k == platform::keys::Enter) break;
    }
    console.Pause(0.1);
    lib::CloseWindow();
    return 0;
  });
}
