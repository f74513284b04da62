/*
 * Exercises saving and loading of article files on real temporary folders: what is refused, how
 * backups rotate, and what is left on disk when a step fails. Most tests prepare a folder, call
 * save_article or load_library, and compare the resulting files or the exact error text. Faults
 * come from SystemCalls subclasses passed as the seam, or from a small tmpfs mounted in a child
 * process. Tests with a KnownVersions object play one or two windows, each remembering which bytes
 * it last saw. Loops over a failing call number run until the fault is no longer reached, so they
 * cover each call of a save.
 */
#include "library/article_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>

#include "library/atomic_write.hpp"
#include "library/tests/store_fixture.hpp"
#include "library/validate_article.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::article;
using testing::FaultAtCall;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// Backup 0 means the current file and 1 to 3 the backup slots, with 1 the newest: for id "a" these
// are "a.json" and "a.backup.1.json" to "a.backup.3.json".
fs::path file_of(const fs::path& library, const std::string& id, int backup = 0) {
  return article_file_path(articles_folder(library), id, backup);
}

// A stored article whose review settings the native validation refuses.
json invalid_stored_article(const std::string& id) {
  json doc = article(id, "stored");
  // The id, title and body stay usable, so the header check passes and only the deeper validation
  // objects to the document.
  doc["reviewSettings"] = {{"unknownSetting", true}};
  return doc;
}

// The two messages split the cases: an id that is absent or not a string is "Missing article ID",
// while a string id of bad length or characters, or an unusable title or body, is "Invalid
// article".
TEST(ArticleHeader, RefusesDocumentsWithoutAUsableIdTitleOrBody) {
  const struct {
    json doc;
    const char* message;
  } cases[] = {
      {json::array(), "Missing article ID"},
      {json{{"title", "t"}, {"body", "b"}}, "Missing article ID"},
      {json{{"id", 7}, {"title", "t"}, {"body", "b"}}, "Missing article ID"},
      {json{{"id", ""}, {"title", "t"}, {"body", "b"}}, "Invalid article"},
      {json{{"id", std::string(101, 'a')}, {"title", "t"}, {"body", "b"}}, "Invalid article"},
      {json{{"id", "a.b"}, {"title", "t"}, {"body", "b"}}, "Invalid article"},
      {json{{"id", "../a"}, {"title", "t"}, {"body", "b"}}, "Invalid article"},
      {json{{"id", "a"}, {"title", 1}, {"body", "b"}}, "Invalid article"},
      {json{{"id", "a"}, {"title", "t"}}, "Invalid article"},
  };
  for (const auto& c : cases) {
    Result<std::string> id = check_article_header(c.doc);
    ASSERT_FALSE(id.ok()) << c.doc.dump();
    EXPECT_EQ(id.error(), c.message) << c.doc.dump();
  }
  // Pairs with the 101-character case above to pin the length limit: 100 characters pass, and the
  // id comes back unchanged.
  Result<std::string> id = check_article_header(article(std::string(100, 'Z'), "b"));
  ASSERT_TRUE(id.ok());
  EXPECT_EQ(*id, std::string(100, 'Z'));
}

TEST(SaveArticle, FirstSaveWritesPrettySortedJsonWithoutBackup) {
  TempFolder lib;
  json doc = article("a", "line\none \"quoted\" é");
  doc["ruleOverrides"] = json::object();
  doc["ignoredTerms"] = json::array();
  ASSERT_TRUE(save_article(lib.path(), doc).ok());

  // Compares the whole file, so it fixes the two-space indent, the alphabetical keys, the
  // unescaped é, empty containers kept on one line and the absence of a final newline.
  EXPECT_EQ(read_bytes(file_of(lib.path(), "a")),
            "{\n"
            "  \"body\": \"line\\none \\\"quoted\\\" é\",\n"
            "  \"createdAt\": \"2026-01-01T00:00:00.000Z\",\n"
            "  \"id\": \"a\",\n"
            "  \"ignoredTerms\": [],\n"
            "  \"ruleOverrides\": {},\n"
            "  \"title\": \"Title\"\n"
            "}");
  // Listing the folder also catches a leftover temporary file or an unexpected backup, which
  // checking "a.json" alone would miss.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(articles_folder(lib.path()))) {
    names.insert(entry.path().filename());
  }
  EXPECT_EQ(names, (std::set<std::string>{"a.json"}));
}

// Each save moves the previous current version into slot 1 and shifts the others down, so after v1
// to v4 the slots 1, 2, 3 hold v3, v2, v1.
TEST(SaveArticle, FourSavesKeepThreeRotatingBackups) {
  TempFolder lib;
  for (const char* body : {"v1", "v2", "v3", "v4"}) ASSERT_TRUE(save_article(lib.path(), article("a", body)).ok());
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a"))->at("body"), "v4");
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 1))->at("body"), "v3");
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 2))->at("body"), "v2");
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 3))->at("body"), "v1");
  EXPECT_FALSE(fs::exists(articles_folder(lib.path()) / "a.tmp"));

  // With all slots full, a fifth save drops the oldest version: slot 3 changes from v1 to v2.
  ASSERT_TRUE(save_article(lib.path(), article("a", "v5")).ok());
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 3))->at("body"), "v2");
}

// The first repeated save of v3 still rotates and leaves v3, v2, v1 in the slots. The second finds
// the current version already in slot 1 and rotates nothing; otherwise v1 would be pushed out by a
// copy of v3.
TEST(SaveArticle, SavingUnchangedContentKeepsTheOlderVersions) {
  TempFolder lib;
  for (const char* body : {"v1", "v2", "v3", "v3", "v3"}) {
    ASSERT_TRUE(save_article(lib.path(), article("a", body)).ok());
  }
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a"))->at("body"), "v3");
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 1))->at("body"), "v3");
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 2))->at("body"), "v2");
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 3))->at("body"), "v1");
}

