// The window test host: the product's start-up (same builder, dispatcher,
// guards and menu) on the GTK shell, with scripted file dialogs, three test
// commands, and a line protocol that lets tests/window drive the window the
// way a writer would. One JSON object per line on standard input; answers
// and events as JSON lines on standard output. What it does to the window
// itself is the GTK shell's window driver (shell/gtk/gtk_window_driver.hpp).
//
//   quorvel-window-host [--assets DIR] [--open-file PATH] [--save-file PATH] [--folder PATH]
//   quorvel-window-host --native-dialogs
//
// --assets serves DIR's files uncompressed, with DIR/digests.json holding
// { "global": [...], "pages": { "/index.html": [...] } }; without it the
// embedded page is served. A dialog without a scripted answer is cancelled;
// --native-dialogs keeps the shell's own file dialogs, which the test looks
// at (`file-dialogs`) and cancels or accepts (`cancel-file-dialog`).

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app-config/app_context.hpp"
#include "main/exit_guard.hpp"
#include "main/start_application.hpp"
#include "shell/default_platform.hpp"
#include "shell/gtk/gtk_window_driver.hpp"

namespace {

using nlohmann::json;
using namespace quorvel;

// The flush is needed because standard output to a pipe is buffered, and the test would wait for a
// line still held here. dump() escapes line breaks inside strings, so one object stays on one
// line. Text and newline go out in one call, which keeps lines from the dialog and loop threads
// apart.
void emit_line(const json& line) {
  std::string text = line.dump();
  std::fprintf(stdout, "%s\n", text.c_str());
  std::fflush(stdout);
}

// Gives nullopt when the file cannot be opened; an empty file gives an empty string, so the two
// cases stay distinct.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DirectoryAssets final : public AssetTable {
 public:
  explicit DirectoryAssets(std::string dir) : dir_(std::move(dir)) {
    // With exceptions turned off, malformed text parses to a discarded value. That is not an
    // object, so digests() returns an empty list, just as it does when the file is absent.
    if (auto text = read_file(dir_ + "/digests.json")) digests_ = json::parse(*text, nullptr, false);
  }
  std::optional<std::string> get(std::string_view key) const override {
    // Two dots anywhere refuse the key, even inside a name such as "/a..b.js", so a key cannot
    // step up out of the directory.
    if (key.find("..") != std::string_view::npos) return std::nullopt;
    // The key is appended as it stands and has to bring its own slash: "/index.html" with the
    // directory "out" reads "out/index.html".
    return read_file(dir_ + std::string(key));
  }
  std::vector<std::string> digests(std::string_view html_key) const override {
    std::vector<std::string> out;
    if (!digests_.is_object()) return out;
    // Global digests come first, then those of the page. With "global" holding g and "/index.html"
    // holding p, that key gives g, p, and a key without an entry gives g alone.
    for (const auto& d : digests_.value("global", json::array())) out.push_back(d.get<std::string>());
    auto pages = digests_.value("pages", json::object());
    if (auto it = pages.find(std::string(html_key)); it != pages.end())
      for (const auto& d : *it) out.push_back(d.get<std::string>());
    return out;
  }

 private:
  std::string dir_;
  json digests_;
};

struct Answers {
  std::optional<std::string> open_file, save_file, folder;
};

// Replaces the native dialogs with answers fixed at start. A call reports what it was asked and
// returns at once, and the same dialog gets the same answer each time it is shown.
class ScriptedDialogs final : public shell::Dialogs {
 public:
  explicit ScriptedDialogs(Answers answers) : answers_(std::move(answers)) {}
  std::optional<shell::Location> pick_folder(const shell::FolderDialogOptions& o) override {
    return answer("folder", o.title, answers_.folder);
  }
  std::optional<shell::Location> open_file(const shell::OpenFileDialogOptions& o) override {
    json filters = json::array();
    for (const auto& f : o.filters) filters.push_back({{"name", f.name}, {"extensions", f.extensions}});
    // This line goes out before the "dialog" line from answer(), so a test that waits for "dialog"
    // already has the filters.
    emit_line({{"event", "dialog-filters"}, {"filters", filters}});
    return answer("open", o.title, answers_.open_file);
  }
  std::optional<shell::Location> save_file(const shell::SaveFileDialogOptions& o) override {
    emit_line({{"event", "dialog-suggested"}, {"name", o.suggested_name}});
    return answer("save", o.title, answers_.save_file);
  }

