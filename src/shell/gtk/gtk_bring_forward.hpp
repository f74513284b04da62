#pragma once

// Watches one file and calls back on the event loop each time another
// process writes or truncates it: how a second start asks the running
// window to come forward.

#include <gio/gio.h>

#include <filesystem>
#include <functional>

#include "shell/gtk/glib_holders.hpp"

namespace quorvel::shell::gtk {

class ChangeWatch {
 public:
  // Replaces any earlier watch. A file that cannot be watched is reported
  // on standard error; the window then just is not brought forward.
  void watch(const std::filesystem::path& file, std::function<void()> on_change);

 private:
  GObjectRef<GFileMonitor> monitor_;
  std::function<void()> on_change_;
};

}  // namespace quorvel::shell::gtk
