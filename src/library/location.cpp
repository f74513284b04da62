/*
 * Works out which folder holds the library and creates or checks the directories involved.
 * library_root first asks read_configured_library, which reads the pointer file, vets its text and
 * passes the folder to check_configured_library; an absent pointer file leads on to
 * default_library_folder, which creates the default. The base folders come from a PathResolver,
 * taken either from the environment and the user's account or from fixed paths. Failures travel
 * back as Result values, so each step tests the one before it.
 */
#include "library/location.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "library/file_read.hpp"
#include "library/text_utf8.hpp"

namespace quorvel {
namespace fs = std::filesystem;

namespace {

constexpr const char* kInvalidLocation =
    "Library configuration contains an invalid location. Original configuration preserved.";

bool is_usable_base(const std::optional<std::string>& value) {
  return value && !value->empty() && fs::path(*value).is_absolute();
}

}  // namespace

// Walks the path from its root and makes sure of each prefix before going deeper, since mkdir
// creates one level at a time: "/home/a/b" is tried as "/", "/home", "/home/a", "/home/a/b".
// Folders created before a failure are left in place.
Status create_folder_tree(const fs::path& folder, SystemCalls& sys) {
  fs::path prefix;
  for (const fs::path& part : folder) {
    prefix /= part;
    if (counts_as_directory(prefix, sys)) continue;
    if (sys.mkdir(prefix.c_str(), 0700) != 0) {
      // errno is copied at once because the stat inside counts_as_directory can overwrite it.
      const int err = errno;
      // Another process may have made it in between.
      if (err == EEXIST && counts_as_directory(prefix, sys)) continue;
      return os_failure(err);
    }
  }
  return {};
}

// A variable that is set but empty comes back as an empty string, not nullopt; is_usable_base is
// what turns it down.
std::optional<std::string> XdgPathResolver::process_environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

XdgPathResolver::XdgPathResolver(Environment env, std::string identifier)
    : env_(std::move(env)), identifier_(std::move(identifier)) {}

Result<fs::path> XdgPathResolver::app_config_dir() const {
  return base_dir("XDG_CONFIG_HOME", ".config");
}

Result<fs::path> XdgPathResolver::app_data_dir() const {
  return base_dir("XDG_DATA_HOME", ".local/share");
}

// The home folder is looked up after the variable proves unusable, so a missing home does no harm
// when the variable is good. With XDG_DATA_HOME "/data" the result is "/data/" plus the
// identifier; with the relative "data" it is the home folder, ".local/share", then the identifier.
Result<fs::path> XdgPathResolver::base_dir(const char* variable, const char* fallback) const {
  if (std::optional<std::string> value = env_(variable); is_usable_base(value)) {
    return fs::path(*value) / identifier_;
  }
  Result<fs::path> home = home_dir();
  if (!home) return home;
  return *home / fallback / identifier_;
}

Result<fs::path> XdgPathResolver::home_dir() const {
  if (std::optional<std::string> home = env_("HOME"); is_usable_base(home)) return fs::path(*home);
  // No usable HOME: the account's own entry.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no figure to give, hence the 16384-byte buffer. The strings of
  // `entry` live in this buffer, so pw_dir has to be copied into a path before the function
  // returns.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 even when the user has no entry and signals that by leaving `found` null,
  // so both are tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && fs::path(found->pw_dir).is_absolute()) {
    return fs::path(found->pw_dir);
  }
  return fail("No home folder is known for the current user");
}

FixedPathResolver::FixedPathResolver(fs::path config_dir, fs::path data_dir)
    : config_dir_(std::move(config_dir)), data_dir_(std::move(data_dir)) {}

Result<fs::path> FixedPathResolver::app_config_dir() const { return config_dir_; }
Result<fs::path> FixedPathResolver::app_data_dir() const { return data_dir_; }

