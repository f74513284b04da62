/*
 * Starts the program against a fake platform, with no real window or event loop.
 * FakePlatform::build checks the builder, builds and checks the menu, then hands the builder to
 * FakeApplication, whose run() plays a fixed session through the registered handlers and returns
 * an exit code. Because start_application ends the process, its cases run as death tests that read
 * the exit code of a child process; the builder and the context are also tested on their own.
 */
#include "main/start_application.hpp"

#include <pthread.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "main/tests/fake_app.hpp"

namespace quorvel {
namespace {

using testing::FakeApp;

// The deleter does nothing: the object stays a member of FakeApp, which must outlive the pointers
// handed out.
template <class T>
std::shared_ptr<T> borrowed(T& object) {
  return std::shared_ptr<T>(&object, [](T*) {});
}

// Runs a scripted session: the writer closes the window, the shell itself
// asks to end, the page answers with quorvel_close, then exit requests are
// handled as a loop would.
class FakeApplication final : public shell::Application {
 public:
  FakeApplication(FakeApp& app, shell::AppBuilder builder) : app_(app), builder_(std::move(builder)) {}

  // Codes 90 to 93 tell which step broke: close not cancelled, own exit not prevented,
  // quorvel_close declined, or no exit request let through. In a good session quorvel_close queues
  // a request with code 0, on_run lets it pass and 0 is returned.
  int run(shell::RunEventHandler on_run) override {
    shell::RunEvent ready{shell::RunEventKind::ready, std::nullopt};
    on_run(app_, ready);
    shell::WindowEvent close{shell::WindowEventKind::close_requested};
    builder_.window_event_handler(app_, app_.window, close);
    if (!close.close_cancelled) return 90;
    shell::RunEvent own{shell::RunEventKind::exit_requested, std::nullopt};
    on_run(app_, own);
    if (!own.exit_prevented) return 91;
    shell::CommandCall call{"quorvel_close", nlohmann::json::object(), &app_.window, shell::Reply(nullptr)};
    if (!builder_.command_handler(app_, call)) return 92;
    for (int code : app_.exit_requests) {
      shell::RunEvent exit{shell::RunEventKind::exit_requested, code};
      on_run(app_, exit);
      if (!exit.exit_prevented) return code;
    }
    return 93;
  }

 private:
  FakeApp& app_;
  shell::AppBuilder builder_;
};

class FakePlatform final : public shell::Platform {
 public:
  std::shared_ptr<shell::Dialogs> dialog_facility() override { return borrowed(app.dialogs_fake); }
  std::shared_ptr<shell::Clipboard> clipboard_facility() override { return borrowed(app.clipboard_fake); }
  std::shared_ptr<const AssetTable> asset_table() override { return nullptr; }

  Result<std::unique_ptr<shell::Application>> build(shell::AppBuilder builder,
                                                    std::shared_ptr<const AppContext> context) override {
    if (!context || context->window.label != "main") return fail("no context");
    if (Status complete = builder.check_complete(); !complete) return complete.failure();
    shell::MenuBar menu = builder.menu_builder(app);
    if (Status checked = shell::check_menu(menu); !checked) return checked.failure();
    // Comes after check_menu, so the failure stands for a platform refusing a menu that passed the
    // check.
    if (menu_failure) return fail(*menu_failure);
    // Moved only now, after menu_builder has been used from it. The application refers to app, so
    // it must not outlive this platform.
    return std::unique_ptr<shell::Application>(std::make_unique<FakeApplication>(app, std::move(builder)));
  }

  FakeApp app;
  std::optional<std::string> menu_failure;
};

TEST(StartApplication, RegistersFacilitiesAndHandlersInOrder) {
  FakePlatform platform;
  shell::AppBuilder builder = make_app_builder(platform);
  EXPECT_EQ(builder.steps(), (std::vector<std::string>{"dialogs", "clipboard", "command", "window-event",
                                                       "menu", "menu-event"}));
  EXPECT_EQ(builder.dialogs.get(), &platform.app.dialogs_fake);
  EXPECT_EQ(builder.clipboard.get(), &platform.app.clipboard_fake);
  // Each start begins at 100 percent.
  builder.menu_event_handler(platform.app, shell::MenuEvent{"zoom-in"});
  // One zoom-in takes 1.0 to 1.1; a different starting scale would land on another value.
  EXPECT_DOUBLE_EQ(platform.app.window.zoom, 1.1);
}

TEST(StartApplication, ContextIsBuiltOnItsOwnThreadWithAnEightMebibyteStack) {
  pthread_t caller = pthread_self();
  std::size_t stack = 0;
  bool other_thread = false;
  // The callback measures the thread it runs on: pthread_self() inside it is the building thread,
  // not the caller.
  auto context = build_context_on_big_stack([&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    other_thread = !pthread_equal(caller, pthread_self());
    return build_app_context(nullptr);
  });
  ASSERT_TRUE(context.ok());
  EXPECT_EQ((*context)->identity.product_name, "quorvel");
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, 8u * 1024u * 1024u);

  // An exception on the other thread must come back as a failed result; one escaping a thread's
  // start function would end the process.
  auto failed = build_context_on_big_stack([]() -> AppContext { throw std::runtime_error("bad table"); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "the generated application context failed during its creation: bad table");
}

class StartApplicationExit : public ::testing::Test {
 protected:
  // The threadsafe style runs the test program anew for the child, since a bare fork copies just
  // the calling thread and could leave locks held by others.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(StartApplicationExit, EndsWithCodeZeroOnlyAfterThePageAgreed) {
  EXPECT_EXIT(
      {
        FakePlatform platform;
        start_application(platform);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(StartApplicationExit, AMenuThatCannotBeBuiltEndsWith101) {
  // The expression is anchored at both ends, so this one line must be all that standard error
  // holds.
  EXPECT_EXIT(
      {
        FakePlatform platform;
        platform.menu_failure = "menu: the platform refused item zoom-in";
        start_application(platform);
      },
      ::testing::ExitedWithCode(101), "^quorvel failed to start: menu: the platform refused item zoom-in\n$");
}

}  // namespace
}  // namespace quorvel
