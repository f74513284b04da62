#include "library/article_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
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

bool exists_following_links(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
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

namespace {

struct StoredArticle {
  json document;
  std::string bytes;  // the file as read, for the newest backup
};

std::optional<StoredArticle> read_stored_article(const fs::path& path) {
  Result<std::string> bytes = read_utf8_file(path);
  if (!bytes) return std::nullopt;
  Result<json> document = parse_json(*bytes);
  if (!document || !check_article_header(*document)) return std::nullopt;
  return StoredArticle{std::move(document).value(), std::move(bytes).value()};
}

// Lets write_file_atomic write and flush its temporary file but holds its
// rename back, so that several files can be staged and then renamed in an
// order of our choosing.
class DeferredRenames final : public SystemCalls {
 public:
  explicit DeferredRenames(SystemCalls& inner) : inner_(inner) {}

  int open(const char* path, int flags, mode_t mode) override { return inner_.open(path, flags, mode); }
  ssize_t write(int fd, const void* data, std::size_t size) override { return inner_.write(fd, data, size); }
  int fsync(int fd) override { return inner_.fsync(fd); }
  int close(int fd) override { return inner_.close(fd); }
  int unlink(const char* path) override { return inner_.unlink(path); }
  int rename(const char* from, const char* to) override {
    pending_.push_back(Staged{from, to});
    return 0;
  }

  // Renames the staged file `index` over its target.
  Status rename_staged(std::size_t index) {
    auto& [from, to, renamed] = pending_[index];
    if (inner_.rename(from.c_str(), to.c_str()) != 0) return os_failure(errno);
    renamed = true;
    return {};
  }
  std::size_t staged_count() const { return pending_.size(); }

  // Removes the temporary files that were not renamed; best effort, so a
  // full disk does not keep the dead copies.
  void discard_unrenamed() {
    for (const auto& [from, to, renamed] : pending_) {
      if (!renamed) inner_.unlink(from.c_str());
    }
  }

  // The folder is flushed once, after the last rename.
  Status sync_folder(const fs::path& folder);

 private:
  struct Staged {
    std::string from, to;
    bool renamed = false;
  };
  SystemCalls& inner_;
  std::vector<Staged> pending_;
};

Status DeferredRenames::sync_folder(const fs::path& folder) {
  int fd = -1;
  do fd = inner_.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return os_failure(errno);
  int rc = 0;
  do rc = inner_.fsync(fd);
  while (rc != 0 && errno == EINTR);
  const int err = errno;
  inner_.close(fd);
  // EINVAL: the file system cannot flush folders; the files are in place.
  if (rc != 0 && err != EINVAL) return os_failure(err);
  return {};
}

// The backups after this save: the current file first, then the older
// versions, with a version equal to the one before it dropped. For distinct
// versions this is the plain rotation (backup 2 -> 3, 1 -> 2, current -> 1);
// after an interrupted save, or a save of unchanged content, it keeps the
// distinct versions instead of shifting copies of one version down.
Result<std::vector<std::string>> rotated_backups(const fs::path& articles, const std::string& id,
                                                 const std::string& current,
                                                 std::vector<std::optional<std::string>>& existing) {
  std::vector<std::string> chain{current};
  existing.assign(kArticleBackupCount + 1, std::nullopt);
  for (int n = 1; n <= kArticleBackupCount; ++n) {
    const fs::path path = article_file_path(articles, id, n);
    if (!exists_following_links(path)) continue;  // a backup that cannot be looked at counts as absent
    Result<std::string> bytes = read_regular_file(path);
    if (!bytes) return bytes.failure();
    existing[n] = *bytes;
    if (*bytes != chain.back()) chain.push_back(std::move(bytes).value());
  }
  if (chain.size() > kArticleBackupCount) chain.resize(kArticleBackupCount);
  return chain;
}

// Writes and flushes the new file, then stages every backup that changes,
// then renames: backups oldest first, the article last. A failure before the
// renames changes nothing; a failed rename leaves the article at its previous
// version and every backup holding a whole version, none lost but the oldest.
Status write_with_backups(const fs::path& articles, const std::string& id, std::string_view new_bytes,
                          const std::optional<StoredArticle>& stored, SystemCalls& sys) {
  DeferredRenames staged(sys);
  auto stage_all = [&]() -> Status {
    if (Status s = write_file_atomic(article_file_path(articles, id), new_bytes, staged); !s) return s;
    if (!stored) return {};  // an unusable current file never becomes a backup
    std::vector<std::optional<std::string>> existing;
    Result<std::vector<std::string>> backups = rotated_backups(articles, id, stored->bytes, existing);
    if (!backups) return backups.failure();
    for (int n = static_cast<int>(backups->size()); n >= 1; --n) {
      const std::string& bytes = (*backups)[static_cast<std::size_t>(n - 1)];
      if (existing[static_cast<std::size_t>(n)] == bytes) continue;
      if (Status s = write_file_atomic(article_file_path(articles, id, n), bytes, staged); !s) return s;
    }
    return {};
  };
  auto commit = [&]() -> Status {
    for (std::size_t i = 1; i < staged.staged_count(); ++i) {
      if (Status s = staged.rename_staged(i); !s) return s;
    }
    if (Status s = staged.rename_staged(0); !s) return s;
    return staged.sync_folder(articles);
  };
  Status status = stage_all();
  if (status) status = commit();
  if (!status) staged.discard_unrenamed();
  return status;
}

}  // namespace

std::optional<json> read_article_file(const fs::path& path) {
  std::optional<StoredArticle> stored = read_stored_article(path);
  if (!stored) return std::nullopt;
  return std::move(stored->document);
}

Status save_article(const fs::path& library, const json& document, SystemCalls& sys) {
  Result<std::string> id = check_article_header(document);
  if (!id) return id.failure();
  if (ValidationError error = validate_article_data(document)) return fail(*error);
  if (Status s = ensure_child_dir(library, kArticlesFolderName); !s) return s;

  const fs::path articles = articles_folder(library);
  std::optional<StoredArticle> stored = read_stored_article(article_file_path(articles, *id));
  if (stored) {
    if (ValidationError error = validate_article_data(stored->document)) {
      return fail(*error + std::string(kPreservedOriginalAdvice));
    }
  }
  return write_with_backups(articles, *id, dump_pretty(document), stored, sys);
}

Result<LibraryContents> load_library(const fs::path& library) {
  if (Status s = check_configured_library(library); !s) return s.failure();
  const fs::path articles = articles_folder(library);
  struct stat info {};
  if (::stat(articles.c_str(), &info) != 0) {
    if (errno != ENOENT) return os_failure(errno);
    if (Status s = check_configured_library(library); !s) return s.failure();
    return LibraryContents{};
  }

  std::set<std::string> ids;  // std::string orders by bytes
  std::error_code ec;
  fs::directory_iterator entries(articles, ec);
  if (ec) return os_failure(ec.value());
  for (fs::directory_iterator end; entries != end; entries.increment(ec)) {
    if (ec) return os_failure(ec.value());
    const std::string name = replace_invalid_utf8(entries->path().filename().native());
    if (!name.ends_with(".json")) continue;
    const std::string_view stem = std::string_view(name).substr(0, name.size() - 5);
    const std::string_view id = stem.substr(0, stem.find(".backup."));
    if (is_valid_article_id(id)) ids.emplace(id);
  }
  if (ec) return os_failure(ec.value());

  LibraryContents contents;
  for (const std::string& id : ids) {
    std::optional<json> document;
    int used = 0;
    for (; used <= kArticleBackupCount && !document; ++used) {
      document = read_article_file(article_file_path(articles, id, used));
    }
    if (!document) {
      return fail("Article " + id + " is unreadable and no backup worked. Original files have been preserved.");
    }
    if (document->at("id") != id) return fail("Article " + id + " has mismatched identity");
    if (used > 1) contents.recovered.push_back(id);
    contents.articles.push_back(std::move(*document));
  }
  return contents;
}

}  // namespace quorvel
