/*
 * Checks the article validator case by case: the message it gives for a fault, and which fault it
 * names when there are several. EditorialCase applies a small JSON Patch to one valid document and
 * expects validate_editorial and validate_article_data to agree on the result. ArticleDataCase
 * hands over whole articles instead, to pin down the order in which review settings and working
 * material are checked. The tests at the end exercise the string field and UTF-16 length helpers
 * directly. Expected messages are compared word for word.
 */
#include "library/validate_article.hpp"

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"

namespace quorvel {
namespace {

using nlohmann::json;

// Working material holding one record of every kind, valid as it stands.
// "😀" needs two UTF-16 units, "é" one.
const char* const valid_editorial = R"({
  "version": 1, "nextStep": "Trim the opening", "anchorBody": "Hello 😀 world",
  "notes": [
    {"id": "n1", "createdAt": "t", "updatedAt": "t", "text": "whole article", "anchor": null},
    {"id": "n2", "createdAt": "t", "updatedAt": "t", "text": "greeting",
     "anchor": {"from": 0, "to": 5, "exactText": "Hello", "before": "", "after": " 😀", "detached": false}}
  ],
  "cuts": [
    {"id": "c1", "createdAt": "t", "updatedAt": "t", "text": "cut", "sourceArticleId": "article-1",
     "sourceTitle": "Title", "before": "", "after": "",
     "annotations": [{"kind": "note", "text": "n", "anchor": 123}, {"kind": "preserve", "text": "r"}]}
  ],
  "keeps": [
    {"id": "k1", "createdAt": "t", "updatedAt": "t", "ruleId": "adverb", "legacyKey": 7,
     "anchor": {"from": 6, "to": 8, "exactText": "😀", "before": "Hello ", "after": " world", "detached": true}}
  ],
  "preserves": [
    {"id": "p1", "createdAt": "t", "updatedAt": "t", "reason": "voice",
     "anchor": {"from": 3, "to": 4, "exactText": "é", "before": "", "after": "", "detached": false}}
  ],
  "checkpoints": [
    {"id": "cp1", "createdAt": "t", "updatedAt": "t", "name": "first",
     "snapshot": {"title": "Title", "body": "Body", "modeId": "essay", "ruleOverrides": {"hedge": "off"},
                  "ignoredTerms": ["x"], "reviewSettings": {"activeProfile": "essay"},
                  "editorial": {"version": 1,
                                "notes": [{"id": "n1", "createdAt": "t", "updatedAt": "t", "text": "", "anchor": null}]}}}
  ],
  "alternative": {"id": "a1", "createdAt": "t", "updatedAt": "t", "articleId": "article-1", "baseTitle": "Title",
                  "baseBody": "Café 😀 day", "original": "😀 day", "replacement": "sunny day",
                  "from": 5, "to": 11, "status": "draft"}
})";

// One row of the tables below. Patch paths start at the editorial object, so
// "/notes/1/anchor/from" is the start of note n2's anchor, and an empty path replaces the whole
// document.
struct Case {
  const char* name;
  const char* patch;    // JSON Patch applied to valid_editorial
  const char* message;  // "" when the result passes
};

// Holds no state; it gives the five tables below one test body to share.
class EditorialCase : public ::testing::TestWithParam<Case> {};

TEST_P(EditorialCase, GivesTheFirstFailure) {
  const Case& c = GetParam();
  // patch() returns a changed copy. It throws when a replace or remove names a path that does not
  // exist, so renaming a key in valid_editorial breaks the cases that point at it.
  const json editorial = json::parse(valid_editorial).patch(json::parse(c.patch));
  // A passing document gives no value, which value_or turns into the "" used in the tables. The
  // false argument judges the document as one that may hold checkpoints, as opposed to the
  // material inside a snapshot.
  EXPECT_EQ(validate_editorial(editorial, false).value_or(""), c.message) << c.patch;
  // The article carries the same verdict.
  EXPECT_EQ(validate_article_data(json{{"editorial", editorial}}).value_or(""), c.message);
}

// One text covers a document that is not an object, a version that is absent or not the integer 1,
// and null material, so these cases cannot be told apart by message.
const char* const unsupported =
    "Unsupported or invalid editorial data; preserve and export the complete working copy";

