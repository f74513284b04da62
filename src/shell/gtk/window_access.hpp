#pragma once

// The GTK widgets behind a window of this shell, for the window test host
// (which drives menus, close requests and scripts the way a writer would).

#include <gtk/gtk.h>

#include <string_view>

#include "shell/facilities.hpp"
#include "shell/menu.hpp"

namespace quorvel::shell::gtk {

struct WindowWidgets {
  GtkWidget* toplevel = nullptr;
  GtkWidget* web_view = nullptr;  // a WebKitWebView
  GtkWidget* menu_bar = nullptr;
};

// Null members when the window is not one of this shell's.
WindowWidgets widgets_of(Window& window);
// The menu bar's item with this id, or null.
GtkWidget* menu_item_of(Window& window, std::string_view id);
GtkWidget* predefined_item_of(Window& window, PredefinedAction action);

}  // namespace quorvel::shell::gtk
