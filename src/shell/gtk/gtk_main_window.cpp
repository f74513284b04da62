/*
 * Builds the main window in two steps and gives other shell code access to its widgets.
 * make_toplevel creates and configures a bare, hidden window; fill_main_window then adds the menu
 * bar and web view, records the widgets in MainWindow and connects the close and destroy signals.
 * Those handlers hold the MainWindow's address, so it must not move or die before the widget does.
 * The lookup functions take the general Window and give empty or null results for other kinds.
 */
#include "shell/gtk/gtk_main_window.hpp"

#include <stdexcept>
#include <utility>

#include "shell/gtk/glib_holders.hpp"
#include "shell/gtk/gtk_loop.hpp"
#include "shell/gtk/window_access.hpp"

namespace quorvel::shell::gtk {
namespace {

// An icon that cannot be decoded is passed over without an error, and the window keeps its default
// one.
void set_icon(GtkWindow* w, const std::optional<WindowIcon>& icon) {
  if (!icon || icon->png.empty()) return;
  const std::string& png = icon->png;
  auto loader = GObjectRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
  bool ok = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
            gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (ok) {
    // The pixbuf belongs to the loader; the window takes its own reference, so the loader may go
    // afterwards.
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get())) gtk_window_set_icon(w, pixbuf);
  } else {
    // A loader has to be closed before its last reference is dropped, also when a failed write
    // skipped the close above.
    gdk_pixbuf_loader_close(loader.get(), nullptr);
  }
}

// TRUE stops GTK's default handling, which would destroy the window; FALSE lets it go on, and
// on_destroy follows. Without a callback the close is allowed.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* window = static_cast<MainWindow*>(data);
  bool cancelled = false;
  guarded([&] { cancelled = window->on_close_request && window->on_close_request(); });
  return cancelled ? TRUE : FALSE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* window = static_cast<MainWindow*>(data);
  guarded([&] {
    if (window->on_destroyed) window->on_destroyed();
  });
}

MainWindow* main_window_of(Window& window) { return dynamic_cast<MainWindow*>(&window); }

}  // namespace

Status MainWindow::print_page() {
  if (!view) return fail("the window has no web view");
  // The view is kept until the dialog's turn comes on the loop.
  auto shown = GObjectRef<WebKitWebView>::share(view);
  GtkWindow* owner = GTK_WINDOW(toplevel);
  // Running the dialog blocks in a loop of its own, so it is posted and the caller returns first.
  // The success below means the dialog is queued, not that anything was printed.
  post_to_loop([shown, owner] {
    auto op = GObjectRef<WebKitPrintOperation>::adopt(webkit_print_operation_new(shown.get()));
    webkit_print_operation_run_dialog(op.get(), owner);
  });
  return {};
}

Status MainWindow::set_zoom(double scale) {
  if (!view) return fail("the window has no web view");
  // Written as !(scale > 0.0) so that NaN is refused too, which scale <= 0.0 would let through.
  // 100.0 is accepted, 100.5 and 0 are not.
  if (!(scale > 0.0) || scale > 100.0) return fail("the zoom factor " + std::to_string(scale) + " is out of range");
  webkit_web_view_set_zoom_level(view, scale);
  return {};
}

GtkWidget* make_toplevel(const MainWindowConfig& cfg, const std::optional<WindowIcon>& icon) {
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!win) throw std::runtime_error("the window could not be created");
  GtkWindow* w = GTK_WINDOW(win);
  gtk_window_set_title(w, cfg.title.c_str());
  gtk_window_set_default_size(w, static_cast<gint>(cfg.size.width), static_cast<gint>(cfg.size.height));
  GdkGeometry hints{};
  // GTK reads only the fields whose bits are set: with a minimum size alone, the zero maximum in
  // `hints` is ignored.
  int hint_mask = 0;
  if (cfg.min_size) {
    hints.min_width = static_cast<gint>(cfg.min_size->width);
    hints.min_height = static_cast<gint>(cfg.min_size->height);
    hint_mask |= GDK_HINT_MIN_SIZE;
  }
  if (cfg.max_size) {
    hints.max_width = static_cast<gint>(cfg.max_size->width);
    hints.max_height = static_cast<gint>(cfg.max_size->height);
    hint_mask |= GDK_HINT_MAX_SIZE;
  }
  if (hint_mask) gtk_window_set_geometry_hints(w, nullptr, &hints, GdkWindowHints(hint_mask));
  gtk_window_set_resizable(w, cfg.resizable);
  gtk_window_set_decorated(w, cfg.decorated);
  gtk_window_set_deletable(w, cfg.closable);
  gtk_window_set_skip_taskbar_hint(w, cfg.skip_taskbar);
  gtk_window_set_keep_above(w, cfg.always_on_top);
  gtk_window_set_keep_below(w, cfg.always_on_bottom);
  if (cfg.center) gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  // With both center and position set, the position wins, as a move before the first show
  // overrides the centered placement.
  if (cfg.position) gtk_window_move(w, static_cast<gint>(cfg.position->x), static_cast<gint>(cfg.position->y));
  if (cfg.maximized) gtk_window_maximize(w);
  if (cfg.fullscreen) gtk_window_fullscreen(w);
  // This setting belongs to the whole process, not to one window; the system theme leaves it
  // untouched.
  if (cfg.theme != WindowTheme::system)
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", cfg.theme == WindowTheme::dark,
                 nullptr);
  set_icon(w, icon);
  return win;
}

void fill_main_window(MainWindow& window, const MainWindowConfig& cfg, GtkWidget* toplevel, MenuBarWidgets menu,
                      WebKitWebView* view) {
  // Moved first, because the bar packed below is read from the member.
  window.menu = std::move(menu);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // The bar keeps its own height, and the view takes all remaining space.
  gtk_box_pack_start(GTK_BOX(box), window.menu.bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(toplevel), box);

  window.toplevel = toplevel;
  window.view = view;
  g_signal_connect(toplevel, "delete-event", G_CALLBACK(&on_delete), &window);
  g_signal_connect(toplevel, "destroy", G_CALLBACK(&on_destroy), &window);
  // An invisible window skips the focus setting as well, since there is nothing yet to present.
  if (cfg.visible) {
    gtk_widget_show_all(toplevel);
    if (cfg.focused) {
      gtk_window_present(GTK_WINDOW(toplevel));
      gtk_widget_grab_focus(GTK_WIDGET(view));
    }
  }
}

// The view and bar are borrowed pointers: the caller gets no reference to them.
WindowWidgets widgets_of(Window& window) {
  MainWindow* main = main_window_of(window);
  if (!main) return {};
  return {main->toplevel, GTK_WIDGET(main->view), main->menu.bar};
}

// Null stands for both an unknown id and a window of another kind.
GtkWidget* menu_item_of(Window& window, std::string_view id) {
  MainWindow* main = main_window_of(window);
  if (!main) return nullptr;
  auto it = main->menu.items.find(id);
  return it == main->menu.items.end() ? nullptr : it->second;
}

// Null also when the menu was built without this action.
GtkWidget* predefined_item_of(Window& window, PredefinedAction action) {
  MainWindow* main = main_window_of(window);
  if (!main) return nullptr;
  auto it = main->menu.predefined.find(action);
  return it == main->menu.predefined.end() ? nullptr : it->second;
}

}  // namespace quorvel::shell::gtk
