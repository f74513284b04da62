#include "main/start_application.hpp"

#include <pthread.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "library/tests/temp_folder.hpp"
#include "main/single_window.hpp"
#include "main/tests/fake_app.hpp"

namespace quorvel {
namespace {

using testing::FakeApp;

// The per-user folders of this process and of its death-test children
// (which inherit the environment) lie in a temporary folder: start-up
// locks a file there, never in the real home.
struct TemporaryHome {
  TemporaryHome() {
    if (std::getenv("QUORVEL_TEST_HOME") != nullptr) return;  // a child: its parent's folder
    folder.emplace();
    ::setenv("QUORVEL_TEST_HOME", folder->path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder->path() / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder->path() / "config").c_str(), 1);
  }
  std::optional<testing::TempFolder> folder;
};
const TemporaryHome temporary_home;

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

  void bring_forward_on_change(const std::filesystem::path& file) override { watched_ = file; }

  int run(shell::RunEventHandler on_run) override {
    // The start that holds the library's window watches the lock file.
    if (watched_.filename() != kWindowLockName) return 94;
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
  std::filesystem::path watched_;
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

// While a window holds the library, a second start neither builds nor
// runs anything: it asks that window forward and ends with code 0.
TEST_F(StartApplicationExit, ASecondStartAsksTheRunningWindowForwardAndEndsWithZero) {
  // The child runs this body again from the start: its own claim finds the
  // lock held and is let go.
  const WindowClaim running = claim_window(XdgPathResolver());
  EXPECT_EXIT(
      {
        FakePlatform platform;
        platform.menu_failure = "a second start must not build the application";
        start_application(platform);
      },
      ::testing::ExitedWithCode(0), "^The library is open in another window; that window was brought forward.\n$");
  EXPECT_EQ(running.outcome, WindowClaim::Outcome::held) << running.reason;
}

}  // namespace
}  // namespace quorvel
