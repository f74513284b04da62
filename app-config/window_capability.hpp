#pragma once

// The shell operations that the page of the window "main" may call on the
// shell's own facilities. Anything not listed is refused for every window.
// The program's own commands are not facility operations and are never
// checked against this list.

#include <cstddef>
#include <span>
#include <string_view>

namespace quorvel {

struct CapabilityEntry {
  std::string_view facility;   // "clipboard", "events", "windows", ...
  std::string_view operation;  // "write_text", "listen", "set_title", ...
  std::string_view window;     // the window label it is granted to
};

class MainWindowCapability {
 public:
  std::span<const CapabilityEntry> entries() const;
  // The check the bridge consults before it runs a facility operation.
  bool allows(std::string_view window, std::string_view facility, std::string_view operation) const;
};

}  // namespace quorvel