// The stored texts are broken JSON, an article behind a byte order mark, an object with another id
// and no body, and bytes that are not UTF-8. None can serve as a version to return to, so none may
// take up a backup slot.
TEST(SaveArticle, UnusableStoredFileIsReplacedWithoutBecomingABackup) {
  for (const char* stored : {"{not json", "\xEF\xBB\xBF{\"id\":\"a\",\"title\":\"t\",\"body\":\"bom\"}",
                             "{\"id\":\"other\",\"title\":\"t\"}", "\xFF\xFE"}) {
    TempFolder lib;
    ASSERT_TRUE(save_article(lib.path(), article("a", "v1")).ok());
    ASSERT_TRUE(save_article(lib.path(), article("a", "v2")).ok());
    // Slot 1 holds v1 here. It must stay byte for byte the same, and slot 2 must stay empty, since
    // a rotation would have moved v1 there.
    const std::string backup = read_bytes(file_of(lib.path(), "a", 1));
    write_bytes(file_of(lib.path(), "a"), stored);

    ASSERT_TRUE(save_article(lib.path(), article("a", "v3")).ok());
    EXPECT_EQ(read_article_file(file_of(lib.path(), "a"))->at("body"), "v3");
    EXPECT_EQ(read_bytes(file_of(lib.path(), "a", 1)), backup);
    EXPECT_FALSE(fs::exists(file_of(lib.path(), "a", 2)));
  }
}

// Differs from an unusable file: this one parses and has a good header, so it may hold the user's
// work, and the save stops where it would otherwise replace the file.
TEST(SaveArticle, InvalidStoredArticleRefusesEverySaveAndStaysUntouched) {
  TempFolder lib;
  fs::create_directories(articles_folder(lib.path()));
  const json stored = invalid_stored_article("a");
  // The expected reason comes from the validator itself, so the test checks how the message is put
  // together and does not depend on the validator's wording.
  const ValidationError reason = validate_article_data(stored);
  ASSERT_TRUE(reason.has_value());
  const std::string bytes = dump_pretty(stored);
  write_bytes(file_of(lib.path(), "a"), bytes);

  // The second attempt shows that a refusal leaves nothing behind that would let the next save
  // through.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Status saved = save_article(lib.path(), article("a", "new"));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), *reason + ". Original article was preserved; import a separate copy to continue.");
  }
  EXPECT_EQ(read_bytes(file_of(lib.path(), "a")), bytes);
  EXPECT_FALSE(fs::exists(file_of(lib.path(), "a", 1)));
}

// A file edited by hand may write an offset as -0; it is zero, so saving over
// that stored article goes on.
TEST(SaveArticle, AStoredAnchorAtMinusZeroDoesNotBlockTheNextSave) {
  TempFolder lib;
  fs::create_directories(articles_folder(lib.path()));
  write_bytes(file_of(lib.path(), "a"),
              R"({"id": "a", "title": "t", "body": "Hello world", "editorial": {"version": 1, "notes": [)"
              R"({"id": "n", "createdAt": "t", "updatedAt": "t", "text": "x", "anchor": {"from": -0, "to": 5,)"
              R"( "exactText": "Hello", "before": "", "after": " world", "detached": false}}]}})");
  json next = article("a", "Hello world!");
  // The new document carries the same anchor, so both the stored and the new article are validated
  // with it. The new body still starts with "Hello", so offsets 0 to 5 keep matching the exact
  // text.
  next["editorial"] = read_article_file(file_of(lib.path(), "a"))->at("editorial");
  ASSERT_TRUE(save_article(lib.path(), next).ok());
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a"))->at("body"), "Hello world!");
}

TEST(SaveArticle, InvalidNewDocumentIsRefusedBeforeAnythingIsWritten) {
  TempFolder lib;
  Status header = save_article(lib.path(), json{{"title", "t"}});
  ASSERT_FALSE(header.ok());
  EXPECT_EQ(header.error(), "Missing article ID");

  const json doc = invalid_stored_article("a");
  Status data = save_article(lib.path(), doc);
  ASSERT_FALSE(data.ok());
  EXPECT_EQ(data.error(), *validate_article_data(doc));
  // The temporary folder started out empty, so a missing articles folder proves that both refusals
  // came before even the folder was created.
  EXPECT_FALSE(fs::exists(articles_folder(lib.path())));
}