// The version has to be the integer 1: 1.0 parses as a floating-point number and is refused just
// like "1" and 2. A document with only a version passes, so the other keys may be left out, but a
// list that is present must be a list, and null is refused. A null alternative is accepted. When
// cuts and notes are both broken, notes is named although the patch breaks cuts first, so the
// order of checks is fixed by the validator and not by the data.
INSTANTIATE_TEST_SUITE_P(
    Material, EditorialCase,
    ::testing::Values(
        Case{"every kind valid", "[]", ""},
        Case{"only the version", R"([{"op":"replace","path":"","value":{"version":1}}])", ""},
        Case{"not an object", R"([{"op":"replace","path":"","value":[1]}])", unsupported},
        Case{"version as text", R"([{"op":"replace","path":"/version","value":"1"}])", unsupported},
        Case{"version 2", R"([{"op":"replace","path":"/version","value":2}])", unsupported},
        Case{"version with a fraction", R"([{"op":"replace","path":"/version","value":1.0}])", unsupported},
        Case{"version missing", R"([{"op":"remove","path":"/version"}])", unsupported},
        Case{"next step null", R"([{"op":"replace","path":"/nextStep","value":null}])", "Invalid editorial nextStep"},
        Case{"anchor body number", R"([{"op":"replace","path":"/anchorBody","value":5}])",
             "Invalid editorial anchorBody"},
        Case{"checkpoints outside a snapshot may be empty", R"([{"op":"replace","path":"/checkpoints","value":[]}])",
             ""},
        Case{"list not a list", R"([{"op":"replace","path":"/keeps","value":{}}])", "Invalid editorial keeps"},
        Case{"list null", R"([{"op":"replace","path":"/preserves","value":null}])", "Invalid editorial preserves"},
        Case{"lists in kind order", R"([{"op":"replace","path":"/cuts","value":1},
             {"op":"replace","path":"/notes","value":1}])", "Invalid editorial notes"},
        Case{"alternative null", R"([{"op":"replace","path":"/alternative","value":null}])", ""}),
    quorvel::testing::CaseName());

// Ids are unique across kinds, not just within a list: a cut called n2 clashes with the note n2,
// and the alternative with checkpoint cp1. A record that is not an object fails at its id, the
// first field read. Absent and null anchors differ. A note may have a null anchor, as n1 does, but
// not lack the key; a keep with a null anchor gets as far as the anchor's start, while one without
// the key is reported as missing. With sourceTitle and after both gone, sourceTitle is named.
INSTANTIATE_TEST_SUITE_P(
    Records, EditorialCase,
    ::testing::Values(
        Case{"record not an object", R"([{"op":"replace","path":"/notes/0","value":"note"}])", "Invalid editorial id"},
        Case{"id a number", R"([{"op":"replace","path":"/keeps/0/id","value":1}])", "Invalid editorial id"},
        Case{"id empty", R"([{"op":"replace","path":"/keeps/0/id","value":""}])",
             "Missing or duplicate editorial record ID"},
        Case{"cut with a note's id", R"([{"op":"replace","path":"/cuts/0/id","value":"n2"}])",
             "Missing or duplicate editorial record ID"},
        Case{"alternative with a checkpoint's id", R"([{"op":"replace","path":"/alternative/id","value":"cp1"}])",
             "Missing or duplicate editorial record ID"},
        Case{"creation time missing", R"([{"op":"remove","path":"/preserves/0/createdAt"}])",
             "Invalid editorial createdAt"},
        Case{"update time null", R"([{"op":"replace","path":"/notes/1/updatedAt","value":null}])",
             "Invalid editorial updatedAt"},
        Case{"note text missing", R"([{"op":"remove","path":"/notes/0/text"}])", "Invalid editorial text"},
        Case{"note anchor missing", R"([{"op":"remove","path":"/notes/0/anchor"}])", "Note anchor missing"},
        Case{"keep anchor null", R"([{"op":"replace","path":"/keeps/0/anchor","value":null}])",
             "Invalid anchor start"},
        Case{"keep anchor missing", R"([{"op":"remove","path":"/keeps/0/anchor"}])", "Passage anchor missing"},
        Case{"keep rule missing", R"([{"op":"remove","path":"/keeps/0/ruleId"}])", "Invalid editorial ruleId"},
        Case{"preserve anchor missing", R"([{"op":"remove","path":"/preserves/0/anchor"}])",
             "Passage anchor missing"},
        Case{"preserve reason number", R"([{"op":"replace","path":"/preserves/0/reason","value":0}])",
             "Invalid editorial reason"},
        Case{"cut texts in order", R"([{"op":"remove","path":"/cuts/0/after"},{"op":"remove","path":"/cuts/0/sourceTitle"}])",
             "Invalid editorial sourceTitle"},
        Case{"cut annotations missing", R"([{"op":"remove","path":"/cuts/0/annotations"}])",
             "Captured annotations missing"},
        Case{"cut annotations an object", R"([{"op":"replace","path":"/cuts/0/annotations","value":{}}])",
             "Captured annotations missing"},
        Case{"annotation kind letter case", R"([{"op":"replace","path":"/cuts/0/annotations/0/kind","value":"Note"}])",
             "Invalid captured annotation type"},
        Case{"annotation not an object", R"([{"op":"replace","path":"/cuts/0/annotations/1","value":"preserve"}])",
             "Invalid captured annotation type"},
        Case{"annotation text missing", R"([{"op":"remove","path":"/cuts/0/annotations/1/text"}])",
             "Invalid editorial text"}),
    quorvel::testing::CaseName());

