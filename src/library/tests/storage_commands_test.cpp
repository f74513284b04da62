/*
 * Runs the storage commands against real folders created for each test and checks their JSON
 * replies, error texts and the bytes left on disk. StoreFolders::context() ties a path resolver, a
 * lock and a system call seam into the argument the commands take. Swapping the seam lets a test
 * inject a fault, log the calling thread or check a rename. The concurrency tests differ in what
 * is shared: the threads use one lock, while the forked processes and the two windows have a lock
 * each.
 */
#include "library/storage_commands.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "library/article_files.hpp"
#include "library/tests/store_fixture.hpp"
#include "library/validate_article.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::article;
using testing::FaultAtCall;
using testing::read_bytes;
using testing::StoreFolders;
using testing::write_bytes;

// Only a StorageError becomes text; any other exception passes through and fails the calling test.
// The "(no error)" result makes a command that succeeds against expectation show up as a plain
// mismatch.
std::string error_of(const std::function<void()>& command) {
  try {
    command();
  } catch (const StorageError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(StorageCommands, LibraryLoadMigratesAndAnswersTheArticles) {
  StoreFolders f;
  fs::create_directories(f.default_library());
  // The legacy document holds nothing but a body, so the id and title expected in the reply have
  // to come from the migration.
  write_bytes(f.default_library() / "doc.json", json{{"body", "legacy"}}.dump());
  EXPECT_EQ(dump_compact(quorvel_library_load(f.context())),
            R"({"articles":[{"body":"legacy","id":"legacy-draft","title":"Recovered draft"}],"recovered":[]})");
  EXPECT_TRUE(fs::exists(articles_folder(f.default_library()) / "migration-v1.done"));
}

TEST(StorageCommands, LibrarySaveWritesArticleThenPreferences) {
  StoreFolders f;
  const json prefs{{"theme", "dark"}, {"fontSize", 18}};
  EXPECT_EQ(dump_compact(quorvel_library_save(f.context(), article("a", "one"), prefs)),
            R"({"preferencesSaved":true,"preferencesError":null})");
  // The keys come out sorted, fontSize before theme, although prefs names them the other way
  // round.
  EXPECT_EQ(read_bytes(f.default_library() / "prefs.json"), "{\n  \"fontSize\": 18,\n  \"theme\": \"dark\"\n}");

  // A refused article leaves the preferences alone.
  const json bad{{"id", "a"}, {"title", "t"}, {"body", "b"}, {"reviewSettings", {{"unknownSetting", 1}}}};
  // The expected text comes from the validator itself, so the command has to pass it on unchanged.
  // The dereference relies on the validator refusing `bad`.
  EXPECT_EQ(error_of([&] { quorvel_library_save(f.context(), bad, json{{"theme", "light"}}); }),
            *validate_article_data(bad));
  EXPECT_EQ(error_of([&] { quorvel_library_save(f.context(), nullptr, prefs); }), "Missing article ID");
  EXPECT_EQ(read_bytes(f.default_library() / "prefs.json"), "{\n  \"fontSize\": 18,\n  \"theme\": \"dark\"\n}");
  // Both refusals above were thrown as StorageError, which must leave the lock usable.
  EXPECT_FALSE(f.lock.poisoned());
}

TEST(StorageCommands, FailedPreferencesWriteStillSavesTheArticle) {
  StoreFolders f;
  // A non-empty folder stands where prefs.json belongs, so putting a file in its place fails with
  // EISDIR even for root.
  fs::create_directories(f.default_library() / "prefs.json" / "inside");
  EXPECT_EQ(dump_compact(quorvel_library_save(f.context(), article("a", "saved"), json::object())),
            R"({"preferencesSaved":false,"preferencesError":")" + os_error_text(EISDIR) + "\"}");
  // The article is on disk although the reply reports a failure. When the preferences are all a
  // command has to save, the same failure is thrown instead, as the next check shows.
  EXPECT_EQ(read_article_file(articles_folder(f.default_library()) / "a.json")->at("body"), "saved");
  EXPECT_EQ(error_of([&] { quorvel_save_prefs(f.context(), json::object()); }), os_error_text(EISDIR));
}

TEST(StorageCommands, SavePrefsStoresAnyValue) {
  StoreFolders f;
  EXPECT_TRUE(quorvel_save_prefs(f.context(), nullptr).is_null());
  EXPECT_EQ(read_bytes(f.default_library() / "prefs.json"), "null");
  EXPECT_EQ(quorvel_load(f.context())["prefs"], ordered_json(nullptr));
}

TEST(StorageCommands, RetryNeverMigratesAndLoadsAMissingArticlesFolderEmpty) {
  StoreFolders f;
  const fs::path chosen = f.root / "chosen";
  f.configure(chosen);
  write_bytes(chosen / "doc.json", json{{"body", "legacy"}}.dump());
  // The legacy doc.json in the chosen folder must not appear here, and asking must not create the
  // articles folder either.
  EXPECT_EQ(dump_compact(quorvel_library_retry(f.context())),
            R"({"articles":[],"location":")" + chosen.string() + R"(","recovered":[]})");
  EXPECT_FALSE(fs::exists(articles_folder(chosen)));

  quorvel_library_save(f.context(), article("a", "x"), nullptr);
  // One article, not two: doc.json still lies in the folder, and neither the save nor this second
  // retry takes it in.
  EXPECT_EQ(quorvel_library_retry(f.context())["articles"].size(), 1u);
}

TEST(StorageCommands, BrokenLocationRejectsEveryCommandWithItsText) {
  StoreFolders f;
  // A relative path is not accepted as a location. The five commands below must all refuse it, and
  // the last check proves that none of them rewrote the pointer file.
  write_bytes(f.pointer(), "relative/library");
  const std::string invalid =
      "Library configuration contains an invalid location. Original configuration preserved.";
  EXPECT_EQ(error_of([&] { quorvel_load(f.context()); }), invalid);
  EXPECT_EQ(error_of([&] { quorvel_library_load(f.context()); }), invalid);
  EXPECT_EQ(error_of([&] { quorvel_library_retry(f.context()); }), invalid);
  EXPECT_EQ(error_of([&] { quorvel_library_save(f.context(), article("a", "x"), nullptr); }), invalid);
  EXPECT_EQ(error_of([&] { quorvel_save_prefs(f.context(), nullptr); }), invalid);
  EXPECT_EQ(read_bytes(f.pointer()), "relative/library");
}

// Forwards every call and notes which thread made it.
class ThreadLog final : public SystemCalls {
 public:
  // The comma operator logs the thread first, then forwards the call and returns its result.
  int open(const char* p, int fl, mode_t m) override { return note(), SystemCalls::open(p, fl, m); }
  ssize_t write(int fd, const void* d, std::size_t n) override { return note(), SystemCalls::write(fd, d, n); }
  int fsync(int fd) override { return note(), SystemCalls::fsync(fd); }
  int close(int fd) override { return note(), SystemCalls::close(fd); }
  int rename(const char* a, const char* b) override { return note(), SystemCalls::rename(a, b); }
  int unlink(const char* p) override { return note(), SystemCalls::unlink(p); }

  // How often consecutive calls came from different threads.
  std::size_t switches() const {
    std::size_t count = 0;
    for (std::size_t i = 1; i < threads_.size(); ++i) count += threads_[i] != threads_[i - 1];
    return count;
  }

 private:
  void note() {
    // The log has a lock of its own, so that commands which did overlap would show up as extra
    // switches and not corrupt the vector.
    std::lock_guard<std::mutex> held(mutex_);
    threads_.push_back(std::this_thread::get_id());
  }
  std::mutex mutex_;
  std::vector<std::thread::id> threads_;
};

TEST(StorageLock, CommandsFromManyThreadsRunOneAfterTheOther) {
  StoreFolders f;
  ThreadLog log;
  constexpr int kThreads = 8, kRounds = 4;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it; the rest is captured by reference and
    // outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        try {
          const std::string body = "thread " + std::to_string(t) + " round " + std::to_string(round);
          quorvel_library_save(f.context(log), article("shared", body), json{{"by", t}});
          quorvel_save_prefs(f.context(log), json{{"by", t}});
          quorvel_library_retry(f.context(log));
        } catch (...) {
          // An exception leaving a thread's function would end the whole test program, so it is
          // counted here and checked after the join.
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // Each command's calls come in one run: at most one switch per command.
  EXPECT_LE(log.switches(), static_cast<std::size_t>(kThreads * kRounds * 3 - 1));
  const fs::path articles = articles_folder(f.default_library());
  // After 32 saves of one id, the files numbered 0 to 3 must all read back as articles. The retry
  // below still counts them as a single article.
  for (int n = 0; n <= 3; ++n) EXPECT_TRUE(read_article_file(article_file_path(articles, "shared", n))) << n;
  EXPECT_EQ(quorvel_library_retry(f.context())["articles"].size(), 1u);
}

// Remembers what each temporary file was given and, right after a rename,
// reads the target back: inside the command nobody else may have replaced
// it, or this process's save never reached the disk.
class RenameCheck final : public SystemCalls {
 public:
  int lost = 0;
  int open(const char* path, int flags, mode_t mode) override {
    const int fd = SystemCalls::open(path, flags, mode);
    // Only files opened for creation are tracked, so writes to other descriptors are forwarded
    // without being recorded.
    if (fd >= 0 && (flags & O_CREAT) != 0) path_of_[fd] = path;
    return fd;
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    const ssize_t n = SystemCalls::write(fd, data, size);
    // A write may accept fewer bytes than it was offered, so only the n accepted bytes are
    // appended.
    if (n > 0 && path_of_.count(fd)) written_[path_of_[fd]].append(static_cast<const char*>(data), static_cast<std::size_t>(n));
    return n;
  }
  int close(int fd) override {
    // Forgotten before the close, because the system may hand the same number to the next file
    // opened.
    path_of_.erase(fd);
    return SystemCalls::close(fd);
  }
  int rename(const char* from, const char* to) override {
    const int rc = SystemCalls::rename(from, to);
    if (rc == 0 && read_bytes(to) != written_[from]) ++lost;
    // Dropped so that a later temporary file of the same name starts with an empty record.
    written_.erase(from);
    return rc;
  }

 private:
  std::map<int, std::string> path_of_;
  std::map<std::string, std::string> written_;
};

// Two windows on one library: two processes saving one article and the
// preferences in a loop, each with a storage lock of its own.
TEST(FolderLock, TwoProcessesSavingInALoopLoseNothing) {
  StoreFolders f;
  constexpr int kSaves = 100;
  std::vector<pid_t> children;
  for (const char* writer : {"first", "second"}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status, since test failures recorded in its memory would
    // never reach the parent. Leaving by _exit skips destructors, so the child does not tear down
    // the StoreFolders it shares on disk with the parent.
    if (child == 0) {
      StorageLock own_lock;  // a process of its own: nothing shared in memory
      RenameCheck check;
      int failed = 0;
      for (int n = 0; n < kSaves; ++n) {
        try {
          // Writer and number make each body distinct, so RenameCheck can tell one process's bytes
          // from the other's.
          const json body = article("shared", std::string(writer) + " " + std::to_string(n) + std::string(2000, 'x'));
          ordered_json reply = quorvel_library_save(StoreContext(f.resolver, own_lock, check), body,
                                                    json{{"writer", writer}, {"save", n}});
          if (reply["preferencesSaved"] != true) ++failed;
        } catch (const std::exception&) {
          ++failed;
        }
      }
      ::_exit(failed == 0 && check.lost == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first and a
    // crashed child fails too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed or was lost";
  }
  const fs::path articles = articles_folder(f.default_library());
  for (int n = 0; n <= 3; ++n) EXPECT_TRUE(read_article_file(article_file_path(articles, "shared", n))) << n;
  // Either writer may have saved last, so the file only has to parse.
  EXPECT_TRUE(parse_json(read_bytes(f.default_library() / "prefs.json")).ok());
  EXPECT_EQ(testing::temporary_files(articles), std::vector<std::string>{});
  EXPECT_EQ(testing::temporary_files(f.default_library()), std::vector<std::string>{});
}

// Two windows, each a process with its own lock and memory, load one
// library; whichever saves second is refused until it reads the library
// again, and then the first one's words stay as the newest backup.
TEST(StorageCommands, OfTwoWindowsOnOneLibraryOnlyTheOneThatSawTheFileSaves) {
  StoreFolders f;
  quorvel_library_save(f.context(), article("a", "shared start"), json::object());
  StorageLock lock_a, lock_b;
  KnownVersions known_a, known_b;
  // The KnownVersions argument is what lets a window be refused. The two-process loop above passes
  // none, and there both writers' saves must succeed.
  const StoreContext window_a(f.resolver, lock_a, real_system_calls(), &known_a);
  const StoreContext window_b(f.resolver, lock_b, real_system_calls(), &known_b);
  quorvel_library_load(window_a);
  quorvel_library_load(window_b);
  const fs::path file = article_file_path(articles_folder(f.default_library()), "a");

  quorvel_library_save(window_a, article("a", "words of A"), json::object());
  EXPECT_EQ(error_of([&] { quorvel_library_save(window_b, article("a", "words of B"), json::object()); }),
            changed_elsewhere_message("a"));
  EXPECT_EQ(read_article_file(file)->at("body"), "words of A");

  // Reading again brings known_b up to date, so the same save now goes through.
  quorvel_library_retry(window_b);
  quorvel_library_save(window_b, article("a", "words of B"), json::object());
  EXPECT_EQ(read_article_file(file)->at("body"), "words of B");
  EXPECT_EQ(read_article_file(article_file_path(articles_folder(f.default_library()), "a", 1))->at("body"),
            "words of A");
  // Now window A is the one behind: B has saved since A last read or wrote the file.
  EXPECT_EQ(error_of([&] { quorvel_library_save(window_a, article("a", "more of A"), json::object()); }),
            changed_elsewhere_message("a"));
}

TEST(StorageCommands, PreferencesALoadWouldDropAreNotWritten) {
  StoreFolders f;
  json deep = json::array();
  // Starts from one empty array and wraps it kMaxJsonDepth times, which gives kMaxJsonDepth + 1
  // nested arrays.
  for (std::size_t i = 1; i <= kMaxJsonDepth; ++i) deep = json::array({deep});
  ordered_json reply = quorvel_library_save(f.context(), article("a", "one"), deep);
  EXPECT_EQ(reply["preferencesSaved"], false);
  EXPECT_EQ(reply["preferencesError"], kTooDeepPreferencesMessage);
  EXPECT_EQ(error_of([&] { quorvel_save_prefs(f.context(), deep); }), kTooDeepPreferencesMessage);
  EXPECT_FALSE(fs::exists(f.default_library() / "prefs.json"));
}

TEST(StorageLock, AnAbnormalEndPoisonsEveryLockedCommandButNotLoad) {
  StoreFolders f;
  // Throws a std::runtime_error at the first call that reaches the seam. That is not a
  // StorageError, so the command ends abnormally while holding the lock.
  FaultAtCall throwing(0, /*throw_instead=*/true);
  EXPECT_THROW(quorvel_save_prefs(f.context(throwing), json::object()), std::runtime_error);
  EXPECT_TRUE(f.lock.poisoned());

  const std::string poisoned = "poisoned lock: another task failed inside";
  EXPECT_EQ(error_of([&] { quorvel_library_load(f.context()); }), poisoned);
  EXPECT_EQ(error_of([&] { quorvel_library_retry(f.context()); }), poisoned);
  EXPECT_EQ(error_of([&] { quorvel_library_save(f.context(), article("a", "x"), nullptr); }), poisoned);
  EXPECT_EQ(error_of([&] { quorvel_save_prefs(f.context(), nullptr); }), poisoned);
  // The refused save must stop before it writes anything.
  EXPECT_FALSE(fs::exists(articles_folder(f.default_library()) / "a.json"));
  EXPECT_EQ(quorvel_load(f.context())["needs_folder"], true);
}

TEST(StorageLock, OrderlyFailuresNeverPoison) {
  StoreFolders f;
  FaultAtCall failing(0);
  // The same first call fails here too, but by returning -1 with ENOSPC, which the command turns
  // into a StorageError.
  EXPECT_EQ(error_of([&] { quorvel_save_prefs(f.context(failing), nullptr); }), os_error_text(ENOSPC));
  EXPECT_EQ(error_of([&] { quorvel_library_save(f.context(), json::object(), nullptr); }), "Missing article ID");
  EXPECT_FALSE(f.lock.poisoned());
  // The lock is the one both failures went through, and a normal save still succeeds on it.
  EXPECT_TRUE(quorvel_save_prefs(f.context(), nullptr).is_null());
}

}  // namespace
}  // namespace quorvel
