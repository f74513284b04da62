#pragma once

// One window per user's library. The first start holds an advisory lock on
// "window.lock" in the per-user data folder for as long as it runs; a later
// start finds the lock held, asks the running window to come forward by
// truncating the (always empty) file, which that window watches, and ends
// without opening a window or touching the library. The desktop's own
// single-instance service needs a session bus, which is not always there.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "library/location.hpp"
#include "library/system_calls.hpp"

namespace quorvel {

inline constexpr std::string_view kWindowLockName = "window.lock";
inline constexpr std::string_view kBroughtForwardMessage =
    "The library is open in another window; that window was brought forward.";
inline constexpr std::string_view kOpenElsewhereMessage = "The library is open in another window.";
inline constexpr std::string_view kUncheckedPrefix = "Could not check for another window on the library: ";

// The held lock; closing the descriptor (or the end of the process, however
// it ends) releases it.
class WindowLock {
 public:
  WindowLock(SystemCalls& sys, int fd) : sys_(&sys), fd_(fd) {}
  WindowLock(WindowLock&& other) noexcept;
  WindowLock& operator=(WindowLock&&) = delete;
  WindowLock(const WindowLock&) = delete;
  WindowLock& operator=(const WindowLock&) = delete;
  ~WindowLock();

 private:
  SystemCalls* sys_;
  int fd_;
};

struct WindowClaim {
  enum class Outcome {
    held,       // this start is the library's window; watch `file`
    forwarded,  // another window runs and was asked to come forward
    refused,    // another window runs and could not be asked
    unchecked,  // no lock could be taken (`reason`): start as if alone
  };
  Outcome outcome = Outcome::unchecked;
  std::filesystem::path file;  // the lock file
  std::optional<WindowLock> lock;
  std::string reason;  // the system's text, for refused and unchecked

  // The line for standard error; empty for held.
  std::string message() const;
};

// Never blocks: the lock is either had at once or held by another process.
WindowClaim claim_window(const PathResolver& folders, SystemCalls& sys = real_system_calls());

}  // namespace quorvel
