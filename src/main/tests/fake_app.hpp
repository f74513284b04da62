/*
 * Lets tests drive the command dispatcher and the event handlers without a display. FakeApp joins
 * the fakes with a real task runner; call() passes a command to dispatch_command, then blocks
 * until the reply is given, on this thread or another. On the way, dialogs take their results from
 * a queue the test filled beforehand, while clipboard, window and emit record what reached them
 * and can be told to fail. Tests then read the recorded fields directly.
 */
#pragma once

// A display-free stand-in for the shell: scripted dialogs, a recording
// clipboard and window, recorded events and exit requests, a real task
// runner and real temporary per-user folders.

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "library/tests/temp_folder.hpp"
#include "main/dispatcher.hpp"
#include "shell/app.hpp"

namespace quorvel::testing {

class FakeDialogs final : public shell::Dialogs {
 public:
  using Answer = std::function<std::optional<shell::Location>()>;

  // The answer of the next dialog, whatever its kind.
  void answer_next(std::optional<shell::Location> location) {
    answer_next_with([location] { return location; });
  }
  // Takes a function, so an answer can also throw or block instead of returning; it runs on the
  // thread that asked for the dialog.
  void answer_next_with(Answer answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
  }
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  // Written by next() under the mutex but read without it, so look at these only once the call
  // that showed the dialog has been answered.
  std::optional<shell::OpenFileDialogOptions> last_open;
  std::optional<shell::SaveFileDialogOptions> last_save;
  std::optional<shell::FolderDialogOptions> last_folder;

  std::optional<shell::Location> pick_folder(const shell::FolderDialogOptions& o) override {
    return next("folder", [&] { last_folder = o; });
  }
  std::optional<shell::Location> open_file(const shell::OpenFileDialogOptions& o) override {
    return next("open", [&] { last_open = o; });
  }
  std::optional<shell::Location> save_file(const shell::SaveFileDialogOptions& o) override {
    return next("save", [&] { last_save = o; });
  }

 private:
  // Takes the oldest scripted answer. Kind and options are recorded before the queue is checked,
  // so a dialog without an answer still appears in shown() when the logic_error is thrown.
  std::optional<shell::Location> next(const char* kind, const std::function<void()>& record) {
    Answer answer;
    {
      std::lock_guard lock(mutex_);
      shown_.emplace_back(kind);
      record();
      if (answers_.empty()) throw std::logic_error("no scripted dialog answer");
      answer = std::move(answers_.front());
      answers_.pop_front();
    }
    // Runs after the lock is released: an answer that blocks would otherwise hold up other
    // threads, and one that calls shown() or answer_next() would lock this non-recursive mutex
    // twice.
    return answer();
  }
  std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<std::string> shown_;
};

class FakeClipboard final : public shell::Clipboard {
 public:
  Status write_text(std::string_view text) override {
    // A failed write leaves content as it was.
    if (failure) return fail(*failure);
    content = std::string(text);
    return {};
  }
  std::optional<std::string> content;
  std::optional<std::string> failure;
};

class FakeWindow final : public shell::Window {
 public:
  std::string label() const override { return "main"; }
  Status print_page() override {
    if (print_failure) return fail(*print_failure);
    ++prints;
    return {};
  }
  Status set_zoom(double scale) override {
    // The attempt is recorded even when it then fails, so zoom_calls can hold more scales than
    // took effect, while zoom keeps the last one that did.
    zoom_calls.push_back(scale);
    if (zoom_failure) return fail(*zoom_failure);
    zoom = scale;
    return {};
  }
  int prints = 0;
  double zoom = 1.0;
  std::vector<double> zoom_calls;
  std::optional<std::string> print_failure;
  std::optional<std::string> zoom_failure;
};

struct Emitted {
  std::string event;
  std::string payload;  // compact JSON
  bool operator==(const Emitted&) const = default;
};

class FakeApp final : public shell::AppHandle {
 public:
  // folder must be declared before the two paths, and those before resolver: members are
  // initialised in declaration order and these use the earlier ones.
  FakeApp()
      : config_dir(folder / "config" / "app.quorvel.writer"),
        data_dir(folder / "data" / "app.quorvel.writer"),
        resolver(config_dir, data_dir) {}

