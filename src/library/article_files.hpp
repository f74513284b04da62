#pragma once

// One JSON file per article in the "articles" folder of the library, with
// three older versions kept beside it as rotating backups:
//   <id>.json, <id>.backup.1.json (newest backup) ... <id>.backup.3.json.

#include <filesystem>
#include <map>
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

// What this process last read or wrote at each article file, so that a save
// can tell a file that another process (a second window on the library)
// changed since from one this process knows. The bytes of the last write are
// kept whole: a current file that still holds exactly them was validated
// before it was written, so the next save need not parse and check it again
// (the bulk of a save's work on a long article). Every other version is kept
// as its size and a digest. Used under the storage lock only.
class KnownVersions {
 public:
  // A load found `bytes` at `path`, or no file (nullopt).
  void read(const std::filesystem::path& path, std::optional<std::string_view> bytes);
  // A save wrote `bytes` to `path`.
  void remember(std::filesystem::path path, std::string bytes);
  // A save of `attempted` to `path`, which held `found`, failed: the file
  // may hold either, and is no longer taken as checked.
  void failed(const std::filesystem::path& path, std::optional<std::string_view> found, std::string_view attempted);
  // Forgets every file, as after clearing local data: each is then expected
  // to be absent.
  void forget();

  // The file holds exactly what this process last wrote there.
  bool holds(const std::filesystem::path& path, std::string_view bytes) const;
  // `bytes` (nullopt: no file) is what this process last read or wrote at
  // `path`. A file it never read or wrote is expected not to exist.
  bool expects(const std::filesystem::path& path, std::optional<std::string_view> bytes) const;

 private:
  struct Version {
    bool present = false;
    std::size_t size = 0;
    std::size_t digest = 0;
    bool operator==(const Version&) const = default;
  };
  static Version version_of(std::optional<std::string_view> bytes);

  struct Written {
    std::filesystem::path path;
    std::string bytes;
  };
  std::map<std::filesystem::path, std::vector<Version>> versions_;  // at most two per file
  std::optional<Written> written_;  // the last write, while the file is taken to hold it
};

// "Article <id> was changed outside this window since ...": the save that
// would overwrite a file another process changed or removed.
std::string changed_elsewhere_message(std::string_view id);

// Validates the article and writes it, keeping the previous versions as
// backups. A current file that exists but cannot be read fails the save with
// the system's text; a backup slot that is a link is replaced, its target
// never read or written; a document nested deeper than a load accepts is
// refused. The new file is written and flushed before any backup moves, and
// every backup copy is staged and flushed before any rename, so a failure
// (a full disk) leaves the article and its backups as they were; a failed
// rename leaves each file holding a whole version. A version equal to the
// next newer one is not shifted down, so interrupted or unchanged saves
// never turn the backups into copies of one version. With `known`, a current
// file that is not what this process last read or wrote there (another
// process changed or removed it) is left as it is and the save fails with
// changed_elsewhere_message, unless the file fails validation, which refuses
// the save as always; a current file holding the last write is taken as
// checked; and the outcome is remembered.
Status save_article(const std::filesystem::path& library, const json& document,
                    SystemCalls& sys = real_system_calls(), KnownVersions* known = nullptr);

struct LibraryContents {
  std::vector<json> articles;          // every stored article, ascending byte order of ids
  std::vector<std::string> recovered;  // ids read from a backup, same order
};

// Reads every article, falling back to its backups; only reads. Any article
// without a usable file fails the whole load.
// Backups are read without following links. A failure names the first
// unusable file and why. With `known`, what each current file held is
// remembered as read.
Result<LibraryContents> load_library(const std::filesystem::path& library, SystemCalls& sys = real_system_calls(),
                                     KnownVersions* known = nullptr);

}  // namespace quorvel
