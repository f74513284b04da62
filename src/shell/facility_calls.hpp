#pragma once

// What the shell does with a page's call of one of its own facilities. The
// window's capability decides whether the call may run at all; this shell's
// own list decides whether it can: a granted operation that it has not
// built is answered as such, never as "not allowed". The program's own
// commands never come here.

#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app-config/app_context.hpp"
#include "library/result.hpp"

namespace quorvel::shell {

struct FacilityOperation {
  std::string_view facility;
  std::string_view operation;
};

// The facility operations this shell runs.
std::span<const FacilityOperation> offered_operations();
bool offers(std::string_view facility, std::string_view operation);

// The shell's not-allowed error.
std::string not_allowed_text(std::string_view facility, std::string_view operation, std::string_view window);
// The answer for a granted operation this shell does not run.
std::string not_offered_text(std::string_view facility, std::string_view operation);

enum class FacilityGate { refused, not_offered, run };

struct FacilityVerdict {
  FacilityGate gate = FacilityGate::refused;
  std::string text;  // the call's answer unless it runs
};

FacilityVerdict check_facility_call(const MainWindowCapability& capability, std::string_view window,
                                    std::string_view facility, std::string_view operation);

// The window's state flags that the page may read.
enum class WindowFlag {
  resizable, maximizable, minimizable, closable, decorated, focused,
  fullscreen, maximized, minimized, visible, enabled, always_on_top,
};

struct PixelSize {
  int width = 0;
  int height = 0;
};
struct PixelPosition {
  int x = 0;
  int y = 0;
};

// The window as the "windows" facility reads and changes it; sizes and
// positions in physical pixels. Called on the event-loop thread.
class WindowControls {
 public:
  virtual ~WindowControls() = default;
  virtual std::string label() const = 0;
  virtual std::string title() const = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual double scale_factor() const = 0;
  virtual PixelSize inner_size() const = 0;
  virtual PixelSize outer_size() const = 0;
  virtual PixelPosition inner_position() const = 0;
  virtual PixelPosition outer_position() const = 0;
  virtual bool flag(WindowFlag flag) const = 0;
  virtual void toggle_maximize() = 0;
};

// One offered operation of the "windows" facility; its answer as JSON.
Result<nlohmann::json> run_window_operation(WindowControls& window, std::string_view operation,
                                            const nlohmann::json& args);
// One offered operation of the "app" facility.
Result<nlohmann::json> run_app_operation(const AppIdentity& identity, std::string_view operation);

}  // namespace quorvel::shell
