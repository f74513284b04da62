/*
 * Lets a test steer a live GTK window through JSON lines. watch() connects handlers to the web
 * view and to standard input; on_stdin parses each line and handle() picks a branch by the
 * request's `op`. Every answer carries the `id` of its request; most go out before handle()
 * returns, while eval and print-to-file answer later from a GLib callback, so answers can overtake
 * each other. Lines with an `event` member come unasked from the signal handlers. The answer-*
 * requests only store what a later signal will find in `questions` or `page_files`, so a test has
 * to send them before the page asks. This shared state has no lock, so it relies on its users
 * running on the event-loop thread.
 */
#include "shell/gtk/gtk_window_driver.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/glib_holders.hpp"
#include "shell/gtk/window_access.hpp"

namespace quorvel::shell::gtk {
namespace {

using nlohmann::json;

LineSink sink;
void emit_line(const json& line) { sink(line); }

// Records every policy violation from the document's first moment on.
const char* kViolationRecorder = R"js(
  window.__violations = [];
  window.addEventListener('securitypolicyviolation', (e) => {
    window.__violations.push({ directive: e.violatedDirective, blocked: e.blockedURI, sample: e.sample });
  });
)js";

// The page's OK/Cancel and text questions, answered as the test asked
// (`answer-questions`) in place of the shell's own dialogs, whose handler
// is held back from then on; until then the shell asks them.
struct QuestionAnswers {
  bool confirm = false;
  // Nullopt dismisses the prompt, while an empty string is an answer of its own.
  std::optional<std::string> prompt;
  // Goes from false to true once and never back, which keeps the shell's handler from being
  // blocked a second time.
  bool set = false;
  // GLib never gives out 0 as a handler id, so 0 means that the shell had no handler to hold back.
  gulong shell_handler = 0;
};
QuestionAnswers questions;

// Borrowed pointers, filled by watch(). While `window` is null the widgets are null too.
struct Host {
  shell::AppHandle* app = nullptr;
  shell::Window* window = nullptr;
  shell::gtk::WindowWidgets widgets;
  std::string pending_line;
};
Host host;

// Usable only after watch() has filled the widgets.
WebKitWebView* view() { return WEBKIT_WEB_VIEW(host.widgets.web_view); }

// The third member is named `value` or `error` depending on `ok`: answer(3, false, "no window")
// gives {"id":3,"ok":false,"error":"no window"}.
void answer(const json& id, bool ok, const json& value) {
  emit_line({{"id", id}, {"ok", ok}, {ok ? "value" : "error", value}});
}

void on_script_done(GObject* object, GAsyncResult* result, gpointer data) {
  // Takes over the id that handle() allocated for the eval, so it is freed on the failure path as
  // well.
  std::unique_ptr<json> id(static_cast<json*>(data));
  GError* error = nullptr;
  auto value = GObjectRef<JSCValue>::adopt(
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(object), result, &error));
  // No value means that the script threw or could not run; `error` then usually holds the reason,
  // and it is ours to free.
  if (!value) {
    answer(*id, false, error ? error->message : "script failed");
    if (error) g_error_free(error);
    return;
  }
  // JSON has no undefined, so a script that returns nothing is answered with null, and so is a
  // value that yields no JSON text.
  json out = nullptr;
  if (!jsc_value_is_undefined(value.get())) {
    GText text(jsc_value_to_json(value.get(), 0));
    if (text) out = json::parse(text.get(), nullptr, false);
  }
  answer(*id, true, out);
}

// Shared by print-to-file and the page's own printing. The path has to be absolute:
// g_filename_to_uri returns null for a relative one, and the settings would then carry no output
// address.
GObjectRef<GtkPrintSettings> pdf_print_settings(const std::string& path) {
  auto settings = GObjectRef<GtkPrintSettings>::adopt(gtk_print_settings_new());
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  GText uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  return settings;
}

// The page's own printing (window.print) and its file inputs, answered as
// the test asked (`answer-page-print`, `answer-file-chooser`) and never
// with a dialog; the product leaves both to WebKit's own dialogs, and so
// does the test host for file inputs after `answer-file-chooser` with
// `native` true.
struct PageFileAnswers {
  std::optional<std::string> print_path;  // none: the print request is dropped
  std::vector<std::string> chosen;        // empty: the file choice is cancelled
  bool native = false;                    // WebKit's own chooser opens
};
// As it starts out, print requests are dropped and file choices cancelled. A stored answer serves
// each later request of the page until the test sends another.
PageFileAnswers page_files;

