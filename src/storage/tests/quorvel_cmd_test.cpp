// Drives the store through the quorvel-cmd driver on real folders, as a page
// session would: start-up, library load with migration, saves, retry, clear.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "library/json_io.hpp"
#include "library/system_calls.hpp"
#include "library/tests/temp_folder.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// Sets up files under a temporary folder, starts the driver as a separate process and checks its
// exit code, its two output streams and the files left behind. run() does the starting and
// capturing, and reply() builds on it for commands that must succeed and answer in JSON. Since
// every command is a new process, one command can affect the next only through the disk, so the
// order of steps within a test matters.
struct Outcome {
  int exit_code;
  std::string out;
  std::string err;
};

// root must stay the first member: the paths below are built from it in declaration order.
// GoogleTest makes a new fixture for each test, so no test sees another's files.
class QuorvelCmd : public ::testing::Test {
 protected:
  TempFolder root;
  fs::path config = root / "config";
  fs::path data = root / "data";
  fs::path library = data / "app.quorvel.writer" / "quorvel";
  fs::path pointer = config / "app.quorvel.writer" / "quorvel-folder.txt";

  // Empty args means no third argument at all, which the driver treats as an empty JSON object.
  Outcome run(const std::string& command, const std::string& args = "") {
    std::vector<std::string> argv_text{QUORVEL_CMD_BINARY, command};
    if (!args.empty()) argv_text.push_back(args);
    // Pointers are taken only once argv_text is complete, because a later push_back could move the
    // strings and leave them dangling. envp follows the same order.
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    // These three variables are the child's whole environment, so the developer's own XDG folders
    // cannot leak in.
    std::vector<std::string> env_text{"XDG_CONFIG_HOME=" + config.string(), "XDG_DATA_HOME=" + data.string(),
                                      "HOME=" + root.path().string()};
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Output goes to files, not pipes, so a long reply cannot fill a pipe and stall the child
    // while waitpid waits for it.
    const fs::path out = root / "stdout", err = root / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so the text is made from that value and not
    // from errno.
    if (spawned != 0) throw std::runtime_error("cannot start quorvel-cmd: " + os_error_text(spawned));
    int status = 0;
    waitpid(pid, &status, 0);
    // -1 stands for a child ended by a signal, which keeps a crash distinct from exit codes 1 and
    // 2.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(out), read_bytes(err)};
  }

  // A successful command's parsed reply.
  json reply(const std::string& command, const std::string& args = "") {
    // EXPECT is used because ASSERT cannot return from a function with a result. After a failure
    // the parse still runs, and throws if the output is not JSON.
    Outcome o = run(command, args);
    EXPECT_EQ(o.exit_code, 0) << command << ": " << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.out.ends_with("\n"));
    return json::parse(o.out);
  }
};

std::string save_args(const std::string& id, const std::string& body) {
  return json{{"doc", {{"id", id}, {"title", "T " + id}, {"body", body}}}, {"prefs", {{"theme", "dark"}}}}.dump();
}

TEST_F(QuorvelCmd, AWholeSessionOnRealFolders) {
  // First start: no library configured, an old single draft in the default folder.
  fs::create_directories(library);
  // The draft has no id; the library load below lists it as "legacy-draft".
  write_bytes(library / "doc.json", R"({"body":"old draft","title":"Old"})");
  Outcome load = run("quorvel_load");
  EXPECT_EQ(load.exit_code, 0);
  // Compared as raw text, so key order, spacing and the final newline are checked too.
  EXPECT_EQ(load.out, R"({"doc":{"body":"old draft","title":"Old"},"prefs":null,"recovered":false,)"
                      R"("needs_folder":true,"location":")" + library.string() + "\"}\n");

  json contents = reply("quorvel_library_load");
  EXPECT_EQ(contents, json::parse(R"({"articles":[{"body":"old draft","id":"legacy-draft","title":"Old"}],"recovered":[]})"));

  EXPECT_EQ(run("quorvel_library_save", save_args("a", "first")).out,
            "{\"preferencesSaved\":true,\"preferencesError\":null}\n");
  // The second save of "a" turns the "first" version into backup 1, which the recovery step below
  // relies on.
  reply("quorvel_library_save", save_args("a", "second"));
  EXPECT_EQ(read_bytes(library / "articles" / "a.backup.1.json"),
            "{\n  \"body\": \"first\",\n  \"id\": \"a\",\n  \"title\": \"T a\"\n}");

  // The current file is damaged: the next load recovers it from its backup.
  write_bytes(library / "articles" / "a.json", "{\"id\":");
  contents = reply("quorvel_library_load");
  EXPECT_EQ(contents["recovered"], json::array({"a"}));
  // Recovery goes back one save: "second" existed only in the damaged file, so "first" returns.
  EXPECT_EQ(contents["articles"][0]["body"], "first");

  json retry = reply("quorvel_library_retry");
  EXPECT_EQ(retry["location"], library.string());
  // Two articles: "a" and the migrated "legacy-draft".
  EXPECT_EQ(retry["articles"].size(), 2u);

  EXPECT_TRUE(reply("quorvel_save_prefs", R"({"prefs":{"wpm":230}})").is_null());
  // Preferences are replaced, not merged: the "dark" theme stored by the earlier saves is gone.
  EXPECT_EQ(reply("quorvel_load")["prefs"], json::parse(R"({"wpm":230})"));

  json report = reply("quorvel_clear");
  EXPECT_EQ(report["status"], "complete");
  EXPECT_EQ(report["failed"], json::array());
  EXPECT_FALSE(fs::exists(library / "articles"));
  EXPECT_FALSE(fs::exists(library / "doc.json"));
  EXPECT_EQ(reply("quorvel_load")["doc"], nullptr);
}

