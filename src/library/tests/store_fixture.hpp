#pragma once

// Real per-user folders in a temporary folder, sample articles and a system
// call seam that fails or throws at a chosen call, for the store's tests.

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/json_io.hpp"
#include "library/location.hpp"
#include "library/storage_commands.hpp"
#include "library/system_calls.hpp"
#include "library/tests/temp_folder.hpp"

namespace quorvel::testing {

// The configuration and data folders of one test; the default library is
// data/quorvel.
struct StoreFolders {
  TempFolder root;
  std::filesystem::path config = root / "config";
  std::filesystem::path data = root / "data";
  FixedPathResolver resolver{config, data};
  StorageLock lock;  // a lock of the test's own, so poisoning stays inside it

  StoreFolders() {
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(data);
  }
  std::filesystem::path default_library() const { return data / "quorvel"; }
  std::filesystem::path pointer() const { return config / "quorvel-folder.txt"; }
  // Points the library at `folder` (created).
  void configure(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    write_bytes(pointer(), folder.string());
  }
  StoreContext context(SystemCalls& sys = real_system_calls()) { return StoreContext(resolver, lock, sys); }
};

inline json article(const std::string& id, const std::string& body, const std::string& title = "Title") {
  return json{{"id", id}, {"title", title}, {"body", body}, {"createdAt", "2026-01-01T00:00:00.000Z"}};
}

// Counts the calls that reach it and fails (or throws at) the one numbered
// `fail_at` (0-based); -1 fails nothing.
class FaultAtCall final : public SystemCalls {
 public:
  explicit FaultAtCall(int fail_at = -1, bool throw_instead = false)
      : fail_at_(fail_at), throw_(throw_instead) {}
  int calls() const { return count_; }
  bool fired() const { return fired_; }

  int open(const char* p, int f, mode_t m) override { return hit() ? -1 : SystemCalls::open(p, f, m); }
  ssize_t write(int fd, const void* d, std::size_t n) override { return hit() ? -1 : SystemCalls::write(fd, d, n); }
  int fsync(int fd) override { return hit() ? -1 : SystemCalls::fsync(fd); }
  int close(int fd) override {
    const int rc = SystemCalls::close(fd);  // really closed, even when a failure is reported
    return hit() ? -1 : rc;
  }
  int rename(const char* a, const char* b) override { return hit() ? -1 : SystemCalls::rename(a, b); }
  int unlink(const char* p) override { return hit() ? -1 : SystemCalls::unlink(p); }

 private:
  bool hit() {
    if (count_++ != fail_at_) return false;
    fired_ = true;
    if (throw_) throw std::runtime_error("injected fault");
    errno = ENOSPC;
    return true;
  }
  int fail_at_;
  bool throw_;
  int count_ = 0;
  bool fired_ = false;
};

}  // namespace quorvel::testing
