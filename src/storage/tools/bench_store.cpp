// Prints how long the store takes for its heavy cases: saving a long article
// with its backups, and loading a large library, plainly and when every
// article must be recovered from its first backup. A save is set against its
// floor, four plain write+fsync of the same bytes (the article and three
// backups), measured in the same run. Measures, asserts nothing.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "library/article_files.hpp"
#include "library/json_io.hpp"

namespace {

namespace fs = std::filesystem;
using quorvel::json;

std::string words(int count, int seed) {
  static const char* vocabulary[] = {"clear", "writing", "reads", "well", "when", "each", "sentence",
                                     "carries", "one", "idea", "and", "the", "reader", "never", "waits"};
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 7);
  for (int i = 0; i < count; ++i) {
    text += vocabulary[(i * 7 + seed) % 15];
    text += (i % 18 == 17) ? ". " : " ";
    if (i % 180 == 179) text += "\n\n";
  }
  return text;
}

json article(const std::string& id, int word_count, int seed) {
  return json{{"id", id},
              {"title", "Article " + id},
              {"modeId", "clear"},
              {"body", words(word_count, seed)},
              {"createdAt", "2026-01-01T00:00:00.000Z"},
              {"updatedAt", "2026-01-02T00:00:00.000Z"},
              {"ruleOverrides", json::object()},
              {"ignoredRuleIds", json::array()},
              {"ignoredTerms", json::array()},
              {"personalWords", json::array()},
              {"dismissedNotes", json::array()},
              {"trashedAt", nullptr}};
}

double median_ms(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void write_plain(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One plain write of `bytes` to `path` and an fsync of it.
void write_and_sync(const fs::path& path, const std::string& bytes) {
  quorvel::SystemCalls& sys = quorvel::real_system_calls();
  const int fd = sys.open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || !quorvel::write_all(sys, fd, bytes) || sys.fsync(fd) != 0) std::abort();
  sys.close(fd);
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = pattern;

  const fs::path save_library = root / "save";
  fs::create_directories(save_library);
  // The versions are made before the clock starts: only the saves are timed.
  constexpr int kSaveRuns = 15;
  std::vector<json> versions;
  for (int i = 0; i < 4 + 2 * kSaveRuns; ++i) versions.push_back(article("long", 20000, i + 1));
  std::size_t next = 0;
  // As the window saves: the current file is what this process wrote last.
  quorvel::KnownVersions written;
  auto save_once = [&] {
    if (!quorvel::save_article(save_library, versions.at(next++), quorvel::real_system_calls(), &written)) {
      std::abort();
    }
  };
  // As after another process wrote the file: it is read and checked again.
  auto save_unknown = [&] {
    if (!quorvel::save_article(save_library, versions.at(next++))) std::abort();
  };
  for (int i = 0; i < 4; ++i) save_once();  // the article and its three backups exist
  const double save = median_ms(kSaveRuns, save_once);
  const double save_checked = median_ms(kSaveRuns, save_unknown);
  const std::string saved_bytes = quorvel::dump_pretty(versions.back());
  const fs::path plain = root / "plain";
  fs::create_directories(plain);
  const double floor = median_ms(15, [&] {
    for (int i = 0; i < 4; ++i) write_and_sync(plain / ("file-" + std::to_string(i)), saved_bytes);
  });

  const fs::path load_library = root / "load";
  const fs::path articles = quorvel::articles_folder(load_library);
  fs::create_directories(articles);
  for (int i = 0; i < 1000; ++i) {
    const std::string id = "article-" + std::to_string(100000 + i);
    write_plain(quorvel::article_file_path(articles, id), quorvel::dump_pretty(article(id, 800, i)));
  }
  auto load_all = [&] {
    if (!quorvel::load_library(load_library)) std::abort();
  };
  const double load = median_ms(5, load_all);

  for (int i = 0; i < 1000; ++i) {
    const std::string id = "article-" + std::to_string(100000 + i);
    fs::rename(quorvel::article_file_path(articles, id), quorvel::article_file_path(articles, id, 1));
    write_plain(quorvel::article_file_path(articles, id), "{\"id\": \"" + id + "\", \"body\": tor");
  }
  const double recover = median_ms(5, load_all);

  std::printf("%-58s %10s\n", "store benchmark", "median");
  std::printf("%-58s %8.2f ms\n", "save one 20,000-word article, rotating 3 backups", save);
  std::printf("%-58s %8.2f ms\n", "  floor: four plain write+fsync of the same bytes", floor);
  std::printf("%-58s %8.2f x\n", "  save against the floor (goal: at most 2)", save / floor);
  std::printf("%-58s %8.2f ms\n", "the same when another process wrote the current file", save_checked);
  std::printf("%-58s %8.2f x\n", "  against the floor", save_checked / floor);
  std::printf("%-58s %8.2f ms\n", "load a library of 1,000 articles (800 words each)", load);
  std::printf("%-58s %8.2f ms\n", "load the same, every article from its first backup", recover);

  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