// The library holds v1..v4 (current v4); a save of v5 fails at one system
// call. Whatever call fails, the article holds v4 or v5 whole, no version
// but the oldest is lost, and the backups never collapse into one version,
// not even when three saves in a row fail at that call.
TEST(SaveArticle, AFaultAtAnyCallKeepsTheLastOrPreviousVersionWhole) {
  const std::vector<std::string> bodies = {"v1", "v2", "v3", "v4", "v5"};
  int last_call = 0;
  // No end is written into the loop: it stops at the first call number that a save never reaches,
  // so it follows along when a save gains or loses calls.
  for (int fail_at = 0;; ++fail_at) {
    SCOPED_TRACE("failing call " + std::to_string(fail_at));
    TempFolder lib;
    // Uses the real system calls, so each round starts from the same state: current v4 and slots
    // holding v3, v2, v1.
    for (int v = 0; v < 4; ++v) ASSERT_TRUE(save_article(lib.path(), article("a", bodies[v])).ok());

    bool fired = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
      FaultAtCall sys(fail_at);
      Status saved = save_article(lib.path(), article("a", "v5"), sys);
      // Only the first attempt starts from the untouched library, so it alone decides whether this
      // call number exists and how many calls a save makes.
      if (attempt == 0) {
        fired = sys.fired();
        last_call = sys.calls();
      }
      if (saved.ok()) break;  // not reached, or a failure that does not matter (closing the folder)
      // An unreadable file becomes a marker text, so the checks below fail with a clear message
      // where dereferencing an empty optional would be undefined.
      auto body_of = [&](int backup) -> std::string {
        std::optional<json> doc = read_article_file(file_of(lib.path(), "a", backup));
        return doc ? doc->at("body").get<std::string>() : "unreadable";
      };
      const std::string current = body_of(0);
      EXPECT_TRUE(current == "v4" || current == "v5") << current;
      std::set<std::string> present{current}, backups;
      for (int n = 1; n <= 3; ++n) {
        const std::string b = body_of(n);
        EXPECT_NE(b, "unreadable");
        backups.insert(b);
        present.insert(b);
      }
      // A set keeps each body once, so its size counts different versions. Rotating again after
      // each failed save could fill all three slots with v4 and give a size of 1.
      EXPECT_GE(backups.size(), 2u);
      // Once the article itself holds v5 (only the folder flush failed), v2
      // is the oldest version and may go.
      const auto kept = current == "v5" ? std::set<std::string>{"v3", "v4", "v5"}
                                        : std::set<std::string>{"v2", "v3", "v4"};
      for (const std::string& version : kept) EXPECT_TRUE(present.count(version)) << version;
    }
    // The fault was never reached, so this number lies past the last call and every earlier one
    // has been tried.
    if (!fired) break;
    // The next save that goes through rotates as usual again.
    const std::string before = read_bytes(file_of(lib.path(), "a"));
    // The failed saves may have left v4 or v5 as the current version. Whichever it was, its exact
    // bytes must now be in slot 1.
    ASSERT_TRUE(save_article(lib.path(), article("a", "v6")).ok());
    EXPECT_EQ(read_article_file(file_of(lib.path(), "a"))->at("body"), "v6");
    EXPECT_EQ(read_bytes(file_of(lib.path(), "a", 1)), before);
  }
  // Guards the test itself: if the fault stopped firing early, the loop would end at once and pass
  // without having checked anything.
  EXPECT_GT(last_call, 20);  // the loop really walked every call of a save
}

// The memory of the last write only spares re-reading what this process
// wrote: the files come out byte for byte as without it, a file someone else
// changed is checked again, and after a failed save it never vouches for a
// file that is not a valid article.
TEST(SaveArticle, TheRememberedWriteChangesNoOutcome) {
  // The repeated v3 makes the comparison cover a save over unchanged content as well as ordinary
  // ones.
  const std::vector<std::string> bodies = {"v1", "v2", "v3", "v3", "v4"};
  TempFolder plain, remembered;
  KnownVersions written;
  for (const std::string& body : bodies) {
    ASSERT_TRUE(save_article(plain.path(), article("a", body)).ok());
    ASSERT_TRUE(save_article(remembered.path(), article("a", body), real_system_calls(), &written).ok());
    // The memory is tied to both path and content, so after each save it must match exactly what
    // is on disk.
    EXPECT_TRUE(written.holds(file_of(remembered.path(), "a"), read_bytes(file_of(remembered.path(), "a"))));
  }
  for (int n = 0; n <= 3; ++n) {
    EXPECT_EQ(read_bytes(file_of(remembered.path(), "a", n)), read_bytes(file_of(plain.path(), "a", n))) << n;
  }

  const std::string invalid = dump_pretty(invalid_stored_article("a"));
  // Written behind the memory's back, so the remembered bytes no longer match the file and the
  // save has to judge the stored article afresh.
  write_bytes(file_of(remembered.path(), "a"), invalid);
  Status refused = save_article(remembered.path(), article("a", "v5"), real_system_calls(), &written);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().ends_with(kPreservedOriginalAdvice)) << refused.error();
  EXPECT_EQ(read_bytes(file_of(remembered.path(), "a")), invalid);

  for (int fail_at = 0;; ++fail_at) {
    SCOPED_TRACE("failing call " + std::to_string(fail_at));
    TempFolder lib;
    KnownVersions memory;
    for (const std::string& body : bodies) {
      ASSERT_TRUE(save_article(lib.path(), article("a", body), real_system_calls(), &memory).ok());
    }
    FaultAtCall sys(fail_at);
    const bool saved = save_article(lib.path(), article("a", "v5"), sys, &memory).ok();
    // Call numbers past the end of the save end the loop before any check, because such a save ran
    // without a fault.
    if (!sys.fired()) break;
    const std::string current = read_bytes(file_of(lib.path(), "a"));
    // After a failure the memory may have forgotten the file, which is allowed. Only when it still
    // vouches for the bytes on disk must those bytes form a valid article.
    if (!saved && memory.holds(file_of(lib.path(), "a"), current)) {
      std::optional<json> doc = read_article_file(file_of(lib.path(), "a"));
      ASSERT_TRUE(doc.has_value());
      EXPECT_FALSE(validate_article_data(*doc).has_value());
    }
  }
}

// Everything in the articles folder, name to bytes.
std::map<std::string, std::string> folder_bytes(const fs::path& library) {
  std::map<std::string, std::string> files;
  // Iterating over a missing folder would throw, so a folder not yet created counts as empty.
  if (!fs::exists(articles_folder(library))) return files;
  for (const auto& entry : fs::directory_iterator(articles_folder(library))) {
    files[entry.path().filename()] = read_bytes(entry.path());
  }
  return files;
}

