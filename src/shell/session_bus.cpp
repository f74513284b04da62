/*
 * Judges by variables and file type alone, without connecting, so a socket that nobody serves
 * still counts as a bus.
 */
#include "shell/session_bus.hpp"

#include <sys/stat.h>

namespace quorvel::shell {

bool needs_memory_settings(const BusEnvironment& env, SystemCalls& sys) {
  if (!env.settings_backend.empty() || !env.bus_address.empty()) return false;
  if (env.runtime_dir.empty()) return true;
  struct stat info {};
  std::string socket = env.runtime_dir + "/bus";
  // `info` is filled only when stat succeeds, so the result is tested first.
  return sys.stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode);
}

}  // namespace quorvel::shell
