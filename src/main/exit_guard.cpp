#include "main/exit_guard.hpp"

#include <nlohmann/json.hpp>

namespace quorvel {
namespace {

// A failed emit is dropped: the window stays open and can be closed again.
void ask_page_to_close(shell::AppHandle& app) { (void)app.emit(kCloseEvent, nullptr); }

bool page_listens(shell::AppHandle& app) { return app.listener_count(kCloseEvent) > 0; }

}  // namespace

ExitGuard ALLOW_EXIT;

ExitGuard& exit_guard() { return ALLOW_EXIT; }

void handle_window_event(shell::AppHandle& app, shell::Window& /*window*/, shell::WindowEvent& event) {
  if (event.kind != shell::WindowEventKind::close_requested) return;
  if (!page_listens(app)) return;
  event.cancel_close();
  ask_page_to_close(app);
}

void handle_run_event(shell::AppHandle& app, shell::RunEvent& event, const ExitGuard& guard) {
  if (event.kind != shell::RunEventKind::exit_requested) return;
  if (guard.allowed() || !page_listens(app)) return;
  event.prevent_exit();
  ask_page_to_close(app);
}

}  // namespace quorvel