// Two windows on one library, each a process with its own memory: what the
// other writer does between this window's load and its save decides whether
// the save may replace the file. A refused save changes nothing on disk.
TEST(SaveArticle, ASaveNeverOverwritesWhatAnotherWriterChangedSinceThisWindowSawIt) {
  // In each row `meanwhile` runs after both windows have loaded the library and before this window
  // saves, and `saved` tells whether that save must succeed.
  const struct {
    const char* name;
    const char* id;  // the article this window saves
    std::function<void(const fs::path& library, KnownVersions& other)> meanwhile;
    bool saved;
  } cases[] = {
      {"unchanged since the load", "a", [](const fs::path&, KnownVersions&) {}, true},
      {"changed by another writer", "a",
       [](const fs::path& lib, KnownVersions& other) {
         // Goes through the other window's own memory, as a second process would, so this save is
         // accepted while the first window's knowledge becomes outdated.
         ASSERT_TRUE(save_article(lib, article("a", "other words"), real_system_calls(), &other).ok());
       },
       false},
      {"changed back to the bytes this window read", "a",
       [](const fs::path& lib, KnownVersions&) {
         // The file is rewritten twice and ends with its former bytes. The save goes through, so
         // what counts is the content and not that the file was touched.
         const std::string read = read_bytes(file_of(lib, "a"));
         write_bytes(file_of(lib, "a"), "{}");
         write_bytes(file_of(lib, "a"), read);
       },
       true},
      {"removed", "a", [](const fs::path& lib, KnownVersions&) { fs::remove(file_of(lib, "a")); }, false},
      {"made unusable by another writer", "a",
       [](const fs::path& lib, KnownVersions&) { write_bytes(file_of(lib, "a"), "{not json"); }, false},
      {"first save of a new article", "new", [](const fs::path&, KnownVersions&) {}, true},
      {"new article that another writer stored first", "new",
       [](const fs::path& lib, KnownVersions& other) {
         // This window never saw a file for "new", so finding one there counts as a change by
         // someone else. Without this row's write, the same save is a plain first save and
         // succeeds.
         ASSERT_TRUE(save_article(lib, article("new", "other words"), real_system_calls(), &other).ok());
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder lib;
    // Two saves without a memory give the article a backup as well, so the folder comparison below
    // would also notice a rotation.
    ASSERT_TRUE(save_article(lib.path(), article("a", "v1")).ok());
    ASSERT_TRUE(save_article(lib.path(), article("a", "v2")).ok());
    KnownVersions window, other;
    // Loading fills each memory with what that window has seen. The other window needs its own
    // load too, or its later save over "a" would itself be refused.
    ASSERT_TRUE(load_library(lib.path(), real_system_calls(), &window).ok());
    ASSERT_TRUE(load_library(lib.path(), real_system_calls(), &other).ok());
    c.meanwhile(lib.path(), other);
    // Taken after the other writer is done, so any difference found later was made by this
    // window's save.
    const std::map<std::string, std::string> before = folder_bytes(lib.path());

    Status saved = save_article(lib.path(), article(c.id, "window words"), real_system_calls(), &window);
    if (c.saved) {
      ASSERT_TRUE(saved.ok()) << saved.error();
      EXPECT_EQ(read_article_file(file_of(lib.path(), c.id))->at("body"), "window words");
      continue;
    }
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), changed_elsewhere_message(c.id));
    EXPECT_EQ(folder_bytes(lib.path()), before);
  }
}

// After a refusal every save is refused again, until this window reads the
// library again; the next save then keeps the other writer's version as the
// newest backup.
TEST(SaveArticle, AfterAConflictOnlyANewReadLetsTheWindowSaveAndTheOtherVersionIsKept) {
  TempFolder lib;
  KnownVersions window, other;
  // The window's knowledge comes from its own save here, not from a load; either one records the
  // version it has seen.
  ASSERT_TRUE(save_article(lib.path(), article("a", "v1"), real_system_calls(), &window).ok());
  ASSERT_TRUE(load_library(lib.path(), real_system_calls(), &other).ok());
  ASSERT_TRUE(save_article(lib.path(), article("a", "other words"), real_system_calls(), &other).ok());
  const std::string others = read_bytes(file_of(lib.path(), "a"));
  // The second try uses a different text, so a refusal must not count as having seen the other
  // version.
  for (const char* body : {"window words", "window words and more"}) {
    Status refused = save_article(lib.path(), article("a", body), real_system_calls(), &window);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), changed_elsewhere_message("a"));
  }
  EXPECT_EQ(read_bytes(file_of(lib.path(), "a")), others);

  ASSERT_TRUE(load_library(lib.path(), real_system_calls(), &window).ok());
  ASSERT_TRUE(save_article(lib.path(), article("a", "window words"), real_system_calls(), &window).ok());
  // The reload accepted the other version as the current one, so the save rotated it into slot 1,
  // where it can still be recovered.
  EXPECT_EQ(read_bytes(file_of(lib.path(), "a", 1)), others);
  // Now the other window is the one that has not seen the file.
  EXPECT_FALSE(save_article(lib.path(), article("a", "other again"), real_system_calls(), &other).ok());
}

// A save that failed part-way may have left either version: neither makes
// the next save of this window a conflict.
TEST(SaveArticle, AFailedSaveOfThisWindowIsNoConflict) {
  // Depending on the failing call, the disk holds v4 or v5 afterwards. This window wrote both, so
  // the v6 save must not be reported as a conflict.
  for (int fail_at = 0;; ++fail_at) {
    SCOPED_TRACE("failing call " + std::to_string(fail_at));
    TempFolder lib;
    KnownVersions window;
    for (const char* body : {"v1", "v2", "v3", "v4"}) {
      ASSERT_TRUE(save_article(lib.path(), article("a", body), real_system_calls(), &window).ok());
    }
    FaultAtCall sys(fail_at);
    (void)save_article(lib.path(), article("a", "v5"), sys, &window);
    if (!sys.fired()) break;
    Status next = save_article(lib.path(), article("a", "v6"), real_system_calls(), &window);
    EXPECT_TRUE(next.ok()) << next.error();
  }
}

