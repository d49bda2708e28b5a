/*
 * Translates between keys and their script names in both directions, from a single table built on
 * first use. Both lookups walk that table in order, so an entry added to it is known to each of
 * them.
 */
#include "platform/keys.hpp"

#include <vector>

#include "text/basic.hpp"

namespace payroll::platform {

namespace {

struct NamedKey {
  std::string name;
  Key key;
};

const std::vector<NamedKey>& Names() {
  static const std::vector<NamedKey> names = [] {
    std::vector<NamedKey> v = {
        {"Enter", Key::Char(keys::kEnter)},        {"Esc", Key::Char(keys::kEsc)},
        {"Tab", Key::Char(keys::kTab)},            {"Backspace", Key::Char(keys::kBackspace)},
        {"Ctrl-J", Key::Char(keys::kCtrlJ)},       {"Ctrl-N", Key::Char(keys::kCtrlN)},
        {"Ctrl-Y", Key::Char(keys::kCtrlY)},       {"ShiftTab", Key::Extended(keys::kShiftTab)},
        {"Up", Key::Extended(keys::kUp)},          {"Down", Key::Extended(keys::kDown)},
        {"Left", Key::Extended(keys::kLeft)},      {"Right", Key::Extended(keys::kRight)},
        {"Home", Key::Extended(keys::kHome)},      {"End", Key::Extended(keys::kEnd)},
        {"PgUp", Key::Extended(keys::kPgUp)},      {"PgDn", Key::Extended(keys::kPgDn)},
        {"Ins", Key::Extended(keys::kIns)},        {"Del", Key::Extended(keys::kDel)},
        {"CtrlHome", Key::Extended(keys::kCtrlHome)}, {"CtrlEnd", Key::Extended(keys::kCtrlEnd)},
    };
    // Four names for each n: for 1 the scan codes are 59, 84, 94 and 104, for 10 they are 68, 93,
    // 103 and 113.
    for (int n = 1; n <= 10; ++n) {
      std::string num = std::to_string(n);
      v.push_back({"F" + num, Key::Extended(keys::F(n))});
      v.push_back({"ShiftF" + num, Key::Extended(keys::ShiftF(n))});
      v.push_back({"CtrlF" + num, Key::Extended(keys::CtrlF(n))});
      v.push_back({"AltF" + num, Key::Extended(keys::AltF(n))});
    }
    return v;
  }();
  return names;
}

}  // namespace

// Both sides go through UCase, so "shiftf1" finds ShiftF1.
std::optional<Key> KeyFromName(std::string_view name) {
  std::string want = text::UCase(name);
  for (const auto& n : Names())
    if (text::UCase(n.name) == want) return n.key;
  return std::nullopt;
}

// Character and scan code must both match: Char(15) is not ShiftTab, which has character 0 and
// scan code 15.
std::string KeyName(Key k) {
  for (const auto& n : Names())
    if (n.key == k) return n.name;
  return {};
}

}  // namespace payroll::platform
