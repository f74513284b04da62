#pragma once

// What every fuzz target does with what it finds: a broken promise ends the
// run at once with its description, so libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "library/json_io.hpp"

namespace quorvel::fuzz {

inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

// The value read from `bytes`, or nullopt when the reader refuses them. An
// accepted value keeps within the depth cap, and what the store writes of
// it reads back as the same value.
inline std::optional<json> parsed_round_trip(std::string_view bytes) {
  Result<json> parsed = parse_json(bytes);
  if (!parsed) return std::nullopt;
  require(json_depth(*parsed) <= kMaxJsonDepth, "an accepted value is within the depth cap");
  for (const std::string& written : {dump_pretty(*parsed), dump_compact(*parsed)}) {
    Result<json> again = parse_json(written);
    require(again.ok(), "what is written of an accepted value is read again");
    require(*again == *parsed, "what is written of an accepted value reads back as the same value");
  }
  return std::move(parsed).value();
}

}  // namespace quorvel::fuzz
