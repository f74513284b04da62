/*
 * Seeds library folders in a fresh StoreFolders for each scenario, runs the clear, and compares
 * the report and what is left on disk. Most tests go straight to clear_all_data; those about the
 * reply, the known versions or the storage lock go through quorvel_clear. Expected lists depend on
 * the order of removal: article files and then their folder, next one sorted pass over the other
 * files of both library folders, and the library pointer last. A failure anywhere must leave that
 * pointer in place, so several tests end by checking that it exists.
 */
#include "storage/clear_local_data.hpp"

#include <gtest/gtest.h>

#include "library/article_files.hpp"
#include "library/atomic_write.hpp"
#include "library/tests/store_fixture.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::article;
using testing::FaultAtCall;
using testing::StoreFolders;
using testing::write_bytes;
using Texts = std::vector<std::string>;

// Calls clear_all_data with the real system calls and without the storage lock. A refused clear
// becomes an exception, so a test stops there instead of comparing a report that does not exist.
ClearReport clear(StoreFolders& f) {
  Result<ClearReport> report = clear_all_data(f.resolver);
  if (!report) throw std::runtime_error(report.error());
  return std::move(report).value();
}

// The default folder does not exist, so taking its lock fails with ENOENT, which the clear accepts
// as nothing to lock. Missing files are neither removed nor failed, hence two empty lists.
TEST(ClearLocalData, NothingStoredIsAComplete) {
  StoreFolders f;
  const ClearReport report = clear(f);
  EXPECT_EQ(report.status, "complete");
  EXPECT_TRUE(report.items.removed.empty());
  EXPECT_TRUE(report.items.failed.empty());
  EXPECT_FALSE(fs::exists(f.default_library()));  // not created for this
}

TEST(ClearLocalData, ConfiguredLibraryIsClearedThenThePointer) {
  StoreFolders f;
  const fs::path chosen = f.root / "chosen";
  f.configure(chosen);
  quorvel_library_save(f.context(), article("a", "one"), json::object());
  // The second save of "a" moves the first text to a.backup.1.json; "b" is saved once and has no
  // backup, so three article files are expected.
  quorvel_library_save(f.context(), article("a", "two"), json::object());
  quorvel_library_save(f.context(), article("b", "one"), json::object());
  // An empty default folder is visited as the second folder and must add nothing to the reply.
  fs::create_directories(f.default_library());

  const fs::path articles = chosen / "articles";
  // Comparing the dumped text also fixes the order of the keys and of the removals. Within the
  // folder the order is by bytes: "a.backup.1.json" comes before "a.json" because "b" sorts before
  // "j".
  EXPECT_EQ(dump_compact(quorvel_clear(f.context())),
            ordered_json({{"status", "complete"},
                          {"removed", Texts{(articles / "a.backup.1.json").string(), (articles / "a.json").string(),
                                            (articles / "b.json").string(), articles.string(),
                                            (chosen / "prefs.json").string(), f.pointer().string()}},
                          {"failed", Texts{}},
                          {"kept", Texts{}}})
                .dump());
  EXPECT_TRUE(fs::is_directory(chosen));  // the folder itself is the writer's
  EXPECT_FALSE(fs::exists(f.pointer()));
}

// The window that cleared removed its articles itself: saving one of them
// again afterwards is no change by another window.
TEST(ClearLocalData, ArticlesTheWindowClearedAreNotChangesOfAnotherWindow) {
  StoreFolders f;
  // The same record of known versions serves the saves, the load and the clear. quorvel_clear
  // makes it forget everything; otherwise the last save would find an article it knows missing
  // from the disk.
  KnownVersions known;
  const StoreContext window(f.resolver, f.lock, real_system_calls(), &known);
  quorvel_library_save(window, article("a", "one"), json::object());
  quorvel_library_load(window);
  ASSERT_EQ(quorvel_clear(window)["status"], "complete");
  quorvel_library_save(window, article("a", "after the clear"), json::object());
  EXPECT_EQ(read_article_file(article_file_path(articles_folder(f.default_library()), "a"))->at("body"),
            "after the clear");
}

