#pragma once

// What the page needs at start-up (the legacy single draft, the stored
// preferences, where the library is) and the one-time move of that draft
// into the library as the article "legacy-draft".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/json_io.hpp"
#include "library/location.hpp"
#include "library/result.hpp"
#include "library/system_calls.hpp"

namespace quorvel {

inline constexpr std::string_view kDraftPointerName = "current-draft.txt";
inline constexpr std::string_view kDefaultDraftName = "doc.json";
inline constexpr std::string_view kOldDraftBackupName = "doc.backup.json";
inline constexpr std::string_view kPreferencesName = "prefs.json";
inline constexpr std::string_view kMigrationMarkerName = "migration-v1.done";
inline constexpr std::string_view kMigrationMarkerContent = "migrated";
inline constexpr std::string_view kLegacyDraftId = "legacy-draft";
inline constexpr std::string_view kRecoveredDraftTitle = "Recovered draft";

// The draft file that a pointer text names: the trimmed text when it is a
// bare file name of at least 5 characters ending in ".json", else nothing.
std::optional<std::string> draft_name_from_pointer(std::string_view pointer_text);

// The draft file names to try, in order: the name, its three backups
// (stem + ".backup.N.json"), then "doc.backup.json".
std::vector<std::string> draft_candidates(std::string_view draft_name);

struct LoadedDraft {
  std::optional<json> document;
  bool recovered = false;  // the document did not come from the first candidate
  std::filesystem::path path;  // the file it came from
};

// The legacy draft of a folder; never fails (unusable files read as absent).
LoadedDraft load_current_draft(const std::filesystem::path& folder, SystemCalls& sys = real_system_calls());

struct StartupState {
  std::optional<json> doc;
  std::filesystem::path doc_path;  // the file the draft came from
  std::optional<json> prefs;
  bool recovered = false;
  bool needs_folder = false;
  std::filesystem::path location;
};

// Reads the start-up state; fails only when the library location is broken.
// The draft counts as recovered only until the library's migration marker
// exists: after the move the library's own article is what the page opens.
Result<StartupState> load_startup_state(const PathResolver& folders, SystemCalls& sys = real_system_calls());

// {doc, prefs, recovered, needs_folder, location}.
ordered_json startup_state_json(const StartupState& state);

// Moves the draft of `state` into the library once (the articles folder must
// exist), then writes the marker. A failed save leaves the marker unwritten
// and names the draft's file after the message, so the writer can move it.
Status migrate_legacy_draft(const std::filesystem::path& library, const StartupState& state,
                            SystemCalls& sys = real_system_calls());

}  // namespace quorvel
