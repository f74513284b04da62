/*
 * Parses accelerator texts and checks a menu's data. parse_accelerator cuts the text at each plus
 * sign and reads the last part as the key and those before it as modifiers. check_menu walks the
 * submenus in order, returns at the first fault and uses that parser for accelerators. Neither
 * keeps state between calls.
 */
#include "shell/menu.hpp"

#include <set>

namespace quorvel::shell {
namespace {

std::vector<std::string_view> split_plus(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t plus = text.find('+', start);
    // A length of npos takes the rest, so "Alt+" gives "Alt" and "", and an empty text gives one
    // empty part. The list therefore has at least one part, which parts.back() in
    // parse_accelerator relies on.
    parts.push_back(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
    if (plus == std::string_view::npos) return parts;
    start = plus + 1;
  }
}

bool is_key(std::string_view key) {
  if (key.size() == 1) {
    char c = key[0];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  }
  if (key == "Plus" || key == "Minus") return true;
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    // The test of the first digit turns down "F05"; "F12" builds 1, then 12, and passes, while
    // "F13" is out of range.
    return key[1] != '0' && n >= 1 && n <= 12;
  }
  return false;
}

}  // namespace

std::optional<Accelerator> parse_accelerator(std::string_view text) {
  auto parts = split_plus(text);
  Accelerator acc;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    bool* flag = parts[i] == "CmdOrCtrl" ? &acc.primary
                 : parts[i] == "Shift"   ? &acc.shift
                 : parts[i] == "Alt"     ? &acc.alt
                                         : nullptr;
    if (!flag || *flag) return std::nullopt;  // unknown or repeated modifier
    *flag = true;
  }
  if (!is_key(parts.back())) return std::nullopt;
  acc.key = std::string(parts.back());
  return acc;
}

Status check_menu(const MenuBar& menu) {
  std::set<std::string> ids;
  for (const Submenu& sub : menu.menus) {
    if (sub.title.empty()) return fail("menu: a submenu has no title");
    for (const MenuEntry& entry : sub.entries) {
      const auto* item = std::get_if<MenuItem>(&entry);
      if (!item) continue;
      if (item->id.empty()) return fail("menu: an item of " + sub.title + " has no id");
      if (item->label.empty()) return fail("menu: item " + item->id + " has no label");
      // The set spans all submenus, so one id used in two different menus is a duplicate too.
      if (!ids.insert(item->id).second) return fail("menu: item id " + item->id + " is used twice");
      if (item->accelerator && !parse_accelerator(*item->accelerator))
        return fail("menu: item " + item->id + " has an invalid accelerator " + *item->accelerator);
    }
  }
  return {};
}

}  // namespace quorvel::shell
