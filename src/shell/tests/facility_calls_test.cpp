/*
 * Pins down which calls from a window get past the permission gate and what the operations behind
 * it answer. The gate tests hand a MainWindowCapability and a window, facility and operation to
 * check_facility_call and compare the verdict. The operation tests skip the gate and call
 * run_window_operation and run_app_operation directly, so they prove nothing about permission.
 * Window operations act on FakeWindow, which remembers its title and maximized state, so a change
 * made by one operation can be read back through a later one.
 */
#include "shell/facility_calls.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::shell {
namespace {

// The two negative verdicts differ in their cause. windows.set_size is not granted, so it is
// refused; windows.theme is granted but has no implementation, so it is not_offered. A grant also
// depends on the window: windows.set_title runs on main and is refused on other.
TEST(CheckFacilityCall, RunsRefusesOrAnswersThatTheShellHasNoSuchOperation) {
  MainWindowCapability capability;
  struct Case {
    const char* window;
    const char* facility;
    const char* operation;
    FacilityGate gate;
    // Empty for calls that run. The message joins facility and operation with a dot even when the
    // operation is empty, hence "quorvel_load. not allowed on window main".
    const char* text;
  } cases[] = {
      {"main", "clipboard", "write_text", FacilityGate::run, ""},
      {"main", "clipboard", "read_text", FacilityGate::refused, "clipboard.read_text not allowed on window main"},
      {"main", "clipboard", "clear", FacilityGate::refused, "clipboard.clear not allowed on window main"},
      {"main", "dialogs", "open", FacilityGate::run, ""},
      {"main", "dialogs", "save", FacilityGate::run, ""},
      {"main", "dialogs", "message", FacilityGate::refused, "dialogs.message not allowed on window main"},
      {"main", "dialogs", "ask", FacilityGate::refused, "dialogs.ask not allowed on window main"},
      {"main", "windows", "set_title", FacilityGate::run, ""},
      {"main", "windows", "set_size", FacilityGate::refused, "windows.set_size not allowed on window main"},
      {"main", "windows", "set_position", FacilityGate::refused, "windows.set_position not allowed on window main"},
      {"main", "windows", "hide", FacilityGate::refused, "windows.hide not allowed on window main"},
      {"main", "windows", "close", FacilityGate::refused, "windows.close not allowed on window main"},
      {"other", "windows", "set_title", FacilityGate::refused, "windows.set_title not allowed on window other"},
      {"main", "quorvel_load", "", FacilityGate::refused, "quorvel_load. not allowed on window main"},
      {"main", "windows", "theme", FacilityGate::not_offered,
       "windows.theme is allowed but this shell does not provide it"},
      {"main", "tray", "new", FacilityGate::not_offered, "tray.new is allowed but this shell does not provide it"},
  };
  for (const auto& c : cases) {
    FacilityVerdict verdict = check_facility_call(capability, c.window, c.facility, c.operation);
    // The window belongs in the failure message because windows.set_title appears twice in the
    // table, once for each window.
    EXPECT_EQ(verdict.gate, c.gate) << c.window << " " << c.facility << "." << c.operation;
    EXPECT_EQ(verdict.text, c.text) << c.facility << "." << c.operation;
  }
}

// The check goes one way: each offered operation must be granted to main, while a granted one such
// as tray.new may be missing from the offer. Adding an operation to offered_operations() without
// granting it fails here.
TEST(CheckFacilityCall, OffersNothingTheCapabilityDoesNotGrant) {
  MainWindowCapability capability;
  for (const auto& o : offered_operations())
    EXPECT_TRUE(capability.allows("main", o.facility, o.operation)) << o.facility << "." << o.operation;
}

// In-memory window whose inner and outer geometry differ, so an operation that reads the wrong
// pair gives visibly wrong numbers.
class FakeWindow final : public WindowControls {
 public:
  std::string label() const override { return "main"; }
  std::string title() const override { return title_; }
  void set_title(const std::string& title) override { title_ = title; }
  double scale_factor() const override { return 2.0; }
  PixelSize inner_size() const override { return {2360, 1520}; }
  PixelSize outer_size() const override { return {2380, 1600}; }
  PixelPosition inner_position() const override { return {110, 180}; }
  PixelPosition outer_position() const override { return {100, 100}; }
  // Resizable is constantly true, maximized follows maximized_, and other flags read false, so a
  // toggle shows up in is_maximized alone.
  bool flag(WindowFlag flag) const override {
    return flag == WindowFlag::resizable || (flag == WindowFlag::maximized && maximized_);
  }
  void toggle_maximize() override { maximized_ = !maximized_; }

