/*
 * Keeps one GFileMonitor on a file and turns its write events into calls of the stored callback.
 * The signal carries a bare `this`, so the object must stay alive and at one address while the
 * monitor can still emit.
 */
#include "shell/gtk/gtk_bring_forward.hpp"

#include <cstdio>
#include <utility>

#include "shell/gtk/gtk_loop.hpp"

namespace quorvel::shell::gtk {

void ChangeWatch::watch(const std::filesystem::path& file, std::function<void()> on_change) {
  // The handler was connected with `this` as its data, so this finds and removes it. Otherwise an
  // old monitor still held elsewhere would call the new callback.
  if (monitor_) g_signal_handlers_disconnect_by_data(monitor_.get(), this);
  on_change_ = std::move(on_change);
  auto handle = GObjectRef<GFile>::adopt(g_file_new_for_path(file.c_str()));
  GError* raw_error = nullptr;
  monitor_ = GObjectRef<GFileMonitor>::adopt(g_file_monitor_file(handle.get(), G_FILE_MONITOR_NONE, nullptr, &raw_error));
  GErrorOwned error(raw_error);
  if (!monitor_) {
    std::fprintf(stderr, "Could not watch for another start of quorvel: %s\n", error ? error->message : "no monitor");
    return;
  }
  g_signal_connect(monitor_.get(), "changed",
                   G_CALLBACK(+[](GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
                     // One write can raise both CHANGED and the DONE hint, so the callback must
                     // bear being run more than once.
                     if (event != G_FILE_MONITOR_EVENT_CHANGED && event != G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT &&
                         event != G_FILE_MONITOR_EVENT_CREATED) {
                       return;
                     }
                     guarded([data] { static_cast<ChangeWatch*>(data)->on_change_(); });
                   }),
                   this);
}

}  // namespace quorvel::shell::gtk
