#pragma once

// The close and exit guard. The host never closes the window or ends on its
// own: every close and exit request is held back and the page is asked with
// "quorvel-close" to save and then call quorvel_close, which allows exit.

#include <atomic>
#include <cstdint>
#include <string_view>

#include "shell/app.hpp"

namespace quorvel {

inline constexpr std::string_view kCloseEvent = "quorvel-close";

// ALLOW_EXIT: set once by quorvel_close, never cleared.
class ExitGuard {
 public:
  void allow() { flag_.exchange(1); }
  bool allowed() const { return flag_.load() != 0; }

 private:
  std::atomic<std::uint8_t> flag_{0};
};

// The process-wide allow-exit flag.
extern ExitGuard ALLOW_EXIT;
// ALLOW_EXIT, as the default for callers that take a guard.
ExitGuard& exit_guard();

// Cancels every close request and asks the page instead. When no page
// listens for "quorvel-close" (the adapter never loaded) the close goes
// through: there is nothing the page could save, and a broken page must not
// leave a window that cannot be closed.
void handle_window_event(shell::AppHandle& app, shell::Window& window, shell::WindowEvent& event);

// Lets an exit request through once exit is allowed (or when no page
// listens); otherwise holds it back and asks the page.
void handle_run_event(shell::AppHandle& app, shell::RunEvent& event,
                      const ExitGuard& guard = exit_guard());

}  // namespace quorvel
