#pragma once

// The commands that show a native file dialog: choose the library
// folder, import a text file, save an exported text. Each dialog waits on
// the task runner's blocking pool; the rest runs on a worker thread. None
// takes the storage lock.

#include <optional>
#include <string>
#include <string_view>

#include "library/json_io.hpp"
#include "library/location.hpp"
#include "library/result.hpp"
#include "library/system_calls.hpp"
#include "shell/app.hpp"

namespace quorvel {

inline constexpr std::string_view kFolderDialogTitle = "Choose quorvel autosave folder";
inline constexpr std::string_view kUnsupportedFolderPath = "unsupported folder path";
inline constexpr std::string_view kUnsupportedPath = "unsupported path";
inline constexpr std::string_view kFolderPathNotUtf8 = "The chosen folder's path is not valid UTF-8 text";

// The dialog tasks: the writer's choice, or nullopt when cancelled.
std::optional<shell::Location> pick_library_folder(shell::AppHandle& app);
std::optional<shell::Location> pick_text_file(shell::AppHandle& app);
std::optional<shell::Location> pick_save_path(shell::AppHandle& app, const std::string& suggested_name);

// What each command does with the dialog's answer; the reply or its text.
// The chosen folder, checked and written to the library pointer file.
Result<ordered_json> finish_choose_folder(const std::optional<shell::Location>& chosen,
                                          const PathResolver& folders, SystemCalls& sys);
// OpenedFile {name, content}.
Result<ordered_json> finish_open_file(const std::optional<shell::Location>& chosen);
// The written file's name, after writing `content` in place; false when cancelled.
Result<ordered_json> finish_save_as(const std::optional<shell::Location>& chosen,
                                    std::string_view content, SystemCalls& sys);

// The command bodies, run on a worker thread; each answers `reply` once.
void cmd_choose_folder(shell::AppHandle& app, shell::Reply reply, SystemCalls& sys);
void cmd_open_file(shell::AppHandle& app, shell::Reply reply);
void cmd_save_as(shell::AppHandle& app, shell::Reply reply, std::string name, std::string content,
                 SystemCalls& sys);

}  // namespace quorvel
