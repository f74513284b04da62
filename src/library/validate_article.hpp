#pragma once

// Native checks of an article's review settings and private working material,
// run before an article is written and on the stored article it would replace.
// Plain functions over parsed JSON: no state, no locks; each stops at the first
// failure with one short message (no final period).
//
// Whole numbers must be unsigned JSON integers as the parser produces them
// ("5", not "5.0", "5e0" or "-0"); in C++ build them from unsigned values
// (nlohmann::json(5u)), since json(5) is a signed integer and is refused.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "library/validate_review_settings.hpp"

namespace quorvel {

// Review settings, then working material; nothing else of the article itself.
ValidationError validate_article_data(const nlohmann::json& article);

// Working material; `snapshot` is set for the material inside a checkpoint.
ValidationError validate_editorial(const nlohmann::json& editorial, bool snapshot);

// The review lists, profile id, rule overrides and review settings of a
// checkpoint snapshot.
ValidationError validate_snapshot_review_state(const nlohmann::json& snapshot);

ValidationError validate_passage_anchor(const nlohmann::json& anchor);

// A required text member: the text (pointing into `value`), or
// "Invalid editorial " + key when `value` is not an object or the member is
// missing or not a text.
struct EditorialText {
  std::string_view text;
  ValidationError error;
};
EditorialText editorial_string_field(const nlohmann::json& value, std::string_view key);

// UTF-16 code units needed by a UTF-8 text, counted from its bytes.
std::size_t utf16_length(std::string_view utf8);

}  // namespace quorvel
