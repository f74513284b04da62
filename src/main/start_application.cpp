/*
 * Takes the application from process start to process end: the handlers are wired into a builder,
 * the context is built on a thread of its own, the window claim is settled, and only then is the
 * application built and run. start_application finishes through end_process and does not return,
 * so its locals, the window claim among them, last for the whole run.
 */
#include "main/start_application.hpp"

#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "main/app_menu.hpp"
#include "main/dispatcher.hpp"
#include "main/exit_guard.hpp"
#include "main/single_window.hpp"
#include "main/thread_label.hpp"

namespace quorvel {
namespace {

// 8 * 1024 * 1024 is 8388608 bytes. The thread creation error below spells out the same size, so
// change both together.
constexpr std::size_t kContextStackBytes = 8u * 1024u * 1024u;
constexpr const char* kContextFailedText =
    "the generated application context failed during its creation";

// Shared by two threads without a lock: the creator fills in build before the thread starts and
// reads context or error only after joining it.
struct ContextJob {
  std::function<AppContext()> build;
  std::shared_ptr<const AppContext> context;
  std::string error;
};

void* context_thread(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  set_thread_label("context");
  // An exception that left a thread's start function would end the process through std::terminate,
  // so it is kept as text for the creator.
  try {
    job->context = std::make_shared<const AppContext>(job->build());
  } catch (const std::exception& e) {
    job->error = std::string(kContextFailedText) + ": " + e.what();
  } catch (...) {
    job->error = kContextFailedText;
  }
  return nullptr;
}

[[noreturn]] void fail_startup(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  end_process(shell::kFailureExitCode);
}

}  // namespace

void end_process(int code) {
  // _Exit does not flush the standard streams, so this is done by hand. It also skips static
  // destructors and atexit handlers, which could otherwise pull state from under threads that are
  // still running.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

Result<std::shared_ptr<const AppContext>> build_context_on_big_stack(
    std::function<AppContext()> build) {
  // The job lives on this stack frame, which the thread may use only because it is joined before
  // the function returns.
  ContextJob job{std::move(build), nullptr, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int err = pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread{};
  // The pthread calls return their error number and do not set errno, so err carries the first
  // failure and no thread is started after a refused stack size.
  if (err == 0) err = pthread_create(&thread, &attr, &context_thread, &job);
  pthread_attr_destroy(&attr);
  if (err != 0) return fail(std::string("unable to create thread with 8MiB stack: ") + std::strerror(err));
  pthread_join(thread, nullptr);
  // A null context means that build threw, and then error holds the text.
  if (!job.context) return fail(job.error);
  return job.context;
}

shell::AppBuilder make_app_builder(shell::Platform& platform) {
  shell::AppBuilder builder;
  builder.add_dialogs(platform.dialog_facility())
      .add_clipboard(platform.clipboard_facility())
      .on_command([](shell::AppHandle& app, shell::CommandCall& call) {
        // No environment is passed, so the commands use the process-wide lock, system calls, known
        // versions and exit flag.
        return dispatch_command(app, call);
      })
      .on_window_event(&handle_window_event)
      .menu(&build_app_menu)
      .on_menu_event([zoom_percent = std::uint32_t{100}](shell::AppHandle& app,
                                                         const shell::MenuEvent& event) mutable {
        // The zoom lives in the mutable closure and is passed by reference, so a change made for
        // one event is there for the next.
        handle_menu_event(app, event, zoom_percent);
      });
  return builder;
}

void start_application(shell::Platform& platform) {
  shell::AppBuilder builder = make_app_builder(platform);

  auto assets = platform.asset_table();
  auto context = build_context_on_big_stack([assets] { return build_app_context(assets); });
  if (!context) fail_startup(context.error());

  // Before the window is built or the library read: a second start only
  // asks for the running window. Once asked, its work is done (0); a window
  // that cannot be asked is a start that failed.
  const XdgPathResolver folders(&XdgPathResolver::process_environment, (*context)->identity.identifier);
  // Must stay in scope while the application runs, since destroying the claim closes the
  // descriptor and releases the lock.
  const WindowClaim claim = claim_window(folders);
  // An unchecked claim prints its reason too, but passes both tests below and the start goes on.
  if (claim.outcome != WindowClaim::Outcome::held) std::fprintf(stderr, "%s\n", claim.message().c_str());
  if (claim.outcome == WindowClaim::Outcome::forwarded) end_process(0);
  if (claim.outcome == WindowClaim::Outcome::refused) end_process(shell::kFailureExitCode);

  auto app = platform.build(std::move(builder), *context);
  if (!app) fail_startup("quorvel failed to start: " + app.error());
  // Without the lock the file is not this process's to watch, and an unchecked claim may even have
  // an empty path.
  if (claim.outcome == WindowClaim::Outcome::held) (*app)->bring_forward_on_change(claim.file);

  int code = shell::kFailureExitCode;
  try {
    code = (*app)->run([](shell::AppHandle& handle, shell::RunEvent& event) {
      // Uses the default guard, the same flag that quorvel_close sets through the dispatcher's
      // default environment.
      handle_run_event(handle, event);
    });
  } catch (const std::exception& e) {
    fail_startup(std::string(e.what()));
  } catch (...) {
    fail_startup("quorvel: unrecoverable error on thread " + thread_label());
  }
  // The application stays alive: its pools are not joined (a dialog may be open).
  end_process(code);
}

}  // namespace quorvel
