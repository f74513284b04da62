#include "library/system_calls.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quorvel {

std::string os_error_text(int err) {
  char buffer[256];
  // GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = strerror_r(err, buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : std::string("Unknown error");
}

Failure os_failure(int err) { return Failure{os_error_text(err), err}; }

int SystemCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t SystemCalls::read(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }
int SystemCalls::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
ssize_t SystemCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int SystemCalls::fsync(int fd) { return ::fsync(fd); }
int SystemCalls::sync_file_range(int fd, off_t offset, off_t count, unsigned int flags) {
  return ::sync_file_range(fd, offset, count, flags);
}
int SystemCalls::close(int fd) { return ::close(fd); }
int SystemCalls::rename(const char* from, const char* to) { return std::rename(from, to); }
int SystemCalls::unlink(const char* path) { return ::unlink(path); }
int SystemCalls::flock(int fd, int operation) { return ::flock(fd, operation); }

SystemCalls& real_system_calls() {
  static SystemCalls calls;
  return calls;
}

}  // namespace quorvel
