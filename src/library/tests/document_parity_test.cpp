// The page and the native store judge the same documents with separate code.
// This runs the native checks over every document of the shared corpus and
// fails where the two accept/refuse verdicts differ, unless the document is
// marked as one of the known differences between the two sides.
//
// To record the native verdicts in the corpus files after a change:
//   QUORVEL_RECORD_NATIVE_VERDICTS=1 quorvel_library_tests --gtest_filter='DocumentParity.*'
// Recording keeps each file's "difference" marker; markers are set by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document_corpus.hpp"
#include "library/article_files.hpp"
#include "library/json_io.hpp"
#include "library/validate_article.hpp"
#include "library/validate_review_settings.hpp"

namespace quorvel {
namespace {

using testing::CorpusFile;

struct Verdict {
  bool accept = true;
  std::optional<std::string> message;  // empty when accepted
};

Verdict verdict_of(const ValidationError& error) { return error ? Verdict{false, error} : Verdict{true, std::nullopt}; }

// The native verdict on a document as the page would send it (its raw text),
// or nothing for kinds the native side does not check. An article goes
// through the same checks as a save: its header, then its review settings
// and working material.
std::optional<Verdict> native_verdict(const std::string& kind, std::string_view document_text) {
  if (kind != "article" && kind != "editorial" && kind != "reviewSettings") return std::nullopt;
  Result<json> document = parse_json(document_text);
  if (!document) return Verdict{false, document.error()};
  if (kind == "article") {
    Result<std::string> id = check_article_header(*document);
    if (!id) return Verdict{false, id.error()};
    return verdict_of(validate_article_data(*document));
  }
  if (kind == "editorial") return verdict_of(validate_editorial(*document, false));
  return verdict_of(validate_review_settings(*document));
}

// The differences between the two sides that are known and kept, each with
// the side that accepts.
struct Difference {
  const char* marker;
  bool native_accepts;
};
constexpr Difference listed_differences[] = {
    // Not examined by the native side: top-level createdAt/updatedAt missing
    // or not texts; top-level review lists, modeId and ruleOverrides of any
    // shape.
    {"timestamps", true},
    {"review-lists", true},
    // "__proto__", "constructor" and "prototype" keys are only data here.
    {"unsafe-keys", true},
    // Null members of review or profile settings read as absent.
    {"null-settings", true},
    // Review settings as six values, a profile as seven values.
    {"list-forms", true},
    // version and offsets written as 1.0 or 5e0 are not whole numbers to the
    // native reader (-0 is zero on both sides).
    {"written-whole-numbers", false},
    // Half a surrogate pair: the native JSON reader refuses the document.
    {"lone-surrogate", false},
};

const Difference* find_difference(const std::string& marker) {
  for (const auto& difference : listed_differences) {
    if (marker == difference.marker) return &difference;
  }
  return nullptr;
}

std::string verdict_text(const Verdict& verdict) {
  return verdict.accept ? "accepts" : "refuses (" + verdict.message.value_or("") + ")";
}

ordered_json recorded_native(const Verdict& verdict, const json& old_record) {
  ordered_json record;
  record["accept"] = verdict.accept;
  record["message"] = verdict.message ? ordered_json(*verdict.message) : ordered_json(nullptr);
  if (old_record.is_object() && old_record.contains("difference")) {
    record["difference"] = old_record.at("difference").get<std::string>();
  }
  return record;
}

// Pretty-printed like the files' other members, one level in.
std::string member_text(const ordered_json& value) {
  std::string text;
  for (const char c : dump_pretty(value)) {
    text += c;
    if (c == '\n') text += "  ";
  }
  return text;
}

std::vector<std::filesystem::path> corpus_files(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Checks one file; returns the native verdict to record, if the kind has one,
// and adds the file's difference marker to `markers`.
std::optional<Verdict> check_file(const CorpusFile& file, std::set<std::string>& markers) {
  SCOPED_TRACE(file.path.filename().string());
  const json envelope = json::parse(file.text_without_document());
  const auto document_text = file.raw("document");
  if (!document_text) {
    ADD_FAILURE() << "no document";
    return std::nullopt;
  }
  const std::string kind = envelope.value("kind", "");
  const std::optional<Verdict> native = native_verdict(kind, *document_text);
  if (!native) return std::nullopt;

  const json& page = envelope.at("page");
  const bool page_accepts = page.at("accept").get<bool>();
  const json recorded = envelope.value("native", json());
  std::string marker;
  if (recorded.is_object()) {
    const Verdict stored{recorded.at("accept").get<bool>(),
                         recorded.at("message").is_null()
                             ? std::nullopt
                             : std::optional<std::string>(recorded.at("message").get<std::string>())};
    EXPECT_TRUE(stored.accept == native->accept && stored.message == native->message)
        << "recorded native verdict " << verdict_text(stored) << " is stale: the native side now "
        << verdict_text(*native) << "; record the verdicts again";
    marker = recorded.value("difference", "");
    if (!marker.empty()) markers.insert(marker);
  }

  if (marker.empty()) {
    EXPECT_EQ(native->accept, page_accepts)
        << "page " << (page_accepts ? "accepts" : "refuses (" + page.value("message", "") + ")") << ", native "
        << verdict_text(*native) << ": " << envelope.value("description", "");
  } else if (const Difference* difference = find_difference(marker)) {
    EXPECT_NE(native->accept, page_accepts) << "marked as difference \"" << marker << "\" but both sides agree";
    EXPECT_EQ(native->accept, difference->native_accepts)
        << "difference \"" << marker << "\" is accepted by the other side";
  } else {
    ADD_FAILURE() << "unknown difference marker \"" << marker << "\"";
  }
  return native;
}

TEST(DocumentParity, NativeAndPageAgreeOnEveryCorpusDocument) {
  const std::filesystem::path folder = std::filesystem::path(QUORVEL_SOURCE_DIR) / "tests/fixtures/documents";
  std::error_code absent;
  if (!std::filesystem::is_directory(folder, absent)) GTEST_SKIP() << "no document corpus at " << folder;
  const auto files = corpus_files(folder);
  if (files.empty()) GTEST_SKIP() << "the document corpus holds no documents yet";

  const bool record = std::getenv("QUORVEL_RECORD_NATIVE_VERDICTS") != nullptr;
  std::size_t checked = 0;
  std::set<std::string> markers;
  for (const auto& path : files) {
    const CorpusFile file = CorpusFile::read(path);
    const std::optional<Verdict> native = check_file(file, markers);
    if (!native) continue;
    ++checked;
    if (!record) continue;
    const json old_record = json::parse(file.text_without_document()).value("native", json());
    const std::string updated = file.with_member("native", member_text(recorded_native(*native, old_record)));
    if (updated != file.text) std::ofstream(path, std::ios::binary | std::ios::trunc) << updated;
  }
  EXPECT_GT(checked, 0u) << "no corpus document of a kind the native side checks";
  for (const auto& difference : listed_differences) {
    EXPECT_TRUE(markers.count(difference.marker)) << "no corpus document shows the difference \""
                                                  << difference.marker << "\"";
  }
}

TEST(CorpusFile, KeepsDocumentTextAsWritten) {
  const std::string text =
      "{\n  \"kind\": \"editorial\",\n  \"document\": {\"version\": 1.0, \"s\": \"\\ud83d}\"},\n"
      "  \"page\": {\"accept\": true, \"message\": null}\n}\n";
  const CorpusFile file = CorpusFile::parse("x.json", text);
  EXPECT_EQ(file.raw("document").value_or(""), "{\"version\": 1.0, \"s\": \"\\ud83d}\"}");
  EXPECT_EQ(json::parse(file.text_without_document()).at("document"), nullptr);

  const std::string added = file.with_member("native", "{\"accept\":false}");
  EXPECT_TRUE(added.ends_with("null},\n  \"native\": {\"accept\":false}\n}\n")) << added;
  const CorpusFile again = CorpusFile::parse("x.json", added);
  EXPECT_EQ(again.with_member("native", "{\"accept\":true}"),
            text.substr(0, text.size() - 3) + ",\n  \"native\": {\"accept\":true}\n}\n");
}

}  // namespace
}  // namespace quorvel