 private:
  std::optional<shell::Location> answer(const char* kind, const std::string& title,
                                        const std::optional<std::string>& path) {
    // on_loop_thread lets the test see whether the dialog was called from the event loop's thread,
    // which a native dialog would block while it waits.
    emit_line({{"event", "dialog"}, {"kind", kind}, {"title", title}, {"on_loop_thread",
               shell::gtk::on_event_loop_thread()}});
    if (!path) return std::nullopt;
    return shell::Location::from_path(*path);
  }
  Answers answers_;
};

const char* run_kind(shell::RunEventKind kind) {
  switch (kind) {
    case shell::RunEventKind::ready: return "ready";
    case shell::RunEventKind::exit_requested: return "exit_requested";
    case shell::RunEventKind::exiting: return "exiting";
    default: return "other";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> assets_dir;
  Answers answers;
  bool native_dialogs = false;
  // Apart from --native-dialogs, an argument takes the next one as its value. An unknown flag uses
  // up its value too: in "--x a --folder /tmp/l" the pair "--x a" is dropped and the folder is
  // still set. A last flag without a value ends the loop.
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (flag == "--native-dialogs") {
      native_dialogs = true;
      continue;
    }
    if (i + 1 >= argc) break;
    std::string value = argv[++i];
    if (flag == "--assets") assets_dir = value;
    else if (flag == "--open-file") answers.open_file = value;
    else if (flag == "--save-file") answers.save_file = value;
    else if (flag == "--folder") answers.folder = value;
  }
  std::unique_ptr<shell::Platform> platform;
  try {
    platform = shell::make_default_platform();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel failed to start: %s\n", e.what());
    return shell::kFailureExitCode;
  }
  shell::AppBuilder builder = make_app_builder(*platform);
  // This has to follow make_app_builder, which registers the platform's own dialogs, and precede
  // the build, which takes the builder away.
  if (!native_dialogs) builder.dialogs = std::make_shared<ScriptedDialogs>(answers);
  // The product's handler is kept and called for names that are not test commands, so its result,
  // including false for an unknown name, passes through unchanged.
  auto product_commands = builder.command_handler;
  builder.command_handler = [product_commands](shell::AppHandle& app, shell::CommandCall& call) {
    if (call.command == "test_echo") {
      call.reply.resolve(json{{"echo", call.args}, {"sync", true}});
      return true;
    }
    if (call.command == "test_async") {
      // The reply moves into the task, so the handler returns true before the answer exists. The
      // arguments are copied because the call need not outlive the handler.
      app.tasks().spawn([reply = std::move(call.reply), args = call.args]() mutable {
        reply.resolve(json{{"echo", args}, {"sync", false}});
      });
      return true;
    }
    if (call.command == "test_fail") {
      call.reply.reject("the test command failed on purpose");
      return true;
    }
    return product_commands(app, call);
  };
  auto product_window_events = builder.window_event_handler;
  builder.window_event_handler = [product_window_events](shell::AppHandle& app, shell::Window& w,
                                                         shell::WindowEvent& event) {
    // The product's handler decides first; reported any earlier, close_cancelled would not yet
    // show its decision.
    product_window_events(app, w, event);
    if (event.kind == shell::WindowEventKind::close_requested)
      emit_line({{"event", "close-requested"}, {"cancelled", event.close_cancelled}});
  };

  std::shared_ptr<const AssetTable> assets =
      assets_dir ? std::make_shared<DirectoryAssets>(*assets_dir) : platform->asset_table();
  auto context = std::make_shared<const AppContext>(build_app_context(assets));
  auto app = platform->build(std::move(builder), context);
  if (!app) {
    std::fprintf(stderr, "quorvel failed to start: %s\n", app.error().c_str());
    return shell::kFailureExitCode;
  }
  int code = (*app)->run([](shell::AppHandle& handle, shell::RunEvent& event) {
    // The driver starts at the ready event and writes through emit_line, so its answers share the
    // output format of the events here.
    if (event.kind == shell::RunEventKind::ready) shell::gtk::drive_window(handle, kMainWindowLabel, &emit_line);
    // The guard runs before the line is written, so "prevented" carries its decision on an exit
    // request.
    handle_run_event(handle, event);
    emit_line({{"event", "run"}, {"kind", run_kind(event.kind)}, {"prevented", event.exit_prevented},
               {"code", event.exit_code ? json(*event.exit_code) : json(nullptr)}});
  });
  end_process(code);
}
