#pragma once

// UTF-8 checks and the display text of paths. File names on Linux are bytes;
// whatever the store shows or puts into JSON must be valid UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace quorvel {

bool is_valid_utf8(std::string_view bytes);

// The bytes with every ill-formed sequence replaced by U+FFFD.
std::string replace_invalid_utf8(std::string_view bytes);

// The path as text, with bytes that are not UTF-8 replaced by U+FFFD.
std::string path_display_text(const std::filesystem::path& path);

// True when the text holds NUL, a C0 or C1 control character or DEL: a
// name or path holding one was not typed or chosen by the writer, and would
// reach system calls cut short (at a NUL) or garbled.
bool has_control_characters(std::string_view utf8);

// Trims Unicode white space (the White_Space property) at both ends of valid
// UTF-8 text, so a line break or no-break space typed by hand does no harm.
std::string_view trim_unicode_whitespace(std::string_view utf8);

}  // namespace quorvel