// Takes back the reference on_page_print kept for the operation.
void on_page_print_finished(WebKitPrintOperation* op, gpointer data) {
  // Balances the reference released in on_page_print; the operation may be destroyed when this
  // handler returns.
  auto owned = GObjectRef<WebKitPrintOperation>::adopt(op);
  std::unique_ptr<std::string> path(static_cast<std::string*>(data));
  emit_line({{"event", "printed"}, {"path", *path}});
}

// Returning TRUE on both paths tells WebKit that the request is dealt with, so its print dialog
// stays away. The event goes out first, so a test sees the request even when it is dropped.
gboolean on_page_print(WebKitWebView*, WebKitPrintOperation* op, gpointer) {
  emit_line({{"event", "print-requested"}});
  if (!page_files.print_path) return TRUE;
  webkit_print_operation_set_print_settings(op, pdf_print_settings(*page_files.print_path).get());
  // The signal lends the operation only for the length of this call, but printing goes on after
  // it. Without the extra reference the operation could vanish before "finished".
  GObjectRef<WebKitPrintOperation>::share(op).release();  // until it has finished
  // The path is copied because another `answer-page-print` may change page_files before the
  // printing ends. on_page_print_finished deletes the copy.
  g_signal_connect(op, "finished", G_CALLBACK(on_page_print_finished), new std::string(*page_files.print_path));
  webkit_print_operation_print(op);
  return TRUE;
}

gboolean on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer) {
  emit_line({{"event", "file-chooser"}, {"paths", page_files.chosen}});
  // FALSE passes the request on to WebKit's default handling, even when paths are stored.
  if (page_files.native) return FALSE;
  if (page_files.chosen.empty()) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
  }
  // Holds bare pointers into page_files.chosen, which stays unchanged during the call.
  std::vector<const gchar*> names;
  for (const std::string& path : page_files.chosen) names.push_back(path.c_str());
  // WebKit reads the array up to a null pointer, so the list must end with one.
  names.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, names.data());
  return TRUE;
}

// Takes back the operation that print-to-file made.
void on_print_finished(WebKitPrintOperation* op, gpointer data) {
  // Takes over the only reference, which webkit_print_operation_new returned in handle().
  auto owned = GObjectRef<WebKitPrintOperation>::adopt(op);
  std::unique_ptr<json> id(static_cast<json*>(data));
  answer(*id, true, true);
}

