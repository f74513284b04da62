/*
 * Exercises replacing a file in one step, from the names of the temporary files up to writers
 * killed midway. Plain tests write into a scratch folder and look at what is left on disk.
 * FaultyCalls stands between a write and the system: it logs each step and can make one fail, yet
 * passes the other calls on, so a test can compare both the order of steps and the resulting
 * files. The last test uses real processes and SIGKILL instead of simulated faults.
 */
#include "library/atomic_write.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/json_io.hpp"
#include "temp_folder.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace quorvel::testing;  // TempFolder and the file helpers

TEST(TemporaryPath, ReplacesTheExtensionOrAppendsOne) {
  const struct {
    const char* target;
    const char* temporary;
  } cases[] = {
      {"/lib/articles/article-1.json", "/lib/articles/article-1.tmp"},
      {"/lib/prefs.json", "/lib/prefs.tmp"},
      {"/lib/articles/migration-v1.done", "/lib/articles/migration-v1.tmp"},
      {"/cfg/quorvel-folder.txt", "/cfg/quorvel-folder.tmp"},
      {"/lib/a.backup.1.json", "/lib/a.backup.1.tmp"},
      {"/lib/notes", "/lib/notes.tmp"},
      {"/lib/.hidden", "/lib/.hidden.tmp"},
      {"/lib/.hidden.json", "/lib/.hidden.tmp"},
      {"/lib/trailing.", "/lib/trailing.tmp"},
      {"relative.json", "relative.tmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(temporary_path_for(c.target), fs::path(c.temporary)) << c.target;
  }
}

TEST(TemporaryPath, EveryWriteGetsAFreshNameOfItsOwn) {
  const struct {
    const char* target;
    const char* stem;
  } cases[] = {
      {"/lib/articles/article-1.json", "/lib/articles/article-1."},
      {"/lib/a.backup.1.json", "/lib/a.backup.1."},
      {"/lib/notes", "/lib/notes."},
      {"/lib/.hidden", "/lib/.hidden."},
  };
  for (const auto& c : cases) {
    const std::string first = unique_temporary_path(c.target).string();
    const std::string second = unique_temporary_path(c.target).string();
    EXPECT_NE(first, second) << c.target;
    // Must stop the test on failure, because the substr below relies on the name being at least as
    // long as the stem.
    ASSERT_TRUE(first.starts_with(c.stem)) << first;
    const std::string rest = first.substr(std::string(c.stem).size());
    // Sixteen hex digits plus the four characters of ".tmp" make 20.
    EXPECT_EQ(rest.size(), 20u) << first;
    // Index 16 is the dot, so everything before it is a lowercase hex digit.
    EXPECT_EQ(rest.find_first_not_of("0123456789abcdef"), 16u) << first;
    EXPECT_TRUE(rest.ends_with(".tmp")) << first;
    const std::string target_name = fs::path(c.target).filename().string();
    EXPECT_TRUE(is_temporary_of(fs::path(first).filename().native(), target_name)) << first;
  }
  // Each name misses the pattern in one way: no digits, a g among them, only 15 digits, upper
  // case, another stem, another extension.
  for (const char* name : {"prefs.tmp", "prefs.0123456789abcdeg.tmp", "prefs.0123456789abcde.tmp",
                           "prefs.0123456789ABCDEF.tmp", "other.0123456789abcdef.tmp", "prefs.0123456789abcdef.json"}) {
    EXPECT_FALSE(is_temporary_of(name, "prefs.json")) << name;
  }
  EXPECT_TRUE(is_temporary_of("prefs.0123456789abcdef.tmp", "prefs.json"));
}

TEST(AtomicWrite, CreatesThenReplacesAndLeavesNoTemporaryFile) {
  TempFolder dir;
  const fs::path target = dir / "prefs.json";
  ASSERT_TRUE(write_file_atomic(target, "{\n  \"a\": 1\n}").ok());
  EXPECT_EQ(read_bytes(target), "{\n  \"a\": 1\n}");
  // The second text is shorter than the first, so leftover bytes of the old content would show.
  ASSERT_TRUE(write_file_atomic(target, "[]").ok());
  EXPECT_EQ(read_bytes(target), "[]");
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
  // A rename brings the temporary file's own mode with it, so the target is readable and writable
  // by its owner only.
  EXPECT_EQ(file_mode(target), 0600u);
}

TEST(AtomicWrite, ZeroBytesGiveAnEmptyFile) {
  TempFolder dir;
  write_bytes(dir / "marker", "old");
  // Having nothing to write must still replace the old content, not skip the write.
  ASSERT_TRUE(write_file_atomic(dir / "marker", "").ok());
  EXPECT_EQ(read_bytes(dir / "marker"), "");
}

TEST(AtomicWrite, LinkPlantedAtTheOldTemporaryNameIsNotFollowed) {
  TempFolder dir;
  write_bytes(dir / "outside.txt", "untouched");
  // This is the fixed name temporary_path_for gives. Writing through it would change outside.txt,
  // and renaming it would turn prefs.json into a link, so both are checked.
  fs::create_symlink(dir / "outside.txt", dir / "prefs.tmp");
  ASSERT_TRUE(write_file_atomic(dir / "prefs.json", "new").ok());
  EXPECT_EQ(read_bytes(dir / "outside.txt"), "untouched");
  EXPECT_EQ(read_bytes(dir / "prefs.json"), "new");
  EXPECT_FALSE(fs::is_symlink(dir / "prefs.json"));
}

// Another process may be writing through any temporary file it finds, so a
// write never touches one that is not its own.
TEST(AtomicWrite, TemporaryFilesOfOthersAreLeftAlone) {
  TempFolder dir;
  write_bytes(dir / "prefs.tmp", "a leftover of an earlier version");
  // This name fits is_temporary_of for prefs.json, so a cleanup going by the pattern alone would
  // delete it.
  write_bytes(dir / "prefs.0123456789abcdef.tmp", "another writer's half-written file");
  ASSERT_TRUE(write_file_atomic(dir / "prefs.json", "new").ok());
  EXPECT_EQ(read_bytes(dir / "prefs.json"), "new");
  EXPECT_EQ(read_bytes(dir / "prefs.tmp"), "a leftover of an earlier version");
  EXPECT_EQ(read_bytes(dir / "prefs.0123456789abcdef.tmp"), "another writer's half-written file");
}

// Faults the system itself produces, which root cannot bypass.
TEST(AtomicWrite, RealFaultsLeaveTheTargetAsItWas) {
  TempFolder dir;
  // A folder stands where the target should go.
  fs::create_directories(dir / "prefs.json" / "inside");
  Status over_folder = write_file_atomic(dir / "prefs.json", "new");
  ASSERT_FALSE(over_folder.ok());
  // EISDIR is what the system answers when a plain file is renamed onto a folder.
  EXPECT_EQ(over_folder.error(), os_error_text(EISDIR));
  EXPECT_TRUE(fs::is_directory(dir / "prefs.json" / "inside"));

  // A plain file stands where the folder should be.
  write_bytes(dir / "article.json", "old");
  Status blocked = write_file_atomic(dir / "article.json" / "inner.json", "new");
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error(), os_error_text(ENOTDIR));
  EXPECT_EQ(read_bytes(dir / "article.json"), "old");
  EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});

  // The folder is missing: nothing is created.
  Status missing = write_file_atomic(dir / "gone" / "prefs.json", "new");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), os_error_text(ENOENT));
  // The number travels beside the text, so a caller can recognise a missing folder without
  // comparing strings.
  EXPECT_EQ(missing.os_error(), ENOENT);
  EXPECT_FALSE(fs::exists(dir / "gone"));
}