TEST_F(QuorvelCmd, FailuresGoToStandardErrorWithExitCodeOne) {
  // A null doc counts as present, so it passes the driver's key check and is refused by the save
  // itself. An absent key is refused before the save is called.
  const struct {
    const char* command;
    const char* args;
    const char* err;
  } cases[] = {
      {"quorvel_library_save", R"({"doc":null,"prefs":{}})", "Missing article ID\n"},
      {"quorvel_library_save", R"({"doc":{"id":"a/b","title":"t","body":"b"},"prefs":{}})", "Invalid article\n"},
      {"quorvel_library_save", R"({"prefs":{}})", "command quorvel_library_save missing required key doc\n"},
      {"quorvel_save_prefs", "{}", "command quorvel_save_prefs missing required key prefs\n"},
  };
  for (const auto& c : cases) {
    Outcome o = run(c.command, c.args);
    EXPECT_EQ(o.exit_code, 1) << c.args;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }
  // The first two cases carried usable prefs, so this shows that a refused article stops the
  // preferences from being written as well.
  EXPECT_FALSE(fs::exists(library / "prefs.json"));
  // Exit code 2 means the driver refused the call before running a command: an unknown name, or
  // arguments such as [1] that parse but are not an object.
  EXPECT_EQ(run("quorvel_nope").exit_code, 2);
  EXPECT_EQ(run("quorvel_save_prefs", "[1]").exit_code, 2);
}

TEST_F(QuorvelCmd, ABrokenPointerFileFailsEveryStorageCommand) {
  fs::create_directories(pointer.parent_path());
  write_bytes(pointer, "  \n");
  // None of these takes arguments, so the failure can come only from the pointer file.
  for (const char* command : {"quorvel_load", "quorvel_library_load", "quorvel_library_retry", "quorvel_clear"}) {
    Outcome o = run(command);
    EXPECT_EQ(o.exit_code, 1) << command;
    EXPECT_EQ(o.err, "Library configuration contains an invalid location. Original configuration preserved.\n");
  }
  EXPECT_EQ(read_bytes(pointer), "  \n");
}

TEST_F(QuorvelCmd, AFifoNamedLikeAnArticleFailsTheLoadWithoutBlocking) {
  fs::create_directories(library / "articles");
  // Opening a FIFO for reading normally waits for a writer, and none exists here. A load that did
  // so would hang this test in waitpid.
  ASSERT_EQ(::mkfifo((library / "articles" / "x.json").c_str(), 0600), 0);
  Outcome o = run("quorvel_library_load");
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.err, "Article x is unreadable and no backup worked. Original files have been preserved. " +
                       (library / "articles" / "x.json").string() + ": Not a regular file\n");
}

TEST_F(QuorvelCmd, AChosenFolderTakesEffectAtTheNextCommand) {
  const fs::path chosen = root / "chosen";
  fs::create_directories(chosen);
  fs::create_directories(pointer.parent_path());
  // The trailing newline is not part of the folder name; the save below still lands in the chosen
  // folder.
  write_bytes(pointer, chosen.string() + "\n");
  reply("quorvel_library_save", save_args("b", "in chosen"));
  EXPECT_TRUE(fs::exists(chosen / "articles" / "b.json"));
  EXPECT_EQ(reply("quorvel_load")["needs_folder"], false);
  // The default library stays untouched once a folder is chosen.
  EXPECT_FALSE(fs::exists(library / "articles"));
}

}  // namespace
}  // namespace quorvel
