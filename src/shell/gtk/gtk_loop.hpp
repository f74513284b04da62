#pragma once

// The event loop's two rules for everything the shell runs on it: work from
// other threads is posted, never run in place, and an exception escaping a
// handler ends the process.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>

#include "shell/app.hpp"

namespace quorvel::shell::gtk {

// Runs `f`; an exception escaping it cannot be recovered from: its text goes
// to standard error and the process ends with kFailureExitCode.
template <class F>
void guarded(F&& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel: unrecoverable error: %s\n", e.what());
    std::fflush(stderr);
    std::_Exit(kFailureExitCode);
  } catch (...) {
    std::fprintf(stderr, "quorvel: unrecoverable error\n");
    std::fflush(stderr);
    std::_Exit(kFailureExitCode);
  }
}

// Runs the function on the event loop, later (never inside the caller),
// guarded.
void post_to_loop(std::function<void()> fn);

}  // namespace quorvel::shell::gtk