// Records every call and fails the one named by `fail_at`.
class FaultyCalls final : public SystemCalls {
 public:
  std::string fail_at;          // step name to fail, e.g. "fsync-temp"
  int fail_errno = EIO;
  // Takes effect only while fail_at is "write"; fail_errno is then not used.
  bool zero_write = false;      // the failing write accepts no bytes instead of failing
  std::size_t write_limit = 0;  // when set, every write takes at most this many bytes
  // Works once: the write it interrupts clears it.
  bool interrupt_first_write = false;
  // Holds failed calls too, since a step is logged before its outcome is decided.
  std::vector<std::string> calls;

  int open(const char* path, int flags, mode_t mode) override {
    // The O_DIRECTORY flag is what tells opening the folder from opening the temporary file.
    const bool folder = (flags & O_DIRECTORY) != 0;
    if (failing(folder ? "open-folder" : "open-temp")) return -1;
    const int fd = SystemCalls::open(path, flags, mode);
    (folder ? folder_fd_ : temp_fd_) = fd;
    return fd;
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (interrupt_first_write) {
      interrupt_first_write = false;
      // Logged although no byte was taken, so a retried write counts twice.
      calls.push_back("write");
      errno = EINTR;
      return -1;
    }
    if (zero_write && fail_at == "write") {
      calls.push_back("write");
      return 0;
    }
    if (failing("write")) return -1;
    return SystemCalls::write(fd, data, write_limit ? std::min(size, write_limit) : size);
  }
  int fsync(int fd) override {
    if (failing(fd == folder_fd_ ? "fsync-folder" : "fsync-temp")) return -1;
    return SystemCalls::fsync(fd);
  }
  int close(int fd) override {
    const bool folder = fd == folder_fd_;
    const int rc = SystemCalls::close(fd);  // really close, even when reporting a failure
    if (failing(folder ? "close-folder" : "close-temp")) return -1;
    return rc;
  }
  int rename(const char* from, const char* to) override {
    // A refused rename never reaches the disk, so the target keeps its old content.
    if (failing("rename")) return -1;
    return SystemCalls::rename(from, to);
  }
  int unlink(const char* path) override {
    if (failing("unlink-temp")) return -1;
    return SystemCalls::unlink(path);
  }

