/*
 * Pins down which message comes back first when review settings are refused, and that acceptable
 * settings give none. Each table row is parsed as JSON and passed to validate_review_settings,
 * whose result is compared with the text the row expects. The tables cover reading the JSON into
 * typed settings, settings written as lists instead of objects, and checks on values that were
 * already read. Two plain tests then call the field lookups and read_profiles directly.
 */
#include "library/validate_review_settings.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

#include <string>

namespace quorvel {
namespace {

// Rows hold plain pointers, so whatever they point at must outlive the tests. Literals do, and so
// do the const strings below, which nothing modifies after they are built.
struct Case {
  const char* name;
  const char* settings;  // JSON text, parsed as the store would receive it
  const char* message;   // "" when the settings pass
};

// The names stand in the order that list input follows: the active profile is element one and the
// profiles map element six. Adding or moving a field therefore touches this text, the expected
// lengths and the list rows together.
const std::string review_fields =
    "expected one of `activeProfile`, `spelling`, `grammar`, `includeQuotes`, `proofreadingDialect`, `profiles`";
// Six thresholds come first and `rules` last, which is why a full profile list has seven elements.
const std::string profile_fields =
    "expected one of `targetGrade`, `yellowWords`, `redWords`, `yellowGrade`, `redGrade`, `minGradeWords`, `rules`";

// Only failures to read the JSON carry this prefix. Failures of later checks, such as "Unsupported
// article profile", are expected without it.
std::string reading(const std::string& text) { return "Invalid article review settings: " + text; }

class ReviewSettingsCase : public ::testing::TestWithParam<Case> {};

TEST_P(ReviewSettingsCase, GivesTheFirstFailure) {
  const Case& c = GetParam();
  // Parsing throws on malformed JSON, so even a row meant to be refused must hold well-formed
  // text.
  const auto error = validate_review_settings(nlohmann::json::parse(c.settings));
  // A result without a value becomes empty text, which equals the "" of a passing row. The
  // settings are printed on failure because several rows expect the same message.
  EXPECT_EQ(error.value_or(""), c.message) << c.settings;
}

const std::string unknown_theme = reading("unknown field `theme`, " + review_fields);
const std::string unknown_upper = reading("unknown field `Zeta`, " + review_fields);
const std::string unknown_tone = reading("unknown field `tone`, " + profile_fields);
// The number is the length of the list that was given, not the one wanted. A short list is told
// the full size, while a long one only hears that fewer elements were expected.
const std::string five_values = reading("invalid length 5, expected struct ReviewSettings with 6 elements");
const std::string seven_values = reading("invalid length 7, expected fewer elements in array");
const std::string six_profile_values = reading("invalid length 6, expected struct ProfileSettings with 7 elements");
const std::string eight_profile_values = reading("invalid length 8, expected fewer elements in array");
const std::string null_settings = reading("invalid type: null, expected struct ReviewSettings");
const std::string text_settings = reading("invalid type: string \"clear\", expected struct ReviewSettings");
const std::string null_profile = reading("invalid type: null, expected struct ProfileSettings");
// Serves both `profiles` and `rules`. An empty list is refused as well, not taken for an empty
// map.
const std::string list_as_map = reading("invalid type: sequence, expected a map");
// Numbers written as text are not converted, so "12" fails although 12 would be a fine grade.
const std::string text_threshold = reading("invalid type: string \"12\", expected f64");
const std::string integer_as_text = reading("invalid type: integer `5`, expected a string");
const std::string text_flag = reading("invalid type: string \"yes\", expected a boolean");
const std::string float_flag = reading("invalid type: floating point `1.5`, expected a boolean");
const std::string map_text = reading("invalid type: map, expected a string");
const std::string bool_threshold = reading("invalid type: boolean `true`, expected f64");

// Null stands for an absent member at the top level and inside a profile, but not for the settings
// as a whole or for a profile itself. Keys are visited in byte order, not in the order written:
// `Z` (0x5A) sorts before `a` (0x61), so `Zeta` is reported ahead of the bad `activeProfile`,
// whereas `zeta` comes after it. The last row shows that everything is read before anything is
// checked: the list under `rules` wins over the unsupported names "x" and "zzz".
INSTANTIATE_TEST_SUITE_P(
    Reading, ReviewSettingsCase,
    ::testing::Values(
        Case{"empty object", "{}", ""},
        Case{"null members are absent", R"({"activeProfile":null,"spelling":null,"grammar":null,
             "includeQuotes":null,"proofreadingDialect":null,"profiles":null})", ""},
        Case{"every member set", R"({"activeProfile":"essay","spelling":true,"grammar":false,"includeQuotes":true,
             "proofreadingDialect":"indian","profiles":{"clear":{"targetGrade":8,"rules":{"passive":"strict"}},
             "essay":{"minGradeWords":100}}})", ""},
        Case{"unknown key", R"({"theme":"dark"})", unknown_theme.c_str()},
        Case{"keys read in byte order: upper case first", R"({"activeProfile":5,"Zeta":1})", unknown_upper.c_str()},
        Case{"keys read in byte order: type before unknown", R"({"zeta":1,"activeProfile":5})",
             integer_as_text.c_str()},
        Case{"null", "null", null_settings.c_str()},
        Case{"text", R"("clear")", text_settings.c_str()},
        Case{"flag as text", R"({"grammar":"yes"})", text_flag.c_str()},
        Case{"flag as fraction", R"({"includeQuotes":1.5})", float_flag.c_str()},
        Case{"dialect as object", R"({"proofreadingDialect":{}})", map_text.c_str()},
        Case{"profiles as list", R"({"profiles":[]})", list_as_map.c_str()},
        Case{"profile null", R"({"profiles":{"clear":null}})", null_profile.c_str()},
        Case{"unknown profile field", R"({"profiles":{"clear":{"tone":1}}})", unknown_tone.c_str()},
        Case{"threshold as text", R"({"profiles":{"clear":{"targetGrade":"12"}}})", text_threshold.c_str()},
        Case{"threshold as flag", R"({"profiles":{"essay":{"redGrade":true}}})", bool_threshold.c_str()},
        Case{"threshold null is absent", R"({"profiles":{"clear":{"targetGrade":null,"rules":null}}})", ""},
        Case{"rules as list", R"({"profiles":{"clear":{"rules":[]}}})", list_as_map.c_str()},
        Case{"reading failure before any check", R"({"activeProfile":"x","profiles":{"zzz":{"rules":[1]}}})",
             list_as_map.c_str()}),
    quorvel::testing::CaseName());

