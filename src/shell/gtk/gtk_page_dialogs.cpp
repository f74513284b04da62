/*
 * Puts the page's script questions on screen as GTK message boxes without blocking the loop.
 * on_script_dialog builds the box and returns at once, and the reference it keeps to the question
 * holds the page back. The response handler stores the answer and destroys the box; the destroy
 * handler closes the question, so every ending goes through that one place. File choosers are left
 * to WebKit and only guarded.
 */
#include "shell/gtk/gtk_page_dialogs.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "shell/gtk/gtk_facilities.hpp"

namespace quorvel::shell::gtk {
namespace {

// One question on screen; the page waits for it until the dialog is gone.
struct PageQuestion {
  WebKitScriptDialog* asked = nullptr;  // referenced until closed
  GtkWidget* entry = nullptr;           // the text question's answer field
};

void on_question_response(GtkDialog* box, gint response, gpointer data) {
  auto* question = static_cast<PageQuestion*>(data);
  // Escape and the window's close button send other response codes, so anything but the OK button
  // counts as a refusal.
  bool ok = response == GTK_RESPONSE_OK;
  switch (webkit_script_dialog_get_dialog_type(question->asked)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(question->asked, ok);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Left without a text, the page's prompt answers null: dismissed.
      if (ok) webkit_script_dialog_prompt_set_text(question->asked, gtk_entry_get_text(GTK_ENTRY(question->entry)));
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      break;
  }
  // Must come last: it runs on_question_destroyed, which lets the page go on and frees `question`,
  // so the answer has to be stored by then.
  gtk_widget_destroy(GTK_WIDGET(box));
}

// However the dialog ends (answered, or with its window), the page goes on.
void on_question_destroyed(GtkWidget*, gpointer data) {
  std::unique_ptr<PageQuestion> question(static_cast<PageQuestion*>(data));
  // Closing delivers the stored answer to the page, and it needs the reference that the next line
  // gives up.
  webkit_script_dialog_close(question->asked);
  webkit_script_dialog_unref(question->asked);
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* asked, gpointer data) {
  const auto* application_name = static_cast<const std::string*>(data);
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(asked);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // For a view that is in no window, gtk_widget_get_toplevel returns the topmost widget it finds,
  // which is not a GtkWindow; the box then has no owner.
  GtkWindow* owner = gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
  // The page's text goes in through "%s", so a percent sign in it is shown and not read as a
  // format.
  GtkWidget* box = gtk_message_dialog_new(owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
                                          GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(asked));
  gtk_window_set_title(GTK_WINDOW(box), application_name->c_str());
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT) gtk_dialog_add_button(GTK_DIALOG(box), "_Cancel", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(box), "_OK", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);

  auto question = std::make_unique<PageQuestion>();
  question->asked = webkit_script_dialog_ref(asked);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    question->entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(question->entry), webkit_script_dialog_prompt_get_default_text(asked));
    // Enter in the field gives the box's default response, OK.
    gtk_entry_set_activates_default(GTK_ENTRY(question->entry), TRUE);
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
    gtk_box_pack_end(GTK_BOX(area), question->entry, FALSE, FALSE, 0);
    // Presenting the box does not show children added to it by hand.
    gtk_widget_show(question->entry);
  }
  g_signal_connect(box, "response", G_CALLBACK(&on_question_response), question.get());
  // Both handlers share the one object, but only the destroy handler owns it, hence get() above
  // and release() here.
  g_signal_connect(box, "destroy", G_CALLBACK(&on_question_destroyed), question.release());
  gtk_window_present(GTK_WINDOW(box));
  return TRUE;
}

// WebKit's own handler, which runs after this one, shows the chooser; the
// guard goes on before the writer's first key can reach it.
gboolean guard_shown_choosers(gpointer) {
  guard_file_choosers();
  return G_SOURCE_REMOVE;
}

gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest*, gpointer) {
  // High priority runs ahead of GDK's events, so key events already queued wait until the guard is
  // on.
  g_idle_add_full(G_PRIORITY_HIGH, &guard_shown_choosers, nullptr, nullptr);
  return FALSE;
}

}  // namespace

void serve_page_dialogs(WebKitWebView* view, const std::string& application_name) {
  // The signal carries the string's address, not a copy; the cast only satisfies gpointer, and the
  // handler reads it as const.
  g_signal_connect(view, "script-dialog", G_CALLBACK(&on_script_dialog), const_cast<std::string*>(&application_name));
  g_signal_connect(view, "run-file-chooser", G_CALLBACK(&on_run_file_chooser), nullptr);
}

}  // namespace quorvel::shell::gtk
