#pragma once

// What the menu's predefined items do, natively and without the page: the
// web view's editing commands, an ordinary close request and the About
// dialog.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app-config/app_context.hpp"
#include "shell/menu.hpp"

namespace quorvel::shell::gtk {

void run_predefined_action(PredefinedAction action, GtkWidget* toplevel, WebKitWebView* view,
                           const AppIdentity& identity);

}  // namespace quorvel::shell::gtk
