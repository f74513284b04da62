/*
 * Checks the menu bar and the handling of its events against a fake application. render turns a
 * submenu into text lines so that a whole menu is compared at once, and zooms feeds in ids one by
 * one while the caller owns the percent, as the menu handler in start-up does. The tests cover the
 * exact entries, the zoom steps, a zoom that fails, and the ids that are passed on to the page.
 */
#include "main/app_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/tests/fake_app.hpp"

namespace quorvel {
namespace {

using testing::Emitted;
using testing::FakeApp;

// One line per entry: "label|id|accelerator", "---", or "[predefined:label]".
std::vector<std::string> render(const shell::Submenu& menu) {
  // Indexed by the numeric value of the predefined action, so the names must stand in the order of
  // the enum. An action added there needs its name at the same place here.
  static const char* names[] = {"close", "undo", "redo", "cut", "copy", "paste", "select-all", "about"};
  std::vector<std::string> lines{menu.title};
  for (const auto& entry : menu.entries) {
    if (const auto* item = std::get_if<shell::MenuItem>(&entry)) {
      // The rendered line does not show whether an item is enabled, so that is checked on the way.
      EXPECT_TRUE(item->enabled) << item->id;
      lines.push_back(item->label + "|" + item->id + "|" + item->accelerator.value_or("-"));
    } else if (const auto* pre = std::get_if<shell::PredefinedItem>(&entry)) {
      lines.push_back(std::string("[") + names[static_cast<int>(pre->action)] +
                      (pre->label ? ":" + *pre->label : "") + "]");
    } else {
      // An entry that is neither kind of item is taken for a separator.
      lines.emplace_back("---");
    }
  }
  return lines;
}

TEST(AppMenu, IsExactlyTheFourMenus) {
  FakeApp app;
  shell::MenuBar bar = build_app_menu(app);
  // An assertion that stops the test, because the checks below index the four menus directly.
  ASSERT_EQ(bar.menus.size(), 4u);
  // The three escaped bytes are the UTF-8 ellipsis; the bar after them ends the hex escape.
  EXPECT_EQ(render(bar.menus[0]),
            (std::vector<std::string>{"File", "New|new|CmdOrCtrl+N", "Open\xE2\x80\xA6|open|CmdOrCtrl+O",
                                      "Save Working Copy|save|CmdOrCtrl+S",
                                      "Export Markdown\xE2\x80\xA6|save-as|CmdOrCtrl+Shift+S", "---",
                                      "[close:Close]"}));
  EXPECT_EQ(render(bar.menus[1]),
            (std::vector<std::string>{"Edit", "[undo]", "[redo]", "---", "[cut]", "[copy]", "[paste]",
                                      "[select-all]", "---", "Find in Document|find|CmdOrCtrl+F"}));
  EXPECT_EQ(render(bar.menus[2]),
            (std::vector<std::string>{
                "View", "Write Mode|view-write|-", "Review Mode|view-review|-", "Read Mode|view-read|-",
                "Writing Desk|view-desk|-", "Articles & Outline|view-articles|-", "---",
                "Increase Font Size|font-inc|-", "Decrease Font Size|font-dec|-", "---",
                "Zoom In|zoom-in|CmdOrCtrl+Plus", "Zoom Out|zoom-out|CmdOrCtrl+Minus",
                "Actual Size (100%)|zoom-reset|CmdOrCtrl+0", "Zoom to 200%|zoom-200|-", "---",
                "System Appearance|theme-system|-", "Light Appearance|theme-light|-",
                "Dark Appearance|theme-dark|-"}));
  EXPECT_EQ(render(bar.menus[3]), (std::vector<std::string>{"Help", "[about]"}));
  EXPECT_TRUE(shell::check_menu(bar).ok());
}

// Runs menu ids from a start zoom; gives the zoom after each.
std::vector<std::uint32_t> zooms(FakeApp& app, std::uint32_t& zoom, const std::vector<std::string>& ids) {
  std::vector<std::uint32_t> seen;
  for (const auto& id : ids) {
    handle_menu_event(app, shell::MenuEvent{id}, zoom);
    seen.push_back(zoom);
  }
  return seen;
}

TEST(PageZoom, StepsThroughZoomSteps) {
  using Ids = std::vector<std::string>;
  using Zooms = std::vector<std::uint32_t>;
  // want holds the percent after each id, not just the last. The steps are 50, 67, 80, 90, 100,
  // 110, 125, 150, 175 and 200. Six zoom-ins from 100 reach 200 at the fifth and stay there;
  // starts outside the range, 500 and 10, come back to its ends, 200 and 50.
  struct Case {
    std::uint32_t start;
    Ids ids;
    Zooms want;
  } cases[] = {
      {100, Ids(6, "zoom-in"), {110, 125, 150, 175, 200, 200}},
      {100, Ids(5, "zoom-out"), {90, 80, 67, 50, 50}},
      {100, {"zoom-200", "zoom-out", "zoom-reset"}, {200, 175, 100}},
      {67, {"zoom-in", "zoom-out", "zoom-out"}, {80, 67, 50}},
      {73, {"zoom-in"}, {80}},  // between steps: the next step up
      {73, {"zoom-out"}, {67}},
      {500, {"zoom-in"}, {200}},
      {10, {"zoom-out"}, {50}},
  };
  for (const auto& c : cases) {
    FakeApp app;
    std::uint32_t zoom = c.start;
    EXPECT_EQ(zooms(app, zoom, c.ids), c.want) << c.start << " " << c.ids.front();
    // The window takes a factor, not a percent: a last value of 110 would be 1.1.
    EXPECT_DOUBLE_EQ(app.window.zoom, c.want.back() / 100.0);
    EXPECT_EQ(app.window.zoom_calls.size(), c.ids.size());  // set even when unchanged
    // Zoom ids are handled in the host and are not sent to the page.
    EXPECT_TRUE(app.emitted.empty());
  }
}

TEST(PageZoom, AFailedZoomKeepsThePercentAndSaysSoOnStandardError) {
  FakeApp app;
  std::uint32_t zoom = 100;
  app.window.zoom_failure = "web view is gone";
  ::testing::internal::CaptureStderr();
  handle_menu_event(app, shell::MenuEvent{"zoom-in"}, zoom);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Page zoom failed: web view is gone\n");
  // The percent moves only when the window accepted the zoom, so it keeps matching what is on
  // screen.
  EXPECT_EQ(zoom, 100u);
  app.window.zoom_failure.reset();
  handle_menu_event(app, shell::MenuEvent{"zoom-in"}, zoom);  // the same step again
  EXPECT_EQ(zoom, 110u);
  // The fake records the failed call as well. Both are 1.1 because the second step started from
  // 100 again.
  EXPECT_EQ(app.window.zoom_calls, (std::vector<double>{1.1, 1.1}));
}

TEST(MenuEvents, OtherIdsGoToThePageAndNothingHappensWithoutTheWindow) {
  FakeApp app;
  std::uint32_t zoom = 100;
  handle_menu_event(app, shell::MenuEvent{"save-as"}, zoom);
  handle_menu_event(app, shell::MenuEvent{"theme-dark"}, zoom);
  app.emit_failure = "nobody listens";
  handle_menu_event(app, shell::MenuEvent{"find"}, zoom);  // a failed emit is dropped
  // The payload is JSON text, so the id arrives with its quotes. "find" is in the list although
  // its emit failed, as the fake records the attempt.
  EXPECT_EQ(app.emitted, (std::vector<Emitted>{{"quorvel-menu", "\"save-as\""},
                                              {"quorvel-menu", "\"theme-dark\""},
                                              {"quorvel-menu", "\"find\""}}));
  app.has_window = false;
  handle_menu_event(app, shell::MenuEvent{"new"}, zoom);
  handle_menu_event(app, shell::MenuEvent{"zoom-in"}, zoom);
  // Still three: since the fake also records failed emits, this shows that no emit was tried
  // without the window.
  EXPECT_EQ(app.emitted.size(), 3u);
  EXPECT_EQ(zoom, 100u);
  EXPECT_TRUE(app.window.zoom_calls.empty());
}

}  // namespace
}  // namespace quorvel
