/*
 * Routes one page call by facility and operation, after the capability check has let it through.
 * Clipboard, window and application calls are answered before the function returns; file dialogs
 * are answered later from the blocking pool, because they wait for the event loop and would stall
 * it here. A call that matches no branch is rejected at the end.
 */
#include "shell/gtk/gtk_facility_calls.hpp"

#include <exception>
#include <utility>

#include "shell/facility_calls.hpp"
#include "shell/gtk/gtk_window_controls.hpp"

namespace quorvel::shell::gtk {
namespace {

void answer(Reply& reply, Result<nlohmann::json> result) {
  if (result)
    reply.resolve(std::move(*result));
  else
    reply.reject(result.error());
}

}  // namespace

void run_facility_call(const BridgeMessage& message, Reply reply, const FacilityScope& scope) {
  const std::string& facility = message.facility;
  const std::string& op = message.operation;
  FacilityVerdict verdict = check_facility_call(scope.context.capability, scope.window_label, facility, op);
  if (verdict.gate != FacilityGate::run) {
    reply.reject(verdict.text);
    return;
  }
  const nlohmann::json& args = message.args;
  if (facility == "clipboard" && op == "write_text") {
    Status written = scope.clipboard.write_text(text_member(args, "text"));
    if (written)
      reply.resolve(nlohmann::json(nullptr));
    else
      reply.reject(written.error());
    return;
  }
  if (facility == "dialogs" && (op == "open" || op == "save")) {
    // The job runs after this call has returned, so it captures copies of the dialogs pointer, the
    // options and the reply, and nothing of `scope` or `message`.
    std::shared_ptr<Dialogs> dialogs = scope.dialogs;
    OpenFileDialogOptions open = open_dialog_options(args);
    SaveFileDialogOptions save = save_dialog_options(args);
    bool saving = op == "save";
    scope.tasks.spawn_blocking([dialogs, open, save, saving, reply]() mutable {
      try {
        auto chosen = saving ? dialogs->save_file(save) : dialogs->open_file(open);
        // A cancelled dialog is no error: the page gets null.
        if (!chosen)
          reply.resolve(nlohmann::json(nullptr));
        else
          reply.resolve(nlohmann::json(chosen->is_path() ? chosen->path->string() : chosen->address));
      } catch (const std::exception& e) {
        reply.reject(e.what());
      }
    });
    return;
  }
  // With a null toplevel, window calls fall through to the final rejection.
  if (facility == "windows" && scope.toplevel) {
    GtkWindowControls controls(scope.toplevel, scope.window_label);
    answer(reply, run_window_operation(controls, op, args));
    return;
  }
  if (facility == "app") {
    answer(reply, run_app_operation(scope.context.identity, op));
    return;
  }
  reply.reject(not_offered_text(facility, op));
}

}  // namespace quorvel::shell::gtk