 private:
  // Logs the step, then decides whether it fails. errno is set last, because growing the log may
  // allocate memory and disturb it.
  bool failing(const std::string& step) {
    calls.push_back(step);
    if (step != fail_at) return false;
    errno = fail_errno;
    return true;
  }
  // Tells folder calls from file calls by number. The folder is open for as long as the temporary
  // file is, so the two numbers cannot coincide during one write.
  int folder_fd_ = -1;
  int temp_fd_ = -1;
};

// Flushing the file before the rename keeps the new name from pointing at content not yet on disk;
// flushing the folder afterwards makes the rename itself last. No unlink-temp follows, as the
// rename has used up the temporary name.
const std::vector<std::string> kFullOrder = {"open-folder", "open-temp",    "write",       "fsync-temp",
                                             "close-temp",  "rename",       "fsync-folder", "close-folder"};

TEST(AtomicWrite, CallsComeInDurableOrder) {
  TempFolder dir;
  FaultyCalls calls;
  ASSERT_TRUE(write_file_atomic(dir / "prefs.json", "new", calls).ok());
  EXPECT_EQ(calls.calls, kFullOrder);
}

TEST(AtomicWrite, FailureAtEachStepReportsTheSystemTextAndKeepsTheTarget) {
  const struct {
    const char* step;
    int err;
    bool zero_write;
    const char* message;  // nullptr: the system's text for err
    // Once the folder is open, every row ends by closing it. close-temp appears once even where it
    // is the failing step: a descriptor must not be closed twice, since its number may already
    // belong to another file.
    std::vector<std::string> order;
  } cases[] = {
      {"open-folder", EACCES, false, nullptr, {"open-folder"}},
      {"open-temp", ENOSPC, false, nullptr, {"open-folder", "open-temp", "close-folder"}},
      // From here on the failed write removes its own temporary file.
      {"write", ENOSPC, false, nullptr,
       {"open-folder", "open-temp", "write", "close-temp", "unlink-temp", "close-folder"}},
      {"write", 0, true, "failed to write whole buffer",
       {"open-folder", "open-temp", "write", "close-temp", "unlink-temp", "close-folder"}},
      {"fsync-temp", EIO, false, nullptr,
       {"open-folder", "open-temp", "write", "fsync-temp", "close-temp", "unlink-temp", "close-folder"}},
      {"close-temp", EIO, false, nullptr,
       {"open-folder", "open-temp", "write", "fsync-temp", "close-temp", "unlink-temp", "close-folder"}},
      {"rename", EXDEV, false, nullptr,
       {"open-folder", "open-temp", "write", "fsync-temp", "close-temp", "rename", "unlink-temp",
        "close-folder"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + (c.zero_write ? " (no bytes accepted)" : ""));
    TempFolder dir;
    const fs::path target = dir / "prefs.json";
    write_bytes(target, "old content");
    // Made anew for each row, so the log starts empty.
    FaultyCalls calls;
    calls.fail_at = c.step;
    calls.fail_errno = c.err;
    calls.zero_write = c.zero_write;
    Status result = write_file_atomic(target, "new content", calls);
    ASSERT_FALSE(result.ok());
    // A write that accepts nothing sets no errno, so that row brings its own message.
    EXPECT_EQ(result.error(), c.message ? std::string(c.message) : os_error_text(c.err));
    EXPECT_EQ(calls.calls, c.order);
    EXPECT_EQ(read_bytes(target), "old content");
    EXPECT_EQ(temporary_files(dir.path()), std::vector<std::string>{});
  }
}

// Past the rename the new content is in place but not known to be on disk:
// the write reports the failure rather than a success it cannot promise.
TEST(AtomicWrite, FolderFlushFailureIsReportedWithTheNewContentWhole) {
  TempFolder dir;
  const fs::path target = dir / "prefs.json";
  write_bytes(target, "old content");
  FaultyCalls calls;
  calls.fail_at = "fsync-folder";
  Status result = write_file_atomic(target, "new content", calls);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), os_error_text(EIO));
  // The failed flush still closes the folder, and there is no temporary file left to remove.
  EXPECT_EQ(calls.calls, kFullOrder);
  EXPECT_EQ(read_bytes(target), "new content");
}

