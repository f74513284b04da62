#pragma once

// The application's own scheme on the web view: every page file is looked up
// in the asset table, decompressed off the event loop and answered under the
// configured content-security policy.

#include <webkit2/webkit2.h>

#include <memory>

#include "app-config/app_context.hpp"

namespace quorvel::shell::gtk {

// Registers the scheme (as a secure one) on `web_context`, serving from
// `context`'s assets for as long as the web context lives.
void serve_app_scheme(WebKitWebContext* web_context, std::shared_ptr<const AppContext> context);

}  // namespace quorvel::shell::gtk
