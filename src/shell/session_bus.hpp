#pragma once

// Whether the process can reach a session message bus. Where none runs (a
// bare virtual display), GLib's settings store would start dbus-launch on
// every write and print a warning each time it cannot.

#include <string>

#include "library/system_calls.hpp"

namespace quorvel::shell {

// What the environment says; an empty value counts as unset.
struct BusEnvironment {
  std::string settings_backend;  // GSETTINGS_BACKEND
  std::string bus_address;       // DBUS_SESSION_BUS_ADDRESS
  std::string runtime_dir;       // XDG_RUNTIME_DIR, whose "bus" socket GLib also tries
};

// True when no settings backend is chosen and no session bus is there to
// hold the settings: the caller then keeps them in memory.
bool needs_memory_settings(const BusEnvironment& env, SystemCalls& sys = real_system_calls());

}  // namespace quorvel::shell
