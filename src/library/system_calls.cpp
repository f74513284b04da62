/*
 * Passes each call of the seam straight to the system and builds two loops on top: write_all
 * pushes a whole buffer through a descriptor, and list_folder collects the names of a folder. Both
 * take the seam as a parameter, so a replaced SystemCalls sees every step they make. Their
 * failures are built from errno, which has to be read before another call can overwrite it.
 */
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
ssize_t SystemCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int SystemCalls::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int SystemCalls::stat(const char* path, struct stat* info) { return ::stat(path, info); }
int SystemCalls::lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int SystemCalls::fsync(int fd) { return ::fsync(fd); }
int SystemCalls::sync_file_range(int fd, off_t offset, off_t count, unsigned int flags) {
  return ::sync_file_range(fd, offset, count, flags);
}
int SystemCalls::close(int fd) { return ::close(fd); }
int SystemCalls::rename(const char* from, const char* to) { return std::rename(from, to); }
int SystemCalls::unlink(const char* path) { return ::unlink(path); }
int SystemCalls::mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int SystemCalls::rmdir(const char* path) { return ::rmdir(path); }
int SystemCalls::flock(int fd, int operation) { return ::flock(fd, operation); }
DIR* SystemCalls::open_listing(const char* path) { return ::opendir(path); }
struct dirent* SystemCalls::next_entry(DIR* listing) { return ::readdir(listing); }
int SystemCalls::close_listing(DIR* listing) { return ::closedir(listing); }

// Created on the first call and shared from then on; it has no fields of its own, so sharing it
// between threads needs no lock.
SystemCalls& real_system_calls() {
  static SystemCalls calls;
  return calls;
}

Status write_all(SystemCalls& sys, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = retry_interrupted([&] { return sys.write(fd, bytes.data(), bytes.size()); });
    if (n < 0) return os_failure(errno);
    // A write that accepts 4 of 10 bytes leaves the last 6 for the next round, but one that
    // accepts 0 would repeat without end, so it becomes a failure.
    if (n == 0) return Failure{"failed to write whole buffer", EIO};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Result<std::vector<std::string>> list_folder(const std::filesystem::path& folder, SystemCalls& sys) {
  DIR* listing = sys.open_listing(folder.c_str());
  if (listing == nullptr) return os_failure(errno);
  std::vector<std::string> names;
  for (;;) {
    // The end and a failure both give nullptr; only a failure sets errno.
    errno = 0;
    const dirent* entry = sys.next_entry(listing);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Closing the listing may change errno, so the outcome of the last read is kept first.
  const int err = errno;
  sys.close_listing(listing);
  if (err != 0) return os_failure(err);
  return names;
}

}  // namespace quorvel
