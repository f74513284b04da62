// quorvel-cmd COMMAND [ARGS-JSON]: runs one storage command body against the
// folders that the XDG variables name, as the page's call would. Prints the
// compact reply and exits 0, or prints the error text and exits 1. A tool for
// the tests; not part of the application.

#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "library/json_io.hpp"
#include "library/location.hpp"
#include "library/storage_commands.hpp"
#include "storage/clear_local_data.hpp"

namespace {

using quorvel::json;
using quorvel::ordered_json;
using quorvel::StoreContext;

// The named argument, refused when missing (any JSON value is accepted).
const json& argument(const json& args, const char* key, std::string_view command) {
  const auto found = args.find(key);
  if (found == args.end()) {
    throw std::invalid_argument("command " + std::string(command) + " missing required key " + key);
  }
  return *found;
}

using Body = std::function<ordered_json(const StoreContext&, const json& args, std::string_view command)>;

const std::map<std::string, Body, std::less<>>& commands() {
  static const std::map<std::string, Body, std::less<>> table = {
      {"quorvel_load", [](const StoreContext& ctx, const json&, std::string_view) { return quorvel::quorvel_load(ctx); }},
      {"quorvel_library_load",
       [](const StoreContext& ctx, const json&, std::string_view) { return quorvel::quorvel_library_load(ctx); }},
      {"quorvel_library_retry",
       [](const StoreContext& ctx, const json&, std::string_view) { return quorvel::quorvel_library_retry(ctx); }},
      {"quorvel_library_save",
       [](const StoreContext& ctx, const json& args, std::string_view name) {
         return quorvel::quorvel_library_save(ctx, argument(args, "doc", name), argument(args, "prefs", name));
       }},
      {"quorvel_save_prefs",
       [](const StoreContext& ctx, const json& args, std::string_view name) {
         return quorvel::quorvel_save_prefs(ctx, argument(args, "prefs", name));
       }},
      {"quorvel_clear", [](const StoreContext& ctx, const json&, std::string_view) { return quorvel::quorvel_clear(ctx); }},
  };
  return table;
}

int run(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: quorvel-cmd COMMAND [ARGS-JSON]\n";
    return 2;
  }
  const std::string_view name = argv[1];
  const auto command = commands().find(name);
  if (command == commands().end()) {
    std::cerr << "unknown command " << name << "\n";
    return 2;
  }
  json args = json::object();
  if (argc == 3) {
    quorvel::Result<json> parsed = quorvel::parse_json(argv[2]);
    if (!parsed || !parsed->is_object()) {
      std::cerr << "ARGS-JSON must be a JSON object" << (parsed ? "" : ": " + parsed.error()) << "\n";
      return 2;
    }
    args = std::move(parsed).value();
  }
  const quorvel::XdgPathResolver folders;
  const ordered_json reply = command->second(StoreContext(folders), args, name);
  std::cout << quorvel::dump_compact(reply) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Every failure is one line of text, whatever was thrown.
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  } catch (...) {
    std::cerr << "the command ended abnormally\n";
  }
  return 1;
}
