/*
 * Checks the two pure steps behind a menu: parse_accelerator turns text into modifiers and a key
 * or into nothing, and check_menu accepts a whole MenuBar or names the offending item. Both refuse
 * "Ctrl+N".
 */
#include "shell/menu.hpp"

#include <gtest/gtest.h>

namespace quorvel::shell {
namespace {

// The flags stand for CmdOrCtrl, Shift and Alt in that order. Modifiers are optional but a key is
// not, so "Shift" alone yields nothing. Letters must be upper case, and F12 parses while F13 and
// F0 do not.
TEST(Accelerator, ParsesTheShellSyntax) {
  struct Case {
    const char* text;
    std::optional<Accelerator> want;
  } cases[] = {
      {"CmdOrCtrl+N", Accelerator{true, false, false, "N"}},
      {"CmdOrCtrl+Shift+S", Accelerator{true, true, false, "S"}},
      {"CmdOrCtrl+Plus", Accelerator{true, false, false, "Plus"}},
      {"CmdOrCtrl+Minus", Accelerator{true, false, false, "Minus"}},
      {"CmdOrCtrl+0", Accelerator{true, false, false, "0"}},
      {"Alt+F12", Accelerator{false, false, true, "F12"}},
      {"F1", Accelerator{false, false, false, "F1"}},
      {"", std::nullopt},
      {"CmdOrCtrl+", std::nullopt},
      {"CmdOrCtrl+CmdOrCtrl+N", std::nullopt},
      {"Ctrl+N", std::nullopt},
      {"CmdOrCtrl+n", std::nullopt},
      {"CmdOrCtrl+F13", std::nullopt},
      {"CmdOrCtrl+F0", std::nullopt},
      {"Shift", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_accelerator(c.text), c.want) << c.text;
}

TEST(CheckMenu, RefusesDuplicateIdsBadAcceleratorsAndUntitledMenus) {
  MenuBar good{{Submenu{"File", {MenuItem{"new", "New", true, "CmdOrCtrl+N"}, Separator{},
                                 PredefinedItem{PredefinedAction::close_window, "Close"}}}}};
  EXPECT_TRUE(check_menu(good).ok());

  // Ids must be unique across the whole bar: "new" under File and "new" under Edit collide
  // although their labels differ.
  MenuBar twice = good;
  twice.menus.push_back(Submenu{"Edit", {MenuItem{"new", "Again", true, std::nullopt}}});
  EXPECT_EQ(check_menu(twice).error(), "menu: item id new is used twice");

  MenuBar bad_acc{{Submenu{"File", {MenuItem{"new", "New", true, "Ctrl+N"}}}}};
  EXPECT_EQ(check_menu(bad_acc).error(), "menu: item new has an invalid accelerator Ctrl+N");

  MenuBar untitled{{Submenu{"", {}}}};
  EXPECT_FALSE(check_menu(untitled).ok());
}

}  // namespace
}  // namespace quorvel::shell
