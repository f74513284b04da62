/*
 * Shows file dialogs for callers on other threads, guards file choosers against stray key
 * releases, and writes text to the clipboard. Each dialog method fills a job, which run_dialog
 * posts to the default main context before it blocks on the job's future. On the loop, show_dialog
 * builds the chooser from the job, and on_response reads the choice and fulfils the promise that
 * wakes the caller.
 */
#include "shell/gtk/gtk_facilities.hpp"

#include <gtk/gtk.h>

#include <cctype>
#include <future>
#include <memory>
#include <stdexcept>
#include <utility>

#include "shell/gtk/glib_holders.hpp"

namespace quorvel::shell::gtk {
namespace {

// Has one owner at a time: the caller until run_dialog releases it, then the raw pointer passed
// through the idle callback and the signal, and last on_response, which frees it.
struct DialogJob {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title;
  std::string suggested_name;
  std::vector<FileFilter> filters;
  std::promise<std::optional<Location>> answer;
};

std::optional<Location> chosen_location(GtkFileChooser* chooser) {
  // A choice with no local path gives no file name, only a URI, so the name is tried first and the
  // address is the fallback.
  if (GText name{gtk_file_chooser_get_filename(chooser)}) return Location::from_path(std::filesystem::path(name.get()));
  if (GText uri{gtk_file_chooser_get_uri(chooser)}) return Location::from_address(std::string(uri.get()));
  return std::nullopt;
}

// Takes back the dialog's reference that show_dialog left to it.
void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // GLib holds its own reference during the emission, so dropping this one when the handler
  // returns does not pull the dialog from under it.
  auto owned = GObjectRef<GtkNativeDialog>::adopt(dialog);
  std::unique_ptr<DialogJob> job(static_cast<DialogJob*>(data));
  std::optional<Location> result;
  if (response == GTK_RESPONSE_ACCEPT) result = chosen_location(GTK_FILE_CHOOSER(dialog));
  // Cancelling or closing the dialog also gets here, with an empty result: the waiting thread
  // sleeps until the promise is fulfilled.
  job->answer.set_value(std::move(result));
}

gboolean show_dialog(gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
  GtkFileChooserNative* native = gtk_file_chooser_native_new(job->title.empty() ? nullptr : job->title.c_str(),
                                                             nullptr, job->action, nullptr, nullptr);
  // No owner window: the main window stays usable while the dialog is open.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), FALSE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  // Lets the writer choose places without a local path, which chosen_location then returns by
  // address.
  gtk_file_chooser_set_local_only(chooser, FALSE);
  if (job->action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!job->suggested_name.empty()) gtk_file_chooser_set_current_name(chooser, job->suggested_name.c_str());
  }
  for (const auto& f : job->filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, case_insensitive_pattern(ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
  g_signal_connect(native, "response", G_CALLBACK(on_response), job);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
  // The native object is not a widget itself, so its dialog can be guarded only by way of the list
  // of toplevels.
  guard_file_choosers();
  return G_SOURCE_REMOVE;
}

std::optional<Location> run_dialog(std::unique_ptr<DialogJob> job) {
  // The loop's thread would wait here for an idle callback that only it can run, and so would
  // never wake.
  if (g_main_context_is_owner(g_main_context_default()))
    throw std::logic_error("a file dialog was asked for on the event-loop thread");
  // The future has to be taken before the job is posted: the loop may answer and free the job
  // before g_idle_add has even returned here.
  auto answer = job->answer.get_future();
  g_idle_add(&show_dialog, job.release());
  return answer.get();
}

// GTK's file chooser hands its focus to a location entry that is not
// realized: a new one (Ctrl+L, or typing a path) until its first frame, and
// one it dropped when Enter opened the typed folder. The release of the key
// that did it then goes to that entry, a gtk_widget_event critical on
// stderr. Such a release means nothing to the entry and stops at the window.
gboolean stop_release_for_unrealized_focus(GtkWidget* window, GdkEvent*, gpointer) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  // Connected handlers run before the window's own one, which would pass the key to the focus;
  // TRUE ends the emission before that.
  return focus && !gtk_widget_get_realized(focus) ? TRUE : FALSE;
}

}  // namespace

void guard_file_choosers() {
  GList* tops = gtk_window_list_toplevels();
  for (GList* t = tops; t; t = t->next) {
    GObject* window = G_OBJECT(t->data);
    // The data key marks windows that already have the handler, so calling this again for the same
    // dialog does not connect it twice.
    if (!GTK_IS_FILE_CHOOSER_DIALOG(window) || g_object_get_data(window, "quorvel-release-guard")) continue;
    g_object_set_data(window, "quorvel-release-guard", window);
    g_signal_connect(window, "key-release-event", G_CALLBACK(&stop_release_for_unrealized_focus), nullptr);
  }
  // Frees only the list; the windows in it belong to GTK.
  g_list_free(tops);
}

std::string case_insensitive_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    // A negative char passed to isalpha or the case functions is undefined behaviour, so bytes
    // above 127 go through unsigned char.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else if (c == '[' || c == ']' || c == '*' || c == '?') {
      // Inside a class a wildcard stands for itself: "a*" becomes "*.[aA][*]", while a digit needs
      // no class, so "mp3" becomes "*.[mM][pP]3".
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

std::optional<Location> GtkDialogs::pick_folder(const FolderDialogOptions& options) {
  auto job = std::make_unique<DialogJob>();
  job->action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  job->title = options.title;
  return run_dialog(std::move(job));
}

std::optional<Location> GtkDialogs::open_file(const OpenFileDialogOptions& options) {
  auto job = std::make_unique<DialogJob>();
  job->action = GTK_FILE_CHOOSER_ACTION_OPEN;
  job->title = options.title;
  job->filters = options.filters;
  return run_dialog(std::move(job));
}

std::optional<Location> GtkDialogs::save_file(const SaveFileDialogOptions& options) {
  auto job = std::make_unique<DialogJob>();
  job->action = GTK_FILE_CHOOSER_ACTION_SAVE;
  job->title = options.title;
  job->suggested_name = options.suggested_name;
  return run_dialog(std::move(job));
}

Status GtkClipboardFacility::write_text(std::string_view text) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) return fail("the system clipboard is unavailable");
  // GTK takes the length as a gint, and -1 there means "read up to the terminating null", which a
  // string_view need not have. A size of 4294967295 would narrow to just that.
  if (text.size() > static_cast<std::size_t>(G_MAXINT)) return fail("the text is too long for the clipboard");
  gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
  return {};
}

}  // namespace quorvel::shell::gtk
