#pragma once

// Process start-up: assemble the host on the shell, build the application
// context on a thread of its own, build the application and run the event
// loop until an exit request passes the exit guard.

#include <functional>
#include <memory>

#include "app-config/app_context.hpp"
#include "shell/app.hpp"

namespace quorvel {

// Runs `build` on a new thread with an 8 MiB stack and waits for it. Fails
// with "unable to create thread with 8MiB stack: <reason>" or with the line
// saying that building the context failed.
Result<std::shared_ptr<const AppContext>> build_context_on_big_stack(
    std::function<AppContext()> build);

// Registers the facilities and handlers in their fixed order.
shell::AppBuilder make_app_builder(shell::Platform& platform);

// Never returns: ends the process with the exit code of the exit that went
// through, or with shell::kFailureExitCode after a message on standard
// error when start-up fails. Threads are not joined at the end (a file dialog may still hold
// one); standard output and error are flushed and the process ends.
[[noreturn]] void start_application(shell::Platform& platform);

// Flushes standard output and error and ends the process at once.
[[noreturn]] void end_process(int code);

}  // namespace quorvel