// A temporary file's name without its random part: "a.0123456789abcdef.tmp" -> "a.*.tmp".
std::string shown_name(const char* path) {
  std::string name = fs::path(path).filename().string();
  // The tail is a dot, 16 random characters and ".tmp", 21 characters in all. For
  // "a.0123456789abcdef.tmp", 22 long, the dot is found at index 1 and "a." is kept. A short name
  // such as "a.tmp" comes back unchanged.
  if (name.ends_with(".tmp") && name.size() > 21 && name[name.size() - 21] == '.') {
    name = name.substr(0, name.size() - 20) + "*.tmp";
  }
  return name;
}

// Notes the file names that are created and renamed, in call order.
class NameLog final : public SystemCalls {
 public:
  std::vector<std::string> steps;
  // Opens first and then files the returned descriptor under a name, because fsync later receives
  // only the number. Opens for plain reading are not logged, so the steps show just the writing
  // side.
  int open(const char* path, int flags, mode_t mode) override {
    const int fd = SystemCalls::open(path, flags, mode);
    if ((flags & O_CREAT) != 0) {
      steps.push_back("create " + shown_name(path));
      names_[fd] = shown_name(path);
    } else if ((flags & O_DIRECTORY) != 0) {
      names_[fd] = "folder";
    }
    return fd;
  }
  int fsync(int fd) override {
    steps.push_back("flush " + names_[fd]);
    return SystemCalls::fsync(fd);
  }
  int close(int fd) override {
    // The system reuses descriptor numbers, so a name left behind could label a later flush with
    // the wrong file.
    names_.erase(fd);
    return SystemCalls::close(fd);
  }
  int rename(const char* from, const char* to) override {
    // Logged before the call, so the list shows the order in which renames are attempted.
    steps.push_back("rename " + shown_name(from) + " " + shown_name(to));
    return SystemCalls::rename(from, to);
  }

 private:
  std::map<int, std::string> names_;
};

// Every file is written, then all are flushed, then renamed (the article
// last), then the folder is flushed once.
TEST(SaveArticle, EveryFileIsOnDiskBeforeAnyRenameAndTheArticleIsRenamedLast) {
  TempFolder lib;
  // Four saves fill all three slots, so the logged save has to write the article and every backup.
  for (const char* body : {"v1", "v2", "v3", "v4"}) ASSERT_TRUE(save_article(lib.path(), article("a", body)).ok());
  NameLog log;
  ASSERT_TRUE(save_article(lib.path(), article("a", "v5"), log).ok());
  // The oldest slot is renamed first, so stopping between renames loses no version but the oldest.
  // From v4 with backups v3, v2, v1, the first rename puts v2 in slot 3 while slot 2 still has it,
  // then v3 reaches slot 2, then v4 slot 1, and only then does v5 replace the article.
  EXPECT_EQ(log.steps, (std::vector<std::string>{
                           "create a.*.tmp", "create a.backup.3.*.tmp",
                           "create a.backup.2.*.tmp", "create a.backup.1.*.tmp",
                           "flush a.*.tmp", "flush a.backup.3.*.tmp",
                           "flush a.backup.2.*.tmp", "flush a.backup.1.*.tmp",
                           "rename a.backup.3.*.tmp a.backup.3.json",
                           "rename a.backup.2.*.tmp a.backup.2.json",
                           "rename a.backup.1.*.tmp a.backup.1.json",
                           "rename a.*.tmp a.json",
                           "flush folder",
                       }));
}

// Every write fails as on a full disk.
class FullDisk final : public SystemCalls {
 public:
  // Only writing fails: files can still be created, so the save gets as far as having temporary
  // files. errno is set because the caller takes its message from it.
  ssize_t write(int, const void*, std::size_t) override {
    errno = ENOSPC;
    return -1;
  }
};

TEST(SaveArticle, RepeatedSavesOnAFullDiskChangeNothing) {
  TempFolder lib;
  for (const char* body : {"v1", "v2", "v3", "v4"}) ASSERT_TRUE(save_article(lib.path(), article("a", body)).ok());
  std::map<int, std::string> before;
  for (int n = 0; n <= 3; ++n) before[n] = read_bytes(file_of(lib.path(), "a", n));
  FullDisk full;
  // Four attempts are one more than there are backup slots, so a rotation on each failure would
  // have pushed out every older version.
  for (int attempt = 0; attempt < 4; ++attempt) {
    Status saved = save_article(lib.path(), article("a", "v5"), full);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), os_error_text(ENOSPC));
  }
  for (int n = 0; n <= 3; ++n) EXPECT_EQ(read_bytes(file_of(lib.path(), "a", n)), before[n]) << n;
}

