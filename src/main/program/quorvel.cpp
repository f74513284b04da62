// The process entry: name the main thread for our diagnostics and start.

#include <cstdio>
#include <exception>

#include "main/start_application.hpp"
#include "main/thread_label.hpp"
#include "shell/default_platform.hpp"

int main() {
  quorvel::set_thread_label("main");
  std::unique_ptr<quorvel::shell::Platform> platform;
  try {
    platform = quorvel::shell::make_default_platform();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel failed to start: %s\n", e.what());
    quorvel::end_process(quorvel::shell::kFailureExitCode);
  }
  quorvel::start_application(*platform);
}
