/*
 * Moves the function to the heap and queues it on GLib's default main context; it runs once, and
 * the source's destroy function deletes it.
 */
#include "shell/gtk/gtk_loop.hpp"

#include <glib.h>

#include <utility>

namespace quorvel::shell::gtk {

void post_to_loop(std::function<void()> fn) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        guarded([data] { (*static_cast<std::function<void()>*>(data))(); });
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(fn)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace quorvel::shell::gtk
