#include "shell/gtk/gtk_predefined_actions.hpp"

#include <string>

namespace quorvel::shell::gtk {

void run_predefined_action(PredefinedAction action, GtkWidget* toplevel, WebKitWebView* view,
                           const AppIdentity& identity) {
  const char* command = nullptr;
  switch (action) {
    case PredefinedAction::undo: command = WEBKIT_EDITING_COMMAND_UNDO; break;
    case PredefinedAction::redo: command = WEBKIT_EDITING_COMMAND_REDO; break;
    case PredefinedAction::cut: command = WEBKIT_EDITING_COMMAND_CUT; break;
    case PredefinedAction::copy: command = WEBKIT_EDITING_COMMAND_COPY; break;
    case PredefinedAction::paste: command = WEBKIT_EDITING_COMMAND_PASTE; break;
    case PredefinedAction::select_all: command = WEBKIT_EDITING_COMMAND_SELECT_ALL; break;
    case PredefinedAction::close_window:
      // An ordinary close request: the close guard sees it like the close button.
      gtk_window_close(GTK_WINDOW(toplevel));
      return;
    case PredefinedAction::about: {
      GtkWidget* about = gtk_about_dialog_new();
      gtk_about_dialog_set_program_name(GTK_ABOUT_DIALOG(about), identity.product_name.c_str());
      std::string version = identity.version.text();
      gtk_about_dialog_set_version(GTK_ABOUT_DIALOG(about), version.c_str());
      // The window's icon, built into the program; without a logo of its own
      // GTK shows a missing image.
      if (GdkPixbuf* icon = gtk_window_get_icon(GTK_WINDOW(toplevel)))
        gtk_about_dialog_set_logo(GTK_ABOUT_DIALOG(about), icon);
      gtk_window_set_transient_for(GTK_WINDOW(about), GTK_WINDOW(toplevel));
      g_signal_connect(about, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
      gtk_widget_show(about);
      return;
    }
  }
  webkit_web_view_execute_editing_command(view, command);
}

}  // namespace quorvel::shell::gtk
