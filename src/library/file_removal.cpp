#include "library/file_removal.hpp"

#include <cerrno>

#include "library/text_utf8.hpp"

namespace quorvel {

void remove_file_reporting(const std::filesystem::path& path, RemovalReport& report, SystemCalls& sys) {
  // unlink, not std::filesystem::remove: that would also take an empty folder.
  if (sys.unlink(path.c_str()) == 0) {
    report.removed.push_back(path_display_text(path));
    return;
  }
  const int err = errno;
  if (err == ENOENT) return;
  report.failed.push_back(path_display_text(path) + ": " + os_error_text(err));
}

}  // namespace quorvel
