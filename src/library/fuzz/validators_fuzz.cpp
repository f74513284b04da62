// The three native validators (article, working material, review
// settings): they never crash, and their verdict on a document is the same
// after the store has written and read it again, so what a save accepts a
// later save accepts too. QUORVEL_FUZZ_VALIDATOR picks the validator.

#include <cstddef>
#include <cstdint>

#include "library/article_files.hpp"
#include "library/fuzz/fuzz_check.hpp"
#include "library/validate_article.hpp"
#include "library/validate_review_settings.hpp"

namespace {

quorvel::ValidationError judge(const quorvel::json& value) {
#if QUORVEL_FUZZ_VALIDATOR == 1
  return quorvel::validate_article_data(value);
#elif QUORVEL_FUZZ_VALIDATOR == 2
  // Both flags: the material of an article and of a checkpoint snapshot.
  quorvel::ValidationError plain = quorvel::validate_editorial(value, false);
  return plain ? plain : quorvel::validate_editorial(value, true);
#else
  return quorvel::validate_review_settings(value);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<quorvel::json> value = quorvel::fuzz::parsed_round_trip(bytes);
  if (!value) return 0;
  const quorvel::ValidationError verdict = judge(*value);
  quorvel::fuzz::require(!verdict || !verdict->empty(), "a refusal has a message");
  const quorvel::json again = *quorvel::parse_json(quorvel::dump_pretty(*value));
  quorvel::fuzz::require(judge(again) == verdict, "the verdict survives writing and reading");
#if QUORVEL_FUZZ_VALIDATOR == 1
  // An article that passes the header check and validation is written and
  // read back as a usable article.
  if (!verdict && quorvel::check_article_header(*value).ok()) {
    quorvel::fuzz::require(quorvel::check_article_header(again).ok(), "a saved article reads back");
  }
#endif
  return 0;
}