// Offsets count UTF-16 units and the end is exclusive. "😀" from 6 to 8 is two units, so an end of
// 7 no longer fits its text. The parser reads -0 as the integer 0 but -0.0 and 0e0 as
// floating-point numbers, which are refused. An end of -0 is thus a valid number that leaves an
// empty passage, hence the passage message and not the one for the end. The text is not looked up
// in anchorBody: p1 claims "é" at 3 to 4, where anchorBody has "l", and still passes.
INSTANTIATE_TEST_SUITE_P(
    Anchors, EditorialCase,
    ::testing::Values(
        Case{"empty passage", R"([{"op":"replace","path":"/notes/1/anchor/from","value":5}])",
             "Invalid passage anchor"},
        Case{"start with a fraction", R"([{"op":"replace","path":"/notes/1/anchor/from","value":0.0}])",
             "Invalid anchor start"},
        Case{"start written as minus zero is zero", R"([{"op":"replace","path":"/notes/1/anchor/from","value":-0}])",
             ""},
        Case{"end written as minus zero", R"([{"op":"replace","path":"/notes/1/anchor/to","value":-0}])",
             "Invalid passage anchor"},
        Case{"start minus one", R"([{"op":"replace","path":"/notes/1/anchor/from","value":-1}])",
             "Invalid anchor start"},
        Case{"start minus zero with a fraction", R"([{"op":"replace","path":"/notes/1/anchor/from","value":-0.0}])",
             "Invalid anchor start"},
        Case{"start with an exponent", R"([{"op":"replace","path":"/notes/1/anchor/from","value":0e0}])",
             "Invalid anchor start"},
        Case{"end as text", R"([{"op":"replace","path":"/notes/1/anchor/to","value":"5"}])", "Invalid anchor end"},
        Case{"exact text missing", R"([{"op":"remove","path":"/notes/1/anchor/exactText"}])",
             "Invalid editorial exactText"},
        Case{"emoji counted as one unit", R"([{"op":"replace","path":"/keeps/0/anchor/to","value":7}])",
             "Invalid passage anchor"},
        Case{"detached missing", R"([{"op":"remove","path":"/keeps/0/anchor/detached"}])", "Invalid passage anchor"},
        Case{"detached as text", R"([{"op":"replace","path":"/keeps/0/anchor/detached","value":"false"}])",
             "Invalid passage anchor"},
        Case{"context before missing", R"([{"op":"remove","path":"/preserves/0/anchor/before"}])",
             "Invalid editorial before"},
        Case{"context after a number", R"([{"op":"replace","path":"/preserves/0/anchor/after","value":1}])",
             "Invalid editorial after"}),
    quorvel::testing::CaseName());

