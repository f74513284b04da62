/*
 * Pins the built configuration to literal values and to the source files it is made from. Each
 * AppContext test builds a fresh context with a null asset table, which works because building
 * only stores the pointer. The policy and icon tests also read the source tree through
 * read_source_file, so they notice a build whose embedded data differs from the files. The
 * capability test needs no context and checks the list and its lookup directly.
 */
#include "app-config/app_context.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace quorvel {
namespace {

// A file that cannot be opened gives an empty string and no error; the icon test relies on this to
// detect missing icons. Binary mode keeps the bytes exact for the comparison with embedded data.
std::string read_source_file(const std::string& relative) {
  std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AppContext, IdentityAndWindowHoldTheFixedValues) {
  AppContext c = build_app_context(nullptr);
  EXPECT_EQ(c.identity.product_name, "quorvel");
  // The version is written out here, so a version change in the build has to be repeated in these
  // two expectations.
  EXPECT_EQ(c.identity.version, (SemanticVersion{2, 1, 0}));
  EXPECT_EQ(c.identity.version.text(), "2.1.0");
  EXPECT_EQ(c.identity.identifier, "app.quorvel.writer");
  EXPECT_EQ(c.identity.package_name, "quorvel");
  // The three escaped bytes are the UTF-8 form of U+2014, which checks the encoding as well as the
  // wording.
  EXPECT_EQ(c.identity.package_description,
            "quorvel \xE2\x80\x94 offline article writing with Clear and Essay profiles");
  EXPECT_TRUE(c.identity.package_authors.empty());

  const MainWindowConfig& w = c.window;
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.title, "quorvel");
  EXPECT_EQ(w.size, (LogicalSize{1180, 760}));
  EXPECT_EQ(w.min_size, (LogicalSize{360, 480}));
  EXPECT_FALSE(w.max_size);
  EXPECT_FALSE(w.position);
  EXPECT_FALSE(w.center || w.maximized || w.fullscreen || w.zoom_hotkeys);
  EXPECT_TRUE(w.resizable && w.decorated && w.visible);
  EXPECT_EQ(w.theme, WindowTheme::system);
  EXPECT_TRUE(c.script_interface);
}

TEST(AppContext, PolicyIsTheSharedFileAsOneLine) {
  std::string file = read_source_file("app-config/content-security-policy.txt");
  while (!file.empty() && (file.back() == '\n' || file.back() == '\r')) file.pop_back();
  // Line ends were stripped only from the end of the file, so a line break inside the policy would
  // have to be in the built-in text too. The literal below then catches a change made to both file
  // and build.
  EXPECT_EQ(build_app_context(nullptr).content_security_policy, file);
  EXPECT_EQ(content_security_policy(),
            "default-src 'none'; script-src 'self' 'unsafe-inline' blob:; "
            "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; "
            "worker-src 'self' blob:; connect-src 'self' data: blob:;");
}

TEST(AppContext, BundleListsTheIconFilesAndTheWindowIconIsThe128PixelPng) {
  AppContext c = build_app_context(nullptr);
  EXPECT_EQ(c.bundle.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                      "icons/icon.icns", "icons/icon.ico"}));
  std::string png = read_source_file("icons/128x128.png");
  // The skip comes after the check of the bundle list, so that list is tested even in a checkout
  // without icons.
  if (png.empty()) GTEST_SKIP() << "icons not generated yet";
  // A fatal assertion, because the lines below dereference the optional.
  ASSERT_TRUE(c.window_icon);
  EXPECT_EQ(c.window_icon->png, png);
  EXPECT_EQ(c.window_icon->width, 128u);
  EXPECT_EQ(c.window_icon->height, 128u);
}

TEST(MainWindowCapability, GrantsTheListedOperationsToMainOnly) {
  MainWindowCapability cap;
  EXPECT_EQ(cap.entries().size(), 96u);
  std::set<std::pair<std::string_view, std::string_view>> unique;
  for (const auto& e : cap.entries()) {
    EXPECT_EQ(e.window, "main");
    // insert reports false for a pair already present, so a duplicate fails here with its name.
    // Together with the count above, this proves 96 distinct grants.
    EXPECT_TRUE(unique.insert({e.facility, e.operation}).second) << e.facility << "." << e.operation;
  }
  // Refused operations stand beside granted ones of the same facility, such as read_text beside
  // write_text, to show that a grant covers one operation and not its facility.
  struct Case {
    const char* facility;
    const char* operation;
    bool allowed;
  } cases[] = {
      {"clipboard", "write_text", true}, {"clipboard", "read_text", false},
      {"clipboard", "clear", false},     {"dialogs", "open", true},
      {"dialogs", "save", true},         {"dialogs", "message", false},
      {"dialogs", "ask", false},         {"events", "listen", true},
      {"events", "unlisten", true},      {"windows", "set_title", true},
      {"windows", "set_size", false},    {"windows", "close", false},
      {"windows", "hide", false},        {"windows", "set_position", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cap.allows("main", c.facility, c.operation), c.allowed) << c.facility << "." << c.operation;
    // The other window is refused even the operations that "main" is granted.
    EXPECT_FALSE(cap.allows("other", c.facility, c.operation));
  }
}

}  // namespace
}  // namespace quorvel
