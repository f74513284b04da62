#pragma once

// A name for the current thread in the program's own diagnostics. The main
// thread is "main" here only: renaming it in the system would change the
// process name that ps shows.

#include <string>
#include <string_view>

namespace quorvel {

void set_thread_label(std::string_view label);
// "unnamed" when none was set.
const std::string& thread_label();

}  // namespace quorvel