// What a killed save leaves behind: temporary files under fresh names.
TEST(ClearLocalData, TemporaryFilesOfKilledWritesGoToo) {
  StoreFolders f;
  const fs::path articles = f.default_library() / "articles";
  fs::create_directories(articles);
  const char* hex = "0123456789abcdef";
  // A unique name puts 16 hex digits before ".tmp". The clear cuts them out, so
  // "a.backup.2.0123456789abcdef.tmp" is judged as "a.backup.2.tmp": backup number 2, article "a".
  for (const std::string name : {"a.json", "a.backup.2.json", "migration-v1.done"}) {
    write_bytes(articles / name, "x");
    write_bytes(unique_temporary_path(articles / name), "half");
  }
  // Has the dot and the digits in the right places but ends in ".txt", so it is no temporary name
  // and is kept.
  write_bytes(articles / (std::string("a.") + hex + ".txt"), "the writer's");
  write_bytes(unique_temporary_path(f.default_library() / "prefs.json"), "half");
  // No draft pointer names "notes.json" here, so this file is not the store's. It stays but is
  // missing from the kept list, which covers only entries of an "articles" folder.
  write_bytes(f.default_library() / (std::string("notes.") + hex + ".tmp"), "the writer's");
  write_bytes(f.pointer(), f.default_library().string());
  // Temporary files of the library pointer are removed only after everything else succeeded, so
  // this one also shows that the clear reached its last step.
  write_bytes(unique_temporary_path(f.pointer()), "half");

  const ClearReport report = clear(f);
  EXPECT_EQ(report.status, "complete");
  EXPECT_EQ(testing::temporary_files(articles), (Texts{}));
  EXPECT_EQ(testing::temporary_files(f.default_library()), (Texts{std::string("notes.") + hex + ".tmp"}));
  EXPECT_EQ(testing::temporary_files(f.config), (Texts{}));
  EXPECT_EQ(report.kept, (Texts{(articles / (std::string("a.") + hex + ".txt")).string()}));
}

TEST(ClearLocalData, TheWritersOwnFilesStayAndAreListed) {
  StoreFolders f;
  const fs::path articles = f.default_library() / "articles";
  fs::create_directories(articles / "my notes");
  // The last three names are the writer's: ".txt" is no store ending, backup numbers run from 1 to
  // 3, and "a.b" is not a valid article id because of its dot.
  for (const char* name : {"a.json", "a.tmp", "a.backup.3.json", "a.backup.2.tmp", "migration-v1.done",
                           "migration-v1.tmp", "holiday.txt", "a.backup.4.json", "a.b.json"}) {
    write_bytes(articles / name, "x");
  }
  fs::create_directories(articles / "c.json");  // the store never makes folders here
  const ClearReport report = clear(f);
  EXPECT_EQ(report.status, "complete");
  // The "articles" folder is not in this list: it is removed only when no entry of the writer's is
  // left in it.
  EXPECT_EQ(report.items.removed,
            (Texts{(articles / "a.backup.2.tmp").string(), (articles / "a.backup.3.json").string(),
                   (articles / "a.json").string(), (articles / "a.tmp").string(),
                   (articles / "migration-v1.done").string(), (articles / "migration-v1.tmp").string()}));
  EXPECT_EQ(report.kept, (Texts{(articles / "a.b.json").string(), (articles / "a.backup.4.json").string(),
                                (articles / "c.json").string(), (articles / "holiday.txt").string(),
                                (articles / "my notes").string()}));
  EXPECT_TRUE(fs::exists(articles / "holiday.txt"));
}

TEST(ClearLocalData, LegacyDraftFilesOfBothFoldersGoInOneSortedPass) {
  StoreFolders f;
  const fs::path chosen = f.root / "a-chosen";  // sorts before data/
  f.configure(chosen);
  fs::create_directories(f.default_library());
  // This pointer makes notes.json, its backups and their temporary files the store's, despite the
  // line break after the name. Nothing names other.json, so it must survive.
  write_bytes(chosen / "current-draft.txt", "notes.json\n");
  for (const char* name : {"notes.json", "notes.backup.3.json", "notes.tmp", "doc.json", "prefs.tmp", "other.json"}) {
    write_bytes(chosen / name, "x");
  }
  // The text holds a path instead of a plain file name. That is no failure: the pointer file is
  // still removed along with the fixed names.
  write_bytes(f.default_library() / "current-draft.txt", "..\\other.json");
  write_bytes(f.default_library() / "doc.backup.json", "x");
  const ClearReport report = clear(f);
  EXPECT_EQ(report.status, "complete");
  const fs::path d = f.default_library();
  // Files of both folders are gathered in one ordered set before the first is removed, so the
  // chosen folder's come first, each folder's in byte order, and the library pointer follows the
  // whole pass.
  EXPECT_EQ(report.items.removed,
            (Texts{(chosen / "current-draft.txt").string(), (chosen / "doc.json").string(),
                   (chosen / "notes.backup.3.json").string(), (chosen / "notes.json").string(),
                   (chosen / "notes.tmp").string(), (chosen / "prefs.tmp").string(),
                   (d / "current-draft.txt").string(), (d / "doc.backup.json").string(), f.pointer().string()}));
  EXPECT_TRUE(fs::exists(chosen / "other.json"));
}

