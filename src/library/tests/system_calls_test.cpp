/*
 * Runs the store's file loops and folder listing on real files in a temporary folder. The first
 * test sends an atomic write, the read back and a folder lock through one Interrupting object,
 * whose alternation and count carry on from call to call. The second uses the real system calls
 * and checks both the names found and the errors reported.
 */
#include "library/system_calls.hpp"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/atomic_write.hpp"
#include "library/file_read.hpp"
#include "library/folder_lock.hpp"
#include "library/tests/store_fixture.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace quorvel::testing;  // TempFolder, the file helpers and the seams

// Signals arriving mid-call and calls that move a few bytes at a time are
// retried and continued by every loop of the store.
TEST(SystemCallLoops, InterruptedAndShortCallsStillMoveEveryByte) {
  TempFolder dir;
  std::string content;
  for (int i = 0; i < 200; ++i) content += "line " + std::to_string(i) + "\n";
  Interrupting sys;
  ASSERT_TRUE(write_file_atomic(dir / "prefs.json", content, sys).ok());
  Result<std::string> read = read_regular_file(dir / "prefs.json", sys);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, content);
  Result<FolderLock> lock = FolderLock::acquire(dir.path(), sys);
  EXPECT_TRUE(lock.ok()) << lock.error();
  // The content is 1690 bytes, so at three bytes a call the write alone needs at least 564
  // successful calls, with interrupted ones in between.
  EXPECT_GT(sys.interruptions(), 100);
}

TEST(ListFolder, GivesEveryNameButTheDotsOrTheSystemsText) {
  TempFolder dir;
  write_bytes(dir / "a.json", "");
  write_bytes(dir / ".hidden", "");
  // The lone byte E9 is not valid UTF-8, and the name must still come back byte for byte.
  write_bytes(dir / "caf\xE9.json", "");
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "gone", dir / "dangling");
  Result<std::vector<std::string>> names = list_folder(dir.path(), real_system_calls());
  ASSERT_TRUE(names.ok()) << names.error();
  // A directory is listed in no particular order.
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{".hidden", "a.json", "caf\xE9.json", "dangling", "folder"}));

  const struct {
    fs::path folder;
    int err;
  } failures[] = {{dir / "missing", ENOENT}, {dir / "a.json", ENOTDIR}};
  for (const auto& c : failures) {
    Result<std::vector<std::string>> failed = list_folder(c.folder, real_system_calls());
    ASSERT_FALSE(failed.ok()) << c.folder;
    EXPECT_EQ(failed.error(), os_error_text(c.err));
    EXPECT_EQ(failed.os_error(), c.err);
  }
}

}  // namespace
}  // namespace quorvel