// Runs one request. `request` must be a JSON object, which on_stdin checks, because value() throws
// on other types. Each branch leads to one answer, given here or in the callback that receives a
// heap copy of the id.
void handle(const json& request) {
  json id = request.value("id", json(nullptr));
  std::string op = request.value("op", "");
  // The branches below use the widgets without checks of their own, and those are filled only once
  // the window is found.
  if (!host.window) return answer(id, false, "no window");
  if (op == "eval") {
    std::string body = request.value("script", "");
    // The script is the body of an async function: it may use await, and it needs a return to give
    // a value, as in "return document.title". The -1 lets WebKit measure the text. on_script_done
    // frees the id's copy.
    webkit_web_view_call_async_javascript_function(view(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                   &on_script_done, new json(id));
  } else if (op == "menu") {
    GtkWidget* item = shell::gtk::menu_item_of(*host.window, request.value("item", ""));
    if (!item) return answer(id, false, "no such menu item");
    // Handlers of the item run inside this call, so events they emit directly reach the test
    // before the answer.
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    answer(id, true, true);
  } else if (op == "predefined") {
    // Has no entry for cut and paste, so those names get the same error as an item that the menu
    // bar lacks.
    static const std::map<std::string, shell::PredefinedAction> kActions{
        {"close", shell::PredefinedAction::close_window}, {"select_all", shell::PredefinedAction::select_all},
        {"copy", shell::PredefinedAction::copy}, {"undo", shell::PredefinedAction::undo},
        {"redo", shell::PredefinedAction::redo}, {"about", shell::PredefinedAction::about}};
    auto it = kActions.find(request.value("action", ""));
    GtkWidget* item = it == kActions.end() ? nullptr : shell::gtk::predefined_item_of(*host.window, it->second);
    if (!item) return answer(id, false, "no such predefined item");
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    answer(id, true, true);
  } else if (op == "accel") {
    // Key names are GDK's and case counts: "s" and "S" are different key values.
    guint key = gdk_keyval_from_name(request.value("key", "").c_str());
    int mods = 0;
    if (request.value("ctrl", false)) mods |= GDK_CONTROL_MASK;
    if (request.value("shift", false)) mods |= GDK_SHIFT_MASK;
    // Asks the window's accelerator groups directly and sends no key event, so the page never sees
    // the key. A combination nobody claims is still a successful request, answered with the value
    // false.
    bool taken = gtk_accel_groups_activate(G_OBJECT(host.widgets.toplevel), key, GdkModifierType(mods));
    answer(id, true, taken);
  } else if (op == "menu-labels") {
    // Gives a shape such as {"File":["New","-","Close"]}. Entries keep their order in the arrays,
    // but the menus do not, because this JSON type sorts its keys.
    json labels = json::object();
    GList* tops = gtk_container_get_children(GTK_CONTAINER(host.widgets.menu_bar));
    for (GList* t = tops; t; t = t->next) {
      json entries = json::array();
      GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(t->data));
      GList* items = gtk_container_get_children(GTK_CONTAINER(sub));
      for (GList* i = items; i; i = i->next) {
        // A separator is a menu item as well, so it has to be told apart before its label is read.
        const char* label = GTK_IS_SEPARATOR_MENU_ITEM(i->data) ? "-" : gtk_menu_item_get_label(GTK_MENU_ITEM(i->data));
        entries.push_back(label ? label : "");
      }
      // Frees only the list's nodes; the widgets still belong to their container. The same holds
      // for `tops`.
      g_list_free(items);
      labels[gtk_menu_item_get_label(GTK_MENU_ITEM(t->data))] = entries;
    }
    g_list_free(tops);
    answer(id, true, labels);
  } else if (op == "close") {
    // GTK posts the delete event from the loop, as if the window manager's close button had been
    // used. The answer therefore goes out before any handler has decided about closing.
    gtk_window_close(GTK_WINDOW(host.widgets.toplevel));
    answer(id, true, true);
  } else if (op == "zoom") {
    answer(id, true, webkit_web_view_get_zoom_level(view()));
  } else if (op == "listeners") {
    answer(id, true, host.app->listener_count(request.value("event", "")));
  } else if (op == "emit") {
    Status sent = host.app->emit(request.value("event", ""), request.value("payload", json(nullptr)));
    // The error text is read only when the emit failed.
    answer(id, sent.ok(), sent.ok() ? json(true) : json(sent.error()));
  } else if (op == "snapshot") {
    // `screen` true: the whole screen, with the dialogs over the window.
    GdkWindow* w = request.value("screen", false) ? gdk_get_default_root_window()
                                                   : gtk_widget_get_window(host.widgets.toplevel);
    auto pixbuf = GObjectRef<GdkPixbuf>::adopt(
        gdk_pixbuf_get_from_window(w, 0, 0, gdk_window_get_width(w), gdk_window_get_height(w)));
    GError* error = nullptr;
    std::string path = request.value("path", "");
    // Without a pixbuf the save is skipped and `error` stays null, which ends in the answer "no
    // pixels".
    bool saved = pixbuf && gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", &error, nullptr);
    // Takes over the error only after the save has had its chance to set it, and frees it at the
    // end of the branch.
    GErrorOwned failure(error);
    answer(id, saved, saved ? json(path) : json(failure ? failure->message : "no pixels"));
  } else if (op == "print-to-file") {
    // Printing without the dialog, to a PDF file: shows that the page gets
    // its beforeprint event first.
    WebKitPrintOperation* print = webkit_print_operation_new(view());  // on_print_finished takes it back
    webkit_print_operation_set_print_settings(print, pdf_print_settings(request.value("path", "")).get());
    // The answer waits for this signal, so the test does not look for the PDF while WebKit is
    // still printing. on_print_finished frees the id's copy.
    g_signal_connect(print, "finished", G_CALLBACK(on_print_finished), new json(id));
    webkit_print_operation_print(print);
  } else if (op == "answer-page-print") {
    // A missing path, null or any other type clears the stored one, and window.print is then
    // dropped. The type is tested first because value() with a string default would throw on null.
    page_files.print_path = request.contains("path") && request["path"].is_string()
                                ? std::optional<std::string>(request["path"].get<std::string>())
                                : std::nullopt;
    answer(id, true, true);
  } else if (op == "answer-file-chooser") {
    // Both members are replaced together: a request without `paths` cancels the next choice, and
    // one without `native` leaves native mode.
    page_files.chosen = request.value("paths", std::vector<std::string>{});
    page_files.native = request.value("native", false);
    answer(id, true, true);
  } else if (op == "clipboard-text") {
    // Runs the main loop until the clipboard's owner has replied, so other callbacks can run in
    // the middle of this request. Requests do not nest, since GLib holds back the input source
    // while it is being dispatched. The result is null when the clipboard has no text.
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    answer(id, true, text ? json(text) : json(nullptr));
    g_free(text);
  } else if (op == "answer-questions") {
    // GLib counts blocks, so the handler is blocked on the first request only. Later requests just
    // replace the answers.
    if (!questions.set && questions.shell_handler) g_signal_handler_block(view(), questions.shell_handler);
    questions.set = true;
    questions.confirm = request.value("confirm", false);
    // Only a string counts as the typed text; a missing or null `prompt` makes the next prompt a
    // dismissed one.
    questions.prompt = request.contains("prompt") && request["prompt"].is_string()
                           ? std::optional<std::string>(request["prompt"].get<std::string>())
                           : std::nullopt;
    answer(id, true, true);
  } else if (op == "file-dialogs") {
    // The platform's own file dialogs now open (GtkFileChooserNative shows
    // GtkFileChooserDialog without a portal).
    json found = json::array();
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t; t = t->next) {
      // The list of toplevels includes hidden windows, so being in it does not mean being on
      // screen.
      if (!GTK_IS_FILE_CHOOSER_DIALOG(t->data) || !gtk_widget_get_visible(GTK_WIDGET(t->data))) continue;
      GtkFileChooser* chooser = GTK_FILE_CHOOSER(t->data);
      json filters = json::array();
      GSList* list = gtk_file_chooser_list_filters(chooser);
      for (GSList* f = list; f; f = f->next) {
        GtkFileFilter* filter = GTK_FILE_FILTER(f->data);
        json matches = json::object();
        // The filter itself is run against fixed names, which shows what it lets through,
        // including how it treats upper case, and not just its label.
        for (const char* name : {"notes.md", "NOTES.MD", "Draft.Markdown", "a.TXT", "image.png"}) {
          GtkFileFilterInfo info{};
          // GTK passes over rules that need information not flagged here, so a rule by MIME type
          // counts as no match.
          info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
          info.display_name = name;
          matches[name] = gtk_file_filter_filter(filter, &info) == TRUE;
        }
        filters.push_back({{"name", gtk_file_filter_get_name(filter)}, {"matches", matches}});
      }
      g_slist_free(list);
      const char* title = gtk_window_get_title(GTK_WINDOW(t->data));
      // The current name is what the writer has typed into a save dialog; it means nothing for the
      // other actions.
      char* current = gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE
                          ? gtk_file_chooser_get_current_name(chooser) : nullptr;
      char* selected = gtk_file_chooser_get_filename(chooser);
      // What the writer is typing, when the focus is in a text entry on
      // screen: GTK moves the focus to a new location entry before it is
      // realized, and the keys typed until then are lost.
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(t->data));
      json typing = focus && GTK_IS_ENTRY(focus) && gtk_widget_get_mapped(focus)
                        ? json(gtk_entry_get_text(GTK_ENTRY(focus))) : json(nullptr);
      found.push_back({{"selected", selected ? selected : ""},
                       {"typing", typing},
                       {"title", title ? title : ""},
                       {"action", static_cast<int>(gtk_file_chooser_get_action(chooser))},
                       {"modal", gtk_window_get_modal(GTK_WINDOW(t->data)) == TRUE},
                       {"overwrite_confirmation", gtk_file_chooser_get_do_overwrite_confirmation(chooser) == TRUE},
                       {"current_name", current ? current : ""},
                       {"filters", filters}});
      // These two strings are the caller's to free, and g_free accepts null. The titles and filter
      // names belong to GTK and must not be freed.
      g_free(current);
      g_free(selected);
    }
    g_list_free(tops);
    answer(id, true, found);
  } else if (op == "cancel-file-dialog") {
    GtkWidget* dialog = nullptr;
    GList* tops = gtk_window_list_toplevels();
    // A missing or negative action matches any file dialog. With 1, the value of
    // GTK_FILE_CHOOSER_ACTION_SAVE, an open dialog (0) is passed over.
    int action = request.value("action", -1);
    for (GList* t = tops; t && !dialog; t = t->next)
      if (GTK_IS_FILE_CHOOSER_DIALOG(t->data) && gtk_widget_get_visible(GTK_WIDGET(t->data)) &&
          (action < 0 || gtk_file_chooser_get_action(GTK_FILE_CHOOSER(t->data)) == action))
        dialog = GTK_WIDGET(t->data);
    // Done before the response below, whose handlers may destroy windows that the list points to.
    g_list_free(tops);
    if (!dialog) return answer(id, false, "no such file dialog is open");
    // "accept" chooses what the dialog shows, as its accept button would.
    bool accept = request.value("response", "") == "accept";
    // Any `response` other than "accept" cancels, also a missing one. The dialog's handlers run
    // before the answer goes out.
    gtk_dialog_response(GTK_DIALOG(dialog), accept ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    answer(id, true, true);
  } else if (op == "about-dialog") {
    // The About dialog on screen: its program name and its logo's size.
    json found = nullptr;
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t; t = t->next) {
      if (!GTK_IS_ABOUT_DIALOG(t->data) || !gtk_widget_get_visible(GTK_WIDGET(t->data))) continue;
      GtkAboutDialog* about = GTK_ABOUT_DIALOG(t->data);
      // The dialog's logo is either a pixbuf or a named icon, so at most one of the two is set.
      // Both belong to the dialog.
      GdkPixbuf* logo = gtk_about_dialog_get_logo(about);
      const char* icon_name = gtk_about_dialog_get_logo_icon_name(about);
      found = {{"program", gtk_about_dialog_get_program_name(about)},
               {"logo", logo ? json{gdk_pixbuf_get_width(logo), gdk_pixbuf_get_height(logo)} : json(nullptr)},
               {"logo_icon_name", icon_name ? json(icon_name) : json(nullptr)}};
    }
    g_list_free(tops);
    answer(id, true, found);
  } else if (op == "terminate-web-process") {
    // Ends the process that runs the page, not this one, so the answer can still be sent.
    webkit_web_view_terminate_web_process(view());
    answer(id, true, true);
  } else {
    // A request without an `op` ends here too, with an empty name.
    answer(id, false, "unknown op " + op);
  }
}

