#pragma once

// Whole-file reads for the store. Only regular files are read: a FIFO or
// device named like a store file is refused at once instead of blocking the
// command.

#include <filesystem>
#include <string>

#include "library/result.hpp"
#include "library/system_calls.hpp"

namespace quorvel {

enum class Links { follow, refuse };

// The file's bytes. A missing file fails with os_error ENOENT; a folder with
// EISDIR; any other kind of entry with "Not a regular file". With
// Links::refuse an entry that is a symbolic link fails with ELOOP and its
// target is never opened.
Result<std::string> read_regular_file(const std::filesystem::path& path, SystemCalls& sys = real_system_calls(),
                                      Links links = Links::follow);

// The same, refusing content that is not valid UTF-8 ("Not valid UTF-8 text").
Result<std::string> read_utf8_file(const std::filesystem::path& path, SystemCalls& sys = real_system_calls(),
                                   Links links = Links::follow);

}  // namespace quorvel
