#pragma once

// The process signals that ask the application to end (SIGINT, SIGTERM,
// SIGHUP), taken on the event loop like its own wish to end.

#include <functional>

namespace quorvel::shell::gtk {

// From now on each of the three signals calls `on_signal` on the event-loop
// thread; `on_signal` must live as long as the loop runs.
void forward_exit_signals(const std::function<void()>& on_signal);

}  // namespace quorvel::shell::gtk
