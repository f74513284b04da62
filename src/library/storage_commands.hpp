#pragma once

// Bodies of the storage commands: plain functions over the library folder,
// resolved again on every call, holding nothing in memory between calls.
//
// Error convention:
// - Success returns the reply (compact it with dump_compact; keys come out in
//   the order of the reply record).
// - An orderly failure throws StorageError; what() is the exact text for the
//   page (a message of the store, or the system's error text).
// - Any other exception is an abnormal end. If it escapes a locked body, the
//   lock is poisoned first and the exception is rethrown unchanged; from then
//   on every locked body throws StorageError(kPoisonedLockMessage).
// - Callers run each body as a task that catches everything (std::exception
//   and ...), so nothing ever terminates the process.
//
// The locked bodies are quorvel_library_load, quorvel_library_retry,
// quorvel_library_save, quorvel_save_prefs and quorvel_clear (declared in
// "storage/clear_local_data.hpp", library quorvel_storage). quorvel_load
// never takes the lock.

#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "library/article_files.hpp"
#include "library/json_io.hpp"
#include "library/location.hpp"
#include "library/result.hpp"
#include "library/system_calls.hpp"

namespace quorvel {

inline constexpr std::string_view kPoisonedLockMessage = "poisoned lock: another task failed inside";

// A command failed in an orderly way; what() is the text for the page.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One mutual-exclusion lock over the library files, with a poisoned mark
// that stays once set.
class StorageLock {
 public:
  // Runs `body` (returning Result<T>) while holding the lock and gives its
  // value, or throws StorageError with its failure text after releasing the
  // lock. Throws StorageError(kPoisonedLockMessage) without running `body`
  // when the lock is poisoned. An exception escaping `body` poisons the
  // lock and is rethrown.
  template <class Body>
  auto run(Body&& body) {
    auto outcome = [&] {
      std::unique_lock<std::mutex> held(mutex_);
      if (poisoned_) {
        held.unlock();
        throw StorageError(std::string(kPoisonedLockMessage));
      }
      try {
        return std::forward<Body>(body)();
      } catch (...) {
        poisoned_ = true;
        throw;
      }
    }();
    if (!outcome) throw StorageError(outcome.error());
    return std::move(outcome).value();
  }

  bool poisoned() const {
    std::lock_guard<std::mutex> held(mutex_);
    return poisoned_;
  }

 private:
  mutable std::mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
};

// The process-wide STORAGE_LOCK.
StorageLock& storage_lock();

// What a command body works with: the per-user folders, the lock and the
// system calls of its work in the library folder. Finding that folder (the
// pointer file, the default folder) and reading the start-up state use the
// process's own calls, so a test seam sees what a command reads and writes
// in the library. Tests pass their own lock and seam.
struct StoreContext {
  StoreContext(const PathResolver& folders_in,  // NOLINT: implicit on purpose
               StorageLock& lock_in = storage_lock(), SystemCalls& sys_in = real_system_calls(),
               KnownVersions* known_in = nullptr)
      : folders(folders_in), lock(lock_in), sys(sys_in), known(known_in) {}

  const PathResolver& folders;
  StorageLock& lock;
  SystemCalls& sys;
  // What this process last read or wrote at each article file, kept across
  // commands; null for a caller that runs one command alone (no checks).
  KnownVersions* known;
};

// The process's memory of the article files it last read or wrote, guarded
// by storage_lock().
KnownVersions& known_versions();

// StartupState {doc, prefs, recovered, needs_folder, location}; no lock.
ordered_json quorvel_load(const StoreContext& ctx);

// LibraryContents {articles, recovered}; migrates the legacy draft once.
ordered_json quorvel_library_load(const StoreContext& ctx);

// LibraryRetryResult {articles, location, recovered}; never migrates.
ordered_json quorvel_library_retry(const StoreContext& ctx);

// LibrarySaveResult {preferencesSaved, preferencesError}. A refused article
// throws and leaves "prefs.json" alone; a failed preferences write does not.
ordered_json quorvel_library_save(const StoreContext& ctx, const json& doc, const json& prefs);

// null; writes `prefs` (any JSON value) as "prefs.json".
ordered_json quorvel_save_prefs(const StoreContext& ctx, const json& prefs);

}  // namespace quorvel