// A failing stat counts as "not a directory" whatever the reason, so callers that need the reason
// must use the errno of their own call.
bool counts_as_directory(const fs::path& path, SystemCalls& sys) {
  struct stat info {};
  return sys.stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Result<fs::path> library_pointer_path(const PathResolver& resolver) {
  Result<fs::path> config = resolver.app_config_dir();
  if (!config) return config;
  return *config / kLibraryPointerName;
}

Result<fs::path> default_data_folder(const PathResolver& resolver) {
  Result<fs::path> data = resolver.app_data_dir();
  if (!data) return data;
  return *data / kDefaultLibraryName;
}

Result<fs::path> default_library_folder(const PathResolver& resolver, SystemCalls& sys) {
  Result<fs::path> folder = default_data_folder(resolver);
  if (!folder) return folder;
  if (Status created = create_folder_tree(*folder, sys); !created) return created.failure();
  return folder;
}

Result<std::optional<fs::path>> read_configured_library(const PathResolver& resolver, SystemCalls& sys) {
  Result<fs::path> pointer = library_pointer_path(resolver);
  if (!pointer) return pointer.failure();

  Result<std::string> text = read_utf8_file(*pointer, sys);
  if (!text) {
    // Errors other than ENOENT must not pass for "no configuration", or library_root would go on
    // to the default folder. fail() sets os_error to 0, so the cause survives in the text alone.
    if (text.os_error() != ENOENT) {
      return fail("Library configuration is unreadable: " + text.error());
    }
    // Not found: either nothing is there, or an entry (a dangling link, say)
    // that cannot be followed, which is a broken configuration, not none.
    struct stat info {};
    // lstat looks at the entry itself: for a dangling link it succeeds although the read above
    // gave ENOENT, and control falls to the failure below.
    if (sys.lstat(pointer->c_str(), &info) != 0 && errno == ENOENT) {
      return std::optional<fs::path>();
    }
    return fail("Library configuration exists but cannot be read");
  }

  // Trimming comes first, so the tests below judge just what is left. The view refers to `text`,
  // which must stay alive until `folder` has taken its copy.
  const std::string_view trimmed = trim_unicode_whitespace(*text);
  if (trimmed.empty() || has_control_characters(trimmed) || !fs::path(trimmed).is_absolute()) {
    return fail(kInvalidLocation);
  }
  fs::path folder(trimmed);
  if (Status checked = check_configured_library(folder, sys); !checked) return checked.failure();
  return std::optional<fs::path>(std::move(folder));
}

// The outer Result tells a broken configuration from a readable one, the inner optional tells
// whether a folder was named. A configured folder is returned as found; creation is left to the
// default branch.
Result<fs::path> library_root(const PathResolver& resolver, SystemCalls& sys) {
  Result<std::optional<fs::path>> configured = read_configured_library(resolver, sys);
  if (!configured) return configured.failure();
  if (*configured) return **configured;
  return default_library_folder(resolver, sys);
}

Status check_configured_library(const fs::path& folder, SystemCalls& sys) {
  struct stat info {};
  if (sys.stat(folder.c_str(), &info) != 0) {
    // Saved before the message is built, since that work may change errno.
    const int err = errno;
    return Failure{"Configured library is unavailable: " + os_error_text(err), err};
  }
  if (!S_ISDIR(info.st_mode)) return fail("Configured library is not a directory");
  // Opened for listing, no entry read.
  DIR* listing = sys.open_listing(folder.c_str());
  if (listing == nullptr) {
    const int err = errno;
    return Failure{"Configured library is unreadable: " + os_error_text(err), err};
  }
  sys.close_listing(listing);
  return {};
}

// The parent is tested first and is not created: if it is missing, the caller gets the errno of
// stat. mkdir is then tried without looking for the child beforehand, and EEXIST is accepted when
// a directory is already there, so two processes creating it together both succeed.
Status ensure_child_dir(const fs::path& parent, const fs::path& child, SystemCalls& sys) {
  struct stat info {};
  if (sys.stat(parent.c_str(), &info) != 0) return os_failure(errno);
  if (!S_ISDIR(info.st_mode)) return fail("Library location is not a directory");
  const fs::path path = parent / child;  // an absolute child stays as it is
  if (sys.mkdir(path.c_str(), 0700) == 0) return {};
  const int err = errno;
  if (err == EEXIST && counts_as_directory(path, sys)) return {};
  return os_failure(err);
}

}  // namespace quorvel
