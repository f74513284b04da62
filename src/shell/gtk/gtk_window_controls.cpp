/*
 * Answers questions about a GTK toplevel and changes its title and maximised state. GTK and GDK
 * measure in logical pixels, so sizes and positions are multiplied by the integer scale factor on
 * the way out. Several answers need the underlying GdkWindow, which exists only once the toplevel
 * is realized; until then they fall back to defaults.
 */
#include "shell/gtk/gtk_window_controls.hpp"

#include <utility>

namespace quorvel::shell::gtk {

// Keeps a plain pointer without a reference, so the toplevel must outlive this object.
GtkWindowControls::GtkWindowControls(GtkWidget* toplevel, std::string label)
    : window_(GTK_WINDOW(toplevel)), label_(std::move(label)) {}

std::string GtkWindowControls::title() const {
  const char* title = gtk_window_get_title(window_);
  // GTK returns null for a window without a title, which std::string must not be built from.
  return title ? title : "";
}

void GtkWindowControls::set_title(const std::string& title) { gtk_window_set_title(window_, title.c_str()); }

int GtkWindowControls::scale() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }

double GtkWindowControls::scale_factor() const { return scale(); }

GdkRectangle GtkWindowControls::frame() const {
  GdkRectangle box{0, 0, 0, 0};
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk) {
    gdk_window_get_frame_extents(gdk, &box);
  } else {
    // Before realization there are no frame extents: the size is the inner one and the position
    // stays 0,0.
    gtk_window_get_size(window_, &box.width, &box.height);
  }
  return box;
}

PixelSize GtkWindowControls::inner_size() const {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  // A logical size of 800 by 600 at scale 2 is reported as 1600 by 1200.
  return {width * scale(), height * scale()};
}

PixelSize GtkWindowControls::outer_size() const {
  GdkRectangle box = frame();
  return {box.width * scale(), box.height * scale()};
}

PixelPosition GtkWindowControls::inner_position() const {
  int x = 0;
  int y = 0;
  // Without a GdkWindow the position is reported as 0,0.
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_))) gdk_window_get_origin(gdk, &x, &y);
  return {x * scale(), y * scale()};
}

PixelPosition GtkWindowControls::outer_position() const {
  GdkRectangle box = frame();
  return {box.x * scale(), box.y * scale()};
}

bool GtkWindowControls::flag(WindowFlag flag) const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  // An unrealized window has state 0, so fullscreen, minimized and always_on_top read as false.
  GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
  switch (flag) {
    // GTK 3 maximises only a window that can be resized.
    case WindowFlag::resizable:
    case WindowFlag::maximizable: return gtk_window_get_resizable(window_);
    // GTK 3 has no getter for this, so it is derived from the normal type hint.
    case WindowFlag::minimizable: return gtk_window_get_type_hint(window_) == GDK_WINDOW_TYPE_HINT_NORMAL;
    case WindowFlag::closable: return gtk_window_get_deletable(window_);
    case WindowFlag::decorated: return gtk_window_get_decorated(window_);
    case WindowFlag::focused: return gtk_window_is_active(window_);
    case WindowFlag::fullscreen: return (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    case WindowFlag::maximized: return gtk_window_is_maximized(window_);
    case WindowFlag::minimized: return (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    case WindowFlag::visible: return gtk_widget_get_visible(GTK_WIDGET(window_));
    case WindowFlag::enabled: return gtk_widget_get_sensitive(GTK_WIDGET(window_));
    case WindowFlag::always_on_top: return (state & GDK_WINDOW_STATE_ABOVE) != 0;
  }
  return false;
}

void GtkWindowControls::toggle_maximize() {
  if (gtk_window_is_maximized(window_))
    gtk_window_unmaximize(window_);
  else
    gtk_window_maximize(window_);
}

}  // namespace quorvel::shell::gtk
