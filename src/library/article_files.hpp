#pragma once

// One JSON file per article in the "articles" folder of the library, with
// three older versions kept beside it as rotating backups:
//   <id>.json, <id>.backup.1.json (newest backup) ... <id>.backup.3.json.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/json_io.hpp"
#include "library/result.hpp"
#include "library/system_calls.hpp"

namespace quorvel {

inline constexpr int kArticleBackupCount = 3;
inline constexpr std::size_t kMaxArticleIdLength = 100;
inline constexpr std::string_view kPreservedOriginalAdvice =
    ". Original article was preserved; import a separate copy to continue.";

// 1 to 100 ASCII letters, digits and hyphens.
bool is_valid_article_id(std::string_view id);

// The entry's metadata can be read, links followed (a broken link or an
// entry that cannot be looked at counts as absent).
bool exists_following_links(const std::filesystem::path& path, SystemCalls& sys = real_system_calls());

// The "articles" folder of a library folder.
std::filesystem::path articles_folder(const std::filesystem::path& library);

// <id>.json for backup 0, else <id>.backup.<n>.json.
std::filesystem::path article_file_path(const std::filesystem::path& articles, std::string_view id,
                                        int backup = 0);

// The article's id, or "Missing article ID" / "Invalid article".
Result<std::string> check_article_header(const json& document);

// The document stored at `path` if it reads as UTF-8, parses and passes
// check_article_header; nothing otherwise, whatever the reason.
std::optional<json> read_article_file(const std::filesystem::path& path, SystemCalls& sys = real_system_calls());

// The bytes this process last wrote to one article file. A current file
// that still holds exactly them was validated before it was written, so the
// next save need not parse and check it again (the bulk of a save's work on
// a long article). Used under the storage lock only.
class WrittenVersion {
 public:
  bool holds(const std::filesystem::path& path, std::string_view bytes) const {
    return known_ && path == path_ && bytes == bytes_;
  }
  void remember(std::filesystem::path path, std::string bytes) {
    path_ = std::move(path);
    bytes_ = std::move(bytes);
    known_ = true;
  }
  void forget() {
    known_ = false;
    path_.clear();
    std::string().swap(bytes_);
  }

 private:
  bool known_ = false;
  std::filesystem::path path_;
  std::string bytes_;
};

// Validates the article and writes it, keeping the previous versions as
// backups. A current file that exists but cannot be read fails the save with
// the system's text; a backup slot that is a link is replaced, its target
// never read or written; a document nested deeper than a load accepts is
// refused. The new file is written and flushed before any backup moves, and
// every backup copy is staged and flushed before any rename, so a failure
// (a full disk) leaves the article and its backups as they were; a failed
// rename leaves each file holding a whole version. A version equal to the
// next newer one is not shifted down, so interrupted or unchanged saves
// never turn the backups into copies of one version. With `written`, a
// current file holding what it remembers is taken as checked; a save that
// writes then remembers its bytes, and one whose writing fails, nothing.
Status save_article(const std::filesystem::path& library, const json& document,
                    SystemCalls& sys = real_system_calls(), WrittenVersion* written = nullptr);

struct LibraryContents {
  std::vector<json> articles;          // every stored article, ascending byte order of ids
  std::vector<std::string> recovered;  // ids read from a backup, same order
};

// Reads every article, falling back to its backups; only reads. Any article
// without a usable file fails the whole load.
// Backups are read without following links. A failure names the first
// unusable file and why.
Result<LibraryContents> load_library(const std::filesystem::path& library, SystemCalls& sys = real_system_calls());

}  // namespace quorvel
