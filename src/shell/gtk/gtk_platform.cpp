// The default platform of the executable: GTK 3 and WebKit2GTK 4.1.

#include <gtk/gtk.h>

#include <stdexcept>
#include <string>

#include "app-config/embedded_assets.hpp"
#include "shell/default_platform.hpp"
#include "shell/gtk/gtk_app.hpp"
#include "shell/gtk/gtk_facilities.hpp"
#include "shell/session_bus.hpp"

namespace quorvel::shell {
namespace {

// The facilities are made once with the platform and handed out as shared pointers, so callers get
// the same objects, and these live on while anyone holds them.
class GtkPlatform final : public Platform {
 public:
  std::shared_ptr<Dialogs> dialog_facility() override { return dialogs_; }
  std::shared_ptr<Clipboard> clipboard_facility() override { return clipboard_; }
  std::shared_ptr<const AssetTable> asset_table() override { return assets_; }
  Result<std::unique_ptr<Application>> build(AppBuilder builder, std::shared_ptr<const AppContext> context) override {
    return gtk::build_gtk_application(std::move(builder), std::move(context));
  }

 private:
  std::shared_ptr<Dialogs> dialogs_ = std::make_shared<gtk::GtkDialogs>();
  std::shared_ptr<Clipboard> clipboard_ = std::make_shared<gtk::GtkClipboardFacility>();
  std::shared_ptr<const AssetTable> assets_ = embedded_asset_table();
};

// An unset variable comes back as an empty string, since a std::string cannot be built from null.
std::string env_text(const char* name) {
  const char* value = g_getenv(name);
  return value ? value : "";
}

}  // namespace

std::unique_ptr<Platform> make_default_platform() {
  // Set before GTK (and the web view's processes, which inherit it) first
  // read a setting: with no bus to hold them, a quiet store in memory.
  if (needs_memory_settings({env_text("GSETTINGS_BACKEND"), env_text("DBUS_SESSION_BUS_ADDRESS"),
                             env_text("XDG_RUNTIME_DIR")}))
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  // Unlike gtk_init, which ends the process itself, this reports failure, so the caller gets an
  // exception that says why.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    const char* wayland = g_getenv("WAYLAND_DISPLAY");
    // A variable set to nothing counts as unset: DISPLAY="" without WAYLAND_DISPLAY gives this
    // message, while DISPLAY=":9" with no server behind it gives the one below.
    if ((!display || !*display) && (!wayland || !*wayland))
      throw std::runtime_error("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // `display` can be null here when only WAYLAND_DISPLAY is set, and appending null to a string
    // is undefined.
    throw std::runtime_error(std::string("the display could not be opened (DISPLAY=") + (display ? display : "") +
                             ")");
  }
  return std::make_unique<GtkPlatform>();
}

}  // namespace quorvel::shell