// Files are created out of order and in mixed states: "b" is whole, "a" exists only as backup 2,
// and "c" is broken with a usable backup 1. The load must sort by id and list only "a" and "c" as
// recovered.
TEST(LoadLibrary, ReadsEveryArticleInIdOrderWithRecovery) {
  TempFolder lib;
  const fs::path articles = articles_folder(lib.path());
  fs::create_directories(articles);
  write_bytes(articles / "b.json", dump_pretty(article("b", "B")));
  write_bytes(articles / "a.backup.2.json", dump_pretty(article("a", "A2")));
  write_bytes(articles / "c.json", "{broken");
  write_bytes(articles / "c.backup.1.json", dump_pretty(article("c", "C1")));
  write_bytes(articles / "legacy-draft.json", dump_pretty(article("legacy-draft", "L")));
  // None of these counts as an article file: among them are a wrong extension, an upper-case one,
  // an id with a dot, an empty id and an id outside ASCII. Reading their content as JSON would
  // make the load fail.
  for (const char* ignored : {"a.tmp", "migration-v1.done", "a.JSON", "a.b.json", ".json", "ü.json"}) {
    write_bytes(articles / ignored, "ignored");
  }
  Result<LibraryContents> loaded = load_library(lib.path());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  std::vector<std::string> ids;
  for (const json& doc : loaded->articles) ids.push_back(doc.at("id"));
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "legacy-draft"}));
  EXPECT_EQ(loaded->articles[0].at("body"), "A2");
  EXPECT_EQ(loaded->recovered, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(read_bytes(articles / "c.json"), "{broken");  // a load only reads
}

TEST(LoadLibrary, EmptyOrMissingArticlesFolderLoadsEmpty) {
  TempFolder lib;
  Result<LibraryContents> missing = load_library(lib.path());
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->articles.empty());
  // A load must not create the folder as a side effect, even though it treats a missing one as an
  // empty library.
  EXPECT_FALSE(fs::exists(articles_folder(lib.path())));
  fs::create_directories(articles_folder(lib.path()));
  Result<LibraryContents> empty = load_library(lib.path());
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->articles.empty());
  EXPECT_TRUE(empty->recovered.empty());
}

TEST(LoadLibrary, FailsWholeWithTheMessageOfTheFirstBadArticle) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> arrange;
    std::string message;  // "@" stands for the articles folder
  } cases[] = {
      {"mismatched identity",
       [](const fs::path& a) { write_bytes(a / "a.json", dump_pretty(article("b", "B"))); },
       "Article a has mismatched identity"},
      {"folder named like an article",
       [](const fs::path& a) { fs::create_directories(a / "x.json"); },
       "Article x is unreadable and no backup worked. Original files have been preserved. @/x.json: Is a directory"},
      {"fifo named like an article",
       [](const fs::path& a) { ASSERT_EQ(::mkfifo((a / "x.json").c_str(), 0600), 0); },
       "Article x is unreadable and no backup worked. Original files have been preserved. @/x.json: Not a regular file"},
      {"all four candidates unusable",
       [](const fs::path& a) {
         // Backup 2 is left out on purpose, so a gap in the slots must not end the search. The
         // reason reported is that of "x.json", the first candidate, and not of the last one
         // tried.
         write_bytes(a / "x.json", "");
         write_bytes(a / "x.backup.1.json", "[]");
         write_bytes(a / "x.backup.3.json", "{\"id\":\"x\",\"title\":\"t\"}");
       },
       "Article x is unreadable and no backup worked. Original files have been preserved. @/x.json: " + parse_json("").error()},
      // The first candidate that is there names the reason.
      {"only backups, all unusable",
       [](const fs::path& a) {
         // Neither the current file nor backup 1 exists, so the message must name backup 2. An
         // array has no id, hence "Missing article ID".
         write_bytes(a / "x.backup.2.json", "[]");
         write_bytes(a / "x.backup.3.json", "{\"id\":\"x\",\"title\":\"t\"}");
       },
       "Article x is unreadable and no backup worked. Original files have been preserved. @/x.backup.2.json: Missing article ID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder lib;
    const fs::path articles = articles_folder(lib.path());
    fs::create_directories(articles);
    // One good article is always present, so a failure proves that the load does not return the
    // readable ones without mentioning the bad one.
    write_bytes(articles / "z.json", dump_pretty(article("z", "fine")));
    c.arrange(articles);
    Result<LibraryContents> loaded = load_library(lib.path());
    ASSERT_FALSE(loaded.ok());
    std::string message = c.message;
    // The temporary folder's path is known only at run time, so it is put in for "@" here.
    // Messages without "@" stay as they are.
    if (const std::size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, articles.string());
    EXPECT_EQ(loaded.error(), message);
  }
}

TEST(LoadLibrary, FifoWithABackupLoadsTheBackup) {
  TempFolder lib;
  const fs::path articles = articles_folder(lib.path());
  fs::create_directories(articles);
  // Opening a fifo for reading normally blocks until a writer appears, so a load that treated it
  // as a plain file could hang here. It has to pass it over and use the backup.
  ASSERT_EQ(::mkfifo((articles / "x.json").c_str(), 0600), 0);
  write_bytes(articles / "x.backup.1.json", dump_pretty(article("x", "from backup")));
  Result<LibraryContents> loaded = load_library(lib.path());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded->articles.at(0).at("body"), "from backup");
  EXPECT_EQ(loaded->recovered, (std::vector<std::string>{"x"}));
}

// A library or "articles" folder that cannot be looked at or listed fails
// the whole load with the system's text; nothing is read half.
TEST(LoadLibrary, AFolderThatCannotBeListedFailsTheLoad) {
  using Kind = testing::FailCall::Kind;
  // Failures at the articles folder give the bare system text, while a library folder that cannot
  // be listed gets a prefix that says which folder is meant.
  const struct {
    const char* label;
    Kind kind;
    const char* name;
    int err;
    std::string message;
  } cases[] = {
      {"articles metadata", Kind::stat, "articles", EIO, os_error_text(EIO)},
      {"articles listing", Kind::listing, "articles", EACCES, os_error_text(EACCES)},
      {"an entry of the listing", Kind::listing_entry, "articles", EIO, os_error_text(EIO)},
      {"library listing", Kind::listing, "library", EACCES, "Configured library is unreadable: " + os_error_text(EACCES)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder dir;
    // The library gets a fixed name inside the temporary folder, so the fault can be aimed at
    // "library" as well as at "articles".
    const fs::path library = dir / "library";
    fs::create_directory(library);
    ASSERT_TRUE(save_article(library, article("a", "A")).ok());
    testing::FailCall sys(c.kind, c.name, c.err);
    Result<LibraryContents> loaded = load_library(library, sys);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), c.message);
    // Shows that the intended call was reached, and that the load gave up at the first failure
    // without trying it again.
    EXPECT_EQ(sys.failures(), 1);
  }
}

