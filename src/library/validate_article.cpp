/*
 * Walks an article's JSON from the top down and returns a message at the first failure, or an
 * empty result when nothing is wrong. The review settings come first, then validate_editorial runs
 * the checks shared by the records and one check per record kind, picked from a table. The
 * checkpoint check calls validate_editorial again for its snapshot, with a flag that forbids
 * further checkpoints, so the descent ends after one level. Positions in anchors and alternatives
 * count UTF-16 units while the texts are UTF-8, so the helpers at the top translate between the
 * two.
 */
#include "library/validate_article.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <set>

namespace quorvel {
namespace {

using nlohmann::json;

// Covers a missing version, any version but 1, and editorial data that is not an object, since
// unsigned_member finds no version in any of them.
constexpr const char* kUnsupportedEditorial =
    "Unsupported or invalid editorial data; preserve and export the complete working copy";

bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// UTF-16 units of the character a lead byte starts: four-byte sequences need
// a surrogate pair.
std::size_t unit_weight(unsigned char byte) { return byte >= 0xF0 ? 2 : 1; }

// Byte offset at which UTF-16 offset `units` begins, or npos when it lies
// inside a surrogate pair or past the end.
std::size_t byte_offset_of_unit(std::string_view text, std::uint64_t units) {
  std::uint64_t count = 0;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && is_continuation(static_cast<unsigned char>(text[i]))) ++i;
    // Continuation bytes are skipped before this comparison, so a returned offset is at a lead
    // byte or at the end of the text. For "a", U+1F600, "b" (bytes 1, 4, 1) unit 1 gives byte 1,
    // unit 3 gives byte 5 and unit 4 gives byte 6, the end.
    if (count == units) return i;
    if (i == text.size()) return std::string_view::npos;
    count += unit_weight(static_cast<unsigned char>(text[i]));
    ++i;
    // The last character took two units and stepped over the wanted one. In the same text unit 2
    // takes the count from 1 to 3, so there is no byte offset for it.
    if (count > units) return std::string_view::npos;
  }
}

// Whether UTF-16 units [from, to) of `text` are exactly `part`.
bool utf16_slice_equals(std::string_view text, std::uint64_t from, std::uint64_t to, std::string_view part) {
  const std::size_t begin = byte_offset_of_unit(text, from);
  const std::size_t end = byte_offset_of_unit(text, to);
  // Must come before substr, which would throw for a begin of npos. The subtraction below also
  // relies on from not being greater than to, which check_alternative tests before it calls this.
  if (begin == std::string_view::npos || end == std::string_view::npos) return false;
  return text.substr(begin, end - begin) == part;
}

// A JSON number written as a non-negative whole number without fraction or
// exponent; the parser gives exactly these the unsigned type, except -0,
// which it reads as a signed zero. -0 is zero here as it is on the page.
std::optional<std::uint64_t> unsigned_member(const json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  if (found->is_number_unsigned()) return found->get<json::number_unsigned_t>();
  // Zero is the one value accepted from the signed type; -3 and 5.0 both end in an empty result.
  if (found->is_number_integer() && found->get<json::number_integer_t>() == 0) return 0;
  return std::nullopt;
}

using IdSet = std::set<std::string>;

// Reports the first key in the array that fails, so the order of the keys decides which message
// the caller sees. It also proves that the record is an object, which lets callers go on to look
// up other members.
template <std::size_t N>
ValidationError check_texts(const json& record, const std::array<const char*, N>& keys) {
  for (const char* key : keys) {
    if (auto field = editorial_string_field(record, key); field.error) return field.error;
  }
  return std::nullopt;
}

// The set is shared by all lists and the alternative of one validate_editorial call, so a note and
// a cut may not have the same ID. A checkpoint's snapshot is checked with a set of its own and may
// repeat IDs used outside it.
ValidationError check_record(const json& record, IdSet& ids) {
  auto id = editorial_string_field(record, "id");
  if (id.error) return id.error;
  if (id.text.empty() || !ids.emplace(id.text).second) return "Missing or duplicate editorial record ID";
  return check_texts(record, std::array{"createdAt", "updatedAt"});
}

ValidationError check_note(const json& note) {
  if (auto error = check_texts(note, std::array{"text"})) return error;
  auto anchor = note.find("anchor");
  if (anchor == note.end()) return "Note anchor missing";
  // A note may stand without a passage, but it must say so with an explicit null; a missing member
  // is refused above.
  if (anchor->is_null()) return std::nullopt;
  return validate_passage_anchor(*anchor);
}

