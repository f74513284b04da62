#pragma once

// The application on GTK 3 and WebKit2GTK: the window "main" with its menu
// bar and web view, the page served from the asset table, the script
// bridge, and the event loop with its close and exit requests.

#include <memory>

#include "app-config/app_context.hpp"
#include "shell/app.hpp"

namespace quorvel::shell::gtk {

// Checks the builder, runs its menu builder once and checks the menu. GTK
// must be initialised.
Result<std::unique_ptr<Application>> build_gtk_application(AppBuilder builder,
                                                           std::shared_ptr<const AppContext> context);

}  // namespace quorvel::shell::gtk
