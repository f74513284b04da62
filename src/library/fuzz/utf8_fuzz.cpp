// The UTF-8 helpers: the repair always gives valid text and leaves valid
// text alone; trimming gives a valid piece of the text with no white space
// at either end.

#include <cstddef>
#include <cstdint>

#include "library/fuzz/fuzz_check.hpp"
#include "library/text_utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quorvel::fuzz::require;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool valid = quorvel::is_valid_utf8(bytes);
  const std::string repaired = quorvel::replace_invalid_utf8(bytes);
  require(quorvel::is_valid_utf8(repaired), "the repair gives valid UTF-8");
  require(valid == (repaired == bytes), "valid text is left alone, and only valid text");
  require(quorvel::replace_invalid_utf8(repaired) == repaired, "the repair is done once");
  // What the store puts into JSON it can read again.
  require(quorvel::parse_json(quorvel::dump_compact(quorvel::json(repaired))).ok(), "repaired text is written as JSON");
  if (valid) {
    const std::string_view trimmed = quorvel::trim_unicode_whitespace(bytes);
    require(quorvel::is_valid_utf8(trimmed), "trimming keeps whole characters");
    require(trimmed.data() >= bytes.data() && trimmed.data() + trimmed.size() <= bytes.data() + bytes.size(),
            "trimming gives a piece of the text");
    require(quorvel::trim_unicode_whitespace(trimmed) == trimmed, "trimming is done once");
  }
  return 0;
}
