/*
 * Holds a compile-time list of granted operations and answers whether a given call is on it. Each
 * entry ties one operation of one facility to one window label, and both methods of
 * MainWindowCapability read the same array. The class has no data of its own, so its instances are
 * interchangeable and copying one costs nothing. Permission comes only from an entry's presence:
 * there are no wildcards, no deny entries and no order of precedence.
 */
#include "app-config/window_capability.hpp"

#include <algorithm>
#include <array>

#include "app-config/app_context.hpp"

namespace quorvel {
namespace {

// Fills in the window label, so an entry in the list cannot name another window by mistake. The
// macro is undefined again right after the list, which keeps its short name from reaching later
// code.
#define ALLOW(facility, operation) CapabilityEntry{facility, operation, kMainWindowLabel}

// The shell's default core set for the window, plus the title setter, the
// open and save dialogs and writing text to the clipboard.
constexpr std::array kEntries{
    // application (8)
    ALLOW("app", "bundle_type"), ALLOW("app", "identifier"), ALLOW("app", "name"),
    ALLOW("app", "version"), ALLOW("app", "shell_version"),
    ALLOW("app", "supports_multiple_windows"), ALLOW("app", "register_listener"),
    ALLOW("app", "remove_listener"),
    // clipboard (1)
    ALLOW("clipboard", "write_text"),
    // dialogs (2)
    ALLOW("dialogs", "open"), ALLOW("dialogs", "save"),
    // events (4)
    ALLOW("events", "emit"), ALLOW("events", "emit_to"), ALLOW("events", "listen"),
    ALLOW("events", "unlisten"),
    // images (5)
    ALLOW("images", "from_bytes"), ALLOW("images", "from_path"), ALLOW("images", "from_rgba"),
    ALLOW("images", "rgba"), ALLOW("images", "size"),
    // menus (22)
    ALLOW("menus", "new"), ALLOW("menus", "default"), ALLOW("menus", "get"),
    ALLOW("menus", "append"), ALLOW("menus", "prepend"), ALLOW("menus", "insert"),
    ALLOW("menus", "remove"), ALLOW("menus", "remove_at"), ALLOW("menus", "items"),
    ALLOW("menus", "text"), ALLOW("menus", "set_text"), ALLOW("menus", "is_enabled"),
    ALLOW("menus", "set_enabled"), ALLOW("menus", "is_checked"), ALLOW("menus", "set_checked"),
    ALLOW("menus", "set_accelerator"), ALLOW("menus", "set_icon"),
    ALLOW("menus", "set_as_app_menu"), ALLOW("menus", "set_as_window_menu"),
    ALLOW("menus", "set_as_help_menu_for_macos"), ALLOW("menus", "set_as_windows_menu_for_macos"),
    ALLOW("menus", "popup"),
    // paths (8)
    ALLOW("paths", "resolve_directory"), ALLOW("paths", "resolve"), ALLOW("paths", "normalize"),
    ALLOW("paths", "join"), ALLOW("paths", "basename"), ALLOW("paths", "dirname"),
    ALLOW("paths", "extname"), ALLOW("paths", "is_absolute"),
    // resources (1)
    ALLOW("resources", "close"),
    // tray (12)
    ALLOW("tray", "new"), ALLOW("tray", "get_by_id"), ALLOW("tray", "remove_by_id"),
    ALLOW("tray", "set_icon"), ALLOW("tray", "set_icon_as_template"),
    ALLOW("tray", "set_icon_with_as_template"), ALLOW("tray", "set_menu"),
    ALLOW("tray", "set_show_menu_on_left_click"), ALLOW("tray", "set_temp_dir_path"),
    ALLOW("tray", "set_title"), ALLOW("tray", "set_tooltip"), ALLOW("tray", "set_visible"),
    // web views (4)
    ALLOW("webviews", "list"), ALLOW("webviews", "position"), ALLOW("webviews", "size"),
    ALLOW("webviews", "toggle_devtools"),
    // windows (29)
    ALLOW("windows", "list"), ALLOW("windows", "title"), ALLOW("windows", "theme"),
    ALLOW("windows", "scale_factor"), ALLOW("windows", "inner_position"),
    ALLOW("windows", "outer_position"), ALLOW("windows", "inner_size"),
    ALLOW("windows", "outer_size"), ALLOW("windows", "cursor_position"),
    ALLOW("windows", "current_monitor"), ALLOW("windows", "primary_monitor"),
    ALLOW("windows", "available_monitors"), ALLOW("windows", "monitor_from_point"),
    ALLOW("windows", "is_resizable"), ALLOW("windows", "is_maximizable"),
    ALLOW("windows", "is_minimizable"), ALLOW("windows", "is_closable"),
    ALLOW("windows", "is_decorated"), ALLOW("windows", "is_focused"),
    ALLOW("windows", "is_fullscreen"), ALLOW("windows", "is_maximized"),
    ALLOW("windows", "is_minimized"), ALLOW("windows", "is_visible"),
    ALLOW("windows", "is_enabled"), ALLOW("windows", "is_always_on_top"),
    ALLOW("windows", "activity_name"), ALLOW("windows", "scene_identifier"),
    ALLOW("windows", "toggle_maximize"), ALLOW("windows", "set_title"),
};

#undef ALLOW

// The array's length is deduced from its entries, so this line catches one added or dropped by
// accident. The group counts add up to it: 8 + 1 + 2 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 29 = 96. A
// deliberate change must update this number, the group's comment and the count expected in the
// test.
static_assert(kEntries.size() == 96);

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run, even after the
// capability object is gone.
std::span<const CapabilityEntry> MainWindowCapability::entries() const { return kEntries; }

// All three names must match one entry exactly, including case. ("main", "clipboard",
// "write_text") is found and allowed; "read_text" with the same window and facility has no entry
// and is refused, as is an empty or misspelt name. The label is compared as well, so another
// window gets false for the same operation.
bool MainWindowCapability::allows(std::string_view window, std::string_view facility,
                                  std::string_view operation) const {
  // A plain scan that stops at the first match; a refusal costs at most 96 comparisons. Since a
  // match is all that counts, entries may be reordered freely.
  return std::any_of(kEntries.begin(), kEntries.end(), [&](const CapabilityEntry& e) {
    return e.window == window && e.facility == facility && e.operation == operation;
  });
}

}  // namespace quorvel
