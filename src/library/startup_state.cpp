/*
 * Collects the draft, preferences and library location for start-up, and copies the draft into the
 * library as an article. load_startup_state fills a StartupState, which startup_state_json turns
 * into a reply and migrate_legacy_draft uses as its source. A marker file in the articles folder
 * links the two halves: migration writes it last, and loading stops reporting a recovered draft
 * once it exists.
 */
#include "library/startup_state.hpp"

#include <utility>

#include "library/article_files.hpp"
#include "library/atomic_write.hpp"
#include "library/file_read.hpp"
#include "library/text_utf8.hpp"

namespace quorvel {
namespace fs = std::filesystem;

namespace {

// Missing, unreadable, malformed and too deeply nested files all become nullopt, which lets
// callers move on to the next place. A file holding the JSON value null still counts as a value.
std::optional<json> read_json_value(const fs::path& path, SystemCalls& sys) {
  Result<json> value = read_json_file(path, sys);
  if (!value) return std::nullopt;
  return std::move(value).value();
}

bool is_draft_document(const json& document) {
  if (!document.is_object()) return false;
  const auto body = document.find("body");
  return body != document.end() && body->is_string();
}

}  // namespace

std::optional<std::string> draft_name_from_pointer(std::string_view pointer_text) {
  const std::string_view name = trim_unicode_whitespace(pointer_text);
  // Five is the length of ".json", so that text alone is accepted. draft_candidates cuts the same
  // five characters off and relies on this test.
  if (name.size() < 5 || !name.ends_with(".json") || has_control_characters(name)) return std::nullopt;
  // A bare name: no folder part. A backslash is refused too, so a pointer
  // written on Windows with a folder part names nothing here either.
  if (name.find('\\') != std::string_view::npos || fs::path(name).filename() != fs::path(name)) {
    return std::nullopt;
  }
  return std::string(name);
}

// The name must have at least five characters, or the subtraction wraps around. "doc.json" gives
// the stem "doc" and so "doc.backup.1.json" as the second candidate.
std::vector<std::string> draft_candidates(std::string_view draft_name) {
  const std::string stem(draft_name.substr(0, draft_name.size() - 5));
  return {std::string(draft_name), stem + ".backup.1.json", stem + ".backup.2.json", stem + ".backup.3.json",
          std::string(kOldDraftBackupName)};
}

LoadedDraft load_current_draft(const fs::path& folder, SystemCalls& sys) {
  std::string name(kDefaultDraftName);
  // A pointer that cannot be read or names nothing valid leaves the default name in force.
  if (Result<std::string> pointer = read_utf8_file(folder / kDraftPointerName, sys)) {
    if (std::optional<std::string> named = draft_name_from_pointer(*pointer)) name = std::move(*named);
  }
  const std::vector<std::string> candidates = draft_candidates(name);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    std::optional<json> document = read_json_value(folder / candidates[i], sys);
    if (document && is_draft_document(*document)) return LoadedDraft{std::move(document), i > 0, folder / candidates[i]};
  }
  return {};
}

Result<StartupState> load_startup_state(const PathResolver& folders, SystemCalls& sys) {
  Result<std::optional<fs::path>> configured = read_configured_library(folders, sys);
  if (!configured) return configured.failure();
  Result<fs::path> default_folder = default_data_folder(folders);
  if (!default_folder) return default_folder.failure();

  StartupState state;
  state.needs_folder = !configured->has_value();
  if (configured->has_value()) {
    state.location = **configured;
  } else {
    Result<fs::path> created = default_library_folder(folders, sys);
    if (!created) return created.failure();
    state.location = *created;
  }

  LoadedDraft draft = load_current_draft(state.location, sys);
  // A configured library without a usable draft falls back to the default folder. When
  // needs_folder is set, location is already that folder, so a second search would repeat the
  // first.
  if (!draft.document && !state.needs_folder) draft = load_current_draft(*default_folder, sys);
  state.doc = std::move(draft.document);
  state.doc_path = std::move(draft.path);
  // The marker is looked up in the current library even when the draft came from the default
  // folder.
  state.recovered = draft.recovered &&
                    !exists_following_links(articles_folder(state.location) / kMigrationMarkerName, sys);

  state.prefs = read_json_value(state.location / kPreferencesName, sys);
  if (!state.prefs && !state.needs_folder) state.prefs = read_json_value(*default_folder / kPreferencesName, sys);
  return state;
}

ordered_json startup_state_json(const StartupState& state) {
  ordered_json reply = ordered_json::object();
  reply["doc"] = state.doc ? to_ordered(*state.doc) : ordered_json(nullptr);
  reply["prefs"] = state.prefs ? to_ordered(*state.prefs) : ordered_json(nullptr);
  reply["recovered"] = state.recovered;
  reply["needs_folder"] = state.needs_folder;
  reply["location"] = path_display_text(state.location);
  return reply;
}

// The marker goes last, so a run interrupted after the save is simply repeated: the next one finds
// the article file, skips the save and keeps any edits made to it since.
Status migrate_legacy_draft(const fs::path& library, const StartupState& state, SystemCalls& sys) {
  const fs::path articles = articles_folder(library);
  const fs::path marker = articles / kMigrationMarkerName;
  if (exists_following_links(marker, sys)) return {};
  if (state.doc) {
    json article = *state.doc;
    article["id"] = std::string(kLegacyDraftId);
    const auto title = article.find("title");
    // A missing or non-string title is replaced; an empty string is a string and stays.
    if (title == article.end() || !title->is_string()) article["title"] = std::string(kRecoveredDraftTitle);
    if (!exists_following_links(article_file_path(articles, kLegacyDraftId), sys)) {
      if (Status saved = save_article(library, article, sys); !saved) {
        return Failure{saved.error() + ". Legacy draft: " + path_display_text(state.doc_path), saved.os_error()};
      }
    }
  }
  // Written even when there was no draft, so one that turns up later is not moved.
  return write_file_atomic(marker, kMigrationMarkerContent, sys);
}

}  // namespace quorvel
