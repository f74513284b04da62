#pragma once

// Strict reading and checking of an article's review settings, as stored at
// the top of an article and inside every checkpoint snapshot.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace quorvel {

// The first failure's message; empty when the value passes.
using ValidationError = std::optional<std::string>;

// A reader failure; its text follows "Invalid article review settings: ".
struct ReadError {
  std::string text;
};

template <class T>
using ReadResult = std::variant<T, ReadError>;

// One profile's customisation. Fields in record order (also the positions of
// the seven-value list form). Absent and null are the same.
struct ProfileSettings {
  std::optional<double> targetGrade;
  std::optional<double> yellowWords;
  std::optional<double> redWords;
  std::optional<double> yellowGrade;
  std::optional<double> redGrade;
  std::optional<double> minGradeWords;
  std::optional<nlohmann::json> rules;  // an object: rule id to any value
};

// Profile key to its settings, in byte order of the keys.
using ProfileMap = std::map<std::string, ProfileSettings>;

// The six review settings in record order (also the positions of the
// six-value list form). Absent and null are the same.
struct ReviewSettings {
  std::optional<std::string> activeProfile;
  std::optional<bool> spelling;
  std::optional<bool> grammar;
  std::optional<bool> includeQuotes;
  std::optional<std::string> proofreadingDialect;
  std::optional<ProfileMap> profiles;
};

enum class ReviewSettingsField { activeProfile, spelling, grammar, includeQuotes, proofreadingDialect, profiles };
enum class ProfileSettingsField { targetGrade, yellowWords, redWords, yellowGrade, redGrade, minGradeWords, rules };

// The field a key names, or the reader's unknown-field error.
ReadResult<ReviewSettingsField> review_settings_field(std::string_view key);
ReadResult<ProfileSettingsField> profile_settings_field(std::string_view key);

// Reads the `profiles` value: nothing for null, else the profile map.
ReadResult<std::optional<ProfileMap>> read_profiles(const nlohmann::json& value);

// Reads a whole `reviewSettings` value (object or six-value list).
ReadResult<ReviewSettings> read_review_settings(const nlohmann::json& value);

// Reads, then checks ids, threshold ranges, rule settings and threshold
// order. Messages are short phrases without a final period.
ValidationError validate_review_settings(const nlohmann::json& value);

}  // namespace quorvel
