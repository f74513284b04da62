#pragma once

// Durable replacement of files: a reader sees the old content or the whole
// new content, and once a write reports success the new content survives a
// power cut.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/result.hpp"
#include "library/system_calls.hpp"

namespace quorvel {

// The fixed temporary name of earlier versions: the target's extension
// replaced by "tmp", or ".tmp" appended when the name has none
// ("prefs.json" -> "prefs.tmp", "notes" -> "notes.tmp"). Nothing writes it
// any more; clearing still removes one left behind.
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

// A fresh temporary name beside the target: the same stem, a dot, 16 random
// hex digits and ".tmp" ("prefs.json" -> "prefs.3f09c2a1b4d5e6f7.tmp"), so
// two processes writing one target never share a temporary file.
std::filesystem::path unique_temporary_path(const std::filesystem::path& target);

// True when `name` is a temporary name that unique_temporary_path gives for a
// target with the file name `target_name`.
bool is_temporary_of(std::string_view name, std::string_view target_name);

// Files written under unique temporary names in one folder, all flushed to
// disk together, then renamed over their targets and the folder flushed
// once. Whatever was staged and not renamed is removed when the batch ends,
// so a failure (a full disk) leaves no temporary file behind.
class StagedWrites {
 public:
  explicit StagedWrites(const std::filesystem::path& folder, SystemCalls& sys = real_system_calls());
  StagedWrites(const StagedWrites&) = delete;
  StagedWrites& operator=(const StagedWrites&) = delete;
  ~StagedWrites();

  // Opens the folder for the final flush; a folder that cannot be opened
  // fails before anything is written. Called by the first stage().
  Status prepare_folder();
  // Creates a fresh temporary file (exclusively, never through a link, mode
  // 0600) and writes `bytes` unchanged; its flush comes with flush().
  Status stage(const std::filesystem::path& target, std::string_view bytes);
  std::size_t staged_count() const { return staged_.size(); }
  // Flushes every staged file to disk and closes it.
  Status flush();
  // Renames the staged file `index` over its target, after flush().
  Status rename(std::size_t index);
  // Renames every staged file in staging order, then flushes the folder.
  Status commit();
  // Flushes the folder: a rename is durable only once the folder is on disk.
  // A file system that cannot flush folders at all (EINVAL) is no failure.
  Status sync_folder();

 private:
  struct Staged {
    std::string temporary, target;
    int fd = -1;  // open until flushed
    bool renamed = false;
  };
  void discard();

  std::filesystem::path folder_;
  SystemCalls& sys_;
  int folder_fd_ = -1;
  std::vector<Staged> staged_;
};

// One file through a StagedWrites of its own: stage, rename, flush the
// folder. Fails with the system's error text (no path in it). On failure
// before the rename the target is untouched and no temporary file stays. A
// failed folder flush is reported too, although the new content is then
// already in place (whole), because it may not survive a power cut.
Status write_file_atomic(const std::filesystem::path& target, std::string_view bytes,
                         SystemCalls& sys = real_system_calls());

}  // namespace quorvel
