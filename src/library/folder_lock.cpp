#include "library/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace quorvel {

FolderLock::FolderLock(FolderLock&& other) noexcept : sys_(other.sys_), fd_(other.fd_) { other.fd_ = -1; }

// Closing the descriptor releases the lock.
FolderLock::~FolderLock() {
  if (fd_ >= 0) sys_->close(fd_);
}

Result<FolderLock> FolderLock::acquire(const std::filesystem::path& folder, SystemCalls& sys) {
  const int fd = retry_interrupted([&] { return sys.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (fd < 0) return os_failure(errno);
  // flock, not fcntl: its lock belongs to this descriptor, so it does not
  // vanish when another descriptor of the same folder is closed.
  if (retry_interrupted([&] { return sys.flock(fd, LOCK_EX); }) != 0) {
    const int err = errno;
    sys.close(fd);
    // A file system without advisory locks: the library stays usable, as
    // before there was a lock, rather than refusing every command.
    if (err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS) return FolderLock(sys, -1);
    return os_failure(err);
  }
  return FolderLock(sys, fd);
}

}  // namespace quorvel
