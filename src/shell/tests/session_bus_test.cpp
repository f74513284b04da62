/*
 * Runs needs_memory_settings over a table of environments and checks when it answers true. The
 * expected answer is true where no backend is chosen, no bus address is set and the runtime folder
 * holds no socket named "bus". One real bound socket and one plain file of the same name tell
 * those two cases apart.
 */
#include "shell/session_bus.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "library/tests/temp_folder.hpp"

namespace quorvel::shell {
namespace {

using testing::TempFolder;

// A listening-capable Unix socket at `path`, as a bus daemon leaves one.
int bind_socket(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // Zeroed first, and the copy stops one byte short, so the path in the address stays terminated.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  return fd;
}

TEST(SessionBus, MemorySettingsOnlyWhereNothingElseHoldsThem) {
  TempFolder with_bus, with_file, empty;
  // Nothing listens on this socket, so the expected false cannot depend on a connection being
  // accepted.
  int socket = bind_socket((with_bus / "bus").string());
  ASSERT_GE(socket, 0);
  testing::write_bytes(with_file / "bus", "not a socket");
  const std::string missing = (empty / "gone").string();
  struct Case {
    const char* what;
    BusEnvironment env;
    bool memory;
  };
  // In the last row the runtime folder has no bus, yet the answer is false: a chosen backend
  // decides before the folder counts.
  const Case cases[] = {
      {"nothing at all", {"", "", ""}, true},
      {"a runtime folder without a bus", {"", "", empty.path().string()}, true},
      {"a runtime folder that is gone", {"", "", missing}, true},
      {"a file where the socket would be", {"", "", with_file.path().string()}, true},
      {"the runtime folder's bus socket", {"", "", with_bus.path().string()}, false},
      {"a bus address", {"", "unix:path=/run/user/1000/bus", ""}, false},
      {"a backend chosen already", {"dconf", "", ""}, false},
      {"memory chosen already", {"memory", "", empty.path().string()}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(needs_memory_settings(c.env), c.memory) << c.what;
  ::close(socket);
}

}  // namespace
}  // namespace quorvel::shell
