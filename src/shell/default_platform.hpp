#pragma once

// The platform the executable runs on. Declared here, defined by the
// platform library the executable links (src/shell/gtk, target
// quorvel_shell_gtk); the libraries and tests never call it.

#include <memory>

#include "shell/app.hpp"

namespace quorvel::shell {

std::unique_ptr<Platform> make_default_platform();

}  // namespace quorvel::shell
