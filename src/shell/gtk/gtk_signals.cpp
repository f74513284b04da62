/*
 * Turns SIGINT, SIGTERM and SIGHUP into main-loop callbacks, so the handler runs as ordinary code
 * outside signal context.
 */
#include "shell/gtk/gtk_signals.hpp"

#include <glib-unix.h>

#include <csignal>

#include "shell/gtk/gtk_loop.hpp"

namespace quorvel::shell::gtk {

void forward_exit_signals(const std::function<void()>& on_signal) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    g_unix_signal_add(
        sig,
        [](gpointer data) -> gboolean {
          guarded([data] { (*static_cast<const std::function<void()>*>(data))(); });
          // Keeps the source installed, so a repeated signal calls on_signal again.
          return G_SOURCE_CONTINUE;
        },
        const_cast<std::function<void()>*>(&on_signal));
  }
}

}  // namespace quorvel::shell::gtk
