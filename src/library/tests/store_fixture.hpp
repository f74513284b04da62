#pragma once

// Real per-user folders in a temporary folder, sample articles and a system
// call seam that fails or throws at a chosen call, for the store's tests.

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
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

// Fails every call of one kind on the entries named `name` with `err`, as a
// failing disk or a denied access would (the tests run as root, which no
// mode bits stop); every other call goes through. `reading` is an open
// without O_CREAT; `listing_entry` fails the first entry of the folder's
// listing, after the listing itself opened.
class FailCall final : public SystemCalls {
 public:
  enum class Kind { reading, stat, lstat, mkdir, rmdir, unlink, listing, listing_entry };
  FailCall(Kind kind, std::string name, int err) : kind_(kind), name_(std::move(name)), err_(err) {}
  int failures() const { return failures_; }

  int open(const char* p, int f, mode_t m) override {
    return (f & O_CREAT) == 0 && hit(Kind::reading, p) ? -1 : SystemCalls::open(p, f, m);
  }
  int stat(const char* p, struct stat* info) override {
    return hit(Kind::stat, p) ? -1 : SystemCalls::stat(p, info);
  }
  int lstat(const char* p, struct stat* info) override {
    return hit(Kind::lstat, p) ? -1 : SystemCalls::lstat(p, info);
  }
  int mkdir(const char* p, mode_t m) override { return hit(Kind::mkdir, p) ? -1 : SystemCalls::mkdir(p, m); }
  int rmdir(const char* p) override { return hit(Kind::rmdir, p) ? -1 : SystemCalls::rmdir(p); }
  int unlink(const char* p) override { return hit(Kind::unlink, p) ? -1 : SystemCalls::unlink(p); }
  DIR* open_listing(const char* p) override {
    if (hit(Kind::listing, p)) return nullptr;
    DIR* listing = SystemCalls::open_listing(p);
    if (listing != nullptr && kind_ == Kind::listing_entry && named(p)) doomed_.insert(listing);
    return listing;
  }
  struct dirent* next_entry(DIR* listing) override {
    if (doomed_.erase(listing) != 0) {
      ++failures_;
      errno = err_;
      return nullptr;
    }
    return SystemCalls::next_entry(listing);
  }
  int close_listing(DIR* listing) override {
    doomed_.erase(listing);
    return SystemCalls::close_listing(listing);
  }

 private:
  bool named(const char* path) const { return std::filesystem::path(path).filename() == name_; }
  bool hit(Kind kind, const char* path) {
    if (kind != kind_ || !named(path)) return false;
    ++failures_;
    errno = err_;
    return true;
  }
  Kind kind_;
  std::string name_;
  int err_;
  int failures_ = 0;
  std::set<DIR*> doomed_;
};

// Interrupts every other open, read, write, fsync and flock, as a signal
// arriving mid-call would, and moves at most three bytes per read or write.
class Interrupting final : public SystemCalls {
 public:
  int interruptions() const { return interruptions_; }

  int open(const char* p, int f, mode_t m) override { return interrupt() ? -1 : SystemCalls::open(p, f, m); }
  ssize_t read(int fd, void* d, std::size_t n) override {
    return interrupt() ? -1 : SystemCalls::read(fd, d, std::min<std::size_t>(n, 3));
  }
  ssize_t write(int fd, const void* d, std::size_t n) override {
    return interrupt() ? -1 : SystemCalls::write(fd, d, std::min<std::size_t>(n, 3));
  }
  int fsync(int fd) override { return interrupt() ? -1 : SystemCalls::fsync(fd); }
  int flock(int fd, int operation) override { return interrupt() ? -1 : SystemCalls::flock(fd, operation); }

 private:
  bool interrupt() {
    flip_ = !flip_;
    if (!flip_) return false;
    ++interruptions_;
    errno = EINTR;
    return true;
  }
  bool flip_ = false;
  int interruptions_ = 0;
};

}  // namespace quorvel::testing