  shell::Dialogs& dialogs() override { return dialogs_fake; }
  shell::Clipboard& clipboard() override { return clipboard_fake; }
  shell::TaskRunner& tasks() override { return runner; }
  const PathResolver& paths() override { return resolver; }
  shell::Window* find_window(std::string_view label) override {
    return has_window && label == "main" ? &window : nullptr;
  }
  Status emit(std::string_view event, const nlohmann::json& payload) override {
    // Recorded before the failure check, so a refused emit still counts in emitted.
    emitted.push_back({std::string(event), payload.dump()});
    if (emit_failure) return fail(*emit_failure);
    return {};
  }
  std::size_t listener_count(std::string_view event) override {
    auto it = listeners.find(std::string(event));
    return it == listeners.end() ? 0 : it->second;
  }
  void request_exit(int code) override { exit_requests.push_back(code); }

  // Sends one call through dispatch_command and waits for its answer;
  // nullopt when the dispatcher declined it.
  std::optional<shell::ReplyOutcome> call(const std::string& command, nlohmann::json args = nlohmann::json::object(),
                                          CommandEnvironment env = {}) {
    // Shared with the reply's callback, so the promise still exists if an answer arrives after the
    // wait below has given up.
    auto promise = std::make_shared<std::promise<shell::ReplyOutcome>>();
    std::future<shell::ReplyOutcome> answered = promise->get_future();
    shell::CommandCall c{command, std::move(args), has_window ? &window : nullptr,
                         shell::Reply([this, promise](shell::ReplyOutcome o) {
                           // Set before the promise, so the value is in place once the future is
                           // ready. caller_ is the thread that made this FakeApp.
                           answered_on_caller = std::this_thread::get_id() == caller_;
                           promise->set_value(std::move(o));
                         })};
    if (!dispatch_command(*this, c, env)) {
      // Read before the reject below, which itself answers the reply.
      declined_unanswered = !c.reply.answered();
      c.reply.reject("declined");  // what the shell does, so the promise is kept
      return std::nullopt;
    }
    // Bounded, so a lost reply fails the test after 60 seconds instead of hanging it.
    if (answered.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << command << " was never answered";
      return std::nullopt;
    }
    return answered.get();
  }

  TempFolder folder;
  std::filesystem::path config_dir;
  std::filesystem::path data_dir;
  FixedPathResolver resolver;
  FakeDialogs dialogs_fake;
  FakeClipboard clipboard_fake;
  FakeWindow window;
  bool has_window = true;
  // One listener each by default, so close and exit requests are held back unless a test clears
  // the map.
  std::map<std::string, std::size_t> listeners{{"quorvel-close", 1}, {"quorvel-menu", 1}};
  std::vector<Emitted> emitted;
  std::optional<std::string> emit_failure;
  std::vector<int> exit_requests;
  bool declined_unanswered = false;
  bool answered_on_caller = false;  // the last answer came on the thread that called
  std::thread::id caller_ = std::this_thread::get_id();
  // Declared last and so destroyed first, while the folder and the fakes that its tasks may use
  // still exist.
  shell::AsioTaskRunner runner{2, 2};
};

inline shell::ReplyOutcome ok(std::string json) { return {true, std::move(json)}; }
inline shell::ReplyOutcome err(std::string text) { return {false, std::move(text)}; }

}  // namespace quorvel::testing

namespace quorvel::shell {
// This and PrintTo sit in the namespace of ReplyOutcome so that GoogleTest finds them by
// argument-dependent lookup.
inline bool operator==(const ReplyOutcome& a, const ReplyOutcome& b) { return a.ok == b.ok && a.text == b.text; }
inline void PrintTo(const ReplyOutcome& o, std::ostream* os) { *os << (o.ok ? "ok " : "failed ") << o.text; }
}  // namespace quorvel::shell
