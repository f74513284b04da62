#include "library/article_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <set>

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

fs::path file_of(const fs::path& library, const std::string& id, int backup = 0) {
  return article_file_path(articles_folder(library), id, backup);
}

// A stored article whose review settings the native validation refuses.
json invalid_stored_article(const std::string& id) {
  json doc = article(id, "stored");
  doc["reviewSettings"] = {{"unknownSetting", true}};
  return doc;
}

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

  EXPECT_EQ(read_bytes(file_of(lib.path(), "a")),
            "{\n"
            "  \"body\": \"line\\none \\\"quoted\\\" é\",\n"
            "  \"createdAt\": \"2026-01-01T00:00:00.000Z\",\n"
            "  \"id\": \"a\",\n"
            "  \"ignoredTerms\": [],\n"
            "  \"ruleOverrides\": {},\n"
            "  \"title\": \"Title\"\n"
            "}");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(articles_folder(lib.path()))) {
    names.insert(entry.path().filename());
  }
  EXPECT_EQ(names, (std::set<std::string>{"a.json"}));
}

TEST(SaveArticle, FourSavesKeepThreeRotatingBackups) {
  TempFolder lib;
  for (const char* body : {"v1", "v2", "v3", "v4"}) ASSERT_TRUE(save_article(lib.path(), article("a", body)).ok());
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a"))->at("body"), "v4");
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 1))->at("body"), "v3");
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 2))->at("body"), "v2");
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 3))->at("body"), "v1");
  EXPECT_FALSE(fs::exists(articles_folder(lib.path()) / "a.tmp"));

  ASSERT_TRUE(save_article(lib.path(), article("a", "v5")).ok());
  EXPECT_EQ(read_article_file(file_of(lib.path(), "a", 3))->at("body"), "v2");
}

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

TEST(SaveArticle, UnusableStoredFileIsReplacedWithoutBecomingABackup) {
  for (const char* stored : {"{not json", "\xEF\xBB\xBF{\"id\":\"a\",\"title\":\"t\",\"body\":\"bom\"}",
                             "{\"id\":\"other\",\"title\":\"t\"}", "\xFF\xFE"}) {
    TempFolder lib;
    ASSERT_TRUE(save_article(lib.path(), article("a", "v1")).ok());
    ASSERT_TRUE(save_article(lib.path(), article("a", "v2")).ok());
    const std::string backup = read_bytes(file_of(lib.path(), "a", 1));
    write_bytes(file_of(lib.path(), "a"), stored);

    ASSERT_TRUE(save_article(lib.path(), article("a", "v3")).ok());
    EXPECT_EQ(read_article_file(file_of(lib.path(), "a"))->at("body"), "v3");
    EXPECT_EQ(read_bytes(file_of(lib.path(), "a", 1)), backup);
    EXPECT_FALSE(fs::exists(file_of(lib.path(), "a", 2)));
  }
}

TEST(SaveArticle, InvalidStoredArticleRefusesEverySaveAndStaysUntouched) {
  TempFolder lib;
  fs::create_directories(articles_folder(lib.path()));
  const json stored = invalid_stored_article("a");
  const ValidationError reason = validate_article_data(stored);
  ASSERT_TRUE(reason.has_value());
  const std::string bytes = dump_pretty(stored);
  write_bytes(file_of(lib.path(), "a"), bytes);

  for (int attempt = 0; attempt < 2; ++attempt) {
    Status saved = save_article(lib.path(), article("a", "new"));
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), *reason + ". Original article was preserved; import a separate copy to continue.");
  }
  EXPECT_EQ(read_bytes(file_of(lib.path(), "a")), bytes);
  EXPECT_FALSE(fs::exists(file_of(lib.path(), "a", 1)));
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
  EXPECT_FALSE(fs::exists(articles_folder(lib.path())));
}

// The library holds v1..v4 (current v4); a save of v5 fails at one system
// call. Whatever call fails, the article holds v4 or v5 whole, no version
// but the oldest is lost, and the backups never collapse into one version,
// not even when three saves in a row fail at that call.
TEST(SaveArticle, AFaultAtAnyCallKeepsTheLastOrPreviousVersionWhole) {
  const std::vector<std::string> bodies = {"v1", "v2", "v3", "v4", "v5"};
  int last_call = 0;
  for (int fail_at = 0;; ++fail_at) {
    SCOPED_TRACE("failing call " + std::to_string(fail_at));
    TempFolder lib;
    for (int v = 0; v < 4; ++v) ASSERT_TRUE(save_article(lib.path(), article("a", bodies[v])).ok());

    bool fired = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
      FaultAtCall sys(fail_at);
      Status saved = save_article(lib.path(), article("a", "v5"), sys);
      if (attempt == 0) {
        fired = sys.fired();
        last_call = sys.calls();
      }
      if (saved.ok()) break;  // not reached, or a failure that does not matter (closing the folder)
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
      EXPECT_GE(backups.size(), 2u);
      // Once the article itself holds v5 (only the folder flush failed), v2
      // is the oldest version and may go.
      const auto kept = current == "v5" ? std::set<std::string>{"v3", "v4", "v5"}
                                        : std::set<std::string>{"v2", "v3", "v4"};
      for (const std::string& version : kept) EXPECT_TRUE(present.count(version)) << version;
    }
    if (!fired) break;
    // The next save that goes through rotates as usual again.
    const std::string before = read_bytes(file_of(lib.path(), "a"));
    ASSERT_TRUE(save_article(lib.path(), article("a", "v6")).ok());
    EXPECT_EQ(read_article_file(file_of(lib.path(), "a"))->at("body"), "v6");
    EXPECT_EQ(read_bytes(file_of(lib.path(), "a", 1)), before);
  }
  EXPECT_GT(last_call, 20);  // the loop really walked every call of a save
}

