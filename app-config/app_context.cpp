/*
 * Assembles the application's fixed configuration from constants in the code and values linked in
 * from elsewhere. build_app_context fills one AppContext field by field: the small helpers supply
 * identity, window and icon, and the rest is set in place. The helpers share no state and do not
 * depend on each other, so their order is free.
 */
#include "app-config/app_context.hpp"

#include <cstddef>
#include <utility>

#include "library/location.hpp"

namespace quorvel::generated {
// A const at namespace scope is local to its file by default; extern is what binds these names to
// definitions in another translation unit.
extern const unsigned kVersionMajor, kVersionMinor, kVersionPatch;
extern const std::string_view kContentSecurityPolicy;
extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;
}  // namespace quorvel::generated

namespace quorvel {
namespace {

AppIdentity identity() {
  return AppIdentity{
      .product_name = "quorvel",
      .version = SemanticVersion{generated::kVersionMajor, generated::kVersionMinor, generated::kVersionPatch},
      .identifier = std::string(kAppIdentifier),
      .package_name = "quorvel",
      .package_description = "quorvel \u2014 offline article writing with Clear and Essay profiles",
      .package_authors = {},
  };
}

MainWindowConfig main_window() {
  MainWindowConfig w;
  w.label = std::string(kMainWindowLabel);
  w.page = "index.html";
  w.title = "quorvel";
  w.size = {1180, 760};
  w.min_size = LogicalSize{360, 480};
  return w;
}

// An icon built in without a PNG (a checkout without icons) leaves the
// window without one; start-up goes on.
std::optional<WindowIcon> window_icon() {
  if (generated::kWindowIconPngSize == 0) return std::nullopt;
  const auto* bytes = reinterpret_cast<const char*>(generated::kWindowIconPng);
  // The length is passed explicitly because PNG data contains zero bytes, at which a plain
  // C-string conversion would stop. The 128 by 128 size is stated here, not read from the image,
  // so a different image needs new numbers.
  return WindowIcon{std::string(bytes, generated::kWindowIconPngSize), 128, 128};
}

}  // namespace

std::string SemanticVersion::text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::string_view content_security_policy() { return generated::kContentSecurityPolicy; }

AppContext build_app_context(std::shared_ptr<const AssetTable> assets) {
  AppContext context;
  context.identity = identity();
  context.window = main_window();
  context.content_security_policy = std::string(content_security_policy());
  context.build = BuildSettings{"build/frontend", "http://127.0.0.1:5173"};
  context.bundle = BundleSettings{{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                   "icons/icon.icns", "icons/icon.ico"}};
  context.window_icon = window_icon();
  context.script_interface = true;
  context.capability = MainWindowCapability{};
  // The table is stored without being looked at, so a caller that needs only the configuration may
  // pass nullptr.
  context.assets = std::move(assets);
  return context;
}

}  // namespace quorvel
