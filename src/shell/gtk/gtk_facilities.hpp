#pragma once

// The dialog and clipboard facilities on GTK.

#include "shell/facilities.hpp"

namespace quorvel::shell::gtk {

// GtkFileChooserNative dialogs. Called on the blocking pool: each call asks
// the event loop to show its dialog and waits for the writer's answer.
class GtkDialogs final : public Dialogs {
 public:
  std::optional<Location> pick_folder(const FolderDialogOptions& options) override;
  std::optional<Location> open_file(const OpenFileDialogOptions& options) override;
  std::optional<Location> save_file(const SaveFileDialogOptions& options) override;
};

class GtkClipboardFacility final : public Clipboard {
 public:
  Status write_text(std::string_view text) override;
};

// Guards every file chooser dialog now on screen (the shell's own, and the
// ones WebKit opens for the page's file inputs) against the key releases
// GTK would hand to a location entry it has not realized yet.
void guard_file_choosers();

// "*.[mM][dD]": GTK 3's glob filters match case-sensitively.
std::string case_insensitive_pattern(std::string_view extension);

}  // namespace quorvel::shell::gtk
