#pragma once

// Removal of single files with a report of what went and what did not.

#include <filesystem>
#include <string>
#include <vector>

#include "library/system_calls.hpp"

namespace quorvel {

struct RemovalReport {
  std::vector<std::string> removed;  // display texts of removed paths, in call order
  std::vector<std::string> failed;   // display text, ": " and the error text
};

// Removes one file (never a folder, not even an empty one; a link itself,
// not its target). A missing file records nothing; any other failure goes to
// `failed`. Read-only files are removed like any other.
void remove_file_reporting(const std::filesystem::path& path, RemovalReport& report,
                           SystemCalls& sys = real_system_calls());

}  // namespace quorvel
