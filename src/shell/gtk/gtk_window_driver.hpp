#pragma once

// The window test host's hands on this shell's window: it takes the test's
// requests (one JSON object per line on standard input) and does what a
// writer would do to the window (menus, keys, scripts in the page, the
// file dialogs, printing, the clipboard), and it reports what the page does
// (loads, questions, context menus, print requests, file choices,
// downloads) as JSON lines. Built for tests/window only; the product never
// links it. No GTK in this header: the host program stays out of the GTK
// folder.

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/app.hpp"

namespace quorvel::shell::gtk {

// Takes one answer or event line for the test.
using LineSink = std::function<void(const nlohmann::json&)>;

// Starts watching the window `window_label` and reading requests; called
// once the loop runs and the window exists.
void drive_window(AppHandle& app, std::string_view window_label, LineSink emit);

// True on the event-loop thread.
bool on_event_loop_thread();

}  // namespace quorvel::shell::gtk
