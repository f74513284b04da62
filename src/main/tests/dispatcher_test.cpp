/*
 * Runs the command dispatcher through FakeApp: a test passes a command name, JSON arguments and,
 * where needed, a CommandEnvironment, then compares the reply and the side effects left on the
 * fake clipboard, window, dialogs and temporary folders. The first tests tie the command table to
 * the page's adapter source and pin how names and arguments are refused. Later ones compare
 * replies as exact text and tell commands answered on the calling thread from those answered by a
 * worker. The last two share one StorageLock between calls to show which commands depend on it.
 */
#include "main/dispatcher.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "main/tests/fake_app.hpp"
#include "shell/command.hpp"

namespace quorvel {
namespace {

using testing::err;
using testing::FakeApp;
using testing::ok;
using testing::read_bytes;
using testing::write_bytes;
using json = nlohmann::json;

// The command names the page's adapter calls, read from its source.
std::set<std::string> adapter_command_names() {
  // The adapter is read from the source tree when the test runs, so that tree must still be at the
  // path compiled in as QUORVEL_SOURCE_DIR.
  const std::string source =
      read_bytes(std::filesystem::path(QUORVEL_SOURCE_DIR) / "frontend" / "src" / "shell" / "adapter.js");
  // Every quoted text that starts with "quorvel_" and holds only lower-case
  // letters and underscores.
  std::set<std::string> names;
  // The search goes on one character after the last hit, not after the end of the name; the set
  // absorbs names that the adapter mentions more than once.
  for (std::size_t at = source.find("quorvel_"); at != std::string::npos; at = source.find("quorvel_", at + 1)) {
    std::size_t end = at;
    while (end < source.size() && ((source[end] >= 'a' && source[end] <= 'z') || source[end] == '_')) ++end;
    // A hit at offset 0 has no character before it; the zero byte stands in and matches none of
    // the quotes, so the hit is dropped.
    const char quote = at > 0 ? source[at - 1] : '\0';
    // The same quote must stand on both sides. 'quorvel_load' is taken, while 'quorvel_load2'
    // stops at the digit and "plugin:quorvel_load" has a colon in front, so neither counts.
    if ((quote == '\'' || quote == '"' || quote == '`') && end < source.size() && source[end] == quote) {
      names.insert(source.substr(at, end - at));
    }
  }
  return names;
}

TEST(DispatchTable, HoldsExactlyTheAdaptersNamesOnce) {
  const std::set<std::string> adapter = adapter_command_names();
  // An empty set points to a failed scan, not to a wrong table, so the test stops here with its
  // own message.
  ASSERT_FALSE(adapter.empty()) << "no command names read from the adapter";
  std::set<std::string> table;
  for (const Command& command : command_table()) {
    // A set hides repeats, so the comparison below could not notice a command listed twice; the
    // result of the insertion does.
    EXPECT_TRUE(table.insert(std::string(command.name)).second) << "listed twice: " << command.name;
  }
  EXPECT_EQ(table, adapter);
}

// Near misses of real names: other case, one letter short, a space at either end, a bare prefix, a
// prefix put in front. Each must be declined with the call left unanswered, because the shell
// sends the rejection itself.
TEST(DispatchTable, TakesExactlyItsOwnNames) {
  FakeApp app;
  for (const char* name : {"Quorvel_load", "QUORVEL_CLOSE", "quorvel_loa", "quorvel_load ", " quorvel_copy",
                           "quorvel_library", "quorvel_clear_all", "quorvel_save", "", "plugin:quorvel_load"}) {
    EXPECT_FALSE(app.call(name, {{"text", "x"}})) << name;
    EXPECT_TRUE(app.declined_unanswered) << name;
  }
  // The arguments would satisfy quorvel_copy, so a match that trimmed spaces would fill the
  // clipboard here. A loose match on quorvel_load would create the library under data_dir.
  EXPECT_FALSE(app.clipboard_fake.content);
  EXPECT_TRUE(app.exit_requests.empty());
  EXPECT_TRUE(app.dialogs_fake.shown().empty());
  EXPECT_FALSE(std::filesystem::exists(app.data_dir));  // nothing read or created
}

// A key that is absent and a key of the wrong type give different problems: null for text is
// "found null", not "missing". An array has no keys, so ["text"] counts as missing, and so does
// the misspelt "pref".
TEST(DispatchTable, ArgumentErrorsNameKeyAndCommandAndRunNothing) {
  FakeApp app;
  struct Case {
    const char* command;
    json args;
    const char* key;
    const char* problem;
  } cases[] = {
      {"quorvel_copy", json::object(), "text", "missing"},
      {"quorvel_copy", {{"text", nullptr}}, "text", "expected a string, found null"},
      {"quorvel_copy", {{"text", 5}}, "text", "expected a string, found number"},
      {"quorvel_copy", json::array({"text"}), "text", "missing"},
      {"quorvel_save_as", {{"name", "Draft.md"}}, "content", "missing"},
      {"quorvel_save_as", {{"content", "x"}, {"name", false}}, "name", "expected a string, found boolean"},
      {"quorvel_library_save", {{"doc", json::object()}}, "prefs", "missing"},
      {"quorvel_library_save", {{"prefs", json::object()}}, "doc", "missing"},
      {"quorvel_save_prefs", {{"pref", 1}}, "prefs", "missing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app.call(c.command, c.args), err(shell::argument_error_text(c.command, c.key, c.problem)))
        << c.command;
  }
  EXPECT_FALSE(app.clipboard_fake.content);
  EXPECT_TRUE(app.dialogs_fake.shown().empty());
  EXPECT_FALSE(std::filesystem::exists(app.data_dir / "quorvel" / "prefs.json"));
  // The expected texts above come from argument_error_text itself, so this separately pins that
  // the command's name appears in them.
  EXPECT_NE(shell::argument_error_text("quorvel_copy", "text", "missing").find("quorvel_copy"), std::string::npos);
}

// The key is present, so a null doc gets past the argument check and the command's own body
// refuses it. The valid prefs sent along must not be stored either.
TEST(DispatchTable, NullDocPassesArgumentsAndIsRefusedByTheBody) {
  FakeApp app;
  auto reply = app.call("quorvel_library_save", {{"doc", nullptr}, {"prefs", json::object()}});
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->text.find("invalid argument"), std::string::npos) << reply->text;
  EXPECT_FALSE(std::filesystem::exists(app.data_dir / "quorvel" / "prefs.json"));
}

// Compared as text and not as parsed JSON, so the order of the keys counts as well. The path is
// pasted in unescaped, which holds while the temporary folder's name has no quote or backslash.
// Loading also creates the library folder.
TEST(StartupStateReply, FirstStartIsWrittenByteForByte) {
  FakeApp app;
  std::filesystem::path library = app.data_dir / "quorvel";
  EXPECT_EQ(app.call("quorvel_load"),
            ok(R"({"doc":null,"prefs":null,"recovered":false,"needs_folder":true,"location":")" +
               library.string() + R"("})"));
  EXPECT_TRUE(std::filesystem::is_directory(library));
}

TEST(StartupStateReply, KeepsItsKeyOrderSortsDocumentsAndEscapesTheLocation) {
  FakeApp app;
  // A folder whose name holds a backslash and a quote.
  std::filesystem::path library = app.folder / "lib\\\"x";
  std::filesystem::create_directories(library);
  std::filesystem::create_directories(app.config_dir);
  // The line break after the path must not become part of the location; the expected reply has
  // none.
  write_bytes(app.config_dir / "quorvel-folder.txt", library.string() + "\n");
  write_bytes(library / "doc.json", R"({"title":"T","body":"B","a":[1,{"z":1,"y":2}]})");
  write_bytes(library / "prefs.json", R"({"theme":"dark","autosave":true})");

  // The folder name ends in \"x. In JSON the backslash doubles and the quote gains a backslash,
  // which gives \\\"x; the raw string holds exactly those characters.
  std::string location = (app.folder / "lib").string() + R"(\\\"x)";
  EXPECT_EQ(app.call("quorvel_load"),
            ok(R"({"doc":{"a":[1,{"y":2,"z":1}],"body":"B","title":"T"},"prefs":{"autosave":true,"theme":"dark"},)"
               R"("recovered":false,"needs_folder":false,"location":")" + location + R"("})"));
}

// The pointer file holds a relative path. That must be an error reply, not a quiet return to the
// default folder.
TEST(StartupStateReply, BrokenConfigurationFailsWithItsText) {
  FakeApp app;
  std::filesystem::create_directories(app.config_dir);
  write_bytes(app.config_dir / "quorvel-folder.txt", "library");
  EXPECT_EQ(app.call("quorvel_load"),
            err("Library configuration contains an invalid location. Original configuration preserved."));
}

TEST(SynchronousCommands, CopyPrintAndClose) {
  FakeApp app;
  EXPECT_EQ(app.call("quorvel_copy", {{"text", "Hello \xE2\x80\x94 there"}, {"extra", 1}}), ok("null"));
  EXPECT_EQ(app.clipboard_fake.content, "Hello \xE2\x80\x94 there");
  EXPECT_TRUE(app.answered_on_caller);
  app.clipboard_fake.failure = "clipboard unavailable: no display";
  EXPECT_EQ(app.call("quorvel_copy", {{"text", "x"}}), err("clipboard unavailable: no display"));

  EXPECT_EQ(app.call("quorvel_print"), ok("null"));
  EXPECT_EQ(app.window.prints, 1);
  app.window.print_failure = "printing is not available";
  EXPECT_EQ(app.call("quorvel_print"), err("printing is not available"));
  // print_failure is still set, so this reply shows that a missing window is reported ahead of a
  // printing error.
  app.has_window = false;
  EXPECT_EQ(app.call("quorvel_print"), err(shell::kNoWindowText));

  // The guard belongs to the test so that its state can be read afterwards. Closing needs both
  // effects, the opened guard and one exit request with code 0, since a closed guard holds exit
  // requests back.
  ExitGuard guard;
  EXPECT_EQ(app.call("quorvel_close", json::object(), {.exit = guard}), ok("null"));
  EXPECT_TRUE(guard.allowed());
  EXPECT_EQ(app.exit_requests, std::vector<int>{0});
}

TEST(AsynchronousCommands, AnswerFromAWorkerThread) {
  FakeApp app;
  // Null is a value like any other for prefs and is stored as the text null; only a missing key is
  // refused.
  EXPECT_EQ(app.call("quorvel_save_prefs", {{"prefs", nullptr}}), ok("null"));
  EXPECT_FALSE(app.answered_on_caller);
  EXPECT_EQ(read_bytes(app.data_dir / "quorvel" / "prefs.json"), "null");
  auto load = app.call("quorvel_library_load");
  EXPECT_EQ(load, ok(R"({"articles":[],"recovered":[]})"));
  auto retry = app.call("quorvel_library_retry");
  ASSERT_TRUE(retry && retry->ok);
  EXPECT_EQ(json::parse(retry->text)["location"], (app.data_dir / "quorvel").string());
}

// Fails every file creation by throwing, as a fault inside a body would.
class ThrowingCalls final : public SystemCalls {
 public:
  // Throwing ends the body without a Result, which is the abnormal ending the poisoning test
  // needs. The other system calls keep their real behaviour.
  int open(const char*, int, mode_t) override { throw std::logic_error("fault inside the body"); }
};

TEST(StorageLockPoisoning, AnAbnormalStorageTaskPoisonsTheLockForEveryLockedCommand) {
  FakeApp app;
  StorageLock lock;
  ThrowingCalls throwing;
  EXPECT_EQ(app.call("quorvel_save_prefs", {{"prefs", json::object()}}, {.lock = lock, .sys = throwing}),
            err("quorvel_save_prefs ended abnormally: fault inside the body"));
  EXPECT_TRUE(lock.poisoned());

  // Shares the poisoned lock but not the throwing calls, so the failures below come from the lock
  // alone.
  CommandEnvironment env{.lock = lock};
  std::string poisoned(kPoisonedLockMessage);
  EXPECT_EQ(app.call("quorvel_library_load", json::object(), env), err(poisoned));
  EXPECT_EQ(app.call("quorvel_library_retry", json::object(), env), err(poisoned));
  // These arguments pass the argument check, so the reply is the lock's refusal.
  EXPECT_EQ(app.call("quorvel_library_save", {{"doc", json::object()}, {"prefs", 1}}, env), err(poisoned));
  EXPECT_EQ(app.call("quorvel_save_prefs", {{"prefs", 1}}, env), err(poisoned));
  EXPECT_EQ(app.call("quorvel_clear", json::object(), env), err(poisoned));
  // The unlocked commands keep working.
  auto load = app.call("quorvel_load", json::object(), env);
  ASSERT_TRUE(load);
  EXPECT_TRUE(load->ok);
  EXPECT_EQ(app.call("quorvel_copy", {{"text", "x"}}, env), ok("null"));
}

TEST(StorageLockPoisoning, UnlockedCommandsAnswerWhileTheLockIsHeld) {
  FakeApp app;
  StorageLock lock;
  std::promise<void> held, release;
  std::thread holder([&] {
    (void)lock.run([&]() -> Result<int> {
      // Signalled from inside the locked section, so the main thread goes on only once the lock is
      // really held.
      held.set_value();
      release.get_future().wait();
      return 0;
    });
  });
  held.get_future().wait();
  CommandEnvironment env{.lock = lock};
  auto load = app.call("quorvel_load", json::object(), env);
  EXPECT_TRUE(load && load->ok);
  EXPECT_EQ(app.call("quorvel_copy", {{"text", "y"}}, env), ok("null"));
  // Set only after both replies: a command that needed the lock would be stuck behind the holder.
  // It must also come before join, which would otherwise wait forever.
  release.set_value();
  holder.join();
}

}  // namespace
}  // namespace quorvel
