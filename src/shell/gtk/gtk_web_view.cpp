/*
 * Makes the page's web view and answers WebKit's signals so that the page stays where it is.
 * make_web_context comes first, and its context goes into make_page_view, which fixes the
 * settings, creates the view and connects the handlers. Most handlers decide on the spot and need
 * no state. Those for the end of the web process and for a new document pass the event on through
 * the caller's hooks, which are reached by pointer and not copied.
 */
#include "shell/gtk/gtk_web_view.hpp"

#include <cstdio>

#include "shell/bridge_protocol.hpp"
#include "shell/gtk/gtk_loop.hpp"
#include "shell/gtk/gtk_page_dialogs.hpp"

namespace quorvel::shell::gtk {
namespace {

// A navigation away from the page would unload it without the close
// handshake (a dropped file, a followed link): refused. blob: addresses of
// the page stay allowed so its exports can be downloaded.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // TRUE tells WebKit that the decision has been settled here; for a type not listed, FALSE leaves
  // it to WebKit's default.
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // The second argument admits the page's blob: addresses as well. A request without an
      // address is refused.
      if (uri && is_app_address(uri, true))
        webkit_policy_decision_use(decision);
      else
        webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    // Links with target="_blank" and window.open arrive here.
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const char* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
      // The type is tested first, so an export of a type WebKit cannot show is downloaded even
      // from a blob: address. A blob of a type it can show, such as text/plain, goes on to the
      // next test, which lacks the blob allowance, and is ignored.
      if (!webkit_response_policy_decision_is_mime_type_supported(response))
        webkit_policy_decision_download(decision);
      else if (uri && is_app_address(uri))
        webkit_policy_decision_use(decision);
      else  // a blob: document shown in place would replace the page all the same
        webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  return FALSE;
}

// Without a new view, WebKit opens no window for the script that asked.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  // Removing an item changes the menu's own list, so the loop walks a copy; otherwise l->next
  // could be read from a freed node.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* l = items; l; l = l->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    switch (webkit_context_menu_item_get_stock_action(item)) {
      case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
      case WEBKIT_CONTEXT_MENU_ACTION_STOP:
      case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
      case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
      case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
        webkit_context_menu_remove(menu, item);
        break;
      default:
        break;
    }
  }
  g_list_free(items);
  // FALSE lets WebKit show the menu with the items that are left, such as copy and paste.
  return FALSE;
}

// Refuses at once, without asking the writer; TRUE keeps WebKit's default handler from running.
gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

// Reports the reason and calls the hook; loading the page again is up to process_ended, as nothing
// here does it.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  std::fprintf(stderr, "quorvel: the web view's process ended (%s); loading the page again\n",
               reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
               : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API ? "ended by the shell"
                                                                : "crashed");
  const auto* hooks = static_cast<const WebViewHooks*>(data);
  guarded([hooks] {
    if (hooks->process_ended) hooks->process_ended();
  });
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  const auto* hooks = static_cast<const WebViewHooks*>(data);
  // At COMMITTED the new document has replaced the old one. An earlier load event may still end in
  // failure with the old document in place, and at FINISHED the new page's scripts may already
  // have run.
  if (event == WEBKIT_LOAD_COMMITTED && hooks->document_committed) guarded([hooks] { hooks->document_committed(); });
}

}  // namespace

GObjectRef<WebKitWebContext> make_web_context() {
  // Ephemeral: nothing of the page is kept in web storage between runs.
  auto web_context = GObjectRef<WebKitWebContext>::adopt(webkit_web_context_new_ephemeral());
  // This model keeps caching to a minimum, which costs little where one page is shown and never
  // navigated back to.
  webkit_web_context_set_cache_model(web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return web_context;
}

WebKitWebView* make_page_view(WebKitWebContext* web_context, WebKitUserContentManager* content,
                              const WebViewHooks& hooks) {
  auto settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
  // allow-modal-dialogs covers only window.showModalDialog; alert, confirm and prompt still arrive
  // through the script-dialog signal. The list of properties has to end with nullptr.
  g_object_set(settings.get(), "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
               "allow-file-access-from-file-urls", FALSE, "allow-universal-access-from-file-urls", FALSE,
               "enable-back-forward-navigation-gestures", FALSE, "allow-modal-dialogs", FALSE, nullptr);
  // One page of text needs no GPU compositing. With it, a frame that shows
  // one more typed character waited hundreds of milliseconds for the
  // compositor wherever GL is emulated in software (as under Xvfb), and
  // its buffers cost the web process a third of its memory.
  webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  // The context and the content manager can be set only at construction, so they cannot move to
  // later calls. The new view has a floating reference, which the container it is put in takes
  // over.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                            "user-content-manager", content, "settings", settings.get(), nullptr));
  if (!view) return nullptr;
  // The cast is only for the signal's gpointer; the handlers read the hooks as const.
  auto* data = const_cast<WebViewHooks*>(&hooks);
  g_signal_connect(view, "decide-policy", G_CALLBACK(&on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(&on_create), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(&on_context_menu), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(&on_permission_request), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&on_web_process_terminated), data);
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), data);
  // Passes on a reference to the string inside `hooks`, so the title too depends on `hooks`
  // staying alive.
  serve_page_dialogs(view, hooks.application_name);
  return view;
}

}  // namespace quorvel::shell::gtk
