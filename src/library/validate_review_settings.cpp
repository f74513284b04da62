/*
 * Checks review settings in two stages: it first reads the JSON into typed records, then compares
 * the values with the tables of the rules engine. Reading goes field by field through read_record,
 * which also serves the profiles nested inside the settings, and stops at the first wrong type,
 * unknown key or wrong length. Only a complete record reaches the second stage, where names,
 * choices, threshold ranges and rule settings are tested. Field enums are used as indexes into the
 * tables, so the enums and the tables must keep the same order.
 */
#include "library/validate_review_settings.hpp"

#include <array>
#include <utility>

#include "review_rules.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

using review_settings::Kind;
using review_settings::kSettings;
using review_settings::kThresholds;

// The field names in record order, as the reader's messages list them.
constexpr auto kReviewFieldNames = [] {
  // Built from the settings table at compile time, so position i here names the field whose enum
  // value is i. The lookup by key and the list form of a record both depend on that.
  std::array<std::string_view, kSettings.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kSettings[i].key;
  return names;
}();
constexpr auto kProfileFieldNames = [] {
  std::array<std::string_view, kThresholds.size() + 1> names{};
  for (std::size_t i = 0; i < kThresholds.size(); ++i) names[i] = kThresholds[i].key;
  // The rules have no threshold entry and take the place after the last one, so in the list form
  // of a profile they are the last value.
  names[kThresholds.size()] = "rules";
  return names;
}();

// The profile keys, in the engine's data order.
constexpr auto kProfileKeys = [] {
  std::array<std::string_view, review_rules::kProfiles.size()> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = review_rules::kProfiles[i].profile;
  return keys;
}();

// Setting and value must match in the same entry; a value listed for one setting is not accepted
// for another.
bool choice_allowed(std::string_view setting, std::string_view value) {
  for (const auto& choice : review_settings::kChoices) {
    if (choice.setting == setting && choice.value == value) return true;
  }
  return false;
}

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& names, std::string_view value) {
  for (auto name : names) {
    if (name == value) return true;
  }
  return false;
}

// Puts every name in backquotes, with a comma and a space between names and none after the last.
template <std::size_t N>
std::string expected_list(const std::array<std::string_view, N>& names) {
  std::string text;
  for (auto name : names) {
    if (!text.empty()) text += ", ";
    text += '`';
    text += name;
    text += '`';
  }
  return text;
}

// The reader's description of a value of the wrong type.
std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case json::value_t::number_unsigned:
    case json::value_t::number_integer:
      return "integer `" + value.dump() + "`";
    case json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case json::value_t::string:
      // The replace handler matters: with the default one, dump throws on a text that is not valid
      // UTF-8, and a bad value would end in an exception instead of a message. Dump also adds the
      // quotes and escapes.
      return "string " + value.dump(-1, ' ', false, json::error_handler_t::replace);
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "unsupported value";
  }
}

ReadError invalid_type(const json& value, std::string_view expected) {
  return ReadError{"invalid type: " + describe(value) + ", expected " + std::string(expected)};
}

ReadError invalid_length(std::size_t length, std::string_view expected) {
  return ReadError{"invalid length " + std::to_string(length) + ", expected " + std::string(expected)};
}

// Gives null on success. The pointer leads into the result passed in, so that result must stay
// alive while the error is used.
template <class T>
const ReadError* failed(const ReadResult<T>& result) {
  return std::get_if<ReadError>(&result);
}

std::optional<ReadError> read_text(const json& value, SettingValue& out) {
  // A null counts as a setting left out: the slot keeps what it held and no error arises. The
  // readers for flags, numbers and rules do the same.
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) return invalid_type(value, "a string");
  out = value.get<std::string>();
  return std::nullopt;
}

std::optional<ReadError> read_flag(const json& value, SettingValue& out) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_boolean()) return invalid_type(value, "a boolean");
  out = value.get<bool>();
  return std::nullopt;
}

std::optional<ReadError> read_number(const json& value, std::optional<double>& out) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_number()) return invalid_type(value, "f64");
  // Whole numbers are accepted too, so 12 is stored as 12.0. The range is left to check_profile.
  out = value.get<double>();
  return std::nullopt;
}

std::optional<ReadError> read_rules(const json& value, std::optional<json>& out) {
  if (value.is_null()) return std::nullopt;
  // Only the outer shape is tested here; the single rules and their settings wait for
  // check_profile, because they are compared with the engine's table.
  if (!value.is_object()) return invalid_type(value, "a map");
  out = value;
  return std::nullopt;
}

