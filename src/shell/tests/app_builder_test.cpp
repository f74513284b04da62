/*
 * Tests the builder's bookkeeping and the delivery of a command to its handler. The first test
 * registers a few parts, then reads back the first gap and the recorded steps. The second gives
 * deliver_command one handler that declines and one that answers, and catches each outcome through
 * the sink of the call's Reply.
 */
#include "shell/app.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace quorvel::shell {
namespace {

struct NoDialogs final : Dialogs {
  std::optional<Location> pick_folder(const FolderDialogOptions&) override { return std::nullopt; }
  std::optional<Location> open_file(const OpenFileDialogOptions&) override { return std::nullopt; }
  std::optional<Location> save_file(const SaveFileDialogOptions&) override { return std::nullopt; }
};

TEST(AppBuilder, RecordsItsStepsAndNamesTheFirstMissingRegistration) {
  AppBuilder builder;
  builder.add_dialogs(std::make_shared<NoDialogs>());
  // Dialogs are registered by now, so the clipboard is the first gap to be named.
  EXPECT_EQ(builder.check_complete().error(), "no clipboard facility was added");
  builder.on_command([](AppHandle&, CommandCall&) { return false; })
      .on_window_event([](AppHandle&, Window&, WindowEvent&) {});
  EXPECT_EQ(builder.steps(), (std::vector<std::string>{"dialogs", "command", "window-event"}));
}

// Handlers under test never look at the application.
struct UnusedApp final : AppHandle {
  // There is no object to return a reference to, so an unexpected use throws and fails the test.
  Dialogs& dialogs() override { throw std::logic_error("unused"); }
  Clipboard& clipboard() override { throw std::logic_error("unused"); }
  TaskRunner& tasks() override { throw std::logic_error("unused"); }
  const PathResolver& paths() override { throw std::logic_error("unused"); }
  Window* find_window(std::string_view) override { return nullptr; }
  Status emit(std::string_view, const nlohmann::json&) override { return {}; }
  std::size_t listener_count(std::string_view) override { return 0; }
  void request_exit(int) override {}
};

TEST(DeliverCommand, ADeclinedCallFailsWithTheNotFoundErrorNamingIt) {
  std::optional<ReplyOutcome> got;
  CommandCall call{"quorvel_nope", nlohmann::json::object(), nullptr,
                   Reply([&](ReplyOutcome o) { got = std::move(o); })};
  CommandHandler decline = [](AppHandle&, CommandCall&) { return false; };
  UnusedApp app;
  deliver_command(decline, app, call);
  // The call still holds its Reply here, so this outcome can't be the rejection sent when the last
  // copy goes away.
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok);
  EXPECT_EQ(got->text, "command quorvel_nope not found");

  // Cleared so that the check below can't read the first outcome again.
  got.reset();
  CommandCall taken{"quorvel_load", nlohmann::json::object(), nullptr,
                    Reply([&](ReplyOutcome o) { got = std::move(o); })};
  // resolve_compact returns true for a first answer, which serves as the handler's own true for a
  // call it took.
  deliver_command([](AppHandle&, CommandCall& c) { return c.reply.resolve_compact("null"); }, app, taken);
  EXPECT_EQ(got->text, "null");
}

}  // namespace
}  // namespace quorvel::shell