// Reads one line per call. GLib calls again while its own buffer still holds a line, so several
// requests that arrive together are handled in turn.
gboolean on_stdin(GIOChannel* channel, GIOCondition condition, gpointer) {
  gchar* line = nullptr;
  gsize length = 0;
  GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_NORMAL && line) {
    // Parses without exceptions: broken text gives a discarded value, which is not an object, so
    // the line is dropped without an answer. The line break left at the end is plain white space
    // to the parser.
    json request = json::parse(line, nullptr, false);
    g_free(line);
    if (request.is_object()) handle(request);
    return G_SOURCE_CONTINUE;
  }
  g_free(line);
  // No full line yet, so the watch stays. End of input and read errors fall through and remove it.
  if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
  (void)condition;
  return G_SOURCE_REMOVE;  // end of input: the test is done with us
}

void on_download_finished(WebKitDownload* download, gpointer) {
  // The destination is a file URI, so it is turned into a plain path; an empty path is reported
  // when there is none.
  const char* destination = webkit_download_get_destination(download);
  char* path = destination ? g_filename_from_uri(destination, nullptr, nullptr) : nullptr;
  emit_line({{"event", "download"}, {"path", path ? path : ""}});
  g_free(path);
}

// WebKit emits "finished" after "failed" as well, so a failed download shows up as
// `download-failed` followed by `download`.
void on_download_failed(WebKitDownload*, GError* error, gpointer) {
  emit_line({{"event", "download-failed"}, {"error", error ? error->message : ""}});
}

