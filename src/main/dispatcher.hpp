#pragma once

// The one handler of every page call of a program command, and the table of
// those commands: its name, the thread it runs on (answered at once on the
// calling event-loop thread, or run as a task on the worker pool and
// answered from there), the arguments it reads and its body.

#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "library/storage_commands.hpp"
#include "library/system_calls.hpp"
#include "main/exit_guard.hpp"
#include "shell/app.hpp"

namespace quorvel {

// The process state the bodies use; tests pass their own.
struct CommandEnvironment {
  StorageLock& lock = storage_lock();
  SystemCalls& sys = real_system_calls();
  KnownVersions& known = known_versions();
  ExitGuard& exit = exit_guard();
};

enum class CommandThread { main, task };

// A declared argument: a JSON string, or any JSON value (null included).
enum class ArgumentKind { text, any };
struct CommandArgument {
  std::string_view key;
  ArgumentKind kind;
};

// What a body gets: the arguments were read, in declared order, before it runs.
struct CommandInput {
  shell::AppHandle& app;
  const CommandEnvironment& env;
  std::string_view name;
  std::vector<nlohmann::json> args;
  shell::Window* window = nullptr;  // the calling page's window; null in tasks
};

// A body answers `reply` exactly once.
using CommandBody = void (*)(CommandInput& input, shell::Reply reply);

struct Command {
  std::string_view name;
  CommandThread thread;
  std::vector<CommandArgument> args;
  CommandBody body;
};

// Every command the page can call.
std::span<const Command> command_table();

// Takes the call when its name is one of the table's, byte for byte, and
// then answers it exactly once; returns false (and answers nothing) for any
// other name, so the shell fails it with its not-found error.
bool dispatch_command(shell::AppHandle& app, shell::CommandCall& call, CommandEnvironment env = {});

}  // namespace quorvel
