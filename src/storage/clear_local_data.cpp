#include "storage/clear_local_data.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>

#include "library/article_files.hpp"
#include "library/atomic_write.hpp"
#include "library/file_read.hpp"
#include "library/file_removal.hpp"
#include "library/folder_lock.hpp"
#include "library/startup_state.hpp"
#include "library/system_calls.hpp"
#include "library/text_utf8.hpp"

namespace quorvel {
namespace fs = std::filesystem;

namespace {

// Paths compared component by component, each component by its bytes.
struct PathOrder {
  bool operator()(const fs::path& a, const fs::path& b) const { return a.compare(b) < 0; }
};
using PathSet = std::set<fs::path, PathOrder>;

// Drops the random part of a temporary name ("a.backup.1.0123456789abcdef.tmp"
// -> "a.backup.1.tmp"); other names stay as they are.
std::string_view without_random_part(std::string_view name, std::string& buffer) {
  const std::size_t dot = name.size() >= 21 ? name.size() - 21 : std::string_view::npos;
  if (dot == std::string_view::npos || name[dot] != '.') return name;
  buffer = std::string(name.substr(0, dot)) + ".json";
  if (!is_temporary_of(name, buffer)) return name;
  buffer = std::string(name.substr(0, dot)) + ".tmp";
  return buffer;
}

// Names the store itself writes in an "articles" folder: article files,
// their backups, the temporary files of both (fixed or unique names), the
// migration marker and its temporary file.
bool is_store_article_entry(std::string_view entry) {
  std::string buffer;
  const std::string_view name = without_random_part(entry, buffer);
  if (name == kMigrationMarkerName) return true;
  for (const std::string_view ext : {std::string_view(".json"), std::string_view(".tmp")}) {
    if (!name.ends_with(ext)) continue;
    std::string_view stem = name.substr(0, name.size() - ext.size());
    if (const std::size_t at = stem.find(".backup."); at != std::string_view::npos) {
      const std::string_view number = stem.substr(at + 8);
      if (number.size() != 1 || number[0] < '1' || number[0] > '0' + kArticleBackupCount) return false;
      stem = stem.substr(0, at);
    }
    return is_valid_article_id(stem);
  }
  return false;
}

bool is_directory_entry(const fs::path& path, SystemCalls& sys) {
  struct stat info {};
  return sys.lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A failure of the "articles" folder itself. Its files may already be gone,
// so the clear never counts as having removed nothing.
void folder_failure(const fs::path& articles, int err, ClearReport& report) {
  report.items.failed.push_back(path_display_text(articles) + ": " + os_error_text(err) +
                                "; some children may have been removed");
}

// Removes the store's files in "articles", then the folder itself when
// nothing else is left in it. False when the folder itself failed.
bool clear_articles_folder(const fs::path& articles, ClearReport& report, SystemCalls& sys) {
  struct stat info {};
  if (sys.lstat(articles.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;
    folder_failure(articles, errno, report);
    return false;
  }
  Result<std::vector<std::string>> names = list_folder(articles, sys);
  if (!names) {
    folder_failure(articles, names.os_error(), report);
    return false;
  }
  std::vector<fs::path> ours;
  std::vector<fs::path> theirs;
  for (const std::string& name : *names) {
    const fs::path path = articles / name;
    const bool store_file = is_store_article_entry(name) && !is_directory_entry(path, sys);
    (store_file ? ours : theirs).push_back(path);
  }
  std::sort(ours.begin(), ours.end(), PathOrder{});
  std::sort(theirs.begin(), theirs.end(), PathOrder{});

  const std::size_t failures_before = report.items.failed.size();
  for (const fs::path& path : ours) remove_file_reporting(path, report.items, sys);
  for (const fs::path& path : theirs) report.kept.push_back(path_display_text(path));
  if (!theirs.empty() || report.items.failed.size() != failures_before) return true;

  // rmdir for the folder; unlink when "articles" is a link to a folder.
  const int rc = S_ISLNK(info.st_mode) ? sys.unlink(articles.c_str()) : sys.rmdir(articles.c_str());
  if (rc == 0 || errno == ENOENT) {
    if (rc == 0) report.items.removed.push_back(path_display_text(articles));
    return true;
  }
  folder_failure(articles, errno, report);
  return false;
}

// Adds the temporary files of `names` left in `folder` under unique names.
// A folder that cannot be listed adds none; its fixed names are still tried.
void add_unique_temporaries(const fs::path& folder, const std::vector<std::string>& names, PathSet& files,
                            SystemCalls& sys) {
  Result<std::vector<std::string>> entries = list_folder(folder, sys);
  if (!entries) return;
  for (const std::string& entry : *entries) {
    for (const std::string& name : names) {
      if (is_temporary_of(entry, name) && !is_directory_entry(folder / entry, sys)) files.insert(folder / entry);
    }
  }
}

// The legacy draft files, "prefs.json" and the draft pointer of folder X,
// each with its temporary files.
void add_folder_files(const fs::path& folder, ClearReport& report, PathSet& files, SystemCalls& sys) {
  std::vector<std::string> names;
  Result<std::string> pointer = read_utf8_file(folder / kDraftPointerName, sys);
  if (pointer) {
    if (std::optional<std::string> named = draft_name_from_pointer(*pointer)) {
      std::vector<std::string> candidates = draft_candidates(*named);
      candidates.pop_back();  // "doc.backup.json" is among the fixed names
      names.insert(names.end(), candidates.begin(), candidates.end());
    }
  } else if (pointer.os_error() != ENOENT) {
    report.items.failed.push_back(path_display_text(folder) + ": could not read draft pointer: " + pointer.error());
  }
  for (const std::string_view fixed : {"doc.json", "doc.backup.1.json", "doc.backup.2.json", "doc.backup.3.json",
                                       "doc.backup.json"}) {
    names.emplace_back(fixed);
  }
  names.emplace_back(kPreferencesName);
  names.emplace_back(kDraftPointerName);
  for (const std::string& name : names) {
    files.insert(folder / name);
    files.insert(temporary_path_for(folder / name));
  }
  add_unique_temporaries(folder, names, files, sys);
}

}  // namespace

Result<ClearReport> clear_all_data(const PathResolver& folders, SystemCalls& sys) {
  Result<std::optional<fs::path>> configured = read_configured_library(folders);
  if (!configured) return configured.failure();
  Result<fs::path> default_folder = default_data_folder(folders);
  if (!default_folder) return default_folder.failure();
  std::vector<fs::path> list{configured->value_or(*default_folder)};
  // Component-wise equality: a trailing separator does not make a second folder.
  auto components = [](const fs::path& p) {
    std::vector<fs::path> parts;
    for (const fs::path& part : p) {
      if (!part.empty()) parts.push_back(part);
    }
    return parts;
  };
  if (components(list.front()) != components(*default_folder)) list.push_back(*default_folder);
  Result<fs::path> pointer = library_pointer_path(folders);
  if (!pointer) return pointer.failure();

  // The library folder is locked like for every other storage command; a
  // default folder that does not exist has nothing to lock or clear.
  Result<FolderLock> held = FolderLock::acquire(list.front(), sys);
  if (!held && held.os_error() != ENOENT) return held.failure();

  ClearReport report;
  PathSet files;
  bool folder_failed = false;
  for (const fs::path& folder : list) {
    if (!clear_articles_folder(articles_folder(folder), report, sys)) folder_failed = true;
    add_folder_files(folder, report, files, sys);
  }
  for (const fs::path& path : files) remove_file_reporting(path, report.items, sys);
  // Only a clear that went through unconfigures the library.
  if (report.items.failed.empty()) {
    remove_file_reporting(*pointer, report.items, sys);
    remove_file_reporting(temporary_path_for(*pointer), report.items, sys);
    PathSet pointer_temporaries;
    add_unique_temporaries(pointer->parent_path(), {pointer->filename().native()}, pointer_temporaries, sys);
    for (const fs::path& path : pointer_temporaries) remove_file_reporting(path, report.items, sys);
  }
  report.status = report.items.failed.empty()                         ? "complete"
                  : report.items.removed.empty() && !folder_failed ? "failed"
                                                                   : "partial";
  return report;
}

ordered_json clear_report_json(const ClearReport& report) {
  ordered_json reply = ordered_json::object();
  reply["status"] = report.status;
  reply["removed"] = report.items.removed;
  reply["failed"] = report.items.failed;
  reply["kept"] = report.kept;
  return reply;
}

ordered_json quorvel_clear(const StoreContext& ctx) {
  return ctx.lock.run([&]() -> Result<ordered_json> {
    Result<ClearReport> report = clear_all_data(ctx.folders, ctx.sys);
    if (!report) return report.failure();
    // Cleared writing is not kept in memory either, and the articles this
    // process removed are expected to be gone.
    if (ctx.known != nullptr) ctx.known->forget();
    return clear_report_json(*report);
  });
}

}  // namespace quorvel
