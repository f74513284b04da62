// The JSON reader of files and page messages: it never crashes, and what it
// accepts round-trips through the writer.

#include <cstddef>
#include <cstdint>

#include "library/fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<quorvel::json> value = quorvel::fuzz::parsed_round_trip(bytes);
  // A refused text stays refused with a tail; an accepted one with any tail.
  if (value) {
    quorvel::fuzz::require(!quorvel::parse_json(std::string(bytes) + " x").ok(), "trailing content is refused");
    quorvel::fuzz::require(!quorvel::parse_json(std::string(bytes) + std::string(1, '\0')).ok(),
                           "a trailing NUL is refused");
  }
  return 0;
}
