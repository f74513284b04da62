#pragma once

// The shell's facilities that the host's command bodies call on. Each is an
// interface; src/shell/gtk realises them on GTK and WebKit, tests use fakes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/result.hpp"

namespace quorvel::shell {

// What a file dialog answered: normally a file-system path; a dialog can
// also answer with an address that is not a local path (say an sftp:// URI
// of a mounted share), which the commands refuse.
struct Location {
  std::optional<std::filesystem::path> path;  // set for a local path
  std::string address;                        // the URI when there is no path

  static Location from_path(std::filesystem::path p) { return Location{std::move(p), {}}; }
  static Location from_address(std::string uri) { return Location{std::nullopt, std::move(uri)}; }
  bool is_path() const { return path.has_value(); }
  bool operator==(const Location&) const = default;
};

struct FileFilter {
  std::string name;                     // "Text & Markdown"
  std::vector<std::string> extensions;  // without dots: "txt", "md"
  bool operator==(const FileFilter&) const = default;
};

struct FolderDialogOptions {
  std::string title;  // empty: the platform's
};

struct OpenFileDialogOptions {
  std::string title;  // empty: the platform's
  std::vector<FileFilter> filters;
};

struct SaveFileDialogOptions {
  std::string title;           // empty: the platform's
  std::string suggested_name;  // prefilled file name, may be empty
};

// Native file dialogs. Every call blocks its thread until the writer closes
// the dialog and answers nullopt when the writer cancels. They are called on
// the task runner's blocking pool, never on the event-loop thread: the
// implementation shows the dialog from the event loop and waits for it, and
// the window stays usable meanwhile (no owner window, no starting folder).
// A dialog that cannot be shown at all throws; the task then ends abnormally.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual std::optional<Location> pick_folder(const FolderDialogOptions& options) = 0;
  virtual std::optional<Location> open_file(const OpenFileDialogOptions& options) = 0;
  virtual std::optional<Location> save_file(const SaveFileDialogOptions& options) = 0;
};

// The system clipboard. Called on the event-loop thread. If the access to the
// clipboard could not be set up, every write fails with that error's text.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual Status write_text(std::string_view text) = 0;
};

// One window with its web view. Called on the event-loop thread only.
class Window {
 public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;
  // Queues the web view's own printing of the page as shown; returns once
  // queued, without waiting for the print dialog.
  virtual Status print_page() = 0;
  // Sets the page zoom as a scale factor (1.0 = 100 percent).
  virtual Status set_zoom(double scale) = 0;
};

}  // namespace quorvel::shell
