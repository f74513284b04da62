#pragma once

// Whole-file reads for the store. Only regular files are read (links
// followed): a FIFO or device named like a store file is refused at once
// instead of blocking the command.

#include <filesystem>
#include <string>

#include "library/result.hpp"

namespace quorvel {

// The file's bytes. A missing file fails with os_error ENOENT; a folder with
// EISDIR; any other kind of entry with "Not a regular file".
Result<std::string> read_regular_file(const std::filesystem::path& path);

// The same, refusing content that is not valid UTF-8 ("Not valid UTF-8 text").
Result<std::string> read_utf8_file(const std::filesystem::path& path);

}  // namespace quorvel
