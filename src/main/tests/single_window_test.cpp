/*
 * Checks how a start claims the library's window through an advisory lock on a file in the data
 * folder. Successive claims within one process play the first and later starts, and LockCalls
 * stands between claim_window and the system to record opens or make them fail. The WindowClaim of
 * the first start must stay alive while others are tried, because it owns the lock.
 */
#include "main/single_window.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "library/tests/temp_folder.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using Outcome = WindowClaim::Outcome;

// Fails the opens that carry all of `flags`, or every flock, with `err`,
// and notes the flags of every open of the lock file.
class LockCalls final : public SystemCalls {
 public:
  int fail_open_flags = 0;  // 0: no open fails
  bool fail_flock = false;
  int err = 0;
  std::vector<int> opens;

  int open(const char* path, int flags, mode_t mode) override {
    // Noted before the failure check, so an open that is refused is recorded too.
    if (fs::path(path).filename() == kWindowLockName) opens.push_back(flags);
    // All the requested bits must be present. O_CREAT thus hits the open that makes the file, and
    // O_TRUNC the later one that signals a running window.
    if (fail_open_flags != 0 && (flags & fail_open_flags) == fail_open_flags) {
      errno = err;
      return -1;
    }
    return SystemCalls::open(path, flags, mode);
  }
  int flock(int fd, int operation) override {
    if (fail_flock) {
      errno = err;
      return -1;
    }
    return SystemCalls::flock(fd, operation);
  }
};

TEST(ClaimWindow, TheFirstStartHoldsTheLockAndASecondAsksItsWindowForward) {
  TempFolder home;
  const FixedPathResolver folders(home / "config", home / "data" / "app");
  WindowClaim first = claim_window(folders);
  ASSERT_EQ(first.outcome, Outcome::held) << first.reason;
  EXPECT_EQ(first.message(), "");
  EXPECT_EQ(first.file, home / "data" / "app" / "window.lock");
  struct stat info {};
  ASSERT_EQ(::stat(first.file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Two rounds show that a forwarded start leaves the first one's lock in place, so the next start
  // gets the same answer.
  for (int start = 0; start < 2; ++start) {
    LockCalls calls;
    const WindowClaim second = claim_window(folders, calls);
    EXPECT_EQ(second.outcome, Outcome::forwarded);
    EXPECT_EQ(second.message(), "The library is open in another window; that window was brought forward.");
    EXPECT_FALSE(second.lock.has_value());
    // What the first one watches is written, and still holds nothing.
    EXPECT_EQ(second.file, first.file);
    // One open to try the lock, then a second that truncates. Truncating the empty file is the
    // signal to the running window, so its size stays 0.
    ASSERT_EQ(calls.opens.size(), 2u);
    EXPECT_EQ(calls.opens[1] & (O_WRONLY | O_TRUNC), O_WRONLY | O_TRUNC);
    EXPECT_EQ(fs::file_size(first.file), 0u);
  }

  // The file itself remains; only the lock decides, so the next claim succeeds.
  first.lock.reset();  // the window closed, or its process ended
  EXPECT_EQ(claim_window(folders).outcome, Outcome::held);
}

// When the lock cannot be tried, the outcome is unchecked; when it is known to be held but the
// signal fails, it is refused.
TEST(ClaimWindow, WhatCannotBeCheckedStartsAloneAndAWindowThatCannotBeAskedRefuses) {
  const struct {
    const char* name;
    std::function<void(LockCalls&)> fault;
    bool another_window;
    Outcome outcome;
    std::string message;
  } cases[] = {
      {"lock file cannot be made", [](LockCalls& c) { c.fail_open_flags = O_CREAT, c.err = EACCES; }, false,
       Outcome::unchecked, "Could not check for another window on the library: Permission denied"},
      {"no advisory locks", [](LockCalls& c) { c.fail_flock = true, c.err = ENOLCK; }, false, Outcome::unchecked,
       "Could not check for another window on the library: No locks available"},
      {"running window cannot be asked", [](LockCalls& c) { c.fail_open_flags = O_TRUNC, c.err = EACCES; }, true,
       Outcome::refused, "The library is open in another window. Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder home;
    const FixedPathResolver folders(home / "config", home / "data");
    std::optional<WindowClaim> running;
    // Claimed with the real system calls and kept until the end of the round, so its lock is held
    // during the claim under test.
    if (c.another_window) running.emplace(claim_window(folders));
    LockCalls calls;
    c.fault(calls);
    const WindowClaim claim = claim_window(folders, calls);
    EXPECT_EQ(claim.outcome, c.outcome);
    EXPECT_EQ(claim.message(), c.message);
    EXPECT_FALSE(claim.lock.has_value());
  }

  TempFolder home;
  // A plain file occupies the data folder's path, so the folder cannot be made and the claim ends
  // unchecked with the EEXIST text.
  testing::write_bytes(home / "data", "a file where the folder goes");
  const WindowClaim blocked = claim_window(FixedPathResolver(home / "config", home / "data"));
  EXPECT_EQ(blocked.outcome, Outcome::unchecked);
  EXPECT_EQ(blocked.message(), std::string(kUncheckedPrefix) + os_error_text(EEXIST));
}

}  // namespace
}  // namespace quorvel
