#pragma once

// Which folder is the library: the folder named by the pointer file in the
// per-user configuration folder, else "quorvel" in the per-user data folder.
// Nothing is cached: every command resolves the library folder again.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "library/result.hpp"
#include "library/system_calls.hpp"

namespace quorvel {

inline constexpr std::string_view kAppIdentifier = "app.quorvel.writer";
inline constexpr std::string_view kLibraryPointerName = "quorvel-folder.txt";
inline constexpr std::string_view kDefaultLibraryName = "quorvel";
inline constexpr std::string_view kArticlesFolderName = "articles";

// The per-user folders named after the application identifier.
class PathResolver {
 public:
  virtual ~PathResolver() = default;
  virtual Result<std::filesystem::path> app_config_dir() const = 0;
  virtual Result<std::filesystem::path> app_data_dir() const = 0;
};

// XDG base directories: $XDG_CONFIG_HOME (else ~/.config) and
// $XDG_DATA_HOME (else ~/.local/share), each followed by the identifier.
// Relative or empty values are ignored, as the XDG rules say.
class XdgPathResolver final : public PathResolver {
 public:
  // Looks up one environment variable; nullopt when it is not set.
  using Environment = std::function<std::optional<std::string>(const char* name)>;

  // The process environment.
  static std::optional<std::string> process_environment(const char* name);

  explicit XdgPathResolver(Environment env = &XdgPathResolver::process_environment,
                           std::string identifier = std::string(kAppIdentifier));

  Result<std::filesystem::path> app_config_dir() const override;
  Result<std::filesystem::path> app_data_dir() const override;

 private:
  Result<std::filesystem::path> base_dir(const char* variable, const char* fallback) const;
  Result<std::filesystem::path> home_dir() const;

  Environment env_;
  std::string identifier_;
};

// Fixed folders, for tests and for callers that resolved them already.
class FixedPathResolver final : public PathResolver {
 public:
  FixedPathResolver(std::filesystem::path config_dir, std::filesystem::path data_dir);
  Result<std::filesystem::path> app_config_dir() const override;
  Result<std::filesystem::path> app_data_dir() const override;

 private:
  std::filesystem::path config_dir_;
  std::filesystem::path data_dir_;
};

// True when the path, links followed, is a directory.
bool counts_as_directory(const std::filesystem::path& path, SystemCalls& sys = real_system_calls());

// Creates the folder with any missing parents, each new one with mode 0700
// (the per-user folders hold private writing). Existing folders, or links to
// them, are accepted as they are; a file in the way fails with "File exists".
Status create_folder_tree(const std::filesystem::path& folder, SystemCalls& sys = real_system_calls());

// "quorvel-folder.txt" in the configuration folder.
Result<std::filesystem::path> library_pointer_path(const PathResolver& resolver);

// "quorvel" in the data folder, without touching the disk.
Result<std::filesystem::path> default_data_folder(const PathResolver& resolver);

// The same folder, created (mode 0700) with any missing parents.
Result<std::filesystem::path> default_library_folder(const PathResolver& resolver,
                                                     SystemCalls& sys = real_system_calls());

// nullopt when no pointer file exists; else the folder it names, checked
// with check_configured_library; else the error text.
Result<std::optional<std::filesystem::path>> read_configured_library(const PathResolver& resolver,
                                                                     SystemCalls& sys = real_system_calls());

// The configured folder, else the default library folder (created). A broken
// configuration is an error, never replaced by the default folder.
Result<std::filesystem::path> library_root(const PathResolver& resolver, SystemCalls& sys = real_system_calls());

// The folder exists (links followed), is a directory and can be listed.
Status check_configured_library(const std::filesystem::path& folder, SystemCalls& sys = real_system_calls());

// Makes sure `child` (one level inside `parent`) exists as a directory,
// creating it with mode 0700. `child` is a full path inside `parent`, or a
// name relative to it.
Status ensure_child_dir(const std::filesystem::path& parent, const std::filesystem::path& child,
                        SystemCalls& sys = real_system_calls());

}  // namespace quorvel
