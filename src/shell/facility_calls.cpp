/*
 * Decides whether a page's facility call may run, and carries out the "windows" and "app"
 * operations. A call is meant to pass check_facility_call first, which asks the capability and
 * then the table of offered operations; the run functions do not ask the capability again. They
 * turn the operation's name into a call on the window interface or a read of the identity, and
 * answer in JSON. Names are compared as exact text, so an operation must be spelt alike in the
 * tables and the branches.
 */
#include "shell/facility_calls.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "shell/command.hpp"

namespace quorvel::shell {
namespace {

// Pairs each flag-reading name with the flag to ask for. A new row also needs one in kOffered, or
// the gate answers "not offered" before this table is reached. The array's size must grow with it.
constexpr std::array<std::pair<std::string_view, WindowFlag>, 12> kFlagOperations{{
    {"is_resizable", WindowFlag::resizable},
    {"is_maximizable", WindowFlag::maximizable},
    {"is_minimizable", WindowFlag::minimizable},
    {"is_closable", WindowFlag::closable},
    {"is_decorated", WindowFlag::decorated},
    {"is_focused", WindowFlag::focused},
    {"is_fullscreen", WindowFlag::fullscreen},
    {"is_maximized", WindowFlag::maximized},
    {"is_minimized", WindowFlag::minimized},
    {"is_visible", WindowFlag::visible},
    {"is_enabled", WindowFlag::enabled},
    {"is_always_on_top", WindowFlag::always_on_top},
}};

// The monitors, the cursor, the theme and the mobile-only reads are granted
// but not built; so are images, menus, paths, resources, trays, web views,
// the application's listeners and emitting events from the page. Listening
// is no facility call: the bridge's listen function carries it and checks
// the capability itself.
constexpr std::array<FacilityOperation, 27> kOffered{{
    {"app", "identifier"}, {"app", "name"}, {"app", "version"},
    {"clipboard", "write_text"},
    {"dialogs", "open"}, {"dialogs", "save"},
    {"windows", "list"}, {"windows", "title"}, {"windows", "set_title"},
    {"windows", "scale_factor"}, {"windows", "inner_size"}, {"windows", "outer_size"},
    {"windows", "inner_position"}, {"windows", "outer_position"},
    {"windows", "is_resizable"}, {"windows", "is_maximizable"}, {"windows", "is_minimizable"},
    {"windows", "is_closable"}, {"windows", "is_decorated"}, {"windows", "is_focused"},
    {"windows", "is_fullscreen"}, {"windows", "is_maximized"}, {"windows", "is_minimized"},
    {"windows", "is_visible"}, {"windows", "is_enabled"}, {"windows", "is_always_on_top"},
    {"windows", "toggle_maximize"},
}};

std::string operation_name(std::string_view facility, std::string_view operation) {
  return std::string(facility) + "." + std::string(operation);
}

// A list of pairs that each begin with a string becomes a JSON object: 800 by 600 gives
// {"width":800,"height":600}.
nlohmann::json size_json(PixelSize size) { return {{"width", size.width}, {"height", size.height}}; }
nlohmann::json position_json(PixelPosition at) { return {{"x", at.x}, {"y", at.y}}; }

}  // namespace

// The span looks into a constant of static lifetime, so a caller may keep it.
std::span<const FacilityOperation> offered_operations() { return kOffered; }

// Both names must match in the same row: "windows" with "title" is offered, "app" with "title" is
// not.
bool offers(std::string_view facility, std::string_view operation) {
  return std::any_of(kOffered.begin(), kOffered.end(), [&](const FacilityOperation& o) {
    return o.facility == facility && o.operation == operation;
  });
}

std::string not_allowed_text(std::string_view facility, std::string_view operation, std::string_view window) {
  return operation_name(facility, operation) + " not allowed on window " + std::string(window);
}

std::string not_offered_text(std::string_view facility, std::string_view operation) {
  return operation_name(facility, operation) + " is allowed but this shell does not provide it";
}

FacilityVerdict check_facility_call(const MainWindowCapability& capability, std::string_view window,
                                    std::string_view facility, std::string_view operation) {
  // The capability comes first, so an operation that is neither granted nor built is answered as
  // not allowed. Only a granted one is told that the shell does not provide it.
  if (!capability.allows(window, facility, operation))
    return {FacilityGate::refused, not_allowed_text(facility, operation, window)};
  if (!offers(facility, operation)) return {FacilityGate::not_offered, not_offered_text(facility, operation)};
  return {FacilityGate::run, {}};
}

// Reads answer with their value, and operations that only change the window answer with null. A
// failure comes from a bad title argument or from a name that no branch or flag row knows.
Result<nlohmann::json> run_window_operation(WindowControls& window, std::string_view operation,
                                            const nlohmann::json& args) {
  // The answer is a list even for one window: label "main" gives ["main"].
  if (operation == "list") return nlohmann::json::array({window.label()});
  if (operation == "title") return nlohmann::json(window.title());
  if (operation == "set_title") {
    const std::string name = operation_name("windows", operation);
    // Arguments that are no object are reported as a missing title, just like an object without
    // that member.
    auto it = args.is_object() ? args.find("title") : args.end();
    if (!args.is_object() || it == args.end()) return fail(argument_error_text(name, "title", "missing"));
    // The text names the type that was found: title 5 gives "expected a string, found number".
    if (!it->is_string())
      return fail(argument_error_text(name, "title", std::string("expected a string, found ") + it->type_name()));
    window.set_title(it->get<std::string>());
    return nlohmann::json(nullptr);
  }
  if (operation == "scale_factor") return nlohmann::json(window.scale_factor());
  if (operation == "inner_size") return size_json(window.inner_size());
  if (operation == "outer_size") return size_json(window.outer_size());
  if (operation == "inner_position") return position_json(window.inner_position());
  if (operation == "outer_position") return position_json(window.outer_position());
  if (operation == "toggle_maximize") {
    window.toggle_maximize();
    return nlohmann::json(nullptr);
  }
  // Names left over from the branches above are looked up as flags. The failure below still
  // answers a name that is in neither place.
  for (const auto& [name, flag] : kFlagOperations)
    if (operation == name) return nlohmann::json(window.flag(flag));
  return fail(not_offered_text("windows", operation));
}

// Reads the identity alone, so these operations work without a window.
Result<nlohmann::json> run_app_operation(const AppIdentity& identity, std::string_view operation) {
  if (operation == "identifier") return nlohmann::json(identity.identifier);
  if (operation == "name") return nlohmann::json(identity.product_name);
  if (operation == "version") return nlohmann::json(identity.version.text());
  return fail(not_offered_text("app", operation));
}

}  // namespace quorvel::shell
