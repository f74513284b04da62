#pragma once

// The dialogs the page's scripts ask for: its alert, OK/Cancel and text
// questions as GTK dialogs of the host, and WebKit's file choosers for the
// page's file inputs guarded like the shell's own.

#include <webkit2/webkit2.h>

#include <string>

namespace quorvel::shell::gtk {

// Answers `view`'s script dialogs with modal GTK dialogs over its window,
// titled `application_name` (which must outlive the view), and guards the
// file choosers WebKit opens for it.
void serve_page_dialogs(WebKitWebView* view, const std::string& application_name);

}  // namespace quorvel::shell::gtk
