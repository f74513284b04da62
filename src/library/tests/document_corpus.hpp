#pragma once

// Reading and amending the shared document corpus (tests/fixtures/documents).
// Corpus files are kept byte for byte: their documents may hold numbers such
// as 1.0 or a lone surrogate escape on purpose, which a JSON round trip would
// rewrite or refuse. So the files are handled as text: the top-level members
// are located by a small scanner, the document is handed to the store's own
// parser as the raw text the page would send, and the native verdict is
// written in place of its old text.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::testing {

// One member of the top-level object: its key as written and the byte range
// of its value.
struct MemberSpan {
  std::string key;
  std::size_t begin = 0;
  std::size_t end = 0;
};

class CorpusScanner {
 public:
  explicit CorpusScanner(std::string_view text) : text_(text) {}

  // Every member of the top-level object, in file order; the position just
  // past the last member's value (where a new member is appended) goes to
  // `insert_at`. Throws std::runtime_error on text it cannot follow.
  std::vector<MemberSpan> members(std::size_t& insert_at) {
    std::vector<MemberSpan> found;
    skip_blanks();
    expect('{');
    insert_at = pos_;
    skip_blanks();
    if (peek() == '}') return found;
    for (;;) {
      skip_blanks();
      const std::size_t key_begin = pos_;
      skip_string();
      MemberSpan member;
      member.key = std::string(text_.substr(key_begin + 1, pos_ - key_begin - 2));
      skip_blanks();
      expect(':');
      skip_blanks();
      member.begin = pos_;
      skip_value();
      member.end = pos_;
      insert_at = pos_;
      found.push_back(member);
      skip_blanks();
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      expect('}');
      return found;
    }
  }

 private:
  char peek() const {
    if (pos_ >= text_.size()) throw std::runtime_error("unexpected end of corpus file");
    return text_[pos_];
  }
  void expect(char c) {
    if (peek() != c) throw std::runtime_error(std::string("expected '") + c + "' in corpus file");
    ++pos_;
  }
  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' ||
                                   text_[pos_] == '\t')) {
      ++pos_;
    }
  }
  void skip_string() {
    expect('"');
    while (peek() != '"') pos_ += peek() == '\\' ? 2 : 1;
    ++pos_;
  }
  void skip_value() {
    const char first = peek();
    if (first == '"') return skip_string();
    if (first != '{' && first != '[') {
      while (pos_ < text_.size() && std::string_view(",}] \n\r\t").find(text_[pos_]) == std::string_view::npos) {
        ++pos_;
      }
      return;
    }
    std::size_t depth = 0;
    do {
      const char c = peek();
      if (c == '"') {
        skip_string();
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      ++pos_;
    } while (depth > 0);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// One corpus file as text, with the spans of its members.
struct CorpusFile {
  std::filesystem::path path;
  std::string text;
  std::vector<MemberSpan> members;
  std::size_t insert_at = 0;

  static CorpusFile parse(std::filesystem::path path, std::string text) {
    CorpusFile file{std::move(path), std::move(text), {}, 0};
    file.members = CorpusScanner(file.text).members(file.insert_at);
    return file;
  }

  static CorpusFile read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return parse(path, std::string(std::istreambuf_iterator<char>(in), {}));
  }

  const MemberSpan* member(std::string_view key) const {
    for (const auto& m : members) {
      if (m.key == key) return &m;
    }
    return nullptr;
  }

  // The raw text of a member's value.
  std::optional<std::string_view> raw(std::string_view key) const {
    const MemberSpan* m = member(key);
    if (!m) return std::nullopt;
    return std::string_view(text).substr(m->begin, m->end - m->begin);
  }

  // The whole file with the document's text replaced by null, so the other
  // members parse whatever the document holds.
  std::string text_without_document() const {
    const MemberSpan* m = member("document");
    if (!m) return text;
    return text.substr(0, m->begin) + "null" + text.substr(m->end);
  }

  // The file with `key` set to the value text `value`: replaced where the
  // member exists, appended as the last member otherwise.
  std::string with_member(std::string_view key, std::string_view value) const {
    if (const MemberSpan* m = member(key)) {
      return text.substr(0, m->begin) + std::string(value) + text.substr(m->end);
    }
    const std::string separator = members.empty() ? "\n  \"" : ",\n  \"";
    return text.substr(0, insert_at) + separator + std::string(key) + "\": " + std::string(value) +
           text.substr(insert_at);
  }
};

}  // namespace quorvel::testing