  std::string title_ = "quorvel";
  bool maximized_ = false;
};

TEST(RunWindowOperation, SetsTheTitleAndReadsTheWindow) {
  FakeWindow window;
  auto set = run_window_operation(window, "set_title", {{"title", "Draft — quorvel"}});
  // Stops the test on failure, because the next line dereferences the result.
  ASSERT_TRUE(set.ok()) << set.error();
  EXPECT_EQ(*set, nlohmann::json(nullptr));
  // An empty object serves as arguments here; the bare {} in the calls below becomes a JSON null.
  // Operations without arguments must accept both.
  EXPECT_EQ(*run_window_operation(window, "title", nlohmann::json::object()), "Draft — quorvel");
  EXPECT_EQ(*run_window_operation(window, "list", {}), nlohmann::json::array({"main"}));
  // Sizes come back in the window's own pixels, not divided by the scale factor of 2.0, which
  // would give 1180 by 760.
  EXPECT_EQ(*run_window_operation(window, "inner_size", {}), (nlohmann::json{{"width", 2360}, {"height", 1520}}));
  EXPECT_EQ(*run_window_operation(window, "outer_position", {}), (nlohmann::json{{"x", 100}, {"y", 100}}));
  EXPECT_EQ(*run_window_operation(window, "scale_factor", {}), 2.0);
  EXPECT_EQ(*run_window_operation(window, "is_resizable", {}), true);
  EXPECT_EQ(*run_window_operation(window, "is_maximized", {}), false);
  EXPECT_EQ(*run_window_operation(window, "toggle_maximize", {}), nlohmann::json(nullptr));
  // Reads true only because the toggle ran in between; the order of these last three calls
  // matters.
  EXPECT_EQ(*run_window_operation(window, "is_maximized", {}), true);
}

TEST(RunWindowOperation, ATitleThatIsMissingOrNotTextChangesNothing) {
  FakeWindow window;
  std::vector<std::pair<nlohmann::json, std::string>> cases{
      {nlohmann::json::object(), "invalid argument `title` for command windows.set_title: missing"},
      {nlohmann::json{{"title", 7}}, "invalid argument `title` for command windows.set_title: expected a string, found number"},
      {nlohmann::json::array({"x"}), "invalid argument `title` for command windows.set_title: missing"},
  };
  // An array has no keys, so ["x"] counts as a missing title, whereas {"title": 7} has the key and
  // fails on its type.
  for (const auto& [args, text] : cases) {
    auto result = run_window_operation(window, "set_title", args);
    ASSERT_FALSE(result.ok()) << args.dump();
    EXPECT_EQ(result.error(), text);
  }
  // All cases share one window, so a write by any of them would show here. The field is read
  // directly to keep the check independent of the title operation.
  EXPECT_EQ(window.title_, "quorvel");
}

TEST(RunAppOperation, AnswersTheIdentity) {
  AppIdentity identity;
  identity.product_name = "quorvel";
  identity.identifier = "app.quorvel.writer";
  identity.version = {1, 2, 3};
  EXPECT_EQ(*run_app_operation(identity, "name"), "quorvel");
  EXPECT_EQ(*run_app_operation(identity, "identifier"), "app.quorvel.writer");
  EXPECT_EQ(*run_app_operation(identity, "version"), "1.2.3");
  // An unknown operation name gives a failed result rather than an exception or an empty answer.
  EXPECT_FALSE(run_app_operation(identity, "bundle_type").ok());
}

}  // namespace
}  // namespace quorvel::shell
