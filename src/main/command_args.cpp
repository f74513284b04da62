/*
 * Looks up command arguments in a JSON object and returns copies of them, or a failure text that
 * names the command and the key.
 */
#include "main/command_args.hpp"

#include "shell/command.hpp"

namespace quorvel {
namespace {

// Arguments that are not an object count as having no keys. A key holding null is found, so
// string_arg reports it as a wrong type, not as missing. The pointer leads into `args`.
const nlohmann::json* find_arg(const nlohmann::json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

Failure missing(std::string_view command, std::string_view key) {
  return fail(shell::argument_error_text(command, key, "missing"));
}

}  // namespace

Result<std::string> string_arg(const nlohmann::json& args, std::string_view key,
                               std::string_view command) {
  const nlohmann::json* value = find_arg(args, key);
  if (!value) return missing(command, key);
  if (!value->is_string())
    return fail(shell::argument_error_text(command, key,
                                           std::string("expected a string, found ") + value->type_name()));
  return value->get<std::string>();
}

Result<nlohmann::json> value_arg(const nlohmann::json& args, std::string_view key,
                                 std::string_view command) {
  const nlohmann::json* value = find_arg(args, key);
  if (!value) return missing(command, key);
  return *value;
}

}  // namespace quorvel