// Notes the file names that are created and renamed, in call order.
class NameLog final : public SystemCalls {
 public:
  std::vector<std::string> steps;
  int open(const char* path, int flags, mode_t mode) override {
    if ((flags & O_CREAT) != 0) steps.push_back("create " + fs::path(path).filename().string());
    return SystemCalls::open(path, flags, mode);
  }
  int fsync(int fd) override {
    if (!steps.empty() && steps.back().starts_with("create")) steps.push_back("flush");
    return SystemCalls::fsync(fd);
  }
  int rename(const char* from, const char* to) override {
    steps.push_back("rename " + fs::path(from).filename().string() + " " + fs::path(to).filename().string());
    return SystemCalls::rename(from, to);
  }
};

TEST(SaveArticle, NewFileIsFlushedFirstAndRenamedLast) {
  TempFolder lib;
  for (const char* body : {"v1", "v2", "v3", "v4"}) ASSERT_TRUE(save_article(lib.path(), article("a", body)).ok());
  NameLog log;
  ASSERT_TRUE(save_article(lib.path(), article("a", "v5"), log).ok());
  EXPECT_EQ(log.steps, (std::vector<std::string>{
                           "create a.tmp", "flush",
                           "create a.backup.3.tmp", "flush",
                           "create a.backup.2.tmp", "flush",
                           "create a.backup.1.tmp", "flush",
                           "rename a.backup.3.tmp a.backup.3.json",
                           "rename a.backup.2.tmp a.backup.2.json",
                           "rename a.backup.1.tmp a.backup.1.json",
                           "rename a.tmp a.json",
                       }));
}

// Every write fails as on a full disk.
class FullDisk final : public SystemCalls {
 public:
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
  for (int attempt = 0; attempt < 4; ++attempt) {
    Status saved = save_article(lib.path(), article("a", "v5"), full);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), os_error_text(ENOSPC));
  }
  for (int n = 0; n <= 3; ++n) EXPECT_EQ(read_bytes(file_of(lib.path(), "a", n)), before[n]) << n;
}

TEST(LoadLibrary, ReadsEveryArticleInIdOrderWithRecovery) {
  TempFolder lib;
  const fs::path articles = articles_folder(lib.path());
  fs::create_directories(articles);
  write_bytes(articles / "b.json", dump_pretty(article("b", "B")));
  write_bytes(articles / "a.backup.2.json", dump_pretty(article("a", "A2")));
  write_bytes(articles / "c.json", "{broken");
  write_bytes(articles / "c.backup.1.json", dump_pretty(article("c", "C1")));
  write_bytes(articles / "legacy-draft.json", dump_pretty(article("legacy-draft", "L")));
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
    std::string message;
  } cases[] = {
      {"mismatched identity",
       [](const fs::path& a) { write_bytes(a / "a.json", dump_pretty(article("b", "B"))); },
       "Article a has mismatched identity"},
      {"folder named like an article",
       [](const fs::path& a) { fs::create_directories(a / "x.json"); },
       "Article x is unreadable and no backup worked. Original files have been preserved."},
      {"fifo named like an article",
       [](const fs::path& a) { ASSERT_EQ(::mkfifo((a / "x.json").c_str(), 0600), 0); },
       "Article x is unreadable and no backup worked. Original files have been preserved."},
      {"all four candidates unusable",
       [](const fs::path& a) {
         write_bytes(a / "x.json", "");
         write_bytes(a / "x.backup.1.json", "[]");
         write_bytes(a / "x.backup.3.json", "{\"id\":\"x\",\"title\":\"t\"}");
       },
       "Article x is unreadable and no backup worked. Original files have been preserved."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder lib;
    const fs::path articles = articles_folder(lib.path());
    fs::create_directories(articles);
    write_bytes(articles / "z.json", dump_pretty(article("z", "fine")));
    c.arrange(articles);
    Result<LibraryContents> loaded = load_library(lib.path());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), c.message);
  }
}

TEST(LoadLibrary, FifoWithABackupLoadsTheBackup) {
  TempFolder lib;
  const fs::path articles = articles_folder(lib.path());
  fs::create_directories(articles);
  ASSERT_EQ(::mkfifo((articles / "x.json").c_str(), 0600), 0);
  write_bytes(articles / "x.backup.1.json", dump_pretty(article("x", "from backup")));
  Result<LibraryContents> loaded = load_library(lib.path());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded->articles.at(0).at("body"), "from backup");
  EXPECT_EQ(loaded->recovered, (std::vector<std::string>{"x"}));
}

TEST(LoadLibrary, ArticlesAsAPlainFileOrAMissingLibraryFails) {
  TempFolder lib;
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
