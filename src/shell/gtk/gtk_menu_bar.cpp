/*
 * Builds GTK 3 menu widgets from the host's menu description and routes their activation back to
 * the caller. make_menu_bar walks submenus and entries in order; an own item gets keys parsed from
 * its accelerator text, a predefined one its default label and shortcut from look_of. Each
 * activate handler owns a small heap closure holding a pointer to the caller's MenuActions, not a
 * copy, so that object must outlive the widgets.
 */
#include "shell/gtk/gtk_menu_bar.hpp"

#include <utility>
#include <variant>
#include <vector>

namespace quorvel::shell::gtk {
namespace {

// A key value of 0 means no shortcut; make_menu_bar tests for it before it touches any
// accelerator.
struct KeyChord {
  guint key = 0;
  GdkModifierType mods = GdkModifierType(0);
};

// The accelerator's key and the keys that mean the same on common layouts
// (the keypad, and "=" for "+" which needs Shift on most layouts).
std::vector<guint> keys_for(const std::string& key) {
  // Order matters in these lists: make_menu_bar shows the first key in the menu and registers the
  // others silently.
  if (key == "Plus") return {GDK_KEY_plus, GDK_KEY_equal, GDK_KEY_KP_Add};
  if (key == "Minus") return {GDK_KEY_minus, GDK_KEY_KP_Subtract};
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
    return {guint(GDK_KEY_0 + (key[0] - '0')), guint(GDK_KEY_KP_0 + (key[0] - '0'))};
  // Letters become lower-case key values, since Shift travels in the modifier mask: "S" gives
  // GDK_KEY_s with or without Shift.
  if (key.size() == 1) return {gdk_keyval_to_lower(gdk_unicode_to_keyval(static_cast<guint32>(key[0])))};
  // "F5" gives GDK_KEY_F1 + (5 - 1), which is GDK_KEY_F5. A lone "F" has length 1 and was already
  // taken as a letter above.
  if (key.size() >= 2 && key[0] == 'F') return {guint(GDK_KEY_F1 + (std::stoi(key.substr(1)) - 1))};
  // With no keys the caller's loop adds nothing, so the item still works by mouse but has no
  // accelerator.
  return {};
}

// The primary modifier is Control on this platform, and Alt is GDK's MOD1.
GdkModifierType mods_of(const Accelerator& a) {
  int mods = 0;
  if (a.primary) mods |= GDK_CONTROL_MASK;
  if (a.shift) mods |= GDK_SHIFT_MASK;
  if (a.alt) mods |= GDK_MOD1_MASK;
  return GdkModifierType(mods);
}

struct PredefinedLook {
  const char* label;
  KeyChord shortcut;
};

PredefinedLook look_of(PredefinedAction action) {
  switch (action) {
    case PredefinedAction::close_window: return {"Close", {GDK_KEY_w, GDK_CONTROL_MASK}};
    case PredefinedAction::undo: return {"Undo", {GDK_KEY_z, GDK_CONTROL_MASK}};
    case PredefinedAction::redo: return {"Redo", {GDK_KEY_z, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK)}};
    case PredefinedAction::cut: return {"Cut", {GDK_KEY_x, GDK_CONTROL_MASK}};
    case PredefinedAction::copy: return {"Copy", {GDK_KEY_c, GDK_CONTROL_MASK}};
    case PredefinedAction::paste: return {"Paste", {GDK_KEY_v, GDK_CONTROL_MASK}};
    case PredefinedAction::select_all: return {"Select All", {GDK_KEY_a, GDK_CONTROL_MASK}};
    // The empty chord leaves key at 0, so About gets neither an accelerator nor a shortcut text.
    case PredefinedAction::about: return {"About", {}};
  }
  return {"", {}};
}

// The web view binds the clipboard and select-all keys of a focused text
// itself, but not undo and redo: without the window's accelerator Ctrl+Z
// would do nothing, while the menu item runs the web view's own undo.
bool window_handles_keys(PredefinedAction action) {
  return action == PredefinedAction::close_window || action == PredefinedAction::undo ||
         action == PredefinedAction::redo;
}

// Heap copies the signal handlers own; freed with the widget.
struct ItemClosure {
  const MenuActions* actions;
  // A copy, so the handler does not depend on the menu description after make_menu_bar returns.
  std::string id;
};
struct PredefinedClosure {
  const MenuActions* actions;
  PredefinedAction action;
};

void on_item(GtkMenuItem*, gpointer data) {
  auto* c = static_cast<ItemClosure*>(data);
  c->actions->item(c->id);
}

void on_predefined(GtkMenuItem*, gpointer data) {
  auto* c = static_cast<PredefinedClosure*>(data);
  c->actions->predefined(c->action);
}

// Has the signature of a GClosureNotify. T must be the type that was allocated for the handler,
// because the void pointer carries no type to delete by.
template <class T>
void free_closure(gpointer data, GClosure*) {
  delete static_cast<T*>(data);
}

}  // namespace

