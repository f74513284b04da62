#pragma once

// The web view that shows the page: an ephemeral web context, locked-down
// settings, and the policies that keep the page in place (no navigation
// away, no new windows, no reload or inspector items, no permissions); the
// page's script dialogs are the host's own (gtk_page_dialogs.hpp).

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/gtk/glib_holders.hpp"

namespace quorvel::shell::gtk {

// What the web view tells the application; called on the event loop.
struct WebViewHooks {
  std::function<void()> process_ended;       // the web process ended (crash, out of memory)
  std::function<void()> document_committed;  // a new document took the place of the old one
  std::string application_name;              // the title of the page's question dialogs
};

// A web context that keeps nothing of the page between runs.
GObjectRef<WebKitWebContext> make_web_context();

// The page's web view on `web_context` and `content` (the caller keeps its
// own references); `hooks` must outlive the view. Null when WebKit cannot
// make one.
WebKitWebView* make_page_view(WebKitWebContext* web_context, WebKitUserContentManager* content,
                              const WebViewHooks& hooks);

}  // namespace quorvel::shell::gtk