// EINVAL: the file system cannot flush folders; that is no failure of ours.
TEST(AtomicWrite, FolderThatCannotBeFlushedAtAllIsAccepted) {
  TempFolder dir;
  FaultyCalls calls;
  calls.fail_at = "fsync-folder";
  calls.fail_errno = EINVAL;
  // The failing step is the same as in the test above; only the errno turns the error into
  // success.
  ASSERT_TRUE(write_file_atomic(dir / "prefs.json", "new content", calls).ok());
  EXPECT_EQ(read_bytes(dir / "prefs.json"), "new content");
}

TEST(AtomicWrite, ShortAndInterruptedWritesAreCompleted) {
  TempFolder dir;
  FaultyCalls calls;
  calls.write_limit = 3;
  calls.interrupt_first_write = true;
  const std::string content = "a text longer than three bytes";
  ASSERT_TRUE(write_file_atomic(dir / "prefs.json", content, calls).ok());
  EXPECT_EQ(read_bytes(dir / "prefs.json"), content);
  // The content is 30 bytes: (30 + 2) / 3 gives 10 writes of three bytes, and the interrupted one
  // makes 11.
  EXPECT_EQ(std::count(calls.calls.begin(), calls.calls.end(), "write"),
            1 + static_cast<long>((content.size() + 2) / 3));
}

// A writer killed at any moment leaves the target as one whole version.
TEST(AtomicWriteCrash, KilledWriterLeavesOneWholeVersion) {
  TempFolder dir;
  const fs::path target = dir / "article.json";
  std::vector<std::string> versions;
  // Bodies grow sixteenfold: 256, 4096, 65536 and 1048576 bytes, each of its own letter, so a cut
  // or mixed file equals none of them.
  for (int k = 0; k < 4; ++k) {
    json doc = {{"id", "article-1"}, {"version", k},
                {"body", std::string(static_cast<std::size_t>(1) << (8 + 4 * k), static_cast<char>('a' + k))}};
    versions.push_back(dump_pretty(doc));
  }
  // A child killed before its first rename must still leave a whole version to find.
  ASSERT_TRUE(write_file_atomic(target, versions[0]).ok());

  // The fixed seed repeats the delays from run to run, though not the exact moment a kill lands.
  std::mt19937 random(20261219);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  constexpr int kRounds = 300;
  int changed = 0;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Begins at 1 because version 0 is already in place, then runs 1, 2, 3, 0 and round again
      // until killed.
      for (std::size_t k = 1;; k = (k + 1) % versions.size()) {
        // _exit leaves without running the exit handlers copied from the parent, and the wait
        // status below exposes it.
        if (!write_file_atomic(target, versions[k]).ok()) ::_exit(2);
      }
    }
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before the target is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own in round " << round;

    // Temporary files are not checked here, since a killed writer cannot remove its own.
    const std::string content = read_bytes(target);
    ASSERT_TRUE(parse_json(content).ok()) << "round " << round;
    ASSERT_NE(std::find(versions.begin(), versions.end(), content), versions.end())
        << "round " << round << " left " << content.size() << " bytes";
    if (content != versions[0]) ++changed;
  }
  // Recorded and not asserted, because how far a child gets depends on the machine.
  RecordProperty("rounds_with_a_newer_version", changed);
}

}  // namespace
}  // namespace quorvel
