/*
 * Exercises handle_window_event and handle_run_event against a FakeApp and reads the outcome from
 * the flags set on each event and from the events the fake recorded. The window path takes no
 * guard, so it behaves the same before and after quorvel_close. The run path takes an ExitGuard,
 * which the quorvel_close call must share for a later exit to pass.
 */
#include "main/exit_guard.hpp"

#include <gtest/gtest.h>

#include "main/tests/fake_app.hpp"

namespace quorvel {
namespace {

using testing::Emitted;
using testing::FakeApp;

const Emitted kClose{"quorvel-close", "null"};

shell::WindowEvent close_request() { return {shell::WindowEventKind::close_requested}; }
shell::RunEvent exit_request(std::optional<int> code) {
  return {shell::RunEventKind::exit_requested, code};
}

TEST(CloseGuard, EveryCloseRequestIsCancelledAndAnsweredWithOneEvent) {
  FakeApp app;
  for (int i = 0; i < 2; ++i) {
    shell::WindowEvent event = close_request();
    handle_window_event(app, app.window, event);
    EXPECT_TRUE(event.close_cancelled);
  }
  EXPECT_EQ(app.emitted, (std::vector<Emitted>{kClose, kClose}));

  // A failed emit changes nothing: the window stays open.
  app.emit_failure = "no page";
  shell::WindowEvent event = close_request();
  handle_window_event(app, app.window, event);
  EXPECT_TRUE(event.close_cancelled);

  for (auto kind : {shell::WindowEventKind::destroyed, shell::WindowEventKind::other}) {
    shell::WindowEvent other{kind};
    handle_window_event(app, app.window, other);
    EXPECT_FALSE(other.close_cancelled);
  }
  // Two answered requests and the failed one make 3: FakeApp records an emit before failing it,
  // and the destroyed and other kinds send nothing.
  EXPECT_EQ(app.emitted.size(), 3u);
}

TEST(ExitGuard, ExitIsHeldBackUntilQuorvelCloseThenGoesThroughWithCodeZero) {
  FakeApp app;
  ExitGuard guard;
  // The shell's own wish to end, a signal, or a code: all held back.
  for (std::optional<int> code : {std::optional<int>{}, std::optional<int>{3}}) {
    shell::RunEvent event = exit_request(code);
    handle_run_event(app, event, guard);
    EXPECT_TRUE(event.exit_prevented);
  }
  EXPECT_EQ(app.emitted, (std::vector<Emitted>{kClose, kClose}));

  // The guard passed to the command is the one the run events use; with a separate one the exit
  // request below would still be held back.
  EXPECT_EQ(app.call("quorvel_close", nlohmann::json::object(), {.exit = guard}), testing::ok("null"));
  ASSERT_EQ(app.exit_requests, std::vector<int>{0});
  shell::RunEvent exit = exit_request(app.exit_requests.back());
  handle_run_event(app, exit, guard);
  EXPECT_FALSE(exit.exit_prevented);

  // Closing the window is still answered with the event after exit is allowed.
  shell::WindowEvent close = close_request();
  handle_window_event(app, app.window, close);
  EXPECT_TRUE(close.close_cancelled);
  // Two held exits plus this close make 3, so the exit that went through sent no event.
  EXPECT_EQ(app.emitted.size(), 3u);

  shell::RunEvent ready{shell::RunEventKind::ready, std::nullopt};
  handle_run_event(app, ready, ExitGuard{});
  EXPECT_FALSE(ready.exit_prevented);
}

TEST(ExitGuard, WithoutAPageListenerCloseAndExitGoThrough) {
  FakeApp app;
  // listener_count now answers 0. With nobody to react to the event, holding back would leave an
  // application that cannot be closed.
  app.listeners.clear();
  ExitGuard guard;
  shell::WindowEvent close = close_request();
  handle_window_event(app, app.window, close);
  EXPECT_FALSE(close.close_cancelled);
  shell::RunEvent exit = exit_request(std::nullopt);
  handle_run_event(app, exit, guard);
  EXPECT_FALSE(exit.exit_prevented);
  EXPECT_TRUE(app.emitted.empty());
}

}  // namespace
}  // namespace quorvel
