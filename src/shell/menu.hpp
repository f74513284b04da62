#pragma once

// The application menu as plain data. The host builds it once; the shell
// turns it into the window's menu bar. Predefined items act through the
// platform and never come back as menu events.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "library/result.hpp"

namespace quorvel::shell {

struct MenuItem {
  std::string id;
  std::string label;
  bool enabled = true;
  // Accelerator syntax: modifiers and one key joined by "+", for example
  // "CmdOrCtrl+Shift+S". Modifiers: "CmdOrCtrl" (Ctrl here), "Shift", "Alt".
  // Keys: one letter or digit, "Plus", "Minus", or F1 to F12.
  std::optional<std::string> accelerator;
  bool operator==(const MenuItem&) const = default;
};

enum class PredefinedAction { close_window, undo, redo, cut, copy, paste, select_all, about };

struct PredefinedItem {
  PredefinedAction action;
  // nullopt: the platform's label. The about item also carries no details.
  std::optional<std::string> label;
  bool operator==(const PredefinedItem&) const = default;
};

struct Separator {
  bool operator==(const Separator&) const = default;
};

using MenuEntry = std::variant<MenuItem, PredefinedItem, Separator>;

struct Submenu {
  std::string title;
  std::vector<MenuEntry> entries;
  bool operator==(const Submenu&) const = default;
};

struct MenuBar {
  std::vector<Submenu> menus;
  bool operator==(const MenuBar&) const = default;
};

struct Accelerator {
  bool primary = false;  // CmdOrCtrl
  bool shift = false;
  bool alt = false;
  std::string key;       // "S", "0", "Plus", "Minus", "F5"
  bool operator==(const Accelerator&) const = default;
};

// nullopt when the text is not in the syntax above.
std::optional<Accelerator> parse_accelerator(std::string_view text);

// What the shell checks before it builds the menu bar: every item has a
// non-empty, unique id and a label, every accelerator parses, every submenu
// has a title. Fails with a text naming the offending item.
Status check_menu(const MenuBar& menu);

}  // namespace quorvel::shell
