#include "library/text_utf8.hpp"

#include <cstdint>

namespace quorvel {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

struct Decoded {
  char32_t code;       // kInvalid for an ill-formed sequence
  std::size_t length;  // bytes consumed: the sequence, or its maximal ill-formed prefix
};

// Decodes one sequence at `at`. Ill-formed input consumes its longest prefix
// that could start a valid sequence (at least one byte), so each such prefix
// becomes one U+FFFD, as the Unicode standard recommends.
Decoded decode_one(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t need;
  char32_t code;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1; code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2; code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3; code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {kInvalid, 1};
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (at + k >= s.size()) return {kInvalid, k};
    const std::uint8_t b = byte(at + k);
    const std::uint8_t lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
    if (b < lo || b > hi) return {kInvalid, k};
    code = (code << 6) | (b & 0x3Fu);
  }
  return {code, need + 1};
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const Decoded d = decode_one(bytes, i);
    if (d.code == kInvalid) return false;
    i += d.length;
  }
  return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Decoded d = decode_one(bytes, i);
    if (d.code == kInvalid) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

std::string path_display_text(const std::filesystem::path& path) {
  return replace_invalid_utf8(path.native());
}

bool has_control_characters(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x20 || b == 0x7F) return true;
    if (b == 0xC2 && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

std::string_view trim_unicode_whitespace(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    const Decoded d = decode_one(utf8, begin);
    if (d.code == kInvalid || !is_white_space(d.code)) break;
    begin += d.length;
  }
  std::size_t end = begin;  // end of the last character that is not white space
  for (std::size_t i = begin; i < utf8.size();) {
    const Decoded d = decode_one(utf8, i);
    i += d.length;
    if (d.code == kInvalid || !is_white_space(d.code)) end = i;
  }
  return utf8.substr(begin, end - begin);
}

}  // namespace quorvel