// A list gives the members by position, with null for an absent one, and must have exactly the
// full length: six for settings, seven for a profile. Elements are read before the length is
// judged, so `[5]` complains about the integer and not about having one element. Both forms can be
// mixed, as with a profile list inside a settings object. Values from lists go through the same
// checks afterwards: "Essay" fails on letter case, and a target grade of 36 fails because the
// range ends at 35.
INSTANTIATE_TEST_SUITE_P(
    ListForms, ReviewSettingsCase,
    ::testing::Values(
        Case{"six nulls", "[null,null,null,null,null,null]", ""},
        Case{"five values", "[null,null,null,null,null]", five_values.c_str()},
        Case{"seven values", "[null,null,null,null,null,null,null]", seven_values.c_str()},
        Case{"values in field order",
             R"(["essay",true,false,true,"british",{"clear":[20,10,30,10,20,10,{"hedge":"off"}]}])", ""},
        Case{"list values are checked", R"(["Essay",null,null,null,null,null])",
             "Unsupported or invalid article review setting: activeProfile"},
        Case{"element type before length", "[5]", integer_as_text.c_str()},
        Case{"profile of six values", R"([null,null,null,null,null,{"clear":[null,null,null,null,null,null]}])",
             six_profile_values.c_str()},
        Case{"profile of eight values", R"({"profiles":{"essay":[null,null,null,null,null,null,null,null]}})",
             eight_profile_values.c_str()},
        Case{"profile list is range checked", R"({"profiles":{"essay":[36,null,null,null,null,null,null]}})",
             "Invalid article profile threshold"}),
    quorvel::testing::CaseName());