// Unlike a note, these records need a real passage: a null anchor goes on to
// validate_passage_anchor and fails there with "Invalid anchor start".
ValidationError check_anchored(const json& record, const char* text_key) {
  if (auto field = editorial_string_field(record, text_key); field.error) return field.error;
  auto anchor = record.find("anchor");
  if (anchor == record.end()) return "Passage anchor missing";
  return validate_passage_anchor(*anchor);
}

ValidationError check_keep(const json& keep) { return check_anchored(keep, "ruleId"); }
ValidationError check_preserve(const json& preserve) { return check_anchored(preserve, "reason"); }

ValidationError check_cut(const json& cut) {
  if (auto error = check_texts(cut, std::array{"text", "sourceArticleId", "sourceTitle", "before", "after"})) {
    return error;
  }
  auto annotations = cut.find("annotations");
  if (annotations == cut.end() || !annotations->is_array()) return "Captured annotations missing";
  for (const auto& annotation : *annotations) {
    auto kind = annotation.find("kind");
    // An annotation that is not an object has no kind to find and is refused here as well.
    if (kind == annotation.end() || (*kind != "preserve" && *kind != "note")) {
      return "Invalid captured annotation type";
    }
    if (auto field = editorial_string_field(annotation, "text"); field.error) return field.error;
  }
  return std::nullopt;
}

ValidationError check_checkpoint(const json& checkpoint) {
  if (auto error = check_texts(checkpoint, std::array{"name"})) return error;
  auto snapshot = checkpoint.find("snapshot");
  if (snapshot == checkpoint.end()) return "Checkpoint snapshot missing";
  // Runs first because validate_snapshot_review_state accepts a value that is not an object; after
  // this line the snapshot is known to be one.
  if (auto error = check_texts(*snapshot, std::array{"title", "body"})) return error;
  if (auto error = validate_snapshot_review_state(*snapshot)) return error;
  auto editorial = snapshot->find("editorial");
  if (editorial == snapshot->end()) return "Checkpoint editorial data missing";
  // Passing true refuses a nested checkpoints member, which keeps the recursion to a single level.
  return validate_editorial(*editorial, true);
}

ValidationError check_alternative(const json& alternative) {
  if (auto error = check_texts(alternative, std::array{"articleId", "baseTitle", "original", "replacement"})) {
    return error;
  }
  auto base_body = editorial_string_field(alternative, "baseBody");
  if (base_body.error) return base_body.error;
  const std::optional<std::uint64_t> from = unsigned_member(alternative, "from");
  if (!from) return "Invalid alternative start";
  const std::optional<std::uint64_t> to = unsigned_member(alternative, "to");
  if (!to) return "Invalid alternative end";
  auto status = alternative.find("status");
  const bool status_ok = status != alternative.end() && (*status == "applied" || *status == "draft");
  // The error can be ignored because check_texts has already shown that this member is a text.
  const std::string_view original = editorial_string_field(alternative, "original").text;
  // The order matters: the slice is compared only once the range is known to be non-empty and
  // within the body. With the body "a", U+1F600, "b" (4 units), from 1 to 3 needs U+1F600 as
  // original, while from 1 to 2 passes the range tests but fails in the slice, as it splits the
  // pair.
  if (!(*from < *to) || *to > utf16_length(base_body.text) || !status_ok ||
      !utf16_slice_equals(base_body.text, *from, *to, original)) {
    return "Invalid alternative source";
  }
  return std::nullopt;
}

struct RecordKind {
  const char* key;
  ValidationError (*check)(const json&);
};
// The order here is the order of checking, and so decides which failure is reported when several
// lists are bad.
constexpr std::array<RecordKind, 5> kRecordKinds = {
    RecordKind{"notes", check_note}, RecordKind{"cuts", check_cut}, RecordKind{"keeps", check_keep},
    RecordKind{"preserves", check_preserve}, RecordKind{"checkpoints", check_checkpoint}};

// A missing list passes, and so does an empty one; null or a list with one member that is not a
// text is refused.
ValidationError check_text_list(const json& object, const char* key) {
  auto list = object.find(key);
  if (list == object.end()) return std::nullopt;
  bool ok = list->is_array();
  for (std::size_t i = 0; ok && i < list->size(); ++i) ok = (*list)[i].is_string();
  if (!ok) return "Invalid article " + std::string(key);
  return std::nullopt;
}

}  // namespace

