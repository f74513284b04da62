#include "library/json_io.hpp"

#include <algorithm>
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

Result<json> parse_json(std::string_view text, std::size_t max_depth) {
  // nlohmann skips a byte-order mark on its own; the store's files must not
  // start with one.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return Failure{"parse error at line 1, column 1: byte-order mark is not allowed", EINVAL};
  }
  // The reader takes a NUL byte for the end of the text; JSON allows none
  // outside strings, and inside them only as an escape.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    return Failure{"parse error at byte " + std::to_string(nul + 1) + ": a NUL byte is not allowed", EINVAL};
  }
  if (nesting_depth(text, max_depth) > max_depth) {
    return Failure{"JSON nesting is deeper than " + std::to_string(max_depth) + " levels", EINVAL};
  }
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    return Failure{without_exception_tag(e.what()), EINVAL};
  }
}

std::size_t json_depth(const json& value, std::size_t limit) {
  if (!value.is_structured()) return 0;
  std::size_t deepest = 0;
  if (limit > 0) {
    for (const json& child : value) {
      deepest = std::max(deepest, json_depth(child, limit - 1));
      if (deepest >= limit) break;
    }
  }
  return deepest + 1;
}

Result<json> read_json_file(const std::filesystem::path& path, SystemCalls& sys) {
  Result<std::string> text = read_utf8_file(path, sys);
  if (!text) return text.failure();
  return parse_json(*text);
}

std::string dump_pretty(const json& value) { return dump_with(value, 2); }
std::string dump_pretty(const ordered_json& value) { return dump_with(value, 2); }
std::string dump_compact(const json& value) { return dump_with(value, -1); }
std::string dump_compact(const ordered_json& value) { return dump_with(value, -1); }

ordered_json to_ordered(const json& value) { return ordered_json(value); }

Status write_json_file_atomic(const std::filesystem::path& target, const json& value, SystemCalls& sys) {
  std::string text;
  try {
    text = dump_pretty(value);
  } catch (const std::exception& e) {
    return Failure{without_exception_tag(e.what()), EINVAL};
  }
  return write_file_atomic(target, text, sys);
}

}  // namespace quorvel