// Range ends are inclusive: 35 passes and 35.5 fails, 8 red words pass and 7.99 fail. Within a
// profile the order is ranges, then rule settings, then yellow against red, and rows with two
// faults show which one is reported. A threshold left out is filled from the preset of that
// profile for the last comparison, so 41 yellow words alone fail under `clear` but pass under
// `essay`. Equal yellow and red values are in order. Only `hedge` is shown accepting "off"; the
// same setting is refused for `passive`.
INSTANTIATE_TEST_SUITE_P(
    Checks, ReviewSettingsCase,
    ::testing::Values(
        Case{"active profile letter case", R"({"activeProfile":"Clear"})",
             "Unsupported or invalid article review setting: activeProfile"},
        Case{"unknown dialect", R"({"proofreadingDialect":"scottish"})",
             "Unsupported or invalid article review setting: proofreadingDialect"},
        Case{"active profile before dialect", R"({"proofreadingDialect":"x","activeProfile":"x"})",
             "Unsupported or invalid article review setting: activeProfile"},
        Case{"unknown profile key", R"({"profiles":{"clear":{},"default":{}}})", "Unsupported article profile"},
        Case{"profile keys in byte order", R"({"profiles":{"clear":{"targetGrade":99},"aaa":{}}})",
             "Unsupported article profile"},
        Case{"top of a range", R"({"profiles":{"clear":{"targetGrade":35}}})", ""},
        Case{"above a range", R"({"profiles":{"clear":{"targetGrade":35.5}}})", "Invalid article profile threshold"},
        Case{"bottom of a range", R"({"profiles":{"clear":{"yellowWords":5,"redWords":8}}})", ""},
        Case{"below a range", R"({"profiles":{"clear":{"yellowWords":5,"redWords":7.99}}})",
             "Invalid article profile threshold"},
        Case{"whole-number bound", R"({"profiles":{"essay":{"redGrade":1}}})", "Invalid article profile threshold"},
        Case{"range before rules", R"({"profiles":{"clear":{"rules":{"tone":true},"minGradeWords":4}}})",
             "Invalid article profile threshold"},
        Case{"hedge off", R"({"profiles":{"clear":{"rules":{"hedge":"off","todo":false}}}})", ""},
        Case{"hedge note", R"({"profiles":{"clear":{"rules":{"hedge":"note"}}}})", ""},
        Case{"off for another rule", R"({"profiles":{"clear":{"rules":{"passive":"off"}}}})",
             "Unsupported article rule setting"},
        Case{"unknown rule", R"({"profiles":{"clear":{"rules":{"tone":true}}}})", "Unsupported article rule setting"},
        Case{"rule setting as number", R"({"profiles":{"clear":{"rules":{"adverb":1}}}})",
             "Unsupported article rule setting"},
        Case{"rules before order", R"({"profiles":{"clear":{"rules":{"tone":true},"yellowWords":41}}})",
             "Unsupported article rule setting"},
        Case{"yellow words above the clear preset", R"({"profiles":{"clear":{"yellowWords":41}}})",
             "Article profile thresholds are out of order"},
        Case{"same under the essay preset", R"({"profiles":{"essay":{"yellowWords":41}}})", ""},
        Case{"yellow grade equal to the preset", R"({"profiles":{"clear":{"yellowGrade":16}}})", ""},
        Case{"red grade below the essay preset yellow", R"({"profiles":{"essay":{"redGrade":13}}})",
             "Article profile thresholds are out of order"},
        Case{"equal given values", R"({"profiles":{"clear":{"yellowWords":60,"redWords":60}}})", ""}),
    quorvel::testing::CaseName());

TEST(ReviewSettingsFields, NameTheirFieldOrRefuse) {
  // The lookups return either the enum value or a ReadError, so the alternative is asserted first;
  // std::get on the wrong one would throw.
  auto spelling = review_settings_field("spelling");
  ASSERT_TRUE(std::holds_alternative<ReviewSettingsField>(spelling));
  EXPECT_EQ(std::get<ReviewSettingsField>(spelling), ReviewSettingsField::spelling);
  auto rules = profile_settings_field("rules");
  ASSERT_TRUE(std::holds_alternative<ProfileSettingsField>(rules));
  EXPECT_EQ(std::get<ProfileSettingsField>(rules), ProfileSettingsField::rules);
  // Field names are matched with their letter case, so the capital makes this an unknown field.
  auto unknown = profile_settings_field("Rules");
  ASSERT_TRUE(std::holds_alternative<ReadError>(unknown));
  // The lookup's own text has no "Invalid article review settings: " prefix, which is why
  // reading() is not used here.
  EXPECT_EQ(std::get<ReadError>(unknown).text, "unknown field `Rules`, " + profile_fields);
}

TEST(ReadProfiles, KeepsKeysInByteOrderAndConvertsIntegers) {
  // One profile is an object and the other a list, and `essay` is written first so that the order
  // check below means something.
  auto read = read_profiles(nlohmann::json::parse(R"({"essay":{"redWords":55},"clear":[1,2,3,4,5,6,null]})"));
  ASSERT_TRUE((std::holds_alternative<std::optional<ProfileMap>>(read)));
  const auto& profiles = std::get<std::optional<ProfileMap>>(read);
  // Must stop the test here, since the lines below dereference the optional.
  ASSERT_TRUE(profiles.has_value());
  ASSERT_EQ(profiles->size(), 2u);
  EXPECT_EQ(profiles->begin()->first, "clear");
  // Sixth element of the list, written as the integer 6 and read as a floating-point value.
  EXPECT_EQ(profiles->at("clear").minGradeWords, 6.0);
  EXPECT_FALSE(profiles->at("clear").rules.has_value());
  EXPECT_EQ(profiles->at("essay").redWords, 55.0);

  // The nullptr becomes a JSON null, which reads successfully as no profiles at all: an empty
  // optional, not an empty map and not an error.
  auto none = read_profiles(nullptr);
  ASSERT_TRUE((std::holds_alternative<std::optional<ProfileMap>>(none)));
  EXPECT_FALSE(std::get<std::optional<ProfileMap>>(none).has_value());
}

}  // namespace
}  // namespace quorvel
