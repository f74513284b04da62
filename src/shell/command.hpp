#pragma once

// One call that the page makes on a program command, and the shell's own
// error texts for calls it cannot deliver.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/reply.hpp"

namespace quorvel::shell {

class Window;

struct CommandCall {
  std::string command;     // the exact name the page invoked
  nlohmann::json args;     // the arguments object as sent (non-objects read as empty)
  Window* window = nullptr;  // the calling page's window; valid only during dispatch
  Reply reply;             // answer exactly once, from any thread
};

// The shell's not-found error, for a command no handler took.
std::string command_not_found_text(std::string_view command);

// The shell's argument error: names the key and the command, and the
// problem ("missing", "expected a string").
std::string argument_error_text(std::string_view command, std::string_view key,
                                std::string_view problem);

// The text for a call whose page is not the page of a window.
inline constexpr const char* kNoWindowText = "the calling page does not belong to a window";

}  // namespace quorvel::shell
