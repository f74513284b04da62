#pragma once

// Every file-system call of the store, of clearing and of the file commands
// goes through this one seam, so tests can fail any step and watch the order
// of calls. The helpers below are the only loops around those calls.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "library/result.hpp"

namespace quorvel {

// The system's text for an errno value ("No such file or directory").
std::string os_error_text(int err);

// A failure carrying the system's text and the errno behind it.
Failure os_failure(int err);

// Each member behaves like the POSIX call of the same name: it returns what
// that call returns and leaves errno set on failure. Override to inject faults.
class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  virtual int open(const char* path, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* data, std::size_t size);
  virtual ssize_t write(int fd, const void* data, std::size_t size);
  virtual int fstat(int fd, struct stat* info);
  virtual int stat(const char* path, struct stat* info);
  virtual int lstat(const char* path, struct stat* info);
  virtual int fsync(int fd);
  virtual int sync_file_range(int fd, off_t offset, off_t count, unsigned int flags);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
  virtual int mkdir(const char* path, mode_t mode);
  virtual int rmdir(const char* path);
  virtual int flock(int fd, int operation);
  // The directory-stream calls: open a folder's listing, take its next
  // entry (nullptr at the end, or with errno set on failure), close it.
  virtual DIR* open_listing(const char* path);
  virtual struct dirent* next_entry(DIR* listing);
  virtual int close_listing(DIR* listing);
};

// The process's real system calls.
SystemCalls& real_system_calls();

// Runs `call` again while the system interrupts it (-1 with EINTR). Not for
// close: its descriptor is gone either way.
template <class Call>
auto retry_interrupted(Call call) {
  for (;;) {
    auto rc = call();
    if (rc >= 0 || errno != EINTR) return rc;
  }
}

// Writes all of `bytes` to `fd`, however many writes it takes. A write that
// accepts nothing fails with "failed to write whole buffer".
Status write_all(SystemCalls& sys, int fd, std::string_view bytes);

// The names in a folder, "." and ".." left out, in the order the system
// gives them; a failure to open or to read the listing fails with the
// system's text.
Result<std::vector<std::string>> list_folder(const std::filesystem::path& folder, SystemCalls& sys);

}  // namespace quorvel
