#pragma once

// The application's whole configuration, fixed when the executable is
// built. build_app_context makes it once at start-up; the shell reads it,
// the host's own code does not.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app-config/asset_table.hpp"
#include "app-config/window_capability.hpp"

namespace quorvel {

struct SemanticVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
  std::string text() const;  // "2.1.0"
  bool operator==(const SemanticVersion&) const = default;
};

struct AppIdentity {
  std::string product_name;
  SemanticVersion version;
  std::string identifier;  // names the per-user folders
  std::string package_name;
  std::string package_description;
  std::vector<std::string> package_authors;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
  bool operator==(const LogicalSize&) const = default;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPosition&) const = default;
};

enum class WindowTheme { system, light, dark };

// The label of the one window, by which the menu and the window capability
// name it.
inline constexpr std::string_view kMainWindowLabel = "main";

// The one window. Members left at their defaults are the shell's defaults.
struct MainWindowConfig {
  std::string label{kMainWindowLabel};
  std::string page = "index.html";  // inside the embedded assets
  std::string title;
  LogicalSize size{800, 600};
  std::optional<LogicalSize> min_size;
  std::optional<LogicalSize> max_size;
  std::optional<LogicalPosition> position;  // nullopt: the system places it
  bool create_at_start = true;
  bool visible = true;
  bool focused = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorated = true;  // the system's frame
  bool shadow = true;
  bool skip_taskbar = false;
  bool center = false;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool content_protected = false;
  WindowTheme theme = WindowTheme::system;
  bool zoom_hotkeys = false;       // the page zoom changes only through the View menu
  bool file_drop_handling = true;  // the shell's own; the host does not listen for drops
};

struct BuildSettings {
  std::string frontend_dist;  // where the page files come from at build time
  std::string dev_url;        // a development build loads the page from here
};

struct BundleSettings {
  std::vector<std::string> icons;  // paths relative to the repository root
};

// The window icon. On Linux it is the 128-pixel PNG, embedded as encoded
// bytes; the shell decodes it.
struct WindowIcon {
  std::string png;
  unsigned width = 0;
  unsigned height = 0;
};

struct AppContext {
  AppIdentity identity;
  MainWindowConfig window;
  std::string content_security_policy;
  BuildSettings build;
  BundleSettings bundle;
  std::optional<WindowIcon> window_icon;
  bool script_interface = true;  // the page finds the shell's global script object
  MainWindowCapability capability;
  std::shared_ptr<const AssetTable> assets;
};

// The policy text as built in from app-config/content-security-policy.txt,
// the same file the page build reads for its meta policy.
std::string_view content_security_policy();

AppContext build_app_context(std::shared_ptr<const AssetTable> assets);

}  // namespace quorvel
