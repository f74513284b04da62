#include "library/atomic_write.hpp"

#include <fcntl.h>

#include <cerrno>

namespace quorvel {
namespace fs = std::filesystem;

fs::path temporary_path_for(const fs::path& target) {
  const std::string name = target.filename().native();
  const std::size_t dot = name.rfind('.');
  // No dot, or only a leading one: the whole name is the stem.
  const std::string stem = (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
  return target.parent_path() / (stem + ".tmp");
}

namespace {

// Runs `call` again while the system interrupts it.
template <class Call>
auto retry_interrupted(Call call) {
  for (;;) {
    auto rc = call();
    if (rc >= 0 || errno != EINTR) return rc;
  }
}

Status write_all(SystemCalls& sys, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = retry_interrupted([&] { return sys.write(fd, bytes.data(), bytes.size()); });
    if (n < 0) return os_failure(errno);
    if (n == 0) return Failure{"failed to write whole buffer", EIO};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Closes a descriptor once, on every path out of the write.
class Descriptor {
 public:
  Descriptor(SystemCalls& sys, int fd) : sys_(sys), fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) sys_.close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the result; no retry on EINTR, the descriptor is gone either way.
  int close() {
    const int rc = sys_.close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  SystemCalls& sys_;
  int fd_;
};

}  // namespace

Status write_file_atomic(const fs::path& target, std::string_view bytes, SystemCalls& sys) {
  const fs::path name = target.filename();
  if (name.empty() || name == "." || name == "..") return os_failure(EINVAL);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const fs::path temporary = temporary_path_for(target);

  // The folder first: if it cannot be opened for the final flush, fail
  // before anything is written.
  const int folder_fd = retry_interrupted(
      [&] { return sys.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (folder_fd < 0) return os_failure(errno);
  Descriptor folder_handle(sys, folder_fd);

  // A fresh file, created exclusively: whatever stood at the temporary name
  // (a planted link included) is gone and cannot redirect the write.
  if (sys.unlink(temporary.c_str()) != 0 && errno != ENOENT) return os_failure(errno);
  const int fd = retry_interrupted([&] {
    return sys.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  });
  if (fd < 0) return os_failure(errno);
  Descriptor file(sys, fd);

  if (Status written = write_all(sys, file.get(), bytes); !written) return written;
  if (retry_interrupted([&] { return sys.fsync(file.get()); }) != 0) return os_failure(errno);
  if (file.close() != 0) return os_failure(errno);
  if (sys.rename(temporary.c_str(), target.c_str()) != 0) return os_failure(errno);
  // The rename is durable only once the folder itself is on disk. EINVAL
  // means the file system cannot flush folders at all; the file is in place.
  if (retry_interrupted([&] { return sys.fsync(folder_handle.get()); }) != 0 && errno != EINVAL) {
    return os_failure(errno);
  }
  return {};
}

}  // namespace quorvel