// Here the original must match the base body at the given offsets, not just in length: "😀 dax" is
// refused. "Café 😀 day" has 11 UTF-16 units with the emoji at 5 and 6, so 5 to 11 selects "😀 day"
// and an end of 12 lies outside. A start of 6 would split the surrogate pair and is refused, while
// 7 to 11 gives " day" and passes. The empty selection 11 to 11 fails although its original
// matches. With original and baseBody both missing, original is named.
INSTANTIATE_TEST_SUITE_P(
    Alternative, EditorialCase,
    ::testing::Values(
        Case{"a list", R"([{"op":"replace","path":"/alternative","value":[]}])", "Invalid editorial id"},
        Case{"original before base body", R"([{"op":"remove","path":"/alternative/baseBody"},
             {"op":"remove","path":"/alternative/original"}])", "Invalid editorial original"},
        Case{"base body missing", R"([{"op":"remove","path":"/alternative/baseBody"}])", "Invalid editorial baseBody"},
        Case{"start with a fraction", R"([{"op":"replace","path":"/alternative/from","value":5.0}])",
             "Invalid alternative start"},
        Case{"start written as minus zero is zero", R"([{"op":"replace","path":"/alternative/from","value":-0},
             {"op":"replace","path":"/alternative/original","value":"Café 😀 day"}])", ""},
        Case{"end missing", R"([{"op":"remove","path":"/alternative/to"}])", "Invalid alternative end"},
        Case{"status letter case", R"([{"op":"replace","path":"/alternative/status","value":"Draft"}])",
             "Invalid alternative source"},
        Case{"status applied", R"([{"op":"replace","path":"/alternative/status","value":"applied"}])", ""},
        Case{"end past the base body", R"([{"op":"replace","path":"/alternative/to","value":12}])",
             "Invalid alternative source"},
        Case{"original differs", R"([{"op":"replace","path":"/alternative/original","value":"😀 dax"}])",
             "Invalid alternative source"},
        Case{"start inside a surrogate pair", R"([{"op":"replace","path":"/alternative/from","value":6},
             {"op":"replace","path":"/alternative/original","value":" day"}])", "Invalid alternative source"},
        Case{"start after the emoji", R"([{"op":"replace","path":"/alternative/from","value":7},
             {"op":"replace","path":"/alternative/original","value":" day"}])", ""},
        Case{"empty selection", R"([{"op":"replace","path":"/alternative/from","value":11},
             {"op":"replace","path":"/alternative/original","value":""}])", "Invalid alternative source"}),
    quorvel::testing::CaseName());

// A null snapshot counts as present and fails at its title. Its review lists are checked in a
// fixed order, so ignoredRuleIds is named even though the patch adds personalWords first. The
// nested material may not contain the checkpoints key at all, not even as an empty list or null.
// Ids are counted afresh inside a snapshot: valid_editorial uses n1 both outside and inside, and
// only a second n1 within the snapshot, appended through the "/-" path, is a duplicate.
INSTANTIATE_TEST_SUITE_P(
    Checkpoints, EditorialCase,
    ::testing::Values(
        Case{"name missing", R"([{"op":"remove","path":"/checkpoints/0/name"}])", "Invalid editorial name"},
        Case{"snapshot missing", R"([{"op":"remove","path":"/checkpoints/0/snapshot"}])",
             "Checkpoint snapshot missing"},
        Case{"snapshot null", R"([{"op":"replace","path":"/checkpoints/0/snapshot","value":null}])",
             "Invalid editorial title"},
        Case{"snapshot body missing", R"([{"op":"remove","path":"/checkpoints/0/snapshot/body"}])",
             "Invalid editorial body"},
        Case{"snapshot review list holds a number",
             R"([{"op":"replace","path":"/checkpoints/0/snapshot/ignoredTerms","value":["x",1]}])",
             "Invalid article ignoredTerms"},
        Case{"snapshot review list null",
             R"([{"op":"add","path":"/checkpoints/0/snapshot/dismissedNotes","value":null}])",
             "Invalid article dismissedNotes"},
        Case{"snapshot review lists in order",
             R"([{"op":"add","path":"/checkpoints/0/snapshot/personalWords","value":{}},
                 {"op":"add","path":"/checkpoints/0/snapshot/ignoredRuleIds","value":{}}])",
             "Invalid article ignoredRuleIds"},
        Case{"snapshot profile id a number", R"([{"op":"replace","path":"/checkpoints/0/snapshot/modeId","value":1}])",
             "Invalid article review settings"},
        Case{"snapshot overrides a list",
             R"([{"op":"replace","path":"/checkpoints/0/snapshot/ruleOverrides","value":[]}])",
             "Invalid article review settings"},
        Case{"snapshot review settings read strictly",
             R"([{"op":"replace","path":"/checkpoints/0/snapshot/reviewSettings","value":{"theme":1}}])",
             "Invalid article review settings: unknown field `theme`, expected one of `activeProfile`, `spelling`, "
             "`grammar`, `includeQuotes`, `proofreadingDialect`, `profiles`"},
        Case{"snapshot review settings checked",
             R"([{"op":"replace","path":"/checkpoints/0/snapshot/reviewSettings/activeProfile","value":"plain"}])",
             "Unsupported or invalid article review setting: activeProfile"},
        Case{"snapshot editorial missing", R"([{"op":"remove","path":"/checkpoints/0/snapshot/editorial"}])",
             "Checkpoint editorial data missing"},
        Case{"snapshot editorial null",
             R"([{"op":"replace","path":"/checkpoints/0/snapshot/editorial","value":null}])", unsupported},
        Case{"snapshot with checkpoint history",
             R"([{"op":"add","path":"/checkpoints/0/snapshot/editorial/checkpoints","value":[]}])",
             "Checkpoint snapshots must not contain checkpoint history"},
        Case{"snapshot with null checkpoint history",
             R"([{"op":"add","path":"/checkpoints/0/snapshot/editorial/checkpoints","value":null}])",
             "Checkpoint snapshots must not contain checkpoint history"},
        Case{"snapshot material checked in full",
             R"([{"op":"remove","path":"/checkpoints/0/snapshot/editorial/notes/0/anchor"}])", "Note anchor missing"},
        Case{"snapshot ids checked on their own",
             R"([{"op":"add","path":"/checkpoints/0/snapshot/editorial/notes/-",
                 "value":{"id":"n1","createdAt":"t","updatedAt":"t","text":"","anchor":null}}])",
             "Missing or duplicate editorial record ID"}),
    quorvel::testing::CaseName());