std::optional<ReadError> read_review_field(ReviewSettingsField field, const json& value, ReviewSettings& out) {
  // One index serves both the settings table, which gives the kind of value to expect, and the
  // slot that receives it.
  const auto index = static_cast<std::size_t>(field);
  SettingValue& slot = out.values[index];
  switch (kSettings[index].kind) {
    case Kind::profile:
    case Kind::choice:
      return read_text(value, slot);
    case Kind::flag:
      return read_flag(value, slot);
    case Kind::profiles: {
      auto profiles = read_profiles(value);
      if (auto* error = failed(profiles)) return *error;
      // Alternative 0 is the successful result. It is an empty optional when the JSON held null,
      // and then the slot is left alone as for the other kinds.
      if (auto& map = std::get<0>(profiles)) slot = std::move(*map);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<ReadError> read_profile_field(ProfileSettingsField field, const json& value, ProfileSettings& out) {
  // Must be handled before the line below, since the rules have no entry in the threshold table
  // and would index past its end.
  if (field == ProfileSettingsField::rules) return read_rules(value, out.rules);
  return read_number(value, out.*kThresholds[static_cast<std::size_t>(field)].field);
}

// Reads a record given as an object (keys in byte order, each naming a field)
// or as a list of exactly `names.size()` values in field order.
template <class Record, class Field, std::size_t N, class FieldOf, class ReadField>
ReadResult<Record> read_record(const json& value, std::string_view struct_name,
                               const std::array<std::string_view, N>& names, FieldOf field_of,
                               ReadField read_field) {
  Record record;
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      // The key is resolved before its value is read, so an unknown key is reported whatever it
      // holds. An empty object is fine and gives a record with nothing set.
      ReadResult<Field> field = field_of(key);
      if (auto* error = failed(field)) return *error;
      if (auto error = read_field(std::get<Field>(field), member, record)) return *error;
    }
    return record;
  }
  if (value.is_array()) {
    const std::size_t given = value.size();
    const std::size_t fields = names.size();
    for (std::size_t i = 0; i < fields; ++i) {
      // The length is tested only when a value runs out, so a wrong type earlier in the list is
      // reported first. With 3 fields and 2 good values, i reaches 2 and the message says "invalid
      // length 2", followed by the struct name "with 3 elements".
      if (i == given) {
        return invalid_length(given, std::string(struct_name) + " with " + std::to_string(fields) + " elements");
      }
      if (auto error = read_field(static_cast<Field>(i), value[i], record)) return *error;
    }
    // Surplus values are noticed only after all fields have been read without error.
    if (given > fields) return invalid_length(given, "fewer elements in array");
    return record;
  }
  // This also refuses null for a whole record, although null is accepted for a single field inside
  // one.
  return invalid_type(value, struct_name);
}

ReadResult<ProfileSettings> read_profile(const json& value) {
  return read_record<ProfileSettings, ProfileSettingsField>(value, "struct ProfileSettings", kProfileFieldNames,
                                                            profile_settings_field, read_profile_field);
}

// A threshold left out passes, and both bounds belong to the range.
bool in_range(const std::optional<double>& value, double low, double high) {
  // Written so that a NaN built in code is refused too.
  return !value || (*value >= low && *value <= high);
}

// The settings each rule takes come from the engine's data file.
bool rule_setting_allowed(std::string_view rule, const json& setting) {
  std::string_view value;
  // Keeps the boolean true apart from the text "true", which look the same once turned into text:
  // each matches only table entries with the same is_name. Numbers, null, lists and maps are
  // refused outright.
  bool is_name = false;
  if (setting.is_boolean()) {
    value = setting.get<bool>() ? "true" : "false";
  } else if (setting.is_string()) {
    value = setting.get_ref<const std::string&>();
    is_name = true;
  } else {
    return false;
  }
  for (const auto& entry : review_rules::kRuleSettings) {
    if (entry.rule == rule && entry.is_name == is_name && entry.value == value) return true;
  }
  return false;
}

ValidationError check_profile(const std::string& key, const ProfileSettings& profile) {
  // Has to come first, because the search for presets further down relies on the key being known.
  if (!one_of(kProfileKeys, key)) return "Unsupported article profile";
  for (const auto& threshold : kThresholds) {
    if (!in_range(profile.*threshold.field, threshold.low, threshold.high)) return "Invalid article profile threshold";
  }
  if (profile.rules) {
    for (const auto& [rule, setting] : profile.rules->items()) {
      if (!rule_setting_allowed(rule, setting)) return "Unsupported article rule setting";
    }
  }
  // The key is one of the profiles by now; its left-out thresholds count as
  // the engine's presets.
  const review_rules::ProfileThresholds* found = &review_rules::kProfiles[0];
  for (const auto& profile_thresholds : review_rules::kProfiles) {
    if (profile_thresholds.profile == key) found = &profile_thresholds;
  }
  const review_rules::ProfileThresholds& defaults = *found;
  // Comparing the effective values catches a threshold that is in range by itself but clashes with
  // a preset. If the preset redWords were 25, a profile giving only a yellowWords of 30 would be
  // refused below.
  const double yellow_words = profile.yellowWords.value_or(defaults.yellowWords);
  const double red_words = profile.redWords.value_or(defaults.redWords);
  const double yellow_grade = profile.yellowGrade.value_or(defaults.yellowGrade);
  const double red_grade = profile.redGrade.value_or(defaults.redGrade);
  // Equal values are allowed; only a yellow threshold above its red one is out of order.
  if (yellow_words > red_words || yellow_grade > red_grade) return "Article profile thresholds are out of order";
  return std::nullopt;
}

}  // namespace

