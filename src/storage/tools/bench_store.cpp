// Prints how long the store takes for its heavy cases: saving a long article
// with its backups, and loading a large library, plainly and when every
// article must be recovered from its first backup. A save is set against its
// floor, four plain write+fsync of the same bytes (the article and three
// backups), measured in the same rounds, turn about. Measures, asserts nothing.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

double time_ms(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double median_ms(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(time_ms(work));
  return median(times);
}

// "median (lowest-highest)" of the figures.
std::string median_and_range(const std::vector<double>& values, const char* format) {
  char text[96];
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  std::snprintf(text, sizeof text, format, median(values), *low, *high);
  return text;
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
  // Untimed, after such a save: the window reads the file again, as it does
  // an article changed elsewhere, so its own next save is not refused.
  const fs::path saved_file = quorvel::article_file_path(quorvel::articles_folder(save_library), "long");
  auto window_reads = [&] {
    std::ifstream in(saved_file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    written.read(saved_file, bytes);
  };
  for (int i = 0; i < 4; ++i) save_once();  // the article and its three backups exist
  const std::string saved_bytes = quorvel::dump_pretty(versions.back());
  const fs::path plain = root / "plain";
  fs::create_directories(plain);
  auto floor_once = [&] {
    for (int i = 0; i < 4; ++i) write_and_sync(plain / ("file-" + std::to_string(i)), saved_bytes);
  };
  // Round by round, each save beside its own floor, in an order that turns
  // every round: the disk's state drifts during a run, and a ratio of two
  // figures taken minutes apart says more about the drift than the save.
  std::vector<double> save_times, checked_times, floor_times, save_ratios, checked_ratios;
  for (int round = 0; round < kSaveRuns; ++round) {
    double save_ms = 0, checked_ms = 0, floor_ms = 0;
    for (int step = 0; step < 3; ++step) {
      switch ((round + step) % 3) {
        case 0: save_ms = time_ms(save_once); break;
        case 1:
          checked_ms = time_ms(save_unknown);
          window_reads();
          break;
        default: floor_ms = time_ms(floor_once); break;
      }
    }
    save_times.push_back(save_ms);
    checked_times.push_back(checked_ms);
    floor_times.push_back(floor_ms);
    save_ratios.push_back(save_ms / floor_ms);
    checked_ratios.push_back(checked_ms / floor_ms);
  }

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

  const char* ms_format = "%8.2f ms (%.2f-%.2f)";
  const char* ratio_format = "%8.2f x  (%.2f-%.2f)";
  std::printf("%-58s %s\n", "store benchmark", "median (lowest-highest)");
  std::printf("%d rounds; each round times one save of each kind and its floor, in turns\n", kSaveRuns);
  std::printf("%-58s %s\n", "save one 20,000-word article, rotating 3 backups", median_and_range(save_times, ms_format).c_str());
  std::printf("%-58s %s\n", "  floor: four plain write+fsync of the same bytes", median_and_range(floor_times, ms_format).c_str());
  std::printf("%-58s %s  %s\n", "  save against its round's floor (goal: at most 2)", median_and_range(save_ratios, ratio_format).c_str(),
              median(save_ratios) <= 2.0 ? "PASS" : "MISS");
  std::printf("%-58s %s\n", "the same when another process wrote the current file", median_and_range(checked_times, ms_format).c_str());
  std::printf("%-58s %s\n", "  against its round's floor", median_and_range(checked_ratios, ratio_format).c_str());
  std::printf("%-58s %8.2f ms\n", "load a library of 1,000 articles (800 words each)", load);
  std::printf("%-58s %8.2f ms\n", "load the same, every article from its first backup", recover);

  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
