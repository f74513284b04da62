/*
 * Reads a whole file through one descriptor and checks the type on that descriptor, not the path,
 * so the entry judged is the entry read.
 */
#include "library/file_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "library/text_utf8.hpp"

namespace quorvel {

Result<std::string> read_regular_file(const std::filesystem::path& path, SystemCalls& sys, Links links) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // Covers the last path component only; links among parent folders are still followed.
  if (links == Links::refuse) flags |= O_NOFOLLOW;
  const int fd = retry_interrupted([&] { return sys.open(path.c_str(), flags, 0); });
  if (fd < 0) return os_failure(errno);
  // Closes on every return below, after os_failure has taken errno, so the close cannot change the
  // reported error.
  struct FdCloser {
    SystemCalls& sys;
    int fd;
    ~FdCloser() { sys.close(fd); }
  } closer{sys, fd};

  struct stat info {};
  if (sys.fstat(fd, &info) != 0) return os_failure(errno);
  if (S_ISDIR(info.st_mode)) return os_failure(EISDIR);
  if (!S_ISREG(info.st_mode)) return Failure{"Not a regular file", EINVAL};

  std::string content;
  // Only a hint: the loop reads until 0, so a file that has grown since is not cut short.
  if (info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = retry_interrupted([&] { return sys.read(fd, buffer, sizeof buffer); });
    if (n < 0) return os_failure(errno);
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

Result<std::string> read_utf8_file(const std::filesystem::path& path, SystemCalls& sys, Links links) {
  Result<std::string> bytes = read_regular_file(path, sys, links);
  // A failed read skips the check and keeps its own error.
  if (bytes && !is_valid_utf8(*bytes)) return Failure{"Not valid UTF-8 text", EILSEQ};
  return bytes;
}

}  // namespace quorvel
