/*
 * Follows a start of the program from the files in a library folder to the state it reports, and
 * on to the one-time migration of the old single draft into the articles folder. The state holds
 * the draft, the preferences, the location and two flags, and the migration takes that same state
 * as its input. The articles folder has to exist before the migration runs. A marker file records
 * that it is finished, and it is written only when no draft was refused.
 */
#include "library/startup_state.hpp"

#include <gtest/gtest.h>

#include "library/article_files.hpp"
#include "library/tests/store_fixture.hpp"
#include "library/text_utf8.hpp"
#include "library/validate_article.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::article;
using testing::read_bytes;
using testing::StoreFolders;
using testing::TempFolder;
using testing::write_bytes;

// The smallest document these tests use as a draft: an object whose body is a string.
std::string draft(const std::string& body) { return json{{"body", body}}.dump(); }

TEST(LoadCurrentDraft, FollowsThePointerAndFallsBackThroughTheCandidates) {
  const struct {
    const char* name;
    // The files put into the folder before loading. A pointer counts only when it is a plain name
    // ending in .json; otherwise doc.json is used. A usable name sticks to its own backups, so
    // with notes.json missing the result is "N3" and not "D".
    std::vector<std::pair<std::string, std::string>> files;
    const char* body;  // nullptr: no draft
    // Set when a backup supplied the draft. With "{nope" in doc.json and a number as the body of
    // backup 1, both are passed over and backup 2 gives "B2". It stays false when nothing was
    // found.
    bool recovered;
  } cases[] = {
      {"doc.json without pointer", {{"doc.json", draft("D")}}, "D", false},
      {"pointer with line break", {{"current-draft.txt", " notes.json\n"}, {"notes.json", draft("N")}, {"doc.json", draft("D")}}, "N", false},
      {"named file missing uses its backups, never doc.json",
       {{"current-draft.txt", "notes.json"}, {"doc.json", draft("D")}, {"notes.backup.3.json", draft("N3")}}, "N3", true},
      {"pointer with a folder part", {{"current-draft.txt", "sub/notes.json"}, {"doc.json", draft("D")}}, "D", false},
      {"pointer with a backslash", {{"current-draft.txt", "..\\notes.json"}, {"doc.json", draft("D")}}, "D", false},
      {"pointer not ending in .json", {{"current-draft.txt", "notes.txt"}, {"doc.json", draft("D")}}, "D", false},
      // Cut at the NUL it would name "evil".
      {"pointer holding a NUL", {{"current-draft.txt", std::string("evil\0.json", 10)}, {"evil", draft("E")}, {"doc.json", draft("D")}}, "D", false},
      {"pointer holding a control character", {{"current-draft.txt", "no\ttes.json"}, {"no\ttes.json", draft("T")}, {"doc.json", draft("D")}}, "D", false},
      {"broken doc.json falls to backup 2",
       {{"doc.json", "{nope"}, {"doc.backup.1.json", "{\"body\":3}"}, {"doc.backup.2.json", draft("B2")}}, "B2", true},
      {"older single backup", {{"doc.json", "[]"}, {"doc.backup.json", draft("OLD")}}, "OLD", true},
      {"nothing usable", {{"doc.json", "\"text\""}}, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    for (const auto& [name, content] : c.files) write_bytes(folder / name, content);
    LoadedDraft loaded = load_current_draft(folder.path());
    if (c.body == nullptr) {
      EXPECT_FALSE(loaded.document.has_value());
    } else {
      ASSERT_TRUE(loaded.document.has_value());
      EXPECT_EQ(loaded.document->at("body"), c.body);
    }
    EXPECT_EQ(loaded.recovered, c.recovered);
  }
}

TEST(LoadStartupState, FirstStartCreatesTheDefaultLibrary) {
  StoreFolders f;
  Result<StartupState> state = load_startup_state(f.resolver);
  ASSERT_TRUE(state.ok()) << state.error();
  EXPECT_TRUE(fs::is_directory(f.default_library()));
  // With no pointer file the answer asks for a folder, although the default library has already
  // been created and is given as the location.
  EXPECT_EQ(dump_compact(startup_state_json(*state)),
            R"({"doc":null,"prefs":null,"recovered":false,"needs_folder":true,"location":")" +
                f.default_library().string() + "\"}");
}

TEST(LoadStartupState, ConfiguredLibraryBorrowsDraftAndPrefsOfTheDefaultFolder) {
  StoreFolders f;
  fs::create_directories(f.default_library());
  write_bytes(f.default_library() / "prefs.json", "[1,2]");
  // The keys are given out of order here and have to come out sorted in the answer.
  write_bytes(f.default_library() / "doc.backup.1.json", json{{"body", "old"}, {"z", 1}, {"a", 2}}.dump());
  const fs::path chosen = f.root / "chosen";
  f.configure(chosen);

  Result<StartupState> state = load_startup_state(f.resolver);
  ASSERT_TRUE(state.ok()) << state.error();
  // Draft and preferences come from the default folder, while the location is the chosen one. The
  // draft was found in a backup, hence "recovered", and a configured library needs no folder.
  EXPECT_EQ(dump_compact(startup_state_json(*state)),
            R"({"doc":{"a":2,"body":"old","z":1},"prefs":[1,2],"recovered":true,"needs_folder":false,"location":")" +
                chosen.string() + "\"}");

  // The library's own files win once it has them.
  write_bytes(chosen / "prefs.json", "{\"theme\":\"dark\"}");
  write_bytes(chosen / "doc.json", draft("mine"));
  state = load_startup_state(f.resolver);
  ASSERT_TRUE(state.ok());
  EXPECT_EQ(state->prefs->at("theme"), "dark");
  EXPECT_EQ(state->doc->at("body"), "mine");
  EXPECT_FALSE(state->recovered);
}