// The signal belongs to the web context, so downloads of every view that shares the context are
// reported.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
}


// FALSE leaves the dialog to WebKit's usual course until the test has stored its answers; TRUE
// marks it as handled. Alerts come through here as well: they are reported and need no answer.
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  if (!questions.set) return FALSE;
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  // The default text may be read only from a prompt, hence the empty prefill for other types.
  emit_line({{"event", "question"}, {"message", webkit_script_dialog_get_message(dialog)},
             {"prefill", type == WEBKIT_SCRIPT_DIALOG_PROMPT ? webkit_script_dialog_prompt_get_default_text(dialog) : ""}});
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) webkit_script_dialog_confirm_set_confirmed(dialog, questions.confirm);
  // A prompt left without a text is a dismissed one: the page gets null.
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT && questions.prompt)
    webkit_script_dialog_prompt_set_text(dialog, questions.prompt->c_str());
  return TRUE;
}

// "loaded" counts the loads that put a document in place; a refused or
// failed one ends as "load-failed" instead.
bool load_failed = false;

// Connected after the shell's own handler: records what the writer would be
// offered and shows nothing.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  json actions = json::array();
  // The reference keeps the enum class alive while its values are looked up, and is given back
  // after the loop.
  GEnumClass* names = G_ENUM_CLASS(g_type_class_ref(WEBKIT_TYPE_CONTEXT_MENU_ACTION));
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
    // Actions are reported by their enum nick, such as "copy"; an unknown number becomes "?". The
    // item list belongs to the menu and is not freed.
    GEnumValue* value = g_enum_get_value(names, webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(l->data)));
    actions.push_back(value ? value->value_nick : "?");
  }
  g_type_class_unref(names);
  emit_line({{"event", "context-menu"}, {"actions", actions}});
  return TRUE;
}

