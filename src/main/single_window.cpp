/*
 * Decides at start whether this process may be the library's window, by trying a lock on a file in
 * the data folder. If another process holds the lock, the same file is truncated as a signal to
 * it; other trouble gives an unchecked claim with its reason. A held claim owns the locked
 * descriptor, so the lock lasts as long as the claim does.
 */
#include "main/single_window.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <utility>

namespace quorvel {

// The source is left with -1, so its destructor does not close the descriptor and drop the lock.
WindowLock::WindowLock(WindowLock&& other) noexcept : sys_(other.sys_), fd_(std::exchange(other.fd_, -1)) {}

WindowLock::~WindowLock() {
  if (fd_ >= 0) sys_->close(fd_);
}

std::string WindowClaim::message() const {
  switch (outcome) {
    case Outcome::held: return {};
    case Outcome::forwarded: return std::string(kBroughtForwardMessage);
    case Outcome::refused: return std::string(kOpenElsewhereMessage) + " " + reason;
    case Outcome::unchecked: return std::string(kUncheckedPrefix) + reason;
  }
  return {};
}

namespace {

WindowClaim unchecked(std::filesystem::path file, std::string reason) {
  WindowClaim claim;
  claim.outcome = WindowClaim::Outcome::unchecked;
  claim.file = std::move(file);
  claim.reason = std::move(reason);
  return claim;
}

// Truncating the empty file changes nothing in it; the running window sees
// the write.
WindowClaim ask_forward(std::filesystem::path file, SystemCalls& sys) {
  WindowClaim claim;
  claim.file = std::move(file);
  // The lock is advisory, so the file can be opened and truncated while the other process holds
  // it.
  const int fd = retry_interrupted([&] { return sys.open(claim.file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC, 0); });
  if (fd < 0) {
    claim.outcome = WindowClaim::Outcome::refused;
    claim.reason = os_error_text(errno);
    return claim;
  }
  sys.close(fd);
  claim.outcome = WindowClaim::Outcome::forwarded;
  return claim;
}

}  // namespace

WindowClaim claim_window(const PathResolver& folders, SystemCalls& sys) {
  Result<std::filesystem::path> data = folders.app_data_dir();
  if (!data) return unchecked({}, data.error());
  std::filesystem::path file = *data / kWindowLockName;
  if (Status made = create_folder_tree(*data, sys); !made) return unchecked(std::move(file), made.error());
  // No O_TRUNC here, since that would signal a running window before the lock was even tried.
  // O_CLOEXEC keeps the descriptor out of programs started later, which could otherwise hold the
  // lock after this process ends.
  const int fd =
      retry_interrupted([&] { return sys.open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600); });
  if (fd < 0) return unchecked(std::move(file), os_error_text(errno));
  if (retry_interrupted([&] { return sys.flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
    // Saved first, because close may change errno.
    const int err = errno;
    sys.close(fd);
    // Only this error means that another holder exists; others, such as a file system without lock
    // support, say nothing about a second window.
    if (err == EWOULDBLOCK) return ask_forward(std::move(file), sys);
    return unchecked(std::move(file), os_error_text(err));
  }
  WindowClaim claim;
  claim.outcome = WindowClaim::Outcome::held;
  claim.file = std::move(file);
  claim.lock.emplace(sys, fd);
  return claim;
}

}  // namespace quorvel
