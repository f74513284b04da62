#pragma once

// Readable names for table-driven GoogleTest cases: a case whose `name` is
// "keep anchor null" runs as "keep_anchor_null".

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace quorvel::testing {

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) {
      name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
  }
};

}  // namespace quorvel::testing
