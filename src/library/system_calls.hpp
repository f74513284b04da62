#pragma once

// The few system calls behind the store's file writes, behind one seam so
// tests can fail any step and watch the order of calls.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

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
  virtual int fsync(int fd);
  virtual int sync_file_range(int fd, off_t offset, off_t count, unsigned int flags);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
  virtual int flock(int fd, int operation);
};

// The process's real system calls.
SystemCalls& real_system_calls();

}  // namespace quorvel
