/*
 * Implements the storage commands as thin sequences over the library folder. The locked ones run a
 * lambda under the StorageLock, resolve the library folder, take the folder lock inside it, do
 * their reads or writes and build a JSON reply. Each step passes its failure up as a Result, which
 * StorageLock::run turns into a StorageError, while quorvel_load takes neither lock and throws the
 * error itself. Both locks stay held for the whole lambda, so a command's reading and writing form
 * one unit.
 */
#include "library/storage_commands.hpp"

#include "library/article_files.hpp"
#include "library/atomic_write.hpp"
#include "library/folder_lock.hpp"
#include "library/startup_state.hpp"
#include "library/text_utf8.hpp"

namespace quorvel {
namespace fs = std::filesystem;

// Built on first use, with the language guaranteeing a single construction even when two threads
// arrive together. Each later call gives the same lock, so commands using the default context
// exclude one another.
StorageLock& storage_lock() {
  static StorageLock lock;
  return lock;
}

// The reference itself is handed out without locking; use the object only inside a StorageLock
// body.
KnownVersions& known_versions() {
  static KnownVersions known;
  return known;
}

namespace {

Status write_preferences(const fs::path& library, const json& prefs, SystemCalls& sys) {
  // Start-up reads "prefs.json" with the same cap and would drop it.
  if (json_depth(prefs, kMaxJsonDepth) > kMaxJsonDepth) return fail(std::string(kTooDeepPreferencesMessage));
  // Reached only after the depth check, so preferences nested too deeply leave the present file as
  // it was.
  return write_file_atomic(library / kPreferencesName, dump_pretty(prefs), sys);
}

ordered_json articles_json(const LibraryContents& contents) {
  ordered_json articles = ordered_json::array();
  for (const json& article : contents.articles) articles.push_back(to_ordered(article));
  return articles;
}

}  // namespace

ordered_json quorvel_load(const StoreContext& ctx) {
  Result<StartupState> state = load_startup_state(ctx.folders);
  if (!state) throw StorageError(state.error());
  return startup_state_json(*state);
}

ordered_json quorvel_library_load(const StoreContext& ctx) {
  return ctx.lock.run([&]() -> Result<ordered_json> {
    Result<fs::path> root = library_root(ctx.folders);
    if (!root) return root.failure();
    // Being a local of the lambda, `held` lives until the reply is built and is destroyed before
    // the in-process lock is released.
    Result<FolderLock> held = FolderLock::acquire(*root, ctx.sys);
    if (!held) return held.failure();
    // Read under the folder lock: the migration decides on what it read.
    Result<StartupState> state = load_startup_state(ctx.folders);
    if (!state) return state.failure();
    // The migration needs the articles folder to exist, so this must come before it.
    if (Status s = ensure_child_dir(*root, kArticlesFolderName, ctx.sys); !s) return s.failure();
    if (Status s = migrate_legacy_draft(*root, *state, ctx.sys); !s) return s.failure();
    // Loaded after the migration, so a draft moved a moment ago is already among the articles of
    // this reply.
    Result<LibraryContents> contents = load_library(*root, ctx.sys, ctx.known);
    if (!contents) return contents.failure();
    ordered_json reply = ordered_json::object();
    reply["articles"] = articles_json(*contents);
    reply["recovered"] = contents->recovered;
    return reply;
  });
}

ordered_json quorvel_library_retry(const StoreContext& ctx) {
  return ctx.lock.run([&]() -> Result<ordered_json> {
    Result<fs::path> root = library_root(ctx.folders);
    if (!root) return root.failure();
    Result<FolderLock> held = FolderLock::acquire(*root, ctx.sys);
    if (!held) return held.failure();
    Result<LibraryContents> contents = load_library(*root, ctx.sys, ctx.known);
    if (!contents) return contents.failure();
    ordered_json reply = ordered_json::object();
    reply["articles"] = articles_json(*contents);
    reply["location"] = path_display_text(*root);
    reply["recovered"] = contents->recovered;
    return reply;
  });
}

ordered_json quorvel_library_save(const StoreContext& ctx, const json& doc, const json& prefs) {
  return ctx.lock.run([&]() -> Result<ordered_json> {
    Result<fs::path> root = library_root(ctx.folders);
    if (!root) return root.failure();
    Result<FolderLock> held = FolderLock::acquire(*root, ctx.sys);
    if (!held) return held.failure();
    // The article goes first: when it is refused, the return here keeps the preferences from being
    // written.
    if (Status saved = save_article(*root, doc, ctx.sys, ctx.known); !saved) return saved.failure();
    // From here on the article is stored, so a preferences failure is reported inside the reply
    // and not returned as a failure of the command.
    Status prefs_saved = write_preferences(*root, prefs, ctx.sys);
    ordered_json reply = ordered_json::object();
    reply["preferencesSaved"] = prefs_saved.ok();
    reply["preferencesError"] = prefs_saved ? ordered_json(nullptr) : ordered_json(prefs_saved.error());
    return reply;
  });
}

ordered_json quorvel_save_prefs(const StoreContext& ctx, const json& prefs) {
  return ctx.lock.run([&]() -> Result<ordered_json> {
    Result<fs::path> root = library_root(ctx.folders);
    if (!root) return root.failure();
    Result<FolderLock> held = FolderLock::acquire(*root, ctx.sys);
    if (!held) return held.failure();
    if (Status s = write_preferences(*root, prefs, ctx.sys); !s) return s.failure();
    // Success has no data to report, so the reply is JSON null.
    return ordered_json(nullptr);
  });
}

}  // namespace quorvel
