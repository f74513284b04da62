#pragma once

// The window's GtkMenuBar made from the host's menu.

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <string>

#include "shell/menu.hpp"

namespace quorvel::shell::gtk {

struct MenuBarWidgets {
  GtkWidget* bar = nullptr;
  std::map<std::string, GtkWidget*, std::less<>> items;  // by id
  std::map<PredefinedAction, GtkWidget*> predefined;
};

struct MenuActions {
  std::function<void(const std::string& id)> item;
  std::function<void(PredefinedAction)> predefined;
};

// Own items get real accelerators in the group; the predefined edit items
// only show their shortcuts, so typing and the input method stay with the
// web view. The menu must have passed check_menu.
MenuBarWidgets make_menu_bar(const MenuBar& menu, GtkAccelGroup* accel_group, const MenuActions& actions);

}  // namespace quorvel::shell::gtk
