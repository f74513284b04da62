#pragma once

// Events the shell hands to the host's listeners, all on the event-loop
// thread. A listener answers a request by marking the event; the shell looks
// at the mark once the listener returns.

#include <optional>
#include <string>

namespace quorvel::shell {

enum class WindowEventKind {
  close_requested,  // close button, the system's close command, File > Close
  destroyed,
  other,
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::other;
  bool close_cancelled = false;

  // Within a close request: the window stays open and nothing is destroyed.
  void cancel_close() { close_cancelled = true; }
};

enum class RunEventKind {
  ready,           // the loop started and the window "main" exists
  exit_requested,  // someone asks the application to end
  exiting,         // an exit went through; the loop is about to return
  other,
};

struct RunEvent {
  RunEventKind kind = RunEventKind::other;
  // The code asked for, or nullopt when the shell itself wants to end: after
  // its last window is gone, or on SIGINT, SIGTERM or SIGHUP.
  std::optional<int> exit_code;
  bool exit_prevented = false;

  // Within an exit request: the loop keeps running.
  void prevent_exit() { exit_prevented = true; }
};

// A click or accelerator of a menu item that is not predefined.
struct MenuEvent {
  std::string id;
};

}  // namespace quorvel::shell