// Holds the complete article as JSON text, since these cases concern keys beside the working
// material that a patch to valid_editorial could not reach.
struct ArticleCase {
  const char* name;
  const char* article;
  const char* message;
};

class ArticleDataCase : public ::testing::TestWithParam<ArticleCase> {};

TEST_P(ArticleDataCase, ChecksReviewSettingsThenWorkingMaterial) {
  const ArticleCase& c = GetParam();
  // The article text is printed on a mismatch, because the case name alone does not show which key
  // was at fault.
  EXPECT_EQ(validate_article_data(json::parse(c.article)).value_or(""), c.message) << c.article;
}

// At the top level ignoredTerms, modeId and ruleOverrides may have any shape, whereas a snapshot
// has them checked. Review settings come before material: with spelling "on" and null material,
// the spelling is reported. Null is refused for either key, but a key that is absent passes.
// Review settings may also be written as a list: six nulls are accepted, as many as the field
// names listed in the unknown field message above.
INSTANTIATE_TEST_SUITE_P(
    Article, ArticleDataCase,
    ::testing::Values(
        ArticleCase{"neither settings nor material", R"({})", ""},
        ArticleCase{"other review fields not examined",
                    R"({"id":"a","createdAt":1,"ignoredTerms":5,"modeId":[],"ruleOverrides":null,"__proto__":{}})", ""},
        ArticleCase{"review settings null", R"({"reviewSettings":null})",
                    "Invalid article review settings: invalid type: null, expected struct ReviewSettings"},
        ArticleCase{"review settings before material", R"({"editorial":null,"reviewSettings":{"spelling":"on"}})",
                    "Invalid article review settings: invalid type: string \"on\", expected a boolean"},
        ArticleCase{"material null", R"({"editorial":null,"reviewSettings":{}})", unsupported},
        ArticleCase{"material valid", R"({"reviewSettings":[null,null,null,null,null,null],"editorial":{"version":1}})",
                    ""}),
    quorvel::testing::CaseName());

TEST(EditorialStringField, GivesTheTextOrNamesTheKey) {
  const json record = json::parse(R"({"text":"é😀","count":1})");
  auto text = editorial_string_field(record, "text");
  EXPECT_FALSE(text.error);
  // The text comes back as the same UTF-8 bytes; only offsets are counted in UTF-16 units.
  EXPECT_EQ(text.text, "é😀");
  // A value of the wrong type and a missing key give the same kind of message, so a caller cannot
  // tell them apart.
  EXPECT_EQ(editorial_string_field(record, "count").error, "Invalid editorial count");
  EXPECT_EQ(editorial_string_field(record, "before").error, "Invalid editorial before");
  // A record that is not an object is reported as a bad field and does not throw, which is why the
  // tables expect "Invalid editorial id" for a note that is plain text.
  EXPECT_EQ(editorial_string_field(json::array(), "text").error, "Invalid editorial text");
}

// UTF-8 sequences of one to three bytes count as one unit and those of four bytes as two. The
// anchor and alternative offsets above depend on this count.
TEST(Utf16Length, CountsUnitsFromUtf8Bytes) {
  EXPECT_EQ(utf16_length(""), 0u);
  EXPECT_EQ(utf16_length("abc"), 3u);
  EXPECT_EQ(utf16_length("é"), 1u);    // two bytes
  EXPECT_EQ(utf16_length("€"), 1u);    // three bytes
  EXPECT_EQ(utf16_length("😀"), 2u);  // four bytes: a surrogate pair
  // Nothing is normalised: this looks like the "é" above but counts 2 instead of 1, so an offset
  // after it depends on how the text was encoded.
  EXPECT_EQ(utf16_length("e\xCC\x81"), 2u);  // e and a combining accent
}

}  // namespace
}  // namespace quorvel
