/*
 * Checks, with tables of byte strings, how malformed UTF-8 is detected and replaced and which
 * characters trimming takes off.
 */
#include "library/text_utf8.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// One U+FFFD replaces the longest start of a sequence that could still have been completed, and
// one replaces each byte that fits nowhere. E2 82 before z is such a start, so two bytes give one
// mark; 80 can never follow E0, so E0 80 AF gives three.
TEST(Utf8, ValidityAndReplacement) {
  const struct {
    const char* label;
    std::string bytes;
    bool valid;
    std::string replaced;
  } cases[] = {
      {"empty", "", true, ""},
      {"ASCII", "abc", true, "abc"},
      {"two to four bytes", "\u00E9\u20AC\U0001F600", true, "\u00E9\u20AC\U0001F600"},
      {"lone continuation", "a\x80z", false, "a\uFFFDz"},
      {"truncated sequence", "a\xE2\x82z", false, "a\uFFFDz"},
      {"truncated at end", "a\xF0\x9F\x98", false, "a\uFFFD"},
      {"overlong", "\xC0\xAF", false, "\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", false, "\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", false, "\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"Latin-1 byte", "caf\xE9", false, "caf\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    EXPECT_EQ(replace_invalid_utf8(c.bytes), c.replaced);
  }
}

// Only the ends are trimmed: the two spaces between a and b in the last case stay.
TEST(Utf8, TrimsUnicodeWhiteSpaceOnly) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  /home/w/Library \n", "/home/w/Library"},
      {"\u00A0\u2003/a b\u3000\u2029", "/a b"},
      {"\u0085/x\u202F", "/x"},
      {"\xEF\xBB\xBF/x", "\xEF\xBB\xBF/x"},   // a byte-order mark is not white space
      {"\u200B/x\u200B", "\u200B/x\u200B"},  // nor is a zero-width space
      {" a  b ", "a  b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim_unicode_whitespace(c.text), c.trimmed) << c.text;
  }
}

}  // namespace
}  // namespace quorvel
