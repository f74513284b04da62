#pragma once

// The one handler of every page call of a program command. Four commands
// are answered at once on the calling (event-loop) thread; the other eight
// run as tasks on the worker pool and answer from there.

#include <array>
#include <string_view>

#include "library/storage_commands.hpp"
#include "library/system_calls.hpp"
#include "main/exit_guard.hpp"
#include "shell/app.hpp"

namespace quorvel {

inline constexpr std::array<std::string_view, 4> kSynchronousCommands{
    "quorvel_load", "quorvel_copy", "quorvel_print", "quorvel_close"};
inline constexpr std::array<std::string_view, 8> kAsynchronousCommands{
    "quorvel_library_load", "quorvel_library_save", "quorvel_library_retry", "quorvel_save_prefs",
    "quorvel_clear",        "quorvel_choose_folder", "quorvel_open_file",    "quorvel_save_as"};

// The process state the bodies use; tests pass their own.
struct CommandEnvironment {
  StorageLock& lock = storage_lock();
  SystemCalls& sys = real_system_calls();
  KnownVersions& known = known_versions();
  ExitGuard& exit = exit_guard();
};

// Takes the call when its name is one of the twelve, byte for byte, and
// then answers it exactly once; returns false (and answers nothing) for any
// other name, so the shell fails it with its not-found error.
bool dispatch_command(shell::AppHandle& app, shell::CommandCall& call, CommandEnvironment env = {});

}  // namespace quorvel
