#include "library/article_files.hpp"

#include <cerrno>
#include <functional>
#include <set>
#include <utility>

#include "library/atomic_write.hpp"
#include "library/file_read.hpp"
#include "library/location.hpp"
#include "library/text_utf8.hpp"
#include "library/validate_article.hpp"

namespace quorvel {
namespace fs = std::filesystem;

bool is_valid_article_id(std::string_view id) {
  if (id.empty() || id.size() > kMaxArticleIdLength) return false;
  for (const char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool exists_following_links(const fs::path& path, SystemCalls& sys) {
  struct stat info {};
  return sys.stat(path.c_str(), &info) == 0;
}

fs::path articles_folder(const fs::path& library) { return library / kArticlesFolderName; }

fs::path article_file_path(const fs::path& articles, std::string_view id, int backup) {
  std::string name(id);
  if (backup > 0) name += ".backup." + std::to_string(backup);
  return articles / (name + ".json");
}

Result<std::string> check_article_header(const json& document) {
  if (!document.is_object()) return fail("Missing article ID");
  const auto id = document.find("id");
  if (id == document.end() || !id->is_string()) return fail("Missing article ID");
  const std::string& text = id->get_ref<const std::string&>();
  if (!is_valid_article_id(text)) return fail("Invalid article");
  for (const char* key : {"body", "title"}) {
    const auto member = document.find(key);
    if (member == document.end() || !member->is_string()) return fail("Invalid article");
  }
  return text;
}

KnownVersions::Version KnownVersions::version_of(std::optional<std::string_view> bytes) {
  if (!bytes) return Version{};
  return Version{true, bytes->size(), std::hash<std::string_view>{}(*bytes)};
}

void KnownVersions::read(const fs::path& path, std::optional<std::string_view> bytes) {
  versions_[path] = {version_of(bytes)};
  // What was read last is the version to compare with from now on.
  if (written_ && path == written_->path && bytes != std::optional<std::string_view>(written_->bytes)) {
    written_.reset();
  }
}

void KnownVersions::remember(fs::path path, std::string bytes) {
  versions_[path] = {version_of(bytes)};
  written_ = Written{std::move(path), std::move(bytes)};
}

void KnownVersions::failed(const fs::path& path, std::optional<std::string_view> found, std::string_view attempted) {
  versions_[path] = {version_of(found), version_of(attempted)};
  written_.reset();
}

void KnownVersions::forget() {
  versions_.clear();
  written_.reset();
}

bool KnownVersions::holds(const fs::path& path, std::string_view bytes) const {
  return written_ && path == written_->path && bytes == written_->bytes;
}

bool KnownVersions::expects(const fs::path& path, std::optional<std::string_view> bytes) const {
  const Version version = version_of(bytes);
  const auto known = versions_.find(path);
  if (known == versions_.end()) return !version.present;
  for (const Version& v : known->second) {
    if (v == version) return true;
  }
  return false;
}

std::string changed_elsewhere_message(std::string_view id) {
  return "Article " + std::string(id) +
         " was changed outside this window since it was last read or saved here. The stored version was kept; "
         "export your writing to keep a copy.";
}

namespace {

// The document in `bytes`, or why it is not a usable article.
Result<json> parse_article(const std::string& bytes) {
  if (!is_valid_utf8(bytes)) return Failure{"Not valid UTF-8 text", EILSEQ};
  Result<json> document = parse_json(bytes);
  if (!document) return document;
  if (Result<std::string> id = check_article_header(*document); !id) return id.failure();
  return document;
}

// The article at `path`, or why there is none (a missing file fails with
// os_error ENOENT).
Result<json> read_article_candidate(const fs::path& path, SystemCalls& sys, Links links,
                                    KnownVersions* known = nullptr) {
  Result<std::string> bytes = read_regular_file(path, sys, links);
  if (known != nullptr) {
    if (bytes) known->read(path, *bytes);
    else if (bytes.os_error() == ENOENT) known->read(path, std::nullopt);
  }
  if (!bytes) return bytes.failure();
  return parse_article(*bytes);
}

// A backup slot is read without following links: a slot that is a link is
// taken as empty, so its target is neither read nor copied, and the rename
// that fills the slot replaces the link itself.
Links backup_links(int backup) { return backup == 0 ? Links::follow : Links::refuse; }

// The backups after this save: the current file first, then the older
// versions, with a version equal to the one before it dropped. For distinct
// versions this is the plain rotation (backup 2 -> 3, 1 -> 2, current -> 1);
// after an interrupted save, or a save of unchanged content, it keeps the
// distinct versions instead of shifting copies of one version down.
Result<std::vector<std::string>> rotated_backups(const fs::path& articles, const std::string& id,
                                                 const std::string& current,
                                                 std::vector<std::optional<std::string>>& existing,
                                                 SystemCalls& sys) {
  std::vector<std::string> chain{current};
  existing.assign(kArticleBackupCount + 1, std::nullopt);
  for (int n = 1; n <= kArticleBackupCount; ++n) {
    Result<std::string> bytes = read_regular_file(article_file_path(articles, id, n), sys, backup_links(n));
    if (!bytes) {
      if (bytes.os_error() == ENOENT || bytes.os_error() == ELOOP) continue;
      return bytes.failure();
    }
    existing[n] = *bytes;
    if (*bytes != chain.back()) chain.push_back(std::move(bytes).value());
  }
  if (chain.size() > kArticleBackupCount) chain.resize(kArticleBackupCount);
  return chain;
}

// Writes and flushes the new file, then stages every backup that changes,
// then renames: backups oldest first, the article last, and flushes the
// folder once. A failure before the renames changes nothing; a failed
// rename leaves the article at its previous version and every backup
// holding a whole version, none lost but the oldest.
Status write_with_backups(const fs::path& articles, const std::string& id, std::string_view new_bytes,
                          const std::optional<std::string>& stored, SystemCalls& sys) {
  StagedWrites staged(articles, sys);
  if (Status s = staged.stage(article_file_path(articles, id), new_bytes); !s) return s;
  if (stored) {  // an unusable current file never becomes a backup
    std::vector<std::optional<std::string>> existing;
    Result<std::vector<std::string>> backups = rotated_backups(articles, id, *stored, existing, sys);
    if (!backups) return backups.failure();
    for (int n = static_cast<int>(backups->size()); n >= 1; --n) {
      const std::string& bytes = (*backups)[static_cast<std::size_t>(n - 1)];
      if (existing[static_cast<std::size_t>(n)] == bytes) continue;
      if (Status s = staged.stage(article_file_path(articles, id, n), bytes); !s) return s;
    }
  }
  for (std::size_t i = 1; i < staged.staged_count(); ++i) {
    if (Status s = staged.rename(i); !s) return s;
  }
  if (Status s = staged.rename(0); !s) return s;
  return staged.sync_folder();
}

}  // namespace

std::optional<json> read_article_file(const fs::path& path, SystemCalls& sys) {
  Result<json> document = read_article_candidate(path, sys, Links::follow);
  if (!document) return std::nullopt;
  return std::move(document).value();
}

Status save_article(const fs::path& library, const json& document, SystemCalls& sys, KnownVersions* known) {
  Result<std::string> id = check_article_header(document);
  if (!id) return id.failure();
  if (ValidationError error = validate_article_data(document)) return fail(*error);
  // What could not be loaded again is not saved.
  if (json_depth(document, kMaxJsonDepth) > kMaxJsonDepth) return fail(std::string(kTooDeepArticleMessage));
  if (Status s = ensure_child_dir(library, kArticlesFolderName, sys); !s) return s;

  const fs::path articles = articles_folder(library);
  const fs::path current_path = article_file_path(articles, *id);
  // A current file that exists but cannot be read is neither replaced nor
  // left out of the backups: the save fails with the system's reason. Only
  // a file that was read and is no usable article is replaced unrotated.
  Result<std::string> current = read_regular_file(current_path, sys);
  if (!current && current.os_error() != ENOENT) return current.failure();
  const std::optional<std::string_view> found =
      current ? std::optional<std::string_view>(*current) : std::nullopt;
  const bool trusted = current && known != nullptr && known->holds(current_path, *current);
  // Saving over a version this window never saw would lose the other
  // writer's words without a word to either.
  const bool changed_elsewhere = known != nullptr && !trusted && !known->expects(current_path, found);
  std::optional<std::string> stored;  // the usable current file: the newest backup
  if (current) {
    if (trusted) {
      stored = std::move(current).value();
    } else if (Result<json> parsed = parse_article(*current)) {
      if (ValidationError error = validate_article_data(*parsed)) {
        return fail(*error + std::string(kPreservedOriginalAdvice));
      }
      stored = std::move(current).value();
    }
  }
  if (changed_elsewhere) return fail(changed_elsewhere_message(*id));
  std::string bytes = dump_pretty(document);
  Status saved = write_with_backups(articles, *id, bytes, stored, sys);
  if (known != nullptr) {
    // After a failure the file may hold either version.
    if (saved) known->remember(current_path, std::move(bytes));
    else known->failed(current_path, stored ? std::optional<std::string_view>(*stored) : found, bytes);
  }
  return saved;
}

Result<LibraryContents> load_library(const fs::path& library, SystemCalls& sys, KnownVersions* known) {
  if (Status s = check_configured_library(library, sys); !s) return s.failure();
  const fs::path articles = articles_folder(library);
  struct stat info {};
  if (sys.stat(articles.c_str(), &info) != 0) {
    if (errno != ENOENT) return os_failure(errno);
    if (Status s = check_configured_library(library, sys); !s) return s.failure();
    return LibraryContents{};
  }

  Result<std::vector<std::string>> names = list_folder(articles, sys);
  if (!names) return names.failure();
  std::set<std::string> ids;  // std::string orders by bytes
  for (const std::string& entry : *names) {
    const std::string name = replace_invalid_utf8(entry);
    if (!name.ends_with(".json")) continue;
    const std::string_view stem = std::string_view(name).substr(0, name.size() - 5);
    const std::string_view id = stem.substr(0, stem.find(".backup."));
    if (is_valid_article_id(id)) ids.emplace(id);
  }

  LibraryContents contents;
  for (const std::string& id : ids) {
    std::optional<json> document;
    std::string reason;  // of the first candidate that is there and unusable
    int used = 0;
    for (; used <= kArticleBackupCount && !document; ++used) {
      const fs::path path = article_file_path(articles, id, used);
      Result<json> candidate = read_article_candidate(path, sys, backup_links(used), used == 0 ? known : nullptr);
      if (candidate) {
        document = std::move(candidate).value();
      } else if (reason.empty() && candidate.os_error() != ENOENT) {
        reason = path_display_text(path) + ": " + candidate.error();
      }
    }
    if (!document) {
      // The writer can move the named file away and retry.
      return fail("Article " + id + " is unreadable and no backup worked. Original files have been preserved." +
                  (reason.empty() ? "" : " " + reason));
    }
    if (document->at("id") != id) return fail("Article " + id + " has mismatched identity");
    if (used > 1) contents.recovered.push_back(id);
    contents.articles.push_back(std::move(*document));
  }
  return contents;
}

}  // namespace quorvel
