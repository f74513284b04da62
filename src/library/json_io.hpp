#pragma once

// JSON reading and writing for the native side. Documents (article files,
// "prefs.json", documents inside replies) are `json`: objects sorted by key,
// the last occurrence of a key winning. Replies built member by member are
// `ordered_json`, keeping the order they were built in.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "library/result.hpp"
#include "library/system_calls.hpp"

namespace quorvel {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects accepted from a file or the page,
// so a hostile document cannot exhaust the stack of whatever walks it.
inline constexpr std::size_t kMaxJsonDepth = 512;

// What a save refuses because a load would refuse it.
inline constexpr std::string_view kTooDeepArticleMessage = "Article is nested deeper than 512 levels";
inline constexpr std::string_view kTooDeepPreferencesMessage = "Preferences are nested deeper than 512 levels";

// Parses one JSON value. Refuses a leading byte-order mark, comments,
// trailing content, NUL bytes and nesting deeper than kMaxJsonDepth.
// A reader that wraps documents in an envelope of its own (a page message)
// passes the cap plus the envelope's levels.
Result<json> parse_json(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// The nesting of arrays and objects in `value` as parse_json counts it
// (a scalar 0, "[]" 1), counted no further than `limit` + 1.
std::size_t json_depth(const json& value, std::size_t limit = kMaxJsonDepth);

// Reads a regular file as UTF-8 text and parses it with parse_json.
Result<json> read_json_file(const std::filesystem::path& path, SystemCalls& sys = real_system_calls());

// Two-space indent, no final line break; invalid UTF-8 in strings is
// replaced by U+FFFD, so dumping never throws for odd file names.
std::string dump_pretty(const json& value);
std::string dump_pretty(const ordered_json& value);

// One line, no blanks: command replies.
std::string dump_compact(const json& value);
std::string dump_compact(const ordered_json& value);

// A document as a reply member (keys stay in byte order).
ordered_json to_ordered(const json& value);

// dump_pretty, then write_file_atomic; fails with the error's text.
Status write_json_file_atomic(const std::filesystem::path& target, const json& value,
                              SystemCalls& sys = real_system_calls());

}  // namespace quorvel
