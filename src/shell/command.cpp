/*
 * Joins the given names into error sentences: command "save", key "title" and problem "missing"
 * give "invalid argument `title` for command save: missing".
 */
#include "shell/command.hpp"

namespace quorvel::shell {

std::string command_not_found_text(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

std::string argument_error_text(std::string_view command, std::string_view key,
                                std::string_view problem) {
  return "invalid argument `" + std::string(key) + "` for command " + std::string(command) + ": " +
         std::string(problem);
}

}  // namespace quorvel::shell
