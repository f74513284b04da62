#include "library/atomic_write.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace quorvel {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRandomDigits = 16;
constexpr int kNameAttempts = 16;

std::string stem_of(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // No dot, or only a leading one: the whole name is the stem.
  return (dot == std::string::npos || dot == 0) ? name : name.substr(0, dot);
}

std::uint64_t random_word() {
  std::uint64_t word = 0;
  if (::getrandom(&word, sizeof word, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof word)) return word;
  // No random source yet: the process, the clock and a counter still make
  // the name unlikely to clash, and O_EXCL catches a clash.
  static std::atomic<std::uint64_t> counter{0};
  const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (static_cast<std::uint64_t>(::getpid()) << 40) ^ now ^ (++counter * 0x9E3779B97F4A7C15ull);
}

}  // namespace

fs::path temporary_path_for(const fs::path& target) {
  return target.parent_path() / (stem_of(target.filename().native()) + ".tmp");
}

fs::path unique_temporary_path(const fs::path& target) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t word = random_word();
  std::string digits(kRandomDigits, '0');
  for (char& digit : digits) {
    digit = kHex[word & 15];
    word >>= 4;
  }
  return target.parent_path() / (stem_of(target.filename().native()) + "." + digits + ".tmp");
}

bool is_temporary_of(std::string_view name, std::string_view target_name) {
  const std::string stem = stem_of(std::string(target_name));
  if (name.size() != stem.size() + 1 + kRandomDigits + 4) return false;
  if (!name.starts_with(stem) || name[stem.size()] != '.' || !name.ends_with(".tmp")) return false;
  for (const char c : name.substr(stem.size() + 1, kRandomDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

StagedWrites::StagedWrites(const fs::path& folder, SystemCalls& sys)
    : folder_(folder.empty() ? fs::path(".") : folder), sys_(sys) {}

StagedWrites::~StagedWrites() {
  discard();
  if (folder_fd_ >= 0) sys_.close(folder_fd_);
}

void StagedWrites::discard() {
  // Best effort: a full disk must not keep the dead copies.
  for (Staged& file : staged_) {
    if (file.fd >= 0) sys_.close(file.fd);
    if (!file.renamed) sys_.unlink(file.temporary.c_str());
  }
  staged_.clear();
}

Status StagedWrites::prepare_folder() {
  if (folder_fd_ >= 0) return {};
  folder_fd_ = retry_interrupted(
      [&] { return sys_.open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (folder_fd_ < 0) return os_failure(errno);
  return {};
}

Status StagedWrites::stage(const fs::path& target, std::string_view bytes) {
  const fs::path name = target.filename();
  if (name.empty() || name == "." || name == "..") return os_failure(EINVAL);
  if (Status opened = prepare_folder(); !opened) return opened;

  // Created exclusively under a fresh name: nothing that stands there (a
  // planted link, another process's temporary) is ever written through.
  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    temporary = unique_temporary_path(target);
    fd = retry_interrupted([&] {
      return sys_.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
    if (fd < 0 && errno != EEXIST) return os_failure(errno);
  }
  if (fd < 0) return os_failure(EEXIST);

  // From here on the temporary file is ours and goes when the batch ends
  // without renaming it.
  staged_.push_back(Staged{temporary.native(), target.native(), fd});
  if (Status written = write_all(sys_, fd, bytes); !written) return written;
  // Its pages start for the disk now, while the next file is written; the
  // flush before the renames then mostly waits, once, for all of them.
  sys_.sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return {};
}

Status StagedWrites::flush() {
  for (Staged& file : staged_) {
    if (file.fd < 0) continue;
    const int fd = file.fd;
    if (retry_interrupted([&] { return sys_.fsync(fd); }) != 0) return os_failure(errno);
    file.fd = -1;
    // No retry on EINTR: the descriptor is gone either way.
    if (sys_.close(fd) != 0) return os_failure(errno);
  }
  return {};
}

Status StagedWrites::rename(std::size_t index) {
  // Nothing is renamed over a target before every staged file is on disk.
  if (Status flushed = flush(); !flushed) return flushed;
  Staged& file = staged_.at(index);
  if (sys_.rename(file.temporary.c_str(), file.target.c_str()) != 0) return os_failure(errno);
  file.renamed = true;
  return {};
}

Status StagedWrites::commit() {
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    if (Status renamed = rename(i); !renamed) return renamed;
  }
  return sync_folder();
}

Status StagedWrites::sync_folder() {
  if (Status opened = prepare_folder(); !opened) return opened;
  if (retry_interrupted([&] { return sys_.fsync(folder_fd_); }) != 0 && errno != EINVAL) {
    return os_failure(errno);
  }
  return {};
}

Status write_file_atomic(const fs::path& target, std::string_view bytes, SystemCalls& sys) {
  StagedWrites batch(target.parent_path(), sys);
  if (Status staged = batch.stage(target, bytes); !staged) return staged;
  return batch.commit();
}

}  // namespace quorvel