TEST(ClearLocalData, ConfiguredEqualToDefaultIsClearedOnce) {
  StoreFolders f;
  fs::create_directories(f.default_library());
  // A path ending in a slash has an empty last component. The comparison with the default folder
  // drops it, so both count as one folder and are visited once.
  write_bytes(f.pointer(), f.default_library().string() + "/");
  write_bytes(f.default_library() / "prefs.json", "{}");
  const ClearReport report = clear(f);
  EXPECT_EQ(report.items.removed, (Texts{(f.default_library() / "prefs.json").string(), f.pointer().string()}));
}

TEST(ClearLocalData, FailuresKeepThePointerAndSetTheStatus) {
  StoreFolders f;
  // A folder at the place of a file makes unlink fail with EISDIR. Nothing was removed and no
  // "articles" folder failed, which is the one combination reported as "failed".
  fs::create_directories(f.default_library() / "prefs.json" / "inside");  // cannot be removed as a file
  ClearReport nothing_else = clear(f);
  EXPECT_EQ(nothing_else.status, "failed");
  EXPECT_EQ(nothing_else.items.failed,
            (Texts{(f.default_library() / "prefs.json").string() + ": " + os_error_text(EISDIR)}));

  const fs::path chosen = f.root / "chosen";
  f.configure(chosen);
  write_bytes(chosen / "doc.json", "x");
  fs::create_directories(chosen / "prefs.json" / "inside");
  // The byte is not valid UTF-8, so the draft name cannot be read. The pointer file itself is
  // among the fixed names and is still removed.
  write_bytes(chosen / "current-draft.txt", "\xFF");
  ClearReport partial = clear(f);
  EXPECT_EQ(partial.status, "partial");
  EXPECT_EQ(partial.items.removed, (Texts{(chosen / "current-draft.txt").string(), (chosen / "doc.json").string()}));
  // The unreadable draft pointer, prefs.json in the chosen folder, and prefs.json left in the
  // default folder by the first half. The pointer comes first because it is read while the files
  // are still being gathered.
  ASSERT_EQ(partial.items.failed.size(), 3u);
  EXPECT_EQ(partial.items.failed[0], chosen.string() + ": could not read draft pointer: Not valid UTF-8 text");
  EXPECT_TRUE(fs::exists(f.pointer()));
}

TEST(ClearLocalData, AFailedArticlesFolderNeverCountsAsNothingRemoved) {
  StoreFolders f;
  f.configure(f.default_library());
  // A plain file named "articles" can be looked at but not listed, giving ENOTDIR. A failure of
  // that folder makes the status "partial" even with an empty removed list.
  write_bytes(f.default_library() / "articles", "x");
  const ClearReport report = clear(f);
  EXPECT_EQ(report.status, "partial");
  EXPECT_TRUE(report.items.removed.empty());
  EXPECT_EQ(report.items.failed, (Texts{(f.default_library() / "articles").string() + ": " +
                                        os_error_text(ENOTDIR) + "; some children may have been removed"}));
  EXPECT_TRUE(fs::exists(f.pointer()));
}

