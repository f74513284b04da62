#pragma once

// An advisory lock on a library folder, held by one storage command for its
// whole read-modify-write, so that commands of two processes on the same
// library (two windows) run one after the other instead of interleaving.
// Inside one process the storage lock serialises commands already.

#include <filesystem>

#include "library/result.hpp"
#include "library/system_calls.hpp"

namespace quorvel {

class FolderLock {
 public:
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  // Waits until the exclusive lock on `folder` is had. Fails with the
  // system's text when the folder cannot be opened or locked; on a file
  // system that has no advisory locks it holds nothing and succeeds.
  static Result<FolderLock> acquire(const std::filesystem::path& folder, SystemCalls& sys = real_system_calls());

 private:
  FolderLock(SystemCalls& sys, int fd) : sys_(&sys), fd_(fd) {}
  SystemCalls* sys_;
  int fd_;
};

}  // namespace quorvel
