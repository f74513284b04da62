#include "main/dispatcher.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "main/command_args.hpp"
#include "main/command_reply.hpp"
#include "main/file_commands.hpp"
#include "storage/clear_local_data.hpp"

namespace quorvel {

std::string abnormal_end_text(std::string_view command, std::string_view what) {
  return std::string(command) + " ended abnormally: " + std::string(what);
}

namespace {

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

StoreContext store_of(shell::AppHandle& app, const CommandEnvironment& env) {
  return StoreContext(app.paths(), env.lock, env.sys, &env.known);
}

// Reads the library without the storage lock: the page calls it at start,
// before it saves anything.
Result<ordered_json> cmd_load(shell::AppHandle& app, const CommandEnvironment& env) {
  return quorvel_load(store_of(app, env));
}

Result<ordered_json> cmd_copy(shell::AppHandle& app, const shell::CommandCall& call) {
  Result<std::string> text = string_arg(call.args, "text", call.command);
  if (!text) return text.failure();
  if (Status copied = app.clipboard().write_text(*text); !copied) return copied.failure();
  return ordered_json(nullptr);
}

Result<ordered_json> cmd_print(const shell::CommandCall& call) {
  if (!call.window) return fail(shell::kNoWindowText);
  if (Status queued = call.window->print_page(); !queued) return queued.failure();
  return ordered_json(nullptr);
}

ordered_json cmd_close(shell::AppHandle& app, ExitGuard& guard) {
  guard.allow();
  app.request_exit(0);
  return ordered_json(nullptr);
}

void run_synchronous(shell::AppHandle& app, shell::CommandCall& call, const CommandEnvironment& env) {
  const std::string& name = call.command;
  answer_guarded(call.reply, name, [&]() -> Result<ordered_json> {
    if (name == "quorvel_load") return cmd_load(app, env);
    if (name == "quorvel_copy") return cmd_copy(app, call);
    if (name == "quorvel_print") return cmd_print(call);
    return cmd_close(app, env.exit);
  });
}

// Inside the task: read the arguments, then run the body to its end.
void run_asynchronous(shell::AppHandle& app, const std::string& name, const nlohmann::json& args,
                      shell::Reply reply, const CommandEnvironment& env) {
  auto with_arg = [&](std::string_view key, auto&& then) -> Result<ordered_json> {
    Result<nlohmann::json> value = value_arg(args, key, name);
    if (!value) return value.failure();
    return then(*value);
  };
  if (name == "quorvel_choose_folder") return cmd_choose_folder(app, std::move(reply), env.sys);
  if (name == "quorvel_open_file") return cmd_open_file(app, std::move(reply));
  if (name == "quorvel_save_as") {
    Result<std::string> file_name = string_arg(args, "name", name);
    if (!file_name) return (void)reply.reject(file_name.error());
    Result<std::string> content = string_arg(args, "content", name);
    if (!content) return (void)reply.reject(content.error());
    return cmd_save_as(app, std::move(reply), std::move(*file_name), std::move(*content), env.sys);
  }
  StoreContext store = store_of(app, env);
  answer_guarded(reply, name, [&]() -> Result<ordered_json> {
    if (name == "quorvel_library_load") return quorvel_library_load(store);
    if (name == "quorvel_library_retry") return quorvel_library_retry(store);
    if (name == "quorvel_clear") return quorvel_clear(store);
    if (name == "quorvel_save_prefs")
      return with_arg("prefs", [&](const nlohmann::json& prefs) { return quorvel_save_prefs(store, prefs); });
    // quorvel_library_save
    Result<nlohmann::json> doc = value_arg(args, "doc", name);
    if (!doc) return doc.failure();
    return with_arg("prefs",
                    [&](const nlohmann::json& prefs) { return quorvel_library_save(store, *doc, prefs); });
  });
}

}  // namespace

bool dispatch_command(shell::AppHandle& app, shell::CommandCall& call, CommandEnvironment env) {
  if (listed(kSynchronousCommands, call.command)) {
    run_synchronous(app, call, env);
    return true;
  }
  if (!listed(kAsynchronousCommands, call.command)) return false;
  // The window pointer is only good during this call; tasks never see it.
  app.tasks().spawn([&app, name = call.command, args = std::move(call.args),
                     reply = std::move(call.reply), env]() mutable {
    try {
      run_asynchronous(app, name, args, reply, env);
    } catch (const std::exception& e) {
      reply.reject(abnormal_end_text(name, e.what()));
      throw;  // and the runner reports it
    }
  });
  return true;
}

}  // namespace quorvel