// Every call of the clearing that fails lands in the report with the path
// and the system's text; the rest is still cleared and the pointer stays.
TEST(ClearLocalData, FailingCallsAreReportedAndKeepThePointer) {
  using Kind = testing::FailCall::Kind;
  // Added only to failures of the "articles" folder itself, not to those of a single file in it.
  const char* kSomeChildren = "; some children may have been removed";
  // Each row makes one kind of call fail for one name. When a.json cannot be removed, the folder
  // is not tried at all, so that row also expects a single failure and a folder that stays.
  const struct {
    const char* label;
    Kind kind;
    const char* name;
    int err;
    std::string failed;  // "@" stands for the library folder
    bool articles_gone;
  } cases[] = {
      {"articles cannot be looked at", Kind::lstat, "articles", EIO,
       "@/articles: " + os_error_text(EIO) + kSomeChildren, false},
      {"articles cannot be listed", Kind::listing, "articles", EACCES,
       "@/articles: " + os_error_text(EACCES) + kSomeChildren, false},
      {"the listing breaks off", Kind::listing_entry, "articles", EIO,
       "@/articles: " + os_error_text(EIO) + kSomeChildren, false},
      {"an article cannot be removed", Kind::unlink, "a.json", EBUSY, "@/articles/a.json: " + os_error_text(EBUSY),
       false},
      {"articles cannot be removed", Kind::rmdir, "articles", EBUSY,
       "@/articles: " + os_error_text(EBUSY) + kSomeChildren, false},
      {"prefs cannot be removed", Kind::unlink, "prefs.json", EBUSY, "@/prefs.json: " + os_error_text(EBUSY), true},
      {"draft pointer unreadable", Kind::reading, "current-draft.txt", EIO,
       "@: could not read draft pointer: " + os_error_text(EIO), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    StoreFolders f;
    f.configure(f.default_library());
    const fs::path library = f.default_library();
    fs::create_directories(library / "articles");
    write_bytes(library / "articles" / "a.json", "{}");
    write_bytes(library / "prefs.json", "{}");
    // Names a draft that does not exist; the missing file must not add a failure of its own.
    write_bytes(library / "current-draft.txt", "doc.json");

    testing::FailCall sys(c.kind, c.name, c.err);
    Result<ClearReport> report = clear_all_data(f.resolver, sys);
    ASSERT_TRUE(report.ok()) << report.error();
    std::string failed = c.failed;
    failed.replace(failed.find('@'), 1, library.string());
    EXPECT_EQ(report->items.failed, Texts{failed});
    // Holds in each row: either the "articles" folder failed, or other files such as prefs.json or
    // a.json were removed.
    EXPECT_EQ(report->status, "partial");
    // Shows that the planned failure really happened, and only once; a row whose name matched no
    // call would fail here.
    EXPECT_EQ(sys.failures(), 1);
    EXPECT_EQ(fs::exists(library / "articles"), !c.articles_gone);
    // prefs.json goes in each row but the one that blocks its own removal, so an earlier failure
    // does not stop the pass.
    EXPECT_EQ(fs::exists(library / "prefs.json"), c.kind == Kind::unlink && std::string(c.name) == "prefs.json");
    EXPECT_TRUE(fs::exists(f.pointer()));
  }
}

// The configured folder is gone, and the clear must not fall back to the default one. The
// configuration is read before the first removal, so prefs.json and the pointer both stay.
TEST(ClearLocalData, ABrokenConfigurationRemovesNothing) {
  StoreFolders f;
  fs::create_directories(f.default_library());
  write_bytes(f.default_library() / "prefs.json", "{}");
  f.configure(f.root / "gone");
  fs::remove(f.root / "gone");
  EXPECT_THROW(
      {
        try {
          quorvel_clear(f.context());
        } catch (const StorageError& e) {
          EXPECT_EQ(std::string(e.what()), "Configured library is unavailable: " + os_error_text(ENOENT));
          // The message is checked inside, then the exception is passed on so that EXPECT_THROW
          // can see its type.
          throw;
        }
      },
      StorageError);
  EXPECT_TRUE(fs::exists(f.default_library() / "prefs.json"));
  EXPECT_TRUE(fs::exists(f.pointer()));
}

TEST(ClearLocalData, APoisonedLockRefusesToClear) {
  StoreFolders f;
  FaultAtCall throwing(0, /*throw_instead=*/true);
  // The very first system call throws inside the locked command, which leaves the fixture's lock
  // poisoned. The later clear uses the same lock through a new context and must be refused.
  EXPECT_THROW(quorvel_save_prefs(f.context(throwing), nullptr), std::runtime_error);
  fs::create_directories(f.default_library());
  write_bytes(f.default_library() / "prefs.json", "{}");
  try {
    quorvel_clear(f.context());
    // Reached only if the clear returned normally; without it, a missing exception would go
    // unnoticed here.
    ADD_FAILURE() << "cleared under a poisoned lock";
  } catch (const StorageError& e) {
    EXPECT_EQ(std::string(e.what()), "poisoned lock: another task failed inside");
  }
  EXPECT_TRUE(fs::exists(f.default_library() / "prefs.json"));
}

}  // namespace
}  // namespace quorvel
