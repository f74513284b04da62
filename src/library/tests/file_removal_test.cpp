/*
 * Runs the reporting removal on real entries of a temporary folder and checks the two lists it
 * fills. One RemovalReport goes through a series of calls, so both the sorting into removed and
 * failed and the order within each list can be seen. A second test looks at how an odd path
 * becomes text.
 */
#include "library/file_removal.hpp"

#include <cerrno>

#include <gtest/gtest.h>

#include "library/system_calls.hpp"
#include "temp_folder.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace quorvel::testing;  // TempFolder and the file helpers

TEST(RemoveFileReporting, RecordsEachOutcomeInCallOrder) {
  TempFolder dir;
  write_bytes(dir / "prefs.json", "{}");
  write_bytes(dir / "read-only.json", "{}");
  // Unlinking needs write permission on the folder, not on the file, so this file still counts as
  // removed.
  fs::permissions(dir / "read-only.json", fs::perms::owner_read);
  fs::create_directory(dir / "empty-folder");
  write_bytes(dir / "target.json", "kept");
  fs::create_symlink(dir / "target.json", dir / "link.json");
  write_bytes(dir / "plain", "x");

  RemovalReport report;
  remove_file_reporting(dir / "prefs.json", report);
  remove_file_reporting(dir / "missing.json", report);
  remove_file_reporting(dir / "read-only.json", report);
  remove_file_reporting(dir / "empty-folder", report);
  remove_file_reporting(dir / "link.json", report);
  // A path below a plain file gives ENOTDIR and is reported, while the merely missing name above
  // ends up in neither list.
  remove_file_reporting(dir / "plain" / "below", report);

  const std::string d = dir.path().string();
  EXPECT_EQ(report.removed,
            (std::vector<std::string>{d + "/prefs.json", d + "/read-only.json", d + "/link.json"}));
  EXPECT_EQ(report.failed,
            (std::vector<std::string>{d + "/empty-folder: " + os_error_text(EISDIR),
                                      d + "/plain/below: " + os_error_text(ENOTDIR)}));
  EXPECT_FALSE(fs::exists(dir / "prefs.json"));
  EXPECT_TRUE(fs::is_directory(dir / "empty-folder")) << "a folder is never removed as a file";
  EXPECT_EQ(read_bytes(dir / "target.json"), "kept") << "a link goes, not what it points to";
}

TEST(RemoveFileReporting, NamesThatAreNotUtf8AreShownWithReplacements) {
  TempFolder dir;
  // The lone byte 0xE9 is incomplete as UTF-8. The name on disk keeps it; the report shows U+FFFD.
  const fs::path odd = dir / "caf\xE9.json";
  write_bytes(odd, "{}");
  RemovalReport report;
  remove_file_reporting(odd, report);
  ASSERT_EQ(report.removed.size(), 1u);
  EXPECT_EQ(report.removed[0], dir.path().string() + "/caf\uFFFD.json");
}

}  // namespace
}  // namespace quorvel
