/*
 * Exercises the commands that ask the user for a folder or file through a native dialog. A test
 * first queues the dialog's answer (a path, an address, a cancel or a thrown exception), then
 * calls the command and compares the reply with what lies on disk. The order matters, because the
 * call uses up the queued answer. Replacement system calls passed in the environment bring about
 * write failures that a real disk seldom shows.
 */
#include "main/file_commands.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "library/tests/store_fixture.hpp"
#include "main/tests/fake_app.hpp"

namespace quorvel {
namespace {

using testing::err;
using testing::FakeApp;
using testing::ok;
using testing::read_bytes;
using testing::write_bytes;
using json = nlohmann::json;
using shell::Location;

// Gives the text as a quoted and escaped JSON string, the form in which a reply carries a path.
std::string json_text(const std::string& s) { return json(s).dump(); }

class ChooseFolder : public ::testing::Test {
 protected:
  std::filesystem::path pointer() const { return app.config_dir / "quorvel-folder.txt"; }
  FakeApp app;
};

TEST_F(ChooseFolder, WritesThePointerFileAndAnswersThePath) {
  std::filesystem::path chosen = app.folder / "My Library";
  std::filesystem::create_directories(chosen);
  app.dialogs_fake.answer_next(Location::from_path(chosen));
  EXPECT_EQ(app.call("quorvel_choose_folder"), ok(json_text(chosen.string())));
  EXPECT_EQ(read_bytes(pointer()), chosen.string());  // alone, no line break
  EXPECT_EQ(app.dialogs_fake.last_folder->title, "Choose quorvel autosave folder");
  // Choosing a folder only records it; no library is laid out inside it yet, and no temporary file
  // may stay beside the pointer file.
  EXPECT_FALSE(std::filesystem::exists(chosen / "articles"));
  EXPECT_FALSE(std::filesystem::exists(app.config_dir / "quorvel-folder.tmp"));
}

// The pointer file starts with a known old path, so a write by any refused choice would show. A
// cancel is not an error: it answers null and also leaves the file alone.
TEST_F(ChooseFolder, RefusalsLeaveThePointerFileAsItWas) {
  std::filesystem::create_directories(app.config_dir);
  write_bytes(pointer(), "/old/library");
  std::filesystem::path plain_file = app.folder / "notes.txt";
  write_bytes(plain_file, "x");
  // In UTF-8 the byte E9 must be followed by two continuation bytes, so this name is not valid
  // text, though Linux accepts it. The folder is created so that the refusal can only be about its
  // name.
  std::filesystem::path not_utf8 = app.folder / "caf\xE9";
  std::filesystem::create_directories(not_utf8);

  struct Case {
    std::optional<Location> answer;
    shell::ReplyOutcome want;
  } cases[] = {
      {std::nullopt, ok("null")},
      {Location::from_address("sftp://host/library"), err("unsupported folder path")},
      {Location::from_path(not_utf8), err("The chosen folder's path is not valid UTF-8 text")},
      {Location::from_path(plain_file), err("Configured library is not a directory")},
      {Location::from_path(app.folder / "gone"),
       err("Configured library is unavailable: No such file or directory")},
  };
  for (const auto& c : cases) {
    app.dialogs_fake.answer_next(c.answer);
    EXPECT_EQ(app.call("quorvel_choose_folder"), c.want);
    EXPECT_EQ(read_bytes(pointer()), "/old/library");
  }
}

// An exception in the dialog's task must come back as an error reply, with nothing recorded.
TEST_F(ChooseFolder, ADialogTaskThatBreaksOffFailsWithTheRunTimesText) {
  app.dialogs_fake.answer_next_with([]() -> std::optional<Location> { throw std::runtime_error("no display"); });
  EXPECT_EQ(app.call("quorvel_choose_folder"), err("the dialog task ended abnormally: no display"));
  EXPECT_FALSE(std::filesystem::exists(pointer()));
}

TEST(OpenFile, AnswersNameAndTheContentUnchanged) {
  FakeApp app;
  // A byte order mark, CRLF and LF line ends and two-byte letters: each would change if the
  // content were normalised on reading.
  std::string content = "\xEF\xBB\xBF# Notes\r\nline two\r\n\xC3\xA9t\xC3\xA9\n";
  std::filesystem::path file = app.folder / "notes.md";
  write_bytes(file, content);
  app.dialogs_fake.answer_next(Location::from_path(file));
  // ordered_json keeps name ahead of content; the plain json type would sort content first and the
  // texts would differ.
  EXPECT_EQ(app.call("quorvel_open_file"), ok(nlohmann::ordered_json{{"name", "notes.md"}, {"content", content}}.dump()));
  ASSERT_TRUE(app.dialogs_fake.last_open);
  EXPECT_EQ(app.dialogs_fake.last_open->filters,
            (std::vector<shell::FileFilter>{{"Text & Markdown", {"txt", "md", "markdown"}}}));

  // An empty file is a successful answer with empty content, distinct from the null that means
  // cancel.
  write_bytes(app.folder / "empty.txt", "");
  app.dialogs_fake.answer_next(Location::from_path(app.folder / "empty.txt"));
  EXPECT_EQ(app.call("quorvel_open_file"), ok(R"({"name":"empty.txt","content":""})"));
}

TEST(OpenFile, CancelAddressAndUnreadableFiles) {
  FakeApp app;
  // E9 followed by a space is a broken UTF-8 sequence, so the file is refused whole instead of
  // being converted.
  write_bytes(app.folder / "latin1.txt", "caf\xE9 cr\xE8me");
  struct Case {
    std::optional<Location> answer;
    shell::ReplyOutcome want;
  } cases[] = {
      {std::nullopt, ok("null")},
      {Location::from_address("smb://share/a.md"), err("unsupported path")},
      {Location::from_path(app.folder / "latin1.txt"), err("Not valid UTF-8 text")},
      {Location::from_path(app.folder / "missing.md"), err("No such file or directory")},
  };
  for (const auto& c : cases) {
    app.dialogs_fake.answer_next(c.answer);
    EXPECT_EQ(app.call("quorvel_open_file"), c.want);
  }
}

TEST(SaveAs, WritesExactlyTheContentInPlace) {
  FakeApp app;
  std::filesystem::path target = app.folder / "Draft.md";
  // The old file is far longer than the new content of 17 bytes. Without truncation 4983 old bytes
  // would remain after it.
  write_bytes(target, std::string(5000, 'o'));
  app.dialogs_fake.answer_next(Location::from_path(target));
  std::string content = "# Title\r\n\xEF\xBB\xBFshort";
  EXPECT_EQ(app.call("quorvel_save_as", {{"name", "Draft.md"}, {"content", content}}), ok("\"Draft.md\""));
  EXPECT_EQ(read_bytes(target), content);
  EXPECT_EQ(app.dialogs_fake.last_save->suggested_name, "Draft.md");

  // Renamed in the dialog: the answer names the file written.
  app.dialogs_fake.answer_next(Location::from_path(app.folder / "empty.txt"));
  // The page suggested "x" but the dialog returned empty.txt, and the reply follows the dialog.
  // Empty content still creates the file.
  EXPECT_EQ(app.call("quorvel_save_as", {{"name", "x"}, {"content", ""}}), ok("\"empty.txt\""));
  EXPECT_EQ(read_bytes(app.folder / "empty.txt"), "");
}

// Accepts nothing, as a device that is full without saying so would.
class ZeroWrites final : public SystemCalls {
 public:
  // Zero is neither progress nor an error with an errno, so a loop that merely tried again would
  // not end. The command has to turn it into a failure of its own.
  ssize_t write(int, const void*, std::size_t) override { return 0; }
};

// A cancelled save answers false, where a cancelled open answers null.
TEST(SaveAs, CancelAddressAndWriteFailures) {
  FakeApp app;
  struct Case {
    std::optional<Location> answer;
    shell::ReplyOutcome want;
  } cases[] = {
      {std::nullopt, ok("false")},
      {Location::from_address("sftp://host/out.md"), err("unsupported path")},
      {Location::from_path(app.folder / "no-such-folder" / "out.md"), err("No such file or directory")},
      {Location::from_path(app.folder.path()), err("Is a directory")},
  };
  for (const auto& c : cases) {
    app.dialogs_fake.answer_next(c.answer);
    EXPECT_EQ(app.call("quorvel_save_as", {{"name", "out.md"}, {"content", "x"}}), c.want);
  }
  ZeroWrites zero;
  app.dialogs_fake.answer_next(Location::from_path(app.folder / "out.md"));
  EXPECT_EQ(app.call("quorvel_save_as", {{"name", "out.md"}, {"content", "x"}}, {.sys = zero}),
            err("failed to write whole buffer"));
  // Four table cases and the zero write: one dialog for each call, none shown again after a
  // failure.
  EXPECT_EQ(app.dialogs_fake.shown().size(), 5u);
}

// The file commands write through the store's own loop: a signal mid-call
// and short writes lose nothing.
TEST(SaveAs, InterruptedAndShortWritesStoreTheWholeContent) {
  FakeApp app;
  const std::filesystem::path target = app.folder / "out.md";
  const std::string content(1000, 'x');
  testing::Interrupting interrupting;
  app.dialogs_fake.answer_next(Location::from_path(target));
  EXPECT_EQ(app.call("quorvel_save_as", {{"name", "out.md"}, {"content", content}}, {.sys = interrupting}),
            ok("\"out.md\""));
  EXPECT_EQ(read_bytes(target), content);
  // Proves that the fake really interfered; without interruptions the content check would pass and
  // show nothing about the loop.
  EXPECT_GT(interrupting.interruptions(), 300);
}

}  // namespace
}  // namespace quorvel
