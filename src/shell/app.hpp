#pragma once

// The application shell as the host sees it. The host fills an AppBuilder
// (facilities, then handlers, in a fixed order), the platform builds the
// application from it and the application context, and running it turns the
// calling thread into the event loop until an exit goes through.
//
// What every platform must do (src/shell/gtk on Linux):
// - Deliver every page call of a program command on the event-loop thread to
//   the command handler after checking the call's per-run key (random bytes
//   made afresh at each start). A call the handler declines (returns false)
//   is rejected with command_not_found_text.
// - Check the page's calls of the shell's own facilities against
//   AppContext::capability; a refused call runs nothing.
// - Call the window-event listener for every window event and the run-event
//   listener for every run event, on the event-loop thread, and honour
//   cancel_close / prevent_exit.
// - Raise an exit request without a code on SIGINT, SIGTERM and SIGHUP, on
//   the event-loop thread, like its own wish to end.
// - Leave the page's confirm() and prompt() to the web view's own modal
//   questions; keep the web view's zoom keys off.
// - Serve the page from AppContext::assets under AppContext's policy.
// - Resolve paths() with XdgPathResolver for AppContext's identifier, and
//   count in listener_count() the page listeners the adapter registered.
// - Treat an exception escaping a handler as an unrecoverable error: write
//   its text to standard error and end the process with kFailureExitCode.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "library/location.hpp"
#include "library/result.hpp"
#include "shell/command.hpp"
#include "shell/events.hpp"
#include "shell/facilities.hpp"
#include "shell/menu.hpp"
#include "shell/task_runner.hpp"

namespace quorvel {
struct AppContext;
class AssetTable;
}  // namespace quorvel

namespace quorvel::shell {

// The exit code of a process that could not start, or whose event loop met
// an error it cannot recover from.
inline constexpr int kFailureExitCode = 101;

// The application as handlers and command bodies see it. It lives until the
// process ends. dialogs(), tasks() and paths() may be used from any thread;
// everything else on the event-loop thread only.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  virtual Dialogs& dialogs() = 0;
  virtual Clipboard& clipboard() = 0;
  virtual TaskRunner& tasks() = 0;
  // The per-user configuration and data folders named after the identifier.
  virtual const PathResolver& paths() = 0;

  // The window with this label, or nullptr when there is none (yet).
  virtual Window* find_window(std::string_view label) = 0;
  // Sends an event with a JSON payload to every listener of every page.
  virtual Status emit(std::string_view event, const nlohmann::json& payload) = 0;
  // How many page listeners an event named so would reach now.
  virtual std::size_t listener_count(std::string_view event) = 0;
  // The loop raises an exit request with this code once the current call
  // or event returns.
  virtual void request_exit(int code) = 0;
};

// Returns true when it took the call: it then answers call.reply exactly once
// (it may move the reply out). On false the shell still owns the unanswered
// call and rejects it with command_not_found_text.
using CommandHandler = std::function<bool(AppHandle&, CommandCall&)>;
// What the bridge does with one page call: hands it to the handler, and
// rejects it with command_not_found_text when the handler declines it.
void deliver_command(const CommandHandler& handler, AppHandle& app, CommandCall& call);

using WindowEventHandler = std::function<void(AppHandle&, Window&, WindowEvent&)>;
// Runs once while the application is built; throwing fails the build.
using MenuBuilder = std::function<MenuBar(AppHandle&)>;
using MenuEventHandler = std::function<void(AppHandle&, const MenuEvent&)>;
using RunEventHandler = std::function<void(AppHandle&, RunEvent&)>;

// What the host registers. Each setter records its step, so a platform (and
// a test) can see the order the host used.
class AppBuilder {
 public:
  AppBuilder& add_dialogs(std::shared_ptr<Dialogs> dialogs);
  AppBuilder& add_clipboard(std::shared_ptr<Clipboard> clipboard);
  AppBuilder& on_command(CommandHandler handler);
  AppBuilder& on_window_event(WindowEventHandler handler);
  AppBuilder& menu(MenuBuilder builder);
  AppBuilder& on_menu_event(MenuEventHandler handler);

  // "dialogs", "clipboard", "command", "window-event", "menu", "menu-event".
  const std::vector<std::string>& steps() const { return steps_; }

  // Fails with a text naming the first missing registration.
  Status check_complete() const;

  std::shared_ptr<Dialogs> dialogs;
  std::shared_ptr<Clipboard> clipboard;
  CommandHandler command_handler;
  WindowEventHandler window_event_handler;
  MenuBuilder menu_builder;
  MenuEventHandler menu_event_handler;

 private:
  std::vector<std::string> steps_;
};

class Application {
 public:
  virtual ~Application() = default;
  // Runs the event loop on the calling thread: creates the window "main",
  // loads its page, delivers calls and events. Returns the exit code of the
  // exit request that went through (0 for one without a code). Throws with
  // the shell's description when the window or its web view cannot be made.
  virtual int run(RunEventHandler on_run_event) = 0;
  // From now on, whenever another process writes or truncates `file` (a
  // second start asking for this window), the window is brought forward:
  // shown, raised and given the focus. Call before run().
  virtual void bring_forward_on_change(const std::filesystem::path& file) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual std::shared_ptr<Dialogs> dialog_facility() = 0;
  virtual std::shared_ptr<Clipboard> clipboard_facility() = 0;
  // The page files built into the executable; handed to build_app_context.
  virtual std::shared_ptr<const AssetTable> asset_table() = 0;
  // Builds the application: checks the builder, runs its menu builder once,
  // checks the menu (check_menu) and makes the menu bar. Fails with the
  // error's description; nothing is shown then.
  virtual Result<std::unique_ptr<Application>> build(AppBuilder builder,
                                                     std::shared_ptr<const AppContext> context) = 0;
};

}  // namespace quorvel::shell
