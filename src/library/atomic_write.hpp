#pragma once

// Durable replacement of one file: a reader sees the old content or the whole
// new content, and once this reports success the new content survives a
// power cut.

#include <filesystem>
#include <string_view>

#include "library/result.hpp"
#include "library/system_calls.hpp"

namespace quorvel {

// The sibling temporary file: the target's extension replaced by "tmp", or
// ".tmp" appended when the name has no extension ("prefs.json" -> "prefs.tmp",
// "notes" -> "notes.tmp", ".hidden" -> ".hidden.tmp").
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

// Writes `bytes` unchanged to the temporary file (created afresh, exclusively,
// mode 0600), flushes it to disk, closes it, renames it over `target` and
// flushes the folder. Fails with the system's error text (no path in it).
// On failure before the rename the target is untouched and the temporary
// file may stay behind; the next write of the same target replaces it. A
// failed folder flush is reported too, although the new content is then
// already in place (whole), because it may not survive a power cut.
Status write_file_atomic(const std::filesystem::path& target, std::string_view bytes,
                         SystemCalls& sys = real_system_calls());

}  // namespace quorvel
