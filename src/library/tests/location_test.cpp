/*
 * Covers the way from environment variables to a usable library folder: base folders, the pointer
 * file that may name a library, the checks on that library, and the creation of folders. A valid
 * pointer leads to the configured library, no pointer leads to the default folder, and a broken
 * pointer is an error that must not create the default. Most failures are made with real entries
 * such as links, FIFOs and files in the wrong place. The ones that are hard to produce come from
 * FailCall, which stands in for the system calls.
 */
#include "library/location.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "library/system_calls.hpp"
#include "library/tests/store_fixture.hpp"
#include "temp_folder.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace quorvel::testing;  // TempFolder and the file helpers

// Gives the resolver a lookup over a map, so the tests neither depend on nor change the real
// environment. A missing name answers nullopt and an empty value answers "", two cases the rules
// have to handle separately.
XdgPathResolver resolver_over(std::map<std::string, std::string> vars) {
  return XdgPathResolver([vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    auto found = vars.find(name);
    if (found == vars.end()) return std::nullopt;
    return found->second;
  });
}

TEST(XdgPathResolver, FollowsTheBaseDirectoryRules) {
  // Unset, empty and relative values must all lead to the same folders under HOME. Only an
  // absolute value such as "/cfg" is used as it stands.
  const struct {
    const char* label;
    std::map<std::string, std::string> vars;
    const char* config;
    const char* data;
  } cases[] = {
      {"set", {{"HOME", "/home/w"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
       "/cfg/app.quorvel.writer", "/data/app.quorvel.writer"},
      {"unset", {{"HOME", "/home/w"}},
       "/home/w/.config/app.quorvel.writer", "/home/w/.local/share/app.quorvel.writer"},
      {"empty", {{"HOME", "/home/w"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}},
       "/home/w/.config/app.quorvel.writer", "/home/w/.local/share/app.quorvel.writer"},
      {"relative", {{"HOME", "/home/w"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "./data"}},
       "/home/w/.config/app.quorvel.writer", "/home/w/.local/share/app.quorvel.writer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    XdgPathResolver resolver = resolver_over(c.vars);
    EXPECT_EQ(resolver.app_config_dir().value(), fs::path(c.config));
    EXPECT_EQ(resolver.app_data_dir().value(), fs::path(c.data));
  }
}

TEST(XdgPathResolver, WithoutUsableHomeFallsBackToTheAccount) {
  XdgPathResolver resolver = resolver_over({{"HOME", "relative/home"}});
  Result<fs::path> config = resolver.app_config_dir();
  ASSERT_TRUE(config.ok()) << config.error();
  // The real home folder depends on the account that runs the test, so just its form and the last
  // component are checked.
  EXPECT_TRUE(config->is_absolute());
  EXPECT_EQ(config->filename(), "app.quorvel.writer");
}

// The configuration and data folders of one test, inside a temporary folder.
struct Folders {
  // Members are initialised in the order they are declared: `root` has to come first because the
  // paths are built from it, and `resolver` has to follow the two folders it is given. None of
  // these paths is created here, so a test can check that `data` still does not exist.
  TempFolder root;
  fs::path config = root / "config" / "app.quorvel.writer";
  fs::path data = root / "data" / "app.quorvel.writer";
  FixedPathResolver resolver{config, data};
  fs::path pointer = config / "quorvel-folder.txt";

  void write_pointer(std::string_view text) {
    // The folder of the pointer does not exist yet in a fresh Folders, and the write needs it.
    fs::create_directories(config);
    write_bytes(pointer, text);
  }
};

TEST(LibraryLocation, WithoutPointerTheDefaultFolderIsCreated) {
  Folders f;
  EXPECT_FALSE(read_configured_library(f.resolver).value().has_value());
  EXPECT_EQ(default_data_folder(f.resolver).value(), f.data / "quorvel");
  // Asking for the configured library or for the default path must not create anything; that is
  // left to library_root.
  EXPECT_FALSE(fs::exists(f.data));

  Result<fs::path> root = library_root(f.resolver);
  ASSERT_TRUE(root.ok()) << root.error();
  EXPECT_EQ(*root, f.data / "quorvel");
  EXPECT_TRUE(fs::is_directory(*root));
  EXPECT_EQ(file_mode(*root), 0700u);
  // The level above the library was missing as well, and it has to be just as private.
  EXPECT_EQ(file_mode(f.data), 0700u);
  EXPECT_EQ(library_root(f.resolver).value(), *root);  // exists already: still fine
  EXPECT_EQ(library_pointer_path(f.resolver).value(), f.pointer);
}

TEST(CreateFolderTree, MakesPrivateFoldersAndKeepsExistingOnes) {
  TempFolder dir;
  fs::create_directory(dir / "real");
  // Sets a mode other than 0700 explicitly, whatever the umask is, so that a reset of an existing
  // folder's mode would show.
  fs::permissions(dir / "real", fs::perms::owner_all | fs::perms::group_all);
  fs::create_directory_symlink(dir / "real", dir / "linked");
  // The path runs through a link to a folder, which has to count as an existing folder and not as
  // a name in the way.
  ASSERT_TRUE(create_folder_tree(dir / "linked" / "a" / "b").ok());
  EXPECT_TRUE(fs::is_directory(dir / "real" / "a" / "b"));
  EXPECT_EQ(file_mode(dir / "real" / "a"), 0700u);
  EXPECT_EQ(file_mode(dir / "real" / "a" / "b"), 0700u);
  EXPECT_EQ(file_mode(dir / "real"), 0770u) << "an existing folder keeps its mode";
  EXPECT_TRUE(create_folder_tree(dir / "linked" / "a" / "b").ok());
}

TEST(LibraryLocation, DefaultFolderBlockedByAFile) {
  Folders f;
  fs::create_directories(f.root / "data");
  write_bytes(f.data, "a file where a folder belongs");
  Result<fs::path> root = library_root(f.resolver);
  ASSERT_FALSE(root.ok());
  // The blocked level is f.data itself, so the text is that of EEXIST, which mkdir gives for a
  // name in use. Trying the folder below it would give ENOTDIR instead.
  EXPECT_EQ(root.error(), os_error_text(EEXIST));
}

TEST(LibraryLocation, PointerTextIsTrimmedOfUnicodeWhiteSpace) {
  // "%s" marks where the path goes and is replaced as plain text. Several of these spaces take
  // more than one byte in UTF-8, so trimming byte by byte would leave parts of them behind.
  for (const char* around : {"%s\n", "  %s  ", "\t%s\r\n", "\u00A0%s\u2028", "\u3000%s\u0085"}) {
    SCOPED_TRACE(around);
    Folders f;
    // The space inside the name shows that trimming stops at the ends.
    const fs::path library = f.root / "My Library";
    // The library has to exist, because reading the configuration also checks the folder it names.
    fs::create_directories(library);
    std::string text = around;
    text.replace(text.find("%s"), 2, library.string());
    f.write_pointer(text);
    Result<std::optional<fs::path>> configured = read_configured_library(f.resolver);
    ASSERT_TRUE(configured.ok()) << configured.error();
    EXPECT_EQ(configured->value(), library);
    EXPECT_EQ(library_root(f.resolver).value(), library);
    EXPECT_FALSE(fs::exists(f.data)) << "a configured library must not create the default folder";
  }
}

TEST(LibraryLocation, InvalidPointerTextIsRefusedAndKept) {
  const std::string invalid =
      "Library configuration contains an invalid location. Original configuration preserved.";
  // Several texts would name the existing /tmp if they were read carelessly: the one with a NUL if
  // it were cut there, the one with a byte-order mark if the mark were skipped. U+0085 and a line
  // break are trimmed at the ends, as the test above shows, but are refused inside the path.
  const struct {
    const char* label;
    std::string text;
    std::string message;
  } cases[] = {
      {"empty", "", invalid},
      {"white space only", " \n\t ", invalid},
      {"relative", "library", invalid},
      {"relative with dots", "../library", invalid},
      {"byte-order mark", "\xEF\xBB\xBF/tmp", invalid},
      {"NUL inside", std::string("/tmp\0/x", 7), invalid},
      {"line break inside", "/tmp/a\nb", invalid},
      {"C1 control", "/tmp/\u0085x", invalid},
      {"not UTF-8", "/tmp/\xFF\xFE", "Library configuration is unreadable: Not valid UTF-8 text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Folders f;
    f.write_pointer(c.text);
    Result<fs::path> root = library_root(f.resolver);
    ASSERT_FALSE(root.ok());
    EXPECT_EQ(root.error(), c.message);
    // The text must stay byte for byte, as the message promises that the configuration is
    // preserved.
    EXPECT_EQ(read_bytes(f.pointer), c.text);
    EXPECT_FALSE(fs::exists(f.data)) << "a broken configuration must not fall back to the default";
  }
}

TEST(LibraryLocation, PointerEntriesThatCannotBeRead) {
  const struct {
    const char* label;
    // Puts an entry of some kind at the pointer's path. Opening the dangling link gives ENOENT,
    // just like having no pointer, so the entry itself must be looked at too; otherwise the
    // default library would quietly be used.
    std::function<void(const fs::path&)> make;
    std::string message;
  } cases[] = {
      {"dangling link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone", p); },
       "Library configuration exists but cannot be read"},
      {"folder", [](const fs::path& p) { fs::create_directory(p); },
       "Library configuration is unreadable: " + os_error_text(EISDIR)},
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "Library configuration is unreadable: Not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Folders f;
    fs::create_directories(f.config);
    c.make(f.pointer);
    Result<std::optional<fs::path>> configured = read_configured_library(f.resolver);
    ASSERT_FALSE(configured.ok());
    EXPECT_EQ(configured.error(), c.message);
  }
}

TEST(LibraryLocation, ConfiguredFolderIsChecked) {
  const struct {
    const char* label;
    std::function<fs::path(const fs::path&)> make;  // makes the target in a folder, returns it
    std::string message;                            // empty: accepted
  } cases[] = {
      {"deleted folder", [](const fs::path& d) { return d / "deleted"; },
       "Configured library is unavailable: " + os_error_text(ENOENT)},
      {"plain file", [](const fs::path& d) { write_bytes(d / "file", "x"); return d / "file"; },
       "Configured library is not a directory"},
      {"link to a file",
       [](const fs::path& d) {
         write_bytes(d / "file", "x");
         fs::create_symlink(d / "file", d / "link");
         return d / "link";
       },
       "Configured library is not a directory"},
      {"dangling link",
       [](const fs::path& d) { fs::create_symlink(d / "gone", d / "link"); return d / "link"; },
       "Configured library is unavailable: " + os_error_text(ENOENT)},
      {"link to a folder",
       [](const fs::path& d) {
         fs::create_directory(d / "real");
         fs::create_directory_symlink(d / "real", d / "link");
         return d / "link";
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Folders f;
    // The target is made first because its path is what the pointer has to contain.
    const fs::path library = c.make(f.root.path());
    f.write_pointer(library.string());
    Result<std::optional<fs::path>> configured = read_configured_library(f.resolver);
    if (c.message.empty()) {
      ASSERT_TRUE(configured.ok()) << configured.error();
      // A link to a folder is accepted under its own path; it is not replaced by the folder it
      // leads to.
      EXPECT_EQ(configured->value(), library);
    } else {
      ASSERT_FALSE(configured.ok());
      EXPECT_EQ(configured.error(), c.message);
      // The root lookup has to pass the same message on instead of turning to the default folder.
      EXPECT_EQ(library_root(f.resolver).error(), c.message);
      EXPECT_FALSE(fs::exists(f.data));
    }
  }
}

// Runs `check` in a child without root's rights (as "nobody" when run as
// root) and gives back the error text it produced, or "" on success.
std::string unprivileged_error(const std::function<std::string()>& check) {
  // The child works on a copy of the memory, so its text has to come back through a pipe.
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  // The child leaves through _exit, so its copies of the test's objects are not destroyed and no
  // exit handlers run there.
  if (child == 0) {
    ::close(pipe_fds[0]);
    // The group has to change first: once the user ID is given up, the process no longer has the
    // right to change its group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const std::string text = check();
    const ssize_t written = ::write(pipe_fds[1], text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 4);
  }
  ::close(pipe_fds[1]);
  std::string text;
  char buffer[512];
  // Reading ends when no write end is open any more, which is why the parent closed its own copy
  // first. It also comes before the wait, since a child with more text than the pipe holds would
  // otherwise block for good.
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The returned text matches no expected message, so a broken child cannot pass for a result.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return text;
}

TEST(LibraryLocation, FolderThatCannotBeListedIsUnreadable) {
  TempFolder dir;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec);  // searchable by all
  const fs::path library = dir / "library";
  fs::create_directory(library);
  // Root's folder with mode 0700 gives nothing to the child that became "nobody". Without root the
  // child still owns the folder, so the read right has to be missing for the owner too.
  fs::permissions(library, ::geteuid() == 0 ? fs::perms::owner_all : fs::perms::owner_exec);
  const std::string error = unprivileged_error([&] {
    Status checked = check_configured_library(library);
    return checked.ok() ? std::string() : checked.error();
  });
  EXPECT_EQ(error, "Configured library is unreadable: " + os_error_text(EACCES));
}

TEST(EnsureChildDir, CreatesOrAcceptsTheArticlesFolder) {
  TempFolder dir;
  ASSERT_TRUE(ensure_child_dir(dir.path(), dir / "articles").ok());
  EXPECT_TRUE(fs::is_directory(dir / "articles"));
  EXPECT_EQ(file_mode(dir / "articles"), 0700u);
  // A file inside shows that the second call leaves an existing folder and its contents as they
  // are.
  write_bytes(dir / "articles" / "a.json", "{}");
  ASSERT_TRUE(ensure_child_dir(dir.path(), "articles").ok());  // a relative child works too
  EXPECT_EQ(read_bytes(dir / "articles" / "a.json"), "{}");

  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "linked");
  EXPECT_TRUE(ensure_child_dir(dir.path(), dir / "linked").ok());
}

TEST(EnsureChildDir, Failures) {
  const struct {
    const char* label;
    // The dangling link occupies the name, so mkdir gives EEXIST although following the link finds
    // nothing. The row with a missing parent makes nothing at all, and the call must fail rather
    // than create the parent.
    std::function<void(const fs::path&)> make;  // prepares the folder "lib" in a temp folder
    std::string message;
  } cases[] = {
      {"articles is a file",
       [](const fs::path& lib) { fs::create_directory(lib); write_bytes(lib / "articles", "x"); },
       os_error_text(EEXIST)},
      {"articles is a dangling link",
       [](const fs::path& lib) {
         fs::create_directory(lib);
         fs::create_symlink(lib / "gone", lib / "articles");
       },
       os_error_text(EEXIST)},
      {"parent is a file", [](const fs::path& lib) { write_bytes(lib, "x"); },
       "Library location is not a directory"},
      {"parent is missing", [](const fs::path&) {}, os_error_text(ENOENT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder dir;
    const fs::path lib = dir / "lib";
    c.make(lib);
    Status result = ensure_child_dir(lib, lib / "articles");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.message);
  }
}

// Each failing call of finding and checking the library gives its message,
// and no default folder is made in its place.
TEST(LibraryLocation, FailingCallsGiveTheirMessages) {
  using Kind = FailCall::Kind;
  const struct {
    const char* label;
    Kind kind;
    const char* name;
    int err;
    bool configured;  // the pointer names the folder "library"
    std::string message;
  } cases[] = {
      {"pointer unreadable", Kind::reading, "quorvel-folder.txt", EIO, true,
       "Library configuration is unreadable: " + os_error_text(EIO)},
      {"no pointer, but its entry cannot be looked at", Kind::lstat, "quorvel-folder.txt", EACCES, false,
       "Library configuration exists but cannot be read"},
      {"library metadata unavailable", Kind::stat, "library", EIO, true,
       "Configured library is unavailable: " + os_error_text(EIO)},
      {"library cannot be listed", Kind::listing, "library", EACCES, true,
       "Configured library is unreadable: " + os_error_text(EACCES)},
      {"default folder cannot be made", Kind::mkdir, "quorvel", ENOSPC, false, os_error_text(ENOSPC)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Folders f;
    // The other rows leave the pointer out, which is the way to the lookup of its entry and to the
    // creation of the default folder.
    if (c.configured) {
      fs::create_directories(f.root / "library");
      f.write_pointer((f.root / "library").string());
    }
    FailCall sys(c.kind, c.name, c.err);
    Result<fs::path> root = library_root(f.resolver, sys);
    ASSERT_FALSE(root.ok());
    EXPECT_EQ(root.error(), c.message);
    // Exactly one failure shows that the fault was really reached and that the call was not tried
    // again.
    EXPECT_EQ(sys.failures(), 1);
    // Looks at the last level only, because the folders above it may already have been made when
    // the mkdir of "quorvel" fails.
    EXPECT_FALSE(fs::exists(f.data / "quorvel"));
  }
}

TEST(EnsureChildDir, FailingCallsGiveTheSystemsText) {
  using Kind = FailCall::Kind;
  const struct {
    Kind kind;
    const char* name;
    int err;
  } cases[] = {{Kind::stat, "lib", EIO}, {Kind::mkdir, "articles", EROFS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    fs::create_directory(dir / "lib");
    FailCall sys(c.kind, c.name, c.err);
    Status made = ensure_child_dir(dir / "lib", "articles", sys);
    ASSERT_FALSE(made.ok());
    // The system's text comes alone here, without a leading phrase as in the library checks.
    EXPECT_EQ(made.error(), os_error_text(c.err));
    EXPECT_EQ(sys.failures(), 1);
    EXPECT_FALSE(fs::exists(dir / "lib" / "articles"));
  }
}

}  // namespace
}  // namespace quorvel
