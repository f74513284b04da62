/*
 * Runs the application as one object that joins the window, the script bridge, the menu and the
 * task runner to the GTK main loop. Building it checks the builder and makes the menu; `run` then
 * creates the window, raises the ready event, loads the page and blocks in the loop, from where
 * callbacks drive the rest. Exit requests from the host, from a destroyed window and from signals
 * meet in `raise_exit`, which asks the host before it stops the loop. `window_alive_` and
 * `exited_` tell late callbacks whether there is still a window to touch or an exit left to raise.
 */
#include "shell/gtk/gtk_app.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "shell/bridge_protocol.hpp"
#include "shell/gtk/glib_holders.hpp"
#include "shell/gtk/gtk_asset_serving.hpp"
#include "shell/gtk/gtk_bridge.hpp"
#include "shell/gtk/gtk_bring_forward.hpp"
#include "shell/gtk/gtk_facility_calls.hpp"
#include "shell/gtk/gtk_loop.hpp"
#include "shell/gtk/gtk_main_window.hpp"
#include "shell/gtk/gtk_menu_bar.hpp"
#include "shell/gtk/gtk_predefined_actions.hpp"
#include "shell/gtk/gtk_signals.hpp"
#include "shell/gtk/gtk_web_view.hpp"

namespace quorvel::shell::gtk {
namespace {

class GtkApp final : public AppHandle, public Application {
 public:
  // `context` must not be null. The later initialisers read `context_`, not the parameter, which
  // has been moved from by then.
  GtkApp(AppBuilder builder, std::shared_ptr<const AppContext> context)
      : builder_(std::move(builder)),
        context_(std::move(context)),
        paths_(&XdgPathResolver::process_environment, context_->identity.identifier),
        window_(context_->window.label) {}