// Adds up lead bytes and leaves out continuation bytes: U+00E9 (two bytes) counts 1 and U+1F600
// (four bytes) counts 2.
std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (!is_continuation(byte)) units += unit_weight(byte);
  }
  return units;
}

EditorialText editorial_string_field(const json& value, std::string_view key) {
  if (value.is_object()) {
    auto found = value.find(key);
    // Takes a reference to the stored string, not a copy, because the returned view must outlive
    // this call. It holds as long as the JSON value is neither changed nor destroyed.
    if (found != value.end() && found->is_string()) return {found->get_ref<const std::string&>(), std::nullopt};
  }
  return {{}, "Invalid editorial " + std::string(key)};
}

ValidationError validate_passage_anchor(const json& anchor) {
  const std::optional<std::uint64_t> from = unsigned_member(anchor, "from");
  if (!from) return "Invalid anchor start";
  const std::optional<std::uint64_t> to = unsigned_member(anchor, "to");
  if (!to) return "Invalid anchor end";
  auto exact = editorial_string_field(anchor, "exactText");
  if (exact.error) return exact.error;
  auto detached = anchor.find("detached");
  // The subtraction cannot wrap, since from < to is tested first. From 4 to 7 needs an exactText
  // of 3 UTF-16 units; only the length is compared here, not the text at that place in the body.
  if (!(*from < *to) || *to - *from != utf16_length(exact.text) || detached == anchor.end() ||
      !detached->is_boolean()) {
    return "Invalid passage anchor";
  }
  return check_texts(anchor, std::array{"before", "after"});
}

ValidationError validate_snapshot_review_state(const json& snapshot) {
  if (!snapshot.is_object()) return std::nullopt;
  for (const char* key : {"ignoredRuleIds", "ignoredTerms", "personalWords", "dismissedNotes"}) {
    if (auto error = check_text_list(snapshot, key)) return error;
  }
  auto mode = snapshot.find("modeId");
  auto overrides = snapshot.find("ruleOverrides");
  // Both members may be left out, but a null counts as a wrong type.
  if ((mode != snapshot.end() && !mode->is_string()) || (overrides != snapshot.end() && !overrides->is_object())) {
    return "Invalid article review settings";
  }
  auto settings = snapshot.find("reviewSettings");
  if (settings != snapshot.end()) return validate_review_settings(*settings);
  return std::nullopt;
}

ValidationError validate_editorial(const json& editorial, bool snapshot) {
  const std::optional<std::uint64_t> version = unsigned_member(editorial, "version");
  if (!version || *version != 1) return kUnsupportedEditorial;
  // Mere presence is enough to refuse, even with an empty list.
  if (snapshot && editorial.contains("checkpoints")) return "Checkpoint snapshots must not contain checkpoint history";
  for (const char* key : {"nextStep", "anchorBody"}) {
    auto found = editorial.find(key);
    if (found != editorial.end() && !found->is_string()) return "Invalid editorial " + std::string(key);
  }

  IdSet ids;
  for (const auto& kind : kRecordKinds) {
    auto list = editorial.find(kind.key);
    if (list == editorial.end()) continue;
    if (!list->is_array()) return "Invalid editorial " + std::string(kind.key);
    for (const auto& record : *list) {
      // Comes before the check of the kind, so a record that is not an object or has a bad ID is
      // reported as such first.
      if (auto error = check_record(record, ids)) return error;
      if (auto error = kind.check(record)) return error;
    }
  }
  auto alternative = editorial.find("alternative");
  // A null alternative means the same as none; the lists above get no such allowance.
  if (alternative != editorial.end() && !alternative->is_null()) {
    if (auto error = check_record(*alternative, ids)) return error;
    if (auto error = check_alternative(*alternative)) return error;
  }
  return std::nullopt;
}

ValidationError validate_article_data(const json& article) {
  // Anything but an object passes here, so a caller that needs an object has to test for that
  // itself.
  if (!article.is_object()) return std::nullopt;
  auto settings = article.find("reviewSettings");
  if (settings != article.end()) {
    if (auto error = validate_review_settings(*settings)) return error;
  }
  auto editorial = article.find("editorial");
  if (editorial != article.end()) return validate_editorial(*editorial, false);
  return std::nullopt;
}

}  // namespace quorvel