MenuBarWidgets make_menu_bar(const MenuBar& menu, GtkAccelGroup* accel_group, const MenuActions& actions) {
  MenuBarWidgets out;
  out.bar = gtk_menu_bar_new();
  for (const auto& sub : menu.menus) {
    GtkWidget* top = gtk_menu_item_new_with_label(sub.title.c_str());
    GtkWidget* items = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(items), accel_group);
    for (const auto& entry : sub.entries) {
      GtkWidget* widget = nullptr;
      if (const auto* item = std::get_if<MenuItem>(&entry)) {
        widget = gtk_menu_item_new_with_label(item->label.c_str());
        gtk_widget_set_sensitive(widget, item->enabled);
        if (item->accelerator) {
          if (auto accel = parse_accelerator(*item->accelerator)) {
            // Only the first key is drawn beside the label. For "Plus" with Control the menu shows
            // the plus key, while "=" and the keypad's plus activate the item unseen.
            bool first = true;
            for (guint key : keys_for(accel->key)) {
              gtk_widget_add_accelerator(widget, "activate", accel_group, key, mods_of(*accel),
                                         first ? GTK_ACCEL_VISIBLE : GtkAccelFlags(0));
              first = false;
            }
          }
        }
        // GLib calls free_closure when the handler goes away with the widget, which frees the copy
        // made here.
        g_signal_connect_data(widget, "activate", G_CALLBACK(on_item), new ItemClosure{&actions, item->id},
                              &free_closure<ItemClosure>, GConnectFlags(0));
        // emplace keeps the first widget of an id; a repeated id would still be shown and work,
        // but could not be found through the map.
        out.items.emplace(item->id, widget);
      } else if (const auto* pre = std::get_if<PredefinedItem>(&entry)) {
        PredefinedLook look = look_of(pre->action);
        // A label given in the menu wins over the default one from look_of.
        widget = gtk_menu_item_new_with_label(pre->label ? pre->label->c_str() : look.label);
        if (look.shortcut.key != 0) {
          if (window_handles_keys(pre->action)) {
            gtk_widget_add_accelerator(widget, "activate", accel_group, look.shortcut.key, look.shortcut.mods,
                                       GTK_ACCEL_VISIBLE);
          } else {
            // Shown only: the web view handles these keys itself.
            gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(widget))), look.shortcut.key,
                                      look.shortcut.mods);
          }
        }
        g_signal_connect_data(widget, "activate", G_CALLBACK(on_predefined),
                              new PredefinedClosure{&actions, pre->action}, &free_closure<PredefinedClosure>,
                              GConnectFlags(0));
        out.predefined.emplace(pre->action, widget);
      } else {
        widget = gtk_separator_menu_item_new();
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(items), widget);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), items);
    gtk_menu_shell_append(GTK_MENU_SHELL(out.bar), top);
  }
  // The bar still has its floating reference, which the container it is put in takes over. The
  // pointers in the maps own nothing and are valid only while the widgets live.
  return out;
}

}  // namespace quorvel::shell::gtk