TEST(LoadLibrary, ArticlesAsAPlainFileOrAMissingLibraryFails) {
  TempFolder lib;
  // A plain file where the folder should be is an error, unlike a missing folder, which loads as
  // an empty library.
  write_bytes(lib / "articles", "");
  Result<LibraryContents> plain = load_library(lib.path());
  ASSERT_FALSE(plain.ok());
  EXPECT_EQ(plain.error(), os_error_text(ENOTDIR));

  Result<LibraryContents> gone = load_library(lib / "gone");
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error(), "Configured library is unavailable: " + os_error_text(ENOENT));
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Fails every open for reading of the file named `name` with `err`, as an
// I/O error or a denied access would (the tests run as root, which no mode
// bits stop).
class UnreadableFile final : public SystemCalls {
 public:
  UnreadableFile(std::string name, int err) : name_(std::move(name)), err_(err) {}
  int open(const char* path, int flags, mode_t mode) override {
    // Matches the last path component only and lets creating opens through, so backups and
    // temporary files still work and just the named file is unreadable.
    if ((flags & O_CREAT) == 0 && fs::path(path).filename() == name_) {
      errno = err_;
      return -1;
    }
    return SystemCalls::open(path, flags, mode);
  }

 private:
  std::string name_;
  int err_;
};

std::map<std::string, std::string> folder_files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // A link is recorded as such and never followed, so the map tells a link from a regular file
    // with the same content.
    files[entry.path().filename().string()] = fs::is_symlink(entry.path()) ? "link" : read_bytes(entry.path());
  }
  return files;
}

// A file that cannot be read is not the same as one with unusable content. Its bytes may be a
// perfectly good version, so the save must fail with the system's reason and not replace it.
TEST(SaveArticle, ACurrentFileThatCannotBeReadFailsTheSaveAndChangesNothing) {
  for (const int err : {EIO, EACCES}) {
    SCOPED_TRACE(os_error_text(err));
    TempFolder lib;
    for (const char* body : {"v1", "v2"}) ASSERT_TRUE(save_article(lib.path(), article("a", body)).ok());
    const auto before = folder_files(articles_folder(lib.path()));
    UnreadableFile sys("a.json", err);
    Status saved = save_article(lib.path(), article("a", "v3"), sys);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), os_error_text(err));
    EXPECT_EQ(folder_files(articles_folder(lib.path())), before);
  }
}

TEST(SaveArticle, ABackupSlotThatIsALinkIsReplacedWithoutReadingItsTarget) {
  TempFolder lib;
  for (const char* body : {"v1", "v2"}) ASSERT_TRUE(save_article(lib.path(), article("a", body)).ok());
  const fs::path outside = lib / "elsewhere.json";
  const std::string secret = dump_pretty(article("a", "someone else's file"));
  write_bytes(outside, secret);
  // Slot 1 is swapped for a link to a file outside the articles folder that would pass as a valid
  // version of "a", so only the link itself can make the save ignore it.
  fs::remove(file_of(lib.path(), "a", 1));
  fs::create_symlink(outside, file_of(lib.path(), "a", 1));

  ASSERT_TRUE(save_article(lib.path(), article("a", "v3")).ok());
  EXPECT_EQ(read_bytes(outside), secret);
  // Renaming onto a link replaces the link and not its target, so slot 1 becomes a regular file
  // holding v2 and the outside file keeps its bytes.
  EXPECT_FALSE(fs::is_symlink(file_of(lib.path(), "a", 1)));
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 1))->at("body"), "v2");
  // Looks through every file, because a rotation that read slot 1 through the link would have
  // copied the outside text into slot 2.
  for (const auto& [name, bytes] : folder_files(articles_folder(lib.path()))) {
    EXPECT_EQ(bytes.find("someone else"), std::string::npos) << name;
  }

  // A load never falls back to what a linked backup points at either.
  fs::remove(file_of(lib.path(), "a"));
  // Removing a slot that does not exist is no error, so the loop can clear all three. The link
  // made next is then the only candidate left.
  for (int n = 1; n <= 3; ++n) fs::remove(file_of(lib.path(), "a", n));
  fs::create_symlink(outside, file_of(lib.path(), "a", 2));
  Result<LibraryContents> loaded = load_library(lib.path());
  ASSERT_FALSE(loaded.ok());
  // ELOOP is what opening a link gives when following links is forbidden, so the message shows
  // that the target was never opened.
  EXPECT_EQ(loaded.error(), "Article a is unreadable and no backup worked. Original files have been preserved. " +
                                file_of(lib.path(), "a", 2).string() + ": " + os_error_text(ELOOP));
}

TEST(LoadLibrary, AnUnreadableArticleIsNamedWithTheSystemsReason) {
  TempFolder lib;
  ASSERT_TRUE(save_article(lib.path(), article("a4999", "v1")).ok());
  UnreadableFile sys("a4999.json", EIO);
  Result<LibraryContents> loaded = load_library(lib.path(), sys);
  ASSERT_FALSE(loaded.ok());
  // There is no backup to fall back on, so the error must give the article id, the full path and
  // the system's text, enough to find one bad file among many.
  EXPECT_EQ(loaded.error(),
            "Article a4999 is unreadable and no backup worked. Original files have been preserved. " +
                file_of(lib.path(), "a4999").string() + ": " + os_error_text(EIO));
}