void on_load_changed(WebKitWebView* v, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_STARTED) load_failed = false;
  // WebKit sends FINISHED after a failure too. A failing load runs STARTED (flag false),
  // load-failed (flag true), FINISHED (no line); the next STARTED clears the flag.
  if (event == WEBKIT_LOAD_FINISHED && !load_failed) emit_line({{"event", "loaded"}, {"uri", webkit_web_view_get_uri(v)}});
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  load_failed = true;
  emit_line({{"event", "load-failed"}, {"uri", uri ? uri : ""}, {"error", error ? error->message : ""}});
  // Only observes: FALSE lets WebKit go on with its own handling of the failure.
  return FALSE;
}

// Must run once the window exists: when it is not found, nothing is connected and standard input
// is not read.
void watch(shell::AppHandle& app, std::string_view window_label) {
  host.app = &app;
  host.window = app.find_window(window_label);
  if (!host.window) return;
  host.widgets = shell::gtk::widgets_of(*host.window);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view());
  WebKitUserScript* recorder = webkit_user_script_new(kViolationRecorder, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  // Affects documents loaded from now on, and only their top frame. The manager keeps its own
  // reference, so ours is dropped next.
  webkit_user_content_manager_add_script(content, recorder);
  webkit_user_script_unref(recorder);
  g_signal_connect(view(), "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view(), "load-failed", G_CALLBACK(on_load_failed), nullptr);
  // The shell's handler came first, so it is the one found.
  questions.shell_handler = g_signal_handler_find(view(), G_SIGNAL_MATCH_ID,
                                                  g_signal_lookup("script-dialog", WEBKIT_TYPE_WEB_VIEW), 0, nullptr,
                                                  nullptr, nullptr);
  // Must stay after the search above. Otherwise, with no handler from the shell, the search would
  // find this one, and `answer-questions` would block it.
  g_signal_connect(view(), "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
  g_signal_connect(view(), "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(view(), "print", G_CALLBACK(on_page_print), nullptr);
  g_signal_connect(view(), "run-file-chooser", G_CALLBACK(on_file_chooser), nullptr);
  g_signal_connect(webkit_web_view_get_context(view()), "download-started", G_CALLBACK(on_download_started), nullptr);
  GIOChannel* in = g_io_channel_unix_new(0);
  // HUP is watched as well, so that a closed pipe also wakes on_stdin, which then removes the
  // watch.
  g_io_add_watch(in, GIOCondition(G_IO_IN | G_IO_HUP), &on_stdin, nullptr);
}

}  // namespace

void drive_window(AppHandle& app, std::string_view window_label, LineSink emit) {
  // Must come before watch(), since the handlers connected there write through the sink, and
  // calling an empty std::function throws.
  sink = std::move(emit);
  watch(app, window_label);
}

// Ownership lasts while a thread runs the default context, so before the loop starts this can be
// false on the main thread too.
bool on_event_loop_thread() { return g_main_context_is_owner(g_main_context_default()) == TRUE; }

}  // namespace quorvel::shell::gtk
