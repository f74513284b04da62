#pragma once

// Reading a command's arguments by key. A missing key or a value of the
// wrong type fails with the shell's argument error naming key and command.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "library/result.hpp"

namespace quorvel {

// A JSON string.
Result<std::string> string_arg(const nlohmann::json& args, std::string_view key,
                               std::string_view command);

// Any JSON value, null included.
Result<nlohmann::json> value_arg(const nlohmann::json& args, std::string_view key,
                                 std::string_view command);

}  // namespace quorvel
