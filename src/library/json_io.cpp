#include "library/json_io.hpp"

#include <cerrno>
#include <exception>

#include "library/atomic_write.hpp"
#include "library/file_read.hpp"

namespace quorvel {
namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string without_exception_tag(const char* what) {
  std::string_view text(what);
  if (text.starts_with("[json.exception.")) {
    const std::size_t end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

// The deepest nesting of arrays and objects, stopping once it passes `limit`.
// Strings are skipped with their escapes, so brackets inside them do not count;
// for any text that parses, this is its true depth.
std::size_t nesting_depth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      ++depth;
      if (depth > deepest) {
        deepest = depth;
        if (deepest > limit) break;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

template <class Json>
std::string dump_with(const Json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::detail::error_handler_t::replace);
}

}  // namespace

Result<json> parse_json(std::string_view text) {
  // nlohmann skips a byte-order mark on its own; the store's files must not
  // start with one.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return Failure{"parse error at line 1, column 1: byte-order mark is not allowed", EINVAL};
  }
  if (nesting_depth(text, kMaxJsonDepth) > kMaxJsonDepth) {
    return Failure{"JSON nesting is deeper than " + std::to_string(kMaxJsonDepth) + " levels", EINVAL};
  }
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    return Failure{without_exception_tag(e.what()), EINVAL};
  }
}

Result<json> read_json_file(const std::filesystem::path& path) {
  Result<std::string> text = read_utf8_file(path);
  if (!text) return text.failure();
  return parse_json(*text);
}

std::string dump_pretty(const json& value) { return dump_with(value, 2); }
std::string dump_pretty(const ordered_json& value) { return dump_with(value, 2); }
std::string dump_compact(const json& value) { return dump_with(value, -1); }
std::string dump_compact(const ordered_json& value) { return dump_with(value, -1); }

ordered_json to_ordered(const json& value) { return ordered_json(value); }

Status write_json_file_atomic(const std::filesystem::path& target, const json& value) {
  std::string text;
  try {
    text = dump_pretty(value);
  } catch (const std::exception& e) {
    return Failure{without_exception_tag(e.what()), EINVAL};
  }
  return write_file_atomic(target, text);
}

}  // namespace quorvel
