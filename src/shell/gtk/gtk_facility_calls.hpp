#pragma once

// The facility calls of the page on this shell: each passes the window's
// grant and this shell's list of what it runs, then reaches the clipboard,
// the file dialogs, the window or the application's identity.

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "app-config/app_context.hpp"
#include "shell/bridge_protocol.hpp"
#include "shell/facilities.hpp"
#include "shell/reply.hpp"
#include "shell/task_runner.hpp"

namespace quorvel::shell::gtk {

// What one facility call may reach.
struct FacilityScope {
  const AppContext& context;
  std::string window_label;
  GtkWidget* toplevel = nullptr;  // null once the window is gone
  std::shared_ptr<Dialogs> dialogs;
  Clipboard& clipboard;
  TaskRunner& tasks;
};

// Answers `reply` on whatever thread the facility finishes on; dialogs run
// on the blocking pool.
void run_facility_call(const BridgeMessage& message, Reply reply, const FacilityScope& scope);

}  // namespace quorvel::shell::gtk
