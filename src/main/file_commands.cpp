/*
 * Runs the dialog commands in two stages: a pick function shows the dialog on the blocking pool,
 * then a finish function turns the choice into the reply in a worker task. after_dialog joins the
 * stages and answer_with ties the reply to the second. A cancelled dialog travels as an empty
 * choice and is a normal answer, while a dialog that threw travels as a failure and rejects the
 * call.
 */
#include "main/file_commands.hpp"

#include <fcntl.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <functional>
#include <utility>

#include "library/atomic_write.hpp"
#include "library/file_read.hpp"
#include "library/text_utf8.hpp"
#include "main/command_reply.hpp"

namespace quorvel {
namespace {

using Choice = Result<std::optional<shell::Location>>;
using Dialog = std::function<std::optional<shell::Location>()>;

// Shows the dialog on the blocking pool, then continues on a worker thread
// with the choice, or with the text of a dialog task that broke off.
void after_dialog(shell::AppHandle& app, Dialog dialog, std::function<void(Choice)> then) {
  // The caller returns at once, so both steps are moved into the task; app is held by reference
  // and must outlive the dialog.
  app.tasks().spawn_blocking([&app, dialog = std::move(dialog), then = std::move(then)] {
    // A throw is turned into a failed Choice so that the next step still runs and the page still
    // gets its answer.
    Choice choice = [&]() -> Choice {
      try {
        return dialog();
      } catch (const std::exception& e) {
        return fail(std::string("the dialog task ended abnormally: ") + e.what());
      } catch (...) {
        return fail("the dialog task ended abnormally");
      }
    }();
    // A separate task lets the blocking thread go before any file work starts.
    app.tasks().spawn([then, choice] { then(choice); });
  });
}

// Runs the step after the dialog and answers the reply with its outcome.
template <class Finish>
std::function<void(Choice)> answer_with(shell::Reply reply, std::string command, Finish finish) {
  // std::function needs a copyable callable, so whatever is captured here, the reply and the
  // finish step included, must be copyable. The command is held as a string of its own because
  // this runs long after the caller has returned.
  return [reply, command, finish](const Choice& choice) mutable {
    // Tests the outer layer only: a failure means the dialog broke off. A cancelled dialog passes
    // this test and reaches finish as nullopt.
    if (!choice) {
      reply.reject(choice.error());
      return;
    }
    answer_guarded(reply, command, [&] { return finish(*choice); });
  };
}

Status write_all_in_place(const std::filesystem::path& path, std::string_view content, SystemCalls& sys) {
  // Opening the file itself, not a replacement beside it, keeps an existing file's permissions and
  // follows a link. Mode 0666 counts only when the file is created, and the umask narrows it.
  const int fd = retry_interrupted([&] { return sys.open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
  if (fd < 0) return os_failure(errno);
  if (Status written = write_all(sys, fd, content); !written) {
    // The result of this close is ignored because the write's failure is the one to report.
    sys.close(fd);
    return written;
  }
  // A failed close can be the first news of a failed write (NFS, full disk).
  if (sys.close(fd) != 0) return os_failure(errno);
  return {};
}

}  // namespace

std::optional<shell::Location> pick_library_folder(shell::AppHandle& app) {
  return app.dialogs().pick_folder(shell::FolderDialogOptions{std::string(kFolderDialogTitle)});
}

std::optional<shell::Location> pick_text_file(shell::AppHandle& app) {
  return app.dialogs().open_file(
      shell::OpenFileDialogOptions{"", {shell::FileFilter{"Text & Markdown", {"txt", "md", "markdown"}}}});
}

std::optional<shell::Location> pick_save_path(shell::AppHandle& app, const std::string& suggested_name) {
  // The name is only a suggestion; the path that comes back decides where the text goes.
  return app.dialogs().save_file(shell::SaveFileDialogOptions{"", suggested_name});
}

Result<ordered_json> finish_choose_folder(const std::optional<shell::Location>& chosen,
                                          const PathResolver& folders, SystemCalls& sys) {
  // Cancelling answers null and leaves the pointer file as it was.
  if (!chosen) return ordered_json(nullptr);
  if (!chosen->is_path()) return fail(std::string(kUnsupportedFolderPath));
  const std::filesystem::path& folder = *chosen->path;
  // A lossy text in the pointer file would name a folder that does not exist.
  if (!is_valid_utf8(folder.native())) return fail(std::string(kFolderPathNotUtf8));
  // Checked before the pointer file is touched, so a folder that fails the check leaves the
  // earlier choice in force.
  if (Status usable = check_configured_library(folder, sys); !usable) return usable.failure();

  Result<std::filesystem::path> pointer = library_pointer_path(folders);
  if (!pointer) return pointer.failure();
  // The pointer's own folder may not exist yet, for example on a first run.
  if (Status made = create_folder_tree(pointer->parent_path(), sys); !made) return made.failure();
  // The file holds the path's bare bytes, with no newline added.
  if (Status written = write_file_atomic(*pointer, folder.native(), sys); !written)
    return written.failure();
  // The UTF-8 check above matters here too: the JSON library throws when it serializes a string
  // that is not valid UTF-8.
  return ordered_json(folder.native());
}

Result<ordered_json> finish_open_file(const std::optional<shell::Location>& chosen) {
  if (!chosen) return ordered_json(nullptr);
  if (!chosen->is_path()) return fail(std::string(kUnsupportedPath));
  Result<std::string> content = read_utf8_file(*chosen->path);
  if (!content) return content.failure();
  std::filesystem::path name = chosen->path->filename();
  ordered_json opened;
  // filename() is empty for a path that ends in a slash: "/tmp/" gives "untitled", while
  // "/tmp/a.md" gives "a.md".
  opened["name"] = name.empty() ? std::string("untitled") : path_display_text(name);
  opened["content"] = std::move(*content);
  return opened;
}

Result<ordered_json> finish_save_as(const std::optional<shell::Location>& chosen,
                                    std::string_view content, SystemCalls& sys) {
  // Cancelling answers false, which the page can tell from the file name, a string, that a
  // finished save gives.
  if (!chosen) return ordered_json(false);
  if (!chosen->is_path()) return fail(std::string(kUnsupportedPath));
  if (Status written = write_all_in_place(*chosen->path, content, sys); !written)
    return written.failure();
  // The writer may have renamed it in the dialog: the page names what was written.
  return ordered_json(path_display_text(chosen->path->filename()));
}

void cmd_choose_folder(shell::AppHandle& app, shell::Reply reply, SystemCalls& sys) {
  // Both app and sys are captured by reference and are used only after this function has returned,
  // so they must outlive the open dialog.
  after_dialog(app, [&app] { return pick_library_folder(app); },
               answer_with(std::move(reply), "quorvel_choose_folder",
                           [&app, &sys](const std::optional<shell::Location>& chosen) {
                             return finish_choose_folder(chosen, app.paths(), sys);
                           }));
}

void cmd_open_file(shell::AppHandle& app, shell::Reply reply) {
  // This finish step needs nothing but the choice, so the function itself is passed without a
  // closure.
  after_dialog(app, [&app] { return pick_text_file(app); },
               answer_with(std::move(reply), "quorvel_open_file", &finish_open_file));
}

void cmd_save_as(shell::AppHandle& app, shell::Reply reply, std::string name, std::string content,
                 SystemCalls& sys) {
  // The name goes to the dialog step and the content waits in the finish step, so nothing is
  // written before a path is chosen.
  after_dialog(app, [&app, name = std::move(name)] { return pick_save_path(app, name); },
               answer_with(std::move(reply), "quorvel_save_as",
                           [&sys, content = std::move(content)](const std::optional<shell::Location>& chosen) {
                             return finish_save_as(chosen, content, sys);
                           }));
}

}  // namespace quorvel
