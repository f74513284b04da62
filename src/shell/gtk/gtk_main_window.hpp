#pragma once

// The one window on GTK: a toplevel with the menu bar above the web view,
// made as the configuration says, and the Window operations on it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "app-config/app_context.hpp"
#include "shell/facilities.hpp"
#include "shell/gtk/gtk_menu_bar.hpp"

namespace quorvel::shell::gtk {

class MainWindow final : public Window {
 public:
  explicit MainWindow(std::string label) : label_(std::move(label)) {}
  std::string label() const override { return label_; }
  Status print_page() override;
  Status set_zoom(double scale) override;

  // Set before the window is built; called on the event loop.
  std::function<bool()> on_close_request;  // true: the close is cancelled
  std::function<void()> on_destroyed;

  GtkWidget* toplevel = nullptr;
  WebKitWebView* view = nullptr;  // null once the window is destroyed
  MenuBarWidgets menu;

 private:
  std::string label_;
};

// A toplevel with the configured title, sizes, placement, state, theme and
// icon, not yet shown.
GtkWidget* make_toplevel(const MainWindowConfig& config, const std::optional<WindowIcon>& icon);

// Puts `menu`'s bar above `view` in `toplevel`, hands close requests and the
// destruction to the window's callbacks, and shows it as configured.
void fill_main_window(MainWindow& window, const MainWindowConfig& config, GtkWidget* toplevel, MenuBarWidgets menu,
                      WebKitWebView* view);

}  // namespace quorvel::shell::gtk