ReadResult<ReviewSettingsField> review_settings_field(std::string_view key) {
  for (std::size_t i = 0; i < kReviewFieldNames.size(); ++i) {
    if (kReviewFieldNames[i] == key) return static_cast<ReviewSettingsField>(i);
  }
  // Lists all known names, so the message follows the settings table when a field is added.
  return ReadError{"unknown field `" + std::string(key) + "`, expected one of " + expected_list(kReviewFieldNames)};
}

ReadResult<ProfileSettingsField> profile_settings_field(std::string_view key) {
  for (std::size_t i = 0; i < kProfileFieldNames.size(); ++i) {
    if (kProfileFieldNames[i] == key) return static_cast<ProfileSettingsField>(i);
  }
  return ReadError{"unknown field `" + std::string(key) + "`, expected one of " + expected_list(kProfileFieldNames)};
}

// The result has three outcomes: an error, an empty optional for null, and a map, which may have
// no entries. Profile names are not checked here; an unknown one is read like any other and
// refused later by check_profile.
ReadResult<std::optional<ProfileMap>> read_profiles(const json& value) {
  if (value.is_null()) return std::optional<ProfileMap>{};
  if (!value.is_object()) return invalid_type(value, "a map");
  ProfileMap profiles;
  for (const auto& [key, member] : value.items()) {
    auto profile = read_profile(member);
    if (auto* error = failed(profile)) return *error;
    profiles.emplace(key, std::move(std::get<ProfileSettings>(profile)));
  }
  return std::optional<ProfileMap>{std::move(profiles)};
}

ReadResult<ReviewSettings> read_review_settings(const json& value) {
  return read_record<ReviewSettings, ReviewSettingsField>(value, "struct ReviewSettings", kReviewFieldNames,
                                                          review_settings_field, read_review_field);
}

ValidationError validate_review_settings(const json& value) {
  auto reading = read_review_settings(value);
  // The reader's text is kept whole behind a fixed prefix, so the caller sees which type, key or
  // length was wrong.
  if (auto* error = failed(reading)) return "Invalid article review settings: " + error->text;
  const auto& settings = std::get<ReviewSettings>(reading);

  // The texts in record order, then the profiles.
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    const auto* text = std::get_if<std::string>(&settings.values[i]);
    // Skips flags, profiles and settings left out, as none of them holds a text.
    if (!text) continue;
    const Kind kind = kSettings[i].kind;
    if ((kind == Kind::profile && !one_of(kProfileKeys, *text)) ||
        (kind == Kind::choice && !choice_allowed(kSettings[i].key, *text))) {
      return "Unsupported or invalid article review setting: " + std::string(kSettings[i].key);
    }
  }
  // Profiles come after all texts, so an unsupported profile name or choice is reported before a
  // bad threshold, whatever their order in the JSON.
  for (const auto& setting : settings.values) {
    const auto* profiles = std::get_if<ProfileMap>(&setting);
    if (!profiles) continue;
    for (const auto& [key, profile] : *profiles) {
      if (auto error = check_profile(key, profile)) return error;
    }
  }
  return std::nullopt;
}

}  // namespace quorvel