TEST(LoadStartupState, BrokenConfigurationFails) {
  StoreFolders f;
  f.configure(f.root / "gone");
  // The pointer stays behind and now names a missing folder. The start must fail instead of
  // opening the default library.
  fs::remove(f.root / "gone");
  Result<StartupState> state = load_startup_state(f.resolver);
  ASSERT_FALSE(state.ok());
  EXPECT_EQ(state.error(), "Configured library is unavailable: " + os_error_text(ENOENT));
}

TEST(LoadStartupState, DraftIsRecoveredOnlyUntilTheMigrationRan) {
  StoreFolders f;
  fs::create_directories(f.default_library());
  write_bytes(f.default_library() / "doc.backup.2.json", draft("from backup"));
  Result<StartupState> before = load_startup_state(f.resolver);
  ASSERT_TRUE(before.ok());
  EXPECT_TRUE(before->recovered);

  // The migration puts its article and its marker in here, so the folder is made first.
  fs::create_directories(articles_folder(f.default_library()));
  ASSERT_TRUE(migrate_legacy_draft(f.default_library(), *before).ok());
  Result<StartupState> after = load_startup_state(f.resolver);
  ASSERT_TRUE(after.ok());
  // The draft is still returned, but it is no longer announced as recovered.
  EXPECT_FALSE(after->recovered);
  EXPECT_EQ(after->doc->at("body"), "from backup");
}

// A library folder with its articles folder ready. `lib` is declared first because the paths after
// it are built from it during initialisation.
struct Migration : ::testing::Test {
  TempFolder lib;
  fs::path articles = articles_folder(lib.path());
  fs::path marker = articles / "migration-v1.done";
  fs::path migrated = articles / "legacy-draft.json";
  void SetUp() override { fs::create_directories(articles); }
  StartupState with_draft(json doc) {
    StartupState state;
    state.doc = std::move(doc);
    // No file is written under this path; the migration needs it to name the draft in an error
    // message.
    state.doc_path = lib / "doc.json";
    return state;
  }
};

TEST_F(Migration, MovesTheDraftOnceAndWritesTheMarker) {
  // The body is kept, the ID "old" gives way to "legacy-draft", and the title 5 is not a string
  // and so is replaced by a default.
  ASSERT_TRUE(migrate_legacy_draft(lib.path(), with_draft(json{{"body", "text"}, {"id", "old"}, {"title", 5}})).ok());
  std::optional<json> stored = read_article_file(migrated);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, (json{{"body", "text"}, {"id", "legacy-draft"}, {"title", "Recovered draft"}}));
  EXPECT_EQ(read_bytes(marker), "migrated");

  const std::string bytes = read_bytes(migrated);
  // The marker now exists, so a different draft must change nothing. The missing backup shows that
  // the article was not even rewritten with the same content.
  ASSERT_TRUE(migrate_legacy_draft(lib.path(), with_draft(json{{"body", "other"}})).ok());
  EXPECT_EQ(read_bytes(migrated), bytes);
  EXPECT_FALSE(fs::exists(articles / "legacy-draft.backup.1.json"));
}

TEST_F(Migration, WithoutADraftOnlyTheMarkerIsWritten) {
  ASSERT_TRUE(migrate_legacy_draft(lib.path(), StartupState{}).ok());
  // Having nothing to move also counts as finished.
  EXPECT_EQ(read_bytes(marker), "migrated");
  EXPECT_FALSE(fs::exists(migrated));
}

TEST_F(Migration, AnExistingLegacyArticleIsLeftAlone) {
  // This is not even JSON: the existence of the file is enough to leave it alone, whatever it
  // holds.
  write_bytes(migrated, "kept as it is");
  ASSERT_TRUE(migrate_legacy_draft(lib.path(), with_draft(json{{"body", "text"}})).ok());
  EXPECT_EQ(read_bytes(migrated), "kept as it is");
  EXPECT_TRUE(fs::exists(marker));
}

TEST_F(Migration, ARefusedDraftLeavesTheMarkerUnwritten) {
  // The unknown setting is what makes validation refuse this draft.
  json doc{{"body", "text"}, {"reviewSettings", {{"unknownSetting", 1}}}};
  Status first = migrate_legacy_draft(lib.path(), with_draft(doc));
  ASSERT_FALSE(first.ok());
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(migrated));
  EXPECT_EQ(first.error(), *validate_article_data(doc) + ". Legacy draft: " + (lib / "doc.json").string());
  // Without a marker the next attempt tries again and has to report the same reason, so the
  // problem does not disappear after one start.
  Status again = migrate_legacy_draft(lib.path(), with_draft(doc));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), first.error());
}

}  // namespace
}  // namespace quorvel
