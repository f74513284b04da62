/*
 * Routes each page call by name through a static table: the call is looked up, its declared
 * arguments are read in order, and its body runs at once or inside a spawned task. Bodies find
 * their arguments by position, so a table row and its body must agree on order and kind. A body
 * that returns an outcome is answered by the answered wrapper, while the dialog commands carry the
 * reply away and answer it later.
 */
#include "main/dispatcher.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "main/command_args.hpp"
#include "main/command_reply.hpp"
#include "main/file_commands.hpp"
#include "storage/clear_local_data.hpp"

namespace quorvel {

// For quorvel_copy and the text "bad value" this gives "quorvel_copy ended abnormally: bad value".
std::string abnormal_end_text(std::string_view command, std::string_view what) {
  return std::string(command) + " ended abnormally: " + std::string(what);
}

namespace {

using Body = Result<ordered_json> (*)(CommandInput&);

// A body that gives its outcome; the answer is made here, and anything
// thrown becomes the abnormal-end text.
template <Body body>
void answered(CommandInput& input, shell::Reply reply) {
  // The body is a template argument, not a capture, so each instance is a plain function whose
  // address fits CommandBody in the table.
  answer_guarded(reply, input.name, [&] { return body(input); });
}

// Built anew for each command. The lock is only handed on by reference here, not taken.
StoreContext store_of(const CommandInput& input) {
  return StoreContext(input.app.paths(), input.env.lock, input.env.sys, &input.env.known);
}

// Relies on read_args having stored a string for a text argument: get_ref throws on any other JSON
// type. The reference is good only while the input's args live.
const std::string& text_of(const nlohmann::json& arg) { return arg.get_ref<const std::string&>(); }
// Moves the string out, so each argument can be taken only once.
std::string take_text(nlohmann::json& arg) { return std::move(arg.get_ref<std::string&>()); }

// Reads the library without the storage lock: the page calls it at start,
// before it saves anything.
Result<ordered_json> cmd_load(CommandInput& input) { return quorvel_load(store_of(input)); }

Result<ordered_json> cmd_copy(CommandInput& input) {
  // A failed write rejects the call with the clipboard's own error; success is answered with JSON
  // null.
  if (Status copied = input.app.clipboard().write_text(text_of(input.args[0])); !copied) return copied.failure();
  return ordered_json(nullptr);
}

Result<ordered_json> cmd_print(CommandInput& input) {
  // Tasks get a null window, so the table row has to stay on the main thread or every print would
  // fail here.
  if (!input.window) return fail(shell::kNoWindowText);
  if (Status queued = input.window->print_page(); !queued) return queued.failure();
  return ordered_json(nullptr);
}

Result<ordered_json> cmd_close(CommandInput& input) {
  // The flag must be set before the request: handle_run_event holds an exit back while the flag is
  // unset and a page listens, and would ask the page to close once more.
  input.env.exit.allow();
  input.app.request_exit(0);
  return ordered_json(nullptr);
}

Result<ordered_json> cmd_library_load(CommandInput& input) { return quorvel_library_load(store_of(input)); }

Result<ordered_json> cmd_library_save(CommandInput& input) {
  // Position 0 is "doc" and position 1 is "prefs", as the table row declares them.
  return quorvel_library_save(store_of(input), input.args[0], input.args[1]);
}

Result<ordered_json> cmd_library_retry(CommandInput& input) { return quorvel_library_retry(store_of(input)); }

Result<ordered_json> cmd_save_prefs(CommandInput& input) { return quorvel_save_prefs(store_of(input), input.args[0]); }

Result<ordered_json> cmd_clear(CommandInput& input) { return quorvel_clear(store_of(input)); }

// The dialog commands answer from the dialog's end.
void choose_folder(CommandInput& input, shell::Reply reply) {
  // Returns while the dialog may still be open. The input is a local of run and is gone by then,
  // so nothing that points into it may be handed on.
  cmd_choose_folder(input.app, std::move(reply), input.env.sys);
}

void open_file(CommandInput& input, shell::Reply reply) { cmd_open_file(input.app, std::move(reply)); }

void save_as(CommandInput& input, shell::Reply reply) {
  // Both texts are moved out because the argument list dies before the writer has chosen a path.
  cmd_save_as(input.app, std::move(reply), take_text(input.args[0]), take_text(input.args[1]), input.env.sys);
}

constexpr auto kMain = CommandThread::main;
constexpr auto kTask = CommandThread::task;
constexpr auto kText = ArgumentKind::text;
constexpr auto kAny = ArgumentKind::any;

// The storage commands take the storage lock inside their bodies.
const std::vector<Command>& commands() {
  // Built on the first call and not changed afterwards, so the Command pointer that a task keeps
  // stays valid however late the task runs.
  static const std::vector<Command> table = {
      {"quorvel_load", kMain, {}, answered<cmd_load>},
      {"quorvel_copy", kMain, {{"text", kText}}, answered<cmd_copy>},
      {"quorvel_print", kMain, {}, answered<cmd_print>},
      {"quorvel_close", kMain, {}, answered<cmd_close>},
      {"quorvel_library_load", kTask, {}, answered<cmd_library_load>},
      {"quorvel_library_save", kTask, {{"doc", kAny}, {"prefs", kAny}}, answered<cmd_library_save>},
      {"quorvel_library_retry", kTask, {}, answered<cmd_library_retry>},
      {"quorvel_save_prefs", kTask, {{"prefs", kAny}}, answered<cmd_save_prefs>},
      {"quorvel_clear", kTask, {}, answered<cmd_clear>},
      {"quorvel_choose_folder", kTask, {}, choose_folder},
      {"quorvel_open_file", kTask, {}, open_file},
      {"quorvel_save_as", kTask, {{"name", kText}, {"content", kText}}, save_as},
  };
  return table;
}

const Command* find_command(std::string_view name) {
  const std::vector<Command>& table = commands();
  auto found = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
  return found == table.end() ? nullptr : &*found;
}

// Reads the declared arguments in order; the first that is missing or of the
// wrong type fails the call before the body runs.
Result<std::vector<nlohmann::json>> read_args(const Command& command, const nlohmann::json& args) {
  std::vector<nlohmann::json> values;
  values.reserve(command.args.size());
  for (const CommandArgument& arg : command.args) {
    // The kind decides the check: a text argument must be a JSON string, while the other branch
    // also accepts null, so there only a missing key fails.
    if (arg.kind == ArgumentKind::text) {
      Result<std::string> text = string_arg(args, arg.key, command.name);
      if (!text) return text.failure();
      values.emplace_back(std::move(*text));
    } else {
      Result<nlohmann::json> value = value_arg(args, arg.key, command.name);
      if (!value) return value.failure();
      values.push_back(std::move(*value));
    }
  }
  return values;
}

void run(const Command& command, shell::AppHandle& app, const nlohmann::json& args, shell::Window* window,
         shell::Reply reply, const CommandEnvironment& env) {
  Result<std::vector<nlohmann::json>> values = read_args(command, args);
  // Nothing has run yet at this point, so a bad argument leaves no partial effect.
  if (!values) return (void)reply.reject(values.error());
  CommandInput input{app, env, command.name, std::move(*values), window};
  command.body(input, std::move(reply));
}

}  // namespace

std::span<const Command> command_table() { return commands(); }

bool dispatch_command(shell::AppHandle& app, shell::CommandCall& call, CommandEnvironment env) {
  const Command* command = find_command(call.command);
  // Returns before anything is moved out of the call, so the caller still has it whole.
  if (!command) return false;
  if (command->thread == CommandThread::main) {
    // Runs to its end on the calling thread, which is why the window pointer can be passed on
    // here.
    run(*command, app, call.args, call.window, call.reply, env);
    return true;
  }
  // The window pointer is only good during this call; tasks never see it.
  app.tasks().spawn([&app, command, args = std::move(call.args), reply = std::move(call.reply), env]() mutable {
    // The closure owns the arguments, the reply and a copy of env, since the call is over before
    // the task runs. The members of env are references, so the copy still shares the same lock,
    // versions and exit flag.
    try {
      // The reply is passed as a copy, which leaves one for the catch below. That catch is for a
      // throw outside answer_guarded, such as one while the arguments are read or a dialog is
      // being started.
      run(*command, app, args, nullptr, reply, env);
    } catch (const std::exception& e) {
      reply.reject(abnormal_end_text(command->name, e.what()));
      throw;  // and the runner reports it
    }
  });
  return true;
}

}  // namespace quorvel
