#pragma once

// Strict reading and checking of an article's review settings, as stored at
// the top of an article and inside every checkpoint snapshot.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "library/review_settings_data.hpp"

namespace quorvel {

// The first failure's message; empty when the value passes.
using ValidationError = std::optional<std::string>;

// A reader failure; its text follows "Invalid article review settings: ".
struct ReadError {
  std::string text;
};

template <class T>
using ReadResult = std::variant<T, ReadError>;

// Profile key to its settings, in byte order of the keys.
using ProfileMap = std::map<std::string, ProfileSettings>;

// One review setting as read: absent (absent or null), a text, a flag or
// the profiles.
using SettingValue = std::variant<std::monostate, std::string, bool, ProfileMap>;

// The review settings, in record order (ReviewSettingsField).
struct ReviewSettings {
  std::array<SettingValue, review_settings::kSettings.size()> values;
};

// The field a key names, or the reader's unknown-field error.
ReadResult<ReviewSettingsField> review_settings_field(std::string_view key);
ReadResult<ProfileSettingsField> profile_settings_field(std::string_view key);

// Reads the `profiles` value: nothing for null, else the profile map.
ReadResult<std::optional<ProfileMap>> read_profiles(const nlohmann::json& value);

// Reads a whole `reviewSettings` value (an object, or a list in record order).
ReadResult<ReviewSettings> read_review_settings(const nlohmann::json& value);

// Reads, then checks ids, threshold ranges, rule settings and threshold
// order. Messages are short phrases without a final period.
ValidationError validate_review_settings(const nlohmann::json& value);

}  // namespace quorvel