// A document is nested `depth` levels deep below its body.
json nested_article(std::size_t depth) {
  json doc = article("a", "b");
  json deep = json::array();
  // Starts from one empty array and wraps it depth - 1 times, so depth 3 gives [[[]]].
  for (std::size_t i = 1; i < depth; ++i) deep = json::array({deep});
  doc["ruleOverrides"] = {{"deep", deep}};
  return doc;
}

TEST(SaveArticle, WhatALoadWouldRefuseIsNotSaved) {
  TempFolder lib;
  // The article object, ruleOverrides and its member: two levels above the arrays.
  ASSERT_TRUE(save_article(lib.path(), nested_article(kMaxJsonDepth - 2)).ok());
  ASSERT_TRUE(load_library(lib.path()).ok());
  // One array more than the accepted document. With the two levels above the arrays, the first
  // save reaches the limit exactly and this one exceeds it by one.
  Status saved = save_article(lib.path(), nested_article(kMaxJsonDepth - 1));
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), kTooDeepArticleMessage);
  // The refused save left the earlier article in place, so the library still loads.
  EXPECT_TRUE(load_library(lib.path()).ok());
}

// Runs `check` in a child process with a mount namespace of its own, in
// which `folder` is a tmpfs of `size`; the child's answer is the empty text
// when all held, else what went wrong. nullopt, with `why`, when this
// machine allows no such mount.
std::optional<std::string> on_small_tmpfs(const fs::path& folder, const char* size,
                                          const std::function<std::string()>& check, std::string& why) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(pipe_fds[0]);
    // Sends one letter and a text: 'S' when the mount could not be set up, 'R' for the result of
    // the check. Leaving through _exit skips destructors and exit handlers, which in this forked
    // copy would otherwise clean up folders the parent still uses.
    auto answer = [&](char kind, const std::string& text) {
      const std::string line = kind + text;
      (void)!::write(pipe_fds[1], line.data(), line.size());
      ::_exit(0);
    };
    // A namespace of its own, so the mount never shows outside this child.
    if (::unshare(CLONE_NEWNS) != 0) answer('S', "unshare(CLONE_NEWNS): " + os_error_text(errno));
    // Where mounts are shared, a new one spreads to other namespaces even after unshare. Marking
    // the whole tree private keeps the tmpfs inside this child.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      answer('S', "making mounts private: " + os_error_text(errno));
    }
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      answer('S', "mounting a tmpfs: " + os_error_text(errno));
    }
    // Failed test assertions in the child would never reach the parent's test run, so the check
    // describes its problems as text.
    answer('R', check());
  }
  ::close(pipe_fds[1]);
  std::string reply;
  char buffer[512];
  // Reads until end of file, which comes only when no write end is open any more. The parent
  // therefore has to close its own copy before this loop, or it would wait forever.
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that crashed sends nothing. That is returned as a problem, so it fails the test and is
  // not mistaken for a machine without the mount.
  if (reply.empty()) return "the child ended without an answer";
  if (reply[0] == 'S') {
    why = reply.substr(1);
    return std::nullopt;
  }
  // Drops the leading 'R', so a reply of just "R" becomes the empty text that means all held.
  return reply.substr(1);
}

TEST(SaveArticle, AFullDiskLeavesTheArticleAndNoTemporaryFile) {
  TempFolder lib;
  std::string why;
  // The tmpfs hides the folder's real content inside the child only, so all files of this test
  // must be made within the check.
  std::optional<std::string> faults = on_small_tmpfs(lib.path(), "64k", [&]() -> std::string {
    std::string problems;
    for (const char* body : {"v1", "v2"}) {
      if (!save_article(lib.path(), article("a", body))) problems += "a small save failed; ";
    }
    const auto before = folder_files(articles_folder(lib.path()));
    for (int attempt = 0; attempt < 3; ++attempt) {
      // The body alone is 102400 bytes against a disk of 65536, so no attempt can fit, whatever is
      // already stored.
      Status saved = save_article(lib.path(), article("a", std::string(100 * 1024, 'x')));
      if (saved.ok()) problems += "a save larger than the disk succeeded; ";
      else if (saved.error() != os_error_text(ENOSPC)) problems += "failed with " + saved.error() + "; ";
    }
    if (folder_files(articles_folder(lib.path())) != before) problems += "the folder changed; ";
    if (!testing::temporary_files(articles_folder(lib.path())).empty()) problems += "a temporary file stayed; ";
    // A small save fits again only if the failed attempts gave their space back, so this also
    // catches space held by an unfinished file.
    if (!save_article(lib.path(), article("a", "v3"))) problems += "the disk stayed full; ";
    // A single file's write too: "prefs.json".
    if (!write_file_atomic(lib / "prefs.json", "{}")) problems += "small preferences failed; ";
    Status large = write_file_atomic(lib / "prefs.json", std::string(100 * 1024, ' '));
    if (large.ok() || large.error() != os_error_text(ENOSPC)) {
      problems += "large preferences did not fail for lack of space; ";
    }
    // The large write had to fail before replacing the file, so the earlier "{}" must still be
    // whole.
    if (read_bytes(lib / "prefs.json") != "{}") problems += "the preferences changed; ";
    if (!testing::temporary_files(lib.path()).empty()) problems += "a preferences temporary file stayed; ";
    return problems;
  }, why);
  // No value means that the mount was not possible here, which says nothing about saving, so the
  // test is skipped and not failed.
  if (!faults) GTEST_SKIP() << "no small tmpfs on this machine: " << why;
  EXPECT_EQ(*faults, "");
}

}  // namespace
}  // namespace quorvel
