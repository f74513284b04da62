/*
 * Checks that case_insensitive_pattern gives each letter a two-case bracket, leaves digits as they
 * are and makes a star literal.
 */
#include "shell/gtk/gtk_facilities.hpp"

#include <gtest/gtest.h>

namespace quorvel::shell::gtk {
namespace {

TEST(FileFilters, PatternsIgnoreLetterCase) {
  EXPECT_EQ(case_insensitive_pattern("md"), "*.[mM][dD]");
  EXPECT_EQ(case_insensitive_pattern("mp3"), "*.[mM][pP]3");
  EXPECT_EQ(case_insensitive_pattern("a*"), "*.[aA][*]");
}

}  // namespace
}  // namespace quorvel::shell::gtk