  // Completeness is checked first because the next step calls the builder's `menu_builder`. That
  // callback already receives this handle although no window exists yet, so `find_window` gives
  // null and `emit` fails inside it. A standard exception from it becomes a failure with its text.
  Status prepare() {
    Status complete = builder_.check_complete();
    if (!complete) return complete;
    try {
      menu_ = builder_.menu_builder(*this);
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    return check_menu(menu_);
  }

  // AppHandle
  Dialogs& dialogs() override { return *builder_.dialogs; }
  Clipboard& clipboard() override { return *builder_.clipboard; }
  TaskRunner& tasks() override { return tasks_; }
  const PathResolver& paths() override { return paths_; }

  // Null before the window is made and after it is destroyed, even for the right label. The
  // pointer refers to a member of this object, so callers must not delete it.
  Window* find_window(std::string_view label) override {
    return window_alive_ && label == window_.label() ? &window_ : nullptr;
  }

  Status emit(std::string_view event, const nlohmann::json& payload) override {
    if (!window_alive_) return fail("there is no page to send the event to");
    return bridge_.emit(event, payload);
  }

  std::size_t listener_count(std::string_view event) override { return bridge_.listener_count(event); }

  // Posted rather than raised here, so a listener that asks for an exit is not re-entered by the
  // exit events.
  void request_exit(int code) override {
    post_to_loop([this, code] { raise_exit(code); });
  }

  // Application
  int run(RunEventHandler on_run_event) override {
    on_run_ = std::move(on_run_event);
    // The run handler is stored before this line because an exit signal leads to `raise_exit`,
    // which calls it.
    forward_exit_signals(on_exit_signal_);
    if (context_->window.create_at_start) make_window();
    RunEvent ready{RunEventKind::ready, std::nullopt, false};
    // The host hears of readiness before the page is loaded, so what it sets up here is in place
    // before page script can invoke a command.
    guarded([&] { on_run_(*this, ready); });
    if (window_alive_) load_page();
    // Blocks until `raise_exit` quits the loop, having stored the code that is returned next.
    gtk_main();
    return exit_code_;
  }

  void bring_forward_on_change(const std::filesystem::path& file) override {
    second_starts_.watch(file, [this] {
      if (window_alive_) gtk_window_present(GTK_WINDOW(window_.toplevel));
    });
  }

 private:
  // Asks first, then announces: a handler that prevents the request leaves the loop running and a
  // later request starts afresh. For example, `request_exit(3)` raises both events with 3 and
  // makes `run` return 3, while a request without a code ends with 0.
  void raise_exit(std::optional<int> code) {
    // Several requests can be queued at once; after one has gone through, the rest must not raise
    // the events or quit the loop again.
    if (exited_) return;
    RunEvent request{RunEventKind::exit_requested, code, false};
    guarded([&] { on_run_(*this, request); });
    if (request.exit_prevented) return;
    RunEvent exiting{RunEventKind::exiting, code, false};
    guarded([&] { on_run_(*this, exiting); });
    exited_ = true;
    exit_code_ = code.value_or(0);
    gtk_main_quit();
  }

  std::string start_address() const { return std::string(kAppOrigin) + "/" + context_->window.page; }

  void load_page() {
    bridge_.forget_listeners();
    std::string uri = start_address();
    webkit_web_view_load_uri(window_.view, uri.c_str());
  }

  // ---- the window
  void make_window() {
    const MainWindowConfig& cfg = context_->window;
    GtkWidget* win = make_toplevel(cfg, context_->window_icon);

    // The window takes its own reference to the group, so the local one may go at the end of this
    // function.
    auto accel = GObjectRef<GtkAccelGroup>::adopt(gtk_accel_group_new());
    gtk_window_add_accel_group(GTK_WINDOW(win), accel.get());
    actions_.item = [this](const std::string& id) {
      MenuEvent event{id};
      guarded([&] { builder_.menu_event_handler(*this, event); });
    };
    actions_.predefined = [this](PredefinedAction action) {
      if (window_alive_) run_predefined_action(action, window_.toplevel, window_.view, context_->identity);
    };
    MenuBarWidgets menu = make_menu_bar(menu_, accel.get(), actions_);

    WebKitWebView* view = make_web_view();
    if (!view) throw std::runtime_error("the web view could not be created");
    // The event lives on this stack frame and its mark is read after the handler returns; true
    // keeps the window open.
    window_.on_close_request = [this] {
      WindowEvent event{WindowEventKind::close_requested, false};
      guarded([&] { builder_.window_event_handler(*this, window_, event); });
      return event.close_cancelled;
    };
    // The handler runs while `window_alive_` is still true, so it can still look the window up by
    // label. Afterwards the flag and the view pointer are cleared, which stops later callbacks
    // from using widgets that are gone.
    window_.on_destroyed = [this] {
      WindowEvent event{WindowEventKind::destroyed, false};
      guarded([&] { builder_.window_event_handler(*this, window_, event); });
      window_alive_ = false;
      window_.view = nullptr;
      // The last window is gone: the shell itself wants to end.
      request_exit_without_code();
    };
    window_alive_ = true;
    fill_main_window(window_, cfg, win, std::move(menu), view);
  }

  // Posted so that the exit events come after the destroy callback has returned.
  void request_exit_without_code() {
    post_to_loop([this] { raise_exit(std::nullopt); });
  }

  // ---- the web view
  WebKitWebView* make_web_view() {
    GObjectRef<WebKitWebContext> web_context = make_web_context();
    serve_app_scheme(web_context.get(), context_);
    auto content = GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    bridge_.attach(content.get());
    return make_page_view(web_context.get(), content.get(), web_view_hooks_);
  }

  void run_facility(const BridgeMessage& message, Reply reply) {
    FacilityScope scope{*context_, window_.label(), window_.toplevel, builder_.dialogs, *builder_.clipboard, tasks_};
    run_facility_call(message, std::move(reply), scope);
  }

  AppBuilder builder_;
  // Declared ahead of `paths_`, `window_`, `bridge_` and `web_view_hooks_` because their
  // initialisers read it, and members are initialised in declaration order.
  std::shared_ptr<const AppContext> context_;
  AsioTaskRunner tasks_;
  XdgPathResolver paths_;
  MainWindow window_;
  ScriptBridge bridge_{
      *context_, window_, [this](CommandCall& call) { deliver_command(builder_.command_handler, *this, call); },
      [this](const BridgeMessage& message, Reply reply) { run_facility(message, std::move(reply)); }};
  MenuBar menu_;
  MenuActions actions_;
  RunEventHandler on_run_;
  std::function<void()> on_exit_signal_ = [this] { raise_exit(std::nullopt); };
  WebViewHooks web_view_hooks_{
      // The library on disk is whole; a fresh page picks it up again.
      .process_ended = [this] { if (window_alive_ && !exited_) load_page(); },
      // A new document starts without listeners.
      .document_committed = [this] { bridge_.forget_listeners(); },
      .application_name = context_->identity.product_name,
  };
  ChangeWatch second_starts_;
  // Guards each use of the window's widgets: set in `make_window`, cleared once the destroyed
  // event has been delivered.
  bool window_alive_ = false;
  bool exited_ = false;
  int exit_code_ = 0;
};

}  // namespace

// The null check comes before construction because the constructor dereferences the context. If
// preparing fails, the half-ready application is destroyed here and the caller gets the failure.
Result<std::unique_ptr<Application>> build_gtk_application(AppBuilder builder,
                                                           std::shared_ptr<const AppContext> context) {
  if (!context) return fail("no application context");
  auto app = std::make_unique<GtkApp>(std::move(builder), std::move(context));
  Status prepared = app->prepare();
  if (!prepared) return prepared.failure();
  return std::unique_ptr<Application>(std::move(app));
}

}  // namespace quorvel::shell::gtk
