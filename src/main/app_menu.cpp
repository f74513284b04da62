/*
 * Builds the application's menu bar and acts on its events. The item ids tie the two halves
 * together: zoom_after decides whether an event's id is a zoom, which is applied to the window and
 * then recorded in the caller's percentage. Other ids are emitted under kMenuEvent. The zoom ids
 * in build_app_menu and zoom_after must therefore match exactly.
 */
#include "main/app_menu.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

using shell::MenuItem;
using shell::PredefinedAction;
using shell::PredefinedItem;
using shell::Separator;

// Takes the label first, while MenuItem wants the id first; both are text, so swapping them would
// still compile.
MenuItem item(const char* label, const char* id, const char* accelerator = nullptr) {
  MenuItem it{id, label, true, std::nullopt};
  if (accelerator) it.accelerator = accelerator;
  return it;
}

PredefinedItem platform(PredefinedAction action) { return PredefinedItem{action, std::nullopt}; }

}  // namespace

shell::MenuBar build_app_menu(shell::AppHandle& /*app*/) {
  shell::Submenu file{"File",
                      {item("New", "new", "CmdOrCtrl+N"), item("Open\u2026", "open", "CmdOrCtrl+O"),
                       item("Save Working Copy", "save", "CmdOrCtrl+S"),
                       item("Export Markdown\u2026", "save-as", "CmdOrCtrl+Shift+S"), Separator{},
                       PredefinedItem{PredefinedAction::close_window, "Close"}}};
  shell::Submenu edit{"Edit",
                      {platform(PredefinedAction::undo), platform(PredefinedAction::redo), Separator{},
                       platform(PredefinedAction::cut), platform(PredefinedAction::copy),
                       platform(PredefinedAction::paste), platform(PredefinedAction::select_all),
                       Separator{}, item("Find in Document", "find", "CmdOrCtrl+F")}};
  shell::Submenu view{"View",
                      {item("Write Mode", "view-write"), item("Review Mode", "view-review"),
                       item("Read Mode", "view-read"), item("Writing Desk", "view-desk"),
                       item("Articles & Outline", "view-articles"), Separator{},
                       item("Increase Font Size", "font-inc"), item("Decrease Font Size", "font-dec"),
                       Separator{}, item("Zoom In", "zoom-in", "CmdOrCtrl+Plus"),
                       item("Zoom Out", "zoom-out", "CmdOrCtrl+Minus"),
                       item("Actual Size (100%)", "zoom-reset", "CmdOrCtrl+0"),
                       item("Zoom to 200%", "zoom-200"), Separator{},
                       item("System Appearance", "theme-system"), item("Light Appearance", "theme-light"),
                       item("Dark Appearance", "theme-dark")}};
  shell::Submenu help{"Help", {platform(PredefinedAction::about)}};
  return shell::MenuBar{{file, edit, view, help}};
}

std::optional<std::uint32_t> zoom_after(std::string_view id, std::uint32_t current) {
  if (id == "zoom-in") {
    // upper_bound finds the first step above `current`, so a value between steps works too: 100
    // gives 110, 95 gives 100, and 200 finds none and stays at 200.
    auto next = std::upper_bound(ZOOM_STEPS.begin(), ZOOM_STEPS.end(), current);
    return next == ZOOM_STEPS.end() ? ZOOM_STEPS.back() : *next;
  }
  if (id == "zoom-out") {
    // lower_bound finds the first step not below `current`, and the one before it is the answer:
    // 100 gives 90, 105 gives 100, and 50 stays at 50.
    auto next = std::lower_bound(ZOOM_STEPS.begin(), ZOOM_STEPS.end(), current);
    return next == ZOOM_STEPS.begin() ? ZOOM_STEPS.front() : *std::prev(next);
  }
  if (id == "zoom-reset") return 100;
  if (id == "zoom-200") return 200;
  return std::nullopt;
}

void handle_menu_event(shell::AppHandle& app, const shell::MenuEvent& event,
                       std::uint32_t& zoom_percent) {
  // Without the main window the whole event is dropped, the emit included.
  shell::Window* window = app.find_window(kMainWindowLabel);
  if (!window) return;
  std::optional<std::uint32_t> zoom = zoom_after(event.id, zoom_percent);
  if (!zoom) {
    (void)app.emit(kMenuEvent, nlohmann::json(event.id));  // a failed emit is dropped
    return;
  }
  // Set even when unchanged, so a zoom the web view lost is put back.
  Status set = window->set_zoom(static_cast<double>(*zoom) / 100.0);
  // After a failure the old percentage stays, so the next step starts from the last zoom that was
  // applied: a failed step from 100 to 110 tries 110 again.
  if (set.ok()) {
    zoom_percent = *zoom;
  } else {
    std::string line = "Page zoom failed: " + set.error() + "\n";
    std::fputs(line.c_str(), stderr);
  }
}

}  // namespace quorvel
